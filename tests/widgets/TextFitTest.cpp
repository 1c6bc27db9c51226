// The readable-text check that the window tests rely on: each kind of fault
// it is meant to find is found, and a window where everything fits is clean.
#include "tests/support/TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    std::function<void(QWidget&)> build;
    const char* why; // part of the reason expected; empty: nothing found
};

class TextFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitTest, FindsWhatCannotBeReadWhole)
{
    const FitCase& c = GetParam();
    QWidget window;
    window.resize(400, 200);
    c.build(window);
    window.show();
    QApplication::processEvents();
    const auto found = testsupport::UnreadableTexts(window);
    if (QString(c.why).isEmpty()) {
        EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
        return;
    }
    ASSERT_FALSE(found.empty()) << c.name;
    bool named = false;
    for (const auto& f : found)
        named = named || f.why.contains(QLatin1String(c.why));
    EXPECT_TRUE(named) << testsupport::Describe(found).toStdString();
}

const QString kCaption = QStringLiteral("Send CAT Command");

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
                "drawn over"}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

} // namespace
