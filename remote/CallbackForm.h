// Routes sound-device notifications to the capture and playback of the
// module that serves the program's role: the audio server's in the two
// server roles, the audio client's as remote client, nobody when local.
// It replaces a hidden window; there is nothing to show.
#pragma once

#include "core/RCTypes.h"

#include <QByteArray>

class TRAAudio;

class TCallbackForm {
public:
    void SetServerAudio(TRAAudio* In, TRAAudio* Out);
    void SetClientAudio(TRAAudio* In, TRAAudio* Out);

    TApplicationType ApplicationType() const { return FApplicationType; }
    // Stores the role and hands this router to the role's two components.
    void SetApplicationType(TApplicationType Value);

    void WimOpen();
    void WimData(const QByteArray& Block);
    void WimClose();
    void WomOpen();
    void WomDone();
    void WomClose();

private:
    TRAAudio* In() const;
    TRAAudio* Out() const;

    TApplicationType FApplicationType = TApplicationType::isLocal;
    TRAAudio* FServerIn = nullptr;
    TRAAudio* FServerOut = nullptr;
    TRAAudio* FClientIn = nullptr;
    TRAAudio* FClientOut = nullptr;
};
