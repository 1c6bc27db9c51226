#include "core/Presets.h"

#include "core/FTCATInterface.h"
#include "core/RCUtils.h"

namespace {

// The AGC digit the radio takes in a command. The automatic variants are
// what the radio reports while on auto; a command knows only "auto" (4).
int AGCCommandDigit(TAGC agc)
{
    switch (agc) {
    case TAGC::agcAutoFast:
    case TAGC::agcAutoMid:
    case TAGC::agcAutoSlow:
        return static_cast<int>(TAGC::agcAuto);
    default:
        return static_cast<int>(agc);
    }
}

} // namespace

TPresets::TPresets(TFTCATInterface& engine) : FFTCATInterface(engine) {}

QString TPresets::GetPreset(TPresetMode Index) const
{
    const auto i = static_cast<size_t>(Index);
    return i < FPresets.size() ? FPresets[i] : QString();
}

void TPresets::SetPreset(TPresetMode Index, const QString& Value)
{
    const auto i = static_cast<size_t>(Index);
    if (i < FPresets.size())
        FPresets[i] = Value;
}

void TPresets::SavePresets(TPresetMode APresetMode)
{
    TFTCATInterface& e = FFTCATInterface;
    // Every receiver value is the main receiver's.
    const QString text = QString::asprintf("FR%d;FT%d;MD0", static_cast<int>(e.FunctionRX()),
                                           static_cast<int>(e.FunctionTX()) + 2)
        + ModeToCATChar(e.ModeA())
        + QString::asprintf(";MG%.3d;MS%d;NA0", int(e.TX().MicGain()), static_cast<int>(e.MeterSwitch()))
        + BoolToCATChar(e.RX().NarrowA())
        + QString::asprintf(";PC%.3d;SH0%.2d;GT0%d;", int(e.TX().PowerControl()), int(e.RX().FilterWidthA()),
                            AGCCommandDigit(e.RX().AGCA()));
    SetPreset(APresetMode, text);
}

void TPresets::LoadPresets(TPresetMode APresetMode)
{
    const QString text = GetPreset(APresetMode);
    if (!text.isEmpty())
        FFTCATInterface.SendCATCommand(text);
}
