/*
 * Turns menu reads and writes into EX commands and keeps the reported values as text. SetMenuEntry
 * works in both directions: while CmdRcvd is set it stores, announces and then applies the value,
 * otherwise it sends the write and leaves the table alone. The read methods return nothing; their
 * values come in later through SetMenuEntry.
 */
#include "core/MenuSettings.h"

#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"
#include "core/RCUtils.h"

#include <optional>

namespace {

// The same action sits under different numbers: RotatorOffset is menu 12 on an FT-2000 but 11 on
// an FT-950. Finding no row is normal.
std::optional<TMenuAction> AppliedAction(TTransceiver model, int32_t menuNo)
{
    for (const TAppliedMenu& row : ModelProfile(model).AppliedMenus)
        if (row.MenuNo == menuNo)
            return row.Action;
    return std::nullopt;
}

} // namespace

QString TMenuSettings::MenuCommand(int32_t menuNo) { return QString::asprintf("EX%.3d", menuNo); }

TMenuSettings::TMenuSettings(TFTCATInterface& engine) : FFTCATInterface(engine) {}

QString TMenuSettings::GetMenuEntry(int32_t Index) const
{
    if (Index < 1 || Index > MenuCount)
        return {};
    return FMenuEntries[size_t(Index - 1)];
}

void TMenuSettings::SetMenuEntry(int32_t Index, const QString& Value)
{
    // An empty value must stop here: sent on, it would leave a bare "EX012", which asks for the
    // menu instead of writing it.
    if (Index < 1 || Index > MenuCount || Value.isEmpty())
        return;
    if (FFTCATInterface.CmdRcvd()) {
        // Only the table's copy is cut to 13 characters; the event and ApplyMenuEntry get the
        // whole value.
        FMenuEntries[size_t(Index - 1)] = Value.left(MaxEntryLength);
        FFTCATInterface.SetCmdRcvd(false);
        Raise(FFTCATInterface.OnMenuSettings, Index, Value);
        ApplyMenuEntry(Index, Value);
    } else if (!Value.contains(u';')) {
        // A ";" would end the write early and send the rest as a command
        // of its own; no menu value holds one.
        FFTCATInterface.SendCATCommand(MenuCommand(Index) + Value);
    }
}

void TMenuSettings::ApplyMenuEntry(int32_t Index, const QString& Value)
{
    const auto action = AppliedAction(FFTCATInterface.Transceiver(), Index);
    if (!action)
        return;
    // Bands are passed on as text, so they are taken out before the value is read as a number.
    if (*action == TMenuAction::Bands) {
        FFTCATInterface.SetMyBands(Value);
        return;
    }
    // A value that is no number is kept in the table but changes nothing else.
    int32_t number = 0;
    if (!ReadSignedDecimal(Value, number))
        return;
    switch (*action) {
    case TMenuAction::RotatorOffset:
        FFTCATInterface.Rotator().SetOffset(number);
        break;
    case TMenuAction::TransverterOffset:
        FFTCATInterface.SetTransverterOffset(number);
        break;
    case TMenuAction::ContourGain:
        FFTCATInterface.RX().SetContourGain(number);
        break;
    case TMenuAction::NarrowCW:
        FFTCATInterface.RX().SetNarrowWidthDefault(TMode::mdCW, number);
        break;
    case TMenuAction::NarrowPacket:
        FFTCATInterface.RX().SetNarrowWidthDefault(TMode::mdPKT_L, number);
        break;
    case TMenuAction::NarrowRTTY:
        FFTCATInterface.RX().SetNarrowWidthDefault(TMode::mdFSK, number);
        break;
    case TMenuAction::NarrowSSB:
        FFTCATInterface.RX().SetNarrowWidthDefault(TMode::mdUSB, number);
        break;
    // Without the range check the cast would turn 256 into 0, a valid menu value.
    case TMenuAction::MaximumPower:
        // The menu holds 0..3; anything beyond a byte is no menu value.
        if (number >= 0 && number <= 255)
            FFTCATInterface.TX().SetMaximumPowerMenu(uint8_t(number));
        break;
    case TMenuAction::CWBreakInDelay:
        FFTCATInterface.TX().SetCWBreakInDelay(number);
        break;
    case TMenuAction::Bands:
        break;
    }
}

void TMenuSettings::GetMenu(int32_t MenuNo)
{
    FFTCATInterface.PrepareTX();
    FFTCATInterface.SendCATCommand(MenuCommand(MenuNo));
}

void TMenuSettings::GetAllMenuEntries()
{
    FFTCATInterface.PrepareTX();
    QString command;
    for (int32_t menuNo = 1; menuNo <= MenuCount; ++menuNo) {
        command += MenuCommand(menuNo) + u';';
        // 177 is no multiple of five, so the second test sends the last two reads, 176 and 177,
        // after 35 full commands.
        if (menuNo % ReadsPerCommand == 0 || menuNo == MenuCount) {
            FFTCATInterface.SendCATCommand(command);
            command.clear();
        }
    }
}
