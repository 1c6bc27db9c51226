/*
 * Checks the table of radio menu entries and the microphone equaliser that writes to some of the
 * same menus. A reported entry is stored, announced and, where the current model uses that menu,
 * applied to the engine, so the tests look at the entry, the event and the resulting setting. An
 * operator's change is sent while connected and stored while offline, whereas read requests and
 * equaliser writes are sent in either state. The same setting has a different menu number on
 * different models, so SetTransceiver has to come before the report or write that depends on it.
 */
#include "core/FTCATInterface.h"
#include "tests/support/ManualTimers.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Each test starts with a new engine that is offline and has an empty menu table. Tests that need
// several independent engines create their own and read the results from those.
class MenuSettingsTest : public ::testing::Test {
protected:
    MenuSettingsTest()
    {
        engine.OnCATCommandTX = [this](const QString& text) { sent << text; };
        engine.OnMenuSettings = [this](int32_t menuNo, const QString& value) {
            events << QStringLiteral("%1=%2").arg(menuNo).arg(value);
        };
    }

    void Connect()
    {
        engine.SetComState(TComState::csConnected);
        sent.clear();
    }

    // The road of a decoded "EX" answer.
    void Report(int32_t menuNo, const QString& value)
    {
        engine.PrepareRX();
        menu().SetMenuEntry(menuNo, value);
    }

    TMenuSettings& menu() { return engine.MenuSettings(); }
    TMicrophoneEqualizer& equalizer() { return engine.MicrophoneEqualizer(); }

    // Declared before the engine, whose timers come from here. The engines created inside single
    // tests rely on it as well.
    testsupport::ManualTimers timers;
    TFTCATInterface engine;
    QStringList sent;
    QStringList events;
};

TEST_F(MenuSettingsTest, ReportedEntriesAreStoredCutAndAnnouncedWhole)
{
    EXPECT_EQ(menu().GetMenuEntry(1), QString());
    Report(1, QStringLiteral("0250"));
    // The table keeps at most 13 characters, so the 20 letters A to T are stored as A to M. The
    // event still carries all 20, as listeners get the value the radio sent.
    Report(177, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));

    EXPECT_EQ(menu().GetMenuEntry(1), QStringLiteral("0250"));
    EXPECT_EQ(menu().GetMenuEntry(177), QStringLiteral("ABCDEFGHIJKLM"));
    EXPECT_EQ(events, QStringList({"1=0250", "177=ABCDEFGHIJKLMNOPQRST"}));
    EXPECT_FALSE(engine.CmdRcvd());
    EXPECT_TRUE(sent.isEmpty());
}

// Valid menu numbers run from 1 to 177. Reading outside that range gives an empty text, the same
// as an entry that was never set.
TEST_F(MenuSettingsTest, EntriesOutsideTheTableAndEmptyValuesAreIgnored)
{
    Report(0, QStringLiteral("1"));
    Report(178, QStringLiteral("1"));
    Report(-3, QStringLiteral("1"));
    Report(5, QString());

    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(menu().GetMenuEntry(0), QString());
    EXPECT_EQ(menu().GetMenuEntry(178), QString());
    EXPECT_EQ(menu().GetMenuEntry(5), QString());

    Connect();
    // The same limits hold on the way out: a bad number or an empty value must not become a
    // command. An empty value would otherwise leave as "EX005;", which is the form of a read
    // request.
    engine.PrepareTX();
    menu().SetMenuEntry(178, QStringLiteral("1"));
    menu().SetMenuEntry(5, QString());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(MenuSettingsTest, UserChangeIsSentWhileConnectedAndStoredWhileOffline)
{
    Connect();
    engine.PrepareTX();
    menu().SetMenuEntry(5, QStringLiteral("12"));
    // The command is the menu number in three digits followed by the value as given, so 5 and "12"
    // give EX00512. The entry stays empty until the radio reports it.
    EXPECT_EQ(sent, QStringList({"EX00512;"}));
    EXPECT_EQ(menu().GetMenuEntry(5), QString());
    EXPECT_TRUE(events.isEmpty());

    // A ";" in the value would smuggle a second command onto the wire.
    sent.clear();
    // The whole value is refused. It is not cut at the semicolon, or "EX0051;" would be sent.
    menu().SetMenuEntry(5, QStringLiteral("1;PS0"));
    EXPECT_TRUE(sent.isEmpty());

    // A second engine is used because the fixture's one is already connected.
    TFTCATInterface offline;
    QStringList offlineSent;
    offline.OnCATCommandTX = [&](const QString& text) { offlineSent << text; };
    offline.PrepareTX();
    offline.MenuSettings().SetMenuEntry(5, QStringLiteral("12"));
    EXPECT_EQ(offline.MenuSettings().GetMenuEntry(5), QStringLiteral("12"));
    EXPECT_TRUE(offlineSent.isEmpty());
}

TEST_F(MenuSettingsTest, ReadRequestsAskForOneMenuOrAllInGroupsOfFive)
{
    Connect();
    menu().GetMenu(7);
    EXPECT_EQ(sent, QStringList({"EX007;"}));

    sent.clear();
    menu().GetAllMenuEntries();
    // 177 menus in groups of five make 35 full groups and a last one of two, 36 texts in all.
    ASSERT_EQ(sent.size(), 36);
    EXPECT_EQ(sent.first(), QStringLiteral("EX001;EX002;EX003;EX004;EX005;"));
    EXPECT_EQ(sent.last(), QStringLiteral("EX176;EX177;"));
    // Every menu exactly once, in order.
    QString expected;
    for (int i = 1; i <= 177; ++i)
        expected += QString::asprintf("EX%03d;", i);
    EXPECT_EQ(sent.join(QString()), expected);
}

TEST_F(MenuSettingsTest, ReadRequestsAreSentWhileOfflineToo)
{
    // Connect is not called first. Read requests do not look at the connection state, unlike a
    // change made through SetMenuEntry.
    menu().GetAllMenuEntries();
    EXPECT_EQ(sent.size(), 36);
}

// The predicate is asked twice, before and after the report. It has to be false on a new engine,
// otherwise the row would prove nothing. std::function is needed because the lambdas have
// different types.
struct AppliedRow {
    TTransceiver model;
    int32_t menuNo;
    const char* value;
    const char* what;
    std::function<bool(TFTCATInterface&)> applied;
};

TEST_F(MenuSettingsTest, ReportedMenusTheEngineUsesAreAppliedPerModel)
{
    const auto rotatorOffset = [](int32_t v) {
        // The value is captured by copy because the returned lambda outlives this call.
        return [v](TFTCATInterface& e) { return e.Rotator().Offset() == v; };
    };
    // Works as a check because the offset starts at 44.
    const auto transverter = [](TFTCATInterface& e) { return e.TransverterOffset() == 28; };
    const auto contourGain = [](TFTCATInterface& e) { return e.RX().ContourGain() == 7; };
    // Requires both the stored band text and the transverter being switched on, since this one
    // menu sets both. The text has 13 characters, the most an entry keeps.
    const auto bands = [](TFTCATInterface& e) {
        return e.MyBands() == QStringLiteral("1111111111111") && e.TransverterEnabled();
    };
    const auto maxPower = [](TFTCATInterface& e) { return e.TX().MaximumPowerMenu() == 1; };
    // The delay starts at 200, so 250 can only come from the menu.
    const auto breakIn = [](TFTCATInterface& e) { return e.TX().CWBreakInDelay() == 250; };

    const AppliedRow rows[] = {
        {TTransceiver::FT2000, 12, "090", "rotator offset", rotatorOffset(90)},
        {TTransceiver::FT2000D, 12, "180", "rotator offset", rotatorOffset(180)},
        {TTransceiver::FT950, 11, "090", "rotator offset", rotatorOffset(90)},
        {TTransceiver::FTDX5000, 14, "270", "rotator offset", rotatorOffset(270)},
        {TTransceiver::FT2000, 36, "28", "transverter offset", transverter},
        {TTransceiver::FT2000, 92, "+07", "contour gain", contourGain},
        {TTransceiver::FT950, 69, "7", "contour gain", contourGain},
        {TTransceiver::FT2000, 124, "1111111111111", "bands", bands},
        {TTransceiver::FT950, 90, "1111111111111", "bands", bands},
        {TTransceiver::FTDX5000, 151, "1111111111111", "bands", bands},
        {TTransceiver::FT2000D, 144, "1", "maximum power", maxPower},
        {TTransceiver::FTDX5000, 171, "1", "maximum power", maxPower},
        {TTransceiver::FT950, 44, "0250", "break-in delay", breakIn},
    };
    for (const auto& r : rows) {
        // A new engine for each row keeps a setting applied by one model from satisfying the check
        // of the next.
        TFTCATInterface e;
        e.SetTransceiver(r.model);
        EXPECT_FALSE(r.applied(e)) << r.what << " before menu " << r.menuNo;
        e.PrepareRX();
        // Values are read as signed decimal numbers with leading zeros allowed, so "+07" and "7"
        // both give a contour gain of 7.
        e.MenuSettings().SetMenuEntry(r.menuNo, QString::fromLatin1(r.value));
        EXPECT_TRUE(r.applied(e)) << r.what << " from menu " << r.menuNo;
        EXPECT_FALSE(e.CmdRcvd());
    }
}

// The rotator offset is menu 12 on the FT2000, 11 on the FT950 and 14 on the FTDX5000. Each row
// reports one model's number to another model, which must store it and leave the offset at 0.
TEST_F(MenuSettingsTest, MenusOfOtherModelsAreOnlyStored)
{
    const struct {
        TTransceiver model;
        int32_t menuNo;
    } rows[] = {
        {TTransceiver::FT950, 12},    {TTransceiver::FTDX5000, 12}, {TTransceiver::FT2000, 11},
        {TTransceiver::FT2000, 14},   {TTransceiver::FTDX5000, 11}, {TTransceiver::FT950, 14},
    };
    for (const auto& r : rows) {
        TFTCATInterface e;
        e.SetTransceiver(r.model);
        e.PrepareRX();
        e.MenuSettings().SetMenuEntry(r.menuNo, QStringLiteral("90"));
        EXPECT_EQ(e.MenuSettings().GetMenuEntry(r.menuNo), QStringLiteral("90"));
        EXPECT_EQ(e.Rotator().Offset(), 0) << int(r.model) << " menu " << r.menuNo;
    }

    // FT-2000's menu 44 is no break-in delay.
    TFTCATInterface e;
    e.PrepareRX();
    e.MenuSettings().SetMenuEntry(44, QStringLiteral("0250"));
    // 200 is the starting delay, so the reported 250 was not applied.
    EXPECT_EQ(e.TX().CWBreakInDelay(), 200);
}

TEST_F(MenuSettingsTest, NarrowWidthMenusSetTheNarrowFiltersOfTheFT2000)
{
    engine.SetTransceiver(TTransceiver::FT2000D);
    // The value is a position in a list of widths and not a frequency. The three reports arrive
    // before any of the modes is chosen, so the engine has to keep a narrow width for each group
    // of modes.
    Report(106, QStringLiteral("00")); // SSB: 200 Hz
    Report(103, QStringLiteral("1"));  // RTTY: 50 Hz
    Report(100, QStringLiteral("5"));  // packet: 400 Hz

    const struct {
        TMode mode;
        int32_t hz;
    } rows[] = {{TMode::mdUSB, 200}, {TMode::mdFSK, 50}, {TMode::mdPKT_L, 400}};
    for (const auto& r : rows) {
        // The mode is reported before narrow is switched on, as it decides which of the three
        // widths applies. Both calls are reports, hence a PrepareRX for each.
        engine.PrepareRX();
        engine.SetModeA(r.mode);
        engine.PrepareRX();
        engine.RX().SetNarrowA(true);
        EXPECT_EQ(engine.RX().FilterWidthFrequencyA(), r.hz) << int(r.mode);
    }
}

TEST_F(MenuSettingsTest, BreakInDelayFromTheMenuIsAnnounced)
{
    engine.SetTransceiver(TTransceiver::FT950);
    QList<int32_t> delays;
    engine.OnCWBreakInDelay = [&](int32_t v) { delays << v; };
    Report(44, QStringLiteral("0250"));
    // One entry in the list means one announcement; the leading zero of "0250" is dropped on
    // conversion.
    EXPECT_EQ(delays, QList<int32_t>({250}));
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(MenuSettingsTest, AMenuValueThatIsNoNumberIsStoredButNotApplied)
{
    engine.SetTransceiver(TTransceiver::FT2000);
    // The second character is the letter O, not a zero. The text is stored and announced like any
    // other, but the conversion fails and the offset keeps its starting value.
    Report(12, QStringLiteral("9O"));
    Report(36, QStringLiteral("1-2"));
    EXPECT_EQ(menu().GetMenuEntry(12), QStringLiteral("9O"));
    EXPECT_EQ(events, QStringList({"12=9O", "36=1-2"}));
    EXPECT_EQ(engine.Rotator().Offset(), 0);
    EXPECT_EQ(engine.TransverterOffset(), 44);

    // The next operator request still leaves as a command.
    Connect();
    // A failed conversion must still end the handling of the report. If the received flag stayed
    // set, this request would be stored as a report and never reach the radio.
    engine.PrepareTX();
    menu().SetMenuEntry(12, QStringLiteral("045"));
    EXPECT_EQ(sent, QStringList({"EX012045;"}));
}

TEST_F(MenuSettingsTest, MenuAnswerArrivesThroughTheAnswerDecoder)
{
    engine.SetTransceiver(TTransceiver::FT950);
    QList<int32_t> delays;
    engine.OnCWBreakInDelay = [&](int32_t v) { delays << v; };
    // The decoder takes 044 as the menu number and the remaining "0250" as the value. It prepares
    // the engine itself, so no PrepareRX comes first.
    engine.HandleCATCommand(QStringLiteral("EX0440250;"));
    EXPECT_EQ(delays, QList<int32_t>({250}));
    EXPECT_EQ(menu().GetMenuEntry(44), QStringLiteral("0250"));
    EXPECT_EQ(events, QStringList({"44=0250"}));
}

// --- Microphone equaliser ------------------------------------------------------

TEST_F(MenuSettingsTest, EqualizerItemsMapToEachModelsMenuNumbers)
{
    // On each model 18 equaliser items fill one unbroken block: 125 to 142 on the FT2000 and
    // FT2000D, 91 to 108 on the FT950 and 152 to 169 on the FTDX5000. An item's place in the block
    // gives its number, so meqMicMidG, fifth in line, is 152 + 4 = 156. The bandwidth menu lies
    // outside the block. The rows try the ends of the blocks and the numbers just beyond them.
    const struct {
        TTransceiver model;
        int32_t menuNo;
        TMicEQ item;
    } rows[] = {
        {TTransceiver::FT2000, 85, TMicEQ::meqTXBandwidth},  {TTransceiver::FT2000, 124, TMicEQ::meqNone},
        {TTransceiver::FT2000, 125, TMicEQ::meqMicLowF},     {TTransceiver::FT2000, 133, TMicEQ::meqMicHighQ},
        {TTransceiver::FT2000, 134, TMicEQ::meqProcLowF},    {TTransceiver::FT2000, 140, TMicEQ::meqProcHighF},
        {TTransceiver::FT2000, 142, TMicEQ::meqProcHighQ},   {TTransceiver::FT2000, 143, TMicEQ::meqNone},
        {TTransceiver::FT2000D, 126, TMicEQ::meqMicLowG},    {TTransceiver::FT2000D, 85, TMicEQ::meqTXBandwidth},
        {TTransceiver::FT950, 64, TMicEQ::meqTXBandwidth},   {TTransceiver::FT950, 90, TMicEQ::meqNone},
        {TTransceiver::FT950, 91, TMicEQ::meqMicLowF},       {TTransceiver::FT950, 100, TMicEQ::meqProcLowF},
        {TTransceiver::FT950, 108, TMicEQ::meqProcHighQ},    {TTransceiver::FT950, 109, TMicEQ::meqNone},
        {TTransceiver::FT950, 140, TMicEQ::meqNone},         {TTransceiver::FT950, 85, TMicEQ::meqNone},
        {TTransceiver::FTDX5000, 104, TMicEQ::meqTXBandwidth}, {TTransceiver::FTDX5000, 151, TMicEQ::meqNone},
        {TTransceiver::FTDX5000, 152, TMicEQ::meqMicLowF},   {TTransceiver::FTDX5000, 156, TMicEQ::meqMicMidG},
        {TTransceiver::FTDX5000, 169, TMicEQ::meqProcHighQ}, {TTransceiver::FTDX5000, 170, TMicEQ::meqNone},
        {TTransceiver::FTDX5000, 0, TMicEQ::meqNone},        {TTransceiver::FTDX5000, -1, TMicEQ::meqNone},
    };
    for (const auto& r : rows) {
        // The lookup follows the model set at the time of the call, so one engine serves all rows.
        engine.SetTransceiver(r.model);
        EXPECT_EQ(equalizer().GetMicEQType(r.menuNo), r.item) << int(r.model) << " menu " << r.menuNo;
    }
}

TEST_F(MenuSettingsTest, MenuNumberIsTheInverseOfTheItem)
{
    for (TTransceiver model : {TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950, TTransceiver::FTDX5000}) {
        engine.SetTransceiver(model);
        // Relies on the items having consecutive ordinals from 0 with meqTXBandwidth last and
        // meqNone outside that range. An item added after meqTXBandwidth would go untested.
        for (int i = 0; i <= static_cast<int>(TMicEQ::meqTXBandwidth); ++i) {
            const auto item = static_cast<TMicEQ>(i);
            const int32_t menuNo = equalizer().GetMenuNo(item);
            EXPECT_GT(menuNo, 0);
            EXPECT_EQ(equalizer().GetMicEQType(menuNo), item) << int(model) << " item " << i;
        }
        // -1 is no menu number, and GetMicEQType turns it back into meqNone.
        EXPECT_EQ(equalizer().GetMenuNo(TMicEQ::meqNone), -1);
    }
}

TEST_F(MenuSettingsTest, EqualizerReadsAreThreeCommandsPerModel)
{
    // The first text asks for the bandwidth, the second for the nine microphone items and the
    // third for the nine processor items. Each group goes out as one text, so a full read takes
    // three sends.
    const struct {
        TTransceiver model;
        QStringList texts;
    } rows[] = {
        {TTransceiver::FT2000,
         {"EX085;", "EX125;EX126;EX127;EX128;EX129;EX130;EX131;EX132;EX133;",
          "EX134;EX135;EX136;EX137;EX138;EX139;EX140;EX141;EX142;"}},
        {TTransceiver::FT2000D,
         {"EX085;", "EX125;EX126;EX127;EX128;EX129;EX130;EX131;EX132;EX133;",
          "EX134;EX135;EX136;EX137;EX138;EX139;EX140;EX141;EX142;"}},
        {TTransceiver::FT950,
         {"EX064;", "EX091;EX092;EX093;EX094;EX095;EX096;EX097;EX098;EX099;",
          "EX100;EX101;EX102;EX103;EX104;EX105;EX106;EX107;EX108;"}},
        {TTransceiver::FTDX5000,
         {"EX104;", "EX152;EX153;EX154;EX155;EX156;EX157;EX158;EX159;EX160;",
          "EX161;EX162;EX163;EX164;EX165;EX166;EX167;EX168;EX169;"}},
    };
    Connect();
    for (const auto& r : rows) {
        engine.SetTransceiver(r.model);
        // Cleared after the model change, so that anything sent by the change itself does not
        // count.
        sent.clear();
        equalizer().RequestMenuSettings();
        EXPECT_EQ(sent, r.texts) << int(r.model);
    }
}

TEST_F(MenuSettingsTest, EqualizerWritesCarryWidthAndSignPerItem)
{
    // Gains carry a sign and at least two digits, while frequencies and Q values have two digits
    // and no sign. Two is a minimum: 100 becomes "+100" and 123 stays "123".
    const struct {
        TTransceiver model;
        TMicEQ item;
        int32_t value;
        const char* text; // nullptr: nothing is sent
    } rows[] = {
        {TTransceiver::FTDX5000, TMicEQ::meqMicMidG, -3, "EX156-03;"},
        {TTransceiver::FT2000, TMicEQ::meqMicLowG, 0, "EX126+00;"},
        {TTransceiver::FT2000, TMicEQ::meqMicHighG, 5, "EX132+05;"},
        {TTransceiver::FT950, TMicEQ::meqProcLowG, -7, "EX101-07;"},
        {TTransceiver::FT950, TMicEQ::meqProcMidG, 12, "EX104+12;"},
        {TTransceiver::FT2000D, TMicEQ::meqProcHighG, -20, "EX141-20;"},
        {TTransceiver::FTDX5000, TMicEQ::meqProcHighG, 100, "EX168+100;"},
        {TTransceiver::FT2000, TMicEQ::meqMicLowF, 5, "EX12505;"},
        {TTransceiver::FT2000, TMicEQ::meqMicLowQ, 10, "EX12710;"},
        {TTransceiver::FT950, TMicEQ::meqProcHighQ, 0, "EX10800;"},
        {TTransceiver::FTDX5000, TMicEQ::meqProcMidF, 123, "EX164123;"},
        {TTransceiver::FT2000, TMicEQ::meqTXBandwidth, 3, nullptr},
        {TTransceiver::FT2000, TMicEQ::meqNone, 3, nullptr},
    };
    Connect();
    for (const auto& r : rows) {
        engine.SetTransceiver(r.model);
        sent.clear();
        equalizer().SaveToMenu(r.item, r.value);
        // For meqTXBandwidth and meqNone the expected list is empty. The bandwidth has its own
        // method, SaveBandwidthToMenu, because its value is written without padding.
        const QStringList expected = r.text ? QStringList{QString::fromLatin1(r.text)} : QStringList{};
        EXPECT_EQ(sent, expected) << int(r.model) << " item " << int(r.item) << " value " << r.value;
    }
}

TEST_F(MenuSettingsTest, BandwidthWriteGoesToEachModelsMenu)
{
    const struct {
        TTransceiver model;
        const char* text;
    } rows[] = {
        {TTransceiver::FT2000, "EX0853;"},
        {TTransceiver::FT2000D, "EX0853;"},
        {TTransceiver::FT950, "EX0643;"},
        {TTransceiver::FTDX5000, "EX1043;"},
    };
    for (const auto& r : rows) {
        engine.SetTransceiver(r.model);
        sent.clear();
        // The value follows the three-digit menu number directly, so 3 on menu 85 gives EX0853 and
        // not EX08503.
        equalizer().SaveBandwidthToMenu(3);
        EXPECT_EQ(sent, QStringList({QString::fromLatin1(r.text)}));
    }
}

TEST_F(MenuSettingsTest, EqualizerWritesLeaveWhileOfflineToo)
{
    engine.SetTransceiver(TTransceiver::FTDX5000);
    equalizer().SaveToMenu(TMicEQ::meqMicMidG, -3);
    // A two-digit bandwidth is sent in full: menu 104 and value 12 give EX10412.
    equalizer().SaveBandwidthToMenu(12);
    EXPECT_EQ(sent, QStringList({"EX156-03;", "EX10412;"}));
}

// Needs no engine or fixture because the function is static. The padding counts digits and not the
// sign, so -7 becomes "-07", and zero takes a plus.
TEST(SignedTwoDigits, SignAndAtLeastTwoDigits)
{
    const struct {
        int32_t value;
        const char* text;
    } rows[] = {{0, "+00"}, {5, "+05"}, {-7, "-07"}, {12, "+12"}, {-12, "-12"}, {100, "+100"}, {-100, "-100"}};
    for (const auto& r : rows)
        EXPECT_EQ(TMicrophoneEqualizer::SignedTwoDigits(r.value), QString::fromLatin1(r.text)) << r.value;
}

} // namespace
