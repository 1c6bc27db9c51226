/*
 * Turns the values held by the state object into pixels of the backing image FImage, and turns
 * mouse moves and clicks into the front panel's events. A painter reads its value from FDisplay
 * and draws through a TDirectDraw, whose destructor asks Qt to show the touched rectangle. For a
 * full redraw, Invalidate() sets a flag, and the next paintEvent runs RenderAll(), which clears
 * the image, draws the legend and calls the painters in turn with FRendering set, so that they
 * request no updates. paintEvent then copies the exposed part of the image to the screen. A click
 * changes no state here: the picture follows once a state setter is called.
 */
#include "widgets/FTxDisplay.h"

#include "widgets/FTxBargraph.h"
#include "widgets/LCDCanvas.h"
#include "widgets/LCDLegends.h"
#include "widgets/LCDRules.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <initializer_list>

namespace widgets {

namespace {

using namespace lcdcolor;

// Selects which of the three label functions DrawItems() calls for a whole group.
enum class TPrim { Filled, Framed, Text };

// One label of a group. Offset goes to the label function unchanged and is tuned per style and
// layout: "AUTO" of AGC A has 0 as plain text but 1 as a filled label.
struct TItem {
    int Id;
    const char* Text;
    int Offset;
    bool Lit;
};

// Draws one group in list order with a shared style and colour. Unlit items are drawn as well as
// lit ones, so a single call both lights the new choice and dims the previous one.
void DrawItems(TPixelCanvas& c, TLCDLayout layout, TPrim prim, uint32_t colour,
               std::initializer_list<TItem> items)
{
    for (const TItem& i : items) {
        const QString text = QString::fromLatin1(i.Text);
        switch (prim) {
        case TPrim::Filled: DrawFilledLabel(c, layout, i.Id, colour, i.Lit, i.Offset, text); break;
        case TPrim::Framed: DrawFramedLabel(c, layout, i.Id, colour, i.Lit, i.Offset, text); break;
        case TPrim::Text: DrawTextLabel(c, layout, i.Id, colour, i.Lit, i.Offset, text); break;
        }
    }
}

// One line of a DSP segment: 8 pixels from x.
void SegmentLine(TPixelCanvas& c, int x, int y, bool lit)
{
    // An unlit segment is painted in the dim colour, not skipped, which is what erases a segment
    // lit earlier.
    c.SetPenColor(lit ? Lit : Dim);
    c.MoveTo(x, y);
    c.LineTo(x + 8, y);
}

// One filled DSP segment, 8 x 2 pixels from x.
void SegmentBlock(TPixelCanvas& c, int x, int y, bool lit)
{
    c.SetBrushColor(lit ? Lit : Dim);
    c.FillRect(x, y, x + 8, y + 2);
}

constexpr int ContourY = 54;
constexpr int NotchY = 63;
constexpr int WidthY = 73;
constexpr int ShiftY = 82;

} // namespace

// Draws straight into the backing image and, outside a full redraw, asks for
// the touched rectangle to be shown.
class TFTxDisplay::TDirectDraw {
public:
    // C is declared before FOwner and so is initialised first; that is why it takes the image from
    // the parameter and not from FOwner.
    explicit TDirectDraw(TFTxDisplay& owner) : C(owner.FImage), FOwner(owner) {}
    // The request is made once, when the painter's scope ends, so a group of several labels gives
    // one update. During RenderAll() it is skipped because paintEvent is about to copy the image
    // anyway, and an update() from there would schedule another paint. A painter that touched
    // nothing requests nothing.
    ~TDirectDraw()
    {
        if (!FOwner.FRendering && !C.Dirty().isEmpty())
            FOwner.update(C.Dirty());
    }
    // Bound to the owner's FImage, so that image must not be replaced while a TDirectDraw is
    // alive.
    TPixelCanvas C;

private:
    TFTxDisplay& FOwner;
};

// The state object gets this widget by reference and calls back into its painters and bars. The
// bars are still null while it is being constructed, so its setters may be used only after this
// constructor has run.
TFTxDisplay::TFTxDisplay(QWidget* parent)
    : QWidget(parent), FDisplay(std::make_unique<lcd::TDisplay>(*this))
{
    // Tells Qt not to erase the background before paintEvent. This holds because the image is as
    // large as the widget and has no transparent pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and FHovered would not follow
    // the pointer before a click.
    setMouseTracking(true);
    // Must come before the image is made, since the image takes its size from size().
    setFixedSize(LCDSize(TLCDLayout::FT2000));
    FImage = QImage(size(), QImage::Format_RGB32);
    FImage.fill(Qt::black);

    // Both bars are children of this widget, so Qt deletes them with it. Types and positions
    // repeat the FT2000 case of SetTransceiver(), which returns early for the initial model and so
    // can't set them up; keep the two places in step.
    SMeterB = new TFTxBargraph(this);
    SMeterB->SetBargraphType(TBargraphType::btSMeterB);
    SMeterB->move(409, 13);
    BargraphMeter = new TFTxBargraph(this);
    BargraphMeter->SetBargraphType(TBargraphType::btBargraph);
    BargraphMeter->move(224, 67);
}

TFTxDisplay::~TFTxDisplay() = default;

// Switches size, layout and the two bars to another model. The test compares models, not layouts,
// so two models that share a layout still go through the full switch.
void TFTxDisplay::SetTransceiver(TTransceiver value)
{
    if (value == FTransceiver)
        return;
    FTransceiver = value;
    FLayout = LayoutOf(value);
    // A changed size leads to resizeEvent, which replaces the image. For a hidden widget Qt holds
    // that event back until the widget is shown.
    setFixedSize(LCDSize(FLayout));
    switch (FLayout) {
    case TLCDLayout::FT2000:
        SMeterB->setVisible(true);
        SMeterB->SetBargraphType(TBargraphType::btSMeterB);
        SMeterB->move(409, 13);
        BargraphMeter->move(224, 67);
        break;
    case TLCDLayout::FT950:
        // This layout has no sub S-meter, so the bar is hidden, not deleted; the other two cases
        // must make it visible again.
        SMeterB->setVisible(false);
        BargraphMeter->move(357, 77);
        break;
    case TLCDLayout::FTDX5000:
        SMeterB->setVisible(true);
        SMeterB->SetBargraphType(TBargraphType::btSMeterB5K);
        SMeterB->move(18, 58);
        BargraphMeter->move(329, 77);
        break;
    }
    // Drops the reading taken under the previous model. The bar still exists when hidden, so this
    // needs no check of the layout.
    SMeterB->SetMeterValue(0);
    // Needed even though resizeEvent may also invalidate: two models can have the same size, and
    // then no resize happens to trigger the redraw.
    Invalidate();
}

// Draws nothing itself. Several calls before the next paint cost one full redraw, because the flag
// is simply set again and Qt merges the updates.
void TFTxDisplay::Invalidate()
{
    FFullRedrawPending = true;
    update();
}

void TFTxDisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt repeats resize events of a hidden widget on every grab; only a
    // new size needs a new picture.
    if (FImage.size() != size()) {
        // A new QImage has undefined pixels, hence the fill. The old picture is not carried over;
        // Invalidate() has it rebuilt from state in the new size.
        FImage = QImage(size(), QImage::Format_RGB32);
        FImage.fill(Qt::black);
        Invalidate();
    }
}

void TFTxDisplay::paintEvent(QPaintEvent* event)
{
    // The image is brought up to date before the widget's painter is opened. In the ordinary case
    // the flag is clear and the setters have already drawn what changed, so the paint is a plain
    // copy.
    if (FFullRedrawPending)
        RenderAll();
    QPainter painter(this);
    // Source and target are the same rectangle, so a point in the image has the same coordinates
    // in the widget, and just the exposed part is copied.
    painter.drawImage(event->rect(), FImage, event->rect());
}

// Rebuilds the picture from state. The clear and the legend come first because the painters draw
// over them, and a painter that leaves its row alone relies on the black beneath.
void TFTxDisplay::RenderAll()
{
    FFullRedrawPending = false;
    FRendering = true;
    {
        // The inner scope ends this canvas before the painters open their own on the same image.
        TPixelCanvas c(FImage);
        c.SetBrushColor(Black);
        // This clear is what removes a notch row switched off or an APF sign that has moved, since
        // PaintNotch() and PaintContour() can't erase those themselves.
        c.FillRect(0, 0, FImage.width(), FImage.height());
        PaintLegend(c, FLayout);
    }
    // The painters are called for each layout alike; where an indicator depends on the model, the
    // painter or the label function makes the choice. A new painter has to be added to this list,
    // or its group disappears at the next full redraw.
    PaintAGCA();
    PaintAGCB();
    PaintAntennaA();
    PaintAntennaB();
    PaintAntennaRX();
    PaintAntennaTuner();
    PaintAttenuatorA();
    PaintAttenuatorB();
    PaintContour();
    PaintFilterWidth();
    PaintIFShift();
    PaintNotch();
    PaintBreakIn();
    PaintBusyA();
    PaintBusyB();
    PaintClarifier();
    PaintDNF();
    PaintDNR();
    PaintFastStepA();
    PaintFastStepB();
    PaintIPOA();
    PaintIPOB();
    PaintKeyer();
    PaintLockA();
    PaintLockB();
    PaintModeA();
    PaintModeB();
    PaintMonitor();
    PaintNarrowA();
    PaintNarrowB();
    PaintNoiseBlankerA();
    PaintNoiseBlankerB();
    PaintProcessor();
    PaintRIClassA();
    PaintRIHiSWR();
    PaintRIMicEq();
    PaintRIPlay();
    PaintRIRec();
    PaintRoofingFilterA();
    PaintRoofingFilterB();
    PaintTXSetA();
    PaintTXSetB();
    PaintVFOMemoryMode();
    PaintVRFA();
    PaintVRFB();
    // From here on a painter called by a setter requests its own update again.
    FRendering = false;
}

// ---- mouse

void TFTxDisplay::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPointF p = event->position();
    // Rounds down instead of towards zero, so that a position just outside the left or top edge
    // stays outside: -0.4 becomes -1, where a plain cast would give 0, the first column.
    FHovered = ElementAt(FLayout, QPoint(int(std::floor(p.x())), int(std::floor(p.y()))));
    setCursor(FHovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TFTxDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // The element of the last move, wherever the button went down.
    if (FHovered >= 0)
        DoElementClick(FHovered);
}

// Passes the click on and leaves the indicator as it is. The label changes when the handler or a
// later radio report sets the matching Display() property.
void TFTxDisplay::DoElementClick(int id)
{
    switch (id) {
    case elProc: Raise(OnProcessor); break;
    case elMoni: Raise(OnMonitor); break;
    case elKeyer: Raise(OnKeyer); break;
    case elBkIn: Raise(OnBreakIn); break;
    case elNarrowA: Raise(OnNarrowA); break;
    case elNarrowB: Raise(OnNarrowB); break;
    case elNBA: Raise(OnNoiseBlankerA); break;
    case elNBB: Raise(OnNoiseBlankerB); break;
    case elFastA: Raise(OnFastA); break;
    case elFastB: Raise(OnFastB); break;
    case elLockA: Raise(OnLockA); break;
    case elLockB: Raise(OnLockB); break;
    // ElementAt() decides what can be hovered; an id without an event here is ignored.
    default: break;
    }
}

// ---- indicator painters

void TFTxDisplay::PaintAGCA()
{
    TDirectDraw d(*this);
    // The flags are read by position: 0 automatic, 1 fast, 2 mid, 3 slow. PaintAGCB() relies on
    // the same order.
    const auto lit = AGCLit(FDisplay->AGCA());
    if (Is5000())
        DrawItems(d.C, FLayout, TPrim::Text, Lit,
                  {{elAGCAutoA, "AUTO", 0, lit[0]}, {elAGCFastA, "FAST", 1, lit[1]},
                   {elAGCMidA, "MID", 3, lit[2]}, {elAGCSlowA, "SLOW", 0, lit[3]}});
    else
        DrawItems(d.C, FLayout, TPrim::Filled, Lit,
                  {{elAGCAutoA, "AUTO", 1, lit[0]}, {elAGCFastA, "FAST", 2, lit[1]},
                   {elAGCMidA, "MID", 4, lit[2]}, {elAGCSlowA, "SLOW", 2, lit[3]}});
}

// Here the form differs per layout: single framed letters beside a caption on FT2000, plain words
// on FTDX5000, nothing on FT950.
void TFTxDisplay::PaintAGCB()
{
    TDirectDraw d(*this);
    const auto lit = AGCLit(FDisplay->AGCB());
    switch (FLayout) {
    case TLCDLayout::FT2000:
        // Passed as lit whatever the AGC setting, since it is the caption for the four letters and
        // not an indicator.
        DrawFilledLabel(d.C, FLayout, elAGCLabelB, Grey, true, 1, "AGC");
        DrawItems(d.C, FLayout, TPrim::Framed, Grey,
                  {{elAGCAutoB, "A", 2, lit[0]}, {elAGCFastB, "F", 2, lit[1]},
                   {elAGCMidB, "M", 2, lit[2]}, {elAGCSlowB, "S", 3, lit[3]}});
        break;
    case TLCDLayout::FTDX5000:
        DrawItems(d.C, FLayout, TPrim::Text, Lit,
                  {{elAGCAutoB, "AUTO", 0, lit[0]}, {elAGCFastB, "FAST", 1, lit[1]},
                   {elAGCMidB, "MID", 3, lit[2]}, {elAGCSlowB, "SLOW", 0, lit[3]}});
        break;
    case TLCDLayout::FT950: break;
    }
}

// At most one label is lit, as each is compared with the same value. Outside FTDX5000 there are
// labels for the first two antennas only, so ant3 or ant4 leaves both dim.
void TFTxDisplay::PaintAntennaA()
{
    TDirectDraw d(*this);
    const TAntenna a = FDisplay->AntennaA();
    using enum TAntenna;
    if (Is5000())
        DrawItems(d.C, FLayout, TPrim::Text, Lit,
                  {{elAnt1A, "1", 1, a == ant1}, {elAnt2A, "2", 0, a == ant2},
                   {elAnt3A, "3", 0, a == ant3}, {elAnt4A, "4", 0, a == ant4}});
    else
        DrawItems(d.C, FLayout, TPrim::Filled, Lit,
                  {{elAnt1A, "1", 6, a == ant1}, {elAnt2A, "2", 6, a == ant2}});
}

void TFTxDisplay::PaintAntennaB()
{
    TDirectDraw d(*this);
    const TAntenna a = FDisplay->AntennaB();
    using enum TAntenna;
    DrawItems(d.C, FLayout, TPrim::Text, Lit,
              {{elAnt1B, "1", 1, a == ant1}, {elAnt2B, "2", 0, a == ant2},
               {elAnt3B, "3", 0, a == ant3}, {elAnt4B, "4", 0, a == ant4}});
}

void TFTxDisplay::PaintAntennaRX()
{
    TDirectDraw d(*this);
    const bool rx = FDisplay->AntennaRX();
    // Both labels are requested for any layout, one filled and one plain, each with its own
    // element id; no choice is made here.
    DrawFilledLabel(d.C, FLayout, elAntRX2000, Lit, rx, 2, "RX");
    DrawTextLabel(d.C, FLayout, elAntRX5000, Lit, rx, 1, "RX");
}

void TFTxDisplay::PaintAntennaTuner()
{
    TDirectDraw d(*this);
    const TAntennaTuner t = FDisplay->AntennaTuner();
    // A tuning cycle being started counts as on, so the label is lit for atStart as well as atOn.
    DrawFilledLabel(d.C, FLayout, elTuner, Red,
                    t == TAntennaTuner::atOn || t == TAntennaTuner::atStart, 1, "TUNER");
}

// Both branches show the same four steps; they differ in style and text offsets. Exactly one label
// is lit as long as the value is one of the four.
void TFTxDisplay::PaintAttenuatorA()
{
    TDirectDraw d(*this);
    const TAttenuator a = FDisplay->AttenuatorA();
    using enum TAttenuator;
    if (Is5000())
        DrawItems(d.C, FLayout, TPrim::Text, Lit,
                  {{elAttOffA, "OFF", 1, a == attOff}, {elAtt6A, "-6dB", 1, a == att6dB},
                   {elAtt12A, "-12dB", 0, a == att12dB}, {elAtt18A, "-18dB", 0, a == att18dB}});
    else
        DrawItems(d.C, FLayout, TPrim::Filled, Lit,
                  {{elAttOffA, "OFF", 3, a == attOff}, {elAtt6A, "-6dB", 3, a == att6dB},
                   {elAtt12A, "-12dB", 1, a == att12dB}, {elAtt18A, "-18dB", 1, a == att18dB}});
}

void TFTxDisplay::PaintAttenuatorB()
{
    TDirectDraw d(*this);
    const TAttenuator a = FDisplay->AttenuatorB();
    using enum TAttenuator;
    DrawItems(d.C, FLayout, TPrim::Text, Lit,
              {{elAttOffB, "OFF", 1, a == attOff}, {elAtt6B, "-6dB", 1, a == att6dB},
               {elAtt12B, "-12dB", 0, a == att12dB}, {elAtt18B, "-18dB", 0, a == att18dB}});
}

// Draws the contour row in two lines per segment. A negative DSPRowX() means the layout has no DSP
// rows, and the method leaves before it touches the image.
void TFTxDisplay::PaintContour()
{
    const int x0 = DSPRowX(FLayout);
    if (x0 < 0)
        return;
    TDirectDraw d(*this);
    d.C.SetPenColor(Lit);
    switch (FDisplay->Contour()) {
    case TContour::conOn: {
        // Level gives the position and gain gives the shape. The loop rewrites both lines of each
        // segment, lit or dim, so the earlier curve needs no clearing first.
        const int p = ContourPosition(FLayout, FDisplay->ContourLevel());
        const TDSPRow row = ContourRow(p, FDisplay->ContourGain());
        for (int i = 0; i < DSPSegments; ++i) {
            SegmentLine(d.C, x0 + DSPSegmentPitch * i, ContourY, row.Upper[i]);
            SegmentLine(d.C, x0 + DSPSegmentPitch * i, ContourY + 2, row.Lower[i]);
        }
        break;
    }
    case TContour::conAPF: {
        // Only the lit lines of the APF sign, over whatever the row shows.
        const int q = APFPosition(FDisplay->KeyPitch());
        // The sign is four lines, one above three: for q = 10 the upper line is lit at segment 10
        // and the lower line at 9, 10 and 11. q must lie between 1 and DSPSegments - 2 for the
        // sign to stay inside the row. Nothing is dimmed here, so the caller must clear an older
        // sign or curve first.
        SegmentLine(d.C, x0 + DSPSegmentPitch * q, ContourY, true);
        for (int i = q - 1; i <= q + 1; ++i)
            SegmentLine(d.C, x0 + DSPSegmentPitch * i, ContourY + 2, true);
        break;
    }
    // Draws nothing, so a full redraw leaves the row as the legend left it. Dimming the row is the
    // separate job of DimContourRow(), called from the state object.
    case TContour::conOff: break;
    }
    d.C.SetPenColor(Black);
}

// Used by the state object's ApplyContour() when contour goes off and before an APF sign is drawn.
// RenderAll() does not call it.
void TFTxDisplay::DimContourRow()
{
    const int x0 = DSPRowX(FLayout);
    if (x0 < 0)
        return;
    TDirectDraw d(*this);
    DimBarRow(d.C, x0, ContourY);
}

// With the notch off this returns without drawing and can't erase a visible row; SetNotchA()
// therefore asks for a full redraw. With it on, both lines of each segment are rewritten, so a new
// level needs no clearing.
void TFTxDisplay::PaintNotch()
{
    const int x0 = DSPRowX(FLayout);
    if (x0 < 0 || !FDisplay->NotchA())
        return;
    TDirectDraw d(*this);
    const TDSPRow row = NotchRow(NotchPosition(FLayout, FDisplay->NotchLevelA()));
    for (int i = 0; i < DSPSegments; ++i) {
        SegmentLine(d.C, x0 + DSPSegmentPitch * i, NotchY, row.Upper[i]);
        SegmentLine(d.C, x0 + DSPSegmentPitch * i, NotchY + 2, row.Lower[i]);
    }
    d.C.SetPenColor(Black);
}

// Shows the width as one row of blocks, so only the Upper half of the row data is used.
void TFTxDisplay::PaintFilterWidth()
{
    const int x0 = DSPRowX(FLayout);
    if (x0 < 0)
        return;
    TDirectDraw d(*this);
    const TDSPRow row = WidthRow(FDisplay->FilterWidthBars());
    for (int i = 0; i < DSPSegments; ++i)
        SegmentBlock(d.C, x0 + DSPSegmentPitch * i, WidthY, row.Upper[i]);
    d.C.SetPenColor(Black);
}

void TFTxDisplay::PaintIFShift()
{
    const int x0 = DSPRowX(FLayout);
    if (x0 < 0)
        return;
    TDirectDraw d(*this);
    // One segment marks the shift. The others are repainted dim in the same pass, which removes
    // the mark from its former place.
    const int lit = ShiftSegment(FDisplay->IFShift());
    for (int i = 0; i < DSPSegments; ++i)
        SegmentBlock(d.C, x0 + DSPSegmentPitch * i, ShiftY, i == lit);
    d.C.SetPenColor(Black);
}

void TFTxDisplay::PaintBreakIn()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elBkIn, Red, FDisplay->BreakIn(), 1, "BK-IN");
}

void TFTxDisplay::PaintBusyA()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elBusyA, Lit, FDisplay->BusyA(), 2, "BUSY");
}

void TFTxDisplay::PaintBusyB()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elBusyB, Lit, FDisplay->BusyB(), 2, "BUSY");
}

void TFTxDisplay::PaintClarifier()
{
    TDirectDraw d(*this);
    // The lit colour is red on FT950 and the normal one on the other two layouts.
    DrawFilledLabel(d.C, FLayout, elClar, FLayout == TLCDLayout::FT950 ? Red : Lit,
                    FDisplay->Clarifier(), 1, "CLAR");
}

void TFTxDisplay::PaintDNF()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elDNF, Legend, FDisplay->DNF(), 2, "DNF");
}

void TFTxDisplay::PaintDNR()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elDNR, Legend, FDisplay->DNR(), 2, "DNR");
}

void TFTxDisplay::PaintFastStepA()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elFastA, Legend, FDisplay->FastStepA(), 1, "FAST");
}

void TFTxDisplay::PaintFastStepB()
{
    TDirectDraw d(*this);
    // B's labels for fast step, lock, mode, narrow and noise blanker use grey, which sets them
    // apart from those of A.
    DrawFilledLabel(d.C, FLayout, elFastB, Grey, FDisplay->FastStepB(), 1, "FAST");
}

// FTDX5000 has a label for each of the four values. The other layouts show ipo1 as "ON" and have
// none for ipo2, which leaves the three labels dim.
void TFTxDisplay::PaintIPOA()
{
    TDirectDraw d(*this);
    const TIPO i = FDisplay->IPOA();
    using enum TIPO;
    if (Is5000())
        DrawItems(d.C, FLayout, TPrim::Text, Lit,
                  {{elAmp1A, "AMP1", 0, i == ipoAmp1}, {elAmp2A, "AMP2", 0, i == ipoAmp2},
                   {elIPO1A, "IPO1", 0, i == ipo1}, {elIPO2A, "IPO2", 0, i == ipo2}});
    else
        DrawItems(d.C, FLayout, TPrim::Filled, Lit,
                  {{elAmp1A, "AMP1", 2, i == ipoAmp1}, {elAmp2A, "AMP2", 1, i == ipoAmp2},
                   {elIPO1A, "ON", 6, i == ipo1}});
}

// There is no second IPO label for B, so ipo2 shows as three dim labels.
void TFTxDisplay::PaintIPOB()
{
    TDirectDraw d(*this);
    const TIPO i = FDisplay->IPOB();
    using enum TIPO;
    DrawItems(d.C, FLayout, TPrim::Text, Lit,
              {{elAmp1B, "AMP1", 0, i == ipoAmp1}, {elAmp2B, "AMP2", 0, i == ipoAmp2},
               {elIPO1B, "IPO1", 0, i == ipo1}});
}

void TFTxDisplay::PaintKeyer()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elKeyer, Red, FDisplay->Keyer(), 1, "KEYER");
}

void TFTxDisplay::PaintLockA()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elLockA, Legend, FDisplay->LockA(), 1, "LOCK");
}

void TFTxDisplay::PaintLockB()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elLockB, Grey, FDisplay->LockB(), 1, "LOCK");
}

namespace {

// The seven element ids must follow one another in the order of texts, starting at first: i = 2
// draws id first + 2 as "CW". ModeLit() has to use the same order. Taking offsets as a reference
// to an array of seven makes the compiler reject a table of another length.
void DrawModes(TPixelCanvas& c, TLCDLayout layout, int first, uint32_t colour, TMode mode,
               const int (&offsets)[7])
{
    static const char* const texts[7] = {"LSB", "USB", "CW", "AM", "FM", "RTTY", "PKT"};
    const auto lit = ModeLit(mode);
    for (int i = 0; i < 7; ++i)
        DrawFilledLabel(c, layout, first + i, colour, lit[i], offsets[i], texts[i]);
}

} // namespace

// FT2000 has no branch here, so the mode of A is not drawn on that layout. Calling the painter
// there is harmless: nothing is touched and no update is requested.
void TFTxDisplay::PaintModeA()
{
    TDirectDraw d(*this);
    static constexpr int ft950[7] = {3, 3, 4, 4, 4, 1, 1};
    static constexpr int ftdx5000[7] = {1, 1, 1, 1, 1, 1, 1};
    if (FLayout == TLCDLayout::FT950)
        DrawModes(d.C, FLayout, elLSBA, Legend, FDisplay->ModeA(), ft950);
    else if (Is5000())
        DrawModes(d.C, FLayout, elLSBA, Legend, FDisplay->ModeA(), ftdx5000);
}

// Counterpart of PaintModeA(), but here FT950 is the layout on which nothing is drawn.
void TFTxDisplay::PaintModeB()
{
    TDirectDraw d(*this);
    static constexpr int ft2000[7] = {2, 2, 3, 3, 3, 1, 1};
    static constexpr int ftdx5000[7] = {1, 1, 1, 1, 1, 1, 1};
    if (FLayout == TLCDLayout::FT2000)
        DrawModes(d.C, FLayout, elLSBB, Grey, FDisplay->ModeB(), ft2000);
    else if (Is5000())
        DrawModes(d.C, FLayout, elLSBB, Grey, FDisplay->ModeB(), ftdx5000);
}

void TFTxDisplay::PaintMonitor()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elMoni, Red, FDisplay->Monitor(), 1, "MONI");
}

void TFTxDisplay::PaintNarrowA()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elNarrowA, Lit, FDisplay->NarrowA(), 1, "NAR");
}

void TFTxDisplay::PaintNarrowB()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elNarrowB, Grey, FDisplay->NarrowB(), Is5000() ? 1 : 4, "NAR");
}

void TFTxDisplay::PaintNoiseBlankerA()
{
    TDirectDraw d(*this);
    const TNoiseBlanker nb = FDisplay->NoiseBlankerA();
    // Wide is a form of on: nbWide lights both "NB" and "W", nbOn lights "NB" alone.
    DrawItems(d.C, FLayout, TPrim::Filled, Lit,
              {{elNBA, "NB", 1, nb == TNoiseBlanker::nbOn || nb == TNoiseBlanker::nbWide},
               {elWideA, "W", 1, nb == TNoiseBlanker::nbWide}});
}

void TFTxDisplay::PaintNoiseBlankerB()
{
    TDirectDraw d(*this);
    const TNoiseBlanker nb = FDisplay->NoiseBlankerB();
    DrawItems(d.C, FLayout, TPrim::Filled, Grey,
              {{elNBB, "NB", Is5000() ? 1 : 7, nb == TNoiseBlanker::nbOn || nb == TNoiseBlanker::nbWide},
               {elWideB, "W", 1, nb == TNoiseBlanker::nbWide}});
}

void TFTxDisplay::PaintProcessor()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elProc, Red, FDisplay->Processor(), 1, "PROC");
}

void TFTxDisplay::PaintRIClassA()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elClassA, Red, FDisplay->RIClassA(), Is5000() ? 1 : 4, "CLASS-A");
}

void TFTxDisplay::PaintRIHiSWR()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elHiSWR, Red, FDisplay->RIHiSWR(), 1, "HI-SWR");
}

void TFTxDisplay::PaintRIMicEq()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elMicEq, Red, FDisplay->RIMicEq(), 1, "MIC EQ");
}

void TFTxDisplay::PaintRIPlay()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elPlay, Red, FDisplay->RIPlay(), 1, "PLAY");
}

void TFTxDisplay::PaintRIRec()
{
    TDirectDraw d(*this);
    const int offset = FLayout == TLCDLayout::FT2000 ? 3 : FLayout == TLCDLayout::FT950 ? 2 : 1;
    DrawFilledLabel(d.C, FLayout, elRec, Red, FDisplay->RIRec(), offset, "REC");
}

void TFTxDisplay::PaintRoofingFilterA()
{
    TDirectDraw d(*this);
    // The flags are read by position: 0 automatic, 1 to 5 for 300, 600, 3k, 6k and 15k. FTDX5000
    // has no label for flag 0, and the other layouts have none for flags 1 and 2.
    const auto lit = RoofingLit(FDisplay->RoofingFilterA());
    if (Is5000())
        DrawItems(d.C, FLayout, TPrim::Text, Lit,
                  {{elRf300A, "300", 1, lit[1]}, {elRf600A, "600", 1, lit[2]},
                   {elRf3kA, "3k", 3, lit[3]}, {elRf6kA, "6k", 3, lit[4]},
                   {elRf15kA, "15k", 2, lit[5]}});
    else
        DrawItems(d.C, FLayout, TPrim::Filled, Lit,
                  {{elRfAutoA, "AUTO", 1, lit[0]}, {elRf3kA, "3kHz", 3, lit[3]},
                   {elRf6kA, "6kHz", 3, lit[4]}, {elRf15kA, "15kHz", 1, lit[5]}});
}

// Shows flags 3 to 5 only, so with any other flag set its three labels are dim.
void TFTxDisplay::PaintRoofingFilterB()
{
    TDirectDraw d(*this);
    const auto lit = RoofingLit(FDisplay->RoofingFilterB());
    DrawItems(d.C, FLayout, TPrim::Text, Lit,
              {{elRf3kB, "3k", 3, lit[3]}, {elRf6kB, "6k", 3, lit[4]}, {elRf15kB, "15k", 2, lit[5]}});
}

void TFTxDisplay::PaintTXSetA()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elTXA, Red, FDisplay->TXSetA(), 6, "TX");
}

void TFTxDisplay::PaintTXSetB()
{
    TDirectDraw d(*this);
    DrawFilledLabel(d.C, FLayout, elTXB, Red, FDisplay->TXSetB(), 6, "TX");
}

void TFTxDisplay::PaintVFOMemoryMode()
{
    TDirectDraw d(*this);
    // Both labels are dim in a mode other than these two; plain VFO operation has no label of its
    // own.
    const TVFOMemoryMode m = FDisplay->VFOMemoryMode();
    const uint32_t colour = FLayout == TLCDLayout::FT2000 ? Lit : Red;
    const int offset = FLayout == TLCDLayout::FT2000 ? 5 : FLayout == TLCDLayout::FT950 ? 3 : 1;
    DrawItems(d.C, FLayout, TPrim::Filled, colour,
              {{elMR, "MR", offset, m == TVFOMemoryMode::vmMemoryMode},
               {elMT, "MT", offset, m == TVFOMemoryMode::vmMemoryTune}});
}

void TFTxDisplay::PaintVRFA()
{
    TDirectDraw d(*this);
    // State and type together decide which label is lit, so this painter runs when either changes.
    // Flag 0 is VRF, 1 is u-TUNE and 2 is THRU.
    const auto lit = VRFLit(FDisplay->VRFStateA(), FDisplay->VRFTypeA());
    if (Is5000())
        DrawItems(d.C, FLayout, TPrim::Text, Lit,
                  {{elVRFA, "VRF", 3, lit[0]}, {elUTuneA, "u-T", 5, lit[1]}, {elThruA, "THRU", 0, lit[2]}});
    else
        DrawItems(d.C, FLayout, TPrim::Filled, Lit,
                  {{elVRFA, "VRF", 4, lit[0]}, {elUTuneA, "u-TUNE", 1, lit[1]},
                   {elThruA, "THRU", 1, lit[2]}});
}

void TFTxDisplay::PaintVRFB()
{
    TDirectDraw d(*this);
    const auto lit = VRFLit(FDisplay->VRFStateB(), FDisplay->VRFTypeB());
    // Flag 1 is left out because B has no u-TUNE label.
    DrawItems(d.C, FLayout, TPrim::Text, Lit, {{elVRFB, "VRF", 3, lit[0]}, {elThruB, "THRU", 0, lit[2]}});
}

} // namespace widgets
