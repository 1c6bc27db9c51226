/*
 * Builds the monitor's controls, logs command texts that pass the filters, and sends typed
 * commands. DoCATCommand tests the engine's state and the Start/Stop flag, then the command's
 * class, then the box for sent commands, and appends what is left to the memo. The memo's document
 * is the one store of the log: Lines reads it back and SaveToFile writes what Lines returns, so a
 * text once filtered out cannot be brought back by ticking its box. A typed command goes to the
 * engine and is not logged here directly.
 */
#include "panels/CATMonitorPanel.h"

#include "core/AppFolders.h"
#include "core/FTCATInterface.h"
#include "platform/MessageBox.h"
#include "widgets/Colors.h"
#include "widgets/RCLabel.h"
#include "widgets/RCSpeedButton.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcCATMonitor, "mavrotel.catmonitor")

namespace panels {

namespace {

// A local static is built on first use, so the hook can be set or read whatever order other static
// objects are built in. While it is empty, RealSaveDialog is used.
TSaveDialog& SaveDialogHook()
{
    static TSaveDialog dialog;
    return dialog;
}

std::optional<QString> RealSaveDialog(const TSaveDialogRequest& request, QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.InitialDir.isEmpty())
        dialog.setDirectory(request.InitialDir);
    dialog.selectFile(request.FileName);
    dialog.setNameFilter(request.Filter);
    dialog.setDefaultSuffix(request.DefaultExt);
    // The option is the reverse of the request: OverwritePrompt true leaves it off, and the dialog
    // then asks before an existing file is chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

// Label, edit line and memo share one small silver font.
void StyleText(QWidget* widget, bool blackBackground)
{
    widget->setFont(widgets::MapFontPixels(QStringLiteral("MS Sans Serif"), 11));
    QPalette pal = widget->palette();
    // Edits draw with Text and labels with WindowText; setting both lets one helper serve either
    // kind.
    pal.setColor(QPalette::Text, widgets::FromBGR(widgets::clSilver));
    pal.setColor(QPalette::WindowText, widgets::FromBGR(widgets::clSilver));
    if (blackBackground)
        pal.setColor(QPalette::Base, widgets::FromBGR(widgets::clBlack));
    widget->setPalette(pal);
}

// Created in tab order.
QCheckBox* MakeCheckBox(QGroupBox* group, const char* caption, int top, int width, bool checked)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), group);
    // Never narrower than its caption in the font in use.
    box->setGeometry(8, top, std::max(width, box->sizeHint().width()), 19);
    box->setChecked(checked);
    return box;
}

widgets::TRCSpeedButton* MakeButton(QWidget* parent, const char* caption, int left, int top)
{
    auto* button = new widgets::TRCSpeedButton(parent);
    button->SetCaption(QString::fromLatin1(caption));
    button->setGeometry(left, top, 49, 22);
    return button;
}

} // namespace

void SetCATMonitorSaveDialog(TSaveDialog dialog) { SaveDialogHook() = std::move(dialog); }

TCATMonitorPanel::TCATMonitorPanel(QWidget* parent) : widgets::TRCPanel(parent)
{
    resize(457, 433);

    CATMonitorLabel1 = new widgets::TRCLabel(QStringLiteral("Send CAT Command"), this);
    StyleText(CATMonitorLabel1, false);
    // Measured after StyleText, because the size hint depends on the font.
    CATMonitorLabel1->setGeometry(3, 3, CATMonitorLabel1->sizeHint().width(), CATMonitorLabel1->sizeHint().height());
    // Silver reads on the black edit and memo, not on the panel's own grey.
    CATMonitorLabel1->SetFontColor(widgets::FromBGR(widgets::clWindowText));

    CATMonitorEdit = new QLineEdit(this);
    CATMonitorEdit->setGeometry(3, 22, 302, 21);
    StyleText(CATMonitorEdit, true);
    connect(CATMonitorEdit, &QLineEdit::textChanged, this, &TCATMonitorPanel::CATMonitorEditChanged);
    connect(CATMonitorEdit, &QLineEdit::returnPressed, this, &TCATMonitorPanel::SendTypedCommand);

    CATMonitorMemo = new QPlainTextEdit(this);
    CATMonitorMemo->setGeometry(3, 49, 303, 361);
    CATMonitorMemo->setReadOnly(true);
    CATMonitorMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    CATMonitorMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CATMonitorMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The document drops its first blocks itself, so a busy radio costs the
    // same per line however long the log has grown.
    CATMonitorMemo->setMaximumBlockCount(kMaxLines);
    CATMonitorMemo->setUndoRedoEnabled(false);
    StyleText(CATMonitorMemo, true);
    setTabOrder(CATMonitorEdit, CATMonitorMemo);

    CATMonitorGroupBox = new QGroupBox(QStringLiteral(" Show "), this);
    CATMonitorGroupBox->setGeometry(311, 49, 160, 160);
    CATMonitorCB1 = MakeCheckBox(CATMonitorGroupBox, "TX commands", 16, 94, true);
    CATMonitorCB2 = MakeCheckBox(CATMonitorGroupBox, "RX/TX markers", 41, 100, true);
    CATMonitorCB3 = MakeCheckBox(CATMonitorGroupBox, "Frequency (FA, FB)", 65, 117, true);
    CATMonitorCB4 = MakeCheckBox(CATMonitorGroupBox, "Bargraph (BG)", 88, 93, false);
    CATMonitorCB5 = MakeCheckBox(CATMonitorGroupBox, "Meter (RM, SM)", 112, 101, false);
    CATMonitorCB6 = MakeCheckBox(CATMonitorGroupBox, "Power Switch", 137, 91, false);

    StartSpeedButton = MakeButton(this, "Start", 312, 22);
    StopSpeedButton = MakeButton(this, "Stop", 367, 22);
    StartSpeedButton->SetGroupIndex(kStartStopGroup);
    StopSpeedButton->SetGroupIndex(kStartStopGroup);
    // Must agree with bAddLines, which starts as true; StartStopClick is not called for this first
    // state.
    StartSpeedButton->SetDown(true);
    StartSpeedButton->OnClick = [this] { StartStopClick(); };
    StopSpeedButton->OnClick = [this] { StartStopClick(); };

    ClearSpeedButton = MakeButton(this, "Clear", 312, 216);
    ClearSpeedButton->OnClick = [this] { CATMonitorMemo->clear(); };
    SaveSpeedButton = MakeButton(this, "Save", 367, 216);
    SaveSpeedButton->OnClick = [this] { SaveSpeedButtonClick(); };
}

TCATMonitorPanel::~TCATMonitorPanel() = default;

// With null set, DoCATCommand logs nothing and SendTypedCommand sends nothing.
void TCATMonitorPanel::SetFTCATInterface(TFTCATInterface* value)
{
    if (value != FFTCATInterface)
        FFTCATInterface = value;
}

// Judges by the first two characters, in capitals, for sent and received texts alike.
// "FA014250000;" gives "FA" and follows the frequency box. A text of an unlisted class, or shorter
// than two characters, is never held back here.
bool TCATMonitorPanel::Filtered(const QString& Command) const
{
    const QStringView head = QStringView(Command).left(2);
    if (head == u"FA" || head == u"FB")
        return !CATMonitorCB3->isChecked();
    if (head == u"BG")
        return !CATMonitorCB4->isChecked();
    if (head == u"RM" || head == u"SM")
        return !CATMonitorCB5->isChecked();
    if (head == u"PS")
        return !CATMonitorCB6->isChecked();
    return false;
}

void TCATMonitorPanel::DoCATCommand(bool TX, const QString& Command)
{
    // Texts that arrive while stopped or initialising are dropped, not queued, so Start does not
    // bring them in later.
    if (!FFTCATInterface || FFTCATInterface->ComState() == TComState::csInitializing || !bAddLines)
        return;
    if (Filtered(Command))
        return;
    // Sent commands must pass two tests: a sent "FA;" needs both the frequency box and this one
    // ticked. Answers depend on their class alone.
    if (TX && !CATMonitorCB1->isChecked())
        return;
    // The marker becomes part of the stored line, so changing the box affects new lines and leaves
    // those already in the log, and in a saved file, as they are.
    if (CATMonitorCB2->isChecked())
        CATMonitorMemo->appendPlainText((TX ? QStringLiteral("TX: ") : QStringLiteral("RX: ")) + Command);
    else
        CATMonitorMemo->appendPlainText(Command);
}

QStringList TCATMonitorPanel::Lines() const
{
    QStringList lines;
    const QTextDocument* doc = CATMonitorMemo->document();
    // An empty document still holds one block. Without this test a cleared log would return one
    // empty line and be saved as a lone newline.
    if (doc->isEmpty())
        return lines;
    lines.reserve(doc->blockCount());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// Turns the typed text into capitals. The setText below raises textChanged again and re-enters
// this method; that second call finds nothing to change and returns, which ends the recursion.
void TCATMonitorPanel::CATMonitorEditChanged(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper == text)
        return;
    // setText puts the cursor at the end. Typing "a" inside "F;" gives "Fa;" with the cursor at 2,
    // and it must be back at 2 once the text is "FA;", or the next character would land after the
    // semicolon.
    const int cursor = CATMonitorEdit->cursorPosition();
    CATMonitorEdit->setText(upper);
    CATMonitorEdit->setCursorPosition(cursor);
}

void TCATMonitorPanel::SendTypedCommand()
{
    // Works on a copy: the added ";" is not shown in the edit line, which also keeps its text, so
    // Enter can send the same command again.
    QString text = CATMonitorEdit->text();
    // Blanks alone are no command; the radio would only answer "?;".
    if (text.trimmed().isEmpty())
        return;
    // Both roads get the same text: the engine would add a missing final
    // ";" on the way out, so the decoder must see it too.
    if (!text.endsWith(u';'))
        text += u';';
    if (!FFTCATInterface)
        return;
    // Typed text is the operator's, not the radio's: whatever the decoder
    // makes of it must not leave this handler.
    try {
        // Both calls share one try block, so if sending throws, the decoder does not see the text.
        FFTCATInterface->SendCATCommand(text);
        FFTCATInterface->HandleCATCommand(text);
    } catch (const std::exception& e) {
        qCWarning(lcCATMonitor) << "typed command" << text << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcCATMonitor) << "typed command" << text << "failed";
    }
}

// Both buttons lead here but just Start's state is read. This relies on the shared group index to
// release Start when Stop goes down.
void TCATMonitorPanel::StartStopClick() { bAddLines = StartSpeedButton->Down(); }

void TCATMonitorPanel::SaveSpeedButtonClick()
{
    TSaveDialogRequest request;
    request.InitialDir = GetSpecialFolder(CSIDL_PERSONAL);
    request.FileName = QStringLiteral("cat_protocol.txt");
    request.Filter = QStringLiteral("Text Files (*.txt)");
    request.DefaultExt = QStringLiteral("txt");
    const TSaveDialog& hook = SaveDialogHook();
    // A hook gets the same request as the real dialog. From either one, a cancelled or empty
    // choice ends the save without a message.
    const std::optional<QString> chosen = hook ? hook(request, this) : RealSaveDialog(request, this);
    if (!chosen || chosen->isEmpty())
        return;
    SaveToFile(*chosen);
}

bool TCATMonitorPanel::SaveToFile(const QString& fileName)
{
    QByteArray data;
    // Each line, the last included, ends in a newline: "TX: FA;" and "RX: FA;" make 16 bytes. An
    // empty log gives an empty file.
    for (const QString& line : Lines()) {
        data += line.toUtf8();
        data += '\n';
    }
    // QSaveFile writes to a temporary file, and commit alone puts it in the target's place, so a
    // failed open or write leaves the old content untouched.
    QSaveFile file(fileName);
    QString error;
    if (!file.open(QIODevice::WriteOnly))
        error = file.errorString();
    else if (file.write(data) != data.size() || !file.commit())
        error = file.errorString();
    // The error text doubles as the result. Qt supplies a text even for an unspecified fault, so
    // empty means that open, write and commit all worked.
    if (error.isEmpty())
        return true;
    // Discards the temporary file after a failed write; it has no effect when the file was never
    // opened.
    file.cancelWriting();
    qCWarning(lcCATMonitor) << "saving" << fileName << "failed:" << error;
    platform::ShowMessage(platform::MsgType::Warning,
                          QStringLiteral("The CAT protocol could not be saved to \"%1\".\n%2").arg(fileName, error),
                          platform::mbOK, this);
    return false;
}

void TCATMonitorPanel::resizeEvent(QResizeEvent* event)
{
    widgets::TRCPanel::resizeEvent(event);
    const QRect r = CATMonitorMemo->geometry();
    // The memo follows the panel's height and keeps 8 pixels free below: a height of 433 with the
    // top at 49 gives 376. The lower bound of 0 covers a panel shorter than 57 pixels.
    CATMonitorMemo->setGeometry(r.left(), r.top(), r.width(), std::max(0, height() - r.top() - 8));
}

} // namespace panels
