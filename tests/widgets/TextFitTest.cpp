// The readable-text check that the window tests rely on: each kind of fault
// it is meant to find is found, and a window where everything fits is clean.
#include "tests/support/TextFit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One row of the table below: how to fill an empty window, and which finding the check has to
// report for it.
struct FitCase {
    // Becomes part of the test's name, so it has to be unique within the table.
    const char* name;
    std::function<void(QWidget&)> build;
    const char* why; // part of the reason expected; empty: nothing found
};

// Adds nothing of its own; it only ties the parameter type to the test.
class TextFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitTest, FindsWhatCannotBeReadWhole)
{
    const FitCase& c = GetParam();
    QWidget window;
    // The size is set before the case builds its widgets, whose fixed positions assume 400 x 200.
    window.resize(400, 200);
    c.build(window);
    window.show();
    // Showing the window and handling the pending events lets styles, headers and scroll areas
    // settle, so the check sees final sizes and colours.
    QApplication::processEvents();
    const auto found = testsupport::UnreadableTexts(window);
    // An empty reason turns the test round: any finding at all is a failure, and its description
    // is printed.
    if (QString(c.why).isEmpty()) {
        EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
        return;
    }
    ASSERT_FALSE(found.empty()) << c.name;
    bool named = false;
    // A window may yield several findings, and only one of them has to carry the expected reason;
    // the others are tolerated.
    for (const auto& f : found)
        named = named || f.why.contains(QLatin1String(c.why));
    EXPECT_TRUE(named) << testsupport::Describe(found).toStdString();
}

// Long enough to overflow a widget 30 or 40 px wide, short enough to fit in 300.
const QString kCaption = QStringLiteral("Send CAT Command");

// A panel in the logging window's grey, RGB(65, 65, 65).
QWidget* DarkPanel(QWidget& w)
{
    auto* panel = new QWidget(&w);
    // The name lets a case find the panel again with findChild after passing it straight on as a
    // parent.
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setGeometry(0, 0, 400, 200);
    // A child widget does not paint its palette's window colour unless this is set; without it the
    // light window would show through and the contrast cases would test another ground.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, QColor(65, 65, 65));
    panel->setPalette(p);
    return panel;
}

void SetTextColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    // WindowText is the role in which labels and check boxes draw their text. palette() gives a
    // read-only reference, so a copy is changed and set back.
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// Three columns of 60 px in a table 260 px wide (or as given), the header shown.
QTableWidget* Table(QWidget& w, const QStringList& headers, const QStringList& cells, int width = 260)
{
    auto* t = new QTableWidget(1, 3, &w);
    // The three columns need 3 x 60 = 180 px besides the row header. 260 leaves room for them; the
    // 150 passed by the last case does not.
    t->setGeometry(10, 10, width, 120);
    t->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < 3; ++c) {
        t->setColumnWidth(c, 60);
        // cells is indexed without a check, so each caller has to pass three texts. The table
        // takes over the item and deletes it.
        t->setItem(0, c, new QTableWidgetItem(cells[c]));
    }
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TextFitTest,
    ::testing::Values(
        FitCase{"fits",
                [](QWidget& w) {
                    auto* l = new QLabel(kCaption, &w);
                    l->setGeometry(10, 10, 300, 30);
                    auto* b = new QPushButton(QStringLiteral("Connect"), &w);
                    b->setGeometry(10, 60, 200, 40);
                },
                ""},
        FitCase{"narrow label",
                [](QWidget& w) { (new QLabel(kCaption, &w))->setGeometry(10, 10, 30, 30); },
                "px wide in"},
        FitCase{"narrow button",
                [](QWidget& w) { (new QPushButton(kCaption, &w))->setGeometry(10, 10, 30, 30); },
                "px wide in"},
        FitCase{"narrow check box",
                [](QWidget& w) { (new QCheckBox(kCaption, &w))->setGeometry(10, 10, 40, 30); },
                "px wide in"},
        FitCase{"cut by its parent",
                [](QWidget& w) {
                    // The label gets 300 px and would fit by itself; the 40 px box around it is
                    // what cuts the text.
                    auto* box = new QWidget(&w);
                    box->setObjectName(QStringLiteral("Box"));
                    box->setGeometry(10, 10, 40, 40);
                    (new QLabel(kCaption, box))->setGeometry(0, 0, 300, 30);
                },
                "cut off by"},
        FitCase{"two texts in one place",
                [](QWidget& w) {
                    (new QLabel(kCaption, &w))->setGeometry(10, 10, 300, 30);
                    (new QLabel(QStringLiteral("Power Switch"), &w))->setGeometry(10, 10, 300, 30);
                },
                "drawn over"},
        FitCase{"silver on dark grey",
                [](QWidget& w) {
                    auto* box = new QCheckBox(QStringLiteral("real-time"), DarkPanel(w));
                    box->setGeometry(10, 10, 200, 20);
                    SetTextColour(box, QColor(192, 192, 192));
                    // Calling DarkPanel again would lay a second panel over the first, so the
                    // existing one is looked up by name.
                    auto* label = new QLabel(kCaption, w.findChild<QWidget*>(QStringLiteral("Panel")));
                    label->setGeometry(10, 40, 300, 20);
                    // The same silver as the check box, given through a style sheet instead of the
                    // palette, so both ways of colouring text have to be understood by the check.
                    label->setStyleSheet(QStringLiteral("color: rgb(192, 192, 192);"));
                },
                ""},
        FitCase{"dark text on dark grey",
                [](QWidget& w) {
                    auto* box = new QCheckBox(QStringLiteral("real-time"), DarkPanel(w));
                    box->setGeometry(10, 10, 200, 20);
                    SetTextColour(box, QColor(20, 20, 20));
                },
                "contrast"},
        FitCase{"dark style sheet colour on dark grey",
                [](QWidget& w) {
                    auto* label = new QLabel(kCaption, DarkPanel(w));
                    label->setGeometry(10, 10, 300, 20);
                    // 0x30 is 48 in each channel, close to the panel's 65.
                    label->setStyleSheet(QStringLiteral("color: #303030;"));
                },
                "contrast"},
        FitCase{"light grey on white",
                [](QWidget& w) {
                    auto* label = new QLabel(kCaption, &w);
                    label->setGeometry(10, 10, 300, 20);
                    // The label fills its own background, so the text is judged against white
                    // whatever colour the window has.
                    label->setAutoFillBackground(true);
                    QPalette p = label->palette();
                    p.setColor(QPalette::Window, Qt::white);
                    p.setColor(QPalette::WindowText, QColor(200, 200, 200));
                    label->setPalette(p);
                },
                "contrast"},
        FitCase{"light text on dark grey scrolled out of a view on a light window",
                [](QWidget& w) {
                    // The shot beside the view shows the window's light ground,
                    // not the panel the text is written on.
                    auto* area = new QScrollArea(&w);
                    // The view shows at most the first 200 px of the panel, while the check box
                    // starts at x 250 and so lies outside it altogether.
                    area->setGeometry(0, 0, 200, 200);
                    // Made without a parent because setWidget below hands it to the scroll area,
                    // which then owns it.
                    auto* panel = new QWidget;
                    panel->setObjectName(QStringLiteral("Panel"));
                    // The scroll area does not resize its widget by default, so the panel keeps
                    // its 600 px and stays scrollable.
                    panel->resize(600, 150);
                    panel->setAutoFillBackground(true);
                    QPalette p = panel->palette();
                    p.setColor(QPalette::Window, QColor(65, 65, 65));
                    panel->setPalette(p);
                    auto* box = new QCheckBox(QStringLiteral("real-time"), panel);
                    box->setGeometry(250, 10, 140, 20);
                    SetTextColour(box, QColor(192, 192, 192));
                    area->setWidget(panel);
                },
                ""},
        FitCase{"tool button with one action",
                [](QWidget& w) {
                    auto* b = new QToolButton(&w);
                    b->setDefaultAction(new QAction(kCaption, b));
                    // Caption width plus 10 px is enough for the text alone. The next case uses
                    // the same formula, so the menu arrow is the only thing that makes the text
                    // too wide there.
                    b->setGeometry(10, 10, b->fontMetrics().horizontalAdvance(kCaption) + 10, 22);
                },
                ""},
        FitCase{"tool button text under its menu arrow",
                [](QWidget& w) {
                    // A second action gives the button a menu, and its arrow.
                    auto* b = new QToolButton(&w);
                    b->setDefaultAction(new QAction(QStringLiteral("Placeholder"), b));
                    // The earlier action stays in the button's list when another becomes the
                    // default, so the button now holds two.
                    b->setDefaultAction(new QAction(kCaption, b));
                    b->setGeometry(10, 10, b->fontMetrics().horizontalAdvance(kCaption) + 10, 22);
                },
                "px wide in"},
        FitCase{"table that fits",
                [](QWidget& w) { Table(w, {"Call", "Port", "Type"}, {"QA1XYZ", "7373", "DX"}); },
                ""},
        FitCase{"cell narrower than its text",
                [](QWidget& w) { Table(w, {"Call", "Port", "Type"}, {"QA1XYZ/MM and more", "7373", "DX"}); },
                "px wide in"},
        FitCase{"header section narrower than its caption",
                [](QWidget& w) { Table(w, {"Call", "QTH, QSL...", "Type"}, {"QA1XYZ", "7373", "DX"}); },
                "px wide in"},
        FitCase{"column past the edge of the view",
                [](QWidget& w) { Table(w, {"Call", "Port", "Type"}, {"QA1XYZ", "7373", "Spider"}, 150); },
                "cut off by the view's edge"}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name. Just the
        // spaces are replaced here, so a new case name must not contain other punctuation.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

} // namespace
