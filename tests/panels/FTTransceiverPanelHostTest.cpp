// The front panel host: one model panel at a time, replaced when the model
// needs another, with the engine, band map and logging panel handed over
// and nothing left bound to a freed panel; the Menu button relay and the
// six keyboard actions.
#include "panels/FTTransceiverPanel.h"

#include "panels/FTTransceiverPanel2000.h"
#include "panels/FTTransceiverPanel5000.h"
#include "panels/FTTransceiverPanel950.h"
#include "tests/panels/FrontPanelTestSupport.h"
#include "tests/support/SimulatedRadio.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>

using panels::TFTTransceiverPanel;
using panels::TFTTransceiverPanelBase;

namespace {

void Click(QWidget* w)
{
    const QPointF pos(w->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// An action that tells how many slots listen to it.
class CountedAction : public QAction {
public:
    using QAction::QAction;
    int Listeners() const { return receivers(SIGNAL(triggered(bool))); }
};

// The main window's side: page control with the Transceiver tab and
// another, the host on the Transceiver tab, the engine on hand-driven
// timers, band map, band plan and logging panel.
class HostTest : public ::testing::Test {
protected:
    testsupport::ManualTimers Timers;
    TFTCATInterface Engine;
    QStringList Sent;
    fptest::FakeBandmap Bandmap;
    fptest::FakeLogPanel LogPanel;
    TDXBandplan Bandplan;
    QTabWidget Pages;
    QWidget* TabTransceiver = new QWidget;
    QWidget* TabOther = new QWidget;
    TFTTransceiverPanel* Host = nullptr; // owned by TabTransceiver

    HostTest()
    {
        Engine.OnCATCommandTX = [this](const QString& command) { Sent << command; };
        Pages.addTab(TabTransceiver, QStringLiteral("Transceiver"));
        Pages.addTab(TabOther, QStringLiteral("Spots"));
        Host = new TFTTransceiverPanel(TabTransceiver);
        Host->SetBandmap(&Bandmap);
        Host->SetLogPanel(&LogPanel);
        Host->SetDXSpots(&Bandplan);
        Host->SetPageControl(&Pages);
        Host->SetTabSheetTransceiver(TabTransceiver);
    }
    ~HostTest() override { Engine.OnCATCommandTX = nullptr; }

    // As after the radio's first answer, the radio switched on.
    void ConnectPoweredOn()
    {
        Engine.SetComState(TComState::csConnected);
        Engine.PrepareRX();
        Engine.SetPowerSwitch(true);
        Engine.PrepareTX();
        Sent.clear();
    }
};

} // namespace

TEST_F(HostTest, StartsEmptyAndMakesTheFT2000PanelForEitherFT2000Model)
{
    EXPECT_EQ(Host->FTPanel(), nullptr);
    EXPECT_EQ(Host->Transceiver(), TTransceiver::FT2000);
    EXPECT_EQ(Host->size(), QSize(1019, 454));

    // The first call makes a panel even for the host's own starting model.
    Host->SetTransceiver(TTransceiver::FT2000D);
    auto* panel = qobject_cast<panels::TFTTransceiverPanel2000*>(Host->FTPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), Host);
    EXPECT_EQ(panel->Owner(), Host);
    EXPECT_TRUE(panel->WindowCreated());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(Host->Transceiver(), TTransceiver::FT2000D);
    EXPECT_EQ(Host->size(), panel->size());
    EXPECT_EQ(panel->Bandmap(), &Bandmap);
    EXPECT_EQ(panel->DXSpots(), &Bandplan);
    EXPECT_EQ(panel->LogPanel(), &LogPanel);
}

TEST_F(HostTest, FT2000AndFT2000DShareOnePanelAnotherModelReplacesIt)
{
    Host->SetFTCATInterface(&Engine);
    Host->SetTransceiver(TTransceiver::FT2000);
    QPointer<TFTTransceiverPanelBase> first = Host->FTPanel();

    Host->SetTransceiver(TTransceiver::FT2000D);
    EXPECT_EQ(Host->FTPanel(), first.data());
    EXPECT_EQ(Host->Transceiver(), TTransceiver::FT2000D);
    Host->SetTransceiver(TTransceiver::FT2000);
    EXPECT_EQ(Host->FTPanel(), first.data());

    Host->SetTransceiver(TTransceiver::FT950);
    EXPECT_TRUE(first.isNull()) << "the old panel is freed";
    ASSERT_NE(Host->FTPanel(), nullptr);
    EXPECT_EQ(Host->Transceiver(), TTransceiver::FT950);
    EXPECT_EQ(Host->findChildren<TFTTransceiverPanelBase*>().size(), 1);
    EXPECT_EQ(Host->size(), Host->FTPanel()->size());
}

TEST_F(HostTest, EachModelGetsItsOwnPanelAndTheHostTakesItsSize)
{
    Host->SetFTCATInterface(&Engine);
    struct Case {
        TTransceiver Model;
        const char* Class;
        QSize Size;
    };
    const Case cases[] = {
        {TTransceiver::FTDX5000, "panels::TFTTransceiverPanel5000", {1148, 483}},
        {TTransceiver::FT950, "panels::TFTTransceiverPanel950", {1019, 454}},
        {TTransceiver::FT2000D, "panels::TFTTransceiverPanel2000", {1019, 454}},
        {TTransceiver::FTDX5000, "panels::TFTTransceiverPanel5000", {1148, 483}},
        {TTransceiver::FT2000, "panels::TFTTransceiverPanel2000", {1019, 454}},
    };
    for (const Case& c : cases) {
        Host->SetTransceiver(c.Model);
        ASSERT_NE(Host->FTPanel(), nullptr);
        EXPECT_STREQ(Host->FTPanel()->metaObject()->className(), c.Class);
        EXPECT_EQ(Host->size(), c.Size) << c.Class;
        EXPECT_EQ(Host->FTPanel()->size(), c.Size) << c.Class;
        EXPECT_EQ(Host->FTPanel()->FTCATInterface(), &Engine);
        EXPECT_EQ(Host->findChildren<TFTTransceiverPanelBase*>().size(), 1);
    }
}

TEST_F(HostTest, SameModelAgainOpensTheEngineOnlyOnce)
{
    Host->SetFTCATInterface(&Engine);
    Host->SetTransceiver(TTransceiver::FT2000);
    // Opening the engine clears its power switch until the radio reports it.
    ConnectPoweredOn();
    TFTTransceiverPanelBase* panel = Host->FTPanel();

    Host->SetTransceiver(TTransceiver::FT2000);
    Host->SetTransceiver(TTransceiver::FT2000D);
    EXPECT_TRUE(Engine.PowerSwitch());
    EXPECT_EQ(Host->FTPanel(), panel);

    Host->SetTransceiver(TTransceiver::FTDX5000);
    EXPECT_FALSE(Engine.PowerSwitch()) << "a new panel opens the engine";
}

TEST_F(HostTest, AfterASwitchEveryEngineEventReachesOnlyTheNewPanel)
{
    Host->SetFTCATInterface(&Engine);
    Host->SetTransceiver(TTransceiver::FT2000);
    QPointer<TFTTransceiverPanelBase> old = Host->FTPanel();
    Host->SetTransceiver(TTransceiver::FT950);
    ASSERT_TRUE(old.isNull());
    TFTTransceiverPanelBase* panel = Host->FTPanel();

    // Every event the panel takes is bound, and raising each of them is safe.
    EXPECT_EQ(fptest::AssignedEvents(Engine).size(), TFTTransceiverPanelBase::kBoundCATEvents + 1);
    fptest::RaiseEveryEvent(Engine);
    Engine.PrepareRX();
    Engine.SetFrequencyA(3512000);
    EXPECT_EQ(panel->PanelFrequencyA->Frequency(), 3512000);

    // The band map tunes through the new panel (offline: the engine takes it at once).
    ASSERT_TRUE(Bandmap.OnFrequencyChange);
    Bandmap.OnFrequencyChange(TVFO::vfoA, 7003000);
    EXPECT_EQ(Engine.FrequencyA(), 7003000);
}

TEST_F(HostTest, DestroyingTheHostLeavesTheEngineAndBandMapUnbound)
{
    Host->SetFTCATInterface(&Engine);
    Host->SetTransceiver(TTransceiver::FT2000);
    delete Host;
    Host = nullptr;
    EXPECT_EQ(fptest::AssignedEvents(Engine), QStringList{"OnCATCommandTX"});
    fptest::RaiseEveryEvent(Engine);
    Sent.clear();
    // What the band map still holds of the freed panel does nothing.
    const int32_t frequency = Engine.FrequencyA();
    if (Bandmap.OnFrequencyChange)
        Bandmap.OnFrequencyChange(TVFO::vfoA, frequency + 1000);
    if (Bandmap.OnFrequencyRequest)
        Bandmap.OnFrequencyRequest();
    EXPECT_EQ(Engine.FrequencyA(), frequency);
    EXPECT_EQ(Sent, QStringList());
}

TEST_F(HostTest, EngineSetOnTheHostReachesThePanel)
{
    Host->SetTransceiver(TTransceiver::FT2000);
    EXPECT_EQ(Host->FTPanel()->FTCATInterface(), nullptr);

    Host->SetFTCATInterface(&Engine);
    EXPECT_EQ(Host->FTCATInterface(), &Engine);
    EXPECT_EQ(Host->FTPanel()->FTCATInterface(), &Engine);
    EXPECT_TRUE(Engine.OnFrequency);

    Host->SetFTCATInterface(nullptr);
    EXPECT_EQ(Host->FTPanel()->FTCATInterface(), nullptr);
    EXPECT_EQ(fptest::AssignedEvents(Engine), QStringList{"OnCATCommandTX"});
}

TEST_F(HostTest, NeighboursSetLaterWaitForTheNextPanel)
{
    fptest::FakeBandmap otherMap;
    TDXBandplan otherPlan;
    fptest::FakeLogPanel otherLog;
    Host->SetFTCATInterface(&Engine);
    Host->SetTransceiver(TTransceiver::FT2000);
    TFTTransceiverPanelBase* panel = Host->FTPanel();

    Host->SetBandmap(&otherMap);
    Host->SetDXSpots(&otherPlan);
    Host->SetLogPanel(&otherLog);
    EXPECT_EQ(panel->Bandmap(), &Bandmap);
    EXPECT_EQ(panel->DXSpots(), &Bandplan);
    EXPECT_EQ(panel->LogPanel(), &LogPanel);

    Host->SetTransceiver(TTransceiver::FT950);
    panel = Host->FTPanel();
    EXPECT_EQ(panel->Bandmap(), &otherMap);
    EXPECT_EQ(panel->DXSpots(), &otherPlan);
    EXPECT_EQ(panel->LogPanel(), &otherLog);
    // The first band map no longer tunes anything.
    const int32_t frequency = Engine.FrequencyA();
    if (Bandmap.OnFrequencyChange)
        Bandmap.OnFrequencyChange(TVFO::vfoA, frequency + 1000);
    EXPECT_EQ(Engine.FrequencyA(), frequency);
}

TEST_F(HostTest, MenuButtonIsRelayedWithTheButtonAsSender)
{
    Host->SetTransceiver(TTransceiver::FT2000);
    Click(Host->FTPanel()->MenuButton); // unassigned: nothing happens

    QList<QObject*> senders;
    Host->OnMenuButton = [&](QObject* sender) { senders << sender; };
    Click(Host->FTPanel()->MenuButton);
    EXPECT_EQ(senders, QList<QObject*>{Host->FTPanel()->MenuButton});

    // The next panel relays as well.
    Host->SetTransceiver(TTransceiver::FTDX5000);
    Click(Host->FTPanel()->MenuButton);
    ASSERT_EQ(senders.size(), 2);
    EXPECT_EQ(senders.last(), Host->FTPanel()->MenuButton);
}

TEST_F(HostTest, ActionsShowTheTransceiverTabAndFocusTheirControl)
{
    CountedAction clarifier, width, shift, mic, power, vfoB;
    CountedAction* actions[] = {&clarifier, &width, &shift, &mic, &power, &vfoB};
    for (auto* action : actions)
        action->setEnabled(false);
    Host->SetActionClarifier(&clarifier);
    Host->SetActionFilterWidth(&width);
    Host->SetActionIFShift(&shift);
    Host->SetActionMicGain(&mic);
    Host->SetActionPowerControl(&power);
    Host->SetActionVFOB(&vfoB);
    Pages.show();
    QApplication::setActiveWindow(&Pages);

    // Before any panel the actions are not bound.
    Pages.setCurrentWidget(TabOther);
    mic.trigger();
    EXPECT_EQ(Pages.currentWidget(), TabOther);

    Host->SetTransceiver(TTransceiver::FT2000);
    Host->SetTransceiver(TTransceiver::FT950); // a second panel binds them again, not twice
    TFTTransceiverPanelBase* p = Host->FTPanel();
    const std::pair<CountedAction*, QWidget*> targets[] = {
        {&clarifier, p->ClarifierBar}, {&shift, p->IFShiftABar},      {&mic, p->MicGainBar},
        {&power, p->PowerControlBar},  {&vfoB, p->TuningPanelB},      {&width, p->FilterWidthABar},
    };
    for (const auto& [action, target] : targets) {
        EXPECT_TRUE(action->isEnabled());
        EXPECT_EQ(action->Listeners(), 1);
        Pages.setCurrentWidget(TabOther);
        action->trigger();
        EXPECT_EQ(Pages.currentWidget(), TabTransceiver) << target->objectName().toStdString();
        // The tuning panel hands the keyboard on to its slider.
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == target || target->isAncestorOf(focus)) << target->objectName().toStdString();
    }

    // A control that cannot take the keyboard: the tab is shown, the focus stays.
    p->FilterWidthABar->setEnabled(false);
    p->MicGainBar->setFocus();
    Pages.setCurrentWidget(TabOther);
    width.trigger();
    EXPECT_EQ(Pages.currentWidget(), TabTransceiver);
    EXPECT_TRUE(p->MicGainBar->hasFocus());

    // Without the page control the actions do nothing.
    Host->SetPageControl(nullptr);
    Pages.setCurrentWidget(TabOther);
    mic.trigger();
    EXPECT_EQ(Pages.currentWidget(), TabOther);
}

// --- Against a simulated radio of another model ----------------------------------------------

namespace {

// The main window's part: the engine's model report chooses the panel.
class HostOnRadio : public ::testing::TestWithParam<TTransceiver> {
protected:
    testsupport::ManualTimers Timers;
    testsupport::SimulatedRadio Radio{GetParam()};
    TFTCATInterface Engine;
    QByteArray Pending;
    bool Delivering = false;
    fptest::FakeBandmap Bandmap;
    QWidget Window;
    TFTTransceiverPanel* Host = new TFTTransceiverPanel(&Window);
    int PanelsMade = 0;

    HostOnRadio()
    {
        Engine.OnCATCommandTX = [this](const QString& text) {
            Radio.Feed(text.toLatin1());
            Deliver();
        };
        Radio.OnOutput = [this](const QByteArray& chunk) { Pending += chunk; };
        Host->SetBandmap(&Bandmap);
        Host->SetFTCATInterface(&Engine);
        Engine.OnTransceiver = [this](TTransceiver model) {
            // A new panel may take the freed one's address: watch the old one go.
            QPointer<TFTTransceiverPanelBase> before = Host->FTPanel();
            Host->SetTransceiver(model);
            PanelsMade += before.isNull() ? 1 : 0;
        };
    }
    ~HostOnRadio() override { delete Host; }

    void Deliver()
    {
        if (Delivering)
            return;
        Delivering = true;
        while (!Pending.isEmpty())
            Engine.HandleCATCommand(QString::fromLatin1(std::exchange(Pending, {})));
        Delivering = false;
    }
    void Run(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += TFTCATInterface::kRequestInterval)
            Timers.Advance(TFTCATInterface::kRequestInterval);
    }
};

} // namespace

TEST_P(HostOnRadio, PanelFollowsTheModelTheRadioTurnsOutToBe)
{
    // The settings said FT-2000: the start-up timer makes that panel.
    Host->SetTransceiver(Engine.Transceiver());
    QPointer<TFTTransceiverPanelBase> first = Host->FTPanel();
    ASSERT_FALSE(first.isNull());

    Engine.PowerSwitchRequest();
    Run(30000);
    ASSERT_EQ(Engine.ComState(), TComState::csConnected);
    EXPECT_EQ(Host->Transceiver(), GetParam());
    const bool sameClass = GetParam() == TTransceiver::FT2000 || GetParam() == TTransceiver::FT2000D;
    EXPECT_EQ(first.isNull(), !sameClass);
    EXPECT_EQ(PanelsMade, sameClass ? 0 : 1);

    // The radio goes on reporting into the panel now shown.
    TFTTransceiverPanelBase* panel = Host->FTPanel();
    const char* expectedClass = sameClass                              ? "panels::TFTTransceiverPanel2000"
                                : GetParam() == TTransceiver::FT950 ? "panels::TFTTransceiverPanel950"
                                                                       : "panels::TFTTransceiverPanel5000";
    EXPECT_STREQ(panel->metaObject()->className(), expectedClass);
    Radio.SetValue("FA", "18100000");
    Run(300000);
    EXPECT_EQ(panel->PanelFrequencyA->Frequency(), 18100000);
    fptest::RaiseEveryEvent(Engine);
}

TEST_P(HostOnRadio, ModeKeysClickedChangeTheRadiosModeAndThePanelShowsIt)
{
    Host->SetTransceiver(Engine.Transceiver());
    Engine.PowerSwitchRequest();
    Run(30000);
    ASSERT_EQ(Engine.ComState(), TComState::csConnected);
    TFTTransceiverPanelBase* panel = Host->FTPanel();

    const std::pair<widgets::TRCSpeedButton*, TMode> keys[] = {
        {panel->ModeLSBButton, TMode::mdLSB}, {panel->ModeUSBButton, TMode::mdUSB}, {panel->ModeCWButton, TMode::mdCW}};
    // The FT-950 has one sideband key, alternating, and no USB key.
    for (const auto& [button, mode] : keys) {
        if (GetParam() == TTransceiver::FT950 && button == panel->ModeUSBButton)
            continue;
        Click(button);
        Deliver();
        EXPECT_EQ(Engine.ModeA(), mode);
    }
    EXPECT_EQ(Radio.Value("MD0"), "3");
    if (GetParam() == TTransceiver::FT2000 || GetParam() == TTransceiver::FT2000D) {
        // CW lights its own lamp and the sideband it listens on, nothing else.
        EXPECT_TRUE(panel->ModeCWButton->Down());
        EXPECT_TRUE(panel->ModeUSBButton->Down());
        EXPECT_FALSE(panel->ModeLSBButton->Down());
        EXPECT_FALSE(panel->ModeAMFMButton->Down());
    }
}

std::string ModelName(const ::testing::TestParamInfo<TTransceiver>& info)
{
    static const char* const names[] = {"FT2000", "FT2000D", "FT950", "FTDX5000"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Models, HostOnRadio,
                         ::testing::Values(TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950,
                                           TTransceiver::FTDX5000),
                         ModelName);
