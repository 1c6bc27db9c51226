// The on-screen replica of the radio's LCD: a black panel on which every
// indicator (antenna, attenuator, IPO, roofing filter, AGC, VRF, DSP rows,
// mode, lock, fast step, narrow, noise blanker, TX, busy and the like) is
// drawn from the state object Display() with the stroke font and one-pixel
// strokes, lit or dim. Three layouts, one per model family, chosen by
// Transceiver. The front panel creates one, sets its Transceiver, parents the
// frequency readouts on it and writes Display()'s properties as the radio
// reports changes. Main thread only.
//
// Drawing goes to a backing image: a Display() setter draws its group into
// it straight away and asks for that rectangle to be shown; Invalidate()
// redraws the whole image from state (legend, then every painter) at the
// next paint. The two can differ, as on the radio: a contour row switched
// off is dimmed by the setter but left black by a full redraw.
#pragma once

#include "core/FTCATTypes.h"
#include "core/RCTypes.h"
#include "widgets/FTxDisplayState.h"
#include "widgets/LCDElements.h"

#include <QImage>
#include <QWidget>
#include <memory>

class QPaintEvent;

namespace widgets {

class TFTxBargraph;
class TPixelCanvas;

class TFTxDisplay : public QWidget {
    Q_OBJECT
public:
    explicit TFTxDisplay(QWidget* parent = nullptr);
    ~TFTxDisplay() override;

    lcd::TDisplay& Display() { return *FDisplay; }
    const lcd::TDisplay& Display() const { return *FDisplay; }

    TTransceiver Transceiver() const { return FTransceiver; }
    // Size, layout and the two bars follow the model; Display() keeps its values.
    void SetTransceiver(TTransceiver value);

    TLCDLayout Layout() const { return FLayout; }
    // The clickable element under the mouse at its last move, -1 for none.
    int HoveredElement() const { return FHovered; }

    // The sub receiver's S-meter and the radio's bar graph, children of this.
    TFTxBargraph* SMeterB = nullptr;
    TFTxBargraph* BargraphMeter = nullptr;

    // Raised when the matching element is clicked.
    TNotifyEvent OnBreakIn, OnFastA, OnFastB, OnKeyer, OnLockA, OnLockB, OnMonitor, OnNarrowA,
        OnNarrowB, OnNoiseBlankerA, OnNoiseBlankerB, OnProcessor;

    // Redraw everything from state at the next paint.
    void Invalidate();

    // The picture as drawn so far (children not included).
    const QImage& Canvas() const { return FImage; }

    // Indicator painters: each draws its group at once.
    void PaintAGCA();
    void PaintAGCB();
    void PaintAntennaA();
    void PaintAntennaB();
    void PaintAntennaRX();
    void PaintAntennaTuner();
    void PaintAttenuatorA();
    void PaintAttenuatorB();
    void PaintContour();
    void PaintFilterWidth();
    void PaintIFShift();
    void PaintNotch();
    void PaintBreakIn();
    void PaintBusyA();
    void PaintBusyB();
    void PaintClarifier();
    void PaintDNF();
    void PaintDNR();
    void PaintFastStepA();
    void PaintFastStepB();
    void PaintIPOA();
    void PaintIPOB();
    void PaintKeyer();
    void PaintLockA();
    void PaintLockB();
    void PaintModeA();
    void PaintModeB();
    void PaintMonitor();
    void PaintNarrowA();
    void PaintNarrowB();
    void PaintNoiseBlankerA();
    void PaintNoiseBlankerB();
    void PaintProcessor();
    void PaintRIClassA();
    void PaintRIHiSWR();
    void PaintRIMicEq();
    void PaintRIPlay();
    void PaintRIRec();
    void PaintRoofingFilterA();
    void PaintRoofingFilterB();
    void PaintTXSetA();
    void PaintTXSetB();
    void PaintVFOMemoryMode();
    void PaintVRFA();
    void PaintVRFB();
    // The contour row in the dim colour (nothing on a layout without DSP rows).
    void DimContourRow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class TDirectDraw;
    friend class TDirectDraw;

    void RenderAll();
    void DoElementClick(int id);
    bool Is5000() const { return FLayout == TLCDLayout::FTDX5000; }

    std::unique_ptr<lcd::TDisplay> FDisplay;
    TTransceiver FTransceiver = TTransceiver::FT2000;
    TLCDLayout FLayout = TLCDLayout::FT2000;
    int FHovered = -1;
    QImage FImage;
    bool FFullRedrawPending = true;
    bool FRendering = false;
};

} // namespace widgets
