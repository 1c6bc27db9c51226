/*
 * Takes radio state values as they arrive and shows them on the panel's bars, knobs and frequency
 * displays. Handlers call the base class version with the same arguments, then update the widgets
 * held here. Those that carry a VFO index mostly act only on index 1, the sub side, and leave
 * index 0 to the base; frequency is the exception, as it drives both displays.
 */
#include "panels/FTTransceiverPanelSubRX.h"

#include "core/RCUtils.h"

namespace panels {

namespace {

// Full scale is 255, the largest value the uint8_t callers can pass.
QString Percent(int32_t value) { return PercentText(255, value); }

} // namespace

void TFTTransceiverPanelSubRX::FTCATInterfaceAFGain(uint8_t AVFO, uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceAFGain(AVFO, Value);
    if (AVFO != 1)
        return;
    SetBarPosition(AFGainBBar, Value);
    AFGainBBar->setToolTip(QStringLiteral("AF Gain Sub %1").arg(Percent(Value)));
    KnobAFGainRFGainB->SetValueInner(Value);
}

// Any nonzero AVFO selects PanelFrequencyB, whereas the other handlers test for exactly 1. The
// display is set before the base handler runs, so the base already finds the new frequency there.
void TFTTransceiverPanelSubRX::FTCATInterfaceFrequency(uint8_t AVFO, int32_t Value)
{
    (AVFO == 0 ? PanelFrequencyA : PanelFrequencyB)->SetFrequency(Value);
    TFTTransceiverPanelBase::FTCATInterfaceFrequency(AVFO, Value);
}

void TFTTransceiverPanelSubRX::FTCATInterfaceIsTuning(uint8_t AVFO, bool Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceIsTuning(AVFO, Value);
    if (AVFO == 1)
        PanelFrequencyB->SetIsTuning(Value);
}

void TFTTransceiverPanelSubRX::FTCATInterfaceMeterSwitch(TMeterSwitch Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceMeterSwitch(Value);
    KnobMeterSwitch->SetValueOuter(static_cast<int32_t>(Value));
}

void TFTTransceiverPanelSubRX::FTCATInterfaceMicGain(uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceMicGain(Value);
    // This knob is shared: mic gain moves the inner ring, FTCATInterfacePowerControl the outer
    // one.
    KnobMicPwr->SetValueInner(Value);
}

void TFTTransceiverPanelSubRX::FTCATInterfaceMonitorLevel(uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceMonitorLevel(Value);
    KnobMonitorProcessor->SetValueInner(Value);
}

void TFTTransceiverPanelSubRX::FTCATInterfacePowerControl(uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfacePowerControl(Value);
    KnobMicPwr->SetValueOuter(Value);
}

void TFTTransceiverPanelSubRX::FTCATInterfaceProcessorLevel(uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceProcessorLevel(Value);
    // Formatted once so the tooltip and the label show the same text.
    const QString percent = Percent(Value);
    ProcessorLevelBar->setToolTip(QStringLiteral("Processor Level ") + percent);
    ProcessorLevelLabel->setText(percent);
}

void TFTTransceiverPanelSubRX::FTCATInterfaceResolution(uint8_t AVFO, int32_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceResolution(AVFO, Value);
    if (AVFO == 1)
        PanelFrequencyB->SetResolution(Value);
}

void TFTTransceiverPanelSubRX::FTCATInterfaceRFGain(uint8_t AVFO, uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceRFGain(AVFO, Value);
    if (AVFO != 1)
        return;
    // The bar goes through SetBarPositionExp, unlike AF gain and squelch, while the tooltip and
    // knob take the unmodified value.
    SetBarPositionExp(RFGainBBar, Value);
    RFGainBBar->setToolTip(QStringLiteral("RF Gain Sub Receiver ") + Percent(Value));
    KnobAFGainRFGainB->SetValueOuter(Value);
}

void TFTTransceiverPanelSubRX::FTCATInterfaceSquelch(uint8_t AVFO, uint8_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceSquelch(AVFO, Value);
    if (AVFO != 1)
        return;
    SetBarPosition(SquelchBBar, Value);
    SquelchBBar->setToolTip(QStringLiteral("Sub Squelch Level ") + Percent(Value));
}

void TFTTransceiverPanelSubRX::FTCATInterfaceVoxGain(int32_t Value)
{
    TFTTransceiverPanelBase::FTCATInterfaceVoxGain(Value);
    KnobVOXDelay->SetValueInner(Value);
}

} // namespace panels
