/*
 * Picks the receiver anew at each notification from the stored role, so a role change takes effect
 * with the next call. Input events go through In() and output events through Out(); a null result
 * drops the event. The pointers are not owned, so whoever sets them must replace them before the
 * components go away.
 */
#include "remote/CallbackForm.h"

#include "remote/RAAudio.h"

void TCallbackForm::SetServerAudio(TRAAudio* In, TRAAudio* Out)
{
    FServerIn = In;
    FServerOut = Out;
}

void TCallbackForm::SetClientAudio(TRAAudio* In, TRAAudio* Out)
{
    FClientIn = In;
    FClientOut = Out;
}

// The role is stored first because In() and Out() read it. Components registered after this call
// do not get their WindowHandle until it is called again.
void TCallbackForm::SetApplicationType(TApplicationType Value)
{
    FApplicationType = Value;
    for (TRAAudio* a : {In(), Out()})
        if (a)
            a->WindowHandle = this;
}

TRAAudio* TCallbackForm::In() const
{
    switch (FApplicationType) {
    case TApplicationType::isLocalAndRemoteServer:
    case TApplicationType::isRemoteServer:
        return FServerIn;
    case TApplicationType::isRemoteClient:
        return FClientIn;
    default:
        return nullptr;
    }
}

TRAAudio* TCallbackForm::Out() const
{
    switch (FApplicationType) {
    case TApplicationType::isLocalAndRemoteServer:
    case TApplicationType::isRemoteServer:
        return FServerOut;
    case TApplicationType::isRemoteClient:
        return FClientOut;
    default:
        return nullptr;
    }
}

void TCallbackForm::WimOpen()
{
    if (TRAAudio* a = In())
        a->DoWaveInOpen();
}

void TCallbackForm::WimData(const QByteArray& Block)
{
    if (TRAAudio* a = In())
        a->DoWaveInBufferFull(Block);
}

void TCallbackForm::WimClose()
{
    if (TRAAudio* a = In())
        a->DoWaveInClose();
}

void TCallbackForm::WomOpen()
{
    if (TRAAudio* a = Out())
        a->DoWaveOutOpen();
}

void TCallbackForm::WomDone()
{
    if (TRAAudio* a = Out())
        a->DoWaveOutDone();
}

void TCallbackForm::WomClose()
{
    if (TRAAudio* a = Out())
        a->DoWaveOutClose();
}
