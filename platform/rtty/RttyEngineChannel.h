// The road between the RTTY engine link and the outside modem program: the
// link posts (wParam, lParam) pairs in the modem's message codes and hears
// the modem's reports as pairs of the same kind. A channel translates them
// to whatever the modem program on this machine understands. Main thread
// only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace platform {

// How the modem program shows itself when this program starts it.
struct TRttyEngineStartOptions {
    bool ControlButtons = false;
    bool ControlMenues = false;
    bool Hidden = false;
    bool StayOnTop = false;
};

class TRttyEngineChannel {
public:
    virtual ~TRttyEngineChannel() = default;

    // One message to the engine.
    virtual void Post(uint32_t WParam, int32_t LParam) = 0;
    // Starts the engine, or finds one already running. Its 0x8002 report
    // says when it is there.
    virtual void Start(const QString& Program, const TRttyEngineStartOptions& Options) = 0;

    // One report from the engine.
    std::function<void(uint32_t WParam, int32_t LParam)> OnMessage;
    // The engine stopped answering; the channel has let go of it.
    std::function<void()> OnLost;
    // Why a start did nothing, or what the channel is doing, for the log
    // and the window's hint.
    std::function<void(const QString& Text)> OnStatus;

protected:
    void Report(uint32_t WParam, int32_t LParam)
    {
        if (OnMessage)
            OnMessage(WParam, LParam);
    }
    void Lost()
    {
        if (OnLost)
            OnLost();
    }
    void Status(const QString& Text)
    {
        if (OnStatus)
            OnStatus(Text);
    }
};

} // namespace platform
