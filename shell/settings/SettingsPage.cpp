/*
 * Provides the titled frame on which settings pages are built, filters that rewrite typed text,
 * checks that explain why a value cannot be used, and helpers for labels and sound device lists.
 * Filters and checks share the work: a filter shapes the text during input and accepts whatever is
 * left, while a Problem function judges a text and returns a message, or an empty string if it
 * finds nothing. ListSoundDevices stores the device lists and the server's silence in the modules
 * struct, from which ShowSoundServerNote takes its answer.
 */
#include "shell/settings/SettingsPage.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QRegularExpression>
#include <QVBoxLayout>

TSettingsPage::TSettingsPage(const QString& Title, QWidget* parent) : QWidget(parent), FTitle(Title)
{
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QLabel(Title, this);
    bar->setObjectName(QStringLiteral("TitlePanel"));
    QFont f = bar->font();
    f.setBold(true);
    bar->setFont(f);
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setMargin(4);
    outer->addWidget(bar);
    FBody = new QVBoxLayout;
    outer->addLayout(FBody);
    // Takes up the spare height below FBody, so what a page adds through Body() stays at the top.
    outer->addStretch(1);
}

// Rewrites the text in place and accepts every result, even an empty one. A required field or a
// range must therefore be checked elsewhere.
QValidator::State TFilterValidator::validate(QString& input, int& pos) const
{
    // Must be taken before input is overwritten. In a call field, "dl-1" with the caret at 4
    // becomes "DL1": the part before the caret filters to three characters, so the caret moves to
    // 3.
    const QString before = input.left(pos);
    input = FFilter(input);
    // The caret stays behind what was kept of the text before it.
    pos = std::min<int>(FFilter(before).size(), input.size());
    return Acceptable;
}

namespace settings {

namespace {
// Plain ASCII ranges, unlike QChar::isLetter, so a letter such as "Ä" is dropped by the filters.
bool IsLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
} // namespace

QString FilterCall(const QString& Text, int MaxLength)
{
    QString out;
    // The limit counts kept characters only: with a limit of 6, "dl 1abc" still gives the whole
    // "DL1ABC".
    for (QChar c : Text.toUpper())
        if ((IsLetter(c) || IsDigit(c) || c == u'/') && out.size() < MaxLength)
            out += c;
    return out;
}

QString FilterLocator(const QString& Text)
{
    QString out;
    for (QChar c : Text.toUpper()) {
        const int l = int(out.size());
        if (l >= 6)
            break;
        // The number of characters kept so far decides what may come next, and a misfit is skipped
        // without using up a place. "J1o31" gives "JO31": the first 1 comes where a letter is due,
        // the later digits fill places 2 and 3.
        const bool wantDigit = l == 2 || l == 3;
        if (wantDigit ? IsDigit(c) : IsLetter(c))
            out += c;
    }
    return out;
}

QString FilterPort(const QString& Text)
{
    QString out;
    for (QChar c : Text)
        if (IsDigit(c) && out.size() < 5)
            out += c;
    return out;
}

QValidator* CallValidator(QObject* parent, int MaxLength)
{
    return new TFilterValidator([MaxLength](const QString& t) { return FilterCall(t, MaxLength); }, parent);
}
QValidator* LocatorValidator(QObject* parent) { return new TFilterValidator(FilterLocator, parent); }
QValidator* PortValidator(QObject* parent) { return new TFilterValidator(FilterPort, parent); }
QValidator* MaxLengthValidator(QObject* parent, int MaxLength, bool UpperCase)
{
    // Cuts after the change of case, because that can lengthen a text: "ß" becomes "SS".
    return new TFilterValidator(
        [MaxLength, UpperCase](const QString& t) { return (UpperCase ? t.toUpper() : t).left(MaxLength); }, parent);
}

QString PortProblem(const QString& Text, bool ZeroAllowed)
{
    bool ok = false;
    const int v = Text.toInt(&ok);
    // Empty text fails the conversion too. A caller that allows an empty field has to test for
    // that first, as the remote base dialog does.
    if (!ok)
        return QStringLiteral("Enter a port number.");
    if (v > kMaxPort)
        return QStringLiteral("The port must not be higher than %1.").arg(kMaxPort);
    if (v == 0 && !ZeroAllowed)
        return QStringLiteral("The port must not be 0.");
    return {};
}

QString PasswordProblem(const QString& Password)
{
    // trimmed takes off tabs and line ends as well as blanks, so these are refused at either end
    // too.
    if (Password != Password.trimmed())
        return QStringLiteral("The password must not begin or end with a blank.");
    if (Password.endsWith(u';'))
        return QStringLiteral("The password must not end with \";\".");
    if (Password.contains(u'|'))
        return QStringLiteral("The password must not contain \"|\".");
    static const QRegularExpression keyLike(QStringLiteral("[A-Z]:"));
    // A match at any place counts: "abC:d" is refused, while "abc:d" passes.
    if (Password.contains(keyLike))
        return QStringLiteral("The password must not contain a capital letter followed by \":\".");
    return {};
}

QString UserNameProblem(const QString& Name)
{
    // A name is good if the call filter would leave it unchanged, so lower case fails as well. Its
    // own length serves as the limit, so a long name is not refused for its length.
    if (Name.isEmpty() || FilterCall(Name, int(Name.size())) != Name)
        return QStringLiteral("User names may hold only the letters A-Z, digits and \"/\": %1").arg(Name);
    return {};
}

void FillDevices(QComboBox* Box, const QList<platform::TSoundDevice>& Devices, const QString& Chosen)
{
    Box->clear();
    int at = -1;
    for (const platform::TSoundDevice& d : Devices) {
        // Compares the name, which is kept as item data, not the title shown. If two devices had
        // the same name, the later one would be selected.
        if (d.Name == Chosen)
            at = Box->count();
        Box->addItem(d.Title(), d.Name);
    }
    if (at < 0) {
        Box->addItem(QStringLiteral("%1 (not there now)").arg(Chosen), Chosen);
        at = Box->count() - 1;
    }
    Box->setCurrentIndex(at);
}

// An empty box has no current data and also gives an empty string, which reads as the default
// device.
QString ChosenDeviceName(const QComboBox* Box) { return Box->currentData().toString(); }

QLabel* Caption(const QString& Text, QWidget* Buddy)
{
    auto* l = new QLabel(Text);
    if (Buddy)
        l->setBuddy(Buddy);
    return l;
}

QLabel* Note(const QString& Text)
{
    auto* l = new QLabel(Text);
    l->setWordWrap(true);
    return l;
}

void ListSoundDevices(TSettingsModules& M)
{
    int why = platform::WaveResult::Ok;
    M.InputDevices = platform::WaveInDevices(&why);
    M.OutputDevices = platform::WaveOutDevices(&why);
    // Stopped, a sound server may answer late or refuse the connection at
    // once (its queue of waiting ones full): either way nothing is listed.
    M.SoundServerSilent = why != platform::WaveResult::Ok;
}

QLabel* SoundServerNote()
{
    QLabel* l = Note(QStringLiteral("The sound server does not answer, so its devices are not listed here. "
                                    "Open Settings again once it runs."));
    l->setObjectName(QStringLiteral("SoundServerNote"));
    l->hide();
    return l;
}

void ShowSoundServerNote(QLabel* Note, const TSettingsModules& M) { Note->setVisible(M.SoundServerSilent); }

} // namespace settings
