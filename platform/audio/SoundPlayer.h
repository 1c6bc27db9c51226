// Plays one sound file at a time, without waiting: a new file or Stop ends
// the one playing. A missing file plays nothing. Main thread only.
#pragma once

#include <QString>
#include <memory>

namespace platform {

class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    // False when the file does not exist (nothing plays then).
    virtual bool Play(const QString& FileName) = 0;
    virtual void Stop() = 0;
};

// The player on the default output (Qt Multimedia).
std::unique_ptr<TSoundPlayer> CreateSoundPlayer();

} // namespace platform
