/*
 * Checks in which order TDM reads, links, opens, closes and saves the program's modules, and what
 * it reports when a step fails. Each fake module writes its calls into one shared Journal, and the
 * tests compare that journal with expected sequences such as kReadAll and kStopAll. The fixture
 * writes a settings file into a temporary folder, builds settings, radio and TDM in that order and
 * hands over the fakes through SetModules; Start, Stop and Restart then run against them. The last
 * test works differently: it drives the program's own serial port over a pseudo-terminal with a
 * simulated radio at the far end.
 */
#include "core/modules/DataModule.h"
#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "platform/core/IniFile.h"
#include "platform/core/Timer.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using testsupport::ManualTimers;
using testsupport::TempFolders;
using Texts = std::vector<std::string>;

namespace {

// Every call of every fake, in order; a call named in throwOn throws.
struct Journal {
    Texts calls;
    // Compared with the whole journal text, module prefix included: "Server.Close" fails the
    // server's Close and leaves "DX.Close" alone.
    std::string throwOn;

    void Add(const std::string& call)
    {
        // Recorded before the throw, so a failing call still appears in the journal. The tests
        // rely on this: "DX.Open" is the last entry after a failed Start, and kStopAll still
        // matches when "Server.Close" throws.
        calls.push_back(call);
        if (call == throwOn)
            throw std::runtime_error(call + " failed");
    }
};

// What every module does in IniRead and IniWrite: a line in the journal, and
// its own key in the settings file so a test can see the file was saved after.
class FakeModule {
public:
    FakeModule(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}
    // Prefixes the module's name, so DX recording "Open" gives "DX.Open", the form that the
    // expected lists and throwOn use.
    void Record(const std::string& call) { j_.Add(name_ + "." + call); }
    void ReadSettings() { Record("IniRead"); }
    void WriteSettings()
    {
        // Journal first, key second: a module told to throw here leaves no key in the file.
        // DMIni() reaches the settings module globally, so that module must exist whenever a fake
        // is asked to save.
        Record("IniWrite");
        DMIni().Ini().WriteString("Fakes", QString::fromStdString(name_), "written");
    }

private:
    // Held by reference, so the journal must outlive the fake; the fixture declares it ahead of
    // them.
    Journal& j_;
    std::string name_;
};

// Puts the enum's number in brackets, so opening CW as isLocalAndRemoteServer is journalled as
// "CW.Open(1)" and a wrong role shows up as a different text.
std::string Role(TApplicationType role) { return "(" + std::to_string(static_cast<int>(role)) + ")"; }

// FakeModule is a private base here and in the fakes below, because a class inherits privately by
// default; tests see the interface and the journal, not Record itself.
class FakeAudioClient final : public IDMAudioClient, FakeModule {
public:
    explicit FakeAudioClient(Journal& j) : FakeModule(j, "AudioClient") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
    // Each connection value gets its own journal line, so the expected list also proves that host,
    // port, user name and password are set before Open.
    void SetHost(const QString& v) override { Record("Host=" + v.toStdString()); }
    void SetAudioPort(uint32_t v) override { Record("AudioPort=" + std::to_string(v)); }
    void SetUsername(const QString& v) override { Record("Username=" + v.toStdString()); }
    void SetPassword(const QString& v) override { Record("Password=" + v.toStdString()); }
    void Open() override { Record("Open"); }
    void Close() override { Record("Close"); }
};

class FakeAudioServer final : public IDMAudioServer, FakeModule {
public:
    explicit FakeAudioServer(Journal& j) : FakeModule(j, "AudioServer") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
    void Open() override { Record("Open"); }
    void Close() override { Record("Close"); }
};

class FakeClient final : public IDMClient, FakeModule {
public:
    explicit FakeClient(Journal& j) : FakeModule(j, "Client") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
    void Update() override { Record("Update"); }
    void Close() override { Record("Close"); }
    void Send(const QString& Line) override { Record("Send " + Line.toStdString()); }
    void RemoteClientSend(const QString& Line) override { Record("RemoteClientSend " + Line.toStdString()); }
    void SetClientConnectActionEnabled(bool e) override { Record(std::string("ConnectAction=") + (e ? "1" : "0")); }
    // A negative index stands for no active base; one test sets -1 and expects the audio client to
    // be left untouched.
    int32_t ActiveRemoteBase() const override { return activeBase; }
    TRemoteBaseParameter GetRemoteBase(int32_t Index) const override
    {
        // Confirms that the index asked for is the one ActiveRemoteBase() gave out. It has to be
        // EXPECT, since ASSERT returns without a value and would not compile in this function. The
        // lookup leaves no journal line: Record is not const and this method is.
        EXPECT_EQ(Index, activeBase);
        TRemoteBaseParameter p;
        p.Host = "base.example.net";
        p.AudioPort = 52002;
        p.Username = "op";
        p.Password = "secret";
        return p;
    }
    int32_t activeBase = 2;
};

class FakeLogInterface final : public ILogInterface {
public:
    explicit FakeLogInterface(Journal& j) : j_(j) {}
    QString MyCall() const override { return call; }
    void SetMyCall(const QString& v) override
    {
        // The journal keeps the text as it was passed, while the stored call is upper case:
        // "dl1abc" is logged as "Log.MyCall=dl1abc" and MyCall() then returns "DL1ABC". The start
        // test checks both sides.
        j_.Add("Log.MyCall=" + v.toStdString());
        call = v.toUpper();
    }
    QString MyLocator() const override { return locator; }
    void SetMyLocator(const QString& v) override
    {
        j_.Add("Log.MyLocator=" + v.toStdString());
        locator = v;
    }
    QString MessageParser(const QString& text) const override { return text; }
    QString call, locator;

private:
    Journal& j_;
};

class FakeCW final : public IDMCW, FakeModule {
public:
    explicit FakeCW(Journal& j) : FakeModule(j, "CW") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
    void Open(TApplicationType r) override { Record("Open" + Role(r)); }
    bool UseSidetone() const override { return sidetone; }
    void CWSidetoneOpen() override { Record("SidetoneOpen"); }
    void WinKeyClose() override { Record("WinKeyClose"); }
    void CWSidetoneClose() override { Record("SidetoneClose"); }
    // Tells only whether a pointer was given, not which one.
    void SetLogInterface(ILogInterface* v) override { Record(v ? "Log=set" : "Log=none"); }
    // Start asks for this before opening the sidetone, but the role counts too: as a remote server
    // no sidetone is opened although this is true.
    bool sidetone = true;
};

class FakeDVK final : public IDMDVK, FakeModule {
public:
    explicit FakeDVK(Journal& j) : FakeModule(j, "DVK") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
    void Open(TApplicationType r) override { Record("Open" + Role(r)); }
    void MicroHamInterfaceClose() override { Record("MicroHamClose"); }
};

class FakeDX final : public IDMDX, FakeModule {
public:
    explicit FakeDX(Journal& j) : FakeModule(j, "DX") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
    void Open() override { Record("Open"); }
    void Close() override { Record("Close"); }
    // Deliberately lower case, to make visible that the log receives the cluster module's call
    // unchanged and does the upper-casing itself.
    QString MyCall() const override { return "dl1abc"; }
    QString MyLocator() const override { return "JO62QM"; }
};

class FakeFlexControl final : public IDMFlexControl, FakeModule {
public:
    explicit FakeFlexControl(Journal& j) : FakeModule(j, "FlexControl") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
    void Open() override { Record("Open"); }
    void Close() override { Record("Close"); }
};

class FakeLog final : public IDMLog, FakeModule {
public:
    // The inner log interface writes the same "Log." prefix as the module, so "Log.Open" and
    // "Log.MyCall=..." read as one module in the journal.
    explicit FakeLog(Journal& j) : FakeModule(j, "Log"), log(j) {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
    void Open() override { Record("Open"); }
    void Close() override { Record("Close"); }
    // Points into this object, so modules linked to the log may use it only while the FakeLog
    // lives.
    ILogInterface* LogInterface() override { return &log; }
    FakeLogInterface log;
};

class FakeMessages final : public IDMMessages, FakeModule {
public:
    explicit FakeMessages(Journal& j) : FakeModule(j, "Messages") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
};

class FakePlayback final : public IDMPlayback, FakeModule {
public:
    explicit FakePlayback(Journal& j) : FakeModule(j, "Playback") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
};

class FakeRTTY final : public IDMRTTY, FakeModule {
public:
    explicit FakeRTTY(Journal& j) : FakeModule(j, "RTTY") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
    void Close() override { Record("Close"); }
    void SetLogInterface(ILogInterface* v) override { Record(v ? "Log=set" : "Log=none"); }
};

class FakeServer final : public IDMServer, FakeModule {
public:
    explicit FakeServer(Journal& j) : FakeModule(j, "Server") {}
    void IniRead() override { ReadSettings(); }
    void IniWrite() override { WriteSettings(); }
    void Open() override { Record("Open"); }
    void Close() override { Record("Close"); }
    void ServerBroadcastMessage(const QString& Line) override { Record("Broadcast " + Line.toStdString()); }
};

// Has no IniRead or IniWrite of its own: the radio module owns it and sets its session name and
// enabled flag. That is why it is absent from TNeighbourModules and writes no key to the "Fakes"
// section.
class FakeIPCServer final : public IIPCServer, FakeModule {
public:
    explicit FakeIPCServer(Journal& j) : FakeModule(j, "IPC") {}
    QString SessionName() const override { return session; }
    // Left out of the journal, unlike SetEnabled, so the expected lists say nothing about when the
    // name is set.
    void SetSessionName(const QString& v) override { session = v; }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool v) override
    {
        enabled = v;
        Record(std::string("Enabled=") + (v ? "1" : "0"));
    }
    void Open() override { Record("Open"); }
    void Close() override { Record("Close"); }
    // Radio state passed on to the IPC server is dropped without a journal line; otherwise such
    // updates would disturb the exact comparisons of start and stop order.
    void SetFrequencyA(int32_t) override {}
    void SetFrequencyB(int32_t) override {}
    void SetModeA(TMode) override {}
    void SetModeB(TMode) override {}
    void SetPowerLevel(uint8_t) override {}
    void SetPowerSwitch(bool) override {}
    void SetSplit(bool) override {}
    void SetTX(bool) override {}
    QString session;
    bool enabled = false;
};

// The radio's port without a device; opening and closing go to the journal.
class FakeRadioPort final : public platform::TComPort {
public:
    explicit FakeRadioPort(Journal& j) : j_(j) {}
    bool Open(QString* = nullptr) override
    {
        j_.Add("Port.Open");
        // Set before the handler runs, so code called from OnAfterOpen already finds Connected()
        // true. Close likewise clears the flag before OnAfterClose.
        open = true;
        if (OnAfterOpen)
            OnAfterOpen();
        return true;
    }
    void Close() override
    {
        // Closing a closed port does nothing, so repeated closes still give one "Port.Close" and
        // one OnAfterClose.
        if (!open)
            return;
        j_.Add("Port.Close");
        open = false;
        if (OnAfterClose)
            OnAfterClose();
    }
    bool Connected() const override { return open; }
    QByteArray Read(int) override { return {}; }
    int InputCount() const override { return 0; }
    // Accepts bytes while open and drops them; as Read returns nothing either, the radio never
    // answers in the tests that use this port.
    bool Write(const QByteArray&) override { return open; }
    bool SetDTR(bool) override { return false; }
    bool SetRTS(bool) override { return false; }
    bool open = false;

private:
    Journal& j_;
};

// Creates the parent folders first, since QFile does not make them, and replaces any earlier
// content. False if the file cannot be opened or fewer bytes were taken than given.
bool WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text) == text.size();
}

// What Start does before it opens anything, the same in each role tested: read all sections,
// update the client, then link the log. The linking comes last because the log's call and locator
// are taken from the DX module, here "dl1abc" and "JO62QM".
const Texts kReadAll{
    "AudioClient.IniRead", "AudioServer.IniRead", "Client.IniRead", "CW.IniRead",
    "DVK.IniRead", "DX.IniRead", "FlexControl.IniRead",
    "IPC.Enabled=0", // the radio module's settings end with the IPC server's
    "Messages.IniRead", "Log.IniRead", "Playback.IniRead", "RTTY.IniRead", "Server.IniRead",
    "Client.Update",
    "CW.Log=set", "Log.MyCall=dl1abc", "Log.MyLocator=JO62QM", "RTTY.Log=set",
};

// The radio's port closes first and the IPC server last; in between, each module is closed before
// it saves. Messages and Playback have nothing to close and only save. The list does not depend on
// what was opened: the local role never opens the audio client or the servers, yet they are closed
// here too.
const Texts kStopAll{
    "Port.Close",
    "DX.Close", "DX.IniWrite",
    "Log.Close", "Log.IniWrite",
    "Playback.IniWrite",
    "Server.Close", "Server.IniWrite",
    "Client.Close", "Client.IniWrite",
    "CW.WinKeyClose", "CW.SidetoneClose", "CW.IniWrite",
    "FlexControl.Close", "FlexControl.IniWrite",
    "AudioClient.Close", "AudioClient.IniWrite",
    "AudioServer.Close", "AudioServer.IniWrite",
    "DVK.MicroHamClose", "DVK.IniWrite",
    "Messages.IniWrite",
    "RTTY.Close", "RTTY.IniWrite",
    "IPC.Close",
};

// Takes the first list by value, so the shared constants stay unchanged when a test appends the
// role's own calls.
Texts Concat(Texts a, const Texts& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool Contains(const Texts& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class DataModuleTest : public ::testing::Test {
protected:
    QString SettingsPath() const { return folders.ConfigHome() + "/Mavrotel/Mavrotel.ini"; }

    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    void WriteSettings(const QByteArray& text) { ASSERT_TRUE(WriteFile(SettingsPath(), text)); }

    // The program block's order: settings, radio, the others, then TDM.
    void Create()
    {
        ini = std::make_unique<TDMIni>();
        auto p = std::make_unique<FakeRadioPort>(j);
        // Kept as a plain pointer before ownership moves into the radio module, so it is valid
        // only as long as ft2k lives.
        port = p.get();
        ft2k = std::make_unique<TDMFT2K>(std::move(p));
        ft2k->SetIPCServer(std::make_unique<FakeIPCServer>(j));
        dm = std::make_unique<TDM>();
        TNeighbourModules m;
        m.AudioClient = &audioClient;
        m.AudioServer = &audioServer;
        m.Client = &client;
        m.CW = &cw;
        m.DVK = &dvk;
        m.DX = &dx;
        m.FlexControl = &flexControl;
        m.Log = &log;
        m.Messages = &messages;
        m.Playback = &playback;
        m.RTTY = &rtty;
        m.Server = &server;
        dm->SetModules(m);
        // Drops whatever construction and linking recorded, so each expected list starts at the
        // first call the test itself causes.
        j.calls.clear();
    }

    void CreateInRole(TApplicationType role)
    {
        // The file must be in place before Create, because TDM takes the role from it on creation.
        // Role isRemoteServer, for example, is written as "ApplicationType=2".
        WriteSettings("[General]\nApplicationType=" + QByteArray::number(static_cast<int>(role))
                      + "\n[COMPort]\nPort=fake-radio\n");
        Create();
    }

    // Order matters from here to the end of the class. Members are destroyed in reverse, so TDM
    // goes first, then the radio and the settings, while the fakes, their journal, the folders and
    // the timers are still there.
    ManualTimers timers;
    TempFolders folders;
    Journal j;
    FakeAudioClient audioClient{j};
    FakeAudioServer audioServer{j};
    FakeClient client{j};
    FakeCW cw{j};
    FakeDVK dvk{j};
    FakeDX dx{j};
    FakeFlexControl flexControl{j};
    FakeLog log{j};
    FakeMessages messages{j};
    FakePlayback playback{j};
    FakeRTTY rtty{j};
    FakeServer server{j};
    std::unique_ptr<TDMIni> ini;
    FakeRadioPort* port = nullptr;
    std::unique_ptr<TDMFT2K> ft2k;
    std::unique_ptr<TDM> dm;
};

TEST_F(DataModuleTest, TheUserDataFolderIsMadeForItsOwnerAndHoldsTheSettingsFile)
{
    // Without this check a folder left from elsewhere would let the test pass though TDM had
    // created nothing.
    ASSERT_FALSE(QFileInfo::exists(folders.ConfigHome() + "/Mavrotel"));
    Create();
    EXPECT_EQ(&DM(), dm.get());
    EXPECT_EQ(dm->UserDataFolder(), folders.ConfigHome() + "/Mavrotel");
    EXPECT_EQ(dm->IniFilename(), folders.ConfigHome() + "/Mavrotel/Mavrotel.ini");
    const QFileInfo info(dm->UserDataFolder());
    ASSERT_TRUE(info.isDir());
    // The bits that must be clear: a folder with mode 0700 leaves 0 after masking, one with 0755
    // leaves read and execute for group and others.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(info.permissions() & others, 0);
    EXPECT_TRUE(info.permissions() & QFile::WriteOwner);

    // The first save creates the file, which holds passwords: owner only.
    ASSERT_TRUE(dm->Stop());
    const QFileInfo file(dm->IniFilename());
    ASSERT_TRUE(file.isFile());
    EXPECT_EQ(file.permissions() & others, 0);
}

// The rows show the order of choice: an absolute configuration folder other than the root, then
// ".config" below the home folder, then the temporary folder. "relative/config" with home
// "/home/op" gives "/home/op/.config/Mavrotel"; an empty folder with home "/" gives
// "/tmp/Mavrotel". A trailing slash must not end up doubled.
TEST_F(DataModuleTest, AFolderThatCannotBeFoundNeverPutsTheSettingsAtTheRoot)
{
    struct Row {
        const char* appData;
        const char* home;
        const char* expected;
    };
    const Row rows[] = {
        {"/home/op/.config", "/home/op", "/home/op/.config/Mavrotel"},
        {"/home/op/.config/", "/home/op", "/home/op/.config/Mavrotel"},
        {"", "/home/op", "/home/op/.config/Mavrotel"},
        {"/", "/home/op", "/home/op/.config/Mavrotel"},
        {"relative/config", "/home/op", "/home/op/.config/Mavrotel"},
        {"", "", "/tmp/Mavrotel"},
        {"", "/", "/tmp/Mavrotel"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.appData) + " | " + r.home);
        EXPECT_EQ(TDM::ChooseUserDataFolder(r.appData, r.home, "/tmp"), r.expected);
    }
}

// Works in both directions: values in the file are readable through TDM right after creation,
// without Start, and the setters land in the settings module's Application record, which is what
// gets saved.
TEST_F(DataModuleTest, RoleAndDialogMemoriesComeFromTheSettingsModule)
{
    WriteSettings("[General]\nApplicationType=3\nLastSetting=Audio\nLastMenuNo=17\n");
    Create();
    EXPECT_EQ(dm->ApplicationType(), TApplicationType::isRemoteClient);
    EXPECT_EQ(dm->LastSetting(), "Audio");
    EXPECT_EQ(dm->LastMenuNo(), 17);

    dm->SetLastMenuNo(42);
    dm->SetLastSetting("Radio");
    dm->SetApplicationType(TApplicationType::isLocalAndRemoteServer);
    EXPECT_EQ(ini->Application.LastMenuNo, 42);
    EXPECT_EQ(ini->Application.LastSetting, "Radio");
    EXPECT_EQ(ini->Application.ApplicationType, TApplicationType::isLocalAndRemoteServer);
}

TEST_F(DataModuleTest, CreationStartsFromTheInitialRoleAndMemoriesWhenTheFileHasNone)
{
    WriteSettings("[General]\nApplicationType=seven\nLastMenuNo=\n");
    ini = std::make_unique<TDMIni>();
    // Leftovers planted between creating the settings module and TDM, which is why Create() is not
    // used. Neither "seven", nor an empty number, nor the absent LastSetting may let them survive:
    // the result must be isLocal, an empty text and 0.
    ini->Application = {TApplicationType::isRemoteServer, "Old", 9};
    ft2k = std::make_unique<TDMFT2K>(std::make_unique<FakeRadioPort>(j));
    dm = std::make_unique<TDM>();
    EXPECT_EQ(dm->ApplicationType(), TApplicationType::isLocal);
    EXPECT_EQ(dm->LastSetting(), "");
    EXPECT_EQ(dm->LastMenuNo(), 0);
}

class DataModuleStartTest : public DataModuleTest,
                            public ::testing::WithParamInterface<std::pair<TApplicationType, Texts>> {};

TEST_P(DataModuleStartTest, ReadsEverySectionLinksTheModulesAndOpensWhatTheRoleNeeds)
{
    const auto& [role, opens] = GetParam();
    CreateInRole(role);
    ASSERT_TRUE(dm->Start());
    // Compares the whole journal, so an extra, absent or reordered call fails as surely as a wrong
    // one.
    EXPECT_EQ(j.calls, Concat(kReadAll, opens));
    // The remote client works through another station's radio, so its own port must stay shut.
    EXPECT_EQ(port->open, role != TApplicationType::isRemoteClient);
    EXPECT_EQ(log.log.MyCall(), "DL1ABC");
}

// Each row lists only what follows kReadAll, in order. The server opens in roles 1 and 2, as does
// the audio server; the audio client opens in role 3 alone, after its four connection values. Role
// 3 also has no "Client.ConnectAction=0".
INSTANTIATE_TEST_SUITE_P(
    Roles, DataModuleStartTest,
    ::testing::Values(
        std::pair{TApplicationType::isLocal,
                  Texts{"Port.Open", "CW.Open(0)", "CW.SidetoneOpen", "Client.ConnectAction=0", "DX.Open",
                        "FlexControl.Open", "DVK.Open(0)", "Log.Open", "IPC.Open"}},
        std::pair{TApplicationType::isLocalAndRemoteServer,
                  Texts{"Port.Open", "CW.Open(1)", "CW.SidetoneOpen", "Server.Open", "Client.ConnectAction=0",
                        "DX.Open", "FlexControl.Open", "AudioServer.Open", "DVK.Open(1)", "Log.Open", "IPC.Open"}},
        // The remote base: no cluster, knob, logbook or sidetone.
        std::pair{TApplicationType::isRemoteServer,
                  Texts{"Port.Open", "CW.Open(2)", "Server.Open", "Client.ConnectAction=0", "AudioServer.Open",
                        "DVK.Open(2)", "IPC.Open"}},
        std::pair{TApplicationType::isRemoteClient,
                  Texts{"CW.Open(3)", "CW.SidetoneOpen", "DX.Open", "FlexControl.Open",
                        "AudioClient.Host=base.example.net", "AudioClient.AudioPort=52002",
                        "AudioClient.Username=op", "AudioClient.Password=secret", "AudioClient.Open", "DVK.Open(3)",
                        "Log.Open", "IPC.Open"}}));

// The expected list is the remote client's row above without the five AudioClient calls, and
// without the sidetone because that flag is off.
TEST_F(DataModuleTest, ARemoteClientWithoutAnActiveRemoteBaseLeavesTheAudioClientAlone)
{
    client.activeBase = -1;
    cw.sidetone = false;
    CreateInRole(TApplicationType::isRemoteClient);
    ASSERT_TRUE(dm->Start());
    EXPECT_EQ(j.calls, Concat(kReadAll, {"CW.Open(3)", "DX.Open", "FlexControl.Open", "DVK.Open(3)", "Log.Open",
                                         "IPC.Open"}));
}

TEST_F(DataModuleTest, ModulesThisProgramLacksAreSkipped)
{
    CreateInRole(TApplicationType::isLocalAndRemoteServer);
    // Replaces the pointers set by Create() with an empty set. The port and the IPC server still
    // appear, as they belong to the radio module and not to this list.
    dm->SetModules({});
    ASSERT_TRUE(dm->Start());
    EXPECT_EQ(j.calls, (Texts{"IPC.Enabled=0", "Port.Open", "IPC.Open"}));
    j.calls.clear();
    ASSERT_TRUE(dm->Stop());
    EXPECT_EQ(j.calls, (Texts{"Port.Close", "IPC.Close"}));
}

// The exception must not leave Start: it becomes a false result, and the later steps are not
// tried. What was opened earlier stays open, so closing it is left to Stop.
TEST_F(DataModuleTest, AFailingStepEndsStartUpThereAndSaysSo)
{
    CreateInRole(TApplicationType::isLocal);
    j.throwOn = "DX.Open";
    EXPECT_FALSE(dm->Start());
    // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(j.calls.empty());
    EXPECT_EQ(j.calls.back(), "DX.Open");
    EXPECT_FALSE(Contains(j.calls, "FlexControl.Open"));
    EXPECT_FALSE(Contains(j.calls, "Log.Open"));
    EXPECT_FALSE(Contains(j.calls, "IPC.Open"));
    EXPECT_TRUE(port->open) << "the radio opened before the failing step";
}

TEST_F(DataModuleTest, StopClosesEveryModuleAndThenSavesAllSettings)
{
    CreateInRole(TApplicationType::isLocal);
    ASSERT_TRUE(dm->Start());
    j.calls.clear();

    QString error;
    ASSERT_TRUE(dm->Stop(&error)) << error.toStdString();
    EXPECT_EQ(j.calls, kStopAll);
    EXPECT_FALSE(port->open);
    // A power timer still running would go on querying a port that is closed.
    EXPECT_FALSE(ft2k->FTCATInterface().PowerSwitchTimer().Enabled());

    // The file on disk holds every module's keys: it was saved after them all.
    const platform::TMemIniFile saved(SettingsPath());
    // One key for each of the twelve fakes that save; the IPC fake writes none.
    EXPECT_EQ(saved.ReadSection("Fakes").size(), 12);
    EXPECT_EQ(saved.ReadString("COMPort", "Port", ""), "fake-radio");
    EXPECT_EQ(saved.ReadString("General", "ApplicationType", ""), "0");
}

TEST_F(DataModuleTest, AModuleFailingToCloseKeepsNoOtherOpenNorUnsaved)
{
    CreateInRole(TApplicationType::isLocal);
    ASSERT_TRUE(dm->Start());
    j.calls.clear();
    // Set after Start, and aimed at a call in the middle of the sequence, so there are modules on
    // both sides of the failure.
    j.throwOn = "Server.Close";

    QString error;
    EXPECT_FALSE(dm->Stop(&error));
    // The error text must name the module that failed in words; indexOf gives -1 when the phrase
    // is not found.
    EXPECT_NE(error.indexOf("remote-control server"), -1) << error.toStdString();
    EXPECT_EQ(j.calls, kStopAll) << "every later call still ran";
    const platform::TMemIniFile saved(SettingsPath());
    // Still twelve: the server's own settings are saved too, although its Close threw just before.
    EXPECT_EQ(saved.ReadSection("Fakes").size(), 12);
}

TEST_F(DataModuleTest, ASettingsFileThatCannotBeWrittenIsReportedAndEveryDeviceStillCloses)
{
    CreateInRole(TApplicationType::isLocal);
    ASSERT_TRUE(dm->Start());
    j.calls.clear();
    // A folder where the file should be: no write can replace it.
    ASSERT_TRUE(QFile::remove(SettingsPath()));
    ASSERT_TRUE(QDir().mkdir(SettingsPath()));

    QString error;
    EXPECT_FALSE(dm->Stop(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(j.calls, kStopAll);
    EXPECT_FALSE(port->open);
}

// The folder is in place before creation, so already the first read fails. The program then runs
// on its defaults, Stop reports that it could not save, and what stood at the path is left as it
// was.
TEST_F(DataModuleTest, AnUnreadableSettingsFileIsNeitherFatalNorOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(SettingsPath())); // a folder, not a file
    Create();
    EXPECT_EQ(dm->ApplicationType(), TApplicationType::isLocal);
    EXPECT_TRUE(dm->Start());
    QString error;
    EXPECT_FALSE(dm->Stop(&error));
    EXPECT_TRUE(QFileInfo(SettingsPath()).isDir());
}

TEST_F(DataModuleTest, MalformedValuesNeverStopStartUp)
{
    WriteSettings("[General]\nApplicationType=x\nClarifierRange=wide\nShowMeter=perhaps\n"
                  "[COMPort]\nPort=fake-radio\nBaudRate=fast\nStopBits=many\n"
                  "[CATInterface]\nContourGain=--3\n");
    Create();
    ASSERT_TRUE(dm->Start());
    // "IPC.Open" is the last step of start-up, so finding it at the end shows that no bad value
    // cut the sequence short.
    EXPECT_EQ(j.calls.back(), "IPC.Open");
    // Unusable values fall back to defaults: "wide" leaves the clarifier range at 9999 and "fast"
    // leaves the baud rate at 9600.
    EXPECT_EQ(ft2k->FTCATInterface().ClarifierRange(), 9999);
    EXPECT_EQ(ft2k->RadioComPort().BaudRate, platform::TBaudRate::br9600);
    EXPECT_TRUE(port->open);
}

TEST_F(DataModuleTest, RestartStopsThenReadsEverythingAgainInTheNewRole)
{
    CreateInRole(TApplicationType::isLocal);
    ASSERT_TRUE(dm->Start());
    j.calls.clear();

    // Changes the role in memory while the file still says 0. If Stop did not save before Start
    // reads, the local role would come back and the list of opens below would not match.
    dm->SetApplicationType(TApplicationType::isRemoteServer);
    ASSERT_TRUE(dm->Restart());
    const Texts opens{"Port.Open", "CW.Open(2)", "Server.Open", "Client.ConnectAction=0", "AudioServer.Open",
                      "DVK.Open(2)", "IPC.Open"};
    EXPECT_EQ(j.calls, Concat(Concat(kStopAll, kReadAll), opens));
    EXPECT_TRUE(port->open);
    // The role was saved by Stop and read back by Start.
    EXPECT_EQ(platform::TMemIniFile(SettingsPath()).ReadString("General", "ApplicationType", ""), "2");
}

// The whole road with the program's own serial port: settings file naming
// the radio's device, start-up in the local role, the radio found and
// polled, a command reaching it, and shutdown saving and closing.
TEST(DataModuleEndToEndTest, StartConnectsAndPollsTheRadioAndStopSavesAndClosesThePort)
{
    // Declared ahead of the modules, as their timers come from here; the simulated radio likewise
    // outlives the port connected to it.
    ManualTimers timers;
    TempFolders folders;
    testsupport::SimulatedRadio radio(TTransceiver::FT2000);
    QString why;
    ASSERT_TRUE(radio.OpenPty(&why)) << why.toStdString();
    // A device path with capitals, as a udev rule may name it.
    const QString device = folders.Root() + "/Yaesu-CAT.Port";
    ASSERT_TRUE(QFile::link(radio.PortName(), device));
    ASSERT_TRUE(WriteFile(folders.ConfigHome() + "/Mavrotel/Mavrotel.ini",
                          "[General]\nApplicationType=0\nAutoDetect=1\nTransceiver=FT2000\n"
                          "[COMPort]\nPort=" + device.toUtf8() + "\nBaudRate=38400\nStopBits=2\n"));

    TDMIni ini;
    TDMFT2K ft2k;
    TDM dm;
    // The role is asked for through the function when needed rather than copied, so a later change
    // of role takes effect in the writer as well.
    TRadioCommandSink sink(ft2k.RadioComPort(), [&dm] { return dm.ApplicationType(); });
    ft2k.FT2KCATCommandTXEvent = [&sink](const QString& c) { sink.Write(c); };
    TFTCATInterface& engine = ft2k.FTCATInterface();

    ASSERT_TRUE(dm.Start());
    ASSERT_TRUE(ft2k.RadioComPort().Connected());
    EXPECT_EQ(ft2k.RadioComPort().Port, device);
    // An open port is not yet a connected radio; the state changes once the power query is
    // answered.
    EXPECT_EQ(engine.ComState(), TComState::csOffline);

    timers.Advance(TFTCATInterface::kPowerSwitchInterval); // the power query
    // Timers are advanced by hand, but the bytes cross a real pseudo-terminal, so answers have to
    // be waited for.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return engine.ComState() == TComState::csConnected; }));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return engine.RequestTimer().Enabled(); }));

    // Ten ticks, one for each group of queries listed below. EX144 ends the last group, so its
    // arrival shows that the full poll was sent.
    for (int step = 1; step <= 10; ++step)
        timers.Advance(TFTCATInterface::kRequestInterval);
    ASSERT_TRUE(radio.WaitForReceived("EX144;"));
    // The full poll's timer has stopped and the regular polling has taken over.
    EXPECT_FALSE(engine.RequestTimer().Enabled());
    EXPECT_TRUE(engine.PollRequestTimer().Enabled());
    // The FT-2000's full poll reached the radio, each step in one piece.
    const QByteArray received = radio.ReceivedText();
    for (const char* step : {"PS;AI;ID;FA;FB;AG0;AG1;", "FR;FT;IF;MD0;MD1;PC;RG0;RG1;IS0;SH0;",
                             "AC;AN0;BC0;BI;BP01;BP00;BY;", "CO01;CO00;CS;DA;DS;FS;", "GT0;GT1;KM1;KM2;KM3;KM4;KM5;",
                             "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NA1;NB0;NB1;",
                             "NL0;NL1;NR0;OI;OS0;OS1;PA0;PC;PL;PR;RA0;RF0;",
                             "RI0;RI1;RI2;RI3;RI4;RA0;RL0;RO;RT;SC;SD;SF;", "SQ0;SQ1;TS;TX;VD;VF0;VG;VS;VX;XT;",
                             "EX012;EX036;EX092;EX097;EX100;EX103;EX106;EX124;EX144;"})
        EXPECT_TRUE(received.contains(step)) << step;
    // The queries having reached the radio does not mean that its answers are back, hence another
    // wait.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return engine.FrequencyA() == 14025000; }));
    EXPECT_EQ(engine.Identification(), "0251");

    // An operator's command reaches the radio through the writer.
    engine.PrepareTX();
    engine.SetFrequencyA(7010000);
    // The frequency goes out in hertz, padded to eight digits: 7010000 becomes "FA07010000;".
    ASSERT_TRUE(radio.WaitForReceived("FA07010000;"));
    EXPECT_EQ(radio.Value("FA"), "07010000");

    QString error;
    ASSERT_TRUE(dm.Stop(&error)) << error.toStdString();
    EXPECT_FALSE(ft2k.RadioComPort().Connected());
    const platform::TMemIniFile saved(dm.IniFilename());
    EXPECT_EQ(saved.ReadString("COMPort", "Port", ""), device);
    EXPECT_EQ(saved.ReadString("General", "Transceiver", ""), "FT2000");
    // Not in the file written at the beginning: the identification was learned from the radio and
    // then saved by Stop.
    EXPECT_EQ(saved.ReadString("General", "TransceiverID", ""), "0251");
    EXPECT_EQ(saved.ReadString("COMPort", "BaudRate", ""), "38400");
}

} // namespace
