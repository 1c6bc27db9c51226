// The logging panel following a radio: the FT-950 front panel on the CAT
// engine, wired to the simulated radio in memory, feeds the panel.
#include "tests/logforms/LogPanelFixture.h"

#include "core/FTCATInterface.h"
#include "panels/FTTransceiverPanel950.h"
#include "tests/support/SimulatedRadio.h"

#include <utility>

namespace {

class LogPanelRadioTest : public logpaneltest::LogPanelTest {
protected:
    TFTCATInterface Engine;
    testsupport::SimulatedRadio Radio{TTransceiver::FT950};
    QByteArray Pending;
    QWidget Host;
    panels::TFTTransceiverPanel950* Front = nullptr;

    LogPanelRadioTest()
    {
        Engine.OnCATCommandTX = [this](const QString& command) { Radio.Feed(command.toLatin1()); };
        Radio.OnOutput = [this](const QByteArray& chunk) { Pending += chunk; };
        Front = new panels::TFTTransceiverPanel950(&Host);
        Front->CreateWnd();
        Front->SetFTCATInterface(&Engine);
        Front->SetLogPanel(panel.get());
        Front->UpdateTransceiverPanel();
        Engine.SetComState(TComState::csConnected);
        Engine.PrepareTX();
    }
    ~LogPanelRadioTest() override { Engine.OnCATCommandTX = nullptr; }

    void Settle()
    {
        for (int round = 0; !Pending.isEmpty(); ++round) {
            ASSERT_LT(round, 1000);
            Engine.HandleCATCommand(QString::fromLatin1(std::exchange(Pending, QByteArray())));
        }
    }
    // The radio is tuned by hand and answers the engine's question.
    void Tune(const char* hz, const char* mode)
    {
        Radio.SetValue("FA", hz);
        Radio.SetValue("MD0", mode);
        Engine.SendCATCommand(QStringLiteral("FA"));
        Engine.SendCATCommand(QStringLiteral("MD0"));
        Settle();
    }
};

} // namespace

TEST_F(LogPanelRadioTest, BandAndModeFollowTheRadio)
{
    Tune("14025000", "3");
    EXPECT_EQ(panel->FrequencyA(), 14025000);
    EXPECT_EQ(panel->BandEdit->currentText(), "20m");
    EXPECT_EQ(panel->ModeEdit->currentText(), "CW");

    const std::pair<const char*, const char*> modes[] = {{"4", "FM"}, {"5", "AM"}, {"C", "PKT"}, {"2", "SSB"},
                                                         {"6", "RTTY"}};
    for (auto [md, name] : modes) {
        Tune("14025000", md);
        EXPECT_EQ(panel->ModeEdit->currentText(), QString(name)) << md;
    }

    Tune("7025000", "3");
    EXPECT_EQ(panel->BandEdit->currentText(), "40m");

    // Real-time logging off: the panel keeps what the operator set.
    panel->RealTimeCheckBox->click();
    Tune("21025000", "2");
    EXPECT_EQ(panel->BandEdit->currentText(), "40m");
    EXPECT_EQ(panel->ModeEdit->currentText(), "CW");
    EXPECT_EQ(panel->FrequencyA(), 21025000);
}

TEST_F(LogPanelRadioTest, NothingFollowsWhileAQSOIsEdited)
{
    Tune("14025000", "3");
    panel->CallEdit->setText("QA1XYZ");
    panel->LogQSOActionExecute();
    log.EditQSO(0);
    ASSERT_TRUE(log.EditMode());
    Tune("7025000", "2");
    EXPECT_EQ(panel->BandEdit->currentText(), "20m");
    EXPECT_EQ(panel->ModeEdit->currentText(), "CW");
}
