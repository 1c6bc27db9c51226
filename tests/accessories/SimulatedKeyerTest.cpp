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
