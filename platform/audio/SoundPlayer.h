// Plays one sound file at a time, without waiting: a new file or Stop ends
// the one playing. A missing file plays nothing. Called on the main thread.
#pragma once

#include "platform/audio/WaveDevices.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    // False when the file does not exist (nothing plays then).
    virtual bool Play(const QString& FileName) = 0;
    virtual void Stop() = 0;

    // Why the file asked for last does not play (it is not a sound the
    // player reads, the sound server does not answer ...); empty once one
    // plays again. On the main thread.
    std::function<void(const QString& Trouble)> OnTrouble;
};

// The player on the sound server's default output. The file is read and
// played on a thread of its own, through libpulse: a sound server that
// does not answer never holds the caller.
std::unique_ptr<TSoundPlayer> CreateSoundPlayer();

// The samples of a WAV file of PCM, 8 or 16 bit, mono or stereo; nothing
// for any other file.
struct TWavSound {
    TWaveFormat Format;
    QByteArray Data; // whole frames
};
std::optional<TWavSound> ReadWav(const QByteArray& File);

} // namespace platform
