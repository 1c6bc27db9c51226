// The station as an operator meets it: the application and radio modules
// with the program's own serial port on a pseudo-terminal, the simulated
// radio on its far end. A restart of the modules (as the settings dialog
// does) must not end the traffic with the radio, and a radio of another
// model than the settings name is polled once per power-on.
#include "core/modules/DataModule.h"
#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATCommands.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testsupport::WaitUntil;

namespace {

constexpr int kPS = TFTCATInterface::kPowerSwitchInterval;

class Station {
public:
    Station(TTransceiver radioModel, const char* settingsModel) : Radio(radioModel)
    {
        QString why;
        EXPECT_TRUE(Radio.OpenPty(&why)) << why.toStdString();
        EXPECT_TRUE(QDir().mkpath(Folders.ConfigHome() + "/Mavrotel"));
        QFile file(Folders.ConfigHome() + "/Mavrotel/Mavrotel.ini");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[General]\nApplicationType=0\nAutoDetect=1\nTransceiver=") + settingsModel
                   + "\n[COMPort]\nPort=" + Radio.PortName().toUtf8() + "\nBaudRate=38400\nStopBits=2\n");
        file.close();
        Dm = std::make_unique<TDM>();
        Sink = std::make_unique<TRadioCommandSink>(Ft2k.RadioComPort(), [this] { return Dm->ApplicationType(); });
        Ft2k.FT2KCATCommandTXEvent = [this](const QString& c) { Sink->Write(c); };
        Ft2k.FT2KCATCommandRXEvent = [this](const QString& c) { Answers << c; };
        // The front panel host opens the engine again when it builds the
        // panel of a model the radio turned out to be.
        Engine().OnTransceiver = [this](TTransceiver) { Engine().Open(); };
    }
    ~Station() { Engine().OnTransceiver = nullptr; }

    TFTCATInterface& Engine() { return Ft2k.FTCATInterface(); }

    // One tick of the power-switch query; true once the radio's answer
    // to it has been decoded (the radio answers only while on and not silent).
    bool PowerQuery(bool expectAnswer = true)
    {
        const int queries = Radio.CountReceived("PS;");
        const int answered = int(Answers.filter("PS").size());
        Timers.Advance(kPS);
        if (!Radio.WaitForReceived("PS;", queries))
            return false;
        if (!expectAnswer)
            return true;
        return WaitUntil([&] { return Answers.filter("PS").size() > answered; });
    }

    // Runs the ten poll steps, each after the radio had the one before (the
    // identification answer of step 1 may change the model and its texts),
    // and waits for the answer to the last one.
    bool FinishPoll()
    {
        if (!Engine().RequestTimer().Enabled())
            return false;
        const int identified = int(Answers.filter("ID").size());
        Timers.Advance(TFTCATInterface::kRequestInterval);
        if (!WaitUntil([&] { return Answers.filter("ID").size() > identified; }))
            return false;
        const auto& steps = *cat::Traits(Radio.Model()).ParameterRequests;
        for (int step = 2; step <= 10; ++step) {
            const QByteArray text = QByteArray(steps[size_t(step - 1)]) + ';';
            const int before = int(Radio.ReceivedText().count(text));
            Timers.Advance(TFTCATInterface::kRequestInterval);
            if (!WaitUntil([&] { return Radio.ReceivedText().count(text) > before; }))
                return false;
        }
        const QString lastMenu = QString::fromLatin1(steps.back()).section(u';', -1);
        return WaitUntil([&] { return !Answers.filter(lastMenu).isEmpty(); });
    }

    int FullPolls() const { return Radio.CountReceived("AI;"); }

    testsupport::ManualTimers Timers;
    testsupport::TempFolders Folders;
    testsupport::SimulatedRadio Radio;
    TDMIni Ini;
    TDMFT2K Ft2k;
    std::unique_ptr<TDM> Dm;
    std::unique_ptr<TRadioCommandSink> Sink;
    QStringList Answers;
};

TEST(StationRestartTest, ASilentRadioIsStillAskedAfterARestartAndPolledOnceItAnswers)
{
    Station s(TTransceiver::FT2000, "FT2000");
    s.Radio.SetSilent(true);
    ASSERT_TRUE(s.Dm->Start());
    ASSERT_TRUE(s.PowerQuery(false));
    EXPECT_EQ(s.Engine().ComState(), TComState::csOffline);

    QString why;
    ASSERT_TRUE(s.Dm->Restart(&why)) << why.toStdString();
    s.Radio.SetSilent(false);
    ASSERT_TRUE(s.PowerQuery()) << "no power query after the restart: " << s.Radio.ReceivedText().toStdString();
    EXPECT_EQ(s.Engine().ComState(), TComState::csConnected);
    EXPECT_TRUE(s.Engine().PowerSwitch());
    ASSERT_TRUE(s.FinishPoll());
    EXPECT_EQ(s.FullPolls(), 1);
    EXPECT_EQ(s.Engine().FrequencyA(), s.Radio.Value("FA").toInt());
}

TEST(StationRestartTest, ARadioSwitchedOffBeforeARestartIsPolledAgainWhenSwitchedOn)
{
    Station s(TTransceiver::FTDX5000, "FTDX5000");
    ASSERT_TRUE(s.Dm->Start());
    ASSERT_TRUE(s.PowerQuery());
    ASSERT_TRUE(s.FinishPoll());

    // The operator's power key: off.
    s.Engine().PrepareTX();
    s.Engine().SetPowerSwitch(false);
    ASSERT_TRUE(s.Radio.WaitForReceived("PS0;"));
    ASSERT_FALSE(s.Radio.PowerOn());
    EXPECT_EQ(s.Engine().ComState(), TComState::csOffline);

    QString why;
    ASSERT_TRUE(s.Dm->Restart(&why)) << why.toStdString();
    s.Radio.ClearLog();
    ASSERT_TRUE(s.PowerQuery(false)) << "no power query after the restart";

    // The power key again: on. The radio wakes and answers the next query.
    s.Engine().PrepareTX();
    s.Engine().SetPowerSwitch(true);
    ASSERT_TRUE(s.Radio.WaitForReceived("PS1;"));
    s.Timers.Advance(TRadioCommandSink::kPowerOnRepeatDelay);
    ASSERT_TRUE(WaitUntil([&] { return s.Radio.PowerOn(); }));
    ASSERT_TRUE(s.PowerQuery());
    EXPECT_EQ(s.Engine().ComState(), TComState::csConnected);
    ASSERT_TRUE(s.FinishPoll());
    EXPECT_EQ(s.FullPolls(), 1);
}

// The radio of each model behind settings naming another: found from its
// identification, polled with its own texts once, then only asked for its
// power switch.
class StationModelChangeTest : public ::testing::TestWithParam<TTransceiver> {};

TEST_P(StationModelChangeTest, OneFullPollThenOnlyPowerQueries)
{
    const TTransceiver model = GetParam();
    Station s(model, model == TTransceiver::FT2000 ? "FT950" : "FT2000");
    ASSERT_TRUE(s.Dm->Start());
    ASSERT_TRUE(s.PowerQuery());
    ASSERT_TRUE(s.FinishPoll());
    EXPECT_EQ(s.Engine().Transceiver(), model);
    EXPECT_EQ(s.FullPolls(), 1);

    s.Radio.ClearLog();
    ASSERT_TRUE(s.PowerQuery());
    ASSERT_TRUE(s.PowerQuery());
    EXPECT_FALSE(s.Engine().RequestTimer().Enabled());
    // Nothing but the queries reached the radio in these 8 s.
    EXPECT_EQ(s.Radio.ReceivedText(), "PS;PS;");
    EXPECT_TRUE(s.Engine().PowerSwitch());
}

INSTANTIATE_TEST_SUITE_P(AllModels, StationModelChangeTest,
                         ::testing::Values(TTransceiver::FT2000, TTransceiver::FT2000D, TTransceiver::FT950,
                                           TTransceiver::FTDX5000),
                         [](const auto& info) { return std::string(cat::Traits(info.param).Name); });

} // namespace
