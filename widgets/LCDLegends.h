// The fixed artwork of each LCD layout: framed group labels, the brackets
// and arrows that group the indicators of a setting, the DSP block, the
// scale under the bar graph, the frames of the clarifier and sub-VFO areas
// and the scales of the sub receiver's S-meter. Drawn on every full redraw of
// the LCD, after the black fill and before the indicators.
#pragma once

#include "widgets/LCDCanvas.h"
#include "widgets/LCDElements.h"

namespace widgets {

void PaintLegend(TPixelCanvas& canvas, TLCDLayout layout);
void PaintLegendFT2000(TPixelCanvas& canvas);
void PaintLegendFT950(TPixelCanvas& canvas);
void PaintLegendFTDX5000(TPixelCanvas& canvas);
// The FT-2000's S-meter scale beside the sub receiver's bar at (409, 13).
void PaintSScale(TPixelCanvas& canvas);

} // namespace widgets
