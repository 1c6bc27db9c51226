#include "tests/support/TextFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QSet>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <optional>

namespace testsupport {

namespace {

// Set by the test run (cmake/MavrotelListSuites.cmake): the font set's name,
// its monospace and sans families, and the cases that run under every set.
constexpr const char* kFontSet = "MAVROTEL_FONT_SET";
constexpr const char* kFontFamilies = "MAVROTEL_FONT_FAMILIES";
constexpr const char* kFontCases = "MAVROTEL_FONT_CASES";
// The case that started this program: the texts it checks are that case's.
constexpr const char* kFontCase = "MAVROTEL_FONT_CASE";

const QString& StartedBy()
{
    static const QString started = qEnvironmentVariable(kFontCase);
    return started;
}

std::string FullName(const ::testing::TestInfo& info)
{
    return std::string(info.test_suite_name()) + "." + info.name();
}

// Hands the case at hand to the test programs it starts.
class TFontCaseHandOver : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        if (StartedBy().isEmpty())
            qputenv(kFontCase, QByteArray::fromStdString(FullName(info)));
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (StartedBy().isEmpty())
            qunsetenv(kFontCase);
    }
};

// Names the font set before the first case, and runs none when fontconfig
// did not give the set's families: a font package is missing.
class TFontSetCheck : public ::testing::Environment {
    void SetUp() override
    {
        std::cout << "Font set " << FontSet().toStdString() << std::endl;
        const QString set = qEnvironmentVariable(kFontSet);
        if (set.isEmpty())
            return;
        const QStringList wanted = qEnvironmentVariable(kFontFamilies).split(u',');
        ASSERT_EQ(wanted.size(), 2) << kFontFamilies << "=" << qgetenv(kFontFamilies).toStdString();
        const QString mono = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
        const QString sans = QFontInfo(QApplication::font()).family();
        if (mono != wanted[0] || sans != wanted[1])
            GTEST_FAIL() << "font set " << set.toStdString() << " wants " << wanted.join(", ").toStdString()
                         << ", fontconfig gives " << mono.toStdString() << ", " << sans.toStdString()
                         << ": is its font package installed (debian-packages.txt)?";
    }
};

[[maybe_unused]] const bool kFontSetHooks = [] {
    StartedBy();
    ::testing::AddGlobalTestEnvironment(new TFontSetCheck);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFontCaseHandOver);
    return true;
}();

// A case that checks texts under one font set alone fails: a size fitted to
// that set's fonts would pass it and cut the text on another desktop.
void ExpectEveryFontSet()
{
    const QString cases = qEnvironmentVariable(kFontCases);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (cases.isEmpty() || !info)
        return;
    const QString name = StartedBy().isEmpty() ? QString::fromStdString(FullName(*info)) : StartedBy();
    static QSet<QString> told;
    if (QRegularExpression(cases).match(name).hasMatch() || told.contains(name))
        return;
    told.insert(name);
    ADD_FAILURE() << name.toStdString() << " checks whether texts read whole, under the font set "
                  << qgetenv(kFontSet).toStdString()
                  << " alone: name it in its program's FONT_CASES (tests/CMakeLists.txt) to run it under every set";
}

constexpr int kLeastGap = 4; // pixels between two captions on one line
// Text to ground, as (L1 + 0.05) / (L2 + 0.05) of the relative luminances:
// below 3 a caption is hard to read on any screen.
constexpr double kLeastContrast = 3.0;
constexpr int kMostRows = 200; // rows of a view looked at, from its top

// A text as the widget draws it, where its room is and where its ink goes
// (widget coordinates).
struct TDrawnText {
    QString text;
    QRect room;
    QRect ink;
    QSize needed;
    // The palette role the style writes the text in, where it is known.
    std::optional<QPalette::ColorRole> colour;
    QRect ground; // where the text's ground shows (widget coordinates)
};

QString WithoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QChar(1), u'&');
    return text;
}

QSize TextSize(const QFontMetrics& fm, const QString& text)
{
    int width = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    return {width, fm.height() + (int(lines.size()) - 1) * fm.lineSpacing()};
}

std::optional<TDrawnText> LabelText(const QLabel& label)
{
    QString text = label.text();
    if (text.isEmpty())
        return std::nullopt;
    if (label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    } else if (label.buddy()) {
        // With a buddy the ampersand marks the mnemonic and is not drawn.
        text = WithoutMnemonic(text);
    }
    TDrawnText t;
    t.text = text;
    const int m = label.margin();
    t.room = label.contentsRect().adjusted(m, m, -m, -m);
    const QFontMetrics fm(label.font());
    if (label.wordWrap()) {
        // A wrapped text needs the height its width gives it.
        const int high = label.heightForWidth(label.width());
        t.needed = {0, high > 0 ? high - (label.height() - t.room.height()) : 0};
        t.ink = t.room;
        t.ink.setHeight(std::max(t.needed.height(), 0));
        t.colour = label.foregroundRole();
        t.ground = t.ink;
        return t;
    }
    t.needed = TextSize(fm, text);
    t.ink = QStyle::alignedRect(label.layoutDirection(), label.alignment(), t.needed, t.room);
    t.colour = label.foregroundRole();
    t.ground = t.ink;
    return t;
}

// As the button itself decides it: its own menu, its action's menu, or
// more actions than the one it shows.
bool ToolButtonHasMenu(const QToolButton& tool)
{
    const QAction* shown = tool.defaultAction();
    return tool.menu() || (shown && shown->menu()) || tool.actions().size() > (shown ? 1 : 0);
}

std::optional<TDrawnText> ButtonText(const QAbstractButton& button)
{
    const QString text = WithoutMnemonic(button.text());
    if (text.isEmpty())
        return std::nullopt;
    // A tool button shows its text when it has no icon to show instead.
    if (const auto* tool = qobject_cast<const QToolButton*>(&button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
        return std::nullopt;
    QStyleOptionButton opt;
    opt.initFrom(&button);
    opt.text = text;
    opt.icon = button.icon();
    opt.iconSize = button.iconSize();
    TDrawnText t;
    t.text = text;
    QStyle* style = button.style();
    const QFontMetrics fm(button.font());
    t.needed = TextSize(fm, text);
    if (!button.icon().isNull())
        t.needed.rwidth() += button.iconSize().width() + 4;
    if (qobject_cast<const QCheckBox*>(&button)) {
        t.room = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, &button);
        t.ink = QRect(button.rect().topLeft(), QSize(t.room.x() + t.needed.width(), button.height()));
        t.colour = QPalette::WindowText;
        t.ground = QRect(t.room.x(), 0, t.needed.width(), button.height());
    } else if (qobject_cast<const QRadioButton*>(&button)) {
        t.room = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, &button);
        t.ink = QRect(button.rect().topLeft(), QSize(t.room.x() + t.needed.width(), button.height()));
        t.colour = QPalette::WindowText;
        t.ground = QRect(t.room.x(), 0, t.needed.width(), button.height());
    } else {
        // The face's frame and padding are not room for the text.
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
        t.room = qobject_cast<const QPushButton*>(&button)
                     ? style->subElementRect(QStyle::SE_PushButtonContents, &opt, &button)
                     : button.rect().adjusted(frame + 1, frame, -frame - 1, -frame);
        // A tool button with a menu keeps room for its arrow: a part of its
        // own at the right, beside the centred text, or a small arrow in the
        // lower right corner that the centred text must stay clear of on
        // both sides (the styles draw it from mbi - 5 px inside the edge).
        if (const auto* tool = qobject_cast<const QToolButton*>(&button); tool && ToolButtonHasMenu(*tool)) {
            const int mbi = style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &button);
            if (tool->popupMode() == QToolButton::MenuButtonPopup) {
                t.room.setRight(t.room.right() - mbi);
            } else {
                const int inset = std::max(frame + 1, mbi - 4);
                t.room = button.rect().adjusted(inset, frame, -inset, -frame);
            }
        }
        t.ink = button.rect();
        t.colour = QPalette::ButtonText;
        t.ground = t.room;
    }
    return t;
}

std::optional<TDrawnText> GroupTitle(const QGroupBox& box)
{
    const QString text = WithoutMnemonic(box.title());
    if (text.isEmpty())
        return std::nullopt;
    TDrawnText t;
    t.text = text;
    t.needed = TextSize(QFontMetrics(box.font()), text);
    // Where the style puts the title: from there to the frame's edge.
    QStyleOptionGroupBox opt;
    opt.initFrom(&box);
    opt.text = text;
    opt.textAlignment = box.alignment();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (box.isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &box);
    t.room = QRect(label.left(), label.top(), std::max(0, box.width() - label.left()), label.height());
    t.needed.setHeight(std::min(t.needed.height(), label.height()));
    t.ink = QRect(label.topLeft(), QSize(t.needed.width(), label.height()));
    t.colour = QPalette::WindowText;
    t.ground = t.ink;
    return t;
}

// The program's own keys carry their text in a Caption property, and a
// CaptionRoom property where it is drawn when that is not 1 px inside.
std::optional<TDrawnText> CaptionText(const QWidget& w)
{
    const QString text = w.property("Caption").toString();
    if (text.isEmpty())
        return std::nullopt;
    TDrawnText t;
    t.text = text;
    t.needed = TextSize(QFontMetrics(w.font()), text);
    const QRect room = w.property("CaptionRoom").toRect();
    t.room = room.isValid() ? room : w.rect().adjusted(1, 1, -1, -1);
    t.ink = w.rect();
    return t;
}

// A date, time or number box shows its whole value: unlike typed text, a
// formatted value has no part the reader can scroll to.
std::optional<TDrawnText> SpinBoxText(const QAbstractSpinBox& box)
{
    const QString text = box.text();
    const auto* line = box.findChild<const QLineEdit*>();
    if (text.isEmpty() || !line)
        return std::nullopt;
    TDrawnText t;
    t.text = text;
    t.needed = TextSize(QFontMetrics(line->font()), text);
    // QLineEdit keeps two pixels clear on each side of its text.
    t.room = line->geometry().adjusted(2, 0, -2, 0);
    t.ink = line->geometry();
    return t;
}

std::optional<TDrawnText> DrawnText(const QWidget& w)
{
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(&w))
        return SpinBoxText(*box);
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return LabelText(*label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        return ButtonText(*button);
    if (const auto* box = qobject_cast<const QGroupBox*>(&w))
        return GroupTitle(*box);
    return CaptionText(w);
}

QString PathOf(const QWidget& w, const QWidget& window)
{
    QStringList names;
    for (const QWidget* p = &w; p && p != &window; p = p->parentWidget())
        names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return names.join(u'/');
}

// The part of rect (in w's coordinates) the ancestors leave in sight, in
// window coordinates; a scroll area's viewport is where clipping is meant.
QRect SeenPart(const QWidget& w, const QWidget& window, QRect rect, const QWidget** clipper)
{
    QRect seen = rect.translated(w.mapTo(&window, QPoint(0, 0)));
    *clipper = nullptr;
    for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) && p->objectName() == QLatin1String("qt_scrollarea_viewport"))
            break;
        const QRect area = p == &window ? p->rect() : p->rect().translated(p->mapTo(&window, QPoint(0, 0)));
        const QRect left = seen & area;
        if (left != seen && !*clipper)
            *clipper = p;
        seen = left;
        if (p == &window)
            break;
    }
    return seen;
}

// The part of Rect (widget coordinates) the window shows now, in window
// coordinates: a scroll area's viewport cuts it too.
QRect ShownPart(const QWidget& w, const QWidget& window, QRect rect)
{
    QRect shown = rect.translated(w.mapTo(&window, QPoint(0, 0)));
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        shown &= p->rect().translated(p->mapTo(&window, QPoint(0, 0)));
    return shown & window.rect();
}

bool Related(const QWidget* a, const QWidget* b) { return a->isAncestorOf(b) || b->isAncestorOf(a); }

double Luminance(QColor c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    c = c.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of the area shows: the ground the text is written on.
std::optional<QColor> GroundOf(const QImage& shot, QRect area)
{
    area &= shot.rect();
    if (area.isEmpty())
        return std::nullopt;
    QHash<QRgb, int> count;
    QRgb most = 0;
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = shot.pixel(x, y) | 0xff000000u;
            const int n = ++count[p];
            if (n > best) {
                best = n;
                most = p;
            }
        }
    return QColor::fromRgb(most);
}

// Header captions: each section as wide as its text needs, and in sight.
void CheckHeader(const QHeaderView& header, const QWidget& window, std::vector<TUnreadableText>& found)
{
    if (!header.model() || header.orientation() != Qt::Horizontal)
        return;
    const QFontMetrics fm(header.font());
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int seen = header.viewport()->width();
    for (int i = 0; i < header.count(); ++i) {
        if (header.isSectionHidden(i))
            continue;
        const QString text = header.model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        const int left = header.sectionViewportPosition(i);
        if (text.isEmpty() || left >= seen || left + header.sectionSize(i) <= 0)
            continue;
        const int needed = fm.horizontalAdvance(text) + 2 * margin;
        const QString where = PathOf(header, window) + QStringLiteral("/section %1").arg(i);
        if (needed > header.sectionSize(i))
            found.push_back({where, text, QStringLiteral("%1 px wide in %2 px").arg(needed).arg(header.sectionSize(i))});
        else if (left + needed > seen)
            found.push_back({where, text, QStringLiteral("cut off by the view's edge")});
    }
}

// The cells in sight: each text as wide as its cell, and in sight.
void CheckCells(const QAbstractItemView& view, const QWidget& window, std::vector<TUnreadableText>& found)
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    const QRect seen = view.viewport()->rect();
    const QModelIndex root = view.rootIndex();
    const int rows = std::min(model->rowCount(root), kMostRows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model->columnCount(root); ++c) {
            const QModelIndex index = model->index(r, c, root);
            const QRect cell = view.visualRect(index);
            if (!cell.isValid() || !cell.intersects(seen))
                continue;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QStyleOptionViewItem opt;
            opt.initFrom(&view);
            opt.font = view.font();
            opt.fontMetrics = QFontMetrics(opt.font);
            opt.rect = cell;
            opt.showDecorationSelected = true;
            // The delegate's own size: it knows what it shortens or adds. The
            // text starts after the left margin and may run into the right
            // one without losing a letter.
            const int rightMargin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
            const int needed = view.itemDelegateForIndex(index)->sizeHint(opt, index).width() - rightMargin;
            const QString where = PathOf(view, window) + QStringLiteral("/cell %1,%2").arg(r).arg(c);
            if (needed > cell.width())
                found.push_back({where, text, QStringLiteral("%1 px wide in %2 px").arg(needed).arg(cell.width())});
            else if (cell.left() + needed > seen.right() + 1)
                found.push_back({where, text, QStringLiteral("cut off by the view's edge")});
        }
}

} // namespace

std::vector<TUnreadableText> UnreadableTexts(QWidget& window)
{
    ExpectEveryFontSet();
    std::vector<TUnreadableText> found;
    struct TInk {
        const QWidget* widget;
        QRect rect; // window coordinates
        QString text;
    };
    std::vector<TInk> inks;
    // What the window shows, for the ground under each text.
    const QImage shot = window.grab().toImage();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow())
            continue;
        if (const auto* header = qobject_cast<const QHeaderView*>(w))
            CheckHeader(*header, window, found);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
            CheckCells(*view, window, found);
        const std::optional<TDrawnText> t = DrawnText(*w);
        if (!t)
            continue;
        auto report = [&](const QString& why) { found.push_back({PathOf(*w, window), t->text, why}); };
        if (t->needed.width() > t->room.width())
            report(QStringLiteral("%1 px wide in %2 px").arg(t->needed.width()).arg(t->room.width()));
        if (t->needed.height() > t->room.height())
            report(QStringLiteral("%1 px high in %2 px").arg(t->needed.height()).arg(t->room.height()));
        const QWidget* clipper = nullptr;
        const QRect ink = t->ink & w->rect();
        const QRect seen = SeenPart(*w, window, ink, &clipper);
        if (clipper && !ink.isEmpty())
            report(QStringLiteral("cut off by %1").arg(PathOf(*clipper, window)));
        // A greyed control is meant to read faintly.
        if (t->colour && w->isEnabled()) {
            const QColor ink = w->palette().color(*t->colour);
            // Scrolled out of sight, the shot there shows other widgets.
            const QRect ground = ShownPart(*w, window, t->ground & w->rect());
            if (const std::optional<QColor> under = GroundOf(shot, ground); under && Contrast(ink, *under) < kLeastContrast)
                report(QStringLiteral("%1 on %2, contrast %3:1")
                           .arg(ink.name(), under->name())
                           .arg(Contrast(ink, *under), 0, 'f', 1));
        }
        if (!seen.isEmpty())
            inks.push_back({w, seen, t->text});
    }
    // A caption without a frame (a label, a check box's text) needs a gap
    // to the next text on its line, or the two read as one.
    auto frameless = [](const QWidget* w) {
        const auto* label = qobject_cast<const QLabel*>(w);
        return (label && label->frameShape() == QFrame::NoFrame) || qobject_cast<const QCheckBox*>(w)
            || qobject_cast<const QRadioButton*>(w);
    };
    auto runTogether = [&](const TInk& a, const TInk& b) {
        if (!frameless(a.widget) && !frameless(b.widget))
            return false;
        const bool sameLine = a.rect.top() <= b.rect.bottom() && b.rect.top() <= a.rect.bottom();
        const int gap = std::max(b.rect.left() - a.rect.right(), a.rect.left() - b.rect.right()) - 1;
        return sameLine && gap < kLeastGap;
    };
    for (size_t i = 0; i < inks.size(); ++i)
        for (size_t j = i + 1; j < inks.size(); ++j) {
            if (Related(inks[i].widget, inks[j].widget))
                continue;
            const QString other = QStringLiteral("\"%1\" (%2)").arg(inks[j].text, PathOf(*inks[j].widget, window));
            if (inks[i].rect.intersects(inks[j].rect))
                found.push_back({PathOf(*inks[i].widget, window), inks[i].text, QStringLiteral("drawn over ") + other});
            else if (runTogether(inks[i], inks[j]))
                found.push_back({PathOf(*inks[i].widget, window), inks[i].text, QStringLiteral("runs into ") + other});
        }
    return found;
}

namespace {

// The options the box paints with, its own override included: a box may
// show another text than its current item's.
struct TComboPeek : QComboBox {
    using QComboBox::initStyleOption;
};

// Whether a is painted over b (neither holding the other): of their
// ancestors under the nearest common one, the later child is on top.
bool Above(const QWidget& a, const QWidget& b)
{
    for (const QWidget* pa = &a; pa->parentWidget(); pa = pa->parentWidget())
        for (const QWidget* pb = &b; pb->parentWidget(); pb = pb->parentWidget())
            if (pa->parentWidget() == pb->parentWidget()) {
                const QObjectList& order = pa->parentWidget()->children();
                return order.indexOf(pa) > order.indexOf(pb);
            }
    return false;
}

QStyleOptionComboBox PaintedOptions(const QComboBox& box)
{
    QStyleOptionComboBox opt;
    void (QComboBox::*init)(QStyleOptionComboBox*) const = &TComboPeek::initStyleOption;
    (box.*init)(&opt);
    return opt;
}

} // namespace

QString ShownComboText(const QComboBox& box) { return PaintedOptions(box).currentText; }

std::vector<TUnreadableText> UnreadableComboTexts(QWidget& window)
{
    ExpectEveryFontSet();
    std::vector<TUnreadableText> found;
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(&window) || box->isWindow() || box->isEditable())
            continue;
        const QStyleOptionComboBox opt = PaintedOptions(*box);
        if (opt.currentText.isEmpty())
            continue;
        // Where the style writes it: the edit field less a pixel each side.
        QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
        room.adjust(1, 0, -1, 0);
        if (!opt.currentIcon.isNull())
            room.setLeft(room.left() + opt.iconSize.width() + 4);
        const QSize needed = TextSize(QFontMetrics(box->font()), opt.currentText);
        const QString where = PathOf(*box, window);
        if (needed.width() > room.width())
            found.push_back({where, opt.currentText, QStringLiteral("%1 px wide in %2 px").arg(needed.width()).arg(room.width())});
        const QWidget* clipper = nullptr;
        SeenPart(*box, window, room, &clipper);
        if (clipper)
            found.push_back({where, opt.currentText, QStringLiteral("cut off by %1").arg(PathOf(*clipper, window))});
        const QRect text = room.translated(box->mapTo(&window, QPoint(0, 0)));
        for (const QWidget* other : window.findChildren<QWidget*>()) {
            if (other == box || !other->isVisibleTo(&window) || other->isWindow() || Related(box, other)
                || !Above(*other, *box))
                continue;
            const QRect area(other->mapTo(&window, QPoint(0, 0)), other->size());
            if (area.intersects(text))
                found.push_back({where, opt.currentText, QStringLiteral("covered by %1").arg(PathOf(*other, window))});
        }
    }
    return found;
}

std::vector<TUnreadableText> TextUnderChildren(QWidget& owner, const QString& text, Qt::Alignment alignment)
{
    ExpectEveryFontSet();
    std::vector<TUnreadableText> found;
    const QString where = PathOf(owner, *owner.window());
    const QSize needed = TextSize(QFontMetrics(owner.font()), text);
    const QRect room = owner.contentsRect();
    if (needed.width() > room.width())
        found.push_back({where, text, QStringLiteral("%1 px wide in %2 px").arg(needed.width()).arg(room.width())});
    const QRect ink = QStyle::alignedRect(owner.layoutDirection(), alignment, needed, room);
    for (QWidget* child : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(&owner) || child->isWindow())
            continue;
        const QRect near = child->geometry().adjusted(-kLeastGap, 0, kLeastGap, 0);
        if (near.intersects(ink))
            found.push_back({where, text,
                             QStringLiteral("%1 px at %2..%3 covered by %4 at %5..%6")
                                 .arg(ink.width())
                                 .arg(ink.left())
                                 .arg(ink.right())
                                 .arg(PathOf(*child, *owner.window()))
                                 .arg(child->geometry().left())
                                 .arg(child->geometry().right())});
    }
    return found;
}

QString NotLongestFormThatFits(const QLabel& label, const QStringList& forms, const QString& prefix, const QString& suffix)
{
    ExpectEveryFontSet();
    const QFontMetrics metrics = label.fontMetrics();
    const int room = label.contentsRect().width() - 2 * label.margin();
    const auto text = [&](const QString& form) { return prefix + form + suffix; };
    const auto width = [&](const QString& form) { return metrics.horizontalAdvance(text(form)); };
    QString best;
    for (const QString& form : forms)
        if (width(form) <= room && (best.isNull() || width(form) > width(best)))
            best = form;
    const QString shown = label.text();
    QString why;
    if (best.isNull())
        why = QStringLiteral("no form fits");
    else if (shown != text(best))
        why = QStringLiteral("the longest form that fits is \"%1\" (%2 px)").arg(text(best)).arg(width(best));
    if (why.isEmpty())
        return {};
    return QStringLiteral("Font set %1: shows \"%2\" (%3 px) in %4 px; %5")
        .arg(FontSet(), shown)
        .arg(metrics.horizontalAdvance(shown))
        .arg(room)
        .arg(why);
}

QString Describe(const std::vector<TUnreadableText>& found)
{
    if (found.empty())
        return {};
    QStringList lines{QStringLiteral("Font set ") + FontSet()};
    for (const TUnreadableText& f : found)
        lines << QStringLiteral("%1 \"%2\": %3").arg(f.where, f.text, f.why);
    return lines.join(u'\n');
}

QString FontSet()
{
    // As the program began: a case may change the application's font.
    static const QString named = [] {
        const QString families = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family() + ", "
                                 + QFontInfo(QApplication::font()).family();
        const QString set = qEnvironmentVariable(kFontSet);
        return set.isEmpty() ? QStringLiteral("as installed: ") + families : set + ": " + families;
    }();
    return named;
}

} // namespace testsupport
