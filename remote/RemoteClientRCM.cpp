/*
 * Stands between a client and a reader of its meter: the getters ask the client's TRCM and the two
 * events are forwarded. The handlers placed in the client own a TBinding, whose end tells the
 * adapter that the client is gone. Without a client the getters give 0, false or an empty text.
 */
#include "remote/RemoteClientRCM.h"

#include "remote/RemoteClientInterface.h"

struct TRemoteClientRCM::TBinding {
    TRemoteClientRCM* Owner = nullptr;
    ~TBinding()
    {
        if (Owner)
            Owner->FClient = nullptr;
    }
};

TRemoteClientRCM::TRemoteClientRCM(TRemoteClientInterface& Client) : FClient(&Client)
{
    auto binding = std::make_shared<TBinding>();
    binding->Owner = this;
    FBinding = binding;
    // The handler never uses binding; capturing it keeps it alive. After the constructor only the
    // two handlers own it.
    Client.OnRCM = [this, binding] {
        if (OnRCM)
            OnRCM();
    };
    Client.OnRCMConnected = [this, binding](bool Connected) {
        if (OnRCMConnected)
            OnRCMConnected(Connected);
    };
}

TRemoteClientRCM::~TRemoteClientRCM()
{
    // If the lock fails, both handlers are gone and FClient must not be used. The lock also keeps
    // the binding, and so FClient, in place until both handlers are emptied.
    if (std::shared_ptr<TBinding> binding = FBinding.lock()) {
        binding->Owner = nullptr;
        FClient->OnRCM = nullptr;
        FClient->OnRCMConnected = nullptr;
    }
}

bool TRemoteClientRCM::Connected() const { return FClient && FClient->Connected(); }
int32_t TRemoteClientRCM::RCMValue() const { return FClient ? FClient->RCM().Value() : 0; }
int32_t TRemoteClientRCM::RCMMinValue() const { return FClient ? FClient->RCM().MinValue() : 0; }
int32_t TRemoteClientRCM::RCMMaxValue() const { return FClient ? FClient->RCM().MaxValue() : 0; }
int32_t TRemoteClientRCM::RCMAvg() const { return FClient ? FClient->RCM().Avg() : 0; }
QString TRemoteClientRCM::RCMLoginString() const { return FClient ? FClient->RCM().LoginString() : QString(); }
QString TRemoteClientRCM::RCMRuntimeString() const { return FClient ? FClient->RCM().RuntimeString() : QString(); }
