// The remote-audio client: the link to a station's audio server (login
// block, codec messages, notices), playback of the received audio, capture
// and PTT while the operator transmits, channels and traffic counters.
// Everything runs on the main thread's event loop; connecting never blocks.
#pragma once

#include "remote/AudioVolume.h"
#include "remote/RATypes.h"
#include "remote/RAWire.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QTcpSocket;
class TRAAudio;

namespace platform {
class TTimer;
}

// The TCP end of the link. The framed reader runs on readyRead.
class TRAClientNetwork {
public:
    static constexpr int kConnectTimeoutMs = 10000;

    TRAClientNetwork();
    ~TRAClientNetwork();
    TRAClientNetwork(const TRAClientNetwork&) = delete;
    TRAClientNetwork& operator=(const TRAClientNetwork&) = delete;

    bool Connected() const { return FConnected; }
    TConnectionStatus ConnectionStatus() const { return FConnectionStatus; }
    void SetConnectionStatus(TConnectionStatus Value);
    QString Host = QStringLiteral("localhost");
    uint16_t AudioPort = 4000;
    // False while a message is handled and after the link went down.
    bool Ready() const { return FReady; }

    // Starts connecting when Host and AudioPort are set; the outcome comes
    // as a status.
    void Connect();
    void Disconnect();
    // One control block (the text blank-padded); nothing when not connected.
    void SendCommand(const QString& Command);
    // One audio message; nothing when not connected.
    void SendStream(const QByteArray& MS);
    void DoReceivedData(const QByteArray& MS);

    // The socket a connection uses (tests hand in their own).
    std::function<std::unique_ptr<QTcpSocket>()> SocketFactory;

    TAudioDataEvent OnAudioStream;
    std::function<void(QString& ConnectCommand)> OnConnectCommand;
    TConnectionStatusEvent OnConnectionStatus;
    TLoginRequestEvent OnLoginRequest;
    TMessageEvent OnMessage;
    // The server released this link's PTT, with why (may be empty).
    TMessageEvent OnPTTReleased;
    TExceptionEvent OnNetworkException;

    static QString StatusText(TConnectionStatus Value);

private:
    void SocketConnected();
    void SocketError(QAbstractSocket::SocketError Error);
    void SocketDisconnected();
    void ReadSocket();
    void ConnectTimedOut();
    void DropSocket();
    void LinkDown();

    std::unique_ptr<QTcpSocket> FSocket;
    std::unique_ptr<ra::TFrameReader> FReader;
    std::vector<std::unique_ptr<ra::TFrameReader>> FRetiredReaders;
    int FFeeding = 0;
    std::unique_ptr<platform::TTimer> FConnectTimer;
    bool FConnected = false;
    bool FReady = true;
    TConnectionStatus FConnectionStatus = TConnectionStatus::cNone;
};

class TRAClient {
public:
    explicit TRAClient();
    ~TRAClient();
    TRAClient(const TRAClient&) = delete;
    TRAClient& operator=(const TRAClient&) = delete;

    TRAClientNetwork& RAClientNetwork() { return FNetwork; }
    // Made on first use (it connects to the sound server in the background).
    TAudioVolume& AudioVolume();
    bool HasAudioVolume() const { return bool(FAudioVolume); }
    // The volume controller to use instead of the real one (tests); before first use.
    void SetAudioVolume(std::unique_ptr<TAudioVolume> Value);

    TRAAudio* AudioInput() const { return FAudioInput; }
    void SetAudioInput(TRAAudio* Value);
    TRAAudio* AudioOutput() const { return FAudioOutput; }
    void SetAudioOutput(TRAAudio* Value);
    uint16_t AudioPort() const { return FAudioPort; }
    void SetAudioPort(uint32_t Value);
    bool ChannelLeft() const { return FChannelLeft; }
    void SetChannelLeft(bool Value);
    bool ChannelRight() const { return FChannelRight; }
    void SetChannelRight(bool Value);
    TConnectionStatus ConnectionStatus() const { return FNetwork.ConnectionStatus(); }
    uint32_t FFTBufferSize = 1024;
    QString Host() const { return FHost; }
    void SetHost(const QString& Value);
    bool Mute = false;
    QString Password;
    bool PlaybackOnTX = true;
    bool Transmit() const { return FTransmit; }
    void SetTransmit(bool Value);
    bool TransmitEnabled() const { return FTransmitEnabled; }
    void SetTransmitEnabled(bool Value);
    bool UsePTT = false;
    QString User;

    // The program's own playback volume, 0 to 1.
    float AudioOutVolume();
    void SetAudioOutVolume(float Value);

    void Connect();
    void Disconnect();
    void CodecRequest();
    // Selects the last playback device of the volume controller when it is ready.
    void InitializeAudioVolume();
    // The login block as sent.
    QString LoginBlock() const;

    TMessageEvent OnBufferCount;
    std::function<void()> OnChannelChange;
    std::function<void()> OnCodecChange;
    TConnectionStatusEvent OnConnectionStatus;
    TAudioDataEvent OnDSPAudioData;
    TAudioDataEvent OnFFTAudioData;
    TExceptionEvent OnException;
    TExceptionEvent OnNetworkException;
    TTrafficEvent OnNetworkTraffic;
    TActiveEvent OnTransmitting;
    // The playback's device stopped and is being opened again, or the
    // microphone's stopped or the station released the PTT and that ended
    // the transmission: one sentence each;
    // empty once playback runs again (or is closed) and after the next
    // transmission starts.
    QString SoundNotice() const;
    TMessageEvent OnSoundNotice;

private:
    void ConnectCommand(QString& Command);
    void ConnectionStatusChanged(TConnectionStatus Value, const QString& Text);
    void LoginRequest(const QString& Command);
    void AudioStream(const uint8_t* Data, uint32_t Size);
    void AudioData(const uint8_t* Data, uint32_t Size);
    void TrafficTimerTimer();
    void LinkEnded();
    void OutputLost(bool Lost, const QString& Reason);
    void InputLost(bool Lost, const QString& Reason);
    void PTTReleased(const QString& Reason);
    // Closes the playback; one that was being opened again stops trying.
    void CloseOutput();
    // Sets one part of the notice and reports the whole when it changed.
    void SetTrouble(QString& Part, const QString& Text);

    TRAClientNetwork FNetwork;
    std::unique_ptr<TAudioVolume> FAudioVolume;
    std::unique_ptr<platform::TTimer> FTrafficTimer;
    TRAAudio* FAudioInput = nullptr;
    TRAAudio* FAudioOutput = nullptr;
    uint16_t FAudioPort = 4000;
    bool FChannelLeft = true;
    bool FChannelRight = true;
    QString FHost = QStringLiteral("localhost");
    bool FTransmit = false;
    bool FTransmitEnabled = true;
    uint64_t FBytesReceived = 0;
    uint64_t FBytesTransmitted = 0;
    QByteArray FSendBuffer;
    QString FOutputTrouble, FInputTrouble;
};
