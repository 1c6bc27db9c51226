// Geometry of the LCD replica: its three layouts, the colours of its
// artwork, the element table (one rectangle per element and layout) with its
// hit test, and the drawing primitives of an element. No widget here, so the
// geometry can be checked without a screen.
#pragma once

#include "core/FTCATTypes.h"
#include "widgets/LCDCanvas.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>

namespace widgets {

// One layout per model family, in the order of the element table's columns.
enum class TLCDLayout { FT2000, FT950, FTDX5000 };

TLCDLayout LayoutOf(TTransceiver transceiver);
QSize LCDSize(TLCDLayout layout);

// Colours of the LCD, 0x00BBGGRR.
namespace lcdcolor {
constexpr uint32_t Lit = 0x33CC99;    // lit indicators of the main side, DSP segments
constexpr uint32_t Dim = 0x212121;    // unlit indicators and segments
constexpr uint32_t Legend = 0xFCDB83; // artwork, lock/fast/mode A labels, DNF/DNR
constexpr uint32_t Grey = 0xDFDFDF;   // indicators of the sub side
constexpr uint32_t Red = 0x0033CC;    // transmit side, S9+ part of scales
constexpr uint32_t Black = 0x000000;
} // namespace lcdcolor

// Element ids. 0..76 form the first table, which is also the hit-test
// table; 200..219 the second.
enum TLCDElement : int {
    elProc = 0, elMoni, elKeyer, elBkIn, elNarrowA, elNarrowB, elNBA, elNBB, elFastA, elFastB,
    elLockA, elLockB,
    elAnt1A = 12, elAnt2A, elAnt3A, elAnt4A, elAntRX2000, elAnt1B, elAnt2B, elAnt3B, elAnt4B,
    elAntRX5000,
    elAttOffA = 22, elAtt6A, elAtt12A, elAtt18A, elAttOffB, elAtt6B, elAtt12B, elAtt18B,
    elVRFA = 30, elUTuneA, elThruA, elVRFB, elThruB,
    elAmp1A = 35, elAmp2A, elIPO1A, elIPO2A, elAmp1B, elAmp2B, elIPO1B,
    elRfAutoA = 42, elRf300A, elRf600A, elRf3kA, elRf6kA, elRf15kA, elRf3kB, elRf6kB, elRf15kB,
    elAGCAutoA = 51, elAGCFastA, elAGCMidA, elAGCSlowA, elAGCAutoB, elAGCFastB, elAGCMidB,
    elAGCSlowB,
    elLSBA = 59, elLSBB = 66,
    elDNF = 73, elDNR, elWideA, elWideB,
    elTXA = 200, elTXB, elBusyA, elBusyB, elTuner, elClassA, elHiSWR, elMicEq, elPlay, elRec,
    elClar, elMR, elMT, elAGCLabelB, elContourLabel, elNotchLabel, elWidthLabel, elShiftLabel,
    elVFOBoxA, elVFOBoxB
};

inline constexpr int HitTestElementCount = 77;
inline constexpr int SecondElementBase = 200;
inline constexpr int SecondElementCount = 20;

// Left = -1: the element does not exist in that layout. Right = -1: a text
// element, only its Left and Top are used and it never contains a point.
struct TElementRect {
    int16_t Left, Top, Right, Bottom;
    constexpr bool Exists() const { return Left != -1; }
    constexpr bool IsText() const { return Right == -1; }
    // Left <= x < Right and Top <= y < Bottom.
    constexpr bool Contains(int x, int y) const
    {
        return Exists() && !IsText() && Left <= x && x < Right && Top <= y && y < Bottom;
    }
};

// The element's rectangle in the layout; an absent one for an unknown id.
TElementRect ElementRect(TLCDLayout layout, int id);

// The first element of the hit-test table containing the point, or -1.
int ElementAt(TLCDLayout layout, QPoint point);

// Primitives of an element: nothing when it is absent from the layout. The
// text goes through the stroke font; the text "u-TUNE" of a filled label is
// drawn as the µ-tune pictogram instead.
// Filled (inverse) label: the rectangle in the colour (dim when unlit), the
// text in black from (Left + offset, Top + 1).
void DrawFilledLabel(TPixelCanvas& canvas, TLCDLayout layout, int id, uint32_t colour, bool lit,
                     int offset, const QString& text);
// Outline and text from (Left + offset, Top + 2) in the colour (dim when unlit).
void DrawFramedLabel(TPixelCanvas& canvas, TLCDLayout layout, int id, uint32_t colour, bool lit,
                     int offset, const QString& text);
// Text alone from (Left + offset, Top) in the colour (dim when unlit).
void DrawTextLabel(TPixelCanvas& canvas, TLCDLayout layout, int id, uint32_t colour, bool lit,
                   int offset, const QString& text);
// Outline with chamfered corners and an optional text from (L + offset, T + 2).
void DrawRoundFrame(TPixelCanvas& canvas, int left, int top, int right, int bottom,
                    const QString& text, uint32_t colour, int offset);

// DSP rows: 11 segments, segment i from x = X + 9i, 8 pixels wide.
inline constexpr int DSPSegments = 11;
inline constexpr int DSPSegmentPitch = 9;
// The origin of the DSP rows in the layout; -1 where there are none.
int DSPRowX(TLCDLayout layout);
// Both lines of all 11 segments of a row in the dim colour; leaves the pen black.
void DimBarRow(TPixelCanvas& canvas, int X, int Y);

} // namespace widgets
