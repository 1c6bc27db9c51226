// The FT-2000 and FT-2000D front panel. The front panel host creates it for
// both models; it runs its display, meter and RX/TX keys as an FT-2000
// either way. On top of the base's shared widgets it adds the clarifier
// dial, the knobs that mirror the main receiver's DSP settings, the antenna,
// contour, notch and VRF keys, the sub receiver's RF gain, AF gain and
// squelch sliders with the MAIN/SUB squelch switch, and the lit ring pieces
// of the sub dial. The sub dial and its eight function keys work as on the
// radio: band, MHz, memory group and channel for VFO A; band, MHz and fast
// tuning for VFO B; free tuning of VFO B under A/B.
//
// Built like the base: construct, make it the host's child, CreateWnd().
// Main thread only.
#pragma once

#include "panels/FTTransceiverPanelSubRX.h"

class QLabel;

namespace panels {

// Where the sub dial's MHz function takes a VFO: one megahertz down for a
// step of 0 or less, up otherwise, the megahertz digits wrapping 0..59.
int32_t SubDialMHzStep(int32_t Frequency, int32_t Step);

class TFTTransceiverPanel2000 : public TFTTransceiverPanelSubRX {
    Q_OBJECT
public:
    explicit TFTTransceiverPanel2000(QWidget* AOwner = nullptr);

    void CreateWnd() override;

    // --- Widgets of this model (owned children of the panel) ---------------------

    QLabel* SDFImage1 = nullptr; // upper piece of the ring round the sub dial
    QLabel* SDFImage2 = nullptr; // its right-hand piece
    widgets::TFTPanelDial* FT2KClarifier = nullptr;
    widgets::TFTPanelKnob* KnobContourDNR = nullptr; // inner: contour level A; outer: DNR level A
    widgets::TFTPanelKnob* KnobNotchLevel = nullptr; // outer: notch level A
    widgets::TFTPanelKnob* KnobShiftWidth = nullptr; // inner: IF shift A; outer: filter width A
    widgets::TRCSpeedButton* AntennaRXButton = nullptr;
    widgets::TRCSpeedButton* ContourButton = nullptr;
    // Keys of the radio this program does not drive; they do nothing.
    widgets::TRCSpeedButton* CustomSettingButton = nullptr;
    widgets::TRCSpeedButton* DisplayButton = nullptr;
    widgets::TRCSpeedButton* F6Button = nullptr;
    widgets::TRCSpeedButton* F7Button = nullptr;
    widgets::TRCSpeedButton* NotchButton = nullptr;
    widgets::TRCSpeedButton* VRFButton = nullptr;
    // "MAIN"/"SUB": a click shows the other receiver's squelch slider.
    widgets::TRCLabel* SquelchALabel = nullptr;

    // The pictures the ring pieces show now ("FT2K_SDF_1_ON" ...).
    QString SDFImage1Picture() const { return FSDFImage1Picture; }
    QString SDFImage2Picture() const { return FSDFImage2Picture; }

    // --- Operator actions of this model --------------------------------------------

    // A step of the clarifier dial: that many hertz up or down, 0 clears.
    void FT2KClarifierTuningStep(widgets::TFTPanelDial* Sender, int32_t Step);
    void SquelchALabelClick(QObject* Sender);

    // --- Hooks ---------------------------------------------------------------------

    void SDFButtonClick(QObject* Sender) override;
    void UpdateSubDial() override;
    void VFOSubTuningStep(widgets::TFTPanelDial* Sender, int32_t Step) override;

    void FTCATInterfaceAntennaRX(bool Value) override;
    void FTCATInterfaceContour(uint8_t AVFO, TContour Value) override;
    void FTCATInterfaceContourLevel(uint8_t AVFO, uint8_t Value) override;
    // The engine announces width changes only through the filter change,
    // so the width knob follows that event too.
    void FTCATInterfaceFilterChange(uint8_t AVFO, int32_t AFilterWidth, uint8_t AMin, uint8_t AMax,
                                    uint8_t APosition, uint8_t ABars) override;
    void FTCATInterfaceFilterWidth(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceIFShift(uint8_t AVFO, int32_t Value) override;
    void FTCATInterfaceModeA(TMode Mode) override;
    void FTCATInterfaceNoiseReductionLevel(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceNotch(uint8_t AVFO, bool Value) override;
    void FTCATInterfaceNotchLevel(uint8_t AVFO, int32_t Value) override;
    void FTCATInterfaceSubDialFunction(TSubDialFunction Value) override;
    void FTCATInterfaceVRF(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateExtraButtons();
    void CreateBBars();
    void LayoutDisplays();
    void LayoutDials();
    void LayoutBandButtons();
    void LayoutModeButtons();
    void LayoutButtons();
    void LayoutKnobs();
    void LayoutTrackBars();
    void LayoutLabels();
    void LayoutTabOrder();
    void ShowSDFImages(bool lit);
    // The MHz key of the sub dial: one megahertz, the digits wrapping 0..59.
    void StepMHz(uint8_t AVFO, int32_t Step);

    QString FSDFImage1Picture;
    QString FSDFImage2Picture;
};

} // namespace panels
