// The keyer driver against the simulated keyer: in memory with hand-driven
// time, and on a pseudo-terminal through the real serial port.
#include "accessories/DataModuleCW.h"
#include "accessories/WinKeyer.h"
#include "platform/serial/SerialComPort.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/RemotePartnerFakes.h"
#include "tests/support/SimulatedKeyer.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The line between driver and keyer, delivering the keyer's bytes a
// millisecond later as a serial line would, never inside the driver's write.
class KeyerLine {
public:
    KeyerLine()
    {
        port.Port = QStringLiteral("/dev/ttyUSB3");
        port.OnWrite = [this](const QByteArray& d) { sim.Feed(d); };
        sim.OnOutput = [this](const QByteArray& d) { pending += d; };
        sim.OnKeyed = [this](char) { maxQueued = std::max(maxQueued, sim.Queued()); };
        driver.SetCOMPort(&port);
        driver.OnCharacterLocal = [this](QChar c) { echoed += c; };
    }
    void Run(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            timers.Advance(1);
            if (!pending.isEmpty()) {
                const QByteArray chunk = pending;
                pending.clear();
                port.Receive(chunk);
            }
        }
    }

    testsupport::ManualTimers timers;
    testsupport::FakeComPort port;
    testsupport::SimulatedKeyer sim;
    TWinKeyer driver;
    QByteArray pending;
    QString echoed;
    int maxQueued = 0;
};

TEST(SimulatedKeyerTest, HandshakeSetsTheKeyerUp)
{
    KeyerLine line;
    line.driver.SetSpeed(32);
    line.driver.WKOpen();
    line.Run(1000);
    ASSERT_TRUE(line.driver.Active());
    EXPECT_TRUE(line.sim.HostOpen());
    EXPECT_EQ(line.driver.WKVersion(), testsupport::SimulatedKeyer::kVersion);
    EXPECT_EQ(line.sim.ModeRegister(), 0x54);
    EXPECT_EQ(line.sim.SpeedCommand(), 32);
    EXPECT_EQ(line.sim.MinWPM(), 10);
    EXPECT_EQ(line.sim.WPMRange(), 30);
    line.driver.WKClose();
    EXPECT_FALSE(line.sim.HostOpen());
    EXPECT_EQ(line.sim.SpeedCommand(), 0);
}

TEST(SimulatedKeyerTest, WrongEchoFailsTheOpen)
{
    KeyerLine line;
    line.sim.SetWrongEcho(true);
    line.driver.WKOpen();
    line.Run(2000);
    EXPECT_FALSE(line.driver.Active());
    EXPECT_EQ(line.driver.Status(), TWKStatus::wksError);
    EXPECT_FALSE(line.sim.HostOpen());
}

TEST(SimulatedKeyerTest, TextIsKeyedOneCharacterAheadAtMost)
{
    KeyerLine line;
    line.driver.WKOpen();
    line.Run(1000);
    ASSERT_TRUE(line.driver.Active());
    line.driver.WKSend(QStringLiteral("cq test de xx1aa"));
    line.Run(30000);
    EXPECT_EQ(line.sim.Keyed(), QByteArray("CQ TEST DE XX1AA"));
    EXPECT_EQ(line.echoed, QStringLiteral("CQ TEST DE XX1AA"));
    EXPECT_LE(line.maxQueued, 2) << "the driver hands characters over as the keyer reports back";
    EXPECT_EQ(line.driver.TXBufferCount(), 0);
}

TEST(SimulatedKeyerTest, KeyingTakesTheSetSpeed)
{
    KeyerLine line;
    line.driver.SetSpeed(20); // 60 ms dots
    line.driver.WKOpen();
    line.Run(1000);
    line.driver.WKSend(QStringLiteral("E"));
    // "E": a dot and the three-dot character gap.
    line.Run(4 * 60 - 2);
    EXPECT_TRUE(line.sim.Keyed().isEmpty());
    line.Run(4);
    EXPECT_EQ(line.sim.Keyed(), QByteArray("E"));
}

TEST(SimulatedKeyerTest, PotMovesReachTheDriver)
{
    KeyerLine line;
    line.driver.SetSynchronizeSpeed(2);
    line.driver.WKOpen();
    line.Run(1000);
    line.sim.SetPot(35);
    line.Run(2);
    EXPECT_EQ(line.driver.SpeedPot(), 35);
    EXPECT_EQ(line.driver.Speed(), 35);
    EXPECT_EQ(line.sim.Speed(), 35);
}

TEST(SimulatedKeyerTest, ClearEmptiesBothBuffers)
{
    KeyerLine line;
    line.driver.WKOpen();
    line.Run(1000);
    line.driver.WKSend(QStringLiteral("PARIS PARIS"));
    line.Run(100);
    line.driver.WKClear();
    line.Run(10000);
    EXPECT_LE(line.sim.Keyed().size(), 1);
    EXPECT_EQ(line.sim.Queued(), 0);
}

// Collects the program's log lines while it lives.
class LogCapture {
public:
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::Take)) { current_ = this; }
    ~LogCapture()
    {
        current_ = nullptr;
        qInstallMessageHandler(previous_);
    }
    QStringList Lines;

private:
    static void Take(QtMsgType, const QMessageLogContext&, const QString& m)
    {
        if (current_)
            current_->Lines << m;
    }
    static inline LogCapture* current_ = nullptr;
    QtMessageHandler previous_;
};

// Text a client keys at the server ("WK:...;" hands it to the CW module)
// must all be keyed even when the keyer stays silent about a character.
TEST(SimulatedKeyerTest, SendingGoesOnPastACharacterTheKeyerIsSilentAbout)
{
    struct Case {
        const char* what;
        const char* text;
        bool ignoresUnknown;
        int lostBytes;
        QStringList broadcast;
        const char* givenUp; // the character whose echo is waited for in vain
    };
    const Case cases[] = {
        {"a keyer that does not know #", "#CQ", true, 0, {"WK:C;", "WK:Q;"}, "#"},
        // busy, the echo of C and idle
        {"all the keyer said about C lost on the line", "CQ", false, 3, {"WK:Q;"}, "C"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        testsupport::ManualTimers timers;
        testsupport::FakeWaveDevices devices;
        testsupport::SimulatedKeyer sim;
        auto owned = std::make_unique<testsupport::FakeComPort>();
        testsupport::FakeComPort& port = *owned;
        TDMCW cw(std::move(owned));
        testsupport::RecordingServer server;
        cw.SetRemote(&server, nullptr);
        QByteArray pending;
        port.Port = QStringLiteral("/dev/ttyUSB3");
        port.OnWrite = [&](const QByteArray& d) { sim.Feed(d); };
        sim.OnOutput = [&](const QByteArray& d) { pending += d; };
        const auto run = [&](int ms) {
            for (int i = 0; i < ms; ++i) {
                timers.Advance(1);
                if (!pending.isEmpty())
                    port.Receive(std::exchange(pending, {}));
            }
        };
        cw.Open(TApplicationType::isRemoteServer);
        run(1000);
        ASSERT_TRUE(cw.WinKey.Active()) << c.what;
        sim.SetIgnoresUnknown(c.ignoresUnknown);
        sim.LoseOutput(c.lostBytes);
        server.Lines.clear();

        cw.CWSendText(QString::fromLatin1(c.text));
        run(10000);
        EXPECT_EQ(sim.Keyed(), QByteArray("CQ")) << c.what;
        EXPECT_TRUE(sim.Received().endsWith(c.text)) << c.what << ": all of it handed to the keyer";
        EXPECT_EQ(cw.WinKey.TXBufferCount(), 0) << c.what;
        QStringList echoes = server.Lines.filter(QStringLiteral("WK:"));
        EXPECT_EQ(echoes, c.broadcast) << c.what;
        const QStringList givenUp = log.Lines.filter(QStringLiteral("no echo of"));
        ASSERT_EQ(givenUp.size(), 1) << c.what << ": " << log.Lines.join(u'|').toStdString();
        EXPECT_TRUE(givenUp[0].contains(QStringLiteral("no echo of \"%1\"").arg(QLatin1String(c.givenUp))))
            << c.what << ": " << givenUp[0].toStdString();
        cw.Close();
    }
}

// A slow keyer busy with long characters is waited for: no echo is given up.
TEST(SimulatedKeyerTest, SlowLongCharactersAreNotTakenForLostEchoes)
{
    for (int wpm : {5, 40}) {
        LogCapture log;
        KeyerLine line;
        line.driver.SetMinWPM(5);
        line.driver.SetSpeed(wpm);
        line.driver.WKOpen();
        line.Run(1000);
        ASSERT_TRUE(line.driver.Active());
        line.driver.WKSend(QStringLiteral("0,0 ,0"));
        line.Run(40000);
        EXPECT_EQ(line.sim.Keyed(), QByteArray("0,0 ,0")) << wpm;
        EXPECT_TRUE(log.Lines.filter(QStringLiteral("no echo")).isEmpty()) << wpm << ": " << log.Lines.join(u'|').toStdString();
        EXPECT_LE(line.maxQueued, 2) << wpm;
    }
}

// The driver at 40 WPM on the real serial port, opened on Path, with the
// simulated keyer serving the other end in real time.
struct RealPortLine {
    RealPortLine(testsupport::SimulatedKeyer& sim, const QString& Path)
    {
        port.Port = Path;
        driver.SetCOMPort(&port);
        driver.SetSpeed(40);
        driver.OnCharacterLocal = [this](QChar c) { echoed += c; };
        sim.OnKeyed = [this, &sim](char) { maxQueued = std::max(maxQueued, sim.Queued()); };
    }

    platform::TSerialComPort port;
    TWinKeyer driver;
    QString echoed;
    int maxQueued = 0;
};

// The real serial port on a pseudo-terminal, real time.
TEST(SimulatedKeyerTest, RealSerialPortAgainstKeyerOnPty)
{
    testsupport::SimulatedKeyer sim;
    QString error;
    ASSERT_TRUE(sim.OpenPty(&error)) << error.toStdString();
    RealPortLine line(sim, sim.PortName());
    TWinKeyer& driver = line.driver;
    driver.WKOpen();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return driver.Active() || driver.Status() == TWKStatus::wksError; }));
    ASSERT_TRUE(driver.Active());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return sim.ModeRegister() == 0x54; }));
    driver.WKSend(QStringLiteral("CQ CQ"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return line.echoed.size() == 5; }, 10000)) << line.echoed.toStdString();
    EXPECT_EQ(line.echoed, QStringLiteral("CQ CQ"));
    EXPECT_EQ(sim.Keyed(), QByteArray("CQ CQ"));
    // Paced by the echoes: never the whole text at once. In real time an
    // echo and the next send may cross, so one more may be waiting.
    EXPECT_LE(line.maxQueued, 3);
    driver.WKClose();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !sim.HostOpen(); }));
}

// The keyer's adapter pulled while the CW module of a server runs, and a
// keyer plugged in again under the same name (a link, as udev names
// adapters): the loss is told once with its reason and the clients see the
// keyer's state; text sent meanwhile is keyed neither then nor later; the
// port is tried every 3 s, and the keyer behind it is set up and keys again.
TEST(SimulatedKeyerTest, AKeyerUnpluggedIsToldRetriedAndKeysAgainWhenBack)
{
    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const QString link = links.filePath(QStringLiteral("ttyUSB-keyer"));
    testsupport::ManualTimers timers;
    testsupport::FakeWaveDevices devices;
    testsupport::SimulatedKeyer first;
    QString why;
    ASSERT_TRUE(first.OpenPty(&why, link)) << why.toStdString();
    TDMCW cw; // the program's serial port
    testsupport::RecordingServer server;
    cw.SetRemote(&server, nullptr);
    std::vector<TCOMPortState> states;
    cw.WinKeyComPortEvent = [&](TCOMPortState s) { states.push_back(s); };
    cw.WinKeyComPort().Port = link;
    // Fake time runs in small steps while the line answers in real time.
    const auto runUntil = [&](const std::function<bool()>& done) {
        for (int ms = 0; ms <= 10000; ms += 10) {
            if (testsupport::WaitUntil(done, 5))
                return true;
            timers.Advance(10);
        }
        return done();
    };
    const auto statusLines = [&] {
        QStringList out;
        for (const QString& line : server.Lines.filter(QStringLiteral("WR:")))
            out << line.left(5);
        return out;
    };
    cw.Open(TApplicationType::isRemoteServer);
    ASSERT_TRUE(runUntil([&] { return cw.WinKey.Active(); }));
    states.clear();
    server.Lines.clear();

    first.HangUp();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !cw.WinKeyComPort().Connected(); }, 2000))
        << "still open: the hang-up went unnoticed";
    testsupport::WaitUntil([] { return false; }, 50); // no second report
    EXPECT_EQ(states, (std::vector<TCOMPortState>{TCOMPortState::comClosed, TCOMPortState::ComError}));
    EXPECT_TRUE(cw.WinKeyLost());
    EXPECT_EQ(cw.WinKeyPortError(), "the device went away");
    EXPECT_EQ(cw.WinKey.Status(), TWKStatus::wksError);
    EXPECT_FALSE(cw.WinKey.Active());
    EXPECT_EQ(statusLines(), QStringList{"WR:2|"}) << server.Lines.join(u' ').toStdString();

    cw.CWSendText(QStringLiteral("CQ"));
    EXPECT_EQ(cw.WinKey.TXBufferCount(), 0);

    // Nothing behind the name yet: each retry keeps trying, and the loss
    // keeps its own words, not what the retry met.
    states.clear();
    timers.Advance(TWinKeyer::kRetryMs - 1);
    EXPECT_TRUE(states.empty());
    timers.Advance(1);
    EXPECT_EQ(states, std::vector<TCOMPortState>{TCOMPortState::comWaiting});
    EXPECT_EQ(cw.WinKeyPortError(), "the device went away");
    EXPECT_TRUE(cw.WinKeyLost());

    testsupport::SimulatedKeyer second;
    ASSERT_TRUE(second.OpenPty(&why, link)) << why.toStdString();
    timers.Advance(TWinKeyer::kRetryMs);
    ASSERT_TRUE(runUntil([&] { return cw.WinKey.Active(); })) << cw.WinKeyPortError().toStdString();
    EXPECT_FALSE(cw.WinKeyLost());
    EXPECT_EQ(cw.WinKeyPortError(), "");
    EXPECT_TRUE(second.HostOpen());
    EXPECT_EQ(statusLines(), (QStringList{"WR:2|", "WR:1|"}));

    cw.CWSendText(QStringLiteral("TEST"));
    ASSERT_TRUE(runUntil([&] { return second.Keyed().size() >= 4; })) << second.Keyed().toStdString();
    EXPECT_EQ(second.Keyed(), QByteArray("TEST"));
    EXPECT_EQ(first.Keyed(), QByteArray(""));
    states.clear();
    timers.Advance(3 * TWinKeyer::kRetryMs);
    EXPECT_TRUE(states.empty()) << "an open keyer is not tried again";
    cw.Close();
}

// Two serial devices joined by socat, as a keyer on a USB adapter would be
// reached: the simulated keyer serves one end, the real port opens the other.
TEST(SimulatedKeyerTest, RealSerialPortAcrossASocatPair)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString keyerEnd = dir.filePath(QStringLiteral("keyer"));
    const QString hostEnd = dir.filePath(QStringLiteral("host"));
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + keyerEnd,
                                          QStringLiteral("pty,raw,echo=0,link=") + hostEnd});
    ASSERT_TRUE(socat.waitForStarted()) << "socat is in debian-packages.txt";
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return QFileInfo::exists(keyerEnd) && QFileInfo::exists(hostEnd); }));

    testsupport::SimulatedKeyer sim;
    QString error;
    ASSERT_TRUE(sim.OpenDevice(keyerEnd, &error)) << error.toStdString();
    RealPortLine line(sim, hostEnd);
    TWinKeyer& driver = line.driver;
    driver.WKOpen();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return driver.Active() || driver.Status() == TWKStatus::wksError; }));
    ASSERT_TRUE(driver.Active());
    EXPECT_EQ(driver.WKVersion(), testsupport::SimulatedKeyer::kVersion);
    driver.WKSend(QStringLiteral("CQ"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return line.echoed.size() == 2; }, 10000)) << line.echoed.toStdString();
    EXPECT_EQ(sim.Keyed(), QByteArray("CQ"));
    EXPECT_LE(line.maxQueued, 2);
    driver.WKClose();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !sim.HostOpen(); }));
    sim.HangUp();
    socat.terminate();
    socat.waitForFinished();
}

} // namespace
