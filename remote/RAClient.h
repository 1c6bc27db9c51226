// The remote-audio client: the link to a station's audio server (login
// block, codec messages, notices), playback of the received audio, capture
// and PTT while the operator transmits, channels and traffic counters.
// The link's socket is read on a thread of its own, which plays the
// received audio straight into the playback, so a busy main thread (a
// window repainting, a loaded machine) does not leave the speaker dry; a
// microphone made ready on its own thread hands its blocks from there to
// the link's thread the same way. Everything else (connecting, control
// blocks, notices, the events the window gets) runs on the main thread;
// connecting never blocks.
#pragma once

#include "remote/AudioVolume.h"
#include "remote/RATypes.h"
#include "remote/RAWire.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QTcpSocket;
class TRAAudio;
class TRAClientThread;

namespace platform {
class TTimer;
}

// The TCP end of the link. The socket and its framed reader live on the
// link's thread (started by the first Connect): audio messages are handed
// to OnAudioStream there, in order; control blocks, the socket's state and
// errors come to the main thread, and the audio behind a control block
// waits until the main thread has handled it.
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
    // One audio message; nothing when not connected. From any thread (the
    // microphone's): it goes after every block sent before.
    void SendStream(const QByteArray& MS);
    // One message as the main thread handles it.
    void DoReceivedData(const QByteArray& MS);
    // Drops the link without a status and ends the link's thread;
    // OnAudioStream is not called afterwards.
    void StopThread();

    // The socket a connection uses (tests hand in their own); called on
    // the link's thread.
    std::function<std::unique_ptr<QTcpSocket>()> SocketFactory;

    // On the link's thread; set it while no link runs.
    TAudioDataEvent OnAudioStream;
    std::function<void(QString& ConnectCommand)> OnConnectCommand;
    TConnectionStatusEvent OnConnectionStatus;
    TLoginRequestEvent OnLoginRequest;
    TMessageEvent OnMessage;
    // The server released this link's PTT, with why (may be empty).
    TMessageEvent OnPTTReleased;
    // The station's receiver audio stopped (Lost, with why) or runs again.
    std::function<void(bool Lost, const QString& Reason)> OnReceiverState;
    TExceptionEvent OnNetworkException;

    static QString StatusText(TConnectionStatus Value);

private:
    friend class TRAClientThread;
    // Reports of the link's thread; those of an earlier link are ignored.
    void SocketConnected(int Link);
    void SocketError(int Link, QAbstractSocket::SocketError Error);
    void SocketDisconnected(int Link);
    void ControlBlockArrived(int Link, const QByteArray& MS);
    void StreamBroken(int Link);
    void WriteFailed(int Link, const QString& Error);
    bool Current(int Link) const { return FOpen && Link == FLink; }
    void Send(const QByteArray& Frame, bool SayFailure);
    void ConnectTimedOut();
    void DropSocket();
    void LinkDown();

    std::unique_ptr<TRAClientThread> FThread;
    // The link audio goes to, 0 while none is up; for SendStream.
    std::atomic<int> FAudioLink{0};
    // The main thread's end of the reports; they die with it.
    std::unique_ptr<QObject> FReceiver;
    int FLink = 0;      // the connection now or last tried
    bool FOpen = false; // its socket is there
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
    // Read by the link's thread for every block.
    std::atomic<bool> Mute{false};
    QString Password;
    std::atomic<bool> PlaybackOnTX{true};
    bool Transmit() const { return FTransmit; }
    void SetTransmit(bool Value);
    bool TransmitEnabled() const { return FTransmitEnabled; }
    void SetTransmitEnabled(bool Value);
    std::atomic<bool> UsePTT{false};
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
    // Every block played, on the main thread after it went to the playback.
    TAudioDataEvent OnDSPAudioData;
    TAudioDataEvent OnFFTAudioData;
    TExceptionEvent OnException;
    TExceptionEvent OnNetworkException;
    TTrafficEvent OnNetworkTraffic;
    TActiveEvent OnTransmitting;
    // The playback's device stopped and is being opened again, or the
    // microphone's stopped or the station released the PTT and that ended
    // the transmission, or the station's receiver audio stopped: one
    // sentence each; empty once playback runs again (or is closed), after
    // the next transmission starts, and once the station's receiver audio
    // runs again or the link ends.
    QString SoundNotice() const;
    // The station's audio not heard this long, with nothing said of why,
    // is said until it comes again.
    static constexpr int kStreamSilentSeconds = 8;
    TMessageEvent OnSoundNotice;
    // A line of the notice, then shorter forms that keep what happened.
    QStringList NoticeForms(const QString& Line) const;

private:
    void ConnectCommand(QString& Command);
    void ConnectionStatusChanged(TConnectionStatus Value, const QString& Text);
    void LoginRequest(const QString& Command);
    // On the link's thread.
    void AudioStream(const uint8_t* Data, uint32_t Size);
    // Takes the playback codec's channels and bits for the link's thread.
    void TakeMixFormat();
    // On the microphone's thread when it has one.
    void AudioData(const uint8_t* Data, uint32_t Size);
    void TrafficTimerTimer();
    void LinkEnded();
    void OutputLost(bool Lost, const QString& Reason);
    void InputLost(bool Lost, const QString& Reason);
    void PTTReleased(const QString& Reason);
    void ReceiverState(bool Lost, const QString& Reason);
    // Why the microphone did not open for a transmission, one sentence.
    QString TransmitRefusal() const;
    // Closes the playback; one that was being opened again stops trying.
    void CloseOutput();
    // Sets one part of the notice and reports the whole when it changed.
    void SetTrouble(QString& Part, const QString& Text, const QStringList& Shorter = {});

    // Receives what the link's thread hands to the main thread; declared
    // before the network, so it outlives the thread.
    QObject FReceiver;
    TRAClientNetwork FNetwork;
    std::unique_ptr<TAudioVolume> FAudioVolume;
    std::unique_ptr<platform::TTimer> FTrafficTimer;
    TRAAudio* FAudioInput = nullptr;
    // Set while no link runs.
    TRAAudio* FAudioOutput = nullptr;
    uint16_t FAudioPort = 4000;
    std::atomic<bool> FChannelLeft{true};
    std::atomic<bool> FChannelRight{true};
    std::atomic<int> FMixChannels{1}, FMixBits{8};
    QString FHost = QStringLiteral("localhost");
    std::atomic<bool> FTransmit{false};
    bool FTransmitEnabled = true;
    std::atomic<uint64_t> FBytesReceived{0}; // counted on the link's thread
    std::atomic<uint64_t> FBytesTransmitted{0};
    // The microphone's blocks go out: set after the "P:1" was sent, so
    // that none goes before it.
    std::atomic<bool> FSending{false};
    QString FOutputTrouble, FInputTrouble, FReceiverTrouble, FStreamTrouble;
    // Seconds the link has brought no audio while some was due.
    int FStreamQuiet = 0;
    // Audio came since the link started: only a stream can stop.
    bool FStreamStarted = false;
    QHash<QString, QStringList> FShorter;
};
