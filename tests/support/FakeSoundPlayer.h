// A sound player for tests: records what it was asked to play and answers
// from the file system like the real one, without a sound device.
#pragma once

#include "platform/audio/SoundPlayer.h"

#include <QFileInfo>
#include <QStringList>

namespace testsupport {

class FakeSoundPlayer final : public platform::TSoundPlayer {
public:
    bool Play(const QString& FileName) override
    {
        Playing.clear();
        if (!QFileInfo(FileName).isFile())
            return false;
        Playing = FileName;
        Played << FileName;
        return true;
    }
    void Stop() override
    {
        Playing.clear();
        ++StopCalls;
    }

    QStringList Played;
    QString Playing;
    int StopCalls = 0;
};

} // namespace testsupport
