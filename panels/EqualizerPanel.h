// The editor strip of the TX audio window: three bands (low, mid, high) of
// the radio's parametric microphone equaliser, each with a frequency, a
// gain and a bandwidth (Q). TEqualizer holds the radio's two sets (the one
// used with the speech processor off, index 0, and on, index 1); the panel
// shows and edits one of them. Every operator change is written to the
// radio's menu at once through the engine's TMicrophoneEqualizer, and the
// response of the shown set is drawn into a TPlotPanel: one curve per
// active band and their sum.
//
// A value that arrives for the shown set always reaches its control, even
// when the set already held it: the controls start from the menu's neutral
// look (gain 5), so a report of gain 0 must still move the control to 0,
// and the curve is computed from the controls. Main thread only.
#pragma once

#include "core/FTCATTypes.h"
#include "panels/PlotPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class TFTCATInterface;

namespace widgets {
class TRCLabel;
}

namespace panels {

// --- Filter arithmetic ------------------------------------------------------------

// Sampling rate the response is computed for.
constexpr double EqualizerSampleRate = 44100.0;

struct TBiquad {
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
};
// The peaking equaliser of the audio cookbook at f0 (Hz) with a gain in dB
// and quality q; q not above 0 gives a fixed alpha of 0.001.
TBiquad PeakingCoefficients(double f0, double q, double gainDb);
// Gain of the filter in dB at f (Hz); 0 where the response is undefined.
double BiquadResponse(const TBiquad& filter, double f);

// --- Up-down arrows beside an edit ---------------------------------------------

enum class TUDBtnType { btNext, btPrev };

// A pair of arrows that steps a position between Min and Max and shows it
// in its associated edit. Only the arrows step and raise OnClick; a
// position set from code shows without an event, and text typed into the
// edit changes nothing: it gives way to the position when editing ends.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);

    void SetAssociate(QLineEdit* edit);
    QLineEdit* Associate() const { return FAssociate; }
    int32_t Min() const { return FMin; }
    void SetMin(int32_t value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t value);
    int32_t Position() const { return FPosition; }
    // Clamped to Min..Max; shown in the edit.
    void SetPosition(int32_t value);
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }

    // What a press on an arrow does: step, show, raise OnClick.
    void Click(TUDBtnType button);

    std::function<void(TUpDown* Sender, TUDBtnType Button)> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowPosition();

    QPointer<QLineEdit> FAssociate;
    int32_t FMin = 0;
    int32_t FMax = 100;
    int32_t FPosition = 0;
    int32_t FTag = 0;
};

// --- The two equaliser sets ---------------------------------------------------------

class TEqualizerPanel;

class TEqualizer {
public:
    explicit TEqualizer(TEqualizerPanel* aEqualizerPanel);

    // Index 0: the microphone set, 1: the processor set.
    int32_t MicHighFrequency() const { return FHighFrequency[0]; }
    int32_t MicHighGain() const { return FHighGain[0]; }
    int32_t MicHighQ() const { return FHighQ[0]; }
    int32_t MicLowFrequency() const { return FLowFrequency[0]; }
    int32_t MicLowGain() const { return FLowGain[0]; }
    int32_t MicLowQ() const { return FLowQ[0]; }
    int32_t MicMidFrequency() const { return FMidFrequency[0]; }
    int32_t MicMidGain() const { return FMidGain[0]; }
    int32_t MicMidQ() const { return FMidQ[0]; }
    int32_t ProcHighFrequency() const { return FHighFrequency[1]; }
    int32_t ProcHighGain() const { return FHighGain[1]; }
    int32_t ProcHighQ() const { return FHighQ[1]; }
    int32_t ProcLowFrequency() const { return FLowFrequency[1]; }
    int32_t ProcLowGain() const { return FLowGain[1]; }
    int32_t ProcLowQ() const { return FLowQ[1]; }
    int32_t ProcMidFrequency() const { return FMidFrequency[1]; }
    int32_t ProcMidGain() const { return FMidGain[1]; }
    int32_t ProcMidQ() const { return FMidQ[1]; }

    // One setter per band and item serves both sets (Index 0 or 1).
    void SetHighFrequency(int32_t Index, int32_t Value);
    void SetHighGain(int32_t Index, int32_t Value);
    void SetHighQ(int32_t Index, int32_t Value);
    void SetLowFrequency(int32_t Index, int32_t Value);
    void SetLowGain(int32_t Index, int32_t Value);
    void SetLowQ(int32_t Index, int32_t Value);
    void SetMidFrequency(int32_t Index, int32_t Value);
    void SetMidGain(int32_t Index, int32_t Value);
    void SetMidQ(int32_t Index, int32_t Value);

    // Any of the eighteen items by its menu item (meqMicLowF .. meqProcHighQ).
    int32_t Value(TMicEQ item) const;
    void SetValue(TMicEQ item, int32_t Value);

    uint8_t SpeechProcessor() const { return FSpeechProcessor; }
    // Shows the other set: loads all nine controls from it and redraws.
    void SetSpeechProcessor(uint8_t Value);

private:
    // Band 0 low, 1 mid, 2 high; item 0 frequency, 1 gain, 2 Q.
    std::array<int32_t, 2>& Field(int32_t band, int32_t item);
    const std::array<int32_t, 2>& Field(int32_t band, int32_t item) const;
    void Set(int32_t band, int32_t item, int32_t Index, int32_t Value);

    TEqualizerPanel* FEqualizerPanel;
    std::array<int32_t, 2> FHighFrequency{0, 0};
    std::array<int32_t, 2> FHighGain{0, 0};
    std::array<int32_t, 2> FHighQ{10, 1};
    std::array<int32_t, 2> FLowFrequency{0, 0};
    std::array<int32_t, 2> FLowGain{0, 0};
    std::array<int32_t, 2> FLowQ{10, 2};
    std::array<int32_t, 2> FMidFrequency{0, 0};
    std::array<int32_t, 2> FMidGain{0, 0};
    std::array<int32_t, 2> FMidQ{10, 1};
    uint8_t FSpeechProcessor = 0;
};

// --- The panel ------------------------------------------------------------------------

class TEqualizerPanel : public QWidget {
    Q_OBJECT
public:
    // Band colours (0x00BBGGRR) and the colour of the sum and of bars.
    static constexpr uint32_t LowColor = 0xFF7E40;
    static constexpr uint32_t MidColor = 0xFCDB83;
    static constexpr uint32_t HighColor = 0x33CC99;
    static constexpr uint32_t SumColor = 0x0033CC;
    // Response samples per redraw.
    static constexpr int32_t Samples = 2001;

    explicit TEqualizerPanel(QWidget* parent = nullptr);
    ~TEqualizerPanel() override;

    TFTCATInterface* FTCATInterface() const { return FFTCATInterface; }
    // Not owned. The gain arrows' lower limit follows the engine's model.
    void SetFTCATInterface(TFTCATInterface* Value);
    TEqualizer& Equalizer() { return *FEqualizer; }
    TPlotPanel* PlotPanel() const { return FPlotPanel; }
    // Not owned; cleared when the plot goes.
    void SetPlotPanel(TPlotPanel* Value);
    bool PlotUpdate() const { return FPlotUpdate; }
    void SetPlotUpdate(bool value) { FPlotUpdate = value; }

    // Redraws the response of the shown set.
    void UpdatePlot();
    // Writes all eighteen values of both sets to the radio.
    void SaveAll();

    // Raised after each operator change, once the value is written, with
    // the control that changed.
    std::function<void(QWidget* Sender)> OnChanged;

    // Gain of one band (0 low, 1 mid, 2 high) in dB at f, from the values
    // on screen.
    double BandResponse(int32_t Band, double Frequency) const;
    // The centre frequency a combo shows (Hz); 0 when off or unselected.
    static int32_t BoxFrequency(const QComboBox* Box);

    // Controls, by band 0 low, 1 mid, 2 high.
    QComboBox* FrequencyBox(int32_t band) const { return FBoxes[band]; }
    QLineEdit* GainEdit(int32_t band) const { return FGEdits[band]; }
    TUpDown* GainBar(int32_t band) const { return FGBars[band]; }
    QLineEdit* QEdit(int32_t band) const { return FQEdits[band]; }
    TUpDown* QBar(int32_t band) const { return FQBars[band]; }
    const TCoordMapping& CoordMapping() const { return FCoordMapping; }

private:
    friend class TEqualizer;

    // Called by TEqualizer for a value of the shown set.
    void ShowValue(int32_t band, int32_t item, int32_t value);
    int32_t ShownValue(int32_t band, int32_t item) const;

    void FrequencyBoxClick(QComboBox* Sender);
    void UpDownClick(TUpDown* Sender, TUDBtnType Button);
    void CalculateCoefficients();
    void WriteToRadio(TMicEQ item, int32_t value);

    std::unique_ptr<TEqualizer> FEqualizer;
    TCoordMapping FCoordMapping;
    TFTCATInterface* FFTCATInterface = nullptr;
    QPointer<TPlotPanel> FPlotPanel;
    bool FPlotUpdate = true;
    std::array<TBiquad, 3> FCoefficients{};

    std::array<QWidget*, 3> FShapes{};
    std::array<widgets::TRCLabel*, 3> FBandLabels{};
    std::array<QComboBox*, 3> FBoxes{};
    std::array<QLineEdit*, 3> FGEdits{};
    std::array<TUpDown*, 3> FGBars{};
    std::array<QLineEdit*, 3> FQEdits{};
    std::array<TUpDown*, 3> FQBars{};
};

} // namespace panels
