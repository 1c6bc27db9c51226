#include "core/MenuSettings.h"

#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"
#include "core/RCUtils.h"

#include <optional>

namespace {

// What the engine does with a menu value the radio reports.
enum class TMenuAction {
    RotatorOffset, TransverterOffset, ContourGain, NarrowCW, NarrowPacket, NarrowRTTY, NarrowSSB,
    Bands, MaximumPower, CWBreakInDelay
};

struct TAppliedMenu {
    TTransceiver Model;
    int32_t MenuNo;
    TMenuAction Action;
};

// The menu numbers differ per model; the FT-2000D shares the FT-2000's menu.
constexpr TAppliedMenu kAppliedMenus[] = {
    {TTransceiver::FT2000, 12, TMenuAction::RotatorOffset},
    {TTransceiver::FT2000, 36, TMenuAction::TransverterOffset},
    {TTransceiver::FT2000, 92, TMenuAction::ContourGain},
    {TTransceiver::FT2000, 97, TMenuAction::NarrowCW},
    {TTransceiver::FT2000, 100, TMenuAction::NarrowPacket},
    {TTransceiver::FT2000, 103, TMenuAction::NarrowRTTY},
    {TTransceiver::FT2000, 106, TMenuAction::NarrowSSB},
    {TTransceiver::FT2000, 124, TMenuAction::Bands},
    {TTransceiver::FT2000, 144, TMenuAction::MaximumPower},
    {TTransceiver::FT950, 11, TMenuAction::RotatorOffset},
    {TTransceiver::FT950, 44, TMenuAction::CWBreakInDelay},
    {TTransceiver::FT950, 69, TMenuAction::ContourGain},
    {TTransceiver::FT950, 90, TMenuAction::Bands},
    {TTransceiver::FTDX5000, 14, TMenuAction::RotatorOffset},
    {TTransceiver::FTDX5000, 151, TMenuAction::Bands},
    {TTransceiver::FTDX5000, 171, TMenuAction::MaximumPower},
};

TTransceiver MenuFamily(TTransceiver model) { return ModelProfile(model).MenuFamily; }

std::optional<TMenuAction> AppliedAction(TTransceiver model, int32_t menuNo)
{
    for (const auto& row : kAppliedMenus)
        if (row.Model == MenuFamily(model) && row.MenuNo == menuNo)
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
    if (Index < 1 || Index > MenuCount || Value.isEmpty())
        return;
    if (FFTCATInterface.CmdRcvd()) {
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
        if (menuNo % ReadsPerCommand == 0 || menuNo == MenuCount) {
            FFTCATInterface.SendCATCommand(command);
            command.clear();
        }
    }
}
