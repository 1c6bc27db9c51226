// Each page on the real modules and a real settings file: Fill, change one
// control, Apply, write; a fresh set of modules reads the value back, and
// no other line of the file changed.
#include "shell/settings/SettingsAudioBuffers.h"
#include "shell/settings/SettingsAudioClientGeneral.h"
#include "shell/settings/SettingsAudioCodecs.h"
#include "shell/settings/SettingsAudioDevices.h"
#include "shell/settings/SettingsAudioServerPort.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsGeneral.h"
#include "shell/settings/SettingsNewHost.h"
#include "shell/settings/SettingsPTT.h"
#include "shell/settings/SettingsPages.h"
#include "shell/settings/SettingsServer.h"
#include "shell/settings/SettingsUserInterface.h"
#include "shell/settings/SettingsUsers.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"
#include "widgets/COMPortComboBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

using settingstest::ModuleSet;

namespace {

// Puts one change at a time through the full set of station pages and checks that it alone reaches
// the settings file. SetUp seeds the file, and the test body applies the untouched pages for a
// baseline, makes the change, applies again and compares the two files line by line. Each
// RoundTrip row supplies the change, a check on freshly read modules and the number of lines
// expected to differ. Qt messages are gathered in gLog meanwhile, to show that no password is
// logged. The last two tests use the users page by itself.
QStringList gLog;
// Qt takes a plain function pointer as message handler, so the text has to go to a global rather
// than to a fixture member.
void Capture(QtMsgType, const QMessageLogContext&, const QString& Text) { gLog << Text; }

// Returns the first page of the wanted class, or nullptr. The title is compared with objectName
// and is needed where two pages share a class, as the client and server buffer pages do. The rows
// below use the result unchecked, so they must name a page that CreateStationPages makes.
template <typename Page>
Page* Find(const std::vector<TSettingsPage*>& Pages, const QString& Title = {})
{
    for (TSettingsPage* p : Pages)
        if (auto* page = dynamic_cast<Page*>(p); page && (Title.isEmpty() || p->objectName() == Title))
            return page;
    return nullptr;
}

struct RoundTrip {
    const char* name;
    // Changes one thing on the pages.
    std::function<void(const std::vector<TSettingsPage*>&)> change;
    // True when fresh modules hold the change.
    std::function<bool(ModuleSet&)> readBack;
    // Lines that differ when both files are compared position by position: 2 for the Users row,
    // which changes the list and the password, and 1 for the others.
    int changedLines;
};

// Lets GoogleTest print a row by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const RoundTrip& r) { return os << r.name; }

class PageRoundTripTest : public ::testing::TestWithParam<RoundTrip> {
protected:
    void SetUp() override
    {
        path = folders.Root() + "/Mavrotel.ini";
        // A file with values everywhere, as an earlier run left it.
        ModuleSet seed(path);
        seed.DX.DXSpots.SetMyCall("DL9XYZ");
        seed.Server.SetPort(7300);
        seed.Server.SetHostname("STATION");
        seed.Server.Users() = {"DL1ABC"};
        seed.Server.SetPassword("tuning");
        // The lambda is called on the spot, so the whole parameter is built within the argument.
        seed.Client.SetRemoteBase(0, [] {
            TRemoteBaseParameter b;
            b.Hostname = "Home";
            b.Host = "127.0.0.1";
            b.Port = 7300;
            b.Username = "DL1ABC";
            b.Password = "tuning";
            b.AudioPort = 4000;
            b.Active = true;
            return b;
        }());
        // This is the second entry of the fixture's input devices, which leaves index 0 as a real
        // change for the ServerInputDevice row.
        seed.AudioServer.RAAudioIn().Codec().SetDevice("usb_headset");
        seed.WriteAll();
    }

    testsupport::TempFolders folders;
    QString path;
};

TEST_P(PageRoundTripTest, OnlyTheChangedValueReachesTheFile)
{
    gLog.clear();
    QtMessageHandler old = qInstallMessageHandler(Capture);
    QStringList before, after;
    {
        // The block destroys these modules and pages before the file is read again, so the check
        // below can't lean on values still in memory.
        ModuleSet set(path);
        QWidget host;
        auto pages = CreateStationPages(&host);
        for (TSettingsPage* p : pages)
            p->Fill(set.M);
        // Untouched pages write what they read.
        ASSERT_FALSE(ValidatePages(pages));
        for (TSettingsPage* p : pages)
            p->Apply(set.M);
        set.WriteAll();
        // The baseline is taken after an untouched Apply and not straight from the seed. Lines the
        // pages add or reword on their first write are then in both lists and don't count as
        // differences.
        before = settingstest::FileLines(path);

        GetParam().change(pages);
        // The streamed part is evaluated only if the assertion fails, so the error is dereferenced
        // only when there is one.
        ASSERT_FALSE(ValidatePages(pages)) << ValidatePages(pages)->Message.toStdString();
        for (TSettingsPage* p : pages)
            p->Apply(set.M);
        set.WriteAll();
        after = settingstest::FileLines(path);
    }
    {
        ModuleSet fresh(path);
        EXPECT_TRUE(GetParam().readBack(fresh));
    }
    qInstallMessageHandler(old);

    // The loop below indexes both lists with the same i, so their lengths must match. An added or
    // dropped line stops the test here.
    ASSERT_EQ(before.size(), after.size());
    int differing = 0;
    // Each comparison adds 0 or 1. If only the port line changes from 7300 to 7301, the sum is 1.
    for (int i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    EXPECT_EQ(differing, GetParam().changedLines);
    // Covers both the seeded password and the one typed in the Users row.
    for (const QString& line : gLog)
        EXPECT_FALSE(line.contains("tuning") || line.contains("s3cret")) << line.toStdString();
}

using Pages = std::vector<TSettingsPage*>;

// The last argument makes each row's name part of its test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageRoundTripTest,
    ::testing::Values(
        RoundTrip{"OwnCall",
                  [](const Pages& p) {
                      auto* g = Find<TSettingsGeneralFrame>(p);
                      g->MyCallEdit->clear();
                      // insert passes the text through the field's validator, as typing would. The
                      // value is expected back in capitals, as DL1ABC/P.
                      g->MyCallEdit->insert("dl1abc/p");
                  },
                  [](ModuleSet& s) { return s.DX.DXSpots.MyCall() == "DL1ABC/P"; }, 1},
        RoundTrip{"Role",
                  [](const Pages& p) { Find<TSettingsGeneralFrame>(p)->SetRoleIndex(2); },
                  [](ModuleSet& s) { return s.Ini.Application.ApplicationType == TApplicationType::isRemoteClient; },
                  1},
        RoundTrip{"ClarifierRange",
                  [](const Pages& p) { Find<TSettingsUserInterfaceFrame>(p)->ClarifierRangeSpinEdit->setValue(500); },
                  [](ModuleSet& s) { return s.FT2K.FTCATInterface().ClarifierRange() == 500; }, 1},
        RoundTrip{"BaudRate",
                  [](const Pages& p) { Find<TSettingsCOMPortFrame>(p)->BaudrateComboBox->SetText("19200"); },
                  [](ModuleSet& s) { return s.FT2K.RadioComPort().BaudRate == platform::TBaudRate::br19200; }, 1},
        RoundTrip{"ServerPort",
                  [](const Pages& p) { Find<TSettingsServerFrame>(p)->PortEdit->setText("7301"); },
                  [](ModuleSet& s) { return s.Server.Port() == 7301; }, 1},
        RoundTrip{"Users",
                  [](const Pages& p) {
                      auto* u = Find<TSettingsUsersFrame>(p);
                      // Three lines come down to one user: the blank line is dropped, and the last
                      // entry, once trimmed and in capitals, repeats the first.
                      u->UsersMemo->setPlainText("dl2xyz\n\n dl2xyz ");
                      u->PasswordEdit->setText("s3cret");
                  },
                  [](ModuleSet& s) {
                      return s.Server.Users() == QStringList{"DL2XYZ"} && s.Server.Password() == "s3cret";
                  },
                  2},
        RoundTrip{"AudioAutoConnect",
                  [](const Pages& p) { Find<TSettingsAudioClientGeneralFrame>(p)->AutoConnectCheckBox->toggle(); },
                  [](ModuleSet& s) { return s.AudioClient.AutoConnect(); }, 1},
        RoundTrip{"ClientOutputDevice",
                  [](const Pages& p) {
                      // Index 1 is usb_headset_out in the fixture's output list; the check
                      // compares this identifier, not the name shown.
                      Find<TSettingsAudioClientDevicesFrame>(p)->OutputDevicesComboBox->setCurrentIndex(1);
                  },
                  [](ModuleSet& s) { return s.AudioClient.RAAudioOut().Codec().Device() == "usb_headset_out"; }, 1},
        RoundTrip{"ClientOverrun",
                  [](const Pages& p) { Find<TSettingsAudioBuffersFrame>(p, "FrameAudioClientBuffers")->OverrunEdit->setValue(8); },
                  [](ModuleSet& s) { return s.AudioClient.RAAudioOut().LimitOverrun() == 8; }, 1},
        RoundTrip{"ServerBufferLength",
                  [](const Pages& p) {
                      // The object name picks the server's page; the client's is of the same class
                      // and would otherwise be open to a match.
                      Find<TSettingsAudioBuffersFrame>(p, "FrameAudioServerBuffers")->BufferLengthEdit->setValue(200);
                  },
                  [](ModuleSet& s) { return s.AudioServer.RAAudioIn().Codec().BufferLength() == 200; }, 1},
        RoundTrip{"AudioServerPort",
                  [](const Pages& p) { Find<TSettingsAudioServerPortFrame>(p)->AudioPortEdit->setText("4100"); },
                  [](ModuleSet& s) { return s.AudioServer.RAServer().AudioPort == 4100; }, 1},
        RoundTrip{"PTTPins",
                  [](const Pages& p) { Find<TSettingsPTTFrame>(p)->RTSComboBox->setCurrentIndex(2); },
                  [](ModuleSet& s) { return s.AudioServer.PinTypeRTS == TPinType::pinPTT; }, 1},
        RoundTrip{"ServerInputDevice",
                  [](const Pages& p) {
                      // Moves from the seeded usb_headset to builtin_mic. Index 1 would choose the
                      // seeded device again and change no line.
                      Find<TSettingsAudioServerDevicesFrame>(p)->InputDevicesComboBox->setCurrentIndex(0);
                  },
                  [](ModuleSet& s) { return s.AudioServer.RAAudioIn().Codec().Device() == "builtin_mic"; }, 1},
        RoundTrip{"ServerUserCodec",
                  [](const Pages& p) { Find<TSettingsAudioServerCodecsFrame>(p)->UserChosenCodecCheckBox->toggle(); },
                  [](ModuleSet& s) { return !s.AudioServer.RAAudioIn().Codec().UserChosenCodec; }, 1}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(UsersPage, ListIsUpperCaseSortedWithoutBlanksOrDuplicates)
{
    TSettingsUsersFrame page;
    // Four lines yield two users: the blank goes, the padded repeat of dl2xyz merges with the
    // first, and sorting puts DL1ABC ahead.
    page.UsersMemo->setPlainText("dl2xyz\nDL1ABC\n\n dl2xyz \n");
    EXPECT_EQ(page.Users(), (QStringList{"DL1ABC", "DL2XYZ"}));
    page.PasswordEdit->clear();
    auto error = page.Validate();
    ASSERT_TRUE(error);
    // With users listed but no password, the error points at the password field, the one to be
    // corrected.
    EXPECT_EQ(error->Field, page.PasswordEdit);
    page.PasswordEdit->setText("ok");
    EXPECT_FALSE(page.Validate());
    // The password is valid by now, so the hyphen in the call is what moves the error to the list.
    page.UsersMemo->setPlainText("DL1-ABC");
    ASSERT_TRUE(page.Validate());
    EXPECT_EQ(page.Validate()->Field, page.UsersMemo);
}

// The page where the password is set says so while there is none: without
// it both servers refuse every login.
TEST(UsersPage, AnEmptyPasswordIsPointedOut)
{
    TSettingsUsersFrame page;
    // The order matters, as one page goes through all the cases: the second empty password shows
    // that the note comes back after it was hidden. A single space counts as a password.
    const struct {
        const char* password;
        bool noted;
    } cases[] = {{"", true}, {"pw", false}, {"", true}, {" ", false}};
    for (const auto& c : cases) {
        page.PasswordEdit->setText(QString::fromLatin1(c.password));
        // The page is never shown, so isVisible() would be false throughout. isVisibleTo asks
        // whether the note would show if the page did.
        EXPECT_EQ(page.NoPasswordNote->isVisibleTo(&page), c.noted) << '"' << c.password << '"';
    }
    EXPECT_TRUE(page.NoPasswordNote->text().contains("every login is refused"));
}

} // namespace
