/*
 * Keeps the settings of the audio client, joins capture and playback to FRAClient and passes its
 * events on to the owner. IniRead fills the flags and codecs, while host, port, user and password
 * wait in fields of their own and reach FRAClient only in Connect. The menu actions for connecting
 * run the same methods as the interface calls. The handlers given to FRAClient hold this, so the
 * destructor removes them before it closes the link.
 */
#include "remote/DMAudioClient.h"

#include "core/modules/DataModuleIni.h"
#include "platform/core/BusyCursor.h"
#include "platform/core/IniFile.h"

#include <QAction>
#include <algorithm>
#include <tuple>

namespace {
const QString kClient = QStringLiteral("RemAudClient");
const QString kOutput = QStringLiteral("RemAudClientOutput");
const QString kInput = QStringLiteral("RemAudClientInput");

// The action gets no parent, so the returned pointer is its sole owner.
std::unique_ptr<QAction> MakeAction(const char* Text, const char* Category)
{
    auto a = std::make_unique<QAction>(QString::fromLatin1(Text));
    a->setProperty("category", QString::fromLatin1(Category));
    return a;
}
} // namespace

TDMAudioClient::TDMAudioClient()
    : FConnectAction(MakeAction("&Connect", "Connection")), FDisconnectAction(MakeAction("&Disconnect", "Connection")),
      FReconnectAction(MakeAction("&Reconnect", "Connection")), FLeftChannelAction(MakeAction("&Left Channel", "Channels")),
      FRightChannelAction(MakeAction("&Right Channel", "Channels")),
      FBothChannelsAction(MakeAction("&Both Channels", "Channels")),
      FSwapChannelsAction(MakeAction("&Swap Channels", "Channels"))
{
    FRAAudioOut.AudioComponent = TAudioComponentType::actWaveOut;
    FRAAudioIn.AudioComponent = TAudioComponentType::actWaveIn;
    FRAAudioOut.Prepare();
    // The microphone's blocks go to the link's thread without the window's.
    FRAAudioIn.PrepareOnOwnThread();
    FRAClient.SetHost(QStringLiteral("localhost"));
    // The client works with plain pointers here. Both audio members are declared before FRAClient
    // and are therefore destroyed after it.
    FRAClient.SetAudioInput(&FRAAudioIn);
    FRAClient.SetAudioOutput(&FRAAudioOut);
    for (auto [audio, section, what] : {std::tuple{&FRAAudioOut, kOutput, QStringLiteral("Sound output")},
                                        std::tuple{&FRAAudioIn, kInput, QStringLiteral("Sound input")}}) {
        // Component, section and wording are captured by value, since the loop variables are gone
        // when a number is mapped.
        audio->OnNumberMapped = [this, audio, section, what](const QString& Stored, const QString& Name) {
            // Without a listener the stored number stays as it is, so the settings change only
            // when someone can be told.
            if (!OnDeviceMapped)
                return;
            audio->WriteDevice(DMIni().Ini(), section);
            OnDeviceMapped(platform::TStoredDeviceNumber::Sentence(what, Stored, Name));
        };
    }
    FRAClient.OnChannelChange = [this] {
        if (OnChannelChange)
            OnChannelChange();
    };
    FRAClient.OnConnectionStatus = [this](TConnectionStatus v, const QString& t) {
        if (OnConnectionStatus)
            OnConnectionStatus(v, t);
    };
    FRAClient.OnNetworkTraffic = [this](const QString& r, const QString& t) {
        if (OnNetworkTraffic)
            OnNetworkTraffic(r, t);
    };
    FRAClient.OnTransmitting = [this](bool v) {
        if (OnTransmitting)
            OnTransmitting(v);
    };
    FRAClient.OnSoundNotice = [this](const QString& t) {
        if (OnSoundNotice)
            OnSoundNotice(t);
    };
    // These connections need no explicit undoing: the actions belong to this object, and a
    // destroyed action drops its connections.
    QObject::connect(FConnectAction.get(), &QAction::triggered, [this] { Connect(); });
    QObject::connect(FDisconnectAction.get(), &QAction::triggered, [this] { Disconnect(); });
    QObject::connect(FReconnectAction.get(), &QAction::triggered, [this] { Reconnect(); });
}

// With the handlers gone first, status changes caused by the closing link no longer reach the
// owner.
TDMAudioClient::~TDMAudioClient()
{
    FRAClient.OnChannelChange = nullptr;
    FRAClient.OnConnectionStatus = nullptr;
    FRAClient.OnNetworkTraffic = nullptr;
    FRAClient.OnTransmitting = nullptr;
    FRAClient.OnSoundNotice = nullptr;
    FRAClient.RAClientNetwork().Disconnect();
}

// Each current value is the default of its own read, so a missing key keeps the setting as it was.
void TDMAudioClient::IniRead()
{
    platform::TMemIniFile& ini = DMIni().Ini();
    FAutoConnect = ini.ReadBool(kClient, "AutoConnect", FAutoConnect);
    FTransmitOnMOX = ini.ReadBool(kClient, "TransmitOnMOX", FTransmitOnMOX);
    FTransmitOnVOX = ini.ReadBool(kClient, "TransmitOnVOX", FTransmitOnVOX);
    // Goes through the setter so that FRAClient gets the flag too.
    SetUsePTT(ini.ReadBool(kClient, "UsePTT", FUsePTT));

    TRACodec& out = FRAAudioOut.Codec();
    ReadStoredDevice(ini, kOutput, FRAAudioOut);
    out.SetCodec(StringToCodec(ini.ReadString(kOutput, "Codec", CodecToString(out.Codec()))));
    out.SetBitsPerSample(ini.ReadInteger(kOutput, "BitsPerSample", out.BitsPerSample()));
    out.SetChannels(ini.ReadInteger(kOutput, "Channels", out.Channels()));
    // Clamped before the narrowing: 70000 becomes 65535, where the bare cast would wrap it to
    // 4464.
    FRAAudioOut.SetLimitOverrun(uint16_t(std::clamp(ini.ReadInteger(kOutput, "LimitOverrun", FRAAudioOut.LimitOverrun()), 0, 65535)));

    // Must follow the playback part, whose codec and sample size are copied below. From the input
    // section only the device and the buffer length are read; the codec, bits and channels that
    // IniWrite puts there are not taken back.
    TRACodec& in = FRAAudioIn.Codec();
    ReadStoredDevice(ini, kInput, FRAAudioIn);
    in.SetBufferLength(ini.ReadInteger(kInput, "BufferLength", in.BufferLength()));
    // The microphone sends what was chosen for listening, in mono.
    in.SetCodec(out.Codec());
    in.SetBitsPerSample(out.BitsPerSample());
    in.SetChannels(1);
}

// Host, port, user and password are not saved here, because they are handed in from outside.
void TDMAudioClient::IniWrite()
{
    platform::TMemIniFile& ini = DMIni().Ini();
    ini.WriteBool(kClient, "AutoConnect", FAutoConnect);
    ini.WriteBool(kClient, "TransmitOnMOX", FTransmitOnMOX);
    ini.WriteBool(kClient, "TransmitOnVOX", FTransmitOnVOX);
    ini.WriteBool(kClient, "UsePTT", FUsePTT);

    const TRACodec& out = FRAAudioOut.Codec();
    WriteStoredDevice(ini, kOutput, FRAAudioOut);
    ini.WriteString(kOutput, "Codec", CodecToString(out.Codec()));
    ini.WriteInteger(kOutput, "BitsPerSample", out.BitsPerSample());
    ini.WriteInteger(kOutput, "Channels", out.Channels());
    ini.WriteInteger(kOutput, "LimitOverrun", FRAAudioOut.LimitOverrun());

    const TRACodec& in = FRAAudioIn.Codec();
    WriteStoredDevice(ini, kInput, FRAAudioIn);
    ini.WriteInteger(kInput, "BufferLength", in.BufferLength());
    ini.WriteInteger(kInput, "BitsPerSample", in.BitsPerSample());
    ini.WriteInteger(kInput, "Channels", in.Channels());
    ini.WriteString(kInput, "Codec", CodecToString(in.Codec()));
}

void TDMAudioClient::Open()
{
    // The program's own volume needs the sound server; it connects in the background.
    FRAClient.InitializeAudioVolume();
}

void TDMAudioClient::Connect()
{
    platform::TBusyCursor busy;
    // Only cConnected makes this call a disconnect; in any other state it goes on to a connection
    // attempt.
    if (FRAClient.ConnectionStatus() == TConnectionStatus::cConnected) {
        FRAClient.Disconnect();
        return;
    }
    // An incomplete account ends the call without an event or message.
    if (FHost.isEmpty() || FAudioPort == 0 || FUsername.isEmpty() || FPassword.isEmpty())
        return;
    // The account is handed over at this point, so a host or user set during a connection counts
    // from the next Connect.
    FRAClient.SetHost(FHost);
    FRAClient.SetAudioPort(FAudioPort);
    FRAClient.User = FUsername;
    FRAClient.Password = FPassword;
    if (OnCodec)
        OnCodec(FRAAudioOut.Codec().CodecText());
    // A mute left from an earlier connection does not carry over.
    FRAClient.Mute = false;
    FRAClient.Connect();
}

void TDMAudioClient::Disconnect()
{
    if (FRAClient.ConnectionStatus() == TConnectionStatus::cConnected)
        FRAClient.Disconnect();
}

// Relies on the status having left cConnected when Disconnect returns, because Connect is a toggle
// and would otherwise disconnect again.
void TDMAudioClient::Reconnect()
{
    Disconnect();
    Connect();
}

// The flag exists twice: FUsePTT is what gets saved, the client's copy is what it works with.
// Changing it through this method keeps them equal.
void TDMAudioClient::SetUsePTT(bool Value)
{
    FUsePTT = Value;
    FRAClient.UsePTT = Value;
}
