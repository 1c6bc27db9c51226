/*
 * Checks the module that ties a radio port, the CAT engine, the settings, the menu actions and the
 * remote and IPC modules together. Most tests give it a fake port and recording doubles, feed it
 * settings, CAT text or triggered actions, and read the results from the engine and the recorded
 * lists. Settings must be loaded into the ini object before IniRead, which finds that object
 * without being handed it. The tests about lost devices use the program's serial port on a
 * simulated radio's pseudo-terminal instead. There the manual clock drives the timers while the
 * line answers in real time, so both have to be moved along.
 */
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleIni.h"
#include "platform/serial/SerialComPort.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::ManualTimers;
using Texts = std::vector<std::string>;

namespace {

// A radio port without a device: Open and Close raise the port's events,
// Inject delivers received text like the line would.
class FakeRadioPort final : public platform::TComPort {
public:
    // Opening an open port succeeds without raising the event again. The flag is set before
    // OnAfterOpen runs, so a handler already sees the port as connected.
    bool Open(QString* error = nullptr) override
    {
        if (refuseOpen) {
            if (error)
                *error = "refused";
            return false;
        }
        if (!open) {
            open = true;
            if (OnAfterOpen)
                OnAfterOpen();
        }
        return true;
    }
    // A port that is closed already raises nothing. As in Open, the flag changes before the
    // handler runs.
    void Close() override
    {
        if (!open)
            return;
        open = false;
        if (OnAfterClose)
            OnAfterClose();
    }
    bool Connected() const override { return open; }
    QByteArray Read(int maxCount) override
    {
        // This may return less than maxCount, so the size of the part, not maxCount, says how much
        // to take off the input.
        const QByteArray part = input.left(maxCount);
        input.remove(0, part.size());
        return part;
    }
    int InputCount() const override { return int(input.size()); }
    bool Write(const QByteArray& data) override
    {
        // Keeps the bytes even while closed; the return value alone tells the caller that the port
        // was not open.
        written += data;
        return open;
    }
    bool SetDTR(bool) override { return false; }
    bool SetRTS(bool) override { return false; }

    void Inject(const QByteArray& text)
    {
        input += text;
        // Passes on the whole unread count, which includes bytes left over from an earlier Inject.
        if (OnRxChar)
            OnRxChar(int(input.size()));
    }

    bool open = false;
    bool refuseOpen = false;
    QByteArray input;
    QByteArray written;
};

class RecordingServer final : public IDMServer {
public:
    void IniRead() override {}
    void IniWrite() override {}
    void Open() override {}
    void Close() override {}
    void ServerBroadcastMessage(const QString& Line) override { lines.push_back(Line.toStdString()); }
    Texts lines;
};

class RecordingClient final : public IDMClient {
public:
    void IniRead() override {}
    void IniWrite() override {}
    void Update() override {}
    void Close() override {}
    void Send(const QString& Line) override { sent.push_back(Line.toStdString()); }
    void RemoteClientSend(const QString& Line) override { remote.push_back(Line.toStdString()); }
    void SetClientConnectActionEnabled(bool) override {}
    int32_t ActiveRemoteBase() const override { return -1; }
    TRemoteBaseParameter GetRemoteBase(int32_t) const override { return {}; }
    Texts sent;
    Texts remote;
};

// Logs mirrored values as "Name=value" in one list, so tests can check both content and order. The
// session name and the enabled flag are plain state and do not appear in that list.
class RecordingIPCServer final : public IIPCServer {
public:
    QString SessionName() const override { return session; }
    void SetSessionName(const QString& Value) override { session = Value; }
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool Value) override { enabled = Value; }
    void Open() override { calls.push_back("Open"); }
    void Close() override { calls.push_back("Close"); }
    void SetFrequencyA(int32_t v) override { calls.push_back("FrequencyA=" + std::to_string(v)); }
    void SetFrequencyB(int32_t v) override { calls.push_back("FrequencyB=" + std::to_string(v)); }
    // Modes are logged as their enum numbers, so an expectation has to convert its TMode in the
    // same way.
    void SetModeA(TMode v) override { calls.push_back("ModeA=" + std::to_string(int(v))); }
    void SetModeB(TMode v) override { calls.push_back("ModeB=" + std::to_string(int(v))); }
    void SetPowerLevel(uint8_t v) override { calls.push_back("PowerLevel=" + std::to_string(v)); }
    void SetPowerSwitch(bool v) override { calls.push_back(std::string("PowerSwitch=") + (v ? "1" : "0")); }
    void SetSplit(bool v) override { calls.push_back(std::string("Split=") + (v ? "1" : "0")); }
    void SetTX(bool v) override { calls.push_back(std::string("TX=") + (v ? "1" : "0")); }
    QString session;
    bool enabled = false;
    Texts calls;
};

// For lists that may hold other entries as well; where the exact content matters, the tests
// compare the whole list.
bool Contains(const Texts& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class DataModuleFT2KTest : public ::testing::Test {
protected:
    DataModuleFT2KTest()
    {
        auto p = std::make_unique<FakeRadioPort>();
        // The module takes ownership on the next line. This pointer, like ipc below, is valid only
        // as long as ft2k lives.
        port = p.get();
        ft2k = std::make_unique<TDMFT2K>(std::move(p));
        auto i = std::make_unique<RecordingIPCServer>();
        ipc = i.get();
        ft2k->SetIPCServer(std::move(i));
        ft2k->SetRemoteModules(&server, &client);
        ft2k->FT2KCATCommandTXEvent = [this](const QString& c) { tx.push_back(c.toStdString()); };
        ft2k->FT2KCATCommandRXEvent = [this](const QString& c) { rx.push_back(c.toStdString()); };
        // Nothing has been written to this path yet, so opening has to succeed for a missing file
        // too.
        EXPECT_TRUE(ini.Open(path));
    }

    // Replaces the whole settings file and opens it again; the module sees nothing of it until
    // IniRead. A failed ASSERT in here ends this helper, not the test that called it.
    void LoadSettings(const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // Closed before it is opened again, so that the text has left the write buffer.
        f.close();
        ASSERT_TRUE(ini.Open(path));
    }

    TFTCATInterface& engine() { return ft2k->FTCATInterface(); }
    // Takes effect on a module that already exists, since the role is looked up when something is
    // relayed.
    void SetRole(TApplicationType role) { ini.Application.ApplicationType = role; }

    // The clock comes first and the module after the settings and the remote doubles. Members are
    // destroyed in reverse, so the module goes while the things it refers to still exist.
    ManualTimers timers;
    QTemporaryDir dir;
    QString path = dir.path() + "/Mavrotel.ini";
    TDMIni ini;
    RecordingServer server;
    RecordingClient client;
    FakeRadioPort* port = nullptr;
    RecordingIPCServer* ipc = nullptr;
    std::unique_ptr<TDMFT2K> ft2k;
    Texts tx;
    Texts rx;
};

TEST_F(DataModuleFT2KTest, CreatesThePortAndEngineAsTheRadioNeedsThem)
{
    // The global accessor gives the module that was just made.
    EXPECT_EQ(&DMFT2K(), ft2k.get());
    const platform::TComPort& p = ft2k->RadioComPort();
    EXPECT_EQ(p.BaudRate, platform::TBaudRate::br38400);
    EXPECT_EQ(p.DataBits, platform::TDataBits::dbEight);
    EXPECT_EQ(p.Parity, platform::TParityBits::prNone);
    EXPECT_EQ(p.StopBits, platform::TStopBits::sbTwoStopBits);
    EXPECT_EQ(p.FlowControl.ControlDTR, platform::TDTRFlowControl::dtrDisable);
    EXPECT_EQ(p.FlowControl.ControlRTS, platform::TRTSFlowControl::rtsDisable);
    EXPECT_FALSE(p.FlowControl.OutCTSFlow || p.FlowControl.XonXoffIn || p.FlowControl.XonXoffOut);
    EXPECT_EQ(engine().COMPort(), port);
    EXPECT_EQ(engine().MyBands(), "1111111111110");
    EXPECT_EQ(engine().Transceiver(), TTransceiver::FT2000);
    // The server was handed over after the module was built, so the module names the session when
    // it receives the server.
    EXPECT_EQ(ipc->session, "Mavrotel");
    EXPECT_FALSE(port->open) << "no device opens at creation";
}

TEST_F(DataModuleFT2KTest, RateAndStopBitTextsAreComparedWithoutCaseAndUnknownOnesFallBack)
{
    using platform::TBaudRate;
    // Apart from case the text must match exactly. A leading space is not trimmed and 4801 is not
    // rounded to 4800: both give 9600.
    const std::pair<const char*, TBaudRate> rates[] = {
        {"Custom", TBaudRate::brCustom}, {"custom", TBaudRate::brCustom}, {"110", TBaudRate::br110},
        {"4800", TBaudRate::br4800},     {"14400", TBaudRate::br14400},   {"38400", TBaudRate::br38400},
        {"57600", TBaudRate::br57600},   {"256000", TBaudRate::br256000}, {"4801", TBaudRate::br9600},
        {"", TBaudRate::br9600},         {" 4800", TBaudRate::br9600},    {"fast", TBaudRate::br9600},
    };
    for (const auto& [text, rate] : rates) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TDMFT2K::StrToBaudRate(text), rate);
    }
    // Walks the enum by number, which relies on the rates being numbered without gaps from 0 up to
    // br256000. A new rate past that end would need the bound moved.
    for (int i = 0; i <= static_cast<int>(TBaudRate::br256000); ++i) {
        const auto rate = static_cast<TBaudRate>(i);
        EXPECT_EQ(TDMFT2K::StrToBaudRate(TDMFT2K::BaudRateToStr(rate)), rate);
    }

    using platform::TStopBits;
    // The decimal sign is a point whatever the locale, so "1,5" is unknown and falls back to one
    // stop bit.
    const std::pair<const char*, TStopBits> stops[] = {
        {"1", TStopBits::sbOneStopBit},  {"1.5", TStopBits::sbOne5StopBits}, {"2", TStopBits::sbTwoStopBits},
        {"3", TStopBits::sbOneStopBit},  {"", TStopBits::sbOneStopBit},      {"1,5", TStopBits::sbOneStopBit},
    };
    for (const auto& [text, bits] : stops) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TDMFT2K::StrToStopBits(text), bits);
    }
    EXPECT_EQ(TDMFT2K::StopBitsToStr(TStopBits::sbOne5StopBits), "1.5");
}

TEST_F(DataModuleFT2KTest, ReadsEveryKeyOfItsSections)
{
    LoadSettings("[COMPort]\n"
                 "Port=/dev/serial/by-id/usb-Silicon_Labs_CP2102_UART-if00-port0\n"
                 "BaudRate=4800\n"
                 "StopBits=1.5\n"
                 "RTS=1\n"
                 "[General]\n"
                 "AutoDetect=0\n"
                 "Transceiver=FTDX5000\n"
                 "BandmapVFO=b\n"
                 "ClarifierRange=5000\n"
                 "[Presets]\n"
                 "CW=MD03;PC050;\n"
                 "SSB=\n"
                 "[CATInterface]\n"
                 "ContourGain=-7\n"
                 "[IPCServer]\n"
                 "Enabled=1\n");
    ft2k->IniRead();

    const platform::TComPort& p = ft2k->RadioComPort();
    EXPECT_EQ(p.Port, "/dev/serial/by-id/usb-Silicon_Labs_CP2102_UART-if00-port0");
    EXPECT_EQ(p.BaudRate, platform::TBaudRate::br4800);
    EXPECT_EQ(p.StopBits, platform::TStopBits::sbOne5StopBits);
    EXPECT_EQ(p.FlowControl.ControlRTS, platform::TRTSFlowControl::rtsEnable);
    EXPECT_FALSE(engine().TransceiverAutoDetect());
    // With detection off, the stored model name decides.
    EXPECT_EQ(engine().Transceiver(), TTransceiver::FTDX5000);
    // Only an upper-case "B" follows VFO B.
    EXPECT_EQ(engine().GUISettings().BandmapVFO(), TVFO::vfoA);
    EXPECT_EQ(engine().ClarifierRange(), 5000);
    EXPECT_EQ(engine().RX().ContourGain(), -7);
    // There is no ShowMeter key in this file, so this is the default.
    EXPECT_TRUE(engine().ShowMeter());
    // No DigitalMeter key: the FT DX 5000 starts with the analogue meter.
    EXPECT_FALSE(engine().DigitalMeter());
    EXPECT_FALSE(ft2k->MeterDigitalAction->isChecked());
    EXPECT_TRUE(ft2k->MeterAnalogAction->isChecked());
    // The preset text is kept as it stands, with its separators.
    EXPECT_EQ(engine().Presets().PresetsCW(), "MD03;PC050;");
    EXPECT_TRUE(ft2k->LoadPresetsCWAction->isEnabled());
    // An SSB key that is present but empty counts the same as the missing RTTY and JT65 keys:
    // there is nothing to load.
    EXPECT_FALSE(ft2k->LoadPresetsSSBAction->isEnabled());
    EXPECT_FALSE(ft2k->LoadPresetsRTTYAction->isEnabled());
    EXPECT_FALSE(ft2k->LoadPresetsJT65Action->isEnabled());
    EXPECT_TRUE(ipc->enabled);
}

TEST_F(DataModuleFT2KTest, MissingAndMalformedValuesGiveTheirDefaults)
{
    LoadSettings("[COMPort]\n"
                 "BaudRate=4801\n"
                 "RTS=maybe\n"
                 "[General]\n"
                 "Transceiver=FT-950\n"
                 "BandmapVFO=B\n"
                 "ShowMeter=yes\n"
                 "ClarifierRange=wide\n"
                 "[CATInterface]\n"
                 "ContourGain=-\n");
    // Set beforehand to show that a missing Port key clears the name and does not leave the old
    // one standing.
    ft2k->RadioComPort().Port = "/dev/ttyUSB3";
    ft2k->IniRead();

    const platform::TComPort& p = ft2k->RadioComPort();
    EXPECT_EQ(p.Port, "") << "a missing port key chooses no port";
    // An unknown rate and a missing one are different cases: 4801 falls back to 9600, not to the
    // 38400 the port was created with.
    EXPECT_EQ(p.BaudRate, platform::TBaudRate::br9600);
    EXPECT_EQ(p.StopBits, platform::TStopBits::sbTwoStopBits) << "a missing key keeps the current setting";
    EXPECT_EQ(p.FlowControl.ControlRTS, platform::TRTSFlowControl::rtsDisable);
    EXPECT_EQ(engine().Transceiver(), TTransceiver::FT2000) << "an unknown model name is the FT-2000";
    EXPECT_EQ(engine().GUISettings().BandmapVFO(), TVFO::vfoB);
    // "yes" does not switch the meter on here; it is no valid value, and the default happens to be
    // on. In the same way "maybe" leaves RTS at its default, off.
    EXPECT_TRUE(engine().ShowMeter());
    EXPECT_TRUE(engine().DigitalMeter());
    EXPECT_TRUE(ft2k->MeterDigitalAction->isChecked());
    EXPECT_EQ(engine().ClarifierRange(), 9999);
    // A lone minus sign is not a number, so the default of -15 applies, as 9999 does for "wide"
    // above.
    EXPECT_EQ(engine().RX().ContourGain(), -15);
    EXPECT_FALSE(ipc->enabled);
}

TEST_F(DataModuleFT2KTest, WritesItsKeysInOrderAndLeavesOtherKeysAlone)
{
    LoadSettings("; station settings\n"
                 "[General]\n"
                 "ApplicationType=0\n"
                 "Callsign=DL1ABC\n");
    ft2k->RadioComPort().Port = "/dev/ttyUSB0";
    ft2k->IniWrite();

    const platform::TMemIniFile& f = ini.Ini();
    // General keeps its place because the file already had it. The other sections are added behind
    // it in the order they are written.
    EXPECT_EQ(f.ReadSections(), QStringList({"General", "COMPort", "Presets", "CATInterface", "IPCServer"}));
    EXPECT_EQ(f.ReadSectionValues("COMPort"),
              QStringList({"Port=/dev/ttyUSB0", "BaudRate=38400", "StopBits=2", "RTS=0"}));
    // The two keys already in the file stay in front, and the module's keys follow. The stored
    // role is not touched, as it is not among the keys written here.
    EXPECT_EQ(f.ReadSectionValues("General"),
              QStringList({"ApplicationType=0", "Callsign=DL1ABC", "AutoDetect=1", "Transceiver=FT2000",
                           "TransceiverID=", "BandmapVFO=A", "ShowMeter=1", "DigitalMeter=1",
                           "ClarifierRange=9999"}));
    EXPECT_EQ(f.ReadSectionValues("Presets"), QStringList({"CW=", "SSB=", "RTTY=", "JT65="}));
    EXPECT_EQ(f.ReadSectionValues("CATInterface"), QStringList({"ContourGain=-15"}));
    EXPECT_EQ(f.ReadSectionValues("IPCServer"), QStringList({"Enabled=0"}));
    // A comment line in the file survives the write as well.
    EXPECT_EQ(f.GetStrings().first(), "; station settings");
}

TEST_F(DataModuleFT2KTest, WhatIsWrittenReadsBackTheSame)
{
    LoadSettings("[COMPort]\n"
                 "Port=/dev/pts/Radio-Link\n"
                 "BaudRate=custom\n"
                 "StopBits=1\n"
                 "RTS=1\n"
                 "[General]\n"
                 "AutoDetect=0\n"
                 "Transceiver=FT950\n"
                 "BandmapVFO=B\n"
                 "ShowMeter=0\n"
                 "DigitalMeter=1\n"
                 "ClarifierRange=2500\n"
                 "[Presets]\n"
                 "RTTY=MD06;\n"
                 "[CATInterface]\n"
                 "ContourGain=3\n"
                 "[IPCServer]\n"
                 "Enabled=1\n");
    ft2k->IniRead();
    // Emptied so that the lines saved next come from the module's state and cannot be left over
    // from the loaded file.
    ini.Ini().Clear();
    ft2k->IniWrite();
    const QStringList written = ini.Ini().GetStrings();

    // A second module, without an IPC server, reads what the first one wrote into the same ini
    // object.
    auto p2 = std::make_unique<FakeRadioPort>();
    TDMFT2K second(std::move(p2));
    second.IniRead();
    const platform::TComPort& p = second.RadioComPort();
    EXPECT_EQ(p.Port, "/dev/pts/Radio-Link");
    // Loaded as "custom" in lower case, so the rate has passed through both text conversions by
    // now.
    EXPECT_EQ(p.BaudRate, platform::TBaudRate::brCustom);
    EXPECT_EQ(p.StopBits, platform::TStopBits::sbOneStopBit);
    EXPECT_EQ(p.FlowControl.ControlRTS, platform::TRTSFlowControl::rtsEnable);
    const TFTCATInterface& e = second.FTCATInterface();
    EXPECT_FALSE(e.TransceiverAutoDetect());
    EXPECT_EQ(e.Transceiver(), TTransceiver::FT950);
    EXPECT_EQ(e.GUISettings().BandmapVFO(), TVFO::vfoB);
    EXPECT_FALSE(e.ShowMeter());
    EXPECT_EQ(e.ClarifierRange(), 2500);
    EXPECT_EQ(e.RX().ContourGain(), 3);
    EXPECT_EQ(e.Presets().PresetsRTTY(), "MD06;");
    EXPECT_TRUE(second.LoadPresetsRTTYAction->isEnabled());

    // Cleared once more: the second module has to produce every line itself, the IPC setting
    // included.
    ini.Ini().Clear();
    second.IniWrite();
    // The IPC server is not there for the second module; its stored setting still is.
    EXPECT_EQ(ini.Ini().GetStrings(), written);
}

TEST_F(DataModuleFT2KTest, AFreshEngineAsksForTheIdentificationInsteadOfTakingTheStoredOne)
{
    LoadSettings("[General]\nAutoDetect=1\nTransceiver=FT2000\nTransceiverID=0362\n");
    ft2k->IniRead();
    // The stored number 0362 belongs to another model, as the next test shows. A fresh engine
    // ignores it, asks the radio, and keeps the model named in the file until an answer comes.
    EXPECT_TRUE(Contains(tx, "ID;"));
    EXPECT_EQ(engine().Identification(), "");
    EXPECT_EQ(engine().Transceiver(), TTransceiver::FT2000);
}

TEST_F(DataModuleFT2KTest, ARestartWhileTheRadioIsOfflineTakesTheStoredIdentification)
{
    LoadSettings("[COMPort]\nPort=fake\n[General]\nAutoDetect=1\nTransceiver=FT2000\nTransceiverID=0362\n");
    ft2k->IniRead();
    // The first read has left a fresh engine. Opening it here brings it to the offline state,
    // which is the case under test.
    engine().SetUsingCOMPort(true);
    engine().Open();
    ASSERT_EQ(engine().ComState(), TComState::csOffline);
    engine().PrepareTX(); // offline: the report state
    // The first read asked for the identification; without this the check at the end would find
    // that old "ID;".
    tx.clear();

    ft2k->IniRead();
    EXPECT_EQ(engine().Identification(), "0362");
    // The number wins over the name: the file says FT2000, but 0362 stands for the FTDX5000.
    EXPECT_EQ(engine().Transceiver(), TTransceiver::FTDX5000);
    EXPECT_FALSE(Contains(tx, "ID;"));
}

TEST_F(DataModuleFT2KTest, PortEventsDriveTheEngineInTheirOrder)
{
    Texts events;
    // The three callbacks write into one list, because the test is about their order relative to
    // each other.
    ft2k->RadioComPortEvent = [&](TCOMPortState s) { events.push_back("port:" + std::to_string(int(s))); };
    engine().OnComState = [&](TComState s) { events.push_back("ComState:" + std::to_string(int(s))); };
    engine().OnCAT = [&](bool v) { events.push_back(std::string("CAT:") + (v ? "1" : "0")); };
    port->Port = "fake";

    ASSERT_TRUE(port->Open());
    // The engine changes its state before the port event is passed on, so a listener to that event
    // finds the engine ready.
    EXPECT_EQ(events, (Texts{"ComState:1", "port:" + std::to_string(int(TCOMPortState::comOpen))}));

    events.clear();
    // The second command is cut in the middle. Only the complete one is handled and reported; the
    // rest waits in the engine until the next bytes bring its semicolon.
    port->Inject("FA14250000;FB0705");
    EXPECT_EQ(engine().FrequencyA(), 14250000);
    EXPECT_EQ(rx, Texts{"FA14250000;"});
    EXPECT_TRUE(engine().CAT());
    port->Inject("0000;");
    EXPECT_EQ(engine().FrequencyB(), 7050000);

    events.clear();
    port->Close();
    // On closing the order is the other way round: the port event comes first and the loss of CAT
    // after it.
    EXPECT_EQ(events, (Texts{"port:" + std::to_string(int(TCOMPortState::comClosed)), "CAT:0"}));
}

TEST_F(DataModuleFT2KTest, AnswersAndTheMeterSwitchAreRelayedByRole)
{
    // What a role does with an answer from the radio and with a change of the meter switch:
    // broadcast it to clients, send it to the server, or neither.
    struct Row {
        TApplicationType role;
        bool broadcasts;
        bool sendsToServer;
    };
    const Row rows[] = {
        {TApplicationType::isLocal, false, false},
        {TApplicationType::isLocalAndRemoteServer, true, false},
        {TApplicationType::isRemoteServer, true, false},
        {TApplicationType::isRemoteClient, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.role));
        SetRole(r.role);
        server.lines.clear();
        client.remote.clear();
        rx.clear();
        // The row before ended with the meters switched off. They are switched on again here so
        // that the trigger below turns them off in each row.
        if (!engine().ShowMeter()) {
            engine().PrepareTX();
            engine().SetShowMeter(true);
        }
        ASSERT_TRUE(ft2k->ShowMeterAction->isChecked());
        // Switching the meters back on may have relayed lines of its own, so the lists are emptied
        // a second time.
        server.lines.clear();
        client.remote.clear();

        engine().HandleCATCommand("FA14250000;");
        EXPECT_EQ(rx, Texts{"FA14250000;"});
        // Broadcast answers carry "A0:" in front, while the meter line below is sent without it.
        EXPECT_EQ(server.lines, r.broadcasts ? Texts{"A0:FA14250000;"} : Texts{});

        server.lines.clear();
        ft2k->ShowMeterAction->trigger(); // meters off
        EXPECT_FALSE(engine().ShowMeter());
        EXPECT_FALSE(ft2k->ShowMeterAction->isChecked());
        EXPECT_EQ(Contains(server.lines, "SM:0"), r.broadcasts);
        // A client reports its meter switch through RemoteClientSend, not through Send, which the
        // sink uses for radio commands.
        EXPECT_EQ(client.remote, r.sendsToServer ? Texts{"SM:0"} : Texts{});
        if (r.broadcasts) {
            // Other lines may go before it, but the meter line has to be the last.
            EXPECT_EQ(server.lines.back(), "SM:0");
        }
        EXPECT_TRUE(client.sent.empty()) << "answers never go to the server";
    }
}

TEST_F(DataModuleFT2KTest, WithoutRemoteModulesNothingIsRelayed)
{
    SetRole(TApplicationType::isRemoteServer);
    // The server role would broadcast, so it reaches the null check for the server module; the
    // local handlers go on working.
    ft2k->SetRemoteModules(nullptr, nullptr);
    engine().HandleCATCommand("FA14250000;");
    ft2k->ShowMeterAction->trigger();
    EXPECT_EQ(rx.front(), "FA14250000;");
    EXPECT_TRUE(server.lines.empty());
}

TEST_F(DataModuleFT2KTest, TheRadioStateIsMirroredIntoTheIPCServer)
{
    // Several commands in one text are handled one after another. The server also hears of other
    // changes on the way, so the entries are looked up singly.
    engine().HandleCATCommand("FA14100000;MD02;FT1;TX2;");
    EXPECT_TRUE(Contains(ipc->calls, "FrequencyA=14100000"));
    EXPECT_TRUE(Contains(ipc->calls, "ModeA=" + std::to_string(int(TMode::mdUSB))));
    EXPECT_TRUE(Contains(ipc->calls, "Split=1"));
    EXPECT_TRUE(Contains(ipc->calls, "TX=1"));

    ipc->calls.clear();
    engine().HandleCATCommand("TX0;");
    // Compared whole this time: ending a transmission must not repeat values that did not change.
    EXPECT_EQ(ipc->calls, Texts{"TX=0"});
}

TEST_F(DataModuleFT2KTest, MeterActionsFollowTheEngineAndTheFT950KeepsItsDigitalMeter)
{
    // The fresh module starts with the digital meter, so this is a real change.
    ft2k->MeterAnalogAction->trigger();
    EXPECT_FALSE(engine().DigitalMeter());
    EXPECT_TRUE(ft2k->MeterAnalogAction->isChecked());
    EXPECT_FALSE(ft2k->MeterDigitalAction->isChecked());
    ft2k->MeterDigitalAction->trigger();
    EXPECT_TRUE(engine().DigitalMeter());
    EXPECT_TRUE(ft2k->MeterDigitalAction->isChecked());

    engine().SetTransceiver(TTransceiver::FT950);
    // Triggering a checkable action changes its check mark by itself. The module therefore has to
    // put the marks back when the FT950 refuses the analogue meter.
    ft2k->MeterAnalogAction->trigger();
    EXPECT_TRUE(engine().DigitalMeter());
    EXPECT_TRUE(ft2k->MeterDigitalAction->isChecked());
    EXPECT_FALSE(ft2k->MeterAnalogAction->isChecked());
}

TEST_F(DataModuleFT2KTest, PresetsLoadOnlyOnceSaved)
{
    QAction* load = ft2k->LoadPresetsSSBAction;
    EXPECT_FALSE(load->isEnabled());
    // Saving takes the preset from the engine's present state, which is what makes loading
    // possible.
    ft2k->SavePresetsSSBAction->trigger();
    EXPECT_TRUE(load->isEnabled());
    const QString preset = engine().Presets().PresetsSSB();
    ASSERT_FALSE(preset.isEmpty());

    tx.clear();
    load->trigger();
    ASSERT_EQ(tx.size(), 1u);
    // The preset goes out as one text and not command by command. A closing semicolon is added if
    // the saved text lacks it.
    EXPECT_EQ(QString::fromStdString(tx[0]), preset.endsWith(';') ? preset : preset + ';');
    EXPECT_TRUE(engine().Presets().PresetsCW().isEmpty()) << "each action works on its own preset";
}

TEST_F(DataModuleFT2KTest, ActionsCarryTheirShortcutsCategoriesAndTags)
{
    // One expected row per action. The tag is the number stored as the action's data: the preset's
    // index for presets and the step size for the resolution choices.
    struct Row {
        QAction* action;
        const char* category;
        const char* shortcut;
        int tag;
    };
    const TDMFT2K& m = *ft2k;
    const Row rows[] = {
        {m.LoadPresetsCWAction, "Presets", "Ctrl+Shift+C", 0},
        {m.LoadPresetsSSBAction, "Presets", "Ctrl+Shift+S", 1},
        {m.LoadPresetsRTTYAction, "Presets", "Ctrl+Shift+R", 2},
        {m.LoadPresetsJT65Action, "Presets", "Ctrl+Shift+J", 3},
        {m.SavePresetsJT65Action, "Presets", "", 3},
        {m.ShowMeterAction, "ShowMeter", "", 0},
        {m.BandDownAction, "Tuning", "Alt+F1", 0},
        {m.BandUpAction, "Tuning", "Alt+F2", 0},
        {m.ClarifierClearAction, "Clarifier", "Ctrl+Z", 0},
        {m.ClarifierDownAction, "Clarifier", "Shift+Down", 0},
        {m.ClarifierUpAction, "Clarifier", "Shift+Up", 0},
        {m.ClarifierRXAction, "Clarifier", "Ctrl+F1", 0},
        {m.ClarifierTXAction, "Clarifier", "Ctrl+F2", 0},
        {m.FrequencyAToBAction, "Tuning", "Ctrl+F", 0},
        {m.FrequencyBToAAction, "Tuning", "Ctrl+G", 0},
        {m.StepSizeDownAAction, "Resolution", "Ctrl+Right", 0},
        {m.StepSizeUpAAction, "Resolution", "Ctrl+Left", 0},
        {m.StepSizeDownBAction, "Resolution", "Alt+Right", 0},
        {m.StepSizeUpBAction, "Resolution", "Alt+Left", 0},
        {m.ResolutionA1Action, "Resolution", "Ctrl+1", 1},
        {m.ResolutionA5Action, "Resolution", "Ctrl+5", 10000},
        {m.ResolutionB1Action, "Resolution", "Ctrl+6", 1},
        {m.ResolutionB4Action, "Resolution", "Ctrl+9", 1000},
        {m.ResolutionB5Action, "Resolution", "Ctrl+0", 10000},
        {m.SplitAction, "Tuning", "Ctrl+S", 0},
        {m.SubRXAction, "Tuning", "Ctrl+F9", 0},
        {m.SwapVFOAction, "Tuning", "F10", 0},
        {m.TuneADownAction, "Tuning", "Ctrl+Down", 0},
        {m.TuneAUpAction, "Tuning", "Ctrl+Up", 0},
        {m.TuneBDownAction, "Tuning", "Alt+Down", 0},
        {m.TuneBUpAction, "Tuning", "Alt+Up", 0},
        {m.VFOAToBAction, "Tuning", "Ctrl+T", 0},
        {m.VFOBToAAction, "Tuning", "Shift+F10", 0},
        {m.FT950Action, "Transceiver", "", 0},
    };
    for (const Row& r : rows) {
        // Stops the test before the trace below reads the text of a null action.
        ASSERT_NE(r.action, nullptr);
        SCOPED_TRACE(r.action->text().toStdString());
        EXPECT_EQ(r.action->property("category").toString(), r.category);
        // PortableText gives the same spelling on each platform and in each language, and an
        // action without a shortcut gives an empty text.
        EXPECT_EQ(r.action->shortcut().toString(QKeySequence::PortableText), r.shortcut);
        // Data that was never set also reads as 0, so a 0 in the table does not tell an unset tag
        // from a tag of 0.
        EXPECT_EQ(r.action->data().toInt(), r.tag);
        EXPECT_EQ(r.action->shortcutContext(), Qt::ApplicationShortcut);
    }
    EXPECT_EQ(m.LoadPresetsJT65Action->toolTip(), "Load JT65/JT9 Presets");
    EXPECT_FALSE(m.Band60mAction->isVisible());
    // The third choice is checked on both VFOs at the start, in line with a starting step of 100.
    EXPECT_TRUE(m.ResolutionA3Action->isChecked());
    EXPECT_TRUE(m.ResolutionB3Action->isChecked());
    EXPECT_TRUE(m.ShowMeterAction->isChecked());
    EXPECT_TRUE(m.MeterDigitalAction->isChecked());
    // A count of the whole list, so adding or removing an action means changing it here, even for
    // actions the table leaves out.
    EXPECT_EQ(m.Actions().size(), 48);
}

TEST_F(DataModuleFT2KTest, ResolutionChoicesSetTheirVFOsStepAndCheckOneOfAGroup)
{
    // The fourth choice stands for 1000, as its counterpart on VFO B does in the table above.
    ft2k->ResolutionA4Action->trigger();
    EXPECT_EQ(engine().Tuning().ResolutionA(), 1000);
    EXPECT_TRUE(ft2k->ResolutionA4Action->isChecked());
    EXPECT_FALSE(ft2k->ResolutionA3Action->isChecked());
    EXPECT_TRUE(ft2k->ResolutionB3Action->isChecked()) << "VFO B's group is its own";

    ft2k->ResolutionB1Action->trigger();
    EXPECT_EQ(engine().Tuning().ResolutionB(), 1);
    // The choice for VFO B leaves the step chosen for VFO A at 1000.
    EXPECT_EQ(engine().Tuning().ResolutionA(), 1000);
}

TEST_F(DataModuleFT2KTest, SubReceiverKeyStepsThroughTheModelsReceiverFunctions)
{
    using F = TFunctionRX;
    struct Row {
        TTransceiver model;
        F from;
        const char* sent; // "" for nothing
    };
    // The FT2000 moves among four functions, and the FT950 answers three different states with the
    // same FR4;. A state that is not part of a model's sequence sends nothing, as frxAOff_BRX on
    // the FT2000 or frxARX_BRX on the FT950.
    const Row rows[] = {
        {TTransceiver::FT2000, F::frxARX_BOFF, "FR2;"},   {TTransceiver::FT2000, F::frxAMute_BOFF, "FR3;"},
        {TTransceiver::FT2000, F::frxARX_BRX, "FR0;"},    {TTransceiver::FT2000, F::frxAMute_BRX, "FR1;"},
        {TTransceiver::FT2000, F::frxAOff_BRX, ""},       {TTransceiver::FTDX5000, F::frxAMute_BOFF, "FR3;"},
        {TTransceiver::FT950, F::frxARX_BOFF, "FR4;"},    {TTransceiver::FT950, F::frxAMute_BOFF, "FR4;"},
        {TTransceiver::FT950, F::frxAOff_BMute, "FR4;"},  {TTransceiver::FT950, F::frxAOff_BRX, "FR5;"},
        {TTransceiver::FT950, F::frxARX_BRX, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(int(r.model)) + " from " + std::to_string(int(r.from)));
        engine().SetTransceiver(r.model);
        // From the second row on the engine is already connected. PrepareRX lets it take the
        // starting function directly, and the ASSERT below makes sure that it did.
        engine().PrepareRX();
        engine().SetFunctionRX(r.from);
        ASSERT_EQ(engine().FunctionRX(), r.from);
        // Connected only after the starting function is in place, and tx is emptied afterwards, so
        // that the key's own command stands alone.
        engine().SetComState(TComState::csConnected);
        tx.clear();
        ft2k->SubRXAction->trigger();
        EXPECT_EQ(tx, std::string(r.sent).empty() ? Texts{} : Texts{r.sent});
        EXPECT_EQ(engine().FunctionRX(), r.from) << "while connected the radio's answer changes it";
    }
}

TEST_F(DataModuleFT2KTest, OperatorActionsSendTheirCommandsWhileConnected)
{
    engine().SetComState(TComState::csConnected);
    struct Row {
        QAction* action;
        const char* sent;
    };
    // Each action must send exactly one command, as the whole list is compared. The rows share one
    // engine without a reset between them.
    const Row rows[] = {
        {ft2k->BandDownAction, "BD0;"},
        {ft2k->BandUpAction, "BU0;"},
        {ft2k->ClarifierRXAction, "RT1;"},
        {ft2k->SplitAction, "FT3;"},
        {ft2k->TransmitAction, "MX1;"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sent);
        // Connecting and the row before may have left commands here.
        tx.clear();
        r.action->trigger();
        EXPECT_EQ(tx, Texts{r.sent});
    }
}

// A USB adapter pulled out or a radio switched off at the mains: the port
// goes away under the module, which reports it closed once.
TEST_F(DataModuleFT2KTest, ALostDeviceIsReportedClosedOnce)
{
    testsupport::SimulatedRadio radio(TTransceiver::FT2000);
    QString why;
    ASSERT_TRUE(radio.OpenPty(&why)) << why.toStdString();
    // Built without a port argument, unlike the fixture's module, so it makes its own serial port.
    TDMFT2K real; // the serial port of the program
    std::vector<TCOMPortState> states;
    real.RadioComPortEvent = [&](TCOMPortState s) { states.push_back(s); };
    real.RadioComPort().Port = radio.PortName();
    real.FTCATInterface().SetUsingCOMPort(true);
    ASSERT_TRUE(real.FTCATInterface().Open());
    ASSERT_TRUE(real.RadioComPort().Connected());

    radio.HangUp();
    // The loss is noticed through the real line, not the manual clock, so the test has to wait for
    // it.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !real.RadioComPort().Connected(); }));
    // The condition never holds, so this simply waits 200 ms and gives a second report time to
    // show up.
    testsupport::WaitUntil([] { return false; }, 200);
    // Opened once and closed once: the hang-up does not count as another event after the close.
    EXPECT_EQ(states, (std::vector<TCOMPortState>{TCOMPortState::comOpen, TCOMPortState::comClosed}));
    EXPECT_FALSE(real.FTCATInterface().CAT());
}


// The radio's adapter pulled while the radio was polled, and another radio
// plugged in under the same port name (a link, as udev names adapters): the
// loss is told as a port fault, the port is tried every 3 s, and the radio
// behind it is asked for, identified and polled as at start.
TEST_F(DataModuleFT2KTest, ALostPortIsToldRetriedAndTheRadioBehindItWhenBackIsPolledAsAtStart)
{
    // The link is a name that can later point to another device, which is how a second radio
    // appears on the port that was chosen.
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("ttyUSB-radio"));
    auto first = std::make_unique<testsupport::SimulatedRadio>(TTransceiver::FT2000);
    QString why;
    ASSERT_TRUE(first->OpenPty(&why, link)) << why.toStdString();
    TDMFT2K real;
    TFTCATInterface& e = real.FTCATInterface();
    // The module announces its commands and leaves the writing to others. Without this sink
    // nothing would reach the simulated radio, and it would never answer.
    TRadioCommandSink sink(real.RadioComPort(), [] { return TApplicationType::isLocal; });
    real.FT2KCATCommandTXEvent = [&](const QString& c) { sink.Write(c); };
    std::vector<TCOMPortState> states;
    // This is the engine's own view of the port. It reports faults and retries, while the module's
    // RadioComPortEvent in the test before reports opening and closing.
    e.OnComPortState = [&](TCOMPortState s) { states.push_back(s); };
    real.RadioComPort().Port = link;
    e.SetUsingCOMPort(true);
    ASSERT_TRUE(e.Open());

    // Fake time runs in poll steps while the line answers in real time.
    const auto runUntil = [&](const std::function<bool()>& done) {
        // Each round gives the line up to 5 ms of real time to answer, then moves the timers by
        // one request step. After 12000 ms of fake time the condition is asked one last time.
        for (int64_t ms = 0; ms <= 12000; ms += TFTCATInterface::kRequestInterval) {
            if (testsupport::WaitUntil(done, 5))
                return true;
            timers.Advance(TFTCATInterface::kRequestInterval);
        }
        return done();
    };
    const auto polled = [&](const testsupport::SimulatedRadio& radio, TTransceiver model) {
        // Builds a condition that holds a reference to the radio, so the radio must live as long
        // as the condition is used. It is met when the model is known, the engine has the radio's
        // frequency and the repeating poll is running.
        return [&e, &radio, model] {
            return e.CAT() && e.Transceiver() == model && e.FrequencyA() == radio.Value("FA").toInt()
                && e.PollRequestTimer().Enabled();
        };
    };
    ASSERT_TRUE(runUntil(polled(*first, TTransceiver::FT2000)));
    ASSERT_EQ(e.Identification(), "0251");

    // A poll is under way when the adapter goes.
    e.ParameterRequest();
    // Moves one request step into the poll, so the line goes while requests are still outstanding.
    timers.Advance(TFTCATInterface::kRequestInterval);
    first->HangUp();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !real.RadioComPort().Connected(); }));
    testsupport::WaitUntil([] { return false; }, 50); // no second report
    // A lost device is one ComError and not a comClosed: the engine tells a fault from a port that
    // was closed on purpose.
    EXPECT_EQ(states, std::vector<TCOMPortState>{TCOMPortState::ComError});
    EXPECT_TRUE(e.COMPortLost());
    // Only the start is compared, because the reason in the brackets can differ with the way the
    // loss was noticed during traffic.
    EXPECT_TRUE(e.COMPortError().startsWith("Lost the connection to " + link + " (")) << e.COMPortError().toStdString();
    EXPECT_EQ(e.ComState(), TComState::csOffline);
    EXPECT_FALSE(e.CAT());
    EXPECT_FALSE(e.PowerSwitch());
    // The poll that was under way is stopped, so none of its remaining requests goes to a port
    // that is gone.
    EXPECT_FALSE(e.RequestTimer().Enabled());
    EXPECT_TRUE(e.Identification().isEmpty()) << "the next radio's answer counts as new";

    // Nothing behind the name yet: each retry keeps the loss's words (the
    // device is still away), and keeps trying.
    timers.Advance(TFTCATInterface::kCOMPortRetryInterval - 1);
    // One millisecond short of the retry interval, the fault is still the only report.
    EXPECT_EQ(states.size(), 1u);
    timers.Advance(1);
    ASSERT_EQ(states.size(), 2u);
    // A retry that fails is reported as comWaiting, and the port still counts as lost.
    EXPECT_EQ(states.back(), TCOMPortState::comWaiting);
    EXPECT_TRUE(e.COMPortError().startsWith("Lost the connection to " + link + " (")) << e.COMPortError().toStdString();
    // The failed retry has an error text of its own, which must not take the place of the message
    // about the loss.
    EXPECT_FALSE(e.COMPortError().contains("No such file or directory")) << e.COMPortError().toStdString();
    EXPECT_TRUE(e.COMPortLost());
    timers.Advance(TFTCATInterface::kCOMPortRetryInterval);
    // The fault and two failed retries make three reports; the timer goes on after each failure.
    EXPECT_EQ(states.size(), 3u);

    testsupport::SimulatedRadio second(TTransceiver::FT950);
    // Model and frequency both differ from the first radio's, so values left over from it cannot
    // satisfy the checks below.
    ASSERT_TRUE(second.SetValue("FA", "07074000"));
    ASSERT_TRUE(second.OpenPty(&why, link)) << why.toStdString();
    // Nothing tells the engine that the link is back; the next retry finds it.
    timers.Advance(TFTCATInterface::kCOMPortRetryInterval);
    ASSERT_TRUE(real.RadioComPort().Connected());
    EXPECT_FALSE(e.COMPortLost());
    EXPECT_TRUE(e.COMPortError().isEmpty());
    // The retry timer stops once the port is open, otherwise it would go on trying a port in use.
    EXPECT_FALSE(e.COMPortTimer().Enabled());
    ASSERT_TRUE(runUntil(polled(second, TTransceiver::FT950)));
    EXPECT_EQ(e.Identification(), "0310");
    EXPECT_EQ(e.FrequencyA(), 7074000);
    // The new radio is first asked for its power state, as at a normal start, and not for the
    // parameters the old poll had left.
    EXPECT_TRUE(second.ReceivedText().startsWith("PS;")) << second.ReceivedText().left(40).toStdString();
    // A successful opening adds no entry here, just as the first one did not.
    EXPECT_EQ(states.size(), 3u);
}

} // namespace

namespace {

// The radio has answered and been polled; nothing is sent now until the
// next power query, four seconds away on a clock that does not run.
TEST_F(DataModuleFT2KTest, APortThatHangsUpWhileIdleIsLostAtOnceAndSaysWhatHappened)
{
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("ttyUSB-radio"));
    // No device is ever put behind this name; it serves for the failed opening at the end.
    const QString other = links.filePath(QStringLiteral("ttyUSB-other"));
    testsupport::SimulatedRadio radio(TTransceiver::FT2000);
    QString why;
    ASSERT_TRUE(radio.OpenPty(&why, link)) << why.toStdString();
    TDMFT2K real;
    TFTCATInterface& e = real.FTCATInterface();
    TRadioCommandSink sink(real.RadioComPort(), [] { return TApplicationType::isLocal; });
    QStringList sent;
    real.FT2KCATCommandTXEvent = [&](const QString& c) {
        // Noted before the sink sees it, so a command meant for a closed port would show up here
        // although the sink drops it.
        sent << c;
        sink.Write(c);
    };
    std::vector<TCOMPortState> states;
    e.OnComPortState = [&](TCOMPortState s) { states.push_back(s); };
    real.RadioComPort().Port = link;
    e.SetUsingCOMPort(true);
    ASSERT_TRUE(e.Open());
    // Lets the power query fall due. The radio's answer to it arrives in real time, so the next
    // line waits for that.
    timers.Advance(TFTCATInterface::kPowerSwitchInterval);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return e.ComState() == TComState::csConnected; }));
    // The answers to what the connection asked are in before the line goes.
    testsupport::WaitUntil([] { return false; }, 100);
    // Idle means no unread bytes in the port and no half-received command in the engine. Otherwise
    // the loss might be noticed through traffic and not through the hang-up itself.
    const auto idle = [&] { return real.RadioComPort().InputCount() == 0 && e.RXCommand().isEmpty(); };
    ASSERT_TRUE(testsupport::WaitUntil(idle));
    sent.clear();

    radio.HangUp();
    // The manual clock stands still here, so no query, write or retry can help: the port has to
    // notice the hang-up by itself within 2000 ms.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !real.RadioComPort().Connected(); }, 2000))
        << "still open: the hang-up went unnoticed";
    EXPECT_EQ(states, std::vector<TCOMPortState>{TCOMPortState::ComError});
    // Compared whole, because on an idle line the reason is known: the device went away.
    EXPECT_EQ(e.COMPortError(), "Lost the connection to " + link + " (the device went away)");
    EXPECT_EQ(e.ComState(), TComState::csOffline);

    // Nothing is said to a port that is not there; each retry says why.
    for (int i = 0; i < 3; ++i)
        timers.Advance(TFTCATInterface::kPowerSwitchInterval);
    // The three intervals cover several power queries and retries, and none of the queries may be
    // sent while the port is gone.
    EXPECT_EQ(sent, QStringList{}) << "commands sent to the closed port";
    EXPECT_EQ(states.back(), TCOMPortState::comWaiting);
    EXPECT_TRUE(e.COMPortLost());

    // Another port chosen that does not open was never open: not lost.
    e.Close();
    // Changed after the engine is closed, so the retries for the old port have ended.
    real.RadioComPort().Port = other;
    EXPECT_FALSE(e.Open());
    EXPECT_EQ(states.back(), TCOMPortState::comWaiting);
    // The flag depends on whether the port had been open, not on the failure as such; both cases
    // report comWaiting.
    EXPECT_FALSE(e.COMPortLost());
    // Without an earlier loss the error of the opening itself is shown, which the retries after a
    // loss hold back.
    EXPECT_EQ(e.COMPortError(), "Cannot open " + other + ": No such file or directory");
}

} // namespace
