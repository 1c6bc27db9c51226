/*
 * Checks how an operating setup is saved as a preset text and sent back to the radio. Setter calls
 * marked as radio reports fill an engine, saving joins its fields into one string of commands, and
 * loading hands that string to the send callback. The fixture's engine and its list of sent texts
 * are shared by the helpers and the tests, so a test clears the list after steps whose output it
 * does not want to compare.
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

class PresetsTest : public ::testing::Test {
protected:
    // Each callback appends one list entry, so a test can tell one long text from several short
    // commands.
    PresetsTest() { engine.OnCATCommandTX = [this](const QString& text) { sent << text; }; }

    // A value the radio reported.
    static void Report(TFTCATInterface& e, const std::function<void()>& setter)
    {
        // PrepareRX marks the next setter call as a value from the radio. Without it the call
        // would count as an operator request, which a connected engine sends instead of storing.
        e.PrepareRX();
        setter();
    }

    // A typical operating setup, reached through radio reports.
    static void SSBSetup(TFTCATInterface& e)
    {
        // Receiver function, transmit VFO, narrow and filter width are left alone, so FR0, FT2,
        // NA00 and SH016 in a preset saved after this come from the fresh engine.
        Report(e, [&] { e.SetModeA(TMode::mdUSB); });
        Report(e, [&] { e.TX().SetMicGain(50); });
        Report(e, [&] { e.SetMeterSwitch(TMeterSwitch::mtALC); });
        Report(e, [&] { e.TX().SetPowerControl(100); });
        Report(e, [&] { e.RX().SetAGCA(TAGC::agcAuto); });
    }

    // Declared before the engine, so it is constructed first and destroyed last.
    testsupport::ManualTimers timers;
    TFTCATInterface engine;
    QStringList sent;
};

TEST_F(PresetsTest, AllPresetsStartEmptyAndAnEmptyPresetSendsNothing)
{
    for (TPresetMode mode : {TPresetMode::pmCW, TPresetMode::pmSSB, TPresetMode::pmRTTY, TPresetMode::pmJT65}) {
        EXPECT_TRUE(engine.Presets().GetPreset(mode).isEmpty());
        engine.Presets().LoadPresets(mode);
    }
    // A preset with text is sent even by an engine that never connected, so the silence here comes
    // from the empty text and not from the missing connection.
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(PresetsTest, SaveCapturesTheMainReceiversSetupWithoutSending)
{
    SSBSetup(engine);
    sent.clear();
    engine.Presets().SavePresets(TPresetMode::pmSSB);

    EXPECT_EQ(engine.Presets().PresetsSSB(), QStringLiteral("FR0;FT2;MD02;MG050;MS1;NA00;PC100;SH016;GT04;"));
    EXPECT_TRUE(engine.Presets().PresetsCW().isEmpty());
    EXPECT_TRUE(engine.Presets().PresetsRTTY().isEmpty());
    EXPECT_TRUE(engine.Presets().PresetsJT65().isEmpty());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(PresetsTest, SaveTakesEveryFieldFromTheEngine)
{
    Report(engine, [&] { engine.SetFunctionRX(TFunctionRX::frxAOff_BMute); });
    Report(engine, [&] { engine.SetFunctionTX(TVFO::vfoB); });
    Report(engine, [&] { engine.SetModeA(TMode::mdPKT_FM); });
    Report(engine, [&] { engine.TX().SetMicGain(7); });
    Report(engine, [&] { engine.SetMeterSwitch(TMeterSwitch::mtVDD); });
    Report(engine, [&] { engine.RX().SetNarrowA(true); });
    Report(engine, [&] { engine.TX().SetPowerControl(255); });
    Report(engine, [&] { engine.RX().SetFilterWidthA(4); });
    Report(engine, [&] { engine.RX().SetAGCA(TAGC::agcFast); });
    // The sub receiver's settings never enter a preset.
    Report(engine, [&] { engine.RX().SetNarrowB(false); });
    // Both sub values differ from the main ones: narrow is off against on, and width 9 against 4.
    // A mix-up would show as NA00 or SH009 in the saved text.
    Report(engine, [&] { engine.RX().SetFilterWidthB(9); });

    engine.Presets().SavePresets(TPresetMode::pmJT65);
    EXPECT_EQ(engine.Presets().PresetsJT65(), QStringLiteral("FR5;FT3;MD0A;MG007;MS5;NA01;PC255;SH004;GT01;"));
}

TEST_F(PresetsTest, AutomaticAGCIsCapturedAsTheAutoCommand)
{
    // The radio reports auto AGC with its current speed; a command only
    // knows "auto", so a replayed preset must not carry the speed.
    const struct {
        TAGC agc;
        const char* field;
    } rows[] = {
        {TAGC::agcOff, "GT00;"},      {TAGC::agcSlow, "GT03;"},    {TAGC::agcAuto, "GT04;"},
        {TAGC::agcAutoFast, "GT04;"}, {TAGC::agcAutoMid, "GT04;"}, {TAGC::agcAutoSlow, "GT04;"},
    };
    for (const auto& r : rows) {
        Report(engine, [&] { engine.RX().SetAGCA(r.agc); });
        engine.Presets().SavePresets(TPresetMode::pmCW);
        // AGC is the last field of a preset, so comparing the end of the text is enough. The
        // engine is reused, and each report replaces the AGC value of the row before.
        EXPECT_TRUE(engine.Presets().PresetsCW().endsWith(QLatin1String(r.field)))
            << int(r.agc) << " " << engine.Presets().PresetsCW().toStdString();
    }
}

TEST_F(PresetsTest, LoadSendsTheStoredTextAsOneCommandWhateverTheFlags)
{
    const QString text = QStringLiteral("FR0;FT2;MD03;MG010;MS3;NA01;PC050;SH006;GT02;");
    engine.Presets().SetPresetsCW(text);
    engine.Presets().LoadPresets(TPresetMode::pmCW);
    engine.SetComState(TComState::csConnected);
    // Drops whatever the offline load and the connecting sent, so that the list holds the output
    // of the two loads below.
    sent.clear();
    engine.PrepareRX();
    engine.Presets().LoadPresets(TPresetMode::pmCW);
    engine.Presets().LoadPresets(TPresetMode::pmRTTY);
    // One entry means that the nine commands go out as a single text, although PrepareRX was
    // called just before. The load of the empty RTTY preset adds nothing.
    EXPECT_EQ(sent, QStringList({text}));
    // Loading is no state change of its own; the radio's answers do that.
    EXPECT_EQ(engine.ModeA(), TMode::mdCW);
    EXPECT_EQ(engine.MeterSwitch(), TMeterSwitch::mtSWR);
}

TEST_F(PresetsTest, TextFromTheSettingsFileIsSentAsItIs)
{
    engine.Presets().SetPreset(TPresetMode::pmRTTY, QStringLiteral("MD06"));
    engine.Presets().LoadPresets(TPresetMode::pmRTTY);
    // The missing semicolon is added on sending, while the stored text keeps its original form.
    EXPECT_EQ(sent, QStringList({"MD06;"}));
    EXPECT_EQ(engine.Presets().PresetsRTTY(), QStringLiteral("MD06"));
}

TEST_F(PresetsTest, ReplayedPresetCarriesTheCommandsTheOperatorWouldSend)
{
    // Capture a setup that differs from a fresh engine in every field.
    TFTCATInterface station;
    // Values equal to a fresh engine's would spoil the comparison, since a connected engine can
    // drop a request for a value it already holds.
    Report(station, [&] { station.SetFunctionRX(TFunctionRX::frxARX_BRX); });
    Report(station, [&] { station.SetFunctionTX(TVFO::vfoB); });
    Report(station, [&] { station.SetModeA(TMode::mdUSB); });
    Report(station, [&] { station.TX().SetMicGain(50); });
    Report(station, [&] { station.SetMeterSwitch(TMeterSwitch::mtALC); });
    Report(station, [&] { station.RX().SetNarrowA(true); });
    Report(station, [&] { station.TX().SetPowerControl(100); });
    Report(station, [&] { station.RX().SetFilterWidthA(10); });
    Report(station, [&] { station.RX().SetAGCA(TAGC::agcSlow); });
    station.Presets().SavePresets(TPresetMode::pmSSB);
    const QString preset = station.Presets().PresetsSSB();

    // A connected radio reached the same setup through the operator's controls.
    engine.SetComState(TComState::csConnected);
    sent.clear();
    // The order follows the fields of a preset: FR, FT, MD, MG, MS, NA, PC, SH, GT. The joined
    // commands are compared as one string, so a request moved to another place fails the test.
    const std::function<void()> requests[] = {
        [&] { engine.SetFunctionRX(TFunctionRX::frxARX_BRX); },
        [&] { engine.SetFunctionTX(TVFO::vfoB); },
        [&] { engine.SetModeA(TMode::mdUSB); },
        [&] { engine.TX().SetMicGain(50); },
        [&] { engine.SetMeterSwitch(TMeterSwitch::mtALC); },
        [&] { engine.RX().SetNarrowA(true); },
        [&] { engine.TX().SetPowerControl(100); },
        [&] { engine.RX().SetFilterWidthA(10); },
        [&] { engine.RX().SetAGCA(TAGC::agcSlow); },
    };
    for (const auto& request : requests) {
        // Marks the call as an operator request, the counterpart of PrepareRX.
        engine.PrepareTX();
        request();
    }
    EXPECT_EQ(sent.join(QString()), preset);

    // Stored through the settings file and loaded, it goes out unchanged.
    sent.clear();
    engine.Presets().SetPresetsSSB(preset);
    engine.Presets().LoadPresets(TPresetMode::pmSSB);
    EXPECT_EQ(sent, QStringList({preset}));
}

} // namespace
