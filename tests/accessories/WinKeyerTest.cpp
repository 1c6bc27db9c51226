// The keyer driver against a scripted port with hand-driven timers: the
// bytes expected here come from the keyer's host-mode command list, written
// out by hand.
#include "accessories/WinKeyer.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/ManualTimers.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using testsupport::Bytes;

// The five writes of a good opening, in the order the driver makes them: two after the settle
// time, two after calibration, and the last once 0x55 has come back. The settings follow, so in a
// freshly opened port's Writes they begin at index 5.
const QList<QByteArray> kHandshake = {Bytes({0x00, 0x03}), Bytes({0x00, 0x00}), Bytes({0xFF}),
                                      Bytes({0x00, 0x04, 0x55}), Bytes({0x00, 0x02})};

// Each driver callback the tests follow appends one line to the shared log, so a single list
// comparison checks which events came, in what order, and that none came extra. Only the callbacks
// are connected here; the port stays closed, so a test can still change settings or make the port
// fail before it calls WKOpen.
class WinKeyerTest : public ::testing::Test {
protected:
    WinKeyerTest()
    {
        port.Port = QStringLiteral("/dev/ttyUSB7");
        keyer.SetCOMPort(&port);
        // The four numbers are minimum, speed, maximum and pot. This callback fires even for
        // values that are not announced through OnSpeed, such as those reported at opening, hence
        // the separate "wkspeed" and "speed" lines.
        keyer.OnWKSpeed = [this](uint8_t mn, uint8_t s, uint8_t mx, uint8_t p) {
            log << QStringLiteral("wkspeed %1 %2 %3 %4").arg(mn).arg(s).arg(mx).arg(p);
        };
        keyer.OnSpeed = [this](uint8_t mn, uint8_t s, uint8_t mx, uint8_t p) {
            log << QStringLiteral("speed %1 %2 %3 %4").arg(mn).arg(s).arg(mx).arg(p);
        };
        // Enum values are logged as plain numbers: for the status 0 is closed, 1 open and 2 error.
        keyer.OnWKStatus = [this](TWKStatus s) { log << QStringLiteral("status %1").arg(int(s)); };
        keyer.OnComPortState = [this](TCOMPortState s) { log << QStringLiteral("port %1").arg(int(s)); };
        keyer.OnWKBusy = [this](bool v) { log << QStringLiteral("busy %1").arg(v); };
        keyer.OnWKBreakIn = [this](bool v) { log << QStringLiteral("breakin %1").arg(v); };
        keyer.OnWKXOff = [this](bool v) { log << QStringLiteral("xoff %1").arg(v); };
        keyer.OnWKKeyDown = [this](bool v) { log << QStringLiteral("keydown %1").arg(v); };
        keyer.OnWKWait = [this](bool v) { log << QStringLiteral("wait %1").arg(v); };
        keyer.OnWKSpeedPot = [this] { log << QStringLiteral("pot %1").arg(keyer.SpeedPot()); };
        keyer.OnCharacterLocal = [this](QChar c) { log << QStringLiteral("char ") + c; };
        keyer.OnClear = [this] { log << QStringLiteral("clear"); };
        // The raw batch is logged in hex ahead of the events decoded from it: 0xC4 gives "rx c4",
        // then "busy 1".
        keyer.OnRxBuf = [this](const QByteArray& b) { log << QStringLiteral("rx ") + QString::fromLatin1(b.toHex()); };
    }

    // The keyer side of a good handshake, paced as the driver waits.
    void OpenWithKeyer(char version = 0x17)
    {
        // WKOpen only starts the sequence; the two time steps and the two received batches carry
        // it through. Afterwards the port holds the opening's writes and the log its events, so
        // tests that compare exact lists clear them first.
        keyer.WKOpen();
        timers.Advance(TWinKeyer::kSettleMs);
        timers.Advance(TWinKeyer::kCalibrateMs);
        port.Receive(Bytes({0x55}));
        port.Receive(QByteArray(1, version));
    }

    testsupport::ManualTimers timers;
    testsupport::FakeComPort port;
    TWinKeyer keyer;
    QStringList log;
};

TEST_F(WinKeyerTest, DefaultOpenWritesHandshakeThenSettingsAndReportsSpeed)
{
    keyer.WKOpen();
    EXPECT_TRUE(keyer.Opening());
    EXPECT_TRUE(port.Writes.isEmpty()) << "the keyer gets time to settle first";
    EXPECT_EQ(port.Connected(), true);
    // Stopping one millisecond short and then adding it pins the wait to exactly kSettleMs.
    timers.Advance(TWinKeyer::kSettleMs - 1);
    EXPECT_TRUE(port.Writes.isEmpty());
    timers.Advance(1);
    EXPECT_EQ(port.Writes, (QList<QByteArray>{Bytes({0x00, 0x03}), Bytes({0x00, 0x00})}));
    timers.Advance(TWinKeyer::kCalibrateMs);
    EXPECT_EQ(port.Writes.size(), 4) << "calibration end, then the echo test";
    port.Receive(Bytes({0x55}));
    // The fifth write, 0x00 0x02, depends on the echo having matched. The keyer still isn't
    // active, because the driver now waits for the version byte.
    EXPECT_EQ(port.Writes.size(), 5);
    EXPECT_FALSE(keyer.Active());
    port.Receive(Bytes({0x17}));

    QList<QByteArray> expected = kHandshake;
    // The settings at their defaults: mode register 0x54; minimum 10 with a range of 30, which is
    // maximum 40 less 10; speed 26 (0x1A); and the 0x07 command.
    expected << Bytes({0x0E, 0x54}) << Bytes({0x05, 0x0A, 0x1E, 0xFF}) << Bytes({0x02, 0x1A}) << Bytes({0x07, 0x15});
    EXPECT_EQ(port.Writes, expected);
    EXPECT_TRUE(keyer.Active());
    EXPECT_FALSE(keyer.Opening());
    EXPECT_EQ(keyer.Status(), TWKStatus::wksOpen);
    EXPECT_EQ(keyer.WKVersion(), 0x17);
    // The handshake's own bytes leave no "rx" lines, and opening reports the speed through
    // OnWKSpeed alone. The pot reads 26 here although the keyer hasn't reported a position yet.
    EXPECT_EQ(log, (QStringList{"status 1", "wkspeed 10 26 40 26"}));
    // The test never sets these, so the line settings checked here are ones the driver gave the
    // port itself.
    EXPECT_EQ(port.FlowControl.ControlDTR, platform::TDTRFlowControl::dtrEnable);
    EXPECT_EQ(port.FlowControl.ControlRTS, platform::TRTSFlowControl::rtsDisable);
    EXPECT_EQ(port.BaudRate, platform::TBaudRate::br1200);
}

TEST_F(WinKeyerTest, KeyerWithoutVersionByteStillOpens)
{
    keyer.WKOpen();
    // One step covers both waits: the calibration timer is started while time advances and still
    // falls due within the same call.
    timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
    port.Receive(Bytes({0x55}));
    // Running out of time here is accepted because the echo has already matched; the same wait
    // without an echo fails the open. The nine writes are the five of the handshake and four
    // settings.
    timers.Advance(TWinKeyer::kReplyMs);
    EXPECT_TRUE(keyer.Active());
    EXPECT_EQ(port.Writes.size(), 9);
}

// Each row changes settings before the open and reads the register value sent. The keyer mode sits
// in bits 4 and 5: Iambic B 0x00, Iambic A 0x10, Ultimatic 0x20, Bug 0x30. The default 0x54 is
// Iambic A plus 0x44 for the two echo settings.
TEST_F(WinKeyerTest, ModeRegisterFollowsSettings)
{
    struct Row {
        const char* name;
        std::function<void(TWinKeyer&)> set;
        int expected;
    } rows[] = {
        {"IambicB", [](TWinKeyer& k) { k.SetKeyerMode(TKeyerMode::kmIambicB); }, 0x44},
        {"Ultimatic", [](TWinKeyer& k) { k.SetKeyerMode(TKeyerMode::kmUltimatic); }, 0x64},
        {"Bug", [](TWinKeyer& k) { k.SetKeyerMode(TKeyerMode::kmBug); }, 0x74},
        {"IambicA bare",
         [](TWinKeyer& k) {
             // Both echoes off take 0x44 out of 0x54 and leave 0x10, the bare Iambic A mode.
             k.SetPaddleEchoBack(false);
             k.SetSerialEchoback(false);
         },
         0x10},
        {"contest spacing and autospace", [](TWinKeyer& k) {
             // These two settings add the lowest two bits: 0x54 + 0x03 = 0x57.
             k.SetContestSpacing(true);
             k.SetAutoSpace(true);
         }, 0x57},
        {"swap and watchdog", [](TWinKeyer& k) {
             // These two add 0x88: 0x54 + 0x88 = 0xDC.
             k.SetSwapPaddles(true);
             k.SetPaddleWatchDog(true);
         }, 0xDC},
        {"every flag, Bug",
         [](TWinKeyer& k) {
             // Bug with the default echoes is 0x74; adding 0x03 and 0x88 fills the byte to 0xFF.
             k.SetKeyerMode(TKeyerMode::kmBug);
             k.SetContestSpacing(true);
             k.SetAutoSpace(true);
             k.SetSwapPaddles(true);
             k.SetPaddleWatchDog(true);
         },
         0xFF},
    };
    for (const Row& row : rows) {
        // A new port and keyer for each row keep one row's settings out of the next. The fixture's
        // timers drive these keyers as well.
        testsupport::FakeComPort p;
        p.Port = QStringLiteral("/dev/ttyUSB0");
        TWinKeyer k;
        k.SetCOMPort(&p);
        row.set(k);
        k.WKOpen();
        timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
        // Echo and version arrive in one batch here, and the driver must take them one after the
        // other.
        p.Receive(Bytes({0x55, 0x17}));
        // An assertion rather than an expectation, since index 5 is read next and must exist.
        ASSERT_GE(p.Writes.size(), 6) << row.name;
        EXPECT_EQ(p.Writes[5], Bytes({0x0E, row.expected})) << row.name;
    }
}

TEST_F(WinKeyerTest, CloseClearsStopsSpeedAndLeavesHostMode)
{
    OpenWithKeyer();
    port.ClearWritten();
    log.clear();
    keyer.WKClose();
    // Order matters: the text is cleared and the speed command set to zero while host mode is
    // still on, and 0x00 0x03 leaves it last, before the port closes.
    EXPECT_EQ(port.Writes, (QList<QByteArray>{Bytes({0x0A}), Bytes({0x02, 0x00}), Bytes({0x00, 0x03})}));
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(keyer.Active());
    EXPECT_EQ(keyer.Status(), TWKStatus::wksClosed);
    EXPECT_EQ(log, (QStringList{"clear", "status 0"}));
}

TEST_F(WinKeyerTest, CloseReleasesAKeyHeldDown)
{
    OpenWithKeyer();
    keyer.SetKeyDown(true);
    // Cleared after the key goes down, so that the first write left is the release made by
    // WKClose.
    port.ClearWritten();
    keyer.WKClose();
    ASSERT_GE(port.Writes.size(), 2);
    EXPECT_EQ(port.Writes[0], Bytes({0x0B, 0x00}));
    EXPECT_EQ(port.Writes[1], Bytes({0x0A}));
}

// Three ways for the echo test to go wrong. Each must end in the error state with the port closed
// and no speed reported, and neither time nor a late good answer may bring the keyer up.
TEST_F(WinKeyerTest, FailedHandshakeFailsTheOpenWithoutRetry)
{
    struct Row {
        const char* name;
        bool writesFail;
        std::function<void(testsupport::FakeComPort&, testsupport::ManualTimers&)> keyerSide;
    } rows[] = {
        {"wrong echo", false, [](auto& p, auto&) { p.Receive(Bytes({0x54})); }},
        {"no echo", false, [](auto&, auto& t) { t.Advance(TWinKeyer::kReplyMs); }},
        {"echo test write fails", true, [](auto&, auto&) {}},
    };
    for (const Row& row : rows) {
        testsupport::FakeComPort p;
        p.Port = QStringLiteral("/dev/ttyUSB0");
        TWinKeyer k;
        k.SetCOMPort(&p);
        bool speedReported = false;
        k.OnWKSpeed = [&](uint8_t, uint8_t, uint8_t, uint8_t) { speedReported = true; };
        k.WKOpen();
        timers.Advance(TWinKeyer::kSettleMs);
        // Switched between the two waits: the first two writes succeed, and those due after
        // calibration fail.
        p.WriteResult = !row.writesFail;
        timers.Advance(TWinKeyer::kCalibrateMs);
        row.keyerSide(p, timers);
        EXPECT_FALSE(k.Active()) << row.name;
        EXPECT_FALSE(k.Opening()) << row.name;
        EXPECT_EQ(k.Status(), TWKStatus::wksError) << row.name;
        EXPECT_FALSE(p.Connected()) << row.name;
        EXPECT_FALSE(speedReported) << row.name;
        // The count is taken after the failure, as the rows need not have written equally much;
        // only growth from here on would be wrong.
        const auto writes = p.Writes.size();
        timers.Advance(10 * TWinKeyer::kRetryMs);
        p.Receive(Bytes({0x55, 0x17}));
        EXPECT_EQ(p.OpenCalls, 1) << row.name << ": only a port that does not open is retried";
        EXPECT_EQ(p.Writes.size(), writes) << row.name;
        EXPECT_FALSE(k.Active()) << row.name;
    }
}

TEST_F(WinKeyerTest, PortThatDoesNotOpenIsRetriedUntilTheKeyerAnswers)
{
    port.OpenResult = false;
    keyer.WKOpen();
    // The port's state is told before the keyer's status.
    EXPECT_EQ(log, (QStringList{"port 2", "status 2"}));
    EXPECT_EQ(keyer.Status(), TWKStatus::wksError);
    timers.Advance(TWinKeyer::kRetryMs);
    // OpenCalls counts failed attempts too: WKOpen made the first, the retry timer the second.
    EXPECT_EQ(port.OpenCalls, 2);
    port.OpenResult = true;
    timers.Advance(TWinKeyer::kRetryMs);
    EXPECT_EQ(port.OpenCalls, 3);
    timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
    port.Receive(Bytes({0x55, 0x17}));
    EXPECT_TRUE(keyer.Active());
    timers.Advance(10 * TWinKeyer::kRetryMs);
    EXPECT_EQ(port.OpenCalls, 3) << "an open keyer stops the retry";
}

TEST_F(WinKeyerTest, NoPortNameReportsInvalidAndIsNotRetried)
{
    port.Port.clear();
    keyer.WKOpen();
    // Without a name no attempt is made, so there is no status event either and the keyer stays
    // closed rather than in error.
    EXPECT_EQ(log, (QStringList{"port 0"}));
    timers.Advance(10 * TWinKeyer::kRetryMs);
    EXPECT_EQ(port.OpenCalls, 0);
    EXPECT_EQ(keyer.Status(), TWKStatus::wksClosed);
}

TEST_F(WinKeyerTest, CloseDuringHandshakeAbandonsIt)
{
    keyer.WKOpen();
    timers.Advance(TWinKeyer::kSettleMs);
    keyer.WKClose();
    EXPECT_FALSE(keyer.Opening());
    EXPECT_FALSE(port.Connected());
    // Counted after WKClose, so that anything the close itself writes is not mistaken for a
    // handshake still running.
    const int writes = int(port.Writes.size());
    timers.Advance(10 * TWinKeyer::kRetryMs);
    port.Receive(Bytes({0x55, 0x17}));
    EXPECT_EQ(port.Writes.size(), writes);
    EXPECT_FALSE(keyer.Active());
    EXPECT_EQ(keyer.Status(), TWKStatus::wksClosed);
}

TEST_F(WinKeyerTest, CloseWhileRetryingStopsTheRetry)
{
    port.OpenResult = false;
    keyer.WKOpen();
    keyer.WKClose();
    // The port would open now, so a retry timer left running would show up as a second open call.
    port.OpenResult = true;
    timers.Advance(10 * TWinKeyer::kRetryMs);
    EXPECT_EQ(port.OpenCalls, 1);
    EXPECT_EQ(keyer.Status(), TWKStatus::wksClosed);
}

// Bytes from 0xC0 carry status bits: 0x01 XOFF, 0x02 break-in, 0x04 busy, 0x08 key down, 0x10
// wait. Bytes 0x80 to 0xBF are the pot's position above the minimum speed, so 0xBF is 10 + 63 =
// 73, not held to the maximum of 40. Of the lower bytes only characters the driver accepts as
// echoes raise an event; those in the last row raise none.
TEST_F(WinKeyerTest, ReceivedBytesAreClassified)
{
    struct Row {
        QByteArray bytes;
        QStringList events; // after the "rx" line
    } rows[] = {
        {Bytes({0xC4}), {"busy 1"}},
        {Bytes({0xC6}), {"breakin 1"}}, // break-in forces busy off
        {Bytes({0xC1}), {"xoff 1"}},
        {Bytes({0xC8}), {"keydown 1"}},
        {Bytes({0xD0}), {"wait 1"}},
        {Bytes({0xC4, 0xC0}), {"busy 1", "busy 0"}},
        // minimum 10 + 5; a turn of the pot is announced to the far side
        {Bytes({0x85}), {"pot 15", "speed"}},
        {Bytes({0xBF}), {"pot 73", "speed"}},
        {QByteArray("A"), {"char A"}},
        {QByteArray(" ,/9Z"), {"char  ", "char ,", "char /", "char 9", "char Z"}},
        // prosign signs are echoed as keyed too
        {QByteArray("!+#"), {"char !", "char +", "char #"}},
        {Bytes({0x1F, 0x5B, 0x61, 0x0D}), {}},
    };
    for (const Row& row : rows) {
        // Status events tell changes only, which is why 0xC4 alone gives no "breakin 0". A keyer
        // kept between rows would carry its old flags over and alter the events.
        testsupport::FakeComPort p;
        p.Port = QStringLiteral("/dev/ttyUSB0");
        TWinKeyer k;
        k.SetCOMPort(&p);
        // Filled from before the open and never cleared, so the comparison also proves that the
        // handshake bytes raise none of these events.
        QStringList got;
        k.OnWKBusy = [&](bool v) { got << QStringLiteral("busy %1").arg(v); };
        k.OnWKBreakIn = [&](bool v) { got << QStringLiteral("breakin %1").arg(v); };
        k.OnWKXOff = [&](bool v) { got << QStringLiteral("xoff %1").arg(v); };
        k.OnWKKeyDown = [&](bool v) { got << QStringLiteral("keydown %1").arg(v); };
        k.OnWKWait = [&](bool v) { got << QStringLiteral("wait %1").arg(v); };
        k.OnWKSpeedPot = [&] { got << QStringLiteral("pot %1").arg(k.SpeedPot()); };
        k.OnCharacterLocal = [&](QChar c) { got << QStringLiteral("char ") + c; };
        k.OnSpeed = [&](uint8_t, uint8_t, uint8_t, uint8_t) { got << QStringLiteral("speed"); };
        k.WKOpen();
        timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
        p.Receive(Bytes({0x55, 0x17}));
        ASSERT_TRUE(k.Active());
        p.ClearWritten();
        p.Receive(row.bytes);
        EXPECT_EQ(got, row.events) << row.bytes.toHex().constData();
        EXPECT_TRUE(p.Writes.isEmpty()) << "reported values are never sent back";
        EXPECT_EQ(k.Speed(), 26) << "speed source 1 ignores the pot";
    }
}

TEST_F(WinKeyerTest, BreakInReportsBusyFalse)
{
    OpenWithKeyer();
    // 0xC6 has both the busy bit 0x04 and the break-in bit 0x02 set; break-in wins.
    port.Receive(Bytes({0xC6}));
    EXPECT_TRUE(keyer.WinKeyStatus().BreakIn);
    EXPECT_FALSE(keyer.WinKeyStatus().Busy);
}

TEST_F(WinKeyerTest, TextIsPacedByTheKeyersEchoes)
{
    OpenWithKeyer();
    port.ClearWritten();
    keyer.WKSend(QStringLiteral("cq"));
    // Text is sent in capitals. The first character goes out at once, and the second waits in the
    // buffer for its echo.
    EXPECT_EQ(port.Writes, (QList<QByteArray>{"C"}));
    EXPECT_EQ(keyer.TXBufferCount(), 1);
    port.Receive("C");
    EXPECT_EQ(port.Writes, (QList<QByteArray>{"C", "Q"}));
    port.Receive("Q");
    EXPECT_EQ(port.Writes.size(), 2);
    // A batch split in two hands over one character per batch.
    keyer.WKSend(QStringLiteral("tu"));
    // T went out within WKSend and is dropped from the record here, leaving U as the one character
    // still to come.
    port.ClearWritten();
    log.clear();
    port.Receive(Bytes({0xC4}));
    port.Receive("T");
    EXPECT_EQ(port.Writes, (QList<QByteArray>{"U"}));
    EXPECT_EQ(log, (QStringList{"rx c4", "busy 1", "rx 54", "char T"}));
}

TEST_F(WinKeyerTest, XOffHoldsTheBufferUntilCleared)
{
    OpenWithKeyer();
    port.Receive(Bytes({0xC1}));
    port.ClearWritten();
    keyer.WKSend(QStringLiteral("ab"));
    keyer.WKSendChar(u'c');
    EXPECT_TRUE(port.Writes.isEmpty());
    // WKSend and WKSendChar fill the same buffer, so their characters keep the order of the calls.
    EXPECT_EQ(keyer.TXBufferCount(), 3);
    port.Receive(Bytes({0xC1}));
    EXPECT_TRUE(port.Writes.isEmpty()) << "still XOFF";
    port.Receive(Bytes({0xC0}));
    // Lifting XOFF releases one character, not the whole buffer; the rest is again paced by
    // echoes.
    EXPECT_EQ(port.Writes, (QList<QByteArray>{"A"}));
}

TEST_F(WinKeyerTest, TransmitBufferHoldsAtMost1024)
{
    OpenWithKeyer();
    // XOFF keeps the first character from leaving, so the count shows the full capacity. Of 2000
    // characters 1024 stay and the excess is dropped, as is whatever is added later.
    port.Receive(Bytes({0xC1}));
    port.ClearWritten();
    keyer.WKSend(QString(2000, u'e'));
    EXPECT_EQ(keyer.TXBufferCount(), 1024);
    keyer.WKSendChar(u'x');
    keyer.WKSend(QStringLiteral("x"));
    EXPECT_EQ(keyer.TXBufferCount(), 1024);
    EXPECT_TRUE(port.Writes.isEmpty());
    port.Receive(Bytes({0xC0}));
    EXPECT_EQ(port.Writes, (QList<QByteArray>{"E"}));
    EXPECT_EQ(keyer.TXBufferCount(), 1023);
    keyer.WKClear();
    EXPECT_EQ(keyer.TXBufferCount(), 0);
}

TEST_F(WinKeyerTest, SpeedIsClampedAndSent)
{
    OpenWithKeyer();
    port.ClearWritten();
    log.clear();
    keyer.SetSpeed(50);
    EXPECT_EQ(keyer.Speed(), 40);
    // The clamped value goes to the keyer, not the 50 asked for.
    EXPECT_EQ(port.Writes, (QList<QByteArray>{Bytes({0x02, 40})}));
    EXPECT_EQ(log, (QStringList{"speed 10 40 40 26", "wkspeed 10 40 40 26"}));
    keyer.SetSpeed(3);
    EXPECT_EQ(keyer.Speed(), 10);
    keyer.SetMaxWPM(120);
    // The limits have limits of their own, 99 at the top and 5 at the bottom, which makes the
    // widest range 99 - 5 = 94.
    EXPECT_EQ(keyer.MaxWPM(), 99);
    keyer.SetMinWPM(2);
    EXPECT_EQ(keyer.MinWPM(), 5);
    EXPECT_EQ(keyer.WPMRange(), 94);
    keyer.SetSpeed(30);
    keyer.SetMaxWPM(20);
    EXPECT_EQ(keyer.Speed(), 20) << "a lower maximum pulls the speed down";
    keyer.SetMinWPM(25);
    EXPECT_EQ(keyer.MinWPM(), 20) << "the minimum never passes the maximum";
}

TEST_F(WinKeyerTest, PotAsSpeedSourceSendsZeroAndFollowsThePot)
{
    keyer.SetSynchronizeSpeed(2);
    OpenWithKeyer();
    // Index 7 is the speed command: five handshake writes, then mode, then range. Zero is sent in
    // place of a speed when the pot is the source.
    EXPECT_EQ(port.Writes[7], Bytes({0x02, 0x00}));
    port.ClearWritten();
    log.clear();
    port.Receive(Bytes({0x8F})); // pot at 10 + 15
    EXPECT_EQ(keyer.SpeedPot(), 25);
    EXPECT_EQ(keyer.Speed(), 25);
    // The keyer already knows its own pot, so following it must not send a speed command back.
    EXPECT_TRUE(port.Writes.isEmpty());
    EXPECT_EQ(log, (QStringList{"rx 8f", "wkspeed 10 25 40 25", "pot 25", "speed 10 25 40 25"}));
    keyer.SetSpeed(33);
    EXPECT_EQ(keyer.Speed(), 25) << "the pot decides";
}

TEST_F(WinKeyerTest, ReportedValueFlagIsOneShot)
{
    OpenWithKeyer();
    port.ClearWritten();
    log.clear();
    // Marks the next value as one the keyer reported. The following SetSpeed stores it and tells
    // OnWKSpeed, but neither writes to the port nor calls OnSpeed; the one after that does both
    // again.
    keyer.PrepareRX();
    keyer.SetSpeed(30);
    EXPECT_TRUE(port.Writes.isEmpty());
    EXPECT_EQ(log, (QStringList{"wkspeed 10 30 40 26"}));
    keyer.SetSpeed(31);
    EXPECT_EQ(port.Writes, (QList<QByteArray>{Bytes({0x02, 31})}));
    EXPECT_TRUE(log.contains("speed 10 31 40 26"));
    // A batch end clears it too.
    port.Receive(Bytes({0xC0}));
    port.ClearWritten();
    keyer.SetSpeed(32);
    EXPECT_EQ(port.Writes, (QList<QByteArray>{Bytes({0x02, 32})}));
}

TEST_F(WinKeyerTest, RemoteClientDoesNoSerialIO)
{
    keyer.SetApplicationType(TApplicationType::isRemoteClient);
    keyer.WKOpen();
    EXPECT_EQ(port.OpenCalls, 0);
    // A client still reports its speed on opening, but no status, since there is no keyer of its
    // own to open.
    EXPECT_EQ(log, (QStringList{"wkspeed 10 26 40 26"}));
    log.clear();
    keyer.WKSend(QStringLiteral("CQ"));
    keyer.WKSendChar(u'A');
    keyer.WKClear();
    keyer.SetSpeed(30);
    keyer.SetKeyDown(true);
    keyer.WKClose();
    timers.Advance(10 * TWinKeyer::kRetryMs);
    EXPECT_EQ(port.OpenCalls, 0);
    EXPECT_TRUE(port.Writes.isEmpty());
    // Sending text leaves no event, and the single "clear" comes from WKClear: the closing WKClose
    // adds nothing on a client.
    EXPECT_EQ(log, (QStringList{"clear", "speed 10 30 40 26", "wkspeed 10 30 40 26"}));
}

TEST_F(WinKeyerTest, WriteErrorWhileSendingMarksErrorAndDropsTheCharacter)
{
    OpenWithKeyer();
    port.WriteResult = false;
    keyer.WKSend(QStringLiteral("ab"));
    EXPECT_EQ(keyer.Status(), TWKStatus::wksError);
    // The character leaves the buffer before its write is known to succeed, so "a" is lost and
    // only "b" remains.
    EXPECT_EQ(keyer.TXBufferCount(), 1);
}

// A port closed under the open keyer with no word from it: the text is not
// taken for sent. The keyer is lost, tried every 3 s, and a keyer answering
// wrongly while it comes back is tried again too (it may be starting up).
TEST_F(WinKeyerTest, APortClosedUnderTheKeyerIsLostAndFollowedUntilAKeyerAnswers)
{
    OpenWithKeyer();
    // Sets the busy flag so that the loss has something to withdraw: "busy 0" must come before the
    // error is told.
    port.Receive(Bytes({0xC4})); // busy
    log.clear();
    // Without this callback the driver gets no word of the close and has to notice it by itself
    // when text is sent.
    port.OnAfterClose = nullptr;
    port.Close();

    keyer.WKSend(QStringLiteral("CQ"));
    EXPECT_EQ(log, (QStringList{"busy 0", "status 2", "port 4"}));
    EXPECT_TRUE(keyer.Lost());
    EXPECT_EQ(keyer.PortError(), "the port closed");
    EXPECT_FALSE(keyer.Active());
    EXPECT_EQ(keyer.TXBufferCount(), 0) << "nothing waits to be keyed when the keyer is back";

    log.clear();
    port.ClearWritten();
    timers.Advance(TWinKeyer::kRetryMs - 1);
    // Still the one call from the first opening; the retry comes exactly kRetryMs after the loss
    // was noticed.
    EXPECT_EQ(port.OpenCalls, 1);
    timers.Advance(1);
    ASSERT_EQ(port.OpenCalls, 2);
    timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
    port.Receive(Bytes({0x54}));
    // No second "status 2": the keyer was in error already, and the failed try doesn't change
    // that.
    EXPECT_EQ(log, (QStringList{"port 2"}));
    // Still lost: the loss keeps its words, not what the retry met.
    EXPECT_EQ(keyer.PortError(), "the port closed");
    EXPECT_TRUE(keyer.Lost());

    // The tries keep their 3 s beat from the loss on.
    timers.Advance(TWinKeyer::kRetryMs - TWinKeyer::kSettleMs - TWinKeyer::kCalibrateMs);
    // The settle and calibration times already spent were taken off the wait, so this third
    // attempt falls one full kRetryMs after the second, not after the wrong echo.
    ASSERT_EQ(port.OpenCalls, 3);
    timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
    port.Receive(Bytes({0x55, 0x17}));
    EXPECT_TRUE(keyer.Active());
    EXPECT_FALSE(keyer.Lost());
    EXPECT_EQ(keyer.PortError(), "");
    EXPECT_EQ(keyer.Status(), TWKStatus::wksOpen);
    EXPECT_FALSE(port.Written.contains("CQ")) << "what was sent while away stays unsent";
    timers.Advance(10 * TWinKeyer::kRetryMs);
    EXPECT_EQ(port.OpenCalls, 3);
}

// Nothing is opened here: the setters apply their limits to the stored values without a keyer
// present.
TEST_F(WinKeyerTest, StoredSettingsAreClamped)
{
    keyer.SetDitDahRatio(100);
    EXPECT_EQ(keyer.DitDahRatio(), 200);
    keyer.SetWeighting(95);
    EXPECT_EQ(keyer.Weighting(), 90);
    keyer.SetFarnsworthSpeed(40);
    EXPECT_EQ(keyer.FarnsworthSpeed(), 0) << "Farnsworth off";
    keyer.SetFarnsworth(true);
    // Turned on, it reads 26, the default speed, although 40 was asked for; below, 5 is raised to
    // the minimum of 10.
    EXPECT_EQ(keyer.FarnsworthSpeed(), 26);
    keyer.SetFarnsworthSpeed(5);
    EXPECT_EQ(keyer.FarnsworthSpeed(), 10);
    keyer.SetSidetoneFrequencyAsByte(1);
    EXPECT_EQ(keyer.SidetoneFrequency(), TSidetoneFrequency::sf3759Hz);
    keyer.SetWPMRange(200);
    // The range is asked for as 200, which would put the maximum at 210. It is held at 99, leaving
    // 99 - 10 = 89.
    EXPECT_EQ(keyer.WPMRange(), 89) << "maximum 99 with minimum 10";
}

} // namespace
