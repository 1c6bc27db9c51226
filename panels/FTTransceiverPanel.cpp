/*
 * Hosts one model's front panel as a child widget and swaps it when the radio model changes.
 * SetTransceiver does the main work: it deletes the old panel, makes the new one, runs its window
 * phase, connects the engine, then hands over the stored references and refreshes the display. The
 * stored values are read at that moment, so they have to be set before a model is named. Menu
 * actions reach the panel through the host, which looks up the target control when the action is
 * triggered.
 */
#include "panels/FTTransceiverPanel.h"

#include "core/FTCATInterface.h"
#include "panels/FTTransceiverPanel2000.h"
#include "panels/FTTransceiverPanel5000.h"
#include "panels/FTTransceiverPanel950.h"
#include "widgets/Colors.h"

#include <QPainter>
#include <QTabWidget>

namespace panels {

namespace {

constexpr uint32_t kHostColor = 0x414141;
constexpr uint32_t kCaptionColor = 0xB1B1B1;

bool IsFT2000Family(TTransceiver model) { return model == TTransceiver::FT2000 || model == TTransceiver::FT2000D; }

} // namespace

TFTTransceiverPanelBase* CreateFrontPanel(TTransceiver Model, QWidget* Host)
{
    // The FT-2000 models leave the switch by break, so a value outside the listed cases also ends
    // up with an FT-2000 panel and the result is not null.
    switch (Model) {
    case TTransceiver::FT950: return new TFTTransceiverPanel950(Host);
    case TTransceiver::FTDX5000: return new TFTTransceiverPanel5000(Host);
    case TTransceiver::FT2000:
    case TTransceiver::FT2000D: break;
    }
    return new TFTTransceiverPanel2000(Host);
}

TFTTransceiverPanel::TFTTransceiverPanel(QWidget* AOwner) : QWidget(AOwner)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, widgets::FromBGR(kHostColor));
    p.setColor(QPalette::WindowText, widgets::FromBGR(kCaptionColor));
    setPalette(p);
    QFont f = font();
    // A pixel size keeps the caption in step with the fixed 1019 by 454 pixel layout instead of
    // the screen's DPI.
    f.setPixelSize(16);
    setFont(f);
    resize(1019, 454);
    setFocusPolicy(Qt::NoFocus);
}

TFTTransceiverPanel::~TFTTransceiverPanel()
{
    // The panel goes while the host is still whole: its destructor lets go
    // of the engine's events and the band map's.
    delete FFTPanel.data();
}

void TFTTransceiverPanel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (FFTPanel)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Select a transceiver"));
}

void TFTTransceiverPanel::SetFTCATInterface(TFTCATInterface* Value)
{
    FFTCATInterface = Value;
    if (FFTPanel)
        FFTPanel->SetFTCATInterface(Value);
}

void TFTTransceiverPanel::SetTransceiver(TTransceiver Value)
{
    // The test for an existing panel comes first: FTransceiver starts as FT2000, so without it a
    // first call with FT2000 would return and leave the host empty.
    if (FFTPanel) {
        if (Value == FTransceiver)
            return;
        // One panel serves both: it stays, and keeps its state.
        if (IsFT2000Family(Value) && IsFT2000Family(FTransceiver)) {
            FTransceiver = Value;
            return;
        }
    }

    // The old panel goes before the new one exists: several widgets keep
    // state per unit, and its destructor lets go of the engine's events.
    delete FFTPanel.data();

    TFTTransceiverPanelBase* panel = CreateFrontPanel(Value, this);
    FFTPanel = panel;
    FTransceiver = Value;
    panel->CreateWnd();
    panel->OnMenuButton = [this](QObject* sender) {
        if (OnMenuButton)
            OnMenuButton(sender);
    };
    // The panel gets the engine before Open, so its event handlers are in place for what the
    // opening engine reports.
    if (FFTCATInterface) {
        panel->SetFTCATInterface(FFTCATInterface);
        FFTCATInterface->Open();
    }
    panel->SetBandmap(FBandmap);
    panel->SetDXSpots(FDXSpots);
    panel->SetLogPanel(FLogPanel);
    panel->UpdateTransceiverPanel();
    resize(panel->size());
    panel->show();
    AssignActions();
    update();
}

void TFTTransceiverPanel::AssignActions()
{
    using Handler = void (TFTTransceiverPanel::*)();
    static constexpr Handler handlers[kActionCount] = {
        &TFTTransceiverPanel::ActionClarifierExecute,   &TFTTransceiverPanel::ActionFilterWidthExecute,
        &TFTTransceiverPanel::ActionIFShiftExecute,     &TFTTransceiverPanel::ActionMicGainExecute,
        &TFTTransceiverPanel::ActionPowerControlExecute, &TFTTransceiverPanel::ActionVFOBExecute,
    };
    for (int i = 0; i < kActionCount; ++i) {
        // Dropping the old binding first keeps one trigger from running the handler twice after a
        // panel change. On the first pass the Connection is empty and disconnect just returns
        // false.
        QObject::disconnect(FActionBindings[i]);
        QAction* action = FActions[i];
        if (!action)
            continue;
        FActionBindings[i] = connect(action, &QAction::triggered, this, handlers[i]);
        action->setEnabled(true);
    }
}

bool TFTTransceiverPanel::ShowTransceiverTab()
{
    if (!FFTPanel || !FPageControl || !FTabSheetTransceiver)
        return false;
    // indexOf gives -1 for a tab that is not in the page control; the page then stays as it is,
    // but the caller still goes on to set the focus.
    const int index = FPageControl->indexOf(FTabSheetTransceiver);
    if (index >= 0)
        FPageControl->setCurrentIndex(index);
    return true;
}

void TFTTransceiverPanel::FocusPanelControl(QWidget* Control)
{
    if (!ShowTransceiverTab())
        return;
    // A disabled or hidden control (the width slider under a narrow filter)
    // cannot take the keyboard; the tab is shown all the same.
    if (Control && Control->isEnabled() && !Control->isHidden())
        Control->setFocus(Qt::ShortcutFocusReason);
}

// With no panel the argument is null and ShowTransceiverTab returns false as well, so the action
// does nothing.
void TFTTransceiverPanel::ActionClarifierExecute() { FocusPanelControl(FFTPanel ? FFTPanel->ClarifierBar : nullptr); }
void TFTTransceiverPanel::ActionFilterWidthExecute()
{
    FocusPanelControl(FFTPanel ? FFTPanel->FilterWidthABar : nullptr);
}
void TFTTransceiverPanel::ActionIFShiftExecute() { FocusPanelControl(FFTPanel ? FFTPanel->IFShiftABar : nullptr); }
void TFTTransceiverPanel::ActionMicGainExecute() { FocusPanelControl(FFTPanel ? FFTPanel->MicGainBar : nullptr); }
void TFTTransceiverPanel::ActionPowerControlExecute()
{
    FocusPanelControl(FFTPanel ? FFTPanel->PowerControlBar : nullptr);
}
void TFTTransceiverPanel::ActionVFOBExecute() { FocusPanelControl(FFTPanel ? FFTPanel->TuningPanelB : nullptr); }

} // namespace panels
