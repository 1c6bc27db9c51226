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
    // Ticked again: the radio's band and mode at once.
    panel->RealTimeCheckBox->click();
    EXPECT_EQ(panel->BandEdit->currentText(), "15m");
    EXPECT_EQ(panel->ModeEdit->currentText(), "SSB");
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

// With real-time logging the QSO after an edit is the radio's again: band,
// mode and frequency agree in its line however the edit ended, and the
// radio may have changed while the edit was open.
TEST_F(LogPanelRadioTest, TheQSOAfterAnEditIsLoggedOnTheRadiosBandAndMode)
{
    const QString kQA1XYZ = "XX1AA;20261212;142500;QA1XYZ;15m;CW;;21.025;;;;599;;599;;;;;;;;;;;;N;;N;;N;N;;;;N;N";
    const QString kQA2XYZ = "XX1AA;20261212;142500;QA2XYZ;20m;PSK;;14.070;;;;599;;599;;;;;;;;;;;;N;;N;;N;N;;;PSK31;N;N";
    Tune("21025000", "3");
    panel->CallEdit->setText("QA1XYZ");
    panel->LogQSOActionExecute();
    Tune("14070000", "3");
    SelectMode("PSK");
    panel->SubModeEdit->setCurrentIndex(panel->SubModeEdit->findText("PSK31"));
    panel->CallEdit->setText("QA2XYZ");
    panel->LogQSOActionExecute();
    ASSERT_EQ(FileLines(), QStringList({kQA1XYZ, kQA2XYZ}));
    const auto edit = [this](const QString& call) {
        const auto& book = log.LogBook();
        for (size_t i = 0; i < book.size(); ++i)
            if (book[i].section(';', 3, 3) == call)
                log.EditQSO(int(i));
        return log.EditMode() && panel->CallEdit->text() == call;
    };

    // The 15 m QSO edited and saved with the radio on 20 m CW.
    Tune("14025000", "3");
    ASSERT_TRUE(edit("QA1XYZ"));
    ASSERT_EQ(panel->BandEdit->currentText(), "15m");
    panel->LogQSOActionExecute();
    ASSERT_FALSE(log.EditMode());
    EXPECT_EQ(panel->BandEdit->currentText(), "20m");
    panel->CallEdit->setText("DL6BBB");
    panel->LogQSOActionExecute();

    // The PSK31 QSO edited while the radio goes to 40 m, then cleared (F11).
    ASSERT_TRUE(edit("QA2XYZ"));
    ASSERT_EQ(panel->SubModeEdit->currentText(), "PSK31");
    Tune("7025000", "3");
    panel->ClearControls(true, true);
    EXPECT_EQ(panel->BandEdit->currentText(), "40m");
    EXPECT_EQ(panel->ModeEdit->currentText(), "CW");
    EXPECT_EQ(panel->SubModeEdit->currentText(), "");
    panel->CallEdit->setText("DL5AAA");
    panel->LogQSOActionExecute();

    EXPECT_EQ(FileLines(),
              QStringList({kQA1XYZ, kQA2XYZ,
                           "XX1AA;20261212;142500;DL6BBB;20m;CW;;14.025;;;;599;;599;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
                           "XX1AA;20261212;142500;DL5AAA;40m;CW;;7.025;;;;599;;599;;;;;;;;;;;;N;;N;;N;N;;;;N;N"}));
}

// A band chosen by hand that the radio's frequency is not in: the QSO goes
// into the log on that band without a frequency, and the status line says
// why.
TEST_F(LogPanelRadioTest, AFrequencyOutsideTheQSOsBandIsNotLogged)
{
    Tune("14025000", "3");
    SelectBand("15m");
    panel->CallEdit->setText("QA1XYZ");
    panel->LogQSOActionExecute();
    EXPECT_EQ(FileLines(),
              QStringList{"XX1AA;20261212;142500;QA1XYZ;15m;CW;;;;;;599;;599;;;;;;;;;;;;N;;N;;N;N;;;;N;N"});
    EXPECT_EQ(panel->LogEventLabel->toolTip(), "QA1XYZ logged on 15m without a frequency: the radio is on 14025.0 kHz");
}
