// The RTTY engine channel to fldigi over its XML-RPC interface on
// 127.0.0.1. Commands become XML-RPC calls in the order they are posted;
// while connected the channel polls fldigi every 200 ms (one round in
// flight) and reports what changed as the engine's messages. Three failed
// rounds in a row count as a lost engine.
//
// What has no counterpart in fldigi is dropped: the band-pass filter, the
// window-handle messages, and the baud, mark and space reports.
#pragma once

#include "platform/core/Timer.h"
#include "platform/rtty/RttyEngineChannel.h"
#include "platform/rtty/XmlRpcClient.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class TFldigiChannel final : public TRttyEngineChannel {
public:
    static constexpr uint16_t kDefaultPort = 7362;
    static constexpr int kPollMs = 200;
    static constexpr int kProbeMs = 1000;
    // A fresh fldigi answers only after its set-up wizard.
    static constexpr int kProbeRounds = 300;
    static constexpr int kLostAfterRounds = 3;

    TFldigiChannel();
    ~TFldigiChannel() override;

    void SetPort(uint16_t Port) { FRpc.SetPort(Port); }
    uint16_t Port() const { return FRpc.Port(); }

    void Post(uint32_t WParam, int32_t LParam) override;
    void Start(const QString& Program, const TRttyEngineStartOptions& Options) override;

    bool Connected() const { return FState == TState::Connected; }
    bool Launching() const { return FState == TState::Probing || FState == TState::Checking; }
    bool StartedByUs() const { return FStartedByUs; }
    // A poll round is waiting for its answers.
    bool RoundInFlight() const { return FRoundInFlight; }

    // The arguments a start hands to fldigi.
    static QStringList Arguments(uint16_t Port, const TRttyEngineStartOptions& Options);
    // Starts the program without a shell; replaceable for tests.
    std::function<bool(const QString& Program, const QStringList& Arguments)> Launch;

    // Level conversions: the link's 0..1024 against fldigi's percent.
    static double LevelToPercent(int32_t Level);
    static int32_t PercentToLevel(double Percent);

private:
    enum class TState { Idle, Checking, Probing, Connecting, Connected };

    void Probe(bool LaunchWhenSilent);
    void Connect();
    void Poll();
    void RoundDone(bool Ok);
    void Drop(bool DropQueued);
    void ReportText(const QByteArray& Bytes);

    TXmlRpcClient FRpc;
    std::unique_ptr<TTimer> FPollTimer;
    std::unique_ptr<TTimer> FProbeTimer;
    TState FState = TState::Idle;
    bool FStartedByUs = false;
    QString FProgram;
    TRttyEngineStartOptions FOptions;
    int FProbesLeft = 0;
    bool FProbeInFlight = false;
    // Bumped whenever the link drops, so late answers of an older session
    // change nothing.
    int FSession = 0;

    bool FRoundInFlight = false;
    int FFailedRounds = 0;
    bool FDropFirstText = true;
    bool FLastWasCR = false;
    std::optional<bool> FPTT;
    std::optional<bool> FSquelch;
    std::optional<int32_t> FSignal, FSquelchLevel;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace platform
