#include "platform/audio/SoundPlayer.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace platform {
namespace {

class TQtSoundPlayer final : public TSoundPlayer {
public:
    bool Play(const QString& FileName) override
    {
        FEffect.stop();
        if (!QFileInfo(FileName).isFile())
            return false;
        FEffect.setSource(QUrl::fromLocalFile(FileName));
        FEffect.play();
        return true;
    }
    void Stop() override { FEffect.stop(); }

private:
    QSoundEffect FEffect;
};

} // namespace

std::unique_ptr<TSoundPlayer> CreateSoundPlayer() { return std::make_unique<TQtSoundPlayer>(); }

} // namespace platform
