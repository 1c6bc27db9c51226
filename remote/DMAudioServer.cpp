/*
 * Runs the audio server together with a serial port whose RTS and DTR lines key the transmitter.
 * Open starts the server and then the port; a port that does not open is retried by FPTTTimer
 * until it does or Close stops the retries. Keying requests come from FRAServer to DoPTT, which
 * switches the lines through SetLines and starts the time-out; a failed keying is undone in
 * PTTFailed. Status changes are announced through SetPTTStatus, and line errors separately through
 * OnPTTError.
 */
#include "remote/DMAudioServer.h"

#include "core/modules/DataModuleIni.h"
#include "platform/core/IniFile.h"
#include "platform/core/Timer.h"
#include "platform/serial/SerialComPort.h"
#include "remote/DMServer.h"

#include <QAction>
#include <tuple>

namespace {
const QString kServer = QStringLiteral("RemAudServer");
const QString kPTT = QStringLiteral("RemAudServerPTT");
const QString kInput = QStringLiteral("RemAudServerInput");
const QString kOutput = QStringLiteral("RemAudServerOutput");

// Maps a stored number to a pin role. Values outside 0 to pinPTT, such as -1, become pinAlwaysOff,
// so a damaged entry cannot turn a line into the PTT line. The check uses pinPTT as the upper
// limit, so a role added after it would be refused.
TPinType PinType(int Value)
{
    return Value >= 0 && Value <= int(TPinType::pinPTT) ? TPinType(Value) : TPinType::pinAlwaysOff;
}
} // namespace

// A null Port means a real serial port. The 300000 ms given to the time-out timer holds until
// SetPTTTimeout receives a positive number of seconds.
TDMAudioServer::TDMAudioServer(std::unique_ptr<platform::TComPort> Port)
    : FServerAction(std::make_unique<QAction>(QStringLiteral("Start Server"))),
      FPTTComPort(Port ? std::move(Port) : std::make_unique<platform::TSerialComPort>()),
      FPTTTimer(platform::CreateTimer(kPTTRetryMs)), FTimeoutTimer(platform::CreateTimer(300000))
{
    FServerAction->setToolTip(QStringLiteral("Start Server"));
    FRAAudioOut.AudioComponent = TAudioComponentType::actWaveOut;
    FRAAudioIn.AudioComponent = TAudioComponentType::actWaveIn;
    FRAAudioOut.Prepare();
    // The capture's blocks go to the link's thread without the window's.
    FRAAudioIn.PrepareOnOwnThread();
    FRAServer.SetAudioInput(&FRAAudioIn);
    FRAServer.SetAudioOutput(&FRAAudioOut);
    for (auto [audio, section, what] : {std::tuple{&FRAAudioIn, kInput, QStringLiteral("Audio server capture")},
                                        std::tuple{&FRAAudioOut, kOutput, QStringLiteral("Audio server playback")}}) {
        audio->OnNumberMapped = [this, audio, section, what](const QString& Stored, const QString& Name) {
            if (!OnDeviceMapped)
                return;
            audio->WriteDevice(DMIni().Ini(), section);
            OnDeviceMapped(platform::TStoredDeviceNumber::Sentence(what, Stored, Name));
        };
    }
    FRAServer.OnPTT = [this](bool value) { DoPTT(value); };
    FRAServer.OnServerActive = [this](bool active) {
        if (IDMAudioServer::OnServerActive)
            IDMAudioServer::OnServerActive(active);
    };

    // 9600 8N1, no flow control; the port raises DTR and RTS on opening.
    FPTTComPort->BaudRate = platform::TBaudRate::br9600;
    FPTTComPort->DataBits = platform::TDataBits::dbEight;
    FPTTComPort->Parity = platform::TParityBits::prNone;
    FPTTComPort->StopBits = platform::TStopBits::sbOneStopBit;
    // The reset comes first, since it would wipe out the two line settings that follow.
    FPTTComPort->FlowControl = platform::TFlowControl{};
    FPTTComPort->FlowControl.ControlDTR = platform::TDTRFlowControl::dtrEnable;
    FPTTComPort->FlowControl.ControlRTS = platform::TRTSFlowControl::rtsEnable;

    FPTTTimer->OnTimer = [this] { OpenPTTPort(); };
    FTimeoutTimer->OnTimer = [this] { TimeoutTimerTimer(); };
}

// The timers stop first so that no retry reopens the port during teardown. OnPTT is removed before
// Shutdown so that a late keying request cannot reach DoPTT.
TDMAudioServer::~TDMAudioServer()
{
    FPTTTimer->SetEnabled(false);
    FTimeoutTimer->SetEnabled(false);
    FRAServer.OnPTT = nullptr;
    FRAServer.Shutdown();
    FPTTComPort->Close();
}

void TDMAudioServer::IniRead()
{
    platform::TMemIniFile& ini = DMIni().Ini();
    ActivateServer = ini.ReadBool(kServer, "ActivateServer", ActivateServer);
    // Out-of-range ports are pulled to the nearest limit: 60000 becomes 49151, and -5 becomes 0,
    // with which Open does not start the server.
    FRAServer.AudioPort = uint32_t(std::clamp(ini.ReadInteger(kServer, "AudioPort", int(FRAServer.AudioPort)), 0, 49151));

    FPTTComPort->Port = ini.ReadString(kPTT, "Port", FPTTComPort->Port);
    PinTypeRTS = PinType(ini.ReadInteger(kPTT, "RTSPin", int(PinTypeRTS)));
    PinTypeDTR = PinType(ini.ReadInteger(kPTT, "DTRPin", int(PinTypeDTR)));
    // The setter also adjusts the interval of the time-out timer.
    SetPTTTimeout(ini.ReadInteger(kPTT, "Timeout", FPTTTimeout));

    TRACodec& in = FRAAudioIn.Codec();
    ReadStoredDevice(ini, kInput, FRAAudioIn);
    in.SetCodec(StringToCodec(ini.ReadString(kInput, "Codec", CodecToString(in.Codec()))));
    in.SetBitsPerSample(ini.ReadInteger(kInput, "BitsPerSample", in.BitsPerSample()));
    in.SetChannels(ini.ReadInteger(kInput, "Channels", in.Channels()));
    in.SetBufferLength(ini.ReadInteger(kInput, "BufferLength", in.BufferLength()));
    in.UserChosenCodec = ini.ReadBool(kInput, "UserChosenCodec", in.UserChosenCodec);

    // Read after the capture, because playback takes over its codec and sample size.
    TRACodec& out = FRAAudioOut.Codec();
    ReadStoredDevice(ini, kOutput, FRAAudioOut);
    FRAAudioOut.SetLimitOverrun(uint16_t(std::clamp(ini.ReadInteger(kOutput, "LimitOverrun", FRAAudioOut.LimitOverrun()), 0, 65535)));
    // Playback follows the configured capture codec, mono.
    out.SetCodec(in.Codec());
    out.SetBitsPerSample(in.BitsPerSample());
    out.SetChannels(1);
    // The server's defaults come from the same capture values, so these lines must stay below the
    // reads that fill them.
    FRAServer.DefaultTxCodec = in.Codec();
    FRAServer.DefaultTxBits = in.BitsPerSample();
}

void TDMAudioServer::IniWrite()
{
    platform::TMemIniFile& ini = DMIni().Ini();
    ini.WriteBool(kServer, "ActivateServer", ActivateServer);
    ini.WriteInteger(kServer, "AudioPort", int(FRAServer.AudioPort));

    ini.WriteString(kPTT, "Port", FPTTComPort->Port);
    ini.WriteInteger(kPTT, "RTSPin", int(PinTypeRTS));
    ini.WriteInteger(kPTT, "DTRPin", int(PinTypeDTR));
    ini.WriteInteger(kPTT, "Timeout", FPTTTimeout);

    const TRACodec& in = FRAAudioIn.Codec();
    WriteStoredDevice(ini, kInput, FRAAudioIn);
    ini.WriteString(kInput, "Codec", CodecToString(in.Codec()));
    ini.WriteInteger(kInput, "BitsPerSample", in.BitsPerSample());
    ini.WriteInteger(kInput, "Channels", in.Channels());
    ini.WriteInteger(kInput, "BufferLength", in.BufferLength());
    ini.WriteBool(kInput, "UserChosenCodec", in.UserChosenCodec);

    const TRACodec& out = FRAAudioOut.Codec();
    WriteStoredDevice(ini, kOutput, FRAAudioOut);
    ini.WriteInteger(kOutput, "LimitOverrun", FRAAudioOut.LimitOverrun());
    // These three are written but not read back: IniRead derives them from the capture settings.
    ini.WriteInteger(kOutput, "BitsPerSample", out.BitsPerSample());
    ini.WriteInteger(kOutput, "Channels", out.Channels());
    ini.WriteString(kOutput, "Codec", CodecToString(out.Codec()));
}

void TDMAudioServer::Open()
{
    if (!ActivateServer || FRAServer.AudioPort == 0)
        return;
    // An active server is closed first, which also stops a pending retry and closes the port, so
    // the new start uses the current settings.
    if (FRAServer.Active())
        Close();
    // Set before the server goes active, so that the control server's password and users are in
    // place from the start. Without a control server the present ones stay.
    if (FControlServer) {
        FRAServer.Authentication().Password = FControlServer->Password();
        FRAServer.Authentication().Users = FControlServer->Users();
    }
    FRAServer.SetActive(true);
    // A port that fails to open does not stop the server; audio runs while the port is retried.
    OpenPTTPort();
}

// The retry timer and the port are dealt with even when the server is not active, since either may
// still be in use.
void TDMAudioServer::Close()
{
    if (FRAServer.Active()) {
        FRAServer.SetActive(false);
        FServerAction->setToolTip(QStringLiteral("Start Server"));
    }
    // A closed server does not open the port later.
    FPTTTimer->SetEnabled(false);
    ClosePTTPort();
}

// Zero or less means no limit: the number is kept, the interval is left alone and DoPTT does not
// start the timer. 90 gives an interval of 90000 ms.
void TDMAudioServer::SetPTTTimeout(int Seconds)
{
    FPTTTimeout = Seconds;
    if (Seconds > 0)
        FTimeoutTimer->SetInterval(Seconds * 1000);
}

// Reports each call, even when the status is unchanged, so a port that keeps failing announces
// pttWaiting at every retry.
void TDMAudioServer::SetPTTStatus(TPTTStatus Value)
{
    FPTTStatus = Value;
    if (OnPTTStatus)
        OnPTTStatus(Value);
}

void TDMAudioServer::OpenPTTPort()
{
    // Without a port name there is nothing to retry, so the timer is not started.
    if (FPTTComPort->Port.isEmpty()) {
        SetPTTStatus(TPTTStatus::pttNone);
        return;
    }
    QString error;
    if (!FPTTComPort->Open(&error)) {
        // Only the first failure is logged. The status becomes pttWaiting below, which silences
        // the retries, so this test must come before that change.
        if (FPTTStatus != TPTTStatus::pttWaiting)
            qCWarning(lcAudioServer, "PTT port %s: %s; trying again every %d s", qPrintable(FPTTComPort->Port),
                      qPrintable(error), kPTTRetryMs / 1000);
        FPTTTimer->SetEnabled(true);
        SetPTTStatus(TPTTStatus::pttWaiting);
        return;
    }
    QString lineError, ignored;
    // Opening raises both lines, so each one is now brought to the state its role asks for; until
    // then a PTT line is keyed.
    bool linesWork = SetLines(TPinType::pinAlwaysOn, true, lineError);
    // SetLines stands left of the && so that it runs even when the always-on line failed; the
    // other way round the PTT line would stay raised. The text of the first failure is kept.
    linesWork = SetLines(TPinType::pinPTT, false, linesWork ? lineError : ignored) && linesWork;
    // A failure here does not count, as neither its result nor its text is used.
    SetLines(TPinType::pinAlwaysOff, false, ignored);
    FPTTTimer->SetEnabled(false);
    FPTT = false;
    // Playback may have been switched off by an earlier failed keying.
    FRAAudioOut.Enabled = true;
    qCInfo(lcAudioServer, "PTT port %s open", qPrintable(FPTTComPort->Port));
    SetPTTStatus(TPTTStatus::pttOff);
    // A port without modem lines is told at once, not at the first keying.
    if (!linesWork) {
        qCWarning(lcAudioServer, "%s", qPrintable(lineError));
        if (OnPTTError)
            OnPTTError(lineError);
    }
}

// Switches each line whose role is Which. With RTS as pinPTT and DTR as pinAlwaysOn, a call for
// pinPTT touches RTS alone. If no line has the role, nothing is switched and the result is true.
// Error is written only on failure.
bool TDMAudioServer::SetLines(TPinType Which, bool Value, QString& Error)
{
    bool ok = true;
    const auto line = [&](TPinType Pin, bool (platform::TComPort::*Set)(bool), const char* Name) {
        // The setter is called before ok is looked at, so DTR is still switched after RTS has
        // failed. Only the first error is kept.
        if (Pin != Which || (FPTTComPort.get()->*Set)(Value) || !ok)
            return;
        ok = false;
        // Fetched at once, before the next line is tried and may fail for another reason.
        const QString why = FPTTComPort->LineError();
        // Short: the event log line must hold the port and the reason.
        Error = QStringLiteral("PTT %1: %2 %3 failed, %4")
                    .arg(FPTTComPort->Port, QLatin1String(Name), Value ? QStringLiteral("on") : QStringLiteral("off"),
                         why.isEmpty() ? QStringLiteral("no reason given") : why);
    };
    line(PinTypeRTS, &platform::TComPort::SetRTS, "RTS");
    line(PinTypeDTR, &platform::TComPort::SetDTR, "DTR");
    return ok;
}

// Takes back a keying that DoPTT could not complete. The lines and the local state are put right
// first, and only then are the keyer and the owner told.
void TDMAudioServer::PTTFailed(const QString& Error)
{
    qCWarning(lcAudioServer, "%s; not keyed", qPrintable(Error));
    // Whatever did switch goes back; the transmitter stays on receive.
    QString ignored;
    SetLines(TPinType::pinPTT, false, ignored);
    FPTT = false;
    FTimeoutTimer->SetEnabled(false);
    SetPTTStatus(TPTTStatus::pttOff);
    // The keyer's audio would go out unkeyed (or key a VOX): not played.
    FRAAudioOut.Enabled = false;
    // Playback stays disabled until DoPTT gets past its line switching again or the port is
    // reopened.
    FRAAudioOut.Close();
    // Its Transmit button would stay on while the station receives; its
    // "P:0" gives the PTT back.
    FRAServer.ServerSocket().TellKeyer(QStringLiteral("the station's PTT line did not switch"));
    if (OnPTTError)
        OnPTTError(Error);
}

void TDMAudioServer::ClosePTTPort()
{
    if (!FPTTComPort->Port.isEmpty())
        FPTTComPort->Close();
}

// Serves both the server's requests and the time-out. With the port not connected it does nothing
// and leaves the status alone. A failed keying ends in PTTFailed, while a failed release carries
// on, so FPTT and the status still go to off.
void TDMAudioServer::DoPTT(bool Value)
{
    if (!FPTTComPort->Connected())
        return;
    QString error;
    if (!SetLines(TPinType::pinPTT, Value, error)) {
        if (Value) {
            PTTFailed(error);
            return;
        }
        // A release that does not switch matters when something was keyed:
        // say so; the state still goes to off.
        if (FPTT) {
            qCWarning(lcAudioServer, "%s", qPrintable(error));
            if (OnPTTError)
                OnPTTError(error);
        }
    }
    FRAAudioOut.Enabled = true;
    // Compared before FPTT is updated, so that repeated requests do not fill the log.
    if (FPTT != Value)
        qCInfo(lcAudioServer, "PTT lines %s", Value ? "keyed" : "released");
    FPTT = Value;
    SetPTTStatus(Value ? TPTTStatus::pttOn : TPTTStatus::pttOff);
    // Enabling a running timer keeps its count: the limit runs from keying.
    if (FPTTTimeout > 0)
        FTimeoutTimer->SetEnabled(Value);
}

// Releases the lines before the server is told, so the message describes something already
// attempted. With a time-out of 120 the keyer reads "120 s".
void TDMAudioServer::TimeoutTimerTimer()
{
    qCInfo(lcAudioServer, "PTT held %d s: released", FPTTTimeout);
    DoPTT(false);
    // DoPTT skips the timer when the port is not connected or the limit has since been set to 0,
    // so it is stopped here in any case.
    FTimeoutTimer->SetEnabled(false);
    FRAServer.ReleasePTT(QStringLiteral("the station's PTT time-out (%1 s) ran out").arg(FPTTTimeout));
}
