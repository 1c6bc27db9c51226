// The FT-950 front panel. The FT-950 has one receiver: one frequency
// readout, which shows VFO B while the radio listens on B or transmits on B
// in split; the RX keys switch between listening on A and on B (each with a
// muted state), never to dual receive. The radio's one DSP knob serves five
// functions, shown by five select keys (shift, width, contour, notch, µTune)
// of which one is down at a time; entering a DSP slider presses its key, and
// so does the radio's own DSP-key report. Clear resets the selected
// function. The meter key steps COMP, ALC, SWR, ID, VDD. The sub dial steps
// band, MHz, memory group or channel, and with none of them selected moves
// the clarifier, or VFO B while the radio listens on B.
//
// On top of the base it adds the antenna key, the meter key, Clear and the
// five select keys. Nothing it sends addresses the sub receiver, which the
// FT-950 lacks.
//
// Built like the base: construct, make it the host's child, CreateWnd().
// Main thread only.
#pragma once

#include "panels/FTTransceiverPanelBase.h"

namespace panels {

class TFTTransceiverPanel950 : public TFTTransceiverPanelBase {
    Q_OBJECT
public:
    explicit TFTTransceiverPanel950(QWidget* AOwner = nullptr);

    void CreateWnd() override;

    // --- Keys of this model (owned children of the panel) -----------------------

    widgets::TRCSpeedButton* FT950ClearButton = nullptr;
    // The DSP select keys: one group, all may be up.
    widgets::TRCSpeedButton* FT950ContourButton = nullptr;
    widgets::TRCSpeedButton* FT950MeterButton = nullptr;
    widgets::TRCSpeedButton* FT950NotchButton = nullptr;
    widgets::TRCSpeedButton* FT950ShiftButton = nullptr;
    widgets::TRCSpeedButton* FT950UTuneButton = nullptr;
    widgets::TRCSpeedButton* FT950WidthButton = nullptr;

    static constexpr int kSelectGroup = 631;

    // --- Operator actions of this model ---------------------------------------------

    // Resets the function of the first select key down: shift to 0, width to
    // its default, contour level to 15 (contour on only), notch to 150.
    void FT950ClearButtonClick(QObject* Sender);
    // Steps the contour; the contour slider takes the focus while it is on.
    void FT950ContourButtonClick(QObject* Sender);
    // COMP, ALC, SWR, ID, VDD and round again; PO (set on the radio) stays.
    void FT950MeterSwitchButtonClick(QObject* Sender);
    // Toggles the notch; the notch slider takes the focus while it is on.
    void FT950NotchButtonClick(QObject* Sender);
    void FT950ShiftButtonClick(QObject* Sender);
    void FT950UTuneButtonClick(QObject* Sender);
    void FT950WidthButtonClick(QObject* Sender);

    // --- Hooks ---------------------------------------------------------------------

    void FilterWidthABarEnter(QObject* Sender) override;
    void FilterWidthABarExit(QObject* Sender) override;
    void TuneFrequencyB(int32_t Frequency) override;
    void FunctionRXAButtonClick(QObject* Sender) override;
    void FunctionRXBButtonClick(QObject* Sender) override;
    void IFShiftABarEnter(QObject* Sender) override;
    void IFShiftABarExit(QObject* Sender) override;
    void ModeButtonClick(QObject* Sender) override;
    void NotchABarEnter(QObject* Sender) override;
    void SDFButtonClick(QObject* Sender) override;
    void UpdateSubDial() override;
    void VFOSubTuningStep(widgets::TFTPanelDial* Sender, int32_t Step) override;
    void VRFBarEnter(QObject* Sender) override;

    void FTCATInterfaceBusy(bool ABusyA, bool ABusyB) override;
    void FTCATInterfaceContour(uint8_t AVFO, TContour Value) override;
    void FTCATInterfaceDSPButton(uint8_t AVFO, TDSPButton Value, bool OnOff, TDSPButton Display) override;
    void FTCATInterfaceFrequency(uint8_t AVFO, int32_t Value) override;
    void FTCATInterfaceFunctionRX(TFunctionRX Value) override;
    void FTCATInterfaceMicGain(uint8_t Value) override;
    void FTCATInterfaceMonitorLevel(uint8_t Value) override;
    void FTCATInterfaceNotch(uint8_t AVFO, bool Value) override;
    void FTCATInterfaceProcessorLevel(uint8_t Value) override;
    void FTCATInterfaceSubDialFunction(TSubDialFunction Value) override;
    void FTCATInterfaceTXSet(uint8_t Value) override;
    void FTCATInterfaceVRF(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition) override;

private:
    void CreateModelButtons();
    void LayoutDisplays();
    void LayoutDials();
    void LayoutBandButtons();
    void LayoutModeButtons();
    void LayoutModelButtons();
    void LayoutButtons();
    void LayoutKnobs();
    void LayoutTrackBars();
    void LayoutLabels();
    void LayoutTabOrder();
    // The keys that choose a receiver by the selected VFO act on the one
    // receiver here.
    void BindSingleReceiverKeys();
    // The readout shows VFO B while the radio listens on B or transmits on
    // B in split, VFO A otherwise.
    void ShowReadout();
};

} // namespace panels
