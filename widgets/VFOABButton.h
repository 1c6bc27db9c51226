// The picture of one of the radio's four VFO receive/transmit keys. It shows
// the model's lit or dark key, blinks between the two every 400 ms while the
// receiver is muted, and carries a hint such as "RX on". The front panel
// sets its state from the radio's reports and reacts to OnClick.
// Owned by the front panel; main thread only (the blink timer too).
#pragma once

#include "core/FTCATTypes.h"
#include "core/RCTypes.h"
#include "platform/core/Timer.h"
#include "widgets/ReleaseClick.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <memory>

namespace widgets {

enum class TVFOButtonType { vfoARX, vfoATX, vfoBRX, vfoBTX };
enum class TVFOState { vfoOff, vfoOn, vfoMute };

// The sixteen key pictures: FT2000_/FT950_{RX,TX}_{0,1} at 34 x 12 and
// FT5K_{RX,TX}_{A,B}_{0,1} at 20 x 9; _0 dark, _1 lit.
void RegisterVFOKeyBitmaps();

// Model prefix of the picture names and the key's size.
QString VFOKeyPrefix(TTransceiver transceiver);
QSize VFOKeySize(TTransceiver transceiver);
// [0] the dark picture, [1] the lit one.
std::array<QString, 2> VFOKeyPictureNames(TTransceiver transceiver, TVFOButtonType type);
// "RX on", "TX mute", ...
QString VFOKeyHint(TVFOButtonType type, TVFOState state);

class TVFOABButton : public QWidget {
    Q_OBJECT
public:
    explicit TVFOABButton(QWidget* parent = nullptr);
    ~TVFOABButton() override;

    TTransceiver Transceiver() const { return FTransceiver; }
    void SetTransceiver(TTransceiver value);
    TVFOButtonType VFOButtonType() const { return FVFOButtonType; }
    void SetVFOButtonType(TVFOButtonType value);
    TVFOState VFOState() const { return FVFOState; }
    void SetVFOState(TVFOState value);

    QString Hint() const { return toolTip(); }
    // Name of the picture shown now.
    QString PictureName() const { return FPictureName; }
    // The blink timer, 400 ms, running only while muted.
    platform::TTimer& MuteTimer() { return *FMuteTimer; }

    // Left press and release on the key.
    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void MuteTimerTimer();
    void ComputeNames();
    void LoadPicture(int index);
    void LoadStatePicture();

    std::unique_ptr<platform::TTimer> FMuteTimer;
    // Picture index the blinking shows next; kept across blink sessions.
    uint8_t FBitmap = 0;
    std::array<QString, 2> FBitmapName;
    TTransceiver FTransceiver = TTransceiver::FT2000;
    TVFOButtonType FVFOButtonType = TVFOButtonType::vfoARX;
    TVFOState FVFOState = TVFOState::vfoOff;
    QPixmap FPicture;
    QString FPictureName;
    TReleaseClick FClick;
};

} // namespace widgets
