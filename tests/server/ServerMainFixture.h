// The server window on recording fake modules: a fake radio port, the real
// remote-control server on 127.0.0.1 (a free port), timers by hand, and the
// settings and log in a temporary folder.
#pragma once

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "remote/DMServer.h"
#include "server/ServerMain.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/TempFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace servertest {

using Journal = QStringList;

// A port that notes its opening and closing in the journal shared with the module fakes, so that a
// test can compare the order across all of them in one list.
class RecordingPort : public testsupport::FakeComPort {
public:
    explicit RecordingPort(Journal& j) : journal(j) {}
    bool Open(QString* error = nullptr) override
    {
        // Noted before the attempt, so an opening that fails is in the journal too.
        journal << QStringLiteral("Radio.Open");
        return FakeComPort::Open(error);
    }
    void Close() override
    {
        // Has to be asked before the base class closes the port. Closing a port that is not open
        // leaves no entry, so the journal counts real closings.
        if (Connected())
            journal << QStringLiteral("Radio.Close");
        FakeComPort::Close();
    }
    Journal& journal;
};

// A keyer whose Open succeeds or fails as openWorks says. The window learns the outcome from
// WinKeyActive, since Open returns nothing.
class FakeCW : public IDMCW {
public:
    explicit FakeCW(Journal& j) : journal(j) {}
    void IniRead() override { journal << "CW.IniRead"; }
    void IniWrite() override { journal << "CW.IniWrite"; }
    void Open(TApplicationType) override { journal << "CW.Open"; active = openWorks; }
    bool UseSidetone() const override { return false; }
    void CWSidetoneOpen() override { journal << "CW.SidetoneOpen"; }
    void WinKeyClose() override { journal << "CW.WinKeyClose"; active = false; }
    void CWSidetoneClose() override { journal << "CW.SidetoneClose"; }
    void SetLogInterface(ILogInterface*) override {}
    QString WinKeyPort() const override { return port; }
    bool WinKeyActive() const override { return active; }
    Journal& journal;
    // Empty means no keyer is set up, and the window then hides the keyer's panel.
    QString port;
    bool openWorks = true;
    bool active = false;
};

// Has two ways to open, with different journal entries. The tests expect "DVK.Open", so a window
// that used the opening by role instead would be noticed.
class FakeDVK : public IDMDVK {
public:
    explicit FakeDVK(Journal& j) : journal(j) {}
    void IniRead() override { journal << "DVK.IniRead"; }
    void IniWrite() override { journal << "DVK.IniWrite"; }
    void Open(TApplicationType) override { journal << "DVK.OpenByRole"; }
    void MicroHamInterfaceClose() override { journal << "DVK.Close"; }
    bool UseDVK() const override { return use; }
    bool MicroHamInterfaceOpen(TApplicationType) override
    {
        journal << "DVK.Open";
        // The result is the window's sole sign of success here; unlike the keyer, this fake keeps
        // no open state.
        return openWorks;
    }
    QString RouterPort() const override { return QStringLiteral("/dev/ttyRouter"); }
    Journal& journal;
    bool use = false;
    bool openWorks = true;
};

class FakeAudioServer : public IDMAudioServer {
public:
    explicit FakeAudioServer(Journal& j) : journal(j) {}
    void IniRead() override { journal << "Audio.IniRead"; }
    void IniWrite() override { journal << "Audio.IniWrite"; }
    void Open() override { journal << "Audio.Open"; }
    void Close() override { journal << "Audio.Close"; }
    // A fixed number, which the tests look for in the window's audio port label.
    int32_t ServerPort() const override { return 4000; }
    Journal& journal;
};

class FakeRTTY : public IDMRTTY {
public:
    explicit FakeRTTY(Journal& j) : journal(j) {}
    void IniRead() override { journal << "RTTY.IniRead"; }
    void IniWrite() override { journal << "RTTY.IniWrite"; }
    void Close() override
    {
        // Noted before the throw, so the journal shows that the close was tried even when it
        // fails.
        journal << "RTTY.Close";
        if (throwOnClose)
            throw std::runtime_error("engine does not answer");
    }
    void SetLogInterface(ILogInterface*) override {}
    bool UseMMTTYEngine() const override { return use; }
    void Open() override { journal << "RTTY.Open"; }
    Journal& journal;
    bool use = false;
    bool throwOnClose = false;
};

// Waits for the event loop to bring something about; false after the time.
inline bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    // The condition is tested before the clock, so one that already holds returns true at once.
    // This is real time for sockets and serial lines; the manual timers do not move while it
    // waits.
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Owns the modules and the window, and builds them in the order they depend on each other. With
// create false a test can set up the fakes first and then call Create, because the window reads
// the settings and opens the devices during its creation.
class ServerMainFixture {
public:
    // Settings text written before the modules start.
    // A radio port given replaces the recording one (port stays null).
    explicit ServerMainFixture(const QByteArray& settings = QByteArray(), bool create = true,
                               std::unique_ptr<platform::TComPort> radioPort = nullptr)
    {
        // The settings have to be on disk before the settings object and the modules that read
        // from it exist.
        WriteSettings(settings);
        ini = std::make_unique<TDMIni>();
        // Saving then keeps what another program wrote to the same file in the meantime.
        ini->MergeOnSave = true;
        if (!radioPort) {
            auto p = std::make_unique<RecordingPort>(journal);
            // Taken before the ownership moves on to the radio module. The pointer stays usable as
            // long as that module lives.
            port = p.get();
            radioPort = std::move(p);
        }
        ft2k = std::make_unique<TDMFT2K>(std::move(radioPort));
        server = std::make_unique<TDMServer>();
        server->ListenAddress = QHostAddress::LocalHost;
        // The server then ignores the port in the settings when it listens, so tests must ask
        // ListeningPort for the number to connect to.
        server->ListenOnFreePort = true;
        dm = std::make_unique<TDM>();
        if (create)
            Create();
    }
    ~ServerMainFixture()
    {
        // The window holds plain pointers to the modules and goes first. The rest follows in the
        // reverse of the order of creation, with the settings last.
        form.reset();
        dm.reset();
        server.reset();
        ft2k.reset();
        ini.reset();
    }

    // Before, when given, runs on the window before its creation steps.
    void Create(const std::function<void(TServerMainForm&)>& Before = {})
    {
        TServerModules m;
        m.FT2K = ft2k.get();
        m.Server = server.get();
        m.CW = realCW ? realCW : &cw;
        m.DVK = &dvk;
        m.AudioServer = &audio;
        m.RTTY = &rtty;
        form = std::make_unique<TServerMainForm>(m);
        // The window exists here but has not yet read settings, opened devices or opened its log,
        // so this is the place for things that happen early.
        if (Before)
            Before(*form);
        form->FormCreate();
    }

    QString SettingsFile() const { return folders.ConfigHome() + QStringLiteral("/Mavrotel/Mavrotel.ini"); }
    QString LogFile() const { return folders.ConfigHome() + QStringLiteral("/Mavrotel/server_log.txt"); }
    QByteArray ReadFile(const QString& name) const
    {
        QFile f(name);
        // A missing file reads as empty, so a test for an absent text should also check for one
        // that is present.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteSettings(const QByteArray& text) const
    {
        QDir().mkpath(folders.ConfigHome() + QStringLiteral("/Mavrotel"));
        QFile f(SettingsFile());
        // Truncating makes the given text the whole content, whatever was there before.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text);
    }

    // The folder and the timers are declared ahead of the modules, so they are in place before
    // these are built and outlive them.
    testsupport::TempFolders folders;
    testsupport::ManualTimers timers;
    Journal journal;
    FakeCW cw{journal};
    // The program's CW module in place of the fake, when a test sets one.
    IDMCW* realCW = nullptr;
    FakeDVK dvk{journal};
    FakeAudioServer audio{journal};
    FakeRTTY rtty{journal};
    RecordingPort* port = nullptr;
    std::unique_ptr<TDMIni> ini;
    std::unique_ptr<TDMFT2K> ft2k;
    std::unique_ptr<TDMServer> server;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TServerMainForm> form;
};

// A server that listens (host and port set) with one user.
inline const QByteArray kListening = "[Server]\nHostname=station\nPort=7300\nPwd=secret\n"
                                     "[ServerUsers]\nUser0=DL1ABC\n";

} // namespace servertest
