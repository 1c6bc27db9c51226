// One of the two small displays beside the FT DX 5000's sub dials: which
// function the sub dial adjusts (VRF, IF shift, contour, APF, notch, width,
// DNR), whether it is on (bright) or off (dim), and its value, read from
// the engine's receiver state of its VFO. For 5 s after the front panel
// hands it a text it shows that text instead. Owned by the front panel,
// which calls Update when the radio reports one of these settings; main
// thread only.
#pragma once

#include "core/RCTypes.h"
#include "platform/core/Timer.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

class TFTCATInterface;

namespace widgets {

enum class TDisplayMode { dpmNone, dpmVRF, dpmShift, dpmContour, dpmAPF, dpmNotch, dpmWidth, dpmDNR };

// "SHIFT", "CONT", ...; empty for dpmNone.
QString SubdisplayFunctionName(TDisplayMode mode);
// "+300 Hz", "05", ...; empty for dpmNone.
QString SubdisplayValueText(TDisplayMode mode, int32_t value);

class TFTxSubdisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDisplayTextInterval = 5000;
    static constexpr uint32_t kBright = 0xFCDB83;
    static constexpr uint32_t kDim = 0x7C5B03;

    explicit TFTxSubdisplay(QWidget* parent = nullptr);
    ~TFTxSubdisplay() override;

    TDisplayMode DisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(TDisplayMode value);
    QString DisplayText() const { return FDisplayText; }
    // Shows the text for 5 s from the first of a burst of texts.
    void SetDisplayText(const QString& value);
    TFTCATInterface* FTCATInterface() const { return FFTCATInterface; }
    // Takes an engine only while none is set.
    void SetFTCATInterface(TFTCATInterface* value);
    TVFO VFO() const { return FVFO; }
    void SetVFO(TVFO value) { FVFO = value; }

    // Reads value and on flag of the shown function from the engine (when
    // one is set) and repaints.
    void Update();

    // --- state, readable for tests ---
    int32_t Position() const { return FPosition; }
    bool On() const { return FOn; }
    bool ShowsText() const { return FDisplayTimer->Enabled(); }
    platform::TTimer& DisplayTimer() const { return *FDisplayTimer; }
    const QImage& Bitmap() const { return FBitmap; }
    // Colour of the function name and value as painted now.
    uint32_t FunctionColor() const { return FOn ? kBright : kDim; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Repaint();
    void DisplayTimerTick();

    QImage FBitmap;
    TDisplayMode FDisplayMode = TDisplayMode::dpmWidth;
    QString FDisplayText;
    TFTCATInterface* FFTCATInterface = nullptr;
    int32_t FPosition = 0;
    bool FOn = false;
    std::unique_ptr<platform::TTimer> FDisplayTimer;
    TVFO FVFO = TVFO::vfoA;
};

} // namespace widgets
