// The radio's meter on the front panel: the receive S-meter and the
// transmit meter chosen by the radio's meter switch (COMP, ALC, PO, SWR,
// ID, VDD), either as two rows of 31 segment bars over scale pictures
// (digital) or as a needle over a picture of the radio's analog meter.
// The front panel feeds it the radio's readings (0..255), the meter switch,
// the transmit state and the model; a click switches the meter display on
// or off and is reported through OnShow. Owned by the front panel; main
// thread only.
#pragma once

#include "core/FTCATTypes.h"
#include "core/RCTypes.h"
#include "widgets/ReleaseClick.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <utility>

namespace widgets {

// The fifteen meter pictures: S-meter and transmit scales, their legends
// and the two analog meter faces.
void RegisterMeterBitmaps();

constexpr int32_t MeterSegments = 31;
// Lit bars of the upper row for an S-meter reading (0..31).
uint8_t SMeterBars(uint8_t reading);
// Lit bars of the lower row for a transmit reading; up to 38 for VDD, of
// which only 31 are drawn.
uint8_t TransmitMeterBars(uint8_t reading, TMeterSwitch meterSwitch);
// Left edge of bar segment 1..31.
constexpr int32_t MeterSegmentLeft(int32_t offset, int32_t segment) { return offset + 17 + (segment - 1) * 4; }
// Top rows of the two bar rows; each segment is 3 x 5 pixels.
constexpr int32_t MeterUpperRowTop = 17;
constexpr int32_t MeterLowerRowTop = 50;

// Needle angle in radians from the horizontal towards the top, computed in
// single precision: about 122 degrees for 0, about 54 for 255.
float MeterNeedleAngle(uint8_t value);
// A point in meter units (pivot at the origin) on a control of w x h.
QPoint MeterUnitToPixel(double x, double y, int32_t w, int32_t h);
// The needle's two ends on a control of w x h (the second end not drawn).
std::pair<QPoint, QPoint> MeterNeedleLine(uint8_t value, int32_t w, int32_t h);

// Scale names the meter switch selects; the legend is empty where the
// switch leaves it as it was.
struct TMeterScales {
    QString Scale;
    QString Legend;
};
TMeterScales MeterSwitchScales(TMeterSwitch meterSwitch, TTransceiver transceiver);

class TFTxMeter2 : public QWidget {
    Q_OBJECT
public:
    explicit TFTxMeter2(QWidget* parent = nullptr);

    bool DigitalMeter() const { return FDigitalMeter; }
    void SetDigitalMeter(bool value);
    TMeterSwitch MeterSwitch() const { return FMeterSwitch; }
    void SetMeterSwitch(TMeterSwitch value);
    uint8_t MeterValue() const { return FMeterValue; }
    void SetMeterValue(uint8_t value);
    bool ShowMeter() const { return FShowMeter; }
    void SetShowMeter(bool value);
    uint8_t SMeterValue() const { return FSMeterValue; }
    void SetSMeterValue(uint8_t value);
    TTransceiver Transceiver() const { return FTransceiver; }
    void SetTransceiver(TTransceiver value);
    bool Transmitting() const { return FTransmitting; }
    void SetTransmitting(bool value);

    uint8_t Bars1() const { return FBars1; }
    uint8_t Bars2() const { return FBars2; }
    // The reading the needle shows (the last of either kind).
    uint8_t NeedleValue() const { return FMeterValueFTDX5000; }
    // Horizontal shift of the digital drawing: 12 on the FT DX 5000 in
    // digital mode, else 0.
    int32_t Offset() const { return FOffset; }
    QString UpperScaleName() const { return FBitmap1Name; }
    QString LowerScaleName() const { return FBitmap2Name; }
    QString LegendName() const { return FBitmap3Name; }
    QString AnalogPictureName() const { return FBitmap4Name; }

    // The meter as painted now.
    QImage Render() const;

    TByteEvent OnBars1;
    TByteEvent OnBars2;
    // Published as OnShow: the new ShowMeter after a click.
    TSwitchEvent OnShow;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void SetBars1(uint8_t value);
    void SetBars2(uint8_t value);
    void LoadUpperScale(const QString& name);
    void LoadLowerScale(const QString& name);
    void LoadLegend(const QString& name);
    void LoadAnalog(const QString& name);
    void Click();
    void RenderDigital(QImage& image) const;
    void RenderAnalog(QImage& image) const;

    uint8_t FBars1 = 0;
    uint8_t FBars2 = 0;
    QPixmap FBitmap1, FBitmap2, FBitmap3, FBitmap4;
    QString FBitmap1Name, FBitmap2Name, FBitmap3Name, FBitmap4Name;
    bool FDigitalMeter = true;
    TMeterSwitch FMeterSwitch = TMeterSwitch::mtSWR;
    uint8_t FMeterValue = 0;
    uint8_t FMeterValueFTDX5000 = 0;
    bool FShowMeter = true;
    uint8_t FSMeterValue = 0;
    TTransceiver FTransceiver = TTransceiver::FT2000;
    bool FTransmitting = false;
    int32_t FOffset = 0;
    TReleaseClick FClick;
};

} // namespace widgets
