/*
 * Checks the receiver side of the engine: gains, filters, notch, contour, AGC, VRF and the step
 * functions that cycle through their values. A test builds a Rig, usually starts recording events,
 * and then calls a setter either as an operator request or as a radio report. It then compares
 * three things: the commands sent, the events raised and the values stored. The basic rule is that
 * a connected engine sends a request and waits for the radio's report before it stores anything,
 * while an offline engine stores at once. Later sections cover limits, filter width tables, step
 * cycles and the setters that depart from this rule.
 */
#include "tests/core/StateTestSupport.h"

#include <optional>
#include <vector>

namespace {

using statetest::Ev;
using statetest::Rig;
// One suite per state object, on the shared fixture.
using ReceiverState = statetest::StateTest;

// Attaches the receiver events to the rig's log. Tests that connect do so before calling this, so
// anything raised by connecting stays out of the compared list.
void RecordReceiverEvents(Rig& rig)
{
    TFTCATInterface& e = rig.Engine;
    rig.Record(e.OnAFGain, "OnAFGain");
    rig.Record(e.OnAGC, "OnAGC");
    rig.Record(e.OnAPFOffset, "OnAPFOffset");
    rig.Record(e.OnAttenuator, "OnAttenuator");
    rig.Record(e.OnAutoNotch, "OnAutoNotch");
    rig.Record(e.OnContour, "OnContour");
    rig.Record(e.OnContourGain, "OnContourGain");
    rig.Record(e.OnContourLevel, "OnContourLevel");
    rig.Record(e.OnFilterChange, "OnFilterChange");
    rig.Record(e.OnFilterWidth, "OnFilterWidth");
    rig.Record(e.OnIFShift, "OnIFShift");
    rig.Record(e.OnIPO, "OnIPO");
    rig.Record(e.OnNarrow, "OnNarrow");
    rig.Record(e.OnNoiseBlanker, "OnNoiseBlanker");
    rig.Record(e.OnNoiseBlankerLevel, "OnNoiseBlankerLevel");
    rig.Record(e.OnNoiseReduction, "OnNoiseReduction");
    rig.Record(e.OnNoiseReductionLevel, "OnNoiseReductionLevel");
    rig.Record(e.OnNotch, "OnNotch");
    rig.Record(e.OnNotchLevel, "OnNotchLevel");
    rig.Record(e.OnRFGain, "OnRFGain");
    rig.Record(e.OnRoofingFilter, "OnRoofingFilter");
    rig.Record(e.OnSMeter, "OnSMeter");
    rig.Record(e.OnSquelch, "OnSquelch");
    rig.Record(e.OnVRF, "OnVRF");
}

// One published setter: the command a request sends, the event a report
// raises, and the stored value before and after.
struct SetterCase {
    // Shown in the failure trace, as one test body runs through the whole table.
    const char* name;
    std::function<void(TRX&)> set;
    // The digit after the two letters selects the receiver: AG0100; sets the main gain to 100 and
    // AG1007; sets the sub gain to 7.
    QString wire;
    QString event;
    // Returns text, so that setters for numbers, flags and enums can share one table.
    std::function<QString(const TRX&)> read;
    // The value of a fresh engine. It has to differ from the value being set, because a request
    // for the held value sends nothing and a report of it raises nothing.
    QString before;
    QString after;
};

template <typename T>
QString V(T value) { return statetest::Arg(value); }

const std::vector<SetterCase>& SetterCases()
{
    // The same rows drive the connected request, the offline request and the connected report, so
    // a setter added here is covered in all three situations. Most rows use one receiver of a
    // pair, and the choice varies between main and sub. The APF row reads two getters joined by a
    // slash: index 30 must also give the offset (30 - 25) * 10 = 50 Hz.
    static const std::vector<SetterCase> cases = {
        {"AFGainA", [](TRX& r) { r.SetAFGainA(100); }, "AG0100;", Ev("OnAFGain", 0, 100),
         [](const TRX& r) { return V(r.AFGainA()); }, "0", "100"},
        {"AFGainB", [](TRX& r) { r.SetAFGainB(7); }, "AG1007;", Ev("OnAFGain", 1, 7),
         [](const TRX& r) { return V(r.AFGainB()); }, "0", "7"},
        {"AGCB", [](TRX& r) { r.SetAGCB(TAGC::agcFast); }, "GT11;", Ev("OnAGC", 1, TAGC::agcFast),
         [](const TRX& r) { return V(r.AGCB()); }, V(TAGC::agcAuto), V(TAGC::agcFast)},
        {"AGCA off", [](TRX& r) { r.SetAGCA(TAGC::agcOff); }, "GT00;", Ev("OnAGC", 0, TAGC::agcOff),
         [](const TRX& r) { return V(r.AGCA()); }, V(TAGC::agcAuto), V(TAGC::agcOff)},
        {"AttenuatorA", [](TRX& r) { r.SetAttenuatorA(TAttenuator::att12dB); }, "RA02;",
         Ev("OnAttenuator", 0, TAttenuator::att12dB), [](const TRX& r) { return V(r.AttenuatorA()); },
         V(TAttenuator::attOff), V(TAttenuator::att12dB)},
        {"AutoNotchB", [](TRX& r) { r.SetAutoNotchB(true); }, "BC11;", Ev("OnAutoNotch", 1, true),
         [](const TRX& r) { return V(r.AutoNotchB()); }, "false", "true"},
        {"ContourA APF", [](TRX& r) { r.SetContourA(TContour::conAPF); }, "CO0002;",
         Ev("OnContour", 0, TContour::conAPF), [](const TRX& r) { return V(r.ContourA()); },
         V(TContour::conOff), V(TContour::conAPF)},
        {"ContourB on", [](TRX& r) { r.SetContourB(TContour::conOn); }, "CO1001;",
         Ev("OnContour", 1, TContour::conOn), [](const TRX& r) { return V(r.ContourB()); },
         V(TContour::conOff), V(TContour::conOn)},
        {"ContourLevelB", [](TRX& r) { r.SetContourLevelB(20); }, "CO1120;", Ev("OnContourLevel", 1, 20),
         [](const TRX& r) { return V(r.ContourLevelB()); }, "15", "20"},
        {"APFOffsetA", [](TRX& r) { r.SetAPFOffsetA(30); }, "CO0230;", Ev("OnAPFOffset", 0, 30),
         [](const TRX& r) { return V(r.APFOffsetA()) + "/" + V(r.APFOffsetFrequencyA()); }, "25/0", "30/50"},
        {"IFShiftB up", [](TRX& r) { r.SetIFShiftB(250); }, "IS1+0250;", Ev("OnIFShift", 1, 250),
         [](const TRX& r) { return V(r.IFShiftB()); }, "0", "250"},
        {"IFShiftA down", [](TRX& r) { r.SetIFShiftA(-300); }, "IS0-0300;", Ev("OnIFShift", 0, -300),
         [](const TRX& r) { return V(r.IFShiftA()); }, "0", "-300"},
        {"IPOA", [](TRX& r) { r.SetIPOA(TIPO::ipo2); }, "PA03;", Ev("OnIPO", 0, TIPO::ipo2),
         [](const TRX& r) { return V(r.IPOA()); }, V(TIPO::ipoAmp1), V(TIPO::ipo2)},
        {"NoiseBlankerB", [](TRX& r) { r.SetNoiseBlankerB(TNoiseBlanker::nbWide); }, "NB12;",
         Ev("OnNoiseBlanker", 1, TNoiseBlanker::nbWide), [](const TRX& r) { return V(r.NoiseBlankerB()); },
         V(TNoiseBlanker::nbOff), V(TNoiseBlanker::nbWide)},
        {"NoiseBlankerLevelA", [](TRX& r) { r.SetNoiseBlankerLevelA(7); }, "NL0007;",
         Ev("OnNoiseBlankerLevel", 0, 7), [](const TRX& r) { return V(r.NoiseBlankerLevelA()); }, "0", "7"},
        {"NoiseReductionA", [](TRX& r) { r.SetNoiseReductionA(true); }, "NR01;", Ev("OnNoiseReduction", 0, true),
         [](const TRX& r) { return V(r.NoiseReductionA()); }, "false", "true"},
        {"NoiseReductionLevelB", [](TRX& r) { r.SetNoiseReductionLevelB(12); }, "RL112;",
         Ev("OnNoiseReductionLevel", 1, 12), [](const TRX& r) { return V(r.NoiseReductionLevelB()); }, "1", "12"},
        {"NotchA", [](TRX& r) { r.SetNotchA(true); }, "BP00001;", Ev("OnNotch", 0, true),
         [](const TRX& r) { return V(r.NotchA()); }, "false", "true"},
        {"NotchLevelB", [](TRX& r) { r.SetNotchLevelB(250); }, "BP11250;", Ev("OnNotchLevel", 1, 250),
         [](const TRX& r) { return V(r.NotchLevelB()); }, "150", "250"},
        {"RFGainA", [](TRX& r) { r.SetRFGainA(100); }, "RG0100;", Ev("OnRFGain", 0, 100),
         [](const TRX& r) { return V(r.RFGainA()); }, "255", "100"},
        {"RoofingFilterB 600", [](TRX& r) { r.SetRoofingFilterB(TRoofingFilter::rflt600Hz); }, "RF14;",
         Ev("OnRoofingFilter", 1, TRoofingFilter::rflt600Hz), [](const TRX& r) { return V(r.RoofingFilterB()); },
         V(TRoofingFilter::rfltAuto3kHz), V(TRoofingFilter::rflt600Hz)},
        {"RoofingFilterA 300", [](TRX& r) { r.SetRoofingFilterA(TRoofingFilter::rflt300Hz); }, "RF05;",
         Ev("OnRoofingFilter", 0, TRoofingFilter::rflt300Hz), [](const TRX& r) { return V(r.RoofingFilterA()); },
         V(TRoofingFilter::rfltAuto3kHz), V(TRoofingFilter::rflt300Hz)},
        {"RoofingFilterA auto", [](TRX& r) { r.SetRoofingFilterA(TRoofingFilter::rfltAuto); }, "RF00;",
         Ev("OnRoofingFilter", 0, TRoofingFilter::rfltAuto), [](const TRX& r) { return V(r.RoofingFilterA()); },
         V(TRoofingFilter::rfltAuto3kHz), V(TRoofingFilter::rfltAuto)},
        {"SquelchB", [](TRX& r) { r.SetSquelchB(30); }, "SQ1030;", Ev("OnSquelch", 1, 30),
         [](const TRX& r) { return V(r.SquelchB()); }, "0", "30"},
    };
    return cases;
}

TEST_F(ReceiverState, ReceiverRequestWhileConnectedOnlySends)
{
    for (const SetterCase& c : SetterCases()) {
        SCOPED_TRACE(c.name);
        // A new rig for each row, so that no row starts from a value that an earlier one stored.
        Rig rig;
        rig.Connect();
        RecordReceiverEvents(rig);
        rig.Request([&] { c.set(rig.Engine.RX()); });
        EXPECT_EQ(rig.Sent, QStringList{c.wire});
        // The old value must still be there. The engine takes over a new one when the radio
        // reports it, so a command the radio refuses leaves no wrong state behind.
        EXPECT_EQ(c.read(rig.Engine.RX()), c.before);
        EXPECT_TRUE(rig.Events.isEmpty()) << rig.Events.join(' ').toStdString();
    }
}

TEST_F(ReceiverState, ReceiverRequestWhileOfflineStoresAndRaisesOnce)
{
    for (const SetterCase& c : SetterCases()) {
        SCOPED_TRACE(c.name);
        Rig rig;
        RecordReceiverEvents(rig);
        rig.Request([&] { c.set(rig.Engine.RX()); });
        EXPECT_TRUE(rig.Sent.isEmpty()) << rig.Sent.join(' ').toStdString();
        // Without a radio no report will follow, so the setter has to store the value and raise
        // the event by itself.
        EXPECT_EQ(c.read(rig.Engine.RX()), c.after);
        EXPECT_EQ(rig.Events, QStringList{c.event});
    }
}

TEST_F(ReceiverState, ReceiverReportWhileConnectedStoresAndRaisesOnce)
{
    for (const SetterCase& c : SetterCases()) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Connect();
        RecordReceiverEvents(rig);
        // Sent as a report on a connected engine: the value is stored and nothing goes back to the
        // radio. Echoing it as a command would make engine and radio answer each other.
        rig.Report([&] { c.set(rig.Engine.RX()); });
        // Repeating the same report changes nothing.
        rig.Report([&] { c.set(rig.Engine.RX()); });
        EXPECT_TRUE(rig.Sent.isEmpty()) << rig.Sent.join(' ').toStdString();
        EXPECT_EQ(c.read(rig.Engine.RX()), c.after);
        // One event for two equal reports, so a poll that keeps returning the same value does not
        // trigger listeners again.
        EXPECT_EQ(rig.Events, QStringList{c.event});
    }
}

TEST_F(ReceiverState, ReceiverRequestForTheHeldValueSendsNothing)
{
    Rig rig;
    rig.Connect();
    TRX& rx = rig.Engine.RX();
    // The five values are the ones a fresh engine holds: AF gain 0, RF gain 255, AGC auto, contour
    // level 15 and notch level 150.
    rig.Request([&] { rx.SetAFGainA(0); });
    rig.Request([&] { rx.SetRFGainB(255); });
    rig.Request([&] { rx.SetAGCA(TAGC::agcAuto); });
    rig.Request([&] { rx.SetContourLevelA(15); });
    rig.Request([&] { rx.SetNotchLevelB(150); });
    EXPECT_TRUE(rig.Sent.isEmpty()) << rig.Sent.join(' ').toStdString();
}

TEST_F(ReceiverState, ReceiverIndexOtherThanMainOrSubIsIgnored)
{
    // An invalid index has to be dropped both offline, where a request would store, and connected,
    // where it would send. The reports cover the setters that have no command.
    for (bool connected : {false, true}) {
        Rig rig;
        if (connected)
            rig.Connect();
        RecordReceiverEvents(rig);
        TRX& rx = rig.Engine.RX();
        rig.Request([&] { rx.SetAFGain(2, 10); });
        rig.Request([&] { rx.SetFilterWidth(2, 10); });
        // 255 is the largest value of the index type and must not be taken for the sub receiver.
        rig.Request([&] { rx.SetNarrow(255, true); });
        rig.Request([&] { rx.SetIFShift(2, 100); });
        rig.Report([&] { rx.SetSMeter(2, 100); });
        rig.Report([&] { rx.VRF().SetVRFType(2, TVRFType::vrfuTuneTypeOn); });
        EXPECT_TRUE(rig.Sent.isEmpty()) << rig.Sent.join(' ').toStdString();
        EXPECT_TRUE(rig.Events.isEmpty()) << rig.Events.join(' ').toStdString();
        // Shows that index 2 was not mapped onto one of the two real receivers.
        EXPECT_EQ(rx.AFGainA(), 0);
        EXPECT_EQ(rx.AFGainB(), 0);
    }
}

// ---- Clamps -----------------------------------------------------------------

TEST_F(ReceiverState, ReceiverRequestsAreClampedPerModel)
{
    // The limit is applied before the command text is built. Several limits appear as a pair, one
    // value beyond and one exactly on it, with the same command expected: width 21 and 20 on the
    // FT-950 both give SH020;. Other rows show that a limit belongs to a model: contour level 31
    // is cut to 30 on the FT-950 but passes on the FT-2000. The lower ends count too, as a noise
    // reduction level of 0 is sent as 1.
    const struct {
        TTransceiver model;
        std::function<void(TRX&)> set;
        const char* wire;
    } rows[] = {
        {TTransceiver::FT2000, [](TRX& r) { r.SetAPFOffsetA(60); }, "CO0250;"},
        {TTransceiver::FT2000, [](TRX& r) { r.SetAPFOffsetA(50); }, "CO0250;"},
        {TTransceiver::FT950, [](TRX& r) { r.SetContourLevelA(31); }, "CO0130;"},
        {TTransceiver::FT950, [](TRX& r) { r.SetContourLevelA(30); }, "CO0130;"},
        {TTransceiver::FT2000, [](TRX& r) { r.SetContourLevelA(31); }, "CO0131;"},
        {TTransceiver::FTDX5000, [](TRX& r) { r.SetContourLevelB(41); }, "CO1140;"},
        {TTransceiver::FT2000D, [](TRX& r) { r.SetContourLevelA(0); }, "CO0101;"},
        {TTransceiver::FT2000, [](TRX& r) { r.SetFilterWidthA(32); }, "SH031;"},
        {TTransceiver::FT2000D, [](TRX& r) { r.SetFilterWidthA(31); }, "SH031;"},
        {TTransceiver::FT950, [](TRX& r) { r.SetFilterWidthA(21); }, "SH020;"},
        {TTransceiver::FT950, [](TRX& r) { r.SetFilterWidthA(20); }, "SH020;"},
        {TTransceiver::FTDX5000, [](TRX& r) { r.SetFilterWidthB(26); }, "SH125;"},
        {TTransceiver::FTDX5000, [](TRX& r) { r.SetFilterWidthB(25); }, "SH125;"},
        {TTransceiver::FT2000, [](TRX& r) { r.SetIFShiftA(1001); }, "IS0+1000;"},
        {TTransceiver::FT2000, [](TRX& r) { r.SetIFShiftA(-1001); }, "IS0-1000;"},
        {TTransceiver::FT2000, [](TRX& r) { r.SetIFShiftA(1); }, "IS0+0001;"},
        {TTransceiver::FT2000, [](TRX& r) { r.SetNoiseReductionLevelA(0); }, "RL001;"},
        {TTransceiver::FT2000, [](TRX& r) { r.SetNoiseReductionLevelA(16); }, "RL015;"},
        {TTransceiver::FT950, [](TRX& r) { r.SetNotchLevelA(301); }, "BP01300;"},
        {TTransceiver::FT2000, [](TRX& r) { r.SetNotchLevelA(301); }, "BP01301;"},
        {TTransceiver::FTDX5000, [](TRX& r) { r.SetNotchLevelA(401); }, "BP01400;"},
        {TTransceiver::FT2000, [](TRX& r) { r.SetNotchLevelA(0); }, "BP01001;"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.wire);
        Rig rig;
        rig.UseModel(row.model);
        rig.Connect();
        rig.Request([&] { row.set(rig.Engine.RX()); });
        EXPECT_EQ(rig.Sent, QStringList{row.wire});
    }
}

TEST_F(ReceiverState, IFShiftOfZeroIsSentWithMinus)
{
    Rig rig;
    TRX& rx = rig.Engine.RX();
    // A fresh engine already holds 0, and a request for the held value would send nothing. The
    // report moves the shift away from 0 first.
    rig.Report([&] { rx.SetIFShiftA(100); });
    rig.Connect();
    rig.Request([&] { rx.SetIFShiftA(0); });
    // The plus sign is used for values above zero, so zero falls on the minus side.
    EXPECT_EQ(rig.Sent, QStringList{"IS0-0000;"});
    EXPECT_EQ(rx.IFShiftA(), 100);
}

TEST_F(ReceiverState, ReportsBeyondALimitStoreTheLimitAndAreComparedUnclamped)
{
    Rig rig;
    rig.Connect();
    RecordReceiverEvents(rig);
    TRX& rx = rig.Engine.RX();
    // The stored value is the limit, and the frequency is derived from that: (50 - 25) * 10 = 250
    // Hz, not 350.
    rig.Report([&] { rx.SetAPFOffsetA(60); });
    EXPECT_EQ(rx.APFOffsetA(), 50);
    EXPECT_EQ(rx.APFOffsetFrequencyA(), 250);
    // 60 is not the stored 50, so the same report acts again.
    rig.Report([&] { rx.SetAPFOffsetA(60); });
    rig.Report([&] { rx.SetNoiseReductionLevelB(0); });
    rig.Report([&] { rx.SetNotchLevelA(1000); });
    rig.Report([&] { rx.SetIFShiftB(-5000); });
    // The events carry the limited values. The noise reduction entry appears although the level
    // was 1 before and after: the reported 0 is compared with the stored 1 before it is limited,
    // which counts as a change.
    EXPECT_EQ(rig.Events, (QStringList{Ev("OnAPFOffset", 0, 50), Ev("OnAPFOffset", 0, 50),
                                       Ev("OnNoiseReductionLevel", 1, 1), Ev("OnNotchLevel", 0, 400),
                                       Ev("OnIFShift", 1, -1000)}));
    EXPECT_EQ(rx.NoiseReductionLevelB(), 1);
    EXPECT_EQ(rx.NotchLevelA(), 400);
    EXPECT_EQ(rx.IFShiftB(), -1000);
    EXPECT_TRUE(rig.Sent.isEmpty());
}

TEST_F(ReceiverState, APFOffsetFrequencyFollowsTheIndex)
{
    Rig rig;
    TRX& rx = rig.Engine.RX();
    // The index is centred on 25 with 10 Hz per step: index 0 gives (0 - 25) * 10 = -250 and index
    // 30 gives 50.
    const struct { uint8_t index; int32_t hz; } rows[] = {{0, -250}, {1, -240}, {30, 50}, {50, 250}};
    for (const auto& row : rows) {
        rig.Report([&] { rx.SetAPFOffsetB(row.index); });
        EXPECT_EQ(rx.APFOffsetFrequencyB(), row.hz) << int(row.index);
    }
}

// ---- Values without a command -------------------------------------------------

TEST_F(ReceiverState, AutomaticAGCAndRoofingReportsHaveNoCommand)
{
    // These values say which speed or filter the radio has picked by itself in automatic mode.
    // They can be reported but not requested.
    const TAGC agcs[] = {TAGC::agcAutoFast, TAGC::agcAutoMid, TAGC::agcAutoSlow};
    const TRoofingFilter filters[] = {TRoofingFilter::rfltAuto15kHz, TRoofingFilter::rfltAuto6kHz,
                                      TRoofingFilter::rfltAuto600Hz, TRoofingFilter::rfltAuto300Hz};
    Rig rig;
    rig.Connect();
    TRX& rx = rig.Engine.RX();
    for (TAGC agc : agcs)
        rig.Request([&] { rx.SetAGCA(agc); });
    for (TRoofingFilter f : filters)
        rig.Request([&] { rx.SetRoofingFilterB(f); });
    // The requests are dropped entirely and not turned into the plain automatic command.
    EXPECT_TRUE(rig.Sent.isEmpty()) << rig.Sent.join(' ').toStdString();

    // The same kind of values are stored when they come from the radio, so the getters can show
    // the automatic choice.
    rig.Report([&] { rx.SetAGCA(TAGC::agcAutoMid); });
    rig.Report([&] { rx.SetRoofingFilterB(TRoofingFilter::rfltAuto600Hz); });
    EXPECT_EQ(rx.AGCA(), TAGC::agcAutoMid);
    EXPECT_EQ(rx.RoofingFilterB(), TRoofingFilter::rfltAuto600Hz);
}

// ---- Setters outside the two-mode rule --------------------------------------------

TEST_F(ReceiverState, ContourGainStoresOnChangeAndNeverSends)
{
    Rig rig;
    rig.Connect();
    RecordReceiverEvents(rig);
    TRX& rx = rig.Engine.RX();
    // The first request raises nothing, as does the repeated 5 further down; the one change to 5
    // gives the one event. The value is stored although the engine is connected and this is a
    // request, unlike the setters in the table above.
    rig.Request([&] { rx.SetContourGain(-15); });
    rig.Request([&] { rx.SetContourGain(5); });
    rig.Request([&] { rx.SetContourGain(5); });
    EXPECT_EQ(rx.ContourGain(), 5);
    EXPECT_EQ(rig.Events, QStringList{Ev("OnContourGain", 5)});
    EXPECT_TRUE(rig.Sent.isEmpty());
}

TEST_F(ReceiverState, SMeterIsAnnouncedOnlyWhileMetersShow)
{
    Rig rig;
    TRX& rx = rig.Engine.RX();
    rig.Record(rig.Engine.OnSMeter, "OnSMeter");
    rig.Report([&] { rx.SetSMeter(1, 50); });
    // The reading is unchanged, so it raises no second event.
    rig.Report([&] { rx.SetSMeter(1, 50); });
    EXPECT_EQ(rig.Events, QStringList{Ev("OnSMeter", 1, 50)});

    rig.Engine.SetShowMeter(false);
    // Empties the log after switching the meters off, so that the check below sees just the report
    // of 70.
    rig.Clear();
    rig.Report([&] { rx.SetSMeter(1, 70); });
    // Hiding the meters silences the event but not the storing, so the value is current when they
    // are shown again.
    EXPECT_EQ(rx.SMeterB(), 70);
    EXPECT_TRUE(rig.Events.isEmpty()) << rig.Events.join(' ').toStdString();
    EXPECT_TRUE(rig.Sent.isEmpty());
}

// ---- Filter width -----------------------------------------------------------------

struct WidthCase {
    TTransceiver model;
    uint8_t vfo;
    TMode mode;
    bool narrow;
    // The width index as the radio reports it, before any limit.
    uint8_t index;
    int32_t hz;
    // The index range given out with the event. On the FT DX 5000 it depends on mode group and
    // narrow; in the rows for the other models it is 1 to 31.
    uint8_t min;
    uint8_t max;
    // The index the engine keeps. It equals the reported one unless a limit applies: on the FT-950
    // a reported 25 is kept as 20.
    uint8_t position;
    // Number of bars in the width indicator, derived from the width and, for AM and FM, from the
    // narrow setting.
    uint8_t bars;
};

// Width, range and bars reported for one receiver after the radio reports
// its mode, narrow setting and width index.
QString ReportWidth(Rig& rig, const WidthCase& c)
{
    TFTCATInterface& e = rig.Engine;
    // The order matters: the width is looked up with the model, mode and narrow setting held at
    // that moment, so these come before the index.
    rig.UseModel(c.model);
    rig.Report([&] { e.SetMode(c.vfo, c.mode); });
    rig.Report([&] { e.RX().SetNarrow(c.vfo, c.narrow); });
    // Recording starts after the mode and narrow reports, because a narrow report raises a filter
    // change of its own. The first logged event is then the one for the width index.
    rig.Record(e.OnFilterChange, "OnFilterChange");
    rig.Report([&] { e.RX().SetFilterWidth(c.vfo, c.index); });
    // value(0) gives an empty text if no event came, so the caller's comparison fails instead of
    // reading past the list.
    return rig.Events.value(0);
}

TEST_F(ReceiverState, FilterWidthTablesAtTheirBoundaries)
{
    using M = TTransceiver;
    using D = TMode;
    // The same index means different widths by model, mode group and narrow. Index 7 on the
    // FT-2000 is 1500 Hz in USB but 500 Hz in CW. The rows sit on both sides of the places where
    // the number of bars changes: in SSB 600 Hz has 1 bar and 850 Hz has 3, and 1800 Hz has 5
    // where 1950 Hz has 7. CW changes at other widths, so 500 Hz already has 7 bars there. When a
    // table changes, check the row on either side of the edge.
    const WidthCase rows[] = {
        // FT-2000 / FT-2000D, SSB wide: range edges and bar bands.
        {M::FT2000, 0, D::mdUSB, false, 16, 2400, 1, 31, 16, 7},
        {M::FT2000, 0, D::mdLSB, false, 1, 200, 1, 31, 1, 1},
        {M::FT2000, 0, D::mdUSB, false, 3, 600, 1, 31, 3, 1},
        {M::FT2000, 0, D::mdUSB, false, 4, 850, 1, 31, 4, 3},
        {M::FT2000, 0, D::mdUSB, false, 6, 1350, 1, 31, 6, 3},
        {M::FT2000, 0, D::mdUSB, false, 7, 1500, 1, 31, 7, 5},
        {M::FT2000, 0, D::mdUSB, false, 9, 1800, 1, 31, 9, 5},
        {M::FT2000, 0, D::mdUSB, false, 10, 1950, 1, 31, 10, 7},
        {M::FT2000, 0, D::mdUSB, false, 11, 2100, 1, 31, 11, 7},
        {M::FT2000, 0, D::mdUSB, false, 12, 2100, 1, 31, 12, 7},
        {M::FT2000, 0, D::mdUSB, false, 13, 2250, 1, 31, 13, 7},
        {M::FT2000, 0, D::mdUSB, false, 15, 2400, 1, 31, 15, 7},
        {M::FT2000, 0, D::mdUSB, false, 17, 2400, 1, 31, 17, 7},
        {M::FT2000, 0, D::mdUSB, false, 18, 2450, 1, 31, 18, 7},
        {M::FT2000, 0, D::mdUSB, false, 21, 2600, 1, 31, 21, 7},
        {M::FT2000, 0, D::mdUSB, false, 22, 2700, 1, 31, 22, 9},
        {M::FT2000, 0, D::mdUSB, false, 24, 2900, 1, 31, 24, 9},
        {M::FT2000, 0, D::mdUSB, false, 25, 3000, 1, 31, 25, 11},
        {M::FT2000, 0, D::mdUSB, false, 30, 4000, 1, 31, 30, 11},
        {M::FT2000D, 0, D::mdUSB, false, 31, 4000, 1, 31, 31, 11},
        // SSB narrow: the menu's default (1800 Hz) whatever the index.
        {M::FT2000, 0, D::mdUSB, true, 3, 1800, 1, 31, 3, 5},
        // CW wide.
        {M::FT2000, 0, D::mdCW, false, 1, 25, 1, 31, 1, 1},
        {M::FT2000, 0, D::mdCW_R, false, 7, 500, 1, 31, 7, 7},
        {M::FT2000, 0, D::mdCW, false, 9, 1200, 1, 31, 9, 9},
        {M::FT2000, 0, D::mdCW, false, 12, 1700, 1, 31, 12, 11},
        {M::FT2000, 0, D::mdCW, false, 14, 2000, 1, 31, 14, 11},
        {M::FT2000, 0, D::mdCW, false, 15, 2400, 1, 31, 15, 11},
        // CW narrow: row 6 of the narrow table by default.
        {M::FT2000, 0, D::mdCW, true, 0, 25, 1, 31, 0, 1},
        {M::FT2000, 0, D::mdCW, true, 4, 25, 1, 31, 4, 1},
        {M::FT2000, 0, D::mdCW, true, 5, 50, 1, 31, 5, 1},
        {M::FT2000, 0, D::mdCW, true, 17, 500, 1, 31, 17, 7},
        {M::FT2000, 0, D::mdCW, true, 18, 800, 1, 31, 18, 9},
        {M::FT2000, 0, D::mdCW, true, 26, 2000, 1, 31, 26, 11},
        // RTTY and packet.
        {M::FT2000, 0, D::mdFSK, false, 1, 25, 1, 31, 1, 1},
        {M::FT2000, 0, D::mdFSK, false, 3, 50, 1, 31, 3, 1},
        {M::FT2000, 0, D::mdFSK_R, false, 4, 100, 1, 31, 4, 3},
        {M::FT2000, 0, D::mdPKT_U, false, 29, 2000, 1, 31, 29, 11},
        {M::FT2000, 0, D::mdPKT_L, false, 30, 2400, 1, 31, 30, 11},
        {M::FT2000, 0, D::mdFSK, true, 20, 300, 1, 31, 20, 5},
        {M::FT2000, 0, D::mdPKT_U, true, 20, 300, 1, 31, 20, 5},
        // FM and AM: one width; bars by the narrow flag.
        {M::FT2000, 0, D::mdFM, false, 0, 16000, 1, 31, 0, 7},
        {M::FT2000, 0, D::mdPKT_FM, true, 9, 16000, 1, 31, 9, 5},
        {M::FT2000, 0, D::mdFM_N, false, 31, 16000, 1, 31, 31, 7},
        {M::FT2000, 0, D::mdAM, false, 12, 9000, 1, 31, 12, 7},
        {M::FT2000, 0, D::mdAM, true, 12, 9000, 1, 31, 12, 5},
        // The sub receiver's indicator always has 5 bars.
        {M::FT2000, 1, D::mdUSB, false, 1, 200, 1, 31, 1, 5},
        {M::FT2000, 1, D::mdCW, false, 15, 2400, 1, 31, 15, 5},

        // FT-950.
        {M::FT950, 0, D::mdUSB, false, 0, 1800, 1, 31, 0, 5},
        {M::FT950, 0, D::mdUSB, false, 9, 1800, 1, 31, 9, 5},
        {M::FT950, 0, D::mdUSB, false, 10, 1950, 1, 31, 10, 7},
        {M::FT950, 0, D::mdUSB, false, 19, 2900, 1, 31, 19, 9},
        {M::FT950, 0, D::mdUSB, false, 20, 3000, 1, 31, 20, 11},
        {M::FT950, 0, D::mdLSB, false, 25, 3000, 1, 31, 20, 11}, // index clamped to 20
        {M::FT950, 0, D::mdUSB, true, 0, 1800, 1, 31, 0, 5},
        {M::FT950, 0, D::mdUSB, true, 1, 200, 1, 31, 1, 1},
        {M::FT950, 0, D::mdUSB, true, 8, 1650, 1, 31, 8, 5},
        {M::FT950, 0, D::mdUSB, true, 9, 1800, 1, 31, 9, 5},
        {M::FT950, 0, D::mdCW, false, 0, 2400, 1, 31, 0, 11},
        {M::FT950, 0, D::mdCW, false, 1, 500, 1, 31, 1, 7},
        {M::FT950, 0, D::mdCW, false, 7, 500, 1, 31, 7, 7},
        {M::FT950, 0, D::mdFSK, false, 8, 800, 1, 31, 8, 9},
        {M::FT950, 0, D::mdPKT_L, false, 12, 2000, 1, 31, 12, 11},
        {M::FT950, 0, D::mdCW, false, 13, 2400, 1, 31, 13, 11},
        {M::FT950, 0, D::mdCW, true, 0, 500, 1, 31, 0, 7},
        {M::FT950, 0, D::mdCW, true, 3, 100, 1, 31, 3, 3},
        {M::FT950, 0, D::mdCW, true, 6, 400, 1, 31, 6, 5},
        {M::FT950, 0, D::mdCW_R, true, 7, 500, 1, 31, 7, 7},
        {M::FT950, 0, D::mdFSK, true, 0, 300, 1, 31, 0, 5},
        {M::FT950, 0, D::mdPKT_U, true, 1, 100, 1, 31, 1, 3},
        {M::FT950, 0, D::mdFSK_R, true, 7, 500, 1, 31, 7, 7},

        // FT DX 5000: ranges differ by mode group and narrow.
        {M::FTDX5000, 0, D::mdUSB, false, 7, 1500, 7, 25, 7, 5},
        {M::FTDX5000, 0, D::mdUSB, false, 13, 2400, 7, 25, 13, 7},
        {M::FTDX5000, 0, D::mdUSB, false, 14, 2400, 7, 25, 14, 7},
        {M::FTDX5000, 0, D::mdLSB, false, 25, 4000, 7, 25, 25, 11},
        {M::FTDX5000, 0, D::mdUSB, true, 1, 200, 1, 7, 1, 1},
        {M::FTDX5000, 0, D::mdUSB, true, 7, 1500, 1, 7, 7, 5},
        {M::FTDX5000, 0, D::mdCW, false, 10, 500, 10, 16, 10, 7},
        {M::FTDX5000, 0, D::mdCW, false, 16, 2400, 10, 16, 16, 11},
        {M::FTDX5000, 0, D::mdCW, true, 1, 50, 1, 10, 1, 1},
        {M::FTDX5000, 0, D::mdCW, true, 3, 150, 1, 10, 3, 3},
        {M::FTDX5000, 0, D::mdFSK, true, 5, 250, 1, 10, 5, 5},
        {M::FTDX5000, 0, D::mdCW, true, 7, 350, 1, 10, 7, 5},
        {M::FTDX5000, 0, D::mdPKT_U, true, 9, 450, 1, 10, 9, 7},
        {M::FTDX5000, 0, D::mdCW, true, 10, 500, 1, 10, 10, 7},
        {M::FTDX5000, 0, D::mdAM, false, 12, 1200, 10, 16, 12, 7},
        {M::FTDX5000, 0, D::mdFM, true, 2, 100, 1, 10, 2, 5},
        {M::FTDX5000, 1, D::mdCW, true, 3, 150, 1, 10, 3, 5},
    };
    for (const WidthCase& c : rows) {
        SCOPED_TRACE(testing::Message() << "model " << int(c.model) << " mode " << int(c.mode) << " narrow "
                                        << c.narrow << " index " << int(c.index) << " vfo " << int(c.vfo));
        Rig rig;
        EXPECT_EQ(ReportWidth(rig, c), Ev("OnFilterChange", c.vfo, c.hz, c.min, c.max, c.position, c.bars));
        // The getters must agree with the event, since a listener may use either.
        EXPECT_EQ(rig.Engine.RX().FilterWidthFrequency(c.vfo), c.hz);
        EXPECT_EQ(rig.Engine.RX().FilterWidth(c.vfo), c.position);
    }
}

TEST_F(ReceiverState, AnIndexWithoutAWidthKeepsTheLastWidth)
{
    using M = TTransceiver;
    using D = TMode;
    // Each row first reports an index that leads to a known width and then one that has none. On
    // the FT DX 5000 in wide USB, index 9 gives 1800 Hz and index 6 lies below the range that
    // starts at 7, so 1800 Hz has to remain.
    const struct {
        TTransceiver model;
        TMode mode;
        bool narrow;
        uint8_t defined;
        int32_t hz;
        uint8_t undefined;
    } rows[] = {
        {M::FT2000, D::mdUSB, false, 10, 1950, 0},
        {M::FT2000, D::mdCW, false, 3, 100, 0},
        {M::FT950, D::mdFM, false, 10, 2400, 3}, // no FM width: the initial width stays
        {M::FTDX5000, D::mdUSB, false, 9, 1800, 6},
        {M::FTDX5000, D::mdUSB, true, 2, 400, 8},
        {M::FTDX5000, D::mdCW, false, 11, 800, 17},
        {M::FTDX5000, D::mdCW, true, 4, 200, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "model " << int(row.model) << " index " << int(row.undefined));
        Rig rig;
        TRX& rx = rig.Engine.RX();
        rig.UseModel(row.model);
        rig.Report([&] { rig.Engine.SetModeA(row.mode); });
        rig.Report([&] { rx.SetNarrowA(row.narrow); });
        rig.Report([&] { rx.SetFilterWidthA(row.defined); });
        // Without the right starting width the later checks would mean nothing. ASSERT leaves the
        // whole test, so the remaining rows are skipped as well.
        ASSERT_EQ(rx.FilterWidthFrequencyA(), row.hz);
        // Attached after the defined index, so that exactly one event is expected from the
        // undefined one.
        rig.Record(rig.Engine.OnFilterChange, "OnFilterChange");
        rig.Report([&] { rx.SetFilterWidthA(row.undefined); });
        // Has to hold before the first entry is read below.
        ASSERT_EQ(rig.Events.size(), 1);
        // Compares just the receiver and the width; range, position and bars are left open here.
        EXPECT_TRUE(rig.Events[0].startsWith(QStringLiteral("OnFilterChange(0,%1,").arg(row.hz)))
            << rig.Events[0].toStdString();
        EXPECT_EQ(rx.FilterWidthFrequencyA(), row.hz);
        // The index itself is taken over although the width is not, so index and width do not
        // belong together after such a report.
        EXPECT_EQ(rx.FilterWidthA(), row.undefined);
    }
}

TEST_F(ReceiverState, NarrowDefaultsFromTheMenuSetTheNarrowWidths)
{
    // The menu number selects the narrow width for a group of modes, and the groups share their
    // setting: a value set for LSB applies to USB and the other way round. In SSB the menu value
    // leads to the width directly, 0 to 200 Hz and 11 to 2250 Hz. In CW it selects a row of a
    // table in which the index then counts: index 17 gives 500 Hz in the default row 6, but 25 Hz
    // in row 0. Numbers outside a list leave the default in place.
    const struct {
        TMode mode;       // the receiver's mode
        TMode group;      // the menu's mode group
        int32_t menu;
        uint8_t index;
        int32_t hz;
    } rows[] = {
        {TMode::mdUSB, TMode::mdLSB, 0, 16, 200},
        {TMode::mdLSB, TMode::mdUSB, 3, 16, 850},
        {TMode::mdUSB, TMode::mdUSB, 11, 16, 2250},
        {TMode::mdUSB, TMode::mdUSB, 12, 16, 1800},   // outside the list: unchanged
        {TMode::mdUSB, TMode::mdUSB, -1, 16, 1800},
        {TMode::mdCW, TMode::mdCW, 0, 17, 25},
        {TMode::mdCW, TMode::mdCW_R, 0, 18, 50},
        {TMode::mdCW, TMode::mdCW, 11, 15, 2000},
        {TMode::mdCW, TMode::mdCW, 12, 17, 500},      // outside the rows: row 6 stays
        {TMode::mdFSK, TMode::mdFSK, 5, 0, 400},
        {TMode::mdFSK_R, TMode::mdFSK_R, 0, 0, 25},
        {TMode::mdFSK, TMode::mdFSK, 6, 0, 300},
        {TMode::mdFSK, TMode::mdPKT_U, 0, 0, 300},    // packet's default is its own
        {TMode::mdPKT_L, TMode::mdPKT_U, 1, 0, 50},
        {TMode::mdPKT_U, TMode::mdPKT_L, 2, 0, 100},
        {TMode::mdPKT_U, TMode::mdAM, 2, 0, 300},     // no narrow list for AM
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << int(row.mode) << " menu " << row.menu);
        Rig rig;
        TRX& rx = rig.Engine.RX();
        rig.Report([&] { rig.Engine.SetModeA(row.mode); });
        rig.Record(rig.Engine.OnFilterChange, "OnFilterChange");
        // Called without marking it as request or report. It changes the default silently, and the
        // new width takes effect with the narrow and width reports that follow.
        rx.SetNarrowWidthDefault(row.group, row.menu);
        EXPECT_TRUE(rig.Events.isEmpty()) << "the default alone does not recompute";
        rig.Report([&] { rx.SetNarrowA(true); });
        rig.Report([&] { rx.SetFilterWidthA(row.index); });
        EXPECT_EQ(rx.FilterWidthFrequencyA(), row.hz);
    }
}

TEST_F(ReceiverState, RepeatedWidthAndNarrowReportsRecomputeEveryTime)
{
    Rig rig;
    TFTCATInterface& e = rig.Engine;
    rig.Report([&] { e.SetModeA(TMode::mdUSB); });
    RecordReceiverEvents(rig);
    // Goes in as CAT text, so decoding the command and marking it as a report are covered along
    // with the setter.
    e.HandleCATCommand("SH016;");
    e.HandleCATCommand("SH016;");
    e.HandleCATCommand("AG0100;");
    e.HandleCATCommand("AG0100;");
    // Narrow is already off in a fresh engine, and the report still raises both its event and a
    // new width.
    e.HandleCATCommand("NA00;");
    const QString width = Ev("OnFilterChange", 0, 2400, 1, 31, 16, 7);
    // The repeated AF gain gives one event, while each width report gives one. Width depends on
    // mode and narrow as well, so an unchanged index does not mean that the result is unchanged.
    EXPECT_EQ(rig.Events, (QStringList{width, width, Ev("OnAFGain", 0, 100), Ev("OnNarrow", 0, false), width}));
}

TEST_F(ReceiverState, WidthRequestsAreSentEvenForTheHeldValue)
{
    Rig rig;
    rig.Connect();
    RecordReceiverEvents(rig);
    TRX& rx = rig.Engine.RX();
    // Index 16 and narrow off are what a fresh engine holds. The request goes out all the same, in
    // contrast to gains and levels, which are compared first.
    rig.Request([&] { rx.SetFilterWidthA(16); });
    rig.Request([&] { rx.SetNarrowB(false); });
    EXPECT_EQ(rig.Sent, (QStringList{"SH016;", "NA10;"}));
    EXPECT_TRUE(rig.Events.isEmpty()) << rig.Events.join(' ').toStdString();
}

TEST_F(ReceiverState, NarrowReportRaisesNarrowThenTheNewWidth)
{
    Rig rig;
    TRX& rx = rig.Engine.RX();
    // Reported before recording starts, so that the events of the mode change stay out of the
    // list.
    rig.Report([&] { rig.Engine.SetModeA(TMode::mdUSB); });
    RecordReceiverEvents(rig);
    rig.Report([&] { rx.SetNarrowA(true); });
    // Listeners learn of the narrow setting first and then get the width that follows from it. The
    // index stays at 16, but narrow SSB uses the menu's default, so the width becomes 1800 Hz with
    // 5 bars.
    EXPECT_EQ(rig.Events, (QStringList{Ev("OnNarrow", 0, true), Ev("OnFilterChange", 0, 1800, 1, 31, 16, 5)}));
    EXPECT_TRUE(rx.NarrowA());
}

// ---- Step cycles ---------------------------------------------------------------------

template <typename E>
struct CycleCase {
    TTransceiver model;
    TVFO selected;
    void (TRX::*step)();
    // This can differ from the selected VFO: the rows with VFO B on the FT-950 expect receiver 0.
    uint8_t receiver; // the receiver the step should act on
    E start;
    // The values expected after each step in turn, without the start. A full cycle ends with a
    // value already seen, which proves that it wraps around.
    std::vector<E> visits; // empty: the step does nothing from start
};

template <typename E>
void WalkCycles(const std::vector<CycleCase<E>>& rows, void (TRX::*set)(uint8_t, E), E (TRX::*get)(uint8_t) const)
{
    // One walk serves the four settings: the setter and getter come as member pointers, and each
    // row names its own step function. The rig stays offline, so a step stores its result at once
    // and the next step continues from there.
    for (size_t i = 0; i < rows.size(); ++i) {
        const CycleCase<E>& c = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        Rig rig;
        TRX& rx = rig.Engine.RX();
        rig.UseModel(c.model);
        rig.Report([&] { rig.Engine.SetVFOSelect(c.selected); });
        // The start is given as a report, so that values without a command, such as agcAutoFast,
        // can be used as a starting point.
        rig.Report([&] { (rx.*set)(c.receiver, c.start); });
        // Indices are 0 and 1, so 1 minus the index is the other receiver. Its value is kept to
        // show that a step does not touch both.
        const E other = (rx.*get)(1 - c.receiver);
        // For a start outside the cycle, one step is made and must leave the value alone.
        if (c.visits.empty()) {
            (rx.*c.step)();
            EXPECT_EQ((rx.*get)(c.receiver), c.start);
        }
        for (E expected : c.visits) {
            (rx.*c.step)();
            // Compared as int, so that a failure prints a plain number.
            EXPECT_EQ(int((rx.*get)(c.receiver)), int(expected));
        }
        EXPECT_EQ((rx.*get)(1 - c.receiver), other) << "the other receiver stays";
        EXPECT_TRUE(rig.Sent.isEmpty()) << rig.Sent.join(' ').toStdString();
    }
}

TEST_F(ReceiverState, AGCStepsFollowTheSelectedVFO)
{
    using M = TTransceiver;
    using G = TAGC;
    const TVFO a = TVFO::vfoA, b = TVFO::vfoB;
    // Off is a way in but not part of the cycle: from off the first step leads to auto, and then
    // down runs fast, mid, slow, auto. The automatic variants count as auto, so down from any of
    // those listed gives fast and up gives slow. VFO B steps the sub receiver on the FT-2000D, but
    // the main one on the FT-950.
    const std::vector<CycleCase<TAGC>> rows = {
        {M::FT2000, a, &TRX::AGCDown, 0, G::agcOff, {G::agcAuto, G::agcFast, G::agcMid, G::agcSlow, G::agcAuto}},
        {M::FT2000, a, &TRX::AGCUp, 0, G::agcOff, {G::agcAuto, G::agcSlow, G::agcMid, G::agcFast, G::agcAuto}},
        {M::FT2000, a, &TRX::AGCDown, 0, G::agcAutoFast, {G::agcFast}},
        {M::FT2000, a, &TRX::AGCDown, 0, G::agcAutoSlow, {G::agcFast}},
        {M::FT2000, a, &TRX::AGCUp, 0, G::agcAutoMid, {G::agcSlow}},
        {M::FT950, b, &TRX::AGCDown, 0, G::agcMid, {G::agcSlow}}, // one receiver: VFO B still steps it
        {M::FT2000D, b, &TRX::AGCUp, 1, G::agcAutoFast, {G::agcSlow}},
        {M::FTDX5000, b, &TRX::AGCSetOff, 1, G::agcAutoSlow, {G::agcOff}},
        {M::FTDX5000, a, &TRX::AGCSetOff, 0, G::agcFast, {G::agcOff}},
    };
    WalkCycles<TAGC>(rows, &TRX::SetAGC, &TRX::AGC);
}

TEST_F(ReceiverState, AttenuatorStepsActOnTheMainReceiverExceptTheSecondFrontEnd)
{
    using M = TTransceiver;
    using T = TAttenuator;
    const TVFO a = TVFO::vfoA, b = TVFO::vfoB;
    // Only the FT DX 5000 rows reach receiver 1. The FT-2000D steps receiver 0 even with VFO B
    // selected, which differs from its AGC. Down raises the attenuation by 6 dB per step up to 18
    // dB and then returns to off.
    const std::vector<CycleCase<TAttenuator>> rows = {
        {M::FT2000, a, &TRX::AttenuatorDown, 0, T::attOff, {T::att6dB, T::att12dB, T::att18dB, T::attOff}},
        {M::FT2000, a, &TRX::AttenuatorUp, 0, T::attOff, {T::att18dB, T::att12dB, T::att6dB, T::attOff}},
        {M::FT950, b, &TRX::AttenuatorDown, 0, T::attOff, {T::att6dB}},
        {M::FT2000D, b, &TRX::AttenuatorUp, 0, T::att6dB, {T::attOff}},
        {M::FTDX5000, b, &TRX::AttenuatorDown, 1, T::attOff, {T::att6dB, T::att12dB}},
        {M::FTDX5000, a, &TRX::AttenuatorUp, 0, T::att12dB, {T::att6dB}},
    };
    WalkCycles<TAttenuator>(rows, &TRX::SetAttenuator, &TRX::Attenuator);
}

TEST_F(ReceiverState, IPOCyclesByModelAndReceiver)
{
    using M = TTransceiver;
    using P = TIPO;
    const TVFO a = TVFO::vfoA, b = TVFO::vfoB;
    // ipo2 belongs to the cycle of the FT DX 5000's main receiver. Elsewhere the cycle has three
    // values, and a step from ipo2 does nothing instead of jumping into the cycle. On the FT DX
    // 5000 the sub receiver uses the short cycle too, so model and receiver both decide.
    const std::vector<CycleCase<TIPO>> rows = {
        {M::FT2000, a, &TRX::IPODown, 0, P::ipo1, {P::ipoAmp1, P::ipoAmp2, P::ipo1}},
        {M::FT950, a, &TRX::IPOUp, 0, P::ipo1, {P::ipoAmp2, P::ipoAmp1, P::ipo1}},
        {M::FT2000, a, &TRX::IPODown, 0, P::ipo2, {}},
        {M::FT2000, b, &TRX::IPOUp, 0, P::ipo2, {}},
        {M::FTDX5000, a, &TRX::IPODown, 0, P::ipo1, {P::ipo2, P::ipoAmp1, P::ipoAmp2, P::ipo1}},
        {M::FTDX5000, a, &TRX::IPOUp, 0, P::ipo1, {P::ipoAmp2, P::ipoAmp1, P::ipo2, P::ipo1}},
        {M::FTDX5000, b, &TRX::IPODown, 1, P::ipo1, {P::ipoAmp1, P::ipoAmp2, P::ipo1}},
        {M::FTDX5000, b, &TRX::IPOUp, 1, P::ipo2, {}},
    };
    WalkCycles<TIPO>(rows, &TRX::SetIPO, &TRX::IPO);
}

TEST_F(ReceiverState, RoofingFilterCyclesByModelAndReceiver)
{
    using M = TTransceiver;
    using F = TRoofingFilter;
    const TVFO a = TVFO::vfoA, b = TVFO::vfoB;
    // The main receiver of the FT DX 5000 has the 600 Hz and 300 Hz filters in its cycle; the
    // other rows use 3, 6 and 15 kHz and auto. Automatic reports for 3, 6 or 15 kHz are treated as
    // auto, so down leads to 3 kHz. Automatic 600 Hz and 300 Hz are no starting point, not even on
    // the model whose cycle contains these filters.
    const std::vector<CycleCase<TRoofingFilter>> rows = {
        {M::FT2000, a, &TRX::RoofingFilterDown, 0, F::rflt3kHz, {F::rflt6kHz, F::rflt15kHz, F::rfltAuto, F::rflt3kHz}},
        {M::FT2000, a, &TRX::RoofingFilterUp, 0, F::rfltAuto, {F::rflt15kHz, F::rflt6kHz, F::rflt3kHz, F::rfltAuto}},
        {M::FT2000, a, &TRX::RoofingFilterDown, 0, F::rfltAuto6kHz, {F::rflt3kHz}},
        {M::FT950, a, &TRX::RoofingFilterUp, 0, F::rfltAuto3kHz, {F::rflt15kHz}},
        {M::FT2000D, a, &TRX::RoofingFilterDown, 0, F::rflt600Hz, {}},
        {M::FT2000, a, &TRX::RoofingFilterUp, 0, F::rfltAuto300Hz, {}},
        {M::FTDX5000, a, &TRX::RoofingFilterDown, 0, F::rflt3kHz,
         {F::rflt6kHz, F::rflt15kHz, F::rflt600Hz, F::rflt300Hz, F::rfltAuto, F::rflt3kHz}},
        {M::FTDX5000, a, &TRX::RoofingFilterUp, 0, F::rfltAuto,
         {F::rflt300Hz, F::rflt600Hz, F::rflt15kHz, F::rflt6kHz, F::rflt3kHz, F::rfltAuto}},
        {M::FTDX5000, a, &TRX::RoofingFilterDown, 0, F::rfltAuto15kHz, {F::rflt3kHz}},
        {M::FTDX5000, a, &TRX::RoofingFilterUp, 0, F::rfltAuto6kHz, {F::rflt300Hz}},
        {M::FTDX5000, a, &TRX::RoofingFilterDown, 0, F::rfltAuto600Hz, {}},
        {M::FTDX5000, a, &TRX::RoofingFilterUp, 0, F::rfltAuto300Hz, {}},
        {M::FTDX5000, b, &TRX::RoofingFilterDown, 1, F::rflt15kHz, {F::rfltAuto, F::rflt3kHz}},
        {M::FTDX5000, b, &TRX::RoofingFilterUp, 1, F::rflt600Hz, {}},
    };
    WalkCycles<TRoofingFilter>(rows, &TRX::SetRoofingFilter, &TRX::RoofingFilter);
}

TEST_F(ReceiverState, StepWhileConnectedSendsTheNextValueFromTheReportedOne)
{
    Rig rig;
    TRX& rx = rig.Engine.RX();
    rig.UseModel(TTransceiver::FTDX5000);
    // The starting values are reported while offline; connecting comes afterwards, so the steps
    // below run as commands.
    rig.Report([&] { rig.Engine.SetVFOSelect(TVFO::vfoB); });
    rig.Report([&] { rx.SetAttenuatorB(TAttenuator::att6dB); });
    rig.Report([&] { rx.SetRoofingFilterA(TRoofingFilter::rflt600Hz); });
    rig.Connect();
    rx.AttenuatorDown();
    // Sends RA12; a second time. The stored value is still 6 dB because no report came in between,
    // so the next value is again 12 dB. Quick presses do not add up until the radio answers.
    rx.AttenuatorDown();
    // Sub AGC starts at auto, and up leads to slow, sent as GT13;.
    rx.AGCUp();
    rig.Report([&] { rig.Engine.SetVFOSelect(TVFO::vfoA); });
    // Follows a report directly, with no request marking around it, and still goes out as a
    // command. From the reported 600 Hz the next filter down is 300 Hz, RF05;.
    rx.RoofingFilterDown();
    EXPECT_EQ(rig.Sent, (QStringList{"RA12;", "RA12;", "GT13;", "RF05;"}));
    EXPECT_EQ(rx.AttenuatorB(), TAttenuator::att6dB);
    EXPECT_EQ(rx.RoofingFilterA(), TRoofingFilter::rflt600Hz);
}

TEST_F(ReceiverState, WidthDefaultCommandsOnlyWhereTheModelHasThem)
{
    // Two functions with similar texts serve different models: the width default goes out on the
    // FT-950, the reset on the FT DX 5000. An empty list means that the call must send nothing on
    // that model.
    const struct {
        TTransceiver model;
        QStringList widthDefault;
        QStringList resetMain;
        QStringList resetSub;
    } rows[] = {
        {TTransceiver::FT2000, {}, {}, {}},
        {TTransceiver::FT2000D, {}, {}, {}},
        {TTransceiver::FT950, {"SH000;"}, {}, {}},
        {TTransceiver::FTDX5000, {}, {"SH000;"}, {"SH100;"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.model));
        Rig rig;
        rig.UseModel(row.model);
        // Sent without a flag test: offline too.
        rig.Engine.RX().SetFilterWidthDefault();
        EXPECT_EQ(rig.Sent, row.widthDefault);
        rig.Clear();
        // The argument chooses the receiver: false gives SH000; and true gives SH100;.
        rig.Engine.RX().ResetFilterWidth(false);
        EXPECT_EQ(rig.Sent, row.resetMain);
        rig.Clear();
        rig.Engine.RX().ResetFilterWidth(true);
        EXPECT_EQ(rig.Sent, row.resetSub);
    }
}

// ---- VRF ---------------------------------------------------------------------------------

TEST_F(ReceiverState, VRFStoresOnlyReportedValuesAndClearsTheReportFlag)
{
    Rig rig;
    rig.Connect();
    TVRF& vrf = rig.Engine.RX().VRF();
    // VRF breaks the usual rule: a request on a connected engine is neither stored nor sent.
    // Commands for it go through SendVRFCommand instead.
    rig.Request([&] { vrf.SetPositionA(100); });
    rig.Request([&] { vrf.SetStateB(TVRFState::vrfStateOn); });
    rig.Request([&] { vrf.SetStep(3); });
    EXPECT_EQ(vrf.PositionA(), 0);
    EXPECT_EQ(vrf.StateB(), TVRFState::vrfStateDefault);
    EXPECT_EQ(vrf.Step(), 0);
    EXPECT_TRUE(rig.Sent.isEmpty()) << rig.Sent.join(' ').toStdString();

    // PrepareRX is called by hand here, to look at the report flag before and after a single
    // setter.
    rig.Engine.PrepareRX();
    vrf.SetPositionA(300);
    EXPECT_EQ(vrf.PositionA(), 255);
    // A setter that takes a value uses up the flag. Code that passes on several VRF values from
    // one answer therefore has to call PrepareRX before each of them.
    EXPECT_FALSE(rig.Engine.CmdRcvd());
    // Without a new PrepareRX the next value is not a report.
    vrf.SetPositionB(20);
    EXPECT_EQ(vrf.PositionB(), 0);

    rig.Report([&] { vrf.SetPositionA(-4); });
    EXPECT_EQ(vrf.PositionA(), 0);
    rig.Report([&] { vrf.SetStateB(TVRFState::vrfStateOff); });
    rig.Report([&] { vrf.SetStep(-2); });
    rig.Report([&] { vrf.SetVRFTypeB(TVRFType::vrfuTuneTypeOn); });
    EXPECT_EQ(vrf.StateB(), TVRFState::vrfStateOff);
    // The step keeps its sign, while the position is held between 0 and 255: -4 became 0 above and
    // 300 became 255.
    EXPECT_EQ(vrf.Step(), -2);
    EXPECT_EQ(vrf.VRFTypeB(), TVRFType::vrfuTuneTypeOn);
    EXPECT_FALSE(rig.Engine.CmdRcvd());

    // An unchanged report leaves the flag for the next setter.
    rig.Report([&] { vrf.SetStep(-2); });
    // Nothing was stored, so the flag was not cleared. The next setter called would then count as
    // a report, even if the operator caused it.
    EXPECT_TRUE(rig.Engine.CmdRcvd());
}

TEST_F(ReceiverState, VRFTypeRaisesOnEveryCallWithTheCurrentValues)
{
    Rig rig;
    rig.Connect();
    TVRF& vrf = rig.Engine.RX().VRF();
    rig.Record(rig.Engine.OnVRF, "OnVRF");
    // State and position are stored without raising an event. They show up in the event that the
    // type setter raises, so the type has to come last for listeners to get current values.
    rig.Report([&] { vrf.SetStateB(TVRFState::vrfStateOn); });
    rig.Report([&] { vrf.SetPositionB(40); });
    rig.Report([&] { vrf.SetVRFTypeB(TVRFType::vrfTypeVRF); }); // unchanged
    rig.Report([&] { vrf.SetVRFTypeA(TVRFType::vrfuTuneTypeOn); });
    rig.Request([&] { vrf.SetVRFTypeA(TVRFType::vrfTypeVRF); }); // a request: not stored
    // Three type calls give three events, though just the second one changes anything. The last
    // event still shows the tune type, because the request was not stored and the event reports
    // what the engine holds.
    EXPECT_EQ(rig.Events,
              (QStringList{Ev("OnVRF", TVFO::vfoB, TVRFType::vrfTypeVRF, TVRFState::vrfStateOn, 40),
                           Ev("OnVRF", TVFO::vfoA, TVRFType::vrfuTuneTypeOn, TVRFState::vrfStateDefault, 0),
                           Ev("OnVRF", TVFO::vfoA, TVRFType::vrfuTuneTypeOn, TVRFState::vrfStateDefault, 0)}));
    EXPECT_TRUE(rig.Sent.isEmpty());
}

TEST_F(ReceiverState, VFAnswerGivesOneVRFEvent)
{
    Rig rig;
    rig.Record(rig.Engine.OnVRF, "OnVRF");
    rig.Engine.HandleCATCommand("VF01001;"); // five characters: ignored
    // The longer answer carries receiver, state, type and a position of 100. They arrive together
    // as a single event, not as one event per value.
    rig.Engine.HandleCATCommand("VF011001;");
    EXPECT_EQ(rig.Events,
              QStringList{Ev("OnVRF", TVFO::vfoA, TVRFType::vrfuTuneTypeOn, TVRFState::vrfStateOn, 100)});
}

TEST_F(ReceiverState, VRFStepCommandText)
{
    // The text is VF, the receiver, the state and the step with its sign. The state digit is 1 for
    // on, 0 for off and 2 for default. The step is not padded, so 12 gives VF11+12; and -120 gives
    // VF01-120;. Zero takes a plus sign here, while the IF shift sends zero with a minus. An
    // unknown receiver or state sends nothing.
    const struct {
        uint8_t vfo;
        TVRFState state;
        int32_t step;
        QStringList sent;
    } rows[] = {
        {0, TVRFState::vrfStateOn, 1, {"VF01+1;"}},
        {1, TVRFState::vrfStateOff, -1, {"VF10-1;"}},
        {0, TVRFState::vrfStateDefault, 0, {"VF02+0;"}},
        {1, TVRFState::vrfStateOn, 12, {"VF11+12;"}},
        {0, TVRFState::vrfStateOn, -120, {"VF01-120;"}},
        {2, TVRFState::vrfStateOn, 1, {}},
        {0, static_cast<TVRFState>(3), 1, {}},
    };
    // The command goes out offline as well, so both situations expect the same text.
    for (bool connected : {false, true}) {
        for (const auto& row : rows) {
            Rig rig;
            if (connected)
                rig.Connect();
            rig.Engine.RX().VRF().SendVRFCommand(row.vfo, row.state, row.step);
            EXPECT_EQ(rig.Sent, row.sent) << row.step;
        }
    }
}

} // namespace
