// A small segmented bar meter drawn like an LCD bar: 30 (or 33) narrow bars
// lit from the left up to a count, the part above S9 in a second colour; or
// the 21-segment position bar of the radio's bar-graph answer. The LCD owns
// two: the sub receiver's S-meter and the bar graph. Main thread only.
#pragma once

#include "core/RCTypes.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace widgets {

enum class TBargraphType { btSMeterA, btSMeterB, btSMeterB5K, btMeter, btBargraph };

class TFTxBargraph : public QWidget {
    Q_OBJECT
public:
    explicit TFTxBargraph(QWidget* parent = nullptr);

    const QString& Bargraph() const { return FBargraph; }
    // Redraws the segments into the buffer; the owner decides when to show them.
    void SetBargraph(const QString& value);

    TBargraphType BargraphType() const { return FBargraphType; }
    void SetBargraphType(TBargraphType value);

    uint8_t MeterValue() const { return FMeterValue; }
    void SetMeterValue(uint8_t value);

    // Lit bars derived from MeterValue.
    uint8_t Bars() const { return FBars; }

    uint32_t ColorBack() const { return FColorBack; }
    uint32_t ColorBright() const { return FColorBright; }
    uint32_t ColorDim() const { return FColorDim; }
    uint32_t ColorS9Plus() const { return FColorS9Plus; }

    // Raised with the new bar count (btMeter only).
    TByteEvent OnBars;

    // Off-screen buffer, 131 x 7; every paint draws here first.
    const QImage& DrawBuffer() const { return FDrawBuffer; }

    // Bar count of a meter value for the meter types; 0 for btBargraph.
    static uint8_t BarsFor(TBargraphType type, uint8_t value);

    // Colour (0x00BBGGRR) of the 21 segments for a bar-graph text; all dim
    // for an empty text, an unknown kind or position, or a text that is not
    // digits.
    struct TSegments {
        uint32_t Color[21];
    };
    static TSegments BargraphSegments(const QString& text, uint32_t dim);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyTypeSize();
    void DrawBars();
    void DrawBargraph();
    void ClearBuffer();

    QImage FDrawBuffer;
    QString FBargraph;
    TBargraphType FBargraphType = TBargraphType::btSMeterA;
    uint8_t FBars = 0;
    uint32_t FColorBack = 0x000000; // black
    uint32_t FColorBright = 0xD1D1D1;
    uint32_t FColorDim = 0x212121;
    uint32_t FColorS9Plus = 0xFF9966;
    uint8_t FMeterValue = 0;
    bool FApplyingSize = false;
};

} // namespace widgets
