// The front panel host: the one fixed control on the main window's
// Transceiver tab. It owns exactly one model front panel at a time, made
// for the radio model the main window hands it (at start-up and whenever
// the engine reports a model), and replaces it when the model needs another
// panel: the old panel goes first, so no engine event, band map binding or
// per-unit widget state is left to a freed panel. It passes the panel the
// engine, band map, band plan and logging panel it holds, relays the
// panel's Menu button, and points six main-window actions at controls of
// the panel. It has no CAT logic of its own.
//
// Every reference it holds (engine, band map, band plan, logging panel,
// page control, tab, actions) belongs to the main window. The engine must
// outlive the host or be detached first with SetFTCATInterface(nullptr).
// Main thread only.
#pragma once

#include "core/FTCATTypes.h"
#include "panels/FTTransceiverPanelBase.h"
#include "panels/FrontPanelNeighbours.h"

#include <QAction>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <functional>

class TDXBandplan;
class TFTCATInterface;

namespace panels {

class TFTTransceiverPanelBase;

// A new front panel of the model with the host as owner and parent, not
// yet through its window phase. FT-2000 and FT-2000D share one panel.
TFTTransceiverPanelBase* CreateFrontPanel(TTransceiver Model, QWidget* Host);

class TFTTransceiverPanel : public QWidget {
    Q_OBJECT
public:
    explicit TFTTransceiverPanel(QWidget* AOwner = nullptr);
    ~TFTTransceiverPanel() override;

    // The current model panel; null until the first SetTransceiver.
    TFTTransceiverPanelBase* FTPanel() const { return FFTPanel; }

    // These only store: a panel that exists already keeps what it was
    // given, and the next panel made gets the new value.
    IBandmap* Bandmap() const { return FBandmap; }
    void SetBandmap(IBandmap* Value) { FBandmap = Value; }
    const TDXBandplan* DXSpots() const { return FDXSpots; }
    void SetDXSpots(const TDXBandplan* Value) { FDXSpots = Value; }
    ILogPanel* LogPanel() const { return FLogPanel; }
    void SetLogPanel(ILogPanel* Value) { FLogPanel = Value; }
    QTabWidget* PageControl() const { return FPageControl; }
    void SetPageControl(QTabWidget* Value) { FPageControl = Value; }
    QWidget* TabSheetTransceiver() const { return FTabSheetTransceiver; }
    void SetTabSheetTransceiver(QWidget* Value) { FTabSheetTransceiver = Value; }

    QAction* ActionClarifier() const { return FActions[kClarifier]; }
    void SetActionClarifier(QAction* Value) { FActions[kClarifier] = Value; }
    QAction* ActionFilterWidth() const { return FActions[kFilterWidth]; }
    void SetActionFilterWidth(QAction* Value) { FActions[kFilterWidth] = Value; }
    QAction* ActionIFShift() const { return FActions[kIFShift]; }
    void SetActionIFShift(QAction* Value) { FActions[kIFShift] = Value; }
    QAction* ActionMicGain() const { return FActions[kMicGain]; }
    void SetActionMicGain(QAction* Value) { FActions[kMicGain] = Value; }
    QAction* ActionPowerControl() const { return FActions[kPowerControl]; }
    void SetActionPowerControl(QAction* Value) { FActions[kPowerControl] = Value; }
    QAction* ActionVFOB() const { return FActions[kVFOB]; }
    void SetActionVFOB(QAction* Value) { FActions[kVFOB] = Value; }

    // Stores the engine and hands it to the current panel, which binds its
    // events (null detaches).
    TFTCATInterface* FTCATInterface() const { return FFTCATInterface; }
    virtual void SetFTCATInterface(TFTCATInterface* Value);

    // Makes the panel of the model, unless the current one serves it.
    TTransceiver Transceiver() const { return FTransceiver; }
    void SetTransceiver(TTransceiver Value);

    // The panel's Menu button, with the button as Sender.
    std::function<void(QObject* Sender)> OnMenuButton;

    // Action handlers: show the Transceiver tab and focus one control.
    void ActionClarifierExecute();
    void ActionFilterWidthExecute();
    void ActionIFShiftExecute();
    void ActionMicGainExecute();
    void ActionPowerControlExecute();
    void ActionVFOBExecute();

protected:
    // The caption while no panel exists.
    void paintEvent(QPaintEvent* event) override;

private:
    enum TActionIndex { kClarifier, kFilterWidth, kIFShift, kMicGain, kPowerControl, kVFOB, kActionCount };

    void AssignActions();
    bool ShowTransceiverTab();
    void FocusPanelControl(QWidget* Control);

    QPointer<TFTTransceiverPanelBase> FFTPanel;
    IBandmap* FBandmap = nullptr;
    const TDXBandplan* FDXSpots = nullptr;
    TFTCATInterface* FFTCATInterface = nullptr;
    ILogPanel* FLogPanel = nullptr;
    QPointer<QTabWidget> FPageControl;
    QPointer<QWidget> FTabSheetTransceiver;
    TTransceiver FTransceiver = TTransceiver::FT2000;
    std::array<QPointer<QAction>, kActionCount> FActions;
    // One binding per action, replaced on every new panel.
    std::array<QMetaObject::Connection, kActionCount> FActionBindings;
};

} // namespace panels
