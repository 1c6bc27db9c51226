// The remote-connections page on a fake client, and the new-host dialog's OK button.
#include "platform/MessageBox.h"
#include "shell/settings/SettingsClient.h"
#include "shell/settings/SettingsNewHost.h"
#include "tests/support/QStringPrinter.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Tests the remote-connections page against six bases held in memory, and the rules for the
// new-host form's OK button. The fixture replaces the running of the dialog with a function that
// copies next into the form and answers whether OK is enabled, so adding a base means setting next
// and then clicking New Host. Tests call Fill before they touch the page and Apply before they
// compare the store. The form tests need neither store nor page.
class FakeBases : public IRemoteBaseStore {
public:
    TRemoteBaseParameter GetRemoteBase(int32_t Index) const override { return Bases.at(Index); }
    void SetRemoteBase(int32_t Index, const TRemoteBaseParameter& Value) override { Bases.at(Index) = Value; }
    std::array<TRemoteBaseParameter, 6> Bases{};
};

// The host follows from the name, so "Club" gives club.example.net. The ports 7300 and 4000 differ
// because the form refuses equal ones.
TRemoteBaseParameter Base(const QString& Name, bool Active = false)
{
    TRemoteBaseParameter b;
    b.Hostname = Name;
    b.Host = Name.toLower() + ".example.net";
    b.Port = 7300;
    b.Username = QStringLiteral("DL1ABC");
    b.Password = QStringLiteral("secret");
    b.AudioPort = 4000;
    b.Active = Active;
    return b;
}

class RemoteBasesTest : public ::testing::Test {
protected:
    RemoteBasesTest()
    {
        // Only the store is set in M; the page is filled and applied here without the other
        // modules.
        M.RemoteBases = &store;
        // Called while the page handles the click, so next must be set beforehand.
        page.RunHostForm = [this](TSettingsNewHostForm& form) {
            form.HostNameEdit->setText(next.Hostname);
            form.IPEdit->setText(next.Host);
            form.PortEdit->setText(QString::number(next.Port));
            form.UserNameEdit->setText(next.Username);
            form.PasswordEdit->setText(next.Password);
            form.AudioPortEdit->setText(QString::number(next.AudioPort));
            // Stands for the user's answer: accepted if OK could be pressed, cancelled if not.
            return form.OKButton->isEnabled();
        };
        platform::SetMessageAnswerer([](const platform::MessageRequest&) { return platform::mbOK; });
    }
    // The answerer is global and would otherwise carry over into later tests.
    ~RemoteBasesTest() override { platform::SetMessageAnswerer({}); }

    void Add(const QString& Name)
    {
        next = Base(Name);
        page.NewHostButtonClick();
    }
    // Always six entries, with "*" after an active base and "" for an unused slot, so one
    // comparison covers order, gaps and the active mark.
    QStringList Names() const
    {
        QStringList names;
        for (const auto& b : store.Bases)
            names << b.Hostname + (b.Active ? "*" : "");
        return names;
    }
    void Check(int Row, bool On)
    {
        // Sets the state on the item, which makes the list report a change as a click on the box
        // would. The row must exist, since item() gives null beyond the end.
        page.CheckListBox->item(Row)->setCheckState(On ? Qt::Checked : Qt::Unchecked);
    }

    FakeBases store;
    TSettingsModules M;
    TSettingsClientFrame page;
    TRemoteBaseParameter next;
};

TEST_F(RemoteBasesTest, FirstAddedIsActiveSecondLeavesIt)
{
    page.Fill(M);
    Add("Home");
    Add("Club");
    page.Apply(M);
    // Add passes bases with Active false, so the star on Home comes from the page: the first base
    // becomes active and the second leaves that as it is.
    EXPECT_EQ(Names(), (QStringList{"Home*", "Club", "", "", "", ""}));
    EXPECT_EQ(store.Bases[1].Host, QStringLiteral("club.example.net"));
    EXPECT_EQ(page.CheckListBox->count(), 2);
}

TEST_F(RemoteBasesTest, ChecksAreExclusiveAndUncheckingLeavesNone)
{
    store.Bases[0] = Base("Home", true);
    store.Bases[1] = Base("Club");
    page.Fill(M);
    Check(1, true);
    EXPECT_EQ(page.CheckListBox->item(0)->checkState(), Qt::Unchecked);
    page.Apply(M);
    EXPECT_EQ(Names().mid(0, 2), (QStringList{"Home", "Club*"}));
    // Unchecking the active base doesn't hand the mark to another; having none active is a valid
    // state.
    Check(1, false);
    page.Apply(M);
    EXPECT_EQ(Names().mid(0, 2), (QStringList{"Home", "Club"}));
}

TEST_F(RemoteBasesTest, RemovingEntryTwoOfFourShiftsTheLaterOnes)
{
    for (int i = 0; i < 5; ++i)
        store.Bases[i] = Base(QStringLiteral("B%1").arg(i + 1), i == 3);
    // Empties the fifth slot again, which leaves B1 to B4 with B4 active, since i == 3 there.
    store.Bases[4] = TRemoteBaseParameter{};
    page.Fill(M);
    page.CheckListBox->setCurrentRow(1);
    EXPECT_TRUE(page.RemoveHostButton->isEnabled());
    page.RemoveHostButtonClick();
    EXPECT_EQ(page.CheckListBox->count(), 3);
    // Removal also clears the selection, so Edit can't act on the base that moved up into row 1.
    EXPECT_EQ(page.ARemoteBaseSelected, -1);
    EXPECT_FALSE(page.EditHostButton->isEnabled());
    page.Apply(M);
    // B3 and B4 each move up one place, and the active mark travels with B4 instead of staying at
    // index 3.
    EXPECT_EQ(Names(), (QStringList{"B1", "B3", "B4*", "", "", ""}));
    EXPECT_EQ(store.Bases[4].Port, 0u);
    EXPECT_EQ(store.Bases[5].AudioPort, 0u);
}

TEST_F(RemoteBasesTest, StoredGapsCloseUpSoItemsMatchEntries)
{
    // Slots 1 and 4 are filled and become rows 0 and 1. Row 1 must then show Club; using the row
    // as a slot number would find Home.
    store.Bases[1] = Base("Home");
    store.Bases[4] = Base("Club", true);
    page.Fill(M);
    ASSERT_EQ(page.CheckListBox->count(), 2);
    page.CheckListBox->setCurrentRow(1);
    EXPECT_EQ(page.HostNameLabel->text(), QStringLiteral("Club"));
    page.Apply(M);
    EXPECT_EQ(Names(), (QStringList{"Home", "Club*", "", "", "", ""}));
}

TEST_F(RemoteBasesTest, SixBasesAtMost)
{
    page.Fill(M);
    for (int i = 0; i < 6; ++i)
        Add(QStringLiteral("B%1").arg(i));
    EXPECT_FALSE(page.NewHostButton->isEnabled());
    // Calls the handler directly, past the disabled button, to show that the handler keeps the
    // limit of six too.
    page.NewHostButtonClick();
    EXPECT_EQ(page.CheckListBox->count(), 6);
}

// The ports as typed; an empty string means nothing is entered in that field.
struct HostCase {
    const char* port;
    const char* audio;
    bool ok;
};

class NewHostOkTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(NewHostOkTest, EitherOrderGivesTheSameAnswer)
{
    // Runs each case with either field filled first, as the answer may not depend on which one
    // changed last.
    for (bool audioFirst : {false, true}) {
        TSettingsNewHostForm form;
        form.HostNameEdit->setText("Home");
        form.IPEdit->setText("127.0.0.1");
        form.UserNameEdit->insert("dl1abc");
        form.PasswordEdit->setText("secret");
        QLineEdit* first = audioFirst ? form.AudioPortEdit : form.PortEdit;
        QLineEdit* second = audioFirst ? form.PortEdit : form.AudioPortEdit;
        const char* firstText = audioFirst ? GetParam().audio : GetParam().port;
        const char* secondText = audioFirst ? GetParam().port : GetParam().audio;
        // Entered one character at a time, so the form has to judge every half-typed number: 4000
        // passes through 4, 40 and 400.
        for (const char* p = firstText; *p; ++p)
            first->insert(QString(QChar(*p)));
        for (const char* p = secondText; *p; ++p)
            second->insert(QString(QChar(*p)));
        EXPECT_EQ(form.OKButton->isEnabled(), GetParam().ok) << GetParam().port << "/" << GetParam().audio
                                                              << (audioFirst ? " audio first" : "");
        if (form.OKButton->isEnabled()) {
            // toUInt turns an empty text into 0, so an audio port left out and one typed as 0 are
            // expected to read alike.
            EXPECT_EQ(form.Base().AudioPort, QString::fromLatin1(GetParam().audio).toUInt());
        }
    }
}

// Equal ports are refused, and so is 49152 in either field. The audio port may be 0 or empty, the
// main port may not.
INSTANTIATE_TEST_SUITE_P(Ports, NewHostOkTest,
                         ::testing::Values(HostCase{"4000", "4000", false}, HostCase{"4000", "4001", true},
                                           HostCase{"4000", "0", true}, HostCase{"0", "0", false},
                                           HostCase{"4000", "", true}, HostCase{"", "4000", false},
                                           HostCase{"49152", "4000", false}, HostCase{"7300", "49152", false}));

TEST(NewHostForm, RefusesAPasswordThatCannotLogIn)
{
    TSettingsNewHostForm form;
    form.HostNameEdit->setText("Home");
    form.IPEdit->setText("127.0.0.1");
    form.PortEdit->setText("7300");
    form.UserNameEdit->setText("DL1ABC");
    // The semicolon alone makes the form refuse, with a reason shown; the same password without it
    // is accepted below.
    form.PasswordEdit->setText("secret;");
    EXPECT_FALSE(form.OKButton->isEnabled());
    EXPECT_FALSE(form.ProblemLabel->text().isEmpty());
    form.PasswordEdit->setText("secret");
    EXPECT_TRUE(form.OKButton->isEnabled());
    EXPECT_EQ(form.Base().AudioPort, 0u);
}

} // namespace
