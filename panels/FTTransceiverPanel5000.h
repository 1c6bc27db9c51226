// The FT DX 5000 front panel: the base's widgets moved to this radio's
// places on its wider background, plus what only this model has: the full
// DSP controls of both receivers (sub dials, sub-displays and function keys
// per receiver, receiver-B track bars), the four-way antenna rocker, RX
// antenna, Class A, the CAT lamp and the 100 kHz keys. The VFO B dial in
// the clarifier block follows the engine's sub-dial function (band, memory
// channel, VFO B or clarifier).
//
// Per receiver, the sub-display's DisplayMode is the panel's memory of what
// that receiver's sub dial adjusts: the function keys and the radio's DSP
// key reports set it, the sub dial steps it, Reset returns it to default.
//
// Built like the base: construct, make it the host's child, CreateWnd(),
// then SetFTCATInterface(). Main thread only.
#pragma once

#include "panels/FTTransceiverPanelSubRX.h"
#include "widgets/FTxSubdisplay.h"

class QLabel;

namespace panels {

class TFTTransceiverPanel5000 : public TFTTransceiverPanelSubRX {
    Q_OBJECT
public:
    static constexpr int kWidth = 1148;
    static constexpr int kHeight = 483;

    explicit TFTTransceiverPanel5000(QWidget* AOwner = nullptr);
    ~TFTTransceiverPanel5000() override;

    void CreateWnd() override;
    // The base's, then both sub-displays read from the same engine.
    void SetFTCATInterface(TFTCATInterface* Value) override;

    // --- Widgets of this model (owned children of the panel) ------------------

    QLabel* FT5KRXABLabels = nullptr; // names of the four shared bars, receiver's colour
    widgets::TFTPanelDial* SubDialA = nullptr;
    widgets::TFTPanelDial* SubDialB = nullptr;
    widgets::TFTxSubdisplay* SubDisplayA = nullptr;
    widgets::TFTxSubdisplay* SubDisplayB = nullptr;
    widgets::TFTPanelKnob* KnobNBSQLB = nullptr;
    widgets::TRCSpeedButton* CATButton = nullptr; // a lamp: shows the link, ignores clicks
    widgets::TRCSpeedButton* DownButton = nullptr;
    widgets::TRCSpeedButton* UpButton = nullptr;
    widgets::TRCSpeedButton* FT5KAntennaRXButton = nullptr;
    widgets::TRCSpeedButton* FT5KClassAButton = nullptr;
    widgets::TRCSpeedButton* FT5KClarifierGroupButton = nullptr;
    widgets::TRCSpeedButton* FT5KClarifierRXButton = nullptr;
    widgets::TRCSpeedButton* FT5KClarifierTXButton = nullptr;
    widgets::TRCSpeedButton* FT5KContourAButton = nullptr;
    widgets::TRCSpeedButton* FT5KContourBButton = nullptr;
    widgets::TRCSpeedButton* FT5KDNFAButton = nullptr;
    widgets::TRCSpeedButton* FT5KDNFBButton = nullptr;
    widgets::TRCSpeedButton* FT5KDNRAButton = nullptr;
    widgets::TRCSpeedButton* FT5KDNRBButton = nullptr;
    widgets::TRCSpeedButton* FT5KNotchAButton = nullptr;
    widgets::TRCSpeedButton* FT5KNotchBButton = nullptr;
    widgets::TRCSpeedButton* FT5KResetAButton = nullptr;
    widgets::TRCSpeedButton* FT5KResetBButton = nullptr;
    widgets::TRCSpeedButton* FT5KShiftAButton = nullptr;
    widgets::TRCSpeedButton* FT5KShiftBButton = nullptr;
    widgets::TRCSpeedButton* FT5KVRFAButton = nullptr;
    widgets::TRCSpeedButton* FT5KVRFBButton = nullptr;
    widgets::TRCSpeedButton* FT5KWidthAButton = nullptr;
    widgets::TRCSpeedButton* FT5KWidthBButton = nullptr;
    widgets::TRCButton* FT5KAntennaButton = nullptr; // upper half antenna up, lower half down

    widgets::TRCTrackBar* ContourLevelBBar = nullptr;
    widgets::TRCTrackBar* DNRBBar = nullptr;
    widgets::TRCTrackBar* FilterWidthBBar = nullptr;
    widgets::TRCTrackBar* IFShiftBBar = nullptr;
    widgets::TRCTrackBar* NoiseBlankerBBar = nullptr;
    widgets::TRCTrackBar* NotchBBar = nullptr;
    widgets::TRCTrackBar* VRFBBar = nullptr;

    widgets::TRCLabel* ContourLevelBLabel = nullptr;
    widgets::TRCLabel* DNRBLabel = nullptr;
    widgets::TRCLabel* FilterWidthBLabel = nullptr;
    widgets::TRCLabel* IFShiftBLabel = nullptr;
    widgets::TRCLabel* NotchBLabel = nullptr;
    widgets::TRCLabel* VRFBLabel = nullptr;

    // --- Sub-panel keys --------------------------------------------------------

    void FT5KClarifierGroupButtonClick(QObject* Sender);
    void FT5KClarifierRXButtonClick(QObject* Sender);
    void FT5KClarifierTXButtonClick(QObject* Sender);
    void FT5KClassAButtonClick(QObject* Sender);
    void FT5KContourAButtonClick(QObject* Sender);
    void FT5KContourBButtonClick(QObject* Sender);
    void FT5KNotchAButtonClick(QObject* Sender);
    void FT5KNotchBButtonClick(QObject* Sender);
    void FT5KResetAButtonClick(QObject* Sender);
    void FT5KResetBButtonClick(QObject* Sender);
    void FT5KShiftAButtonClick(QObject* Sender);
    void FT5KShiftBButtonClick(QObject* Sender);
    void FT5KWidthAButtonClick(QObject* Sender);
    void FT5KWidthBButtonClick(QObject* Sender);
    void FT5KDNRBButtonClick(QObject* Sender);
    void FT5KDNFBButtonClick(QObject* Sender);

    // --- Hooks, operator side --------------------------------------------------

    void ContourLevelABarChange(QObject* Sender) override;
    void ContourLevelBBarChange(QObject* Sender) override;
    void FilterWidthBBarChange(QObject* Sender) override;
    void IFShiftBBarChange(QObject* Sender) override;
    void IFShiftBBarKeyPress(QObject* Sender, QChar& Key) override;
    void NoiseBlankerBBarChange(QObject* Sender) override;
    void DNRAButtonClick(QObject* Sender) override;
    void DNRBBarChange(QObject* Sender) override;
    void NotchBBarChange(QObject* Sender) override;
    void SDFButtonClick(QObject* Sender) override;
    void UpdateSubDial() override;
    void SubDialATuningStep(widgets::TFTPanelDial* Sender, int32_t Step) override;
    void SubDialBTuningStep(widgets::TFTPanelDial* Sender, int32_t Step) override;
    void VFOSubTuningStep(widgets::TFTPanelDial* Sender, int32_t Step) override;
    void VRFAButtonClick(QObject* Sender) override;
    void VRFBBarChange(QObject* Sender) override;
    void VRFBButtonClick(QObject* Sender) override;

    // --- Hooks, radio side -----------------------------------------------------

    void FTCATInterfaceAntenna(uint8_t AVFO, TAntenna Value) override;
    void FTCATInterfaceAntennaRX(bool Value) override;
    void FTCATInterfaceAPFOffset(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceAttenuator(uint8_t AVFO, TAttenuator Value) override;
    void FTCATInterfaceAutoNotch(uint8_t AVFO, bool Value) override;
    void FTCATInterfaceCAT(bool Value) override;
    void FTCATInterfaceClassA(bool Value) override;
    void FTCATInterfaceContour(uint8_t AVFO, TContour Value) override;
    void FTCATInterfaceContourLevel(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceDSPButton(uint8_t AVFO, TDSPButton Value, bool OnOff, TDSPButton Display) override;
    void FTCATInterfaceFilterChange(uint8_t AVFO, int32_t AFilterWidth, uint8_t AMin, uint8_t AMax,
                                    uint8_t APosition, uint8_t ABars) override;
    void FTCATInterfaceFilterWidth(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceIFShift(uint8_t AVFO, int32_t Value) override;
    void FTCATInterfaceIPO(uint8_t AVFO, TIPO Value) override;
    void FTCATInterfaceNoiseBlanker(uint8_t AVFO, TNoiseBlanker Value) override;
    void FTCATInterfaceNoiseBlankerLevel(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceNoiseReduction(uint8_t AVFO, bool Value) override;
    void FTCATInterfaceNoiseReductionLevel(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceNotch(uint8_t AVFO, bool Value) override;
    void FTCATInterfaceNotchLevel(uint8_t AVFO, int32_t Value) override;
    void FTCATInterfacePowerControlWatt(uint8_t Value) override;
    void FTCATInterfaceRadioInformationClassA(bool Value) override;
    void FTCATInterfaceRoofingFilter(uint8_t AVFO, TRoofingFilter Value) override;
    void FTCATInterfaceSquelch(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceSubDialFunction(TSubDialFunction Value) override;
    void FTCATInterfaceVFOSelect(TVFO VFO) override;
    void FTCATInterfaceVRF(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition) override;

    // Which strip FT5KRXABLabels shows; empty before the first report.
    QString RXABLabelsName() const { return FRXABLabelsName; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One receiver's widgets of the sub-panel and the shared bar place.
    struct TReceiverWidgets {
        widgets::TRCTrackBar* ContourBar;
        widgets::TRCLabel* ContourLabel;
        widgets::TRCSpeedButton* ContourButton;
        widgets::TFTxSubdisplay* SubDisplay;
    };
    TReceiverWidgets Receiver(uint8_t AVFO) const;
    widgets::TFTxSubdisplay* SubDisplay(uint8_t AVFO) const { return AVFO == 0 ? SubDisplayA : SubDisplayB; }

    void CreateModelWidgets();
    void LayoutDisplays();
    void LayoutButtons();
    void LayoutKnobs();
    void LayoutTrackBars();
    void LayoutLabels();
    void LayoutTabOrder();

    void UpdateRXABLabels();
    void SubDialTuningStep(uint8_t AVFO, int32_t Step);
    void ResetFunction(uint8_t AVFO);
    void ContourLevelBarChange(uint8_t AVFO, widgets::TRCTrackBar* Bar);

    QString FRXABLabelsName;
    bool FCATLinked = false; // the CAT lamp's state as last reported
};

} // namespace panels
