// What the call, locator and port edits let through, typed key by key and
// pasted whole, and which passwords and user names are refused.
#include "shell/settings/SettingsGeneral.h"
#include "shell/settings/SettingsPage.h"
#include "tests/support/QStringPrinter.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Checks what the call and locator edits keep of a text, and which locators, ports, passwords and
// user names are refused. Each edit case runs twice on one page, character by character and then
// as one insert, and both must end in the same text. The locator check goes through the page's
// hint and Validate; the port, password and user name rules are called directly, and there an
// empty answer means no problem.
void Type(QLineEdit* Edit, const QString& Keys)
{
    for (QChar c : Keys)
        Edit->insert(QString(c));
}

// Both texts are read as UTF-8, which matters for the case with umlauts.
struct FilterCase {
    const char* input;
    const char* expected;
};

class CallEditTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(CallEditTest, TypedAndPastedAlike)
{
    TSettingsGeneralFrame page;
    Type(page.MyCallEdit, QString::fromUtf8(GetParam().input));
    EXPECT_EQ(page.MyCallEdit->text(), QString::fromUtf8(GetParam().expected));
    // Empties the edit, so that the whole text is not added to what was typed.
    page.MyCallEdit->clear();
    page.MyCallEdit->insert(QString::fromUtf8(GetParam().input));
    EXPECT_EQ(page.MyCallEdit->text(), QString::fromUtf8(GetParam().expected));
}

// Lower case is raised and unfit characters are dropped, not refused. The last case stops at 12
// characters: "VE3/DL1ABCDE" fits and "FGH" is lost.
INSTANTIATE_TEST_SUITE_P(Calls, CallEditTest,
                         ::testing::Values(FilterCase{"dl1abc/p", "DL1ABC/P"}, FilterCase{"dl1-abc", "DL1ABC"},
                                           FilterCase{" dl1abc ", "DL1ABC"}, FilterCase{"äöDL1ABC", "DL1ABC"},
                                           FilterCase{"VE3/DL1ABCDEFGH", "VE3/DL1ABCDE"}));

class LocatorEditTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LocatorEditTest, TypedAndPastedAlike)
{
    TSettingsGeneralFrame page;
    Type(page.MyLocatorEdit, QString::fromUtf8(GetParam().input));
    EXPECT_EQ(page.MyLocatorEdit->text(), QString::fromUtf8(GetParam().expected));
    page.MyLocatorEdit->clear();
    page.MyLocatorEdit->insert(QString::fromUtf8(GetParam().input));
    EXPECT_EQ(page.MyLocatorEdit->text(), QString::fromUtf8(GetParam().expected));
}

// Each place takes only its own kind of character, and others are skipped. In "j062qm" the second
// place wants a letter, so 0, 6 and 2 go and q fills it; the third wants a digit, so m goes too
// and "JQ" remains.
INSTANTIATE_TEST_SUITE_P(Locators, LocatorEditTest,
                         ::testing::Values(FilterCase{"jo62qm", "JO62QM"}, FilterCase{"1jo62qm", "JO62QM"},
                                           FilterCase{"j062qm", "JQ"}, FilterCase{"JO6X2QM", "JO62QM"},
                                           FilterCase{"jo62qm77", "JO62QM"}, FilterCase{"jo 62 qm", "JO62QM"}));

TEST(LocatorCheck, ShortLocatorFailsValidateButLetsTheFocusGo)
{
    TSettingsGeneralFrame page;
    for (const char* text : {"J", "JO", "JO6", "JO62", "JO62Q"}) {
        page.MyLocatorEdit->setText(QString::fromLatin1(text));
        // setText does not emit this signal, so the test sends it by hand to bring the hint up to
        // date.
        emit page.MyLocatorEdit->editingFinished();
        EXPECT_EQ(page.LocatorHint->text(), QStringLiteral("Locator needs six digits")) << text;
        auto error = page.Validate();
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->Field, page.MyLocatorEdit);
        EXPECT_EQ(error->Page, QStringLiteral("General"));
    }
    // An empty locator is allowed; only a started one must be complete.
    for (const char* text : {"", "JO62QM"}) {
        page.MyLocatorEdit->setText(QString::fromLatin1(text));
        emit page.MyLocatorEdit->editingFinished();
        EXPECT_TRUE(page.LocatorHint->text().isEmpty()) << text;
        EXPECT_FALSE(page.Validate()) << text;
    }
}

TEST(PortFilter, DigitsOnlyAndNoHigherThanTheLimit)
{
    EXPECT_EQ(settings::FilterPort(QStringLiteral("4a0-00")), QStringLiteral("4000"));
    // A sixth digit would take the number past 49151, so the text stops after five.
    EXPECT_EQ(settings::FilterPort(QStringLiteral("4915199")), QStringLiteral("49151"));
    EXPECT_TRUE(settings::PortProblem(QStringLiteral("49151"), false).isEmpty());
    EXPECT_FALSE(settings::PortProblem(QStringLiteral("49152"), true).isEmpty());
    EXPECT_FALSE(settings::PortProblem(QStringLiteral("65535"), true).isEmpty());
    // The second argument tells whether 0 is accepted. It does not excuse an empty text, as the
    // last check shows.
    EXPECT_TRUE(settings::PortProblem(QStringLiteral("0"), true).isEmpty());
    EXPECT_FALSE(settings::PortProblem(QStringLiteral("0"), false).isEmpty());
    EXPECT_FALSE(settings::PortProblem(QString(), true).isEmpty());
}

TEST(PasswordRules, RefusesWhatCouldNeverLogIn)
{
    // Place and case matter: a semicolon is refused at the end but passes inside, spaces are
    // refused at either end only, and a colon is refused after a capital letter but passes after
    // "c" or "1".
    for (const char* bad : {" secret", "secret ", "secret;", "se|cret", "seC:ret", "A:"})
        EXPECT_FALSE(settings::PasswordProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
    for (const char* good : {"secret", "se;cret", "c:lower", "1:2", "Pass word"})
        EXPECT_TRUE(settings::PasswordProblem(QString::fromLatin1(good)).isEmpty()) << good;
}

TEST(UserNameRules, OnlyCallSignCharacters)
{
    // Lower case is refused here and not raised, unlike in the call edit, where "dl1abc" becomes
    // "DL1ABC".
    for (const char* bad : {"DL1 ABC", "DL1-ABC", "dl1abc", ""})
        EXPECT_FALSE(settings::UserNameProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
    for (const char* good : {"DL1ABC", "VE3/DL1ABC/P"})
        EXPECT_TRUE(settings::UserNameProblem(QString::fromLatin1(good)).isEmpty()) << good;
}

} // namespace
