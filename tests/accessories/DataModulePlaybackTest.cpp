// Playback of the radio's memories with the CAT engine connected and its
// commands recorded, and a recording sidetone for the echo.
#include "accessories/DataModulePlayback.h"
#include "core/FTCATInterface.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QStringList>

namespace {

// Takes the place of the CW module's sidetone: UseSidetone answers from a field the test flips,
// while speed and text are kept for checking. The played list grows with each Send, so a test
// clears it between steps.
class RecordingSidetone final : public IPlaybackSidetone {
public:
    bool UseSidetone() const override { return use; }
    void SetSpeed(int32_t Value) override { speed = Value; }
    void Send(const QString& Text) override { played << Text; }
    bool use = true;
    // -1 is not a speed the tests expect, so an echo that never set the speed could not pass the
    // check for 25.
    int32_t speed = -1;
    QStringList played;
};

// Runs a real engine and a real playback module, with the engine's transmit hook feeding the sent
// list. The playback module holds on to the engine, so the engine is declared before it.
class DataModulePlaybackTest : public ::testing::Test {
protected:
    DataModulePlaybackTest()
    {
        engine.OnCATCommandTX = [this](const QString& c) { sent << c; };
        engine.SetComState(TComState::csConnected);
        playback.SetSidetone(&sidetone);
    }
    // Feeds radio answers to the engine as if they had just arrived. Commands the engine sends in
    // reaction are dropped, so a later check sees only what the playback caused.
    void Report(const QString& answer)
    {
        engine.PrepareRX();
        engine.HandleCATCommand(answer);
        sent.clear();
    }

    testsupport::ManualTimers timers;
    TFTCATInterface engine;
    TDMPlayback playback{engine};
    RecordingSidetone sidetone;
    QStringList sent;
};

TEST_F(DataModulePlaybackTest, ChannelsPlayKeyerMemoriesInCwAndVoiceMemoriesOtherwise)
{
    // The keyer memories sit five above the channel in the KY command, counted in hex: channel 1
    // gives KY6, 4 gives KY9 and 5 gives KYA. The other mode types, mtAll included, use PB with
    // two digits.
    struct Row {
        TModeType type;
        int channel;
        QString command;
    } rows[] = {
        {TModeType::mtCW, 1, "KY6;"}, {TModeType::mtCW, 2, "KY7;"},     {TModeType::mtCW, 3, "KY8;"},
        {TModeType::mtCW, 4, "KY9;"}, {TModeType::mtCW, 5, "KYA;"},     {TModeType::mtPhone, 2, "PB02;"},
        {TModeType::mtPhone, 5, "PB05;"}, {TModeType::mtDigital, 1, "PB01;"}, {TModeType::mtAll, 3, "PB03;"},
    };
    for (const Row& r : rows) {
        engine.SetModeType(r.type);
        // Setting the mode type may itself transmit, so the list is emptied just before the
        // trigger.
        sent.clear();
        playback.PlaybackAction(r.channel)->trigger();
        EXPECT_EQ(sent, QStringList{r.command}) << int(r.type) << " channel " << r.channel;
    }
}

TEST_F(DataModulePlaybackTest, ActionsCarryCtrlF1ToF5)
{
    for (int n = 1; n <= TDMPlayback::kChannels; ++n)
        EXPECT_EQ(playback.PlaybackAction(n)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_F1 + n - 1))) << n;
}

TEST_F(DataModulePlaybackTest, KeyerMemoryIsEchoedOnTheSidetoneWithoutItsClosingBrace)
{
    engine.SetModeType(TModeType::mtCW);
    // Three answers in one string: memory 1 with text, memory 2 with the brace alone, and a keyer
    // speed of 25. Memory 3 gets no answer and is the "nothing" case below.
    Report(QStringLiteral("KM1CQ TEST};KM2};KS025;"));
    // The engine keeps the brace, so taking it off for the echo is the playback module's work.
    ASSERT_EQ(engine.Keyer().KeyerMemory(1), QStringLiteral("CQ TEST}"));

    playback.PlaybackAction(1)->trigger();
    EXPECT_EQ(sidetone.played, QStringList{"CQ TEST"});
    EXPECT_EQ(sidetone.speed, 25);

    // An empty memory (only the brace, or nothing) echoes nothing but is
    // still played by the radio.
    sidetone.played.clear();
    sent.clear();
    playback.PlaybackAction(2)->trigger();
    playback.PlaybackAction(3)->trigger();
    EXPECT_TRUE(sidetone.played.isEmpty());
    EXPECT_EQ(sent, (QStringList{"KY7;", "KY8;"}));

    // Without the CW module's sidetone nothing is echoed, whatever the
    // module's own stored flag says.
    sidetone.use = false;
    playback.SetUseSidetone(true);
    playback.PlaybackAction(1)->trigger();
    EXPECT_TRUE(sidetone.played.isEmpty());

    // No echo in voice modes.
    sidetone.use = true;
    engine.SetModeType(TModeType::mtPhone);
    playback.PlaybackAction(1)->trigger();
    EXPECT_TRUE(sidetone.played.isEmpty());
}

TEST_F(DataModulePlaybackTest, CaptionsFollowTheModeTypeAndTheSettings)
{
    platform::TMemIniFile ini;
    ini.WriteBool(QStringLiteral("PlaybackMessage"), QStringLiteral("UseSidetone"), true);
    ini.WriteString(QStringLiteral("PlaybackMessage"), QStringLiteral("CW1"), QStringLiteral("CQ"));
    ini.WriteString(QStringLiteral("PlaybackMessage"), QStringLiteral("Phone1"), QStringLiteral("CQ voice"));
    // An empty caption that is stored differs from an absent key: Phone5 turns blank, while CW2
    // keeps its built-in caption.
    ini.WriteString(QStringLiteral("PlaybackMessage"), QStringLiteral("Phone5"), QString());
    engine.SetModeType(TModeType::mtCW);
    playback.IniRead(ini);
    EXPECT_TRUE(playback.UseSidetone());
    EXPECT_EQ(playback.PlaybackAction(1)->text(), QStringLiteral("CQ"));
    EXPECT_EQ(playback.PlaybackAction(2)->text(), QStringLiteral("Playback Channel 2")) << "an absent key keeps the caption";

    engine.SetModeType(TModeType::mtPhone);
    // The captions are refreshed explicitly after the mode change; IniRead ran while the engine
    // was in CW.
    playback.UpdatePlaybackActions();
    EXPECT_EQ(playback.PlaybackAction(1)->text(), QStringLiteral("CQ voice"));
    EXPECT_EQ(playback.PlaybackAction(5)->text(), QString());

    playback.SetPlaybackCaptionCW(3, QStringLiteral("TEST"));
    platform::TMemIniFile written;
    playback.IniWrite(written);
    const QStringList keys = written.ReadSection(QStringLiteral("PlaybackMessage"));
    // The comparison covers order as well as content: the flag first, then the CW and Phone
    // captions in pairs by channel.
    EXPECT_EQ(keys, (QStringList{"UseSidetone", "CW1", "Phone1", "CW2", "Phone2", "CW3", "Phone3", "CW4", "Phone4",
                                 "CW5", "Phone5"}));
    EXPECT_EQ(written.ReadString(QStringLiteral("PlaybackMessage"), QStringLiteral("CW3"), {}), QStringLiteral("TEST"));
    EXPECT_EQ(written.ReadString(QStringLiteral("PlaybackMessage"), QStringLiteral("Phone1"), {}), QStringLiteral("CQ voice"));
}

} // namespace
