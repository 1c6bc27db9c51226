// The engine's small state objects: CTCSS, dimmer, band-map VFO, internal
// keyer, radio information flags and rotator.
#include "core/FTCATInterface.h"
#include "tests/support/ManualTimers.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Fixture that drives one engine and records what it sends and announces. Most tests first pick a
// road. PrepareTX() makes the next setter call an operator request, which goes out as a command
// and leaves the stored value alone. PrepareRX() makes it a report from the radio, which is stored
// and announced through the On... hooks. An accepted report clears CmdRcvd(), so the tests call
// PrepareRX() again before the next one.
class SmallStateTest : public ::testing::Test {
protected:
    SmallStateTest() { engine.OnCATCommandTX = [this](const QString& text) { sent << text; }; }

    void Connect()
    {
        // Whatever the change of state transmits is cleared below, so later checks on sent see the
        // commands of the test itself.
        engine.SetComState(TComState::csConnected);
        sent.clear();
    }

    void Model(TTransceiver model)
    {
        engine.SetTransceiver(model);
        sent.clear();
    }

    // Members are constructed in this order and destroyed in reverse, so the timers exist before
    // the engine and outlive it.
    testsupport::ManualTimers timers;
    TFTCATInterface engine;
    QStringList sent;
    QStringList events;
};

// --- CTCSS ---------------------------------------------------------------------

TEST_F(SmallStateTest, CTCSSValuesArePlainStoresPerVFO)
{
    TCTCSS& ctcss = engine.CTCSS();
    EXPECT_EQ(ctcss.StateA(), TCTCSSState::ctcssOff);
    EXPECT_EQ(ctcss.ToneFrequencyB(), 0);

    // Connected and on the request road, a two-road setter would transmit here. These setters
    // store directly, which is why sent has to stay empty at the end.
    Connect();
    engine.PrepareTX();
    ctcss.SetStateA(TCTCSSState::ctcssEnc);
    ctcss.SetState(1, TCTCSSState::ctcssEncDec);
    ctcss.SetToneFrequency(0, 12);
    ctcss.SetToneFrequencyB(33);
    // VFO index 0 is A and 1 is B. Indexes 2 and 7 name no VFO, so these calls must leave both
    // sides as set above.
    ctcss.SetState(2, TCTCSSState::ctcssEnc);
    ctcss.SetToneFrequency(7, 40);

    EXPECT_EQ(ctcss.StateA(), TCTCSSState::ctcssEnc);
    EXPECT_EQ(ctcss.StateB(), TCTCSSState::ctcssEncDec);
    EXPECT_EQ(ctcss.ToneFrequencyA(), 12);
    EXPECT_EQ(ctcss.ToneFrequencyB(), 33);
    EXPECT_TRUE(sent.isEmpty());
}

// The first digit of the command is the VFO (0 for A, 1 for B) and the next two are the step
// count, limited to 1..99. So 150 becomes 99, while 0 and -8 become 1 instead of reversing or
// cancelling the step. Neither Connect() nor PrepareTX() is needed for these commands.
TEST_F(SmallStateTest, CTCSSEncoderStepsAreClampedToTwoDigits)
{
    TCTCSS& ctcss = engine.CTCSS();
    ctcss.EncoderADown(1);
    ctcss.EncoderBDown(5);
    ctcss.EncoderAUp(99);
    ctcss.EncoderBUp(150);
    ctcss.EncoderAUp(0);
    ctcss.EncoderBDown(-8);
    EXPECT_EQ(sent, QStringList({"ED001;", "ED105;", "EU099;", "EU199;", "EU001;", "ED101;"}));
}

// --- Dimmer --------------------------------------------------------------------

TEST_F(SmallStateTest, DimmerSwitchTakesBothRoads)
{
    engine.OnDimmerSwitch = [this](bool v) { events << QStringLiteral("switch %1").arg(v); };
    Connect();
    engine.PrepareTX();
    engine.Dimmer().SetDimmerSwitch(true);
    EXPECT_EQ(sent, QStringList({"DS1;"}));
    // A request does not touch the stored switch; it changes when a report arrives, as the second
    // half shows.
    EXPECT_FALSE(engine.Dimmer().DimmerSwitch());

    engine.PrepareRX();
    engine.Dimmer().SetDimmerSwitch(true);
    EXPECT_TRUE(engine.Dimmer().DimmerSwitch());
    EXPECT_EQ(events, QStringList({"switch 1"}));
}

TEST_F(SmallStateTest, DimmerLevelsSendBothLevelsClamped)
{
    TDimmer& dimmer = engine.Dimmer();
    // Reports put known levels, 3 and 4, into the store, because a request for one level also
    // transmits the held value of the other.
    engine.PrepareRX();
    dimmer.SetDimmerDisplay(3);
    engine.PrepareRX();
    dimmer.SetDimmerMeter(4);

    Connect();
    engine.PrepareTX();
    dimmer.SetDimmerMeter(20);
    dimmer.SetDimmerDisplay(9);
    dimmer.SetDimmerDisplay(-1);
    dimmer.SetDimmerMeter(0);
    // The command carries two digits of display, then two of meter, limited to 0..7 and 0..15.
    // Meter 20 gives display 03 with 15. Display 9 then gives 07 with meter 04, not 15, because
    // the earlier request was never stored.
    EXPECT_EQ(sent, QStringList({"DA0315;", "DA0704;", "DA0004;", "DA0300;"}));
    EXPECT_EQ(dimmer.DimmerDisplay(), 3);
    EXPECT_EQ(dimmer.DimmerMeter(), 4);
}

TEST_F(SmallStateTest, DimmerReportsAreStoredClampedAndAnnounced)
{
    engine.OnDimmerDisplay = [this](int32_t v) { events << QStringLiteral("display %1").arg(v); };
    engine.OnDimmerMeter = [this](int32_t v) { events << QStringLiteral("meter %1").arg(v); };
    TDimmer& dimmer = engine.Dimmer();
    engine.PrepareRX();
    dimmer.SetDimmerDisplay(12);
    EXPECT_FALSE(engine.CmdRcvd());
    engine.PrepareRX();
    dimmer.SetDimmerMeter(16);
    engine.PrepareRX();
    // 16 was already stored as 15, so this report changes nothing and adds no second "meter 15"
    // event.
    dimmer.SetDimmerMeter(15);

    EXPECT_EQ(dimmer.DimmerDisplay(), 7);
    EXPECT_EQ(dimmer.DimmerMeter(), 15);
    EXPECT_EQ(events, QStringList({"display 7", "meter 15"}));
    EXPECT_TRUE(sent.isEmpty());
}

// --- Band map VFO ----------------------------------------------------------------

TEST_F(SmallStateTest, BandmapVFOAnnouncesChangesOnly)
{
    // This setter has no request road: even after PrepareTX() it stores the value and sends
    // nothing. Setting A is silent because A is the starting value, and the second B is silent as
    // a repeat.
    engine.OnBandmapVFO = [this](TVFO v) { events << QStringLiteral("vfo %1").arg(int(v)); };
    Connect();
    engine.PrepareTX();
    engine.GUISettings().SetBandmapVFO(TVFO::vfoA);
    engine.GUISettings().SetBandmapVFO(TVFO::vfoB);
    engine.GUISettings().SetBandmapVFO(TVFO::vfoB);
    EXPECT_EQ(engine.GUISettings().BandmapVFO(), TVFO::vfoB);
    EXPECT_EQ(events, QStringList({"vfo 1"}));
    EXPECT_TRUE(sent.isEmpty());
}

// --- Keyer -------------------------------------------------------------------------

TEST_F(SmallStateTest, KeyerStartsWithItsCreationValues)
{
    const TKeyer& keyer = engine.Keyer();
    EXPECT_FALSE(keyer.Keyer());
    // Pitch is held as a step, not in hertz. With the starting model, step 10 is 300 + 10 * 50 =
    // 800 Hz.
    EXPECT_EQ(keyer.KeyPitch(), 10);
    EXPECT_EQ(keyer.KeyPitchFrequency(), 800);
    EXPECT_EQ(keyer.KeySpeed(), 20);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(keyer.KeyerMemory(i).isEmpty());
}

TEST_F(SmallStateTest, KeyerSwitchTakesBothRoads)
{
    engine.OnKeyer = [this](bool v) { events << QStringLiteral("keyer %1").arg(v); };
    Connect();
    engine.PrepareTX();
    engine.Keyer().SetKeyer(true);
    EXPECT_EQ(sent, QStringList({"KR1;"}));
    EXPECT_FALSE(engine.Keyer().Keyer());

    engine.PrepareRX();
    engine.Keyer().SetKeyer(true);
    EXPECT_TRUE(engine.Keyer().Keyer());
    EXPECT_FALSE(engine.CmdRcvd());
    EXPECT_EQ(events, QStringList({"keyer 1"}));
}

TEST_F(SmallStateTest, KeyerMemoryRequestIsCutClosedAndAnnouncedWithTheOldText)
{
    engine.OnKeyerMemory = [this](uint8_t n, const QString& text) {
        events << QStringLiteral("%1:%2").arg(n).arg(text);
    };
    engine.PrepareRX();
    // Gives memory 3 a held text, so that a later request for it can be seen to announce the old
    // text. The event this report raises is cleared next.
    engine.Keyer().SetKeyerMemory3(QStringLiteral("OLD}"));
    events.clear();

    const QString sixty = QString(60, u'A');
    // Text is cut to 50 characters, then closed with "}" unless it already ends in one. Sixty
    // letters therefore become 50 plus the brace, while 49 letters with their own brace pass
    // unchanged. Empty text is sent as the brace alone.
    const struct {
        int32_t memory;
        QString text;
        QString command;
    } rows[] = {
        {1, sixty, "KM1" + QString(50, u'A') + "};"},
        {2, QStringLiteral("CQ TEST}"), QStringLiteral("KM2CQ TEST};")},
        {4, QString(49, u'B') + "}", "KM4" + QString(49, u'B') + "};"},
        {5, QStringLiteral("5NN"), QStringLiteral("KM55NN};")},
        // A ";" would end the command and send the rest as one of its own.
        {2, QStringLiteral("TU;PS0"), QStringLiteral("KM2TUPS0};")},
        {3, QString(), QStringLiteral("KM3};")},
    };
    Connect();
    for (const auto& r : rows) {
        sent.clear();
        engine.PrepareTX();
        engine.Keyer().SetKeyerMemory(r.memory, r.text);
        EXPECT_EQ(sent, QStringList({r.command})) << r.memory;
    }
    // A request announces the text still held, not the one requested: empty for memories 1, 2, 4
    // and 5, and "OLD}" for 3. A listener that shows the event therefore falls back to the stored
    // text until the radio reports a new one.
    EXPECT_EQ(events, QStringList({"1:", "2:", "4:", "5:", "2:", "3:OLD}"}));
    EXPECT_EQ(engine.Keyer().KeyerMemory3(), QStringLiteral("OLD}"));
    EXPECT_TRUE(engine.Keyer().KeyerMemory1().isEmpty());

    // The text already held sends nothing.
    sent.clear();
    engine.Keyer().SetKeyerMemory3(QStringLiteral("OLD}"));
    EXPECT_TRUE(sent.isEmpty());
}

// Unlike a request, a report is not reshaped: the closing "}" belongs to the stored and announced
// text.
TEST_F(SmallStateTest, KeyerMemoryReportIsStoredAsGiven)
{
    engine.OnKeyerMemory = [this](uint8_t n, const QString& text) {
        events << QStringLiteral("%1:%2").arg(n).arg(text);
    };
    engine.PrepareRX();
    engine.Keyer().SetKeyerMemory(2, QStringLiteral("TEST DE ME}"));
    EXPECT_EQ(engine.Keyer().KeyerMemory2(), QStringLiteral("TEST DE ME}"));
    EXPECT_FALSE(engine.CmdRcvd());
    EXPECT_EQ(events, QStringList({"2:TEST DE ME}"}));
    EXPECT_TRUE(sent.isEmpty());
}

// The numbers are tried on both roads. The getter has to accept them too, and answers with an
// empty text.
TEST_F(SmallStateTest, KeyerMemoryNumbersOutsideOneToFiveAreDropped)
{
    bool raised = false;
    engine.OnKeyerMemory = [&](uint8_t, const QString&) { raised = true; };
    for (int32_t memory : {0, 6, 9, -1, 255, 1000}) {
        engine.PrepareRX();
        engine.Keyer().SetKeyerMemory(memory, QStringLiteral("X}"));
        EXPECT_TRUE(engine.Keyer().KeyerMemory(memory).isEmpty()) << memory;
    }
    Connect();
    engine.PrepareTX();
    engine.Keyer().SetKeyerMemory(0, QStringLiteral("X"));
    engine.Keyer().SetKeyerMemory(9, QStringLiteral("X"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(engine.Keyer().KeyerMemory(i).isEmpty());
    EXPECT_FALSE(raised);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(SmallStateTest, KeyPitchIsClampedPerModelAndGivesItsFrequency)
{
    // The FT models here use steps of 50 Hz and stop at 15, the FTDX5000 uses steps of 10 Hz and
    // stops at 75. Both start at 300 Hz, so step 15 on one and step 75 on the other both give 1050
    // Hz.
    const struct {
        TTransceiver model;
        int32_t reported;
        int32_t pitch;
        int32_t hz;
    } rows[] = {
        {TTransceiver::FT2000, 15, 15, 1050}, {TTransceiver::FT2000, 20, 15, 1050},
        {TTransceiver::FT2000D, 0, 0, 300},   {TTransceiver::FT950, 9, 9, 750},
        {TTransceiver::FTDX5000, 80, 75, 1050}, {TTransceiver::FTDX5000, 50, 50, 800},
        {TTransceiver::FTDX5000, -5, 0, 300},
    };
    for (const auto& r : rows) {
        // A fresh engine for each row keeps a pitch stored under one model from reaching the next.
        TFTCATInterface e;
        e.SetTransceiver(r.model);
        e.PrepareRX();
        e.Keyer().SetKeyPitch(r.reported);
        EXPECT_EQ(e.Keyer().KeyPitch(), r.pitch) << int(r.model) << " " << r.reported;
        EXPECT_EQ(e.Keyer().KeyPitchFrequency(), r.hz) << int(r.model) << " " << r.reported;
        EXPECT_FALSE(e.CmdRcvd());
    }
}

TEST_F(SmallStateTest, KeyPitchRequestSendsTheClampedStep)
{
    Connect();
    engine.PrepareTX();
    engine.Keyer().SetKeyPitch(20);
    engine.Keyer().SetKeyPitch(3);
    EXPECT_EQ(sent, QStringList({"KP15;", "KP03;"}));
    // The limit follows the current model, so 80 is now cut to 75 where 20 was cut to 15 before.
    Model(TTransceiver::FTDX5000);
    engine.PrepareTX();
    engine.Keyer().SetKeyPitch(80);
    EXPECT_EQ(sent, QStringList({"KP75;"}));
    EXPECT_EQ(engine.Keyer().KeyPitch(), 10);
}

// With the contour set to APF, a new key pitch must raise the contour event as well, after the
// pitch event. Without APF the pitch event stands alone.
TEST_F(SmallStateTest, KeyPitchReportRedrawsTheAPFContour)
{
    engine.OnKeyPitch = [this](int32_t v) { events << QStringLiteral("pitch %1").arg(v); };
    engine.OnContour = [this](uint8_t vfo, TContour c) {
        events << QStringLiteral("contour %1 %2").arg(vfo).arg(int(c));
    };
    engine.PrepareRX();
    engine.Keyer().SetKeyPitch(12);
    EXPECT_EQ(events, QStringList({"pitch 12"}));

    engine.PrepareRX();
    engine.RX().SetContourA(TContour::conAPF);
    // Drops what selecting APF announced, so that the contour event checked below can come from
    // the pitch report alone.
    events.clear();
    engine.PrepareRX();
    engine.Keyer().SetKeyPitch(13);
    EXPECT_EQ(events, QStringList({"pitch 13", "contour 0 2"}));
}

// Speed is limited to 4..60 and sent as three digits. The requests leave the stored 20 in place;
// the report of 70 is stored and announced as 60.
TEST_F(SmallStateTest, KeySpeedIsClampedOnBothRoads)
{
    engine.OnKeySpeed = [this](int32_t v) { events << QStringLiteral("speed %1").arg(v); };
    Connect();
    engine.PrepareTX();
    engine.Keyer().SetKeySpeed(2);
    engine.Keyer().SetKeySpeed(99);
    engine.Keyer().SetKeySpeed(35);
    EXPECT_EQ(sent, QStringList({"KS004;", "KS060;", "KS035;"}));
    EXPECT_EQ(engine.Keyer().KeySpeed(), 20);

    engine.PrepareRX();
    engine.Keyer().SetKeySpeed(70);
    EXPECT_EQ(engine.Keyer().KeySpeed(), 60);
    EXPECT_EQ(events, QStringList({"speed 60"}));
}

// --- Radio information ---------------------------------------------------------------

TEST_F(SmallStateTest, RadioInformationFlagsFollowTheirSelectorsAndAnnounceChanges)
{
    // The event reference is used during the call alone. The stored handler keeps this and the
    // name pointer, which is a string literal and so stays valid.
    const auto bind = [this](TSwitchEvent& event, const char* name) {
        event = [this, name](bool v) { events << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(v); };
    };
    bind(engine.OnRadioInformationHiSWR, "HiSWR");
    bind(engine.OnRadioInformationMicEq, "MicEq");
    bind(engine.OnRadioInformationClassA, "ClassA");
    bind(engine.OnRadioInformationRec, "Rec");
    bind(engine.OnRadioInformationPlay, "Play");
    bind(engine.OnRadioInformationMainTX, "MainTX");
    bind(engine.OnRadioInformationSubTX, "SubTX");
    bind(engine.OnRadioInformationMainRX, "MainRX");
    bind(engine.OnRadioInformationSubRX, "SubRX");
    bind(engine.OnClassA, "OnClassA");
    // The main and sub flags are kept on this model alone, so selectors 5 to 8 would raise nothing
    // on the others.
    Model(TTransceiver::FTDX5000);

    // Each answer is RI, a selector digit and the flag value. Selector 2 raises two events, first
    // the radio information one and then OnClassA, which makes ten events from nine answers.
    engine.HandleCATCommand(QStringLiteral("RI01;RI11;RI21;RI31;RI41;RI51;RI61;RI71;RI81;"));
    EXPECT_EQ(events, QStringList({"HiSWR 1", "MicEq 1", "ClassA 1", "OnClassA 1", "Rec 1", "Play 1",
                                   "MainTX 1", "SubTX 1", "MainRX 1", "SubRX 1"}));
    const TRadioInformation& ri = engine.RadioInformation();
    EXPECT_TRUE(ri.HiSWR() && ri.MicEq() && ri.ClassA() && ri.Rec() && ri.Play() && ri.MainTX()
                && ri.SubTX() && ri.MainRX() && ri.SubRX());

    // Unchanged flags are quiet but still end the report.
    events.clear();
    engine.PrepareRX();
    engine.RadioInformation().SetClassA(true);
    EXPECT_FALSE(engine.CmdRcvd());
    // RI21 repeats a held value and selector 9 belongs to no flag. Neither may raise an event or
    // disturb the flags at either end of the range.
    engine.HandleCATCommand(QStringLiteral("RI21;RI90;"));
    EXPECT_TRUE(ri.HiSWR() && ri.SubRX());
    // PS; queries are not caused by the flags, so they are left out of the check.
    sent.removeAll(QStringLiteral("PS;"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(SmallStateTest, ReceiverAndTransmitterFlagsExistOnlyOnTheFTDX5000)
{
    for (TTransceiver model : {TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950}) {
        TFTCATInterface e;
        e.SetTransceiver(model);
        bool raised = false;
        e.OnRadioInformationMainRX = e.OnRadioInformationMainTX = e.OnRadioInformationSubRX =
            e.OnRadioInformationSubTX = [&](bool) { raised = true; };
        // The four setters run through member pointers. On these models each must ignore the value
        // yet still end the report, or CmdRcvd() would stay true.
        for (auto setter : {&TRadioInformation::SetMainRX, &TRadioInformation::SetMainTX,
                            &TRadioInformation::SetSubRX, &TRadioInformation::SetSubTX}) {
            e.PrepareRX();
            (e.RadioInformation().*setter)(true);
            EXPECT_FALSE(e.CmdRcvd());
        }
        const TRadioInformation& ri = e.RadioInformation();
        EXPECT_FALSE(ri.MainRX() || ri.MainTX() || ri.SubRX() || ri.SubTX()) << int(model);
        EXPECT_FALSE(raised);

        // Counter-check: a flag that every model has is stored on the same road, so the false
        // values above come from the model rule.
        e.PrepareRX();
        e.RadioInformation().SetPlay(true);
        EXPECT_TRUE(ri.Play());
    }
}

// --- Rotator -----------------------------------------------------------------------------

TEST_F(SmallStateTest, RotatorStartsStandingAtFullSpeed)
{
    EXPECT_EQ(engine.Rotator().RotatorState(), TRotatorState::rcOff);
    EXPECT_EQ(engine.Rotator().Direction(), 0);
    EXPECT_EQ(engine.Rotator().Speed(), 100);
    EXPECT_EQ(engine.Rotator().Offset(), 0);
}

TEST_F(SmallStateTest, RotatorCommandsUseTheRadiosCodes)
{
    // Speed up is code 4 and speed down is code 3, so the codes do not follow the order of the
    // rows.
    const struct {
        TRotatorState state;
        const char* command;
    } rows[] = {
        {TRotatorState::rcOff, "RO0;"},
        {TRotatorState::rcCounterClockwise, "RO1;"},
        {TRotatorState::rcClockwise, "RO2;"},
        {TRotatorState::rcSpeedUp, "RO4;"},
        {TRotatorState::rcSpeedDown, "RO3;"},
    };
    Connect();
    for (const auto& r : rows) {
        sent.clear();
        engine.PrepareTX();
        engine.Rotator().SetRotatorState(r.state);
        EXPECT_EQ(sent, QStringList({QString::fromLatin1(r.command)}));
    }
    EXPECT_EQ(engine.Rotator().RotatorState(), TRotatorState::rcOff);
}

// A state report is announced even when repeated. Direction and speed are compared with the held
// value before being limited to 450 and 100, so speed 150 raises an event although the stored 100
// stays the same, while a plain 100 returns early.
TEST_F(SmallStateTest, RotatorReportsAnnounceEveryStateAndChangedValues)
{
    engine.OnRotator = [this](TRotatorState s, int32_t direction, int32_t speed) {
        events << QStringLiteral("%1/%2/%3").arg(int(s)).arg(direction).arg(speed);
    };
    TRotator& rotator = engine.Rotator();
    engine.PrepareRX();
    rotator.SetDirection(500);
    engine.PrepareRX();
    rotator.SetSpeed(150);
    engine.PrepareRX();
    rotator.SetRotatorState(TRotatorState::rcClockwise);
    EXPECT_FALSE(engine.CmdRcvd());
    engine.PrepareRX();
    rotator.SetRotatorState(TRotatorState::rcClockwise);
    engine.PrepareRX();
    rotator.SetSpeed(100);
    EXPECT_TRUE(engine.CmdRcvd()) << "an unchanged value returns before ending the report";

    EXPECT_EQ(rotator.Direction(), 450);
    EXPECT_EQ(rotator.Speed(), 100);
    EXPECT_EQ(events, QStringList({"0/450/100", "0/450/100", "2/450/100", "2/450/100"}));
    EXPECT_TRUE(sent.isEmpty());
}

// The offset is added for direction events alone and wraps above 360: 300 + 90 gives 30, but 270 +
// 90 stays 360. The speed event passes the stored 300 without the offset, and Direction() also
// returns the value without it.
TEST_F(SmallStateTest, RotatorDirectionReportShowsTheMenuOffset)
{
    engine.OnRotator = [this](TRotatorState, int32_t direction, int32_t speed) {
        events << QStringLiteral("%1@%2").arg(direction).arg(speed);
    };
    TRotator& rotator = engine.Rotator();
    rotator.SetOffset(90);
    engine.PrepareRX();
    rotator.SetDirection(300);
    engine.PrepareRX();
    rotator.SetSpeed(50);
    engine.PrepareRX();
    rotator.SetDirection(270);

    EXPECT_EQ(events, QStringList({"30@100", "300@50", "360@50"}));
    EXPECT_EQ(rotator.Direction(), 270);
}

TEST_F(SmallStateTest, RotatorIgnoresUserDirectionAndSpeed)
{
    Connect();
    engine.PrepareTX();
    engine.Rotator().SetDirection(120);
    engine.Rotator().SetSpeed(40);
    EXPECT_EQ(engine.Rotator().Direction(), 0);
    EXPECT_EQ(engine.Rotator().Speed(), 100);
    EXPECT_TRUE(sent.isEmpty());
}

// The first poll runs before Connect(), which then clears the record, so the second "RO;" is a new
// command.
TEST_F(SmallStateTest, RotatorPollIsSentWhetherOrNotTheRadioIsConnected)
{
    engine.Rotator().PollRotator();
    EXPECT_EQ(sent, QStringList({"RO;"}));
    Connect();
    engine.PrepareRX();
    engine.Rotator().PollRotator();
    EXPECT_EQ(sent, QStringList({"RO;"}));
    // The poll leaves the engine ready for an operator request.
    EXPECT_TRUE(engine.UserCommand());
}

TEST_F(SmallStateTest, KeyerMemoryAnswersOutsideOneToFiveAreDroppedOnTheWire)
{
    engine.OnKeyerMemory = [this](uint8_t n, const QString& text) {
        events << QStringLiteral("%1:%2").arg(n).arg(text);
    };
    // Numbers 9, 0 and 6 surround a valid answer, which shows that a dropped one does not stop
    // those after it from being handled.
    engine.HandleCATCommand(QStringLiteral("KM9ABC};KM0X};KM2CQ};KM6Y};"));
    EXPECT_EQ(events, QStringList({"2:CQ}"}));
    EXPECT_EQ(engine.Keyer().KeyerMemory2(), QStringLiteral("CQ}"));
}

TEST_F(SmallStateTest, RotatorAnswerAnnouncesDirectionSpeedAndState)
{
    engine.OnRotator = [this](TRotatorState s, int32_t direction, int32_t speed) {
        events << QStringLiteral("%1/%2/%3").arg(int(s)).arg(direction).arg(speed);
    };
    engine.Rotator().SetOffset(90);
    engine.HandleCATCommand(QStringLiteral("RO2300050;"));
    // The answer holds the state digit, three digits of direction and three of speed. They are
    // applied as direction, speed, state, so the first two events still carry the old state 0, and
    // the first also the old speed 100. The offset turns 300 into 30 in the direction event alone.
    EXPECT_EQ(events, QStringList({"0/30/100", "0/300/50", "2/300/50"}));
    // Code 4 must decode to speed up, the reverse of the table used for requests.
    engine.HandleCATCommand(QStringLiteral("RO4300050;"));
    EXPECT_EQ(engine.Rotator().RotatorState(), TRotatorState::rcSpeedUp);
}

} // namespace
