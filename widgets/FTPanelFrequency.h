// The seven-segment frequency readout on the front panel's LCD: VFO A, VFO B
// and the small clarifier readout (clarifier offset or memory channel).
// Pointing at a digit tunes it: the upper half steps up, the lower half
// down, once per click, every 200 ms while held, and once per wheel notch.
// The readout never changes its own frequency; it reports the wanted one
// through OnTuning (or a clarifier step through OnClarifierChange) and
// shows what the radio answers through Frequency or ClarifierOffset.
// Owned by the front panel; main thread only.
#pragma once

#include "core/FTCATTypes.h"
#include "core/RCTypes.h"
#include "platform/core/Timer.h"
#include "widgets/SevenSegment.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace widgets {

enum class TDisplayType { dtFT2K_A, dtFT2K_B, dtFT2K_Clarifier, dtFT5K_A, dtFT5K_B, dtFT5K_Clarifier };
enum class TTuneType { tuneDown, tuneUp };
// Which model's digit positions the eight-digit readouts use. Each readout
// holds its own; the FT DX 5000 panel sets it on its A readout, which keeps
// the FT-2000 display type.
enum class TDigitLayout { dlFT2000, dlFTDX5000 };

using TTuningEvent = std::function<void(int32_t Value)>;

class TFTPanelFrequency : public QWidget {
public:
    explicit TFTPanelFrequency(QWidget* parent = nullptr);
    ~TFTPanelFrequency() override;

    // Colours as 0x00BBGGRR values.
    uint32_t ColorBack() const { return FColorBack; }
    void SetColorBack(uint32_t value) { FColorBack = value; }
    uint32_t ColorBlue() const { return FColorBlue; }
    void SetColorBlue(uint32_t value) { FColorBlue = value; }
    uint32_t ColorDarkBlue() const { return FColorDarkBlue; }
    void SetColorDarkBlue(uint32_t value) { FColorDarkBlue = value; }
    uint32_t ColorDim() const { return FColorDim; }
    void SetColorDim(uint32_t value) { FColorDim = value; }
    uint32_t ColorGray() const { return FColorGray; }
    void SetColorGray(uint32_t value) { FColorGray = value; }
    uint32_t ColorLime() const { return FColorLime; }
    void SetColorLime(uint32_t value) { FColorLime = value; }
    uint32_t ColorRed() const { return FColorRed; }
    void SetColorRed(uint32_t value) { FColorRed = value; }

    int32_t ClarifierOffset() const { return FClarifierOffset; }
    void SetClarifierOffset(int32_t value);
    bool ClarifierRX() const { return FClarifierRX; }
    void SetClarifierRX(bool value);
    bool ClarifierTX() const { return FClarifierTX; }
    void SetClarifierTX(bool value);
    TDisplayType DisplayType() const { return FDisplayType; }
    void SetDisplayType(TDisplayType value);
    int32_t Frequency() const { return FFrequency; }
    void SetFrequency(int32_t value);
    bool IsTuning() const { return FIsTuning; }
    void SetIsTuning(bool value);
    bool Lock() const { return FLock; }
    void SetLock(bool value);
    uint8_t MemoryChannel() const { return FMemoryChannel; }
    void SetMemoryChannel(uint8_t value);
    int32_t Resolution() const { return FResolution; }
    void SetResolution(int32_t value);
    TVFOMemoryMode VFOMemoryMode() const { return FVFOMemoryMode; }
    void SetVFOMemoryMode(TVFOMemoryMode value);
    // Set by a change of type to an FT-2000 or FT DX 5000 eight-digit type;
    // the clarifier types leave it alone.
    TDigitLayout DigitLayout() const { return FDigitLayout; }
    void SetDigitLayout(TDigitLayout value);

    TTuningEvent OnClarifierChange;
    TTuningEvent OnTuning;

    // --- value and geometry, no painting involved ---

    static QSize SizeOf(TDisplayType type);
    bool IsClarifierType() const;
    int DigitCount() const { return IsClarifierType() ? 4 : 8; }
    // The stored value of digit 1..8: 0..9, kDigitBlank, kDigitBar or kDigitC.
    int32_t DigitValue(int digit) const;
    // What digits 1..8 show: the stored ones, or the memory channel while a
    // clarifier readout is in a memory mode.
    std::array<int32_t, 8> ShownDigits() const;
    bool ShowsMemoryChannel() const;
    // The frequency the next step starts from.
    int32_t TuningFrequency() const { return FTuningFrequency; }
    int DigitWidth() const { return FDigitWidth; }
    int TopMargin() const { return FTopMargin; }
    int ResolutionDigit() const { return FResolutionDigit; }
    int MouseOverDigit() const { return FMouseOverDigit; }
    int CurrentDigit() const { return FDigit; }
    TTuneType TuneType() const { return FTuneType; }
    // Left edge of digit 1..8 in the readout's position row.
    int DigitPosition(int digit) const;
    QPoint DigitOrigin(int digit) const;
    TSegmentSet SegmentSet() const;

    struct THit {
        int Digit;          // 0 when the point is on no digit
        TTuneType TuneType; // upper half steps up
    };
    THit HitTest(QPoint point) const;
    // Hz one step of a digit changes; 0 for a digit that does not tune.
    int32_t PlaceValue(int digit) const;

    // Eight-digit types: the bar above (top) or below a digit.
    QRect DigitBarRect(int digit, bool top) const;
    uint32_t DigitBarColor(int digit) const;
    uint32_t LitColor() const;
    // The colour unlit segments are drawn in, fainter than ColorDim.
    uint32_t UnlitColor() const;
    // Width of the drawn digits: the design's, or narrower where the row's
    // pitch leaves no clear gap between neighbours.
    int GlyphWidth() const;
    // Where digit 1..8 (1..4 on the clarifier types) is drawn.
    QRect GlyphRect(int digit) const;
    // A decimal point in the gap before a digit: 3 and 6 on the eight-digit
    // types, 2 on the clarifier types (one pixel, on the Part's row).
    QRect DecimalPointRect(int beforeDigit) const;

    platform::TTimer& TuningTimer() const { return *FTuningTimer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ApplyHit(QPoint point);
    void Step();
    void SetDigitsFromFrequency(int32_t value);
    void PaintDigitBars(QPainter& painter) const;
    void PaintClarifierLegends(QPainter& painter) const;

    uint32_t FColorBack = 0x000000;
    uint32_t FColorBlue = 0xFCDB83;
    uint32_t FColorDarkBlue = 0xFF9966;
    uint32_t FColorDim = 0x212121;
    uint32_t FColorGray = 0xDFDFDF;
    uint32_t FColorLime = 0x33CC99;
    uint32_t FColorRed = 0x0033CC;

    int32_t FClarifierOffset = 0;
    bool FClarifierRX = false;
    bool FClarifierTX = false;
    TDisplayType FDisplayType = TDisplayType::dtFT2K_A;
    int32_t FFrequency = 7000000;
    bool FIsTuning = false;
    bool FLock = false;
    uint8_t FMemoryChannel = 1;
    int32_t FResolution = 100;
    TVFOMemoryMode FVFOMemoryMode = TVFOMemoryMode::vmVFOMode;
    TDigitLayout FDigitLayout = TDigitLayout::dlFT2000;

    std::unique_ptr<platform::TTimer> FTuningTimer;
    // Index 0 unused, so digits keep their numbers 1..8.
    std::array<int32_t, 9> FFrequencyDigits{0, kDigitBlank, 7, 0, 0, 0, 0, 0, 0};
    int32_t FTuningFrequency = 7000000;
    int FDigit = 1;
    int FMouseOverDigit = 0;
    int FResolutionDigit = 6;
    TTuneType FTuneType = TTuneType::tuneUp;
    int FDigitWidth = 23;
    int FTopMargin = 6;
    int FWheelRemainder = 0;
};

} // namespace widgets
