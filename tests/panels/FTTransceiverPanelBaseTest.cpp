// The front panel base as built: default states, the two construction
// phases, binding to the engine and letting go of it.
#include "tests/panels/FrontPanelTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>

using fptest::AssignedEvents;
using fptest::FrontPanelTest;
using fptest::RaiseEveryEvent;
using fptest::TestPanel;

namespace {

// The engine events a front panel takes over.
QStringList BoundEvents()
{
    // The names are grouped by hand, not alphabetically, so comparisons go through Sorted().
    // OnCATCommandTX and OnTransceiver are left out on purpose: the recorder and the owner of the
    // panel assign those, and a panel that took either would fail the exact comparisons below.
    return {
        "OnAFGain", "OnAGC", "OnAPFOffset", "OnAntenna", "OnAntennaRX", "OnAntennaTuner", "OnAttenuator",
        "OnAutoNotch", "OnBand", "OnBandSelect", "OnBargraph", "OnBreakIn", "OnBusy", "OnCAT", "OnClarifierOffset",
        "OnClarifierRange", "OnClarifierRX", "OnClarifierTX", "OnClassA", "OnContour", "OnContourGain",
        "OnContourLevel", "OnCWBreakInDelay", "OnCWSpot", "OnDigitalMeter", "OnDimmerSwitch", "OnDSPButton",
        "OnFastStepA", "OnFastStepB", "OnFrequency", "OnFilterChange", "OnFilterWidth", "OnFunctionRX",
        "OnFunctionTX", "OnIFShift", "OnIPO", "OnIsTuning", "OnKeyer", "OnKeyPitch", "OnKeySpeed", "OnLockA",
        "OnLockB", "OnNotch", "OnNotchLevel", "OnMemoryChannel", "OnMeter", "OnMeterSwitch", "OnMicGain", "OnModeA",
        "OnModeB", "OnMonitor", "OnMonitorLevel", "OnMOX", "OnNarrow", "OnNoiseBlanker", "OnNoiseBlankerLevel",
        "OnNoiseReduction", "OnNoiseReductionLevel", "OnPowerControl", "OnPowerControlWatt", "OnPowerSwitch",
        "OnProcessor", "OnProcessorLevel", "OnRadioInformationClassA", "OnRadioInformationHiSWR",
        "OnRadioInformationMicEq", "OnRadioInformationPlay", "OnRadioInformationRec", "OnResolution", "OnRFGain",
        "OnRoofingFilter", "OnShowMeterMeter", "OnSMeter", "OnSquelch", "OnSubDialFunction", "OnTXSet", "OnTXWatch",
        "OnVFOMemoryMode", "OnVFOSelect", "OnVox", "OnVoxDelay", "OnVoxGain", "OnVRF",
    };
}

// Sorting makes the order of the two sides irrelevant but keeps duplicates, so a name listed twice
// still breaks an equality check. The list is taken by value and the caller's copy keeps its
// order.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// What the fixture's engine has assigned besides the panel: its command recorder.
const QStringList kFixtureEvents{"OnCATCommandTX"};

// What the fixture's own engine holds while a panel is bound to it. An engine made inside a test
// has no recorder and is compared with BoundEvents() alone.
QStringList PanelAndFixtureEvents() { return Sorted(BoundEvents() + kFixtureEvents); }

} // namespace

TEST(FrontPanelBindingTable, ListsEightyThreeDistinctEvents)
{
    QStringList events = BoundEvents();
    // Without this, a name typed twice in place of another would still give the right count. An
    // event added to the panel needs both a new entry in the table and a higher kBoundCATEvents.
    events.removeDuplicates();
    EXPECT_EQ(events.size(), panels::TFTTransceiverPanelBase::kBoundCATEvents);
}

// --- Construction and the window phase ----------------------------------------------

TEST_F(FrontPanelTest, FreshPanelShowsItsDefaultStates)
{
    // No engine is attached here, so what follows comes from construction and the window phase
    // alone.
    Panel = CreatePanel();

    EXPECT_EQ(Panel->size(), QSize(1019, 454));
    EXPECT_EQ(Panel->FTxImage->geometry(), QRect(0, 0, 1019, 454));
    EXPECT_TRUE(Panel->VFOSelectAButton->Down());
    EXPECT_FALSE(Panel->VFOSelectBButton->Down());
    EXPECT_TRUE(Panel->SDF8Button->Down());
    for (auto* sdf : {Panel->SDF1Button, Panel->SDF2Button, Panel->SDF3Button, Panel->SDF4Button})
        EXPECT_FALSE(sdf->isEnabled()) << sdf->objectName().toStdString();
    for (auto* sdf : {Panel->SDF5Button, Panel->SDF6Button, Panel->SDF7Button, Panel->SDF8Button})
        EXPECT_TRUE(sdf->isEnabled()) << sdf->objectName().toStdString();
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for any
    // child of a host that is not shown, and so could not tell these panels apart.
    EXPECT_TRUE(Panel->AutoNotchAButton->isHidden());
    EXPECT_TRUE(Panel->MemoryChannelPanel->isHidden());
    EXPECT_FALSE(Panel->TuningPanelB->isHidden());
    // The memory channel panel lies over the tuning panel's top left corner at the same width,
    // which is why one of the two starts hidden.
    EXPECT_EQ(Panel->MemoryChannelPanel->geometry(),
              QRect(Panel->TuningPanelB->x(), Panel->TuningPanelB->y(), Panel->TuningPanelB->width(), 101));

    // The bars of functions that start switched off.
    for (auto* bar : {Panel->ProcessorLevelBar, Panel->MonitorBar, Panel->NoiseBlankerABar, Panel->NotchABar,
                      Panel->ContourLevelABar, Panel->DNRABar, Panel->VRFABar})
        EXPECT_FALSE(bar->isEnabled()) << bar->objectName().toStdString();
    // isEnabled() takes the parents into account, so true here also means that the panel itself
    // starts enabled.
    for (auto* bar : {Panel->PowerControlBar, Panel->MicGainBar, Panel->AFGainABar, Panel->RFGainABar,
                      Panel->FilterWidthABar, Panel->IFShiftABar, Panel->ClarifierBar, Panel->KeySpeedBar})
        EXPECT_TRUE(bar->isEnabled()) << bar->objectName().toStdString();

    // The label texts are what the bars start at.
    EXPECT_EQ(Panel->PowerControlLabel->text(), "5 W");
    EXPECT_EQ(Panel->KeySpeedLabel->text(), "25");
    // The noise reduction bar starts at position 1 and its label pads that to two digits, while
    // the clarifier's 0 is shown unpadded.
    EXPECT_EQ(Panel->DNRALabel->text(), "01");
    EXPECT_EQ(Panel->ClarifierLabel->text(), "0 Hz");
    EXPECT_EQ(Panel->NotchALabel->width(), 28); // narrowed again by the window phase
}

TEST_F(FrontPanelTest, BarRangesApplyWhenTheWindowIsCreated)
{
    struct Case {
        const char* Bar;
        int Min, Max, Position;
    };
    // Each row differs from the construction values 0, 255 and 0 in at least one number, so a bar
    // that the window phase skipped would be noticed. PowerControlBar, for example, keeps its
    // range and differs by its position 5 alone.
    const Case cases[] = {
        {"KeySpeedBar", 4, 60, 25},        {"IFShiftABar", -1000, 1000, 0}, {"ClarifierBar", -9999, 9999, 0},
        {"PowerControlBar", 0, 255, 5},     {"RFGainABar", 0, 255, 255},     {"FilterWidthABar", 0, 31, 16},
        {"DNRABar", 1, 15, 1},              {"VRFABar", 0, 255, 128},        {"VoxDelayBar", 0, 255, 20},
    };
    // Built by hand because CreatePanel() already runs the window phase, and the values before it
    // are wanted too.
    auto* panel = new TestPanel(&Host);
    for (const Case& c : cases) {
        // The lookup goes by object name, so the strings in the table must match the names the
        // panel gives its bars. The assertion stops the test on a miss, which lets the second loop
        // use the pointers unchecked.
        auto* bar = panel->findChild<widgets::TRCTrackBar*>(c.Bar);
        ASSERT_NE(bar, nullptr) << c.Bar;
        // Until then a bar holds its construction values.
        EXPECT_EQ(bar->Min(), 0) << c.Bar;
        EXPECT_EQ(bar->Max(), 255) << c.Bar;
        EXPECT_EQ(bar->Position(), 0) << c.Bar;
    }
    panel->CreateWnd();
    for (const Case& c : cases) {
        auto* bar = panel->findChild<widgets::TRCTrackBar*>(c.Bar);
        EXPECT_EQ(bar->Min(), c.Min) << c.Bar;
        EXPECT_EQ(bar->Max(), c.Max) << c.Bar;
        EXPECT_EQ(bar->Position(), c.Position) << c.Bar;
    }
    // The hint gives one speed in two units: 25 words of five characters each make 125 characters
    // per minute.
    EXPECT_EQ(panel->KeySpeedBar->toolTip(), "25 WPM / 125 CPM");
}

TEST_F(FrontPanelTest, WindowPhasePutsEveryBarOnThePowerBarsRow)
{
    auto* panel = new TestPanel(&Host);
    // The two bars start on different rows, 300 and 10, so the check shows which one the window
    // phase follows.
    panel->PowerControlBar->move(12, 300);
    panel->KeySpeedBar->move(189, 10);
    panel->CreateWnd();
    // The search goes down through nested widgets as well, so a newly added track bar falls under
    // this rule without being listed here.
    for (auto* bar : panel->findChildren<widgets::TRCTrackBar*>())
        EXPECT_EQ(bar->y(), 300) << bar->objectName().toStdString();
}

TEST_F(FrontPanelTest, BandButtonsCarryTheirBandInMetres)
{
    Panel = CreatePanel();
    // The general coverage and Enter keys stand for no metre band and carry 999 and 0. No two tags
    // in this table are equal.
    const std::pair<widgets::TRCSpeedButton*, int> tags[] = {
        {Panel->Band160Button, 160}, {Panel->Band80Button, 80}, {Panel->Band40Button, 40},
        {Panel->Band30Button, 30},   {Panel->Band20Button, 20}, {Panel->Band17Button, 17},
        {Panel->Band15Button, 15},   {Panel->Band12Button, 12}, {Panel->Band10Button, 10},
        {Panel->Band6Button, 6},     {Panel->BandGenButton, 999}, {Panel->EnterButton, 0},
    };
    for (const auto& [button, tag] : tags) {
        EXPECT_EQ(button->Tag(), tag) << button->objectName().toStdString();
        EXPECT_EQ(button->size(), QSize(29, 17)) << button->objectName().toStdString();
    }
}

TEST_F(FrontPanelTest, PopupMenusSitOnTheirKeys)
{
    Panel = CreatePanel();
    EXPECT_EQ(Panel->AGCButton->PopupMenu(), Panel->PopupAGCOff);
    EXPECT_EQ(Panel->MIAGCOff->text(), "AGC off");
    EXPECT_EQ(Panel->AntennaTunerButton->PopupMenu(), Panel->PopupTunerStart);
    EXPECT_EQ(Panel->MIStartTuner->text(), "Start Tuner");

    widgets::TRCSpeedButton* keys[] = {Panel->F1Button, Panel->F2Button, Panel->F3Button, Panel->F4Button,
                                       Panel->F5Button};
    // Runs parallel to the key array: the entry at index i belongs to the key at index i.
    QAction* items[] = {Panel->MICWMessage1, Panel->MICWMessage2, Panel->MICWMessage3, Panel->MICWMessage4,
                        Panel->MICWMessage5};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(keys[i]->PopupMenu(), nullptr);
        const QList<QAction*> actions = keys[i]->PopupMenu()->actions();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions[0], items[i]);
        // Messages count from 1 while the arrays count from 0. F1 at index 0 therefore has tag 1,
        // and its menu item has data 1 and the text ending in #1.
        EXPECT_EQ(items[i]->data().toInt(), i + 1);
        EXPECT_EQ(items[i]->text(), QStringLiteral("Set CW Keyer Memory Message #%1").arg(i + 1));
        EXPECT_EQ(keys[i]->Tag(), i + 1);
    }
}

TEST_F(FrontPanelTest, ImageFollowsThePanelsSize)
{
    Panel = CreatePanel();
    Host.show(); // a hidden widget hears of its new size only when shown
    // The size of the FTDX5000 panel, larger both ways than the 1019 by 454 that the image starts
    // with.
    Panel->resize(1148, 483);
    EXPECT_EQ(Panel->FTxImage->geometry(), QRect(0, 0, 1148, 483));
}

// --- Binding ---------------------------------------------------------------------------

TEST_F(FrontPanelTest, WithoutAnEngineTheWindowPhaseBindsNothing)
{
    Panel = CreatePanel();
    EXPECT_EQ(AssignedEvents(Engine), kFixtureEvents);
    EXPECT_EQ(Panel->FTCATInterface(), nullptr);
}

TEST_F(FrontPanelTest, AttachingBindsExactlyTheTableEventsOnce)
{
    // Attach() leaves a panel in Panel, past its window phase and bound to the fixture's engine,
    // band map and band plan.
    Attach();
    EXPECT_EQ(Sorted(AssignedEvents(Engine)), PanelAndFixtureEvents());

    // Attaching again binds nothing more and each report still arrives once.
    Panel->SetFTCATInterface(&Engine);
    EXPECT_EQ(Sorted(AssignedEvents(Engine)), PanelAndFixtureEvents());
    Engine.OnModeA(TMode::mdUSB);
    // The list of names cannot show an event that is handled twice, but the recorded reports can.
    // Comparing the whole vector checks the number of reports as well as the mode.
    EXPECT_EQ(Panel->ModeAReports, std::vector<TMode>{TMode::mdUSB});
}

TEST_F(FrontPanelTest, EngineReportsReachTheModelsOverride)
{
    Attach();
    GoOffline();
    Engine.PrepareTX();
    // The report takes the whole way here, from the engine's setter through OnModeA to the model's
    // override, instead of being raised by hand.
    Engine.SetModeA(TMode::mdPKT_U);
    EXPECT_EQ(Panel->ModeAReports, std::vector<TMode>{TMode::mdPKT_U});
}

TEST_F(FrontPanelTest, AttachingCopiesPowerSwitchAndMeterFlags)
{
    // Both rounds are needed: no fixed default of the button or the meter could match the expected
    // values twice.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        Answer(on ? QStringLiteral("PS1;") : QStringLiteral("PS0;"));
        ASSERT_EQ(Engine.PowerSwitch(), on);
        Engine.PrepareRX();
        // The meter flags are the opposite of the power switch, so a mix-up between them shows.
        // With PS0 the button must come up while both meter flags are true.
        Engine.SetDigitalMeter(!on);
        Engine.SetShowMeter(!on);
        // The panel is made after the engine has its values, so no event can have brought them.
        // Attaching has to read them from the engine.
        Panel = CreatePanel();
        // Set to the wrong state first, so that the check below passes only if attaching corrects
        // it.
        Panel->PowerSwitchButton->SetDown(!on);
        Panel->SetFTCATInterface(&Engine);
        EXPECT_EQ(Panel->PowerSwitchButton->Down(), on);
        EXPECT_EQ(Panel->PanelMeter->DigitalMeter(), !on);
        EXPECT_EQ(Panel->PanelMeter->ShowMeter(), !on);
        DestroyPanel();
    }
}

TEST_F(FrontPanelTest, WindowPhaseWithAnEngineAttachedSendsNothing)
{
    // A model's window created again, or an engine attached early: the
    // construction positions must not reach a connected radio.
    Connect();
    // Built by hand so that the engine can be attached before the window phase runs.
    Panel = new TestPanel(&Host);
    Panel->SetFTCATInterface(&Engine);
    Panel->CreateWnd();
    EXPECT_EQ(Panel->ContourLevelABar->Position(), 15);
    EXPECT_EQ(Panel->ContourLevelAChanges, 0);
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
    EXPECT_EQ(Sorted(AssignedEvents(Engine)), PanelAndFixtureEvents());

    Panel->ContourLevelABar->SetPosition(3); // the operator's move is heard
    EXPECT_EQ(Panel->ContourLevelAChanges, 1);
    // The operator's move may have sent a command; what is counted from here on belongs to the
    // second window phase.
    Sent.clear();
    Panel->CreateWnd();
    EXPECT_EQ(Panel->ContourLevelABar->Position(), 15);
    // The bar went from 3 back to 15, yet the count stays at the 1 from the operator's move.
    EXPECT_EQ(Panel->ContourLevelAChanges, 1);
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

TEST_F(FrontPanelTest, ASecondEngineTakesEveryEventFromTheFirst)
{
    // Has no command recorder, so it must hold the panel's events and nothing else. As a local it
    // is destroyed when the test body ends, before the fixture.
    TFTCATInterface second;
    Attach();
    Panel->SetFTCATInterface(&second);
    EXPECT_EQ(Sorted(AssignedEvents(second)), Sorted(BoundEvents()));
    EXPECT_EQ(AssignedEvents(Engine), kFixtureEvents);

    // The panel must clear its own events on the first engine and leave the recorder there
    // working.
    Engine.OnCATCommandTX(QStringLiteral("still ours;"));
    EXPECT_EQ(Sent, QStringList{"still ours;"});
    DestroyPanel(); // before the second engine goes
    EXPECT_EQ(AssignedEvents(second), QStringList());
}

TEST_F(FrontPanelTest, DetachingLeavesTheEngineFree)
{
    Attach();
    Panel->SetFTCATInterface(nullptr);
    // Detaching removes the panel's events and keeps the recorder, although the panel itself lives
    // on.
    EXPECT_EQ(AssignedEvents(Engine), kFixtureEvents);
    EXPECT_EQ(Panel->FTCATInterface(), nullptr);
}

TEST_F(FrontPanelTest, EveryEventCanBeRaisedAtAFreshPanel)
{
    Attach();
    RaiseEveryEvent(Engine);
    // The raised mode-A report arrives; selecting VFO A may show the
    // engine's own mode A once more.
    ASSERT_FALSE(Panel->ModeAReports.empty());
    EXPECT_EQ(Panel->ModeAReports.front(), TMode::mdLSB);
    // Starts at the second report. With a single report the loop does not run, so the repeat is
    // allowed but not required.
    for (size_t i = 1; i < Panel->ModeAReports.size(); ++i)
        EXPECT_EQ(Panel->ModeAReports[i], Engine.ModeA());
}

// --- Letting go ----------------------------------------------------------------------

TEST_F(FrontPanelTest, DestroyedPanelLeavesNothingBehindToCall)
{
    Attach();
    const TModeEvent kept = Engine.OnModeA; // a copy taken while the panel lived
    // Leaves the timer running when the panel is freed, so that a late expiry would show up when
    // time advances below.
    Panel->PowerSwitchTimer().SetEnabled(true);
    DestroyPanel();

    EXPECT_EQ(AssignedEvents(Engine), kFixtureEvents);
    kept(TMode::mdAM);
    // The band map may outlive the panel too, and go on picking frequencies.
    ASSERT_TRUE(Bandmap.OnFrequencyChange);
    ASSERT_TRUE(Bandmap.OnFrequencyRequest);
    Bandmap.OnFrequencyChange(TVFO::vfoB, 14025000);
    Bandmap.OnFrequencyRequest();
    // The request for 14025000 must not have reached the engine, which still has its earlier
    // frequency for VFO B.
    EXPECT_EQ(Engine.FrequencyB(), 7000000); // no panel left to tune it
    EXPECT_TRUE(Bandmap.Calls.isEmpty()) << Bandmap.Calls.join(' ').toStdString();
    RaiseEveryEvent(Engine);
    // The radio goes on reporting; the engine decodes into no panel.
    Answer(QStringLiteral("PS1;FA014025000;FB007030000;MD03;AG0128;RG0200;SQ0010;IS0+0100;"
                          "NL0005;RL003;BP00001;CO00001;VS1;FT1;LK1;TX1;RM6100;SM0120;"));
    // 5000 ms is past the power switch timer's interval of 3000 ms, so it would have expired by
    // now had it survived the panel.
    Timers.Advance(5000);
    // The last steps leave no value to compare; getting here without a crash is the result.
    SUCCEED();
}

TEST_F(FrontPanelTest, DestroyingAnOldPanelKeepsTheNewPanelsBindings)
{
    Attach();
    // Kept in a local, so Panel still points to the older panel and DestroyPanel() frees that one.
    TestPanel* newer = CreatePanel();
    newer->SetFTCATInterface(&Engine);
    newer->SetBandmap(&Bandmap);
    DestroyPanel();

    // The older panel was bound to the same engine first. When freed, it must not clear events
    // that have since passed to the newer one.
    EXPECT_EQ(Sorted(AssignedEvents(Engine)), PanelAndFixtureEvents());
    EXPECT_TRUE(Bandmap.OnFrequencyChange);
    EXPECT_TRUE(Bandmap.OnFrequencyRequest);
    Engine.OnModeA(TMode::mdFM);
    EXPECT_EQ(newer->ModeAReports, std::vector<TMode>{TMode::mdFM});
}

// --- Neighbours ------------------------------------------------------------------------

TEST_F(FrontPanelTest, OnlyARealBandmapIsTakenAndTheOldOneLetGo)
{
    Attach();
    // Null is ignored here and the present band map stays bound, unlike the engine and the band
    // plan, where null is taken as the new value.
    Panel->SetBandmap(nullptr);
    EXPECT_EQ(Panel->Bandmap(), &Bandmap);
    EXPECT_TRUE(Bandmap.OnFrequencyChange);

    fptest::FakeBandmap other;
    Panel->SetBandmap(&other);
    EXPECT_EQ(Panel->Bandmap(), &other);
    EXPECT_TRUE(other.OnFrequencyChange);
    EXPECT_TRUE(other.OnFrequencyRequest);
    EXPECT_FALSE(Bandmap.OnFrequencyChange);
    EXPECT_FALSE(Bandmap.OnFrequencyRequest);
    DestroyPanel(); // before the local band map goes
}

TEST_F(FrontPanelTest, BandPlanPassesToTheTuningPanel)
{
    Attach();
    EXPECT_EQ(Panel->TuningPanelB->DXBandplan(), &Bandplan);
    // Null is accepted and passed on, so the tuning panel does not keep a plan that the panel has
    // given up.
    Panel->SetDXSpots(nullptr);
    EXPECT_EQ(Panel->TuningPanelB->DXBandplan(), nullptr);
    EXPECT_EQ(Panel->DXSpots(), nullptr);
}

// --- Bars and their handlers -------------------------------------------------------------

TEST_F(FrontPanelTest, RadioWritesToBarsRaiseNoChangeAndLeaveNoMark)
{
    Attach();
    // The engine is connected so that the empty Sent list also covers the case of a live link.
    Connect();
    widgets::TRCTrackBar* bar = Panel->ContourLevelABar; // its change handler is counted
    ASSERT_EQ(bar->Position(), 15);

    // The position 15 lies below the new minimum and moves to 20. This is a real change of
    // position that must still not count as the operator's.
    TestPanel::SetBarRange(bar, 20, 30); // clamps
    EXPECT_EQ(bar->Position(), 20);
    TestPanel::SetBarRange(bar, 0, 255); // no clamp: a mark would linger here
    TestPanel::SetBarPosition(bar, 50);
    EXPECT_EQ(bar->Position(), 50);
    // Another write that changes nothing, and so another chance for a leftover mark to swallow the
    // operator's next move.
    TestPanel::SetBarPosition(bar, 50); // unchanged
    EXPECT_EQ(Panel->ContourLevelAChanges, 0);
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();

    // The operator's next moves are reported, each once.
    bar->SetPosition(60);
    bar->SetPosition(61);
    // A mark left by the writes above would have hidden the move to 60 and given 1 here.
    EXPECT_EQ(Panel->ContourLevelAChanges, 2);

    Sent.clear();
    TestPanel::SetBarPositionExp(bar, 255);
    EXPECT_EQ(bar->Position(), 255);
    EXPECT_EQ(Panel->ContourLevelAChanges, 2);
    EXPECT_TRUE(Sent.isEmpty()) << Sent.join(' ').toStdString();
}

TEST_F(FrontPanelTest, FocusOnABarReachesItsEnterAndExitHooks)
{
    Attach();
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    // sendEvent() delivers at once and straight to the bar, so the test needs no shown or active
    // window.
    QApplication::sendEvent(Panel->FilterWidthABar, &in);
    QApplication::sendEvent(Panel->FilterWidthABar, &out);
    QApplication::sendEvent(Panel->IFShiftABar, &in); // another bar's focus is not the filter width's
    EXPECT_EQ(Panel->FilterWidthAEnters, 1);
    EXPECT_EQ(Panel->FilterWidthAExits, 1);
}

TEST_F(FrontPanelTest, PowerSwitchTimerStartsIdleAtThreeSeconds)
{
    Panel = CreatePanel();
    EXPECT_EQ(Panel->PowerSwitchTimer().Interval(), 3000);
    // Idle until something enables it, so merely creating a panel starts no countdown.
    EXPECT_FALSE(Panel->PowerSwitchTimer().Enabled());
}
