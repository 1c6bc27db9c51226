// The radio's menu, the TX equaliser items, the keyer and its memories, the
// rotator and the presets of each model, through the simulated radio.
#include "tests/core/modules/EngineEndToEndFixture.h"

using namespace e2e;

namespace {

using E = TFTCATInterface;
using M = TTransceiver;

// Runs the engine against a simulated radio, once per model, and checks the command text sent, the
// values both sides then hold and the events announced. Tests that own a Bench connect first, act,
// then call Settle() or go through User() before looking at results, because stored values follow
// the radio's answers. The other tests build lists of operations (setup, action, expected text,
// expected changes, extra check) and hand them to RunOperation. MenusOf() supplies the menu
// numbers that differ by model, and Menu() turns a number into both the command prefix and the key
// of the simulated radio's value: 44 gives "EX044".
QByteArray Menu(int n)
{
    return "EX" + QByteArray::number(n).rightJustified(3, '0');
}

// Menu numbers of the items the engine applies, per model.
struct ModelMenus {
    // equaliserBase is the first of eighteen consecutive menus, one per equaliser item in TMicEQ
    // order. The bandwidth menu lies outside that run, so it is kept separately.
    int rotatorOffset, bands, equaliserBase, bandwidth;
    int menuCount; // menus the radio has
};
ModelMenus MenusOf(M model)
{
    // A model without its own case gets the default row, so a new model with other menu numbers
    // needs a case here and in AppliedMenus().
    switch (model) {
    case M::FT950: return {11, 90, 91, 64, 118};
    case M::FTDX5000: return {14, 151, 152, 104, 177};
    default: return {12, 124, 125, 85, 177};
    }
}

class EngineEndToEndMenu : public ::testing::TestWithParam<M> {};

TEST_P(EngineEndToEndMenu, TheWholeMenuIsReadIntoTheTable)
{
    Bench b(GetParam());
    ASSERT_TRUE(b.Connect());
    // All 177 numbers are requested whatever the model, so on the FT-950 the requests run past its
    // last menu, 118.
    b.Engine.MenuSettings().GetAllMenuEntries();
    b.Settle();

    QByteArray all;
    for (int n = 1; n <= 177; ++n)
        all += Menu(n) + ';';
    EXPECT_EQ(b.Wire(), all);
    // The requests go out grouped: 177 at five to a text make 35 full texts and one of two, 36 in
    // all.
    EXPECT_EQ(b.Rec.Sent.size(), 36);
    const int count = MenusOf(GetParam()).menuCount;
    for (int n = 1; n <= 177; ++n) {
        // Numbers beyond the model's last menu must stay empty in the table, and the event count
        // below shows that they are not announced either.
        const QString want = n <= count ? QString::fromLatin1(b.Radio.Value(Menu(n))) : QString();
        EXPECT_EQ(b.Engine.MenuSettings().GetMenuEntry(n), want) << n;
    }
    EXPECT_EQ(b.Announced().filter(u"OnMenuSettings(").size(), count);
}

// A menu the engine applies, written by the operator: sent, echoed, stored,
// announced once and applied.
std::vector<Operation> AppliedMenus(M model)
{
    const ModelMenus m = MenusOf(model);
    // Builds a check for one menu. The returned lambda keeps only the pointer to value, so callers
    // must pass string literals, which outlive this function.
    const auto entry = [](int n, const char* value) {
        return [n, value](Bench& b) {
            EXPECT_EQ(b.Engine.MenuSettings().GetMenuEntry(n), QLatin1String(value));
            // Joining the matches makes this a test for exactly one event: a second announcement
            // would lengthen the joined text and fail the comparison.
            EXPECT_EQ(b.Announced().filter(u"OnMenuSettings(").join(u' '), Ev("OnMenuSettings", n, value));
        };
    };
    // The lambdas run after this function has returned, so they copy the menu number into n
    // instead of referring to the local m.
    std::vector<Operation> ops{
        {"RotatorOffset", nullptr, [n = m.rotatorOffset](E& e) { e.MenuSettings().SetMenuEntry(n, "90"); },
         Menu(m.rotatorOffset) + "90;", {},
         [n = m.rotatorOffset, entry](Bench& b) {
             entry(n, "90")(b);
             EXPECT_EQ(b.Engine.Rotator().Offset(), 90);
         }},
        {"BandsWithATransverter", nullptr, [n = m.bands](E& e) { e.MenuSettings().SetMenuEntry(n, "1111111111111"); },
         Menu(m.bands) + "1111111111111;", {},
         [n = m.bands, entry](Bench& b) {
             entry(n, "1111111111111")(b);
             EXPECT_TRUE(b.Engine.TransverterEnabled());
         }},
    };
    switch (model) {
    case M::FT950:
        // The menu text keeps its leading zero on the wire and in the table, while the property
        // derived from it is the number 300.
        ops.push_back({"BreakInDelay", nullptr, [](E& e) { e.MenuSettings().SetMenuEntry(44, "0300"); }, "EX0440300;",
                       {{"CWBreakInDelay", "300"}}, entry(44, "0300")});
        ops.push_back({"ContourGain", nullptr, [](E& e) { e.MenuSettings().SetMenuEntry(69, "-5"); }, "EX069-5;", {},
                       [entry](Bench& b) {
                           entry(69, "-5")(b);
                           EXPECT_EQ(b.Engine.RX().ContourGain(), -5);
                           EXPECT_TRUE(b.Announced().contains(Ev("OnContourGain", -5)));
                       }});
        break;
    case M::FTDX5000:
        // 50 W at most: a power setting worth 180 W shows as 50 W.
        ops.push_back({"MaximumPower", [](E& e) { e.MenuSettings().SetMenuEntry(171, "1"); },
                       [](E& e) { e.TX().SetPowerControl(200); }, "PC200;",
                       {{"PowerControl", "200"}, {"PowerControlWatt", "50"}},
                       [](Bench& b) { EXPECT_EQ(b.Engine.TX().MaximumPowerWatt(), 50); }});
        break;
    default: {
        const bool d = model == M::FT2000D;
        // Setting the menu is the preparation, so only PC200 is expected on the wire. The raw
        // setting stays 200; just the figure in watts is held to the menu's limit, 50 on the
        // FT2000D and 20 on the other models that reach this branch.
        ops.push_back({"MaximumPower", [](E& e) { e.MenuSettings().SetMenuEntry(144, "1"); },
                       [](E& e) { e.TX().SetPowerControl(200); }, "PC200;",
                       {{"PowerControl", "200"}, {"PowerControlWatt", d ? "50" : "20"}},
                       [d](Bench& b) { EXPECT_EQ(b.Engine.TX().MaximumPowerWatt(), d ? 50 : 20); }});
        ops.push_back({"TransverterOffset", nullptr, [](E& e) { e.MenuSettings().SetMenuEntry(36, "50"); },
                       "EX03650;", {},
                       [entry](Bench& b) {
                           entry(36, "50")(b);
                           EXPECT_EQ(b.Engine.TransverterOffset(), 50);
                       }});
        // The CW narrow row of the menu decides the narrow width: row 3 at index 10 is 25 Hz.
        ops.push_back({"NarrowCWRow", [](E& e) { e.MenuSettings().SetMenuEntry(97, "03"); },
                       [](E& e) { e.RX().SetNarrowA(true); }, "NA01;", {{"NarrowA", "1"}},
                       [](Bench& b) {
                           // Takes the last filter event, since earlier ones may come from before
                           // the narrow switch took effect. last() needs a non-empty list, so at
                           // least one such event must have been announced.
                           EXPECT_EQ(b.Announced().filter(u"OnFilterChange(0,").last(),
                                     QStringLiteral("OnFilterChange(0,25,1,31,10,1)"));
                       }});
        break;
    }
    }
    return ops;
}

TEST_P(EngineEndToEndMenu, MenusTheEngineUsesAreAppliedWhenTheRadioConfirmsThem)
{
    for (const Operation& op : AppliedMenus(GetParam()))
        RunOperation(GetParam(), op);
}

TEST_P(EngineEndToEndMenu, EqualiserItemsAreReadAndWrittenAtTheModelsMenus)
{
    const M model = GetParam();
    const ModelMenus m = MenusOf(model);
    Bench b(model);
    ASSERT_TRUE(b.Connect());
    TMicrophoneEqualizer& eq = b.Engine.MicrophoneEqualizer();

    std::map<int, QString> items; // TMicEQ ordinal -> value
    // The handler is set after Connect(), so menu answers from connecting are not collected.
    // GetMicEQType() turns the menu number back into an item, which is the mapping under test.
    b.Engine.OnMenuSettings = [&](int32_t n, const QString& value) {
        items[static_cast<int>(eq.GetMicEQType(n))] = value;
    };
    eq.RequestMenuSettings();
    b.Settle();
    QByteArray first, second;
    // Builds the two expected texts of nine requests each; the closing semicolon is added in the
    // comparison. On the FT-950 they cover EX091 to EX099 and EX100 to EX108.
    for (int i = 0; i < 9; ++i) {
        first += (i ? ";" : "") + Menu(m.equaliserBase + i);
        second += (i ? ";" : "") + Menu(m.equaliserBase + 9 + i);
    }
    EXPECT_EQ(b.Rec.Sent, QStringList({QString::fromLatin1(Menu(m.bandwidth) + ";"), QString::fromLatin1(first + ";"),
                                       QString::fromLatin1(second + ";")}));
    // The bandwidth and all eighteen items came back, each to its own item.
    ASSERT_EQ(items.size(), size_t(19));
    // The size check alone would accept a menu number that maps to no item, as it would take up
    // one key of the map. This rules that out.
    EXPECT_EQ(items.count(static_cast<int>(TMicEQ::meqNone)), size_t(0));
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(items[i], QString::fromLatin1(b.Radio.Value(Menu(m.equaliserBase + i)))) << i;
    EXPECT_EQ(items[static_cast<int>(TMicEQ::meqTXBandwidth)], QString::fromLatin1(b.Radio.Value(Menu(m.bandwidth))));

    // Writes: signed gains, two-digit frequencies and Qs, the bandwidth.
    items.clear();
    // Clears the read requests from the log, so that Wire() below holds the three writes alone.
    b.ClearLogs();
    eq.SaveToMenu(TMicEQ::meqMicMidG, -3);
    eq.SaveToMenu(TMicEQ::meqProcHighQ, 7);
    eq.SaveBandwidthToMenu(2);
    b.Settle();
    // The same rule as for reading: an item's menu is the base plus its ordinal. The value's form
    // depends on the item, so -3 goes out as "-03", 7 as "07" and the bandwidth as the single
    // digit 2.
    const int midGain = m.equaliserBase + static_cast<int>(TMicEQ::meqMicMidG);
    const int highQ = m.equaliserBase + static_cast<int>(TMicEQ::meqProcHighQ);
    EXPECT_EQ(b.Wire(), Menu(midGain) + "-03;" + Menu(highQ) + "07;" + Menu(m.bandwidth) + "2;");
    EXPECT_EQ(b.Radio.Value(Menu(midGain)), "-03");
    EXPECT_EQ(b.Radio.Value(Menu(highQ)), "07");
    EXPECT_EQ(b.Radio.Value(Menu(m.bandwidth)), "2");
    // The radio's confirmations reach the same items.
    EXPECT_EQ(items[static_cast<int>(TMicEQ::meqMicMidG)], "-03");
    EXPECT_EQ(items[static_cast<int>(TMicEQ::meqProcHighQ)], "07");
    EXPECT_EQ(items[static_cast<int>(TMicEQ::meqTXBandwidth)], "2");
}

// The radio's keyer memories start as "CQ TEST}" and "}" for the others.
std::vector<Operation> KeyerOperations(M model)
{
    const QString longText = QStringLiteral("CQ CQ CQ DE XX1XX XX1XX XX1XX PSE K TU 73 ES GL DE XX1XX AR");
    // The text has 59 characters and is cut to 50, ending in "GL DE". The closing "}" is added
    // after the cut and does not count towards the 50.
    const QString fifty = longText.left(50);
    const bool dx5000 = model == M::FTDX5000;
    // Values above the range are expected to be clamped before sending, not refused. The top key
    // pitch is 75 on the FT DX 5000 and 15 elsewhere, two scales for the same 1050 Hz. An emptied
    // memory still sends its "}", and playing a memory changes no property.
    return {
        {"MemoryText", nullptr, [](E& e) { e.Keyer().SetKeyerMemory2("TEST DE XX1XX"); }, "KM2TEST DE XX1XX};",
         {{"KeyerMemory2", "TEST DE XX1XX}"}},
         // The request itself shows the text the memory still holds.
         [](Bench& b) { EXPECT_EQ(b.Announced().filter(u"OnKeyerMemory(2,").first(), Ev("OnKeyerMemory", 2, "}")); }},
        {"LongMemoryText", nullptr, [longText](E& e) { e.Keyer().SetKeyerMemory5(longText); },
         "KM5" + fifty.toLatin1() + "};", {{"KeyerMemory5", fifty + u'}'}}},
        {"EmptiedMemory", nullptr, [](E& e) { e.Keyer().SetKeyerMemory1(""); }, "KM1};", {{"KeyerMemory1", "}"}}},
        {"KeyerOff", nullptr, [](E& e) { e.Keyer().SetKeyer(false); }, "KR0;", {{"Keyer", "0"}}},
        {"KeySpeedAboveItsRange", nullptr, [](E& e) { e.Keyer().SetKeySpeed(70); }, "KS060;", {{"KeySpeed", "60"}}},
        {"KeyPitchAboveItsRange", nullptr, [](E& e) { e.Keyer().SetKeyPitch(80); }, dx5000 ? "KP75;" : "KP15;",
         {{"KeyPitch", dx5000 ? "75" : "15"}},
         [](Bench& b) { EXPECT_EQ(b.Engine.Keyer().KeyPitchFrequency(), 1050); }},
        {"PlayAMemory", nullptr, [](E& e) { e.KeyerMemory("2"); }, "KY2;", {}},
    };
}

TEST_P(EngineEndToEndMenu, KeyerAndItsMemories)
{
    for (const Operation& op : KeyerOperations(GetParam()))
        RunOperation(GetParam(), op);
}

TEST_P(EngineEndToEndMenu, RotatorTurnsStopsAndShowsTheMenuOffset)
{
    const M model = GetParam();
    Bench b(model);
    // Both values are put into the radio before Connect(), so the engine learns them while
    // connecting. In "0300050" the direction is the three digits after the first, 300, and the
    // speed is the last three, 050.
    b.Radio.SetValue(Menu(MenusOf(model).rotatorOffset), "90");
    b.Radio.SetValue("RO", "0300050");
    ASSERT_TRUE(b.Connect());
    TRotator& rotator = b.Engine.Rotator();
    ASSERT_EQ(rotator.Offset(), 90);
    ASSERT_EQ(rotator.Direction(), 300);
    ASSERT_EQ(rotator.Speed(), 50);

    b.User([&](E&) { rotator.SetRotatorState(TRotatorState::rcClockwise); });
    EXPECT_EQ(b.Wire(), "RO2;");
    EXPECT_EQ(rotator.RotatorState(), TRotatorState::rcClockwise);
    // This announcement carries the direction as held, 300, without the menu offset; the polls
    // below expect the corrected one.
    EXPECT_EQ(b.Announced(), QStringList{Ev("OnRotator", TRotatorState::rcClockwise, 300, 50)});

    // The panel polls while the rotator turns; each report past the first moves on.
    int last = 300;
    for (int poll = 0; poll < 3; ++poll) {
        b.ClearLogs();
        rotator.PollRotator();
        b.Settle();
        EXPECT_EQ(b.Wire(), "RO;");
        // Holds only while the direction does not wrap past 359; starting at 300 leaves room for
        // three polls.
        EXPECT_GE(rotator.Direction(), last);
        if (rotator.Direction() != last) {
            // A new direction is announced corrected by the menu's offset.
            const int shown = rotator.Direction() + 90 - 360;
            EXPECT_TRUE(b.Announced().contains(Ev("OnRotator", TRotatorState::rcClockwise, shown, 50)))
                << b.Announced().join(u' ').toStdString();
        }
        last = rotator.Direction();
    }
    // Without this, a rotator that never moved would pass, because the loop skips the event check
    // when the direction is unchanged.
    EXPECT_GT(last, 300);

    b.ClearLogs();
    b.User([&](E&) { rotator.SetRotatorState(TRotatorState::rcSpeedUp); });
    EXPECT_EQ(b.Wire(), "RO4;");
    EXPECT_EQ(rotator.Speed(), 60);
    b.ClearLogs();
    b.User([&](E&) { rotator.SetRotatorState(TRotatorState::rcOff); });
    EXPECT_EQ(b.Wire(), "RO0;");
    EXPECT_EQ(rotator.RotatorState(), TRotatorState::rcOff);
    EXPECT_EQ(rotator.Direction(), b.Radio.Value("RO").mid(1, 3).toInt());
    // Standing still, a poll reports the same place.
    b.ClearLogs();
    const int stopped = rotator.Direction();
    rotator.PollRotator();
    b.Settle();
    EXPECT_EQ(rotator.Direction(), stopped);
}

// A preset captured from what the radio reported, replayed after the radio
// was changed, sends that same text byte for byte and brings the radio back
// to it: captured again, it is the same text.
TEST_P(EngineEndToEndMenu, APresetRoundTripIsByteIdentical)
{
    const M model = GetParam();
    Bench b(model);
    ASSERT_TRUE(b.Connect());
    TPresets& presets = b.Engine.Presets();
    const auto operate = [&](const std::function<void(E&)>& action) { b.User(action); };
    operate([](E& e) { e.SetModeA(TMode::mdUSB); });
    operate([](E& e) { e.RX().SetFilterWidthA(16); });
    operate([](E& e) { e.TX().SetMicGain(50); });
    operate([](E& e) { e.SetMeterSwitch(TMeterSwitch::mtALC); });
    operate([](E& e) { e.TX().SetPowerControl(100); });
    operate([](E& e) { e.RX().SetAGCA(TAGC::agcMid); });

    presets.SavePresets(TPresetMode::pmSSB);
    const QString captured = presets.PresetsSSB();
    EXPECT_EQ(captured, "FR0;FT2;MD02;MG050;MS1;NA00;PC100;SH016;GT02;");
    // Keys such as "MD0" include the digit that follows the command letters, so the stored value
    // is only what comes after it: "MD02" is key "MD0" with value "2". Comparing values also
    // covers FT, where the command sent need not be the digit the radio holds.
    const QList<QByteArray> keys{"FR", "FT", "MD0", "MG", "MS", "NA0", "PC", "SH0", "GT0"};
    std::map<QByteArray, QByteArray> radioAtCapture;
    for (const QByteArray& key : keys)
        radioAtCapture[key] = b.Radio.Value(key);

    // Another operator changes everything the preset holds.
    operate([](E& e) { e.SetModeA(TMode::mdCW); });
    operate([](E& e) { e.SetFunctionTX(TVFO::vfoB); });
    operate([](E& e) { e.TX().SetMicGain(80); });
    operate([](E& e) { e.SetMeterSwitch(TMeterSwitch::mtCOMP); });
    operate([](E& e) { e.TX().SetPowerControl(60); });
    operate([](E& e) { e.RX().SetNarrowA(true); });
    operate([](E& e) { e.RX().SetFilterWidthA(5); });
    operate([](E& e) { e.RX().SetAGCA(TAGC::agcFast); });
    // The FT-950 skips this change, so there the FR comparison shows only that the replay leaves
    // the value as it was.
    if (model != M::FT950)
        operate([](E& e) { e.SetFunctionRX(TFunctionRX::frxARX_BRX); });
    // Makes sure the radio really moved away from the preset; otherwise a replay that did nothing
    // could pass.
    ASSERT_NE(b.Engine.ModeA(), TMode::mdUSB);

    b.ClearLogs();
    presets.LoadPresets(TPresetMode::pmSSB);
    b.Settle();
    ASSERT_FALSE(b.Rec.Sent.isEmpty());
    EXPECT_EQ(b.Rec.Sent.first(), captured) << "sent as one text, unchanged";
    // Only the start is compared, because the engine may add queries of its own after the preset,
    // such as those that follow a mode report.
    EXPECT_TRUE(b.Wire().startsWith(captured.toLatin1()));
    for (const QByteArray& key : keys)
        EXPECT_EQ(b.Radio.Value(key), radioAtCapture[key]) << key.toStdString();

    // Saved to a different slot from the one loaded, so a match has to come from the engine's
    // present state and not from text left in the SSB slot.
    presets.SavePresets(TPresetMode::pmCW);
    EXPECT_EQ(presets.PresetsCW(), captured);

    // The same text sets a second radio of the model the same way.
    Bench other(model);
    ASSERT_TRUE(other.Connect());
    // Hands over the text alone, as if it had been stored outside the engine; nothing else passes
    // from the first bench to this one.
    other.Engine.Presets().SetPresetsSSB(captured);
    other.Engine.Presets().LoadPresets(TPresetMode::pmSSB);
    other.Settle();
    for (const QByteArray& key : keys)
        EXPECT_EQ(other.Radio.Value(key), radioAtCapture[key]) << key.toStdString();
    other.Engine.Presets().SavePresets(TPresetMode::pmRTTY);
    EXPECT_EQ(other.Engine.Presets().PresetsRTTY(), captured);
}

// Any further TEST_P on this fixture runs for each entry of kAllModels without being registered
// separately.
INSTANTIATE_TEST_SUITE_P(AllModels, EngineEndToEndMenu, ::testing::ValuesIn(kAllModels), ModelName);

} // namespace
