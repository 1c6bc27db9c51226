/*
 * Translates between equaliser items and menu numbers and sends the EX reads and writes for them.
 * The items lie in one unbroken run of menus, so an item's menu is the profile's FirstItem plus
 * its ordinal, while the TX bandwidth has a menu of its own. No values are kept here, and the
 * model is looked up anew for each mapping or command, so a change of model takes effect at the
 * next call.
 */
#include "core/MicrophoneEqualizer.h"

#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"

#include <QStringList>
#include <cstdlib>
#include <iterator>

namespace {

const TEqualizerMenu* MenuOf(TTransceiver model) { return &ModelProfile(model).EqualizerMenu; }

// Gains are the middle one of each frequency / gain / Q triple.
bool IsGain(TMicEQ item) { return static_cast<int>(item) % 3 == 1; }

bool IsEqualizerItem(TMicEQ item)
{
    const int i = static_cast<int>(item);
    return i >= 0 && i < TMicrophoneEqualizer::EqualizerItems;
}

} // namespace

TMicrophoneEqualizer::TMicrophoneEqualizer(TFTCATInterface& engine) : FFTCATInterface(engine) {}

// On an FT-2000 the items fill menus 125..142: menu 129 is offset 4, a gain, and menu 85 is the
// bandwidth.
TMicEQ TMicrophoneEqualizer::GetMicEQType(int32_t MenuNo) const
{
    const TEqualizerMenu* menu = MenuOf(FFTCATInterface.Transceiver());
    if (!menu)
        return TMicEQ::meqNone;
    if (MenuNo == menu->Bandwidth)
        return TMicEQ::meqTXBandwidth;
    TMicEQ item = TMicEQ::meqNone;
    if (MenuNo >= menu->FirstItem && MenuNo < menu->FirstItem + EqualizerItems
        && OrdinalToEnum(MenuNo - menu->FirstItem, TMicEQ::meqProcHighQ, item))
        return item;
    return TMicEQ::meqNone;
}

int32_t TMicrophoneEqualizer::GetMenuNo(TMicEQ MicEqType) const
{
    const TEqualizerMenu* menu = MenuOf(FFTCATInterface.Transceiver());
    if (!menu)
        return -1;
    if (MicEqType == TMicEQ::meqTXBandwidth)
        return menu->Bandwidth;
    if (IsEqualizerItem(MicEqType))
        return menu->FirstItem + static_cast<int32_t>(MicEqType);
    return -1;
}

// An FT-2000 is sent three commands: EX085 alone, then EX125 to EX133, then EX134 to EX142.
void TMicrophoneEqualizer::RequestMenuSettings()
{
    const TEqualizerMenu* menu = MenuOf(FFTCATInterface.Transceiver());
    if (!menu)
        return;
    FFTCATInterface.PrepareTX();
    FFTCATInterface.SendCATCommand(TMenuSettings::MenuCommand(menu->Bandwidth));
    // Microphone items, then processor items, nine reads to a command.
    for (int32_t half = 0; half < 2; ++half) {
        QStringList reads;
        for (int32_t i = 0; i < EqualizerItems / 2; ++i)
            reads << TMenuSettings::MenuCommand(menu->FirstItem + half * (EqualizerItems / 2) + i);
        FFTCATInterface.PrepareTX();
        FFTCATInterface.SendCATCommand(reads.join(u';'));
    }
}

void TMicrophoneEqualizer::SaveBandwidthToMenu(int32_t Value)
{
    const TEqualizerMenu* menu = MenuOf(FFTCATInterface.Transceiver());
    if (!menu)
        return;
    FFTCATInterface.PrepareTX();
    FFTCATInterface.SendCATCommand(TMenuSettings::MenuCommand(menu->Bandwidth) + QString::number(Value));
}

void TMicrophoneEqualizer::SaveToMenu(TMicEQ MicEqType, int32_t Value)
{
    if (!IsEqualizerItem(MicEqType))
        return;
    const int32_t menuNo = GetMenuNo(MicEqType);
    if (menuNo < 0)
        return;
    FFTCATInterface.PrepareTX();
    // Gains carry a sign and the other items do not: on an FT-2000 the value 5 gives "EX129+05"
    // for item 4 and "EX12805" for item 3.
    if (IsGain(MicEqType))
        FFTCATInterface.SendCATCommand(TMenuSettings::MenuCommand(menuNo) + SignedTwoDigits(Value));
    else
        FFTCATInterface.SendCATCommand(TMenuSettings::MenuCommand(menuNo) + QString::asprintf("%.2d", Value));
}

QString TMicrophoneEqualizer::SignedTwoDigits(int32_t Value)
{
    // Widened first, because the magnitude of the lowest int32_t does not fit in an int32_t.
    const int64_t magnitude = std::llabs(int64_t(Value));
    QString digits = QString::number(magnitude);
    // Pads a single digit, so -5 becomes "-05" and 0 becomes "+00".
    if (digits.size() < 2)
        digits.prepend(u'0');
    return (Value < 0 ? QStringLiteral("-") : QStringLiteral("+")) + digits;
}
