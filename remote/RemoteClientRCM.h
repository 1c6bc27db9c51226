// The remote-control client's round-trip meter as the connection monitor
// reads it: binds the client's OnRCM and OnRCMConnected and passes them on.
// Either side may go first: the adapter lets go of the client's events when
// it goes, and stops reading a client that went before it. Main thread only.
#pragma once

#include "remote/RCMPanel.h"

#include <memory>

class TRemoteClientInterface;

class TRemoteClientRCM : public IRCMClient {
public:
    explicit TRemoteClientRCM(TRemoteClientInterface& Client);
    ~TRemoteClientRCM() override;
    TRemoteClientRCM(const TRemoteClientRCM&) = delete;
    TRemoteClientRCM& operator=(const TRemoteClientRCM&) = delete;

    // Null once the client is gone or its events were bound elsewhere.
    TRemoteClientInterface* Client() const { return FClient; }

    bool Connected() const override;
    int32_t RCMValue() const override;
    int32_t RCMMinValue() const override;
    int32_t RCMMaxValue() const override;
    int32_t RCMAvg() const override;
    QString RCMLoginString() const override;
    QString RCMRuntimeString() const override;

private:
    struct TBinding;
    TRemoteClientInterface* FClient = nullptr;
    // Shared by the two handlers on the client: when the last of them goes
    // (the client was destroyed, or rebound), the adapter forgets the client.
    std::weak_ptr<TBinding> FBinding;
};
