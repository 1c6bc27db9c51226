#include "platform/serial/SerialComPort.h"
#include "tests/support/Pty.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using testsupport::Pty;
using testsupport::WaitUntil;

namespace {

// Records the events of a port in the order raised.
struct EventLog {
    std::vector<std::string> events;
    QByteArray received;
    QString lastError;

    void Attach(TSerialComPort& port)
    {
        port.OnAfterOpen = [this] { events.push_back("open"); };
        port.OnAfterClose = [this] { events.push_back("close"); };
        port.OnError = [this](const QString& m) {
            events.push_back("error");
            lastError = m;
        };
        port.OnRxChar = [this, &port](int count) {
            EXPECT_GT(count, 0);
            EXPECT_EQ(count, port.InputCount());
            received += port.Read(count);
        };
    }
    int Count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }
};

QByteArray ReadMaster(Pty& pty, int expected)
{
    QByteArray got;
    WaitUntil([&] {
        got += pty.ReadAvailable();
        return got.size() >= expected;
    });
    return got;
}

// Lets the event loop run for a while: what must not happen gets its chance.
void RunEventLoopFor(int milliseconds)
{
    WaitUntil([] { return false; }, milliseconds);
}

class SerialComPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.IsOpen()) << pty.Error().toStdString();
        port.Port = pty.SlavePath();
        port.BaudRate = TBaudRate::br38400;
        port.StopBits = TStopBits::sbTwoStopBits;
        log.Attach(port);
    }
    void OpenPort()
    {
        QString error;
        ASSERT_TRUE(port.Open(&error)) << error.toStdString();
    }
    Pty pty;
    TSerialComPort port;
    EventLog log;
};

TEST_F(SerialComPortTest, OpensReceivesAndWrites)
{
    OpenPort();
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(log.events, std::vector<std::string>{"open"});

    pty.Write("FA14250000;");
    ASSERT_TRUE(WaitUntil([&] { return log.received.size() >= 11; }));
    EXPECT_EQ(log.received, "FA14250000;");
    EXPECT_EQ(port.InputCount(), 0);

    EXPECT_TRUE(port.Write("FA;FB;"));
    EXPECT_EQ(ReadMaster(pty, 6), "FA;FB;");

    // Opening an open port leaves it as it is.
    EXPECT_TRUE(port.Open());
    EXPECT_EQ(log.Count("open"), 1);
}

// Whatever floods the port, what waits for the line stays bounded: writes
// beyond the backlog are refused until the line has taken what waits.
TEST_F(SerialComPortTest, WritesBeyondTheBacklogAreRefusedUntilTheLineCatchesUp)
{
    OpenPort();
    const QByteArray chunk(1000, 'x');
    qint64 accepted = 0;
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        if (port.Write(chunk))
            accepted += chunk.size();
        else
            ++refused;
    }
    // The device takes what it can at once; what waits behind it is bounded.
    auto* device = port.findChild<QSerialPort*>();
    ASSERT_NE(device, nullptr);
    EXPECT_LE(device->bytesToWrite(), TSerialComPort::kMaxWriteBacklog);
    EXPECT_GE(device->bytesToWrite(), TSerialComPort::kMaxWriteBacklog - chunk.size());
    EXPECT_GT(refused, 0);
    EXPECT_EQ(ReadMaster(pty, int(accepted)).size(), accepted);
    EXPECT_TRUE(port.Write("FA;"));
    EXPECT_EQ(ReadMaster(pty, 3), "FA;");
}

TEST_F(SerialComPortTest, ReadTakesAtMostWhatIsAskedAndLeavesTheRest)
{
    port.OnRxChar = [](int) {}; // the listener reads nothing
    OpenPort();
    pty.Write("PS1;");
    ASSERT_TRUE(WaitUntil([&] { return port.InputCount() == 4; }));
    EXPECT_EQ(port.Read(1), "P");
    EXPECT_EQ(port.InputCount(), 3);
    EXPECT_EQ(port.Read(100), "S1;");
    EXPECT_EQ(port.Read(0), QByteArray());
}

struct LineCase {
    const char* name;
    TBaudRate rate;
    int32_t custom;
    TDataBits dataBits;
    TStopBits stopBits;
    TParityBits parity;
    TFlowControl flow;
    // expected on the line
    int baud;
    QSerialPort::DataBits size;
    QSerialPort::Parity parityMode;
    tcflag_t parityFlags; // of PARODD | CMSPAR
    bool twoStop;
    bool rtsCts;
    bool xonXoff;
};

TEST_F(SerialComPortTest, SettingsReachTheLine)
{
    TFlowControl none;
    TFlowControl cts;
    cts.OutCTSFlow = true;
    TFlowControl rtsHandshake;
    rtsHandshake.ControlRTS = TRTSFlowControl::rtsHandshake;
    TFlowControl xon;
    xon.XonXoffOut = xon.XonXoffIn = true;
    TFlowControl both = cts; // one kind only: hardware wins
    both.XonXoffIn = true;

    const LineCase cases[] = {
        {"4800 7E1", TBaudRate::br4800, 0, TDataBits::dbSeven, TStopBits::sbOneStopBit, TParityBits::prEven, none,
         4800, QSerialPort::Data7, QSerialPort::EvenParity, 0, false, false, false},
        {"38400 8N2 CTS", TBaudRate::br38400, 0, TDataBits::dbEight, TStopBits::sbTwoStopBits, TParityBits::prNone,
         cts, 38400, QSerialPort::Data8, QSerialPort::NoParity, 0, true, true, false},
        {"custom 12345 8O1 XON/XOFF", TBaudRate::brCustom, 12345, TDataBits::dbEight, TStopBits::sbOneStopBit,
         TParityBits::prOdd, xon, 12345, QSerialPort::Data8, QSerialPort::OddParity, PARODD, false, false, true},
        {"non-standard 14400 5M1.5", TBaudRate::br14400, 0, TDataBits::dbFive, TStopBits::sbOne5StopBits,
         TParityBits::prMark, none, 14400, QSerialPort::Data5, QSerialPort::MarkParity, PARODD | CMSPAR, true,
         false, false},
        {"115200 6S1 RTS handshake", TBaudRate::br115200, 0, TDataBits::dbSix, TStopBits::sbOneStopBit,
         TParityBits::prSpace, rtsHandshake, 115200, QSerialPort::Data6, QSerialPort::SpaceParity, CMSPAR, false,
         true, false},
        {"hardware and software flow", TBaudRate::br9600, 0, TDataBits::dbEight, TStopBits::sbOneStopBit,
         TParityBits::prNone, both, 9600, QSerialPort::Data8, QSerialPort::NoParity, 0, false, true, false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        port.BaudRate = c.rate;
        port.CustomBaudRate = c.custom;
        port.DataBits = c.dataBits;
        port.StopBits = c.stopBits;
        port.Parity = c.parity;
        port.FlowControl = c.flow;
        OpenPort();
        termios t{};
        ASSERT_TRUE(pty.SlaveAttributes(&t));
        EXPECT_EQ(pty.SlaveBaudRate(), c.baud);
        // A pty forces eight bits and no parity on its line, so those two
        // are read back from the device settings instead.
        const auto* device = port.findChild<QSerialPort*>();
        EXPECT_EQ(device->dataBits(), c.size);
        EXPECT_EQ(device->parity(), c.parityMode);
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.parityFlags);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonXoff);
        EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.xonXoff);
        port.Close();
    }
}

TEST_F(SerialComPortTest, ModemLinesOnAPseudoTerminalFailHarmlessly)
{
    EXPECT_FALSE(port.SetDTR(true)); // closed
    port.FlowControl.ControlDTR = TDTRFlowControl::dtrEnable;
    port.FlowControl.ControlRTS = TRTSFlowControl::rtsEnable;
    OpenPort(); // the refused lines do not refuse the port
    EXPECT_FALSE(port.SetDTR(true));
    EXPECT_FALSE(port.SetRTS(false));
    RunEventLoopFor(50);
    EXPECT_EQ(log.events, std::vector<std::string>{"open"});
    EXPECT_TRUE(port.Connected());
    EXPECT_TRUE(port.Write("ID;"));
    EXPECT_EQ(ReadMaster(pty, 3), "ID;");
}

TEST_F(SerialComPortTest, HangUpClosesThePortOnceAndReportsItOnce)
{
    OpenPort();
    pty.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return log.Count("error") > 0; }));
    EXPECT_EQ(log.events, (std::vector<std::string>{"open", "close", "error"}));
    EXPECT_FALSE(port.Connected());
    EXPECT_TRUE(log.lastError.contains(pty.SlavePath())) << log.lastError.toStdString();
    auto* device = port.findChild<QSerialPort*>();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->isOpen());

    // A port left open on a dead device repeats its error without end.
    int deviceErrors = 0;
    QObject::connect(device, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
        deviceErrors += e != QSerialPort::NoError;
    });
    RunEventLoopFor(100);
    EXPECT_EQ(deviceErrors, 0);
    EXPECT_EQ(log.events.size(), 3u);
    EXPECT_FALSE(port.Write("PS;"));
    port.Close(); // already closed: no second event
    EXPECT_EQ(log.Count("close"), 1);
}

// A USB adapter pulled and put back: its name (a udev link) stays, the
// device behind it goes and a new one comes. The same port object opens the
// new device under the old name and talks to it.
TEST(SerialComPortLink, ADeviceThatVanishesAndComesBackUnderItsNameIsOpenedAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("radio"));
    auto first = std::make_unique<Pty>();
    QString why;
    ASSERT_TRUE(first->LinkAs(link, &why)) << why.toStdString();
    TSerialComPort port;
    port.Port = link;
    EventLog log;
    log.Attach(port);
    ASSERT_TRUE(port.Open(&why)) << why.toStdString();
    ASSERT_TRUE(port.Write("ID;"));
    EXPECT_EQ(ReadMaster(*first, 3), "ID;");

    first->HangUp();
    EXPECT_FALSE(QFileInfo::exists(link));
    ASSERT_TRUE(WaitUntil([&] { return log.Count("error") > 0; }));
    EXPECT_EQ(log.events, (std::vector<std::string>{"open", "close", "error"}));
    EXPECT_TRUE(log.lastError.startsWith(QStringLiteral("Lost the connection to %1 (").arg(link)))
        << log.lastError.toStdString();

    // While nothing is behind the name, opening says why and raises nothing.
    EXPECT_FALSE(port.Open(&why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("Cannot open %1: ").arg(link))) << why.toStdString();
    EXPECT_EQ(log.events.size(), 3u);

    Pty second;
    ASSERT_TRUE(second.LinkAs(link, &why)) << why.toStdString();
    first.reset();
    ASSERT_TRUE(port.Open(&why)) << why.toStdString();
    EXPECT_EQ(log.events, (std::vector<std::string>{"open", "close", "error", "open"}));
    second.Write("ID0310;");
    ASSERT_TRUE(WaitUntil([&] { return log.received.size() >= 7; }));
    EXPECT_EQ(log.received, "ID0310;");
    ASSERT_TRUE(port.Write("FA;"));
    EXPECT_EQ(ReadMaster(second, 3), "FA;");
}

// The line gets a command when it is handed over, not when the event loop
// next comes round: a loop kept busy must not send two commands handed over
// a pause apart back to back.
TEST_F(SerialComPortTest, AWriteReachesTheDeviceBeforeTheEventLoopRuns)
{
    OpenPort();
    ASSERT_TRUE(port.Write("PS;"));
    EXPECT_EQ(pty.ReadAvailable(), "PS;");
    EXPECT_TRUE(port.WaitForWritten(0));
}

TEST_F(SerialComPortTest, ReopensAfterCloseWithoutStaleInput)
{
    OpenPort();
    port.Close();
    port.Close();
    EXPECT_EQ(log.events, (std::vector<std::string>{"open", "close"}));
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(port.Write("FA;"));
    EXPECT_EQ(port.Read(10), QByteArray());
    EXPECT_EQ(port.InputCount(), 0);

    // Sent while nobody listened: a partial answer from before.
    pty.Write("FB007");
    ASSERT_TRUE(WaitUntil([&] { return pty.SlaveInputPending() == 5; }));
    OpenPort();
    pty.Write("PS1;");
    ASSERT_TRUE(WaitUntil([&] { return log.received.size() >= 4; }));
    EXPECT_EQ(log.received, "PS1;");
    EXPECT_EQ(log.events, (std::vector<std::string>{"open", "close", "open"}));
    EXPECT_TRUE(port.Write("FA;"));
    EXPECT_EQ(ReadMaster(pty, 3), "FA;");
}

TEST_F(SerialComPortTest, OpenFailuresAreReportedAndRaiseNoEvents)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString device;
        TBaudRate rate;
        const char* mentions;
    };
    const Case cases[] = {
        {"no port chosen", "", TBaudRate::br38400, ""},
        {"missing device", dir.path() + "/ttyUSB9", TBaudRate::br38400, "ttyUSB9"},
        {"custom rate without a value", pty.SlavePath(), TBaudRate::brCustom, "custom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.Port = c.device;
        port.BaudRate = c.rate;
        port.CustomBaudRate = 0;
        QString error;
        EXPECT_FALSE(port.Open(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
        EXPECT_FALSE(port.Connected());
        EXPECT_FALSE(port.Open()); // no error text wanted: still fails cleanly
    }
    EXPECT_TRUE(log.events.empty());
}

TEST_F(SerialComPortTest, SecondPortOnTheSameDeviceIsRefused)
{
    OpenPort();
    TSerialComPort second;
    EventLog secondLog;
    secondLog.Attach(second);
    second.Port = pty.SlavePath();
    QString error;
    EXPECT_FALSE(second.Open(&error));
    EXPECT_TRUE(error.contains(pty.SlavePath())) << error.toStdString();
    EXPECT_NE(error.indexOf("lock", 0, Qt::CaseInsensitive), -1) << error.toStdString();
    EXPECT_TRUE(secondLog.events.empty());

    // The first one is not disturbed.
    pty.Write("ID0251;");
    ASSERT_TRUE(WaitUntil([&] { return log.received.size() >= 7; }));
    EXPECT_EQ(log.received, "ID0251;");
    EXPECT_TRUE(secondLog.received.isEmpty());

    // Once the first lets go the device is free again.
    port.Close();
    EXPECT_TRUE(second.Open(&error)) << error.toStdString();
}

TEST_F(SerialComPortTest, DestroyingAnOpenPortReleasesTheDeviceSilently)
{
    {
        TSerialComPort scoped;
        EventLog scopedLog;
        scopedLog.Attach(scoped);
        scoped.Port = pty.SlavePath();
        ASSERT_TRUE(scoped.Open());
        scopedLog.events.clear();
        scoped.OnAfterClose = [] { ADD_FAILURE() << "no events while being destroyed"; };
    }
    OpenPort();
}

TEST_F(SerialComPortTest, ClosingFromTheReceiveHandlerIsSafe)
{
    port.OnRxChar = [&](int count) {
        log.received += port.Read(count);
        port.Close();
    };
    OpenPort();
    pty.Write("PS0;");
    ASSERT_TRUE(WaitUntil([&] { return log.Count("close") == 1; }));
    EXPECT_EQ(log.received, "PS0;");
    RunEventLoopFor(20);
    EXPECT_EQ(log.events, (std::vector<std::string>{"open", "close"}));
    log.Attach(port);
    OpenPort();
    pty.Write("PS1;");
    ASSERT_TRUE(WaitUntil([&] { return log.received.endsWith("PS1;"); }));
}

// A receive handler may run an event loop of its own (a window laying itself
// out when the radio names its model): what arrives meanwhile must still be
// handed over once it returns, not wait for the radio's next byte.
TEST_F(SerialComPortTest, WhatArrivesWhileTheReceiveHandlerRunsAnEventLoopIsHandedOverAfter)
{
    int calls = 0;
    port.OnRxChar = [&](int count) {
        ++calls;
        log.received += port.Read(count);
        if (calls == 1) {
            pty.Write("FA;");
            ASSERT_TRUE(WaitUntil([&] { return port.InputCount() == 3; }));
        }
    };
    OpenPort();
    pty.Write("ID0251;");
    ASSERT_TRUE(WaitUntil([&] { return log.received == "ID0251;FA;"; })) << log.received.toStdString();
    EXPECT_EQ(calls, 2);

    // Without anything new, the handler is not called again.
    RunEventLoopFor(30);
    EXPECT_EQ(calls, 2);
}

// A handler that leaves bytes unread is not pressed with them again: only
// new bytes call it.
TEST_F(SerialComPortTest, BytesTheHandlerLeavesAreNotReportedAgainUntilMoreArrive)
{
    std::vector<int> counts;
    port.OnRxChar = [&](int count) { counts.push_back(count); };
    OpenPort();
    pty.Write("PS1;");
    ASSERT_TRUE(WaitUntil([&] { return !counts.empty(); }));
    RunEventLoopFor(30);
    EXPECT_EQ(counts, std::vector<int>{4});
    pty.Write("AI0;");
    ASSERT_TRUE(WaitUntil([&] { return counts.size() == 2; }));
    EXPECT_EQ(counts.back(), 8);
}

TEST(SerialComPortList, NamesDevicePathsSortedOnce)
{
    const QStringList ports = TSerialComPort::AvailablePorts();
    for (const QString& name : ports)
        EXPECT_TRUE(name.startsWith("/dev/")) << name.toStdString();
    QStringList sorted = ports;
    sorted.sort();
    sorted.removeDuplicates();
    EXPECT_EQ(ports, sorted);
}

} // namespace
