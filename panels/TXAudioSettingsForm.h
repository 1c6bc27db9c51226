// The TX audio window: the radio's three-band parametric microphone
// equaliser (both sets, processor off and on) with its response curve, and
// the SSB transmit bandwidth. On its first show it asks the radio for the
// model's equaliser menu items and takes over every answer; each operator
// change is written at once; "Restore old menu settings" writes back the
// values the radio reported while the window was open.
//
// The main window makes a fresh instance for each opening, shows it
// modally and frees it. The window listens to the engine's OnMenuSettings
// from its first show until it is destroyed. Main thread only.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class TFTCATInterface;

namespace widgets {
class TRCSpeedButton;
}

namespace panels {

class TEqualizerPanel;
class TPlotPanel;

class TTXAudioSettingsForm : public QDialog {
    Q_OBJECT
public:
    // The transmit bandwidths by menu value 0..5: plot edges in Hz.
    struct TBandwidth {
        int32_t Low;
        int32_t High;
    };
    static constexpr std::array<TBandwidth, 6> Bandwidths{
        {{50, 3000}, {100, 2900}, {200, 2800}, {300, 2700}, {400, 2600}, {40, 3040}}};
    // The neutral menu values the restore table starts from.
    static constexpr int32_t DefaultFrequency = 0;
    static constexpr int32_t DefaultGain = 5;
    static constexpr int32_t DefaultQ = 10;

    // engine: the radio data module's CAT engine; not owned, must outlive
    // the window.
    explicit TTXAudioSettingsForm(TFTCATInterface* engine, QWidget* parent = nullptr);
    ~TTXAudioSettingsForm() override;

    TPlotPanel* PlotPanel() const { return FPlotPanel; }
    TEqualizerPanel* EqualizerPanel() const { return FEqualizerPanel; }
    // BWButton1 .. BWButton6 by number 1..6.
    widgets::TRCSpeedButton* BWButton(int32_t number) const { return FBWButtons[size_t(number - 1)]; }
    QRadioButton* MicOrProcButton(int32_t item) const { return FMicOrProc[size_t(item)]; }
    QRadioButton* PlotButton(int32_t item) const { return FPlotItems[size_t(item)]; }
    QPushButton* RestoreButton() const { return FRestoreButton; }
    QPushButton* CloseButton() const { return FCloseButton; }

    bool Initalized() const { return FInitalized; }
    uint8_t TXBW() const { return FTXBW; }
    // The value "Restore" writes for an equaliser item (meqMicLowF .. meqProcHighQ).
    int32_t RestoreValue(int32_t item) const { return FRestore[size_t(item)]; }

    // Handlers, public so the main window's tests can drive them.
    void BWButtonClick(widgets::TRCSpeedButton* Sender);
    void MicOrProcClick();
    void PlotRadioGroupClick();
    void RestoreButtonClick();
    void EqualizerPanelChanged();
    void FTCATInterfaceMenuSettings(int32_t MenuNo, const QString& MenuParameter);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowTXBandwidth();
    void ShowBandwidthEdges();

    TFTCATInterface* FFTCATInterface;
    QFrame* sBevel1 = nullptr;
    TPlotPanel* FPlotPanel = nullptr;
    QWidget* PanelBW = nullptr;
    QLabel* LabelTXBandwidth = nullptr;
    std::array<widgets::TRCSpeedButton*, 6> FBWButtons{};
    TEqualizerPanel* FEqualizerPanel = nullptr;
    QWidget* PanelButtons = nullptr;
    QButtonGroup* FMicOrProcGroup = nullptr;
    std::array<QRadioButton*, 2> FMicOrProc{};
    QButtonGroup* FPlotGroup = nullptr;
    std::array<QRadioButton*, 2> FPlotItems{};
    QPushButton* FRestoreButton = nullptr;
    QPushButton* FCloseButton = nullptr;

    bool FInitalized = false;
    uint8_t FTXBW = 0;
    std::array<int32_t, 18> FRestore{};
};

} // namespace panels
