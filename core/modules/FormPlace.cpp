/*
 * Saves and restores a window's position as one line of ten integers in an INI file. Write turns
 * the widget's state and normal bounds into a TWindowPlacement, PlacementToText makes the text and
 * StoreFileName names the file. Read goes the other way: TextToPlacement parses the text,
 * FitOnScreen moves bounds the user could not reach, and the result is applied to the widget. The
 * object keeps no placement between calls, so Section, Identifier and the store settings must be
 * right before either one runs.
 */
#include "core/modules/FormPlace.h"

#include "platform/core/IniFile.h"
#include "platform/core/SpecialFolders.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// Show commands and flags of the stored record.
constexpr int32_t SW_SHOWMINIMIZED = 2;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_SHOWMINNOACTIVE = 7;
constexpr int32_t SW_FORCEMINIMIZE = 11;
constexpr int32_t WPF_RESTORETOMAXIMIZED = 2;

// How much of a window's top edge a screen must show for the user to grab it.
constexpr int GrabWidth = 64;
constexpr int GrabHeight = 8;
constexpr int TitleHeight = 32;

bool Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Write stores only SW_SHOWMINIMIZED; the other three codes can still come from a stored record
// and are treated alike.
bool IsMinimised(int32_t showCmd)
{
    return showCmd == SW_SHOWMINIMIZED || showCmd == SW_MINIMIZE || showCmd == SW_SHOWMINNOACTIVE ||
           showCmd == SW_FORCEMINIMIZE;
}

} // namespace

const QString TFormPlace::DefaultPlacement = QStringLiteral("0 1 -1 -1 -1 -1 26 26 1086 626");

// FOwner is a guarded pointer: it turns null once the widget is destroyed, and Write and Read then
// fail with a reason. A null owner leaves Section and Identifier empty.
TFormPlace::TFormPlace(QWidget* AOwner) : QObject(AOwner), FOwner(AOwner)
{
    if (AOwner) {
        QString name = AOwner->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(AOwner->metaObject()->className());
        Section = name;
        Identifier = name;
    }
}

QString TFormPlace::StoreFileName(QString* error) const
{
    if (!UseRegistry) {
        if (IniFileName.isEmpty())
            Fail(error, QStringLiteral("TFormPlace: Unable to retrieve IniFileName"));
        return IniFileName;
    }
    QStringList parts;
    // Both kinds of slash separate folders and empty parts drop out, so the Root "Tools\Main\"
    // gives Tools/Main/WindowPlacement.ini below the base folder.
    for (const QString& part : QString(Root).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts)) {
        // The store stays inside the user's config folder.
        if (part == u"." || part == u"..") {
            Fail(error, QStringLiteral("TFormPlace: Root must not leave its folder"));
            return QString();
        }
        parts.append(part);
    }
    if (parts.isEmpty()) {
        Fail(error, QStringLiteral("TFormPlace: Unable to retrieve Root"));
        return QString();
    }
    const QString base = platform::SpecialFolderPath(platform::SpecialFolder::RoamingAppData);
    if (base.isEmpty()) {
        Fail(error, QStringLiteral("TFormPlace: No folder for the user's settings"));
        return QString();
    }
    return base + u'/' + parts.join(u'/') + QStringLiteral("/WindowPlacement.ini");
}

QString TFormPlace::PlacementToText(const TWindowPlacement& p)
{
    QString text;
    for (int32_t v : {p.flags, p.showCmd, int32_t(p.ptMinPosition.x()), int32_t(p.ptMinPosition.y()),
                      int32_t(p.ptMaxPosition.x()), int32_t(p.ptMaxPosition.y()), p.left, p.top, p.right, p.bottom})
        text += QString::number(v) + u' ';
    return text;
}

bool TFormPlace::TextToPlacement(const QString& text, TWindowPlacement& p)
{
    int32_t fields[10];
    // The added blank ends a last field that has none, as in DefaultPlacement. Text from
    // PlacementToText already ends in a blank; whatever is left after the tenth field is ignored.
    QString rest = text + u' ';
    for (int i = 0; i < 10; ++i) {
        const qsizetype blank = rest.indexOf(u' ');
        if (blank < 0) {
            // The text ran out. Index 1 is showCmd, so "0" alone yields showCmd 1, while "0 3"
            // keeps the 3 and fills the rest with zeros.
            fields[i] = i == 1 ? 1 : 0;
            continue;
        }
        if (!platform::TryStrToInt(rest.left(blank), fields[i]))
            return false;
        rest.remove(0, blank + 1);
    }
    p.flags = fields[0];
    p.showCmd = fields[1];
    p.ptMinPosition = QPoint(fields[2], fields[3]);
    p.ptMaxPosition = QPoint(fields[4], fields[5]);
    p.left = fields[6];
    p.top = fields[7];
    p.right = fields[8];
    p.bottom = fields[9];
    return true;
}

QRect TFormPlace::FitOnScreen(const QRect& bounds)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return bounds;
    const QRect title(bounds.topLeft(), QSize(bounds.width(), std::min(bounds.height(), TitleHeight)));
    const QRect desktop = screens.first()->availableVirtualGeometry();
    const bool fits = bounds.width() <= desktop.width() && bounds.height() <= desktop.height();
    // Bounds larger than the whole desktop get an empty list here, so they skip the test and go on
    // to be shrunk.
    for (QScreen* screen : fits ? screens : QList<QScreen*>()) {
        const QRect shown = title & screen->availableGeometry();
        // A window smaller than the grab area need only show its own size: one 40 pixels wide must
        // show all 40, not 64.
        if (shown.width() >= std::min(GrabWidth, bounds.width()) &&
            shown.height() >= std::min(GrabHeight, title.height()))
            return bounds;
    }
    QScreen* target = QGuiApplication::screenAt(bounds.center());
    if (!target)
        target = QGuiApplication::primaryScreen();
    const QRect area = target->availableGeometry();
    const QSize size = bounds.size().boundedTo(area.size());
    // The size was cut to the area first, so the upper limit cannot fall below the lower one,
    // which std::clamp requires. On an area 1920 wide starting at 0, a window 1060 wide at x 3000
    // lands at 860.
    const int x = std::clamp(bounds.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(bounds.y(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(x, y), size);
}

bool TFormPlace::Write(QString* error)
{
    QWidget* owner = FOwner.data();
    if (!owner)
        return Fail(error, QStringLiteral("TFormPlace: Unable to retrieve window placement"));

    TWindowPlacement p;
    const Qt::WindowStates state = owner->windowState();
    if (state & Qt::WindowMinimized) {
        p.showCmd = SW_SHOWMINIMIZED;
        // Remembers that the window was maximised before it was minimised, so that Read can bring
        // it back maximised. Full screen is stored as maximised too.
        if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
            p.flags = WPF_RESTORETOMAXIMIZED;
    } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        p.showCmd = SW_SHOWMAXIMIZED;
    }
    // The normal bounds are stored even for a maximised window, so it still has a size to go back
    // to. The current geometry stands in when Qt has no valid normal bounds.
    QRect normal = owner->normalGeometry();
    if (!normal.isValid())
        normal = owner->geometry();
    p.left = normal.x();
    p.top = normal.y();
    p.right = normal.x() + normal.width();
    p.bottom = normal.y() + normal.height();

    const QString file = StoreFileName(error);
    if (file.isEmpty())
        return false;
    platform::TMemIniFile ini(file);
    ini.WriteString(Section, Identifier, PlacementToText(p));
    return ini.UpdateFile(error);
}

bool TFormPlace::Read(QString* error)
{
    const QString file = StoreFileName(error);
    if (file.isEmpty())
        return false;
    const QString value = platform::TMemIniFile(file).ReadString(Section, Identifier, DefaultPlacement);

    TWindowPlacement p;
    if (!TextToPlacement(value, p))
        return Fail(error, QStringLiteral("TFormPlace: The placement \"%1\" is no list of numbers").arg(value));
    QWidget* owner = FOwner.data();
    if (!owner)
        return Fail(error, QStringLiteral("TFormPlace: No window to place"));
    if (p.left >= p.right || p.top >= p.bottom)
        return true; // an empty rectangle: the window keeps its own placement

    // Qt's widget sizes end at 2^24; beyond that a rectangle's width overflows.
    auto limit = [](int32_t v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    // QRect's second corner is inclusive while right and bottom are exclusive, hence the -1: the
    // default 26 26 1086 626 becomes 1060 by 600.
    const QRect bounds =
        FitOnScreen(QRect(QPoint(limit(p.left), limit(p.top)), QPoint(limit(p.right) - 1, limit(p.bottom) - 1)));
    // Geometry set while maximised would end the maximised state, so the
    // normal bounds go in first.
    owner->setWindowState(owner->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    owner->setGeometry(bounds);
    const bool maximised =
        p.showCmd == SW_SHOWMAXIMIZED || (IsMinimised(p.showCmd) && (p.flags & WPF_RESTORETOMAXIMIZED));
    if (maximised)
        owner->setWindowState(owner->windowState() | Qt::WindowMaximized);
    return true;
}
