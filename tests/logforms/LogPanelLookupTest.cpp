// The logging panel with the lookup service (the fake service on 127.0.0.1)
// and with the spot engine's call resolution on the country data fixture.
#include "tests/logbook/QRZLookupFixture.h"

#include "countrydata/DXDataFiles.h"
#include "logforms/LogPanel.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/TempFolders.h"
#include "tests/support/ManualClock.h"
#include "countrydata/DXSpot.h"
#include "platform/ModalDialog.h"
#include <QDialog>
#include "widgets/RCLabel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// Joins the lookup fixture's qrz and server with a panel on its own logbook. The panel is declared
// after the log, so it is destroyed first and does not outlive the log it points to.
class LogPanelLookupTest : public qrztest::QRZLookupTest {
protected:
    LogPanelLookupTest()
    {
        log.LogFolder = temp.Root();
        log.LogFileName = "station.log";
        log.SetMyCall("XX1AA");
        log.LoadDXCCEntityLines({"K=United States;291", "KL=Alaska;6", "DL=Fed. Rep. of Germany;230"});
        panel.SetLogInterface(&log);
        panel.Open();
        panel.SetQRZInterface(&qrz);
    }
    // Waits until nothing is pending and a session has started, so an idle queue before the login
    // does not pass for an answer. A failed ASSERT returns only from this helper; the calling test
    // runs on and fails at its own checks.
    void WaitForAnswer()
    {
        ASSERT_TRUE(testsupport::WaitUntil([&] { return qrz.Pending() == 0 && qrz.SessionStarted(); }, 20000));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return qrz.Pending() == 0; }, 20000));
    }

    testsupport::TempFolders temp;
    TLogInterface log;
    TLogPanel panel;
};

// The status shapes are plain frames whose state is their palette's Window colour: green for a
// yes, grey (128, 128, 128) once there is no answer to show.
QColor ShapeColor(QFrame* f) { return f->palette().color(QPalette::Window); }

} // namespace

// Name and locator are both filled beforehand and treated differently: "Bob" survives the answer,
// while "JO31" gives way to the more exact "FN42ab". The empty QSL field and the state are filled
// from the answer.
TEST_F(LogPanelLookupTest, AnswerFillsOnlyEmptyNameAndQSLInfoButAlwaysTheLocator)
{
    EXPECT_FALSE(panel.QRZButton->isHidden());
    panel.CallEdit->setText("QA1ABC");
    panel.NameEdit->setText("Bob");
    panel.LocatorEdit->setText("JO31");
    panel.DoQRZButtonClick();
    WaitForAnswer();
    // An empty request queue says nothing about the panel's fields, so the panel's own sign, the
    // enabled info button, is awaited before they are read.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return panel.QRZInfoButton->isEnabled(); }, 20000));
    EXPECT_EQ(panel.NameEdit->text(), "Bob");
    EXPECT_EQ(panel.QSLInfoEdit->text(), "QA5XX");
    EXPECT_EQ(panel.LocatorEdit->text(), "FN42ab");
    EXPECT_EQ(panel.StateEdit->currentText(), "MA");
    EXPECT_EQ(ShapeColor(panel.QRZLoTWShape), QColor(0, 255, 0));
    EXPECT_EQ(ShapeColor(panel.QRZInfoShape), QColor(0, 255, 0));
    EXPECT_EQ(panel.LogEventLabel->text(), "QSL VIA QA5XX. OR LOTW");

    // With empty fields the answer fills them.
    panel.ClearControls(false, true);
    panel.CallEdit->setText("QA1ABC");
    // The same call is looked up a second time, so the call remembered in the record from the
    // first request is emptied before the button is used again.
    qrz.QRZRecord().SetCallsignRequest(QString());
    panel.DoQRZButtonClick();
    WaitForAnswer();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !panel.NameEdit->text().isEmpty(); }, 20000));
    EXPECT_EQ(panel.NameEdit->text(), "Jim"); // the service's short form of James
    EXPECT_EQ(panel.QSLInfoEdit->text(), "QA5XX");
}

// The call changes between the request and its answer. The answer for QA1ABC then arrives while
// the field holds QA2XYZ, and must neither fill a field nor enable the info button.
TEST_F(LogPanelLookupTest, AnAnswerForAnotherCallIsIgnored)
{
    panel.CallEdit->setText("QA1ABC");
    panel.DoQRZButtonClick();
    panel.CallEdit->setText("QA2XYZ");
    WaitForAnswer();
    EXPECT_EQ(panel.NameEdit->text(), "");
    EXPECT_EQ(panel.LocatorEdit->text(), "");
    EXPECT_FALSE(panel.QRZInfoButton->isEnabled());
}

// The lookup's answer belongs to the call it was asked for.
TEST_F(LogPanelLookupTest, AnotherCallTakesBackWhatTheLookupFilledIn)
{
    panel.CallEdit->setText("QA1ABC");
    panel.DoQRZButtonClick();
    WaitForAnswer();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return panel.QRZInfoButton->isEnabled(); }, 20000));
    ASSERT_EQ(panel.NameEdit->text(), "Jim");
    ASSERT_EQ(panel.StateEdit->currentText(), "MA");
    ASSERT_EQ(panel.LogEventLabel->text(), "QSL VIA QA5XX. OR LOTW");

    // A report after the call is no other call.
    panel.CallEdit->setText("QA1ABC 57");
    EXPECT_EQ(panel.NameEdit->text(), "Jim");
    EXPECT_EQ(panel.LocatorEdit->text(), "FN42ab");
    EXPECT_EQ(panel.StateEdit->currentText(), "MA");

    panel.CallEdit->setFocus();
    // With everything selected, the first key replaces the old call, so the panel sees Q, QA, QA2
    // and so on. Name, locator, state, path and the LoTW colour must be gone at the end of that.
    panel.CallEdit->selectAll();
    QTest::keyClicks(panel.CallEdit, "QA2XYZ");
    EXPECT_EQ(panel.NameEdit->text(), "");
    EXPECT_EQ(panel.QSLInfoEdit->text(), "");
    EXPECT_EQ(panel.LocatorEdit->text(), "");
    EXPECT_EQ(panel.StateEdit->currentText(), "");
    EXPECT_EQ(panel.LabelPathInfo->text(), "");
    EXPECT_EQ(ShapeColor(panel.QRZLoTWShape), QColor(128, 128, 128));
}

// "QA" is no valid call. Both sides are checked: nothing is pending in the client, and the service
// has not received a request.
TEST_F(LogPanelLookupTest, NoLookupWithoutAValidCall)
{
    panel.CallEdit->setText("QA");
    panel.DoQRZButtonClick();
    EXPECT_EQ(qrz.Pending(), 0);
    EXPECT_TRUE(server.Requests.isEmpty());
}

namespace {

// Puts the panel on a real spot engine with fixture country data, so typed calls resolve to
// entity, zone, continent and path. No lookup service is attached here.
class LogPanelSpotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The installed data folder is pointed at a path that is not there, which leaves the
        // copied fixture as the country data. The copy has to be made before spots.Open().
        SetInstalledCountryDataFolder(temp.Root() + "/none");
        ASSERT_TRUE(testsupport::CopyCountryFixture(CommonDataFolder()));
        spots.Open();
        spots.SetMyLocator("JO31");
        log.LogFolder = temp.Root();
        log.LogFileName = "station.log";
        log.SetMyCall("XX1AA");
        log.LoadDXCCEntityLines({"K=United States;291", "KL=Alaska;6", "DL=Fed. Rep. of Germany;230"});
        panel.SetLogInterface(&log);
        panel.Open();
        panel.SetDXSpots(&spots);
    }
    void TearDown() override { SetInstalledCountryDataFolder(installed); }

    // Initialised while the object is built, before SetUp changes the setting, so TearDown can put
    // the former folder back for the tests that run later in the same process.
    QString installed = InstalledCountryDataFolder();
    testsupport::TempFolders temp;
    testsupport::ManualClock clock{QDateTime(QDate(2026, 12, 12), QTime(12, 8), Qt::UTC)};
    TDXSpots spots;
    TLogInterface log;
    TLogPanel panel;
};

} // namespace

// K1ABC first gives a path from its country. A four-character locator then replaces it, and the
// unfinished "FN42a" must keep the FN42 path instead of clearing it or falling back to the
// country's.
TEST_F(LogPanelSpotsTest, PathLabelFromTheCountryThenFromAFourCharacterLocator)
{
    panel.CallEdit->setText("K1ABC");
    const QString country = panel.LabelPathInfo->text();
    EXPECT_FALSE(country.isEmpty());
    EXPECT_TRUE(country.contains(u'°')) << country.toStdString();
    EXPECT_EQ(panel.ContEdit->currentText(), "NA");
    EXPECT_TRUE(panel.DXCCEdit->currentText().contains("(291)")) << panel.DXCCEdit->currentText().toStdString();
    EXPECT_TRUE(panel.StateEdit->isEnabled());

    panel.LocatorEdit->setText("FN42");
    const QString byLocator = panel.LabelPathInfo->text();
    EXPECT_EQ(byLocator, spots.GetRangeAndPathText("FN42"));
    panel.LocatorEdit->setText("FN42a");
    EXPECT_EQ(panel.LabelPathInfo->text(), byLocator);
}

// Without the own locator the label stays empty, from the country and from
// a typed locator alike; never "0° 0 km".
TEST_F(LogPanelSpotsTest, NoPathLabelWithoutTheOwnLocator)
{
    // The entity is still checked below, so the empty label is due to the missing own locator and
    // not to a call that failed to resolve.
    spots.SetMyLocator(QString());
    panel.CallEdit->setText("K1ABC");
    EXPECT_TRUE(panel.DXCCEdit->currentText().contains("(291)")) << panel.DXCCEdit->currentText().toStdString();
    EXPECT_EQ(panel.LabelPathInfo->text(), "");
    panel.LocatorEdit->setText("FN42");
    EXPECT_EQ(panel.LabelPathInfo->text(), "");
}

// On 6 m the proposal carries the own and the other locator joined by "<>", with "jo40ab" raised
// to capitals. 50110000 Hz is written as 50110.0 kHz. The proposal ends in a blank for further
// typing, which is trimmed from the text sent.
TEST_F(LogPanelSpotsTest, SixMetreSpotCarriesBothLocators)
{
    QString sent;
    panel.OnSendToTelnet = [&](const QString& s) { sent = s; };
    panel.SetBandA(TBand::bd6);
    panel.SetFrequencyA(50110000);
    panel.CallEdit->setText("QA1XYZ");
    panel.LocatorEdit->setText("jo40ab");
    EXPECT_EQ(panel.SpotProposal(), "DX 50110.0 QA1XYZ JO31<>JO40AB ");

    // The modal runner stands in for the operator: a rejected dialog sends nothing, an accepted
    // one sends the text. It is not part of the fixture, so it is reset by hand before the last
    // check.
    platform::SetModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    panel.DoSendSpot();
    EXPECT_EQ(sent, "");
    platform::SetModalRunner([](QDialog&) { return int(QDialog::Accepted); });
    panel.DoSendSpot();
    platform::SetModalRunner({});
    EXPECT_EQ(sent, "DX 50110.0 QA1XYZ JO31<>JO40AB");
}

TEST_F(LogPanelSpotsTest, DoubleClickedSpotFillsThePanel)
{
    TSpot spot;
    spot.SetCall("DL1ABC");
    spot.FrequencyA = 14025000;
    spot.FrequencyB = 14027000;
    spot.Split = true;
    spot.Locator = "JO62";
    // Raised on the spot engine, not on the panel, so the connection made by SetDXSpots is covered
    // as well. Both frequencies, the split flag and the locator have to arrive with the call.
    spots.OnSpotDblClick(spot);
    EXPECT_EQ(panel.CallEdit->text(), "DL1ABC");
    EXPECT_EQ(panel.FrequencyA(), 14025000);
    EXPECT_EQ(panel.FrequencyB(), 14027000);
    EXPECT_TRUE(panel.Split);
    EXPECT_EQ(panel.LocatorEdit->text().left(4), "JO62");
}

TEST_F(LogPanelSpotsTest, LoggingMarksTheCallsSpotsLogged)
{
    spots.SetLogInterface(&log);
    // The spot line is built in fixed columns: the head is padded to 14, the frequency fills up to
    // 24, and after two blanks the call starts at offset 26, the comment at 39 and the time at 70.
    // The time 1208Z agrees with the fixture's clock.
    QString line = QStringLiteral("DX de QX1AA:").leftJustified(14, u' ');
    line += QStringLiteral("14025.0").rightJustified(10, u' ') + QStringLiteral("  ");
    line += QStringLiteral("DL1ABC").leftJustified(13, u' ') + QStringLiteral("CW 12 dB").leftJustified(31, u' ');
    spots.Add(line + QStringLiteral("1208Z"));
    ASSERT_EQ(spots.SpotList.Count(), 1);
    EXPECT_FALSE(spots.SpotList.Item(0).IsLogged);

    // Band and mode are those of the spot, 20 m CW, so the logged QSO corresponds to the spot in
    // more than the call.
    panel.SetBandA(TBand::bd20);
    panel.SetMode(TMode::mdCW);
    panel.CallEdit->setText("DL1ABC");
    panel.LogQSOActionExecute();
    EXPECT_TRUE(spots.SpotList.Item(0).IsLogged);
}

// An old log imported without entity fields, as minimal and hand-made
// exports leave it: typing a call of it again fills what the earlier QSO
// knows, keeps the entity the prefix gave, and the new QSO carries it.
TEST_F(LogPanelSpotsTest, AStationWorkedBeforeKeepsTheEntityOfItsPrefix)
{
    const struct {
        const char* call;
        const char* adif; // the old QSO's fields after the call
        const char* name;
        const char* zone;
        const char* entity;
        const char* state;
        const char* dxcc; // of the new QSO
    } cases[] = {
        {"DL1ABC", "<NAME:4>Hans <CQZ:2>14", "Hans", "14", "DL Fed. Rep. of Germany (230)", "", "230"},
        {"K1ABC", "<NAME:3>Bob <STATE:2>MA", "Bob", "05", "K United States (291)", "MA", "291"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const QString adi = QDir(temp.Root()).filePath("old.adi");
        {
            QFile f(adi);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // ADIF gives each value's length in its tag, so the call's length is inserted first: 6
            // for DL1ABC, 5 for K1ABC. The block around the file closes it, and so flushes it,
            // before the import reads it.
            f.write(QStringLiteral("<EOH>\n<CALL:%1>%2 <QSO_DATE:8>20190512 <TIME_ON:4>1200 <BAND:3>20m "
                                   "<MODE:2>CW %3 <EOR>\n")
                        .arg(qstrlen(c.call))
                        .arg(c.call, c.adif)
                        .toUtf8());
        }
        log.ADIFImport(adi);
        panel.ClearControls(false, true);
        QTest::keyClicks(panel.CallEdit, c.call);
        EXPECT_EQ(panel.NameEdit->text(), c.name);
        EXPECT_EQ(panel.CQZEdit->currentText(), c.zone);
        EXPECT_EQ(panel.DXCCEdit->currentText(), c.entity);
        EXPECT_EQ(panel.StateEdit->currentText(), c.state);

        panel.LogQSOActionExecute();
        TLogRecord logged;
        // The lambda leaves each parsed line in logged, and the search stops at the first match,
        // so logged holds the matching QSO afterwards. The date separates the new QSO from the
        // imported one of 2019 with the same call.
        const auto line = std::find_if(log.LogBook().begin(), log.LogBook().end(), [&](const QString& l) {
            logged.ExplodeQSOLine(l);
            return logged.Call() == c.call && logged.QSODate() == QDate(2026, 12, 12);
        });
        ASSERT_NE(line, log.LogBook().end());
        EXPECT_EQ(logged.DXCC(), c.dxcc);
        EXPECT_EQ(logged.Name(), c.name);
    }
}

namespace {

// Selects the whole call and types another over it, as the operator does.
void Overtype(QLineEdit* edit, const QString& call)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, call);
}

// Returns the last QSO with this call dated on the fixture's day, or an empty record if there is
// none. Callers have to check the call before they expect other fields to be empty.
TLogRecord LoggedToday(const TLogInterface& log, const QString& call)
{
    TLogRecord logged;
    for (const QString& l : log.LogBook()) {
        TLogRecord r;
        r.ExplodeQSOLine(l);
        if (r.Call() == call && r.QSODate() == QDate(2026, 12, 12))
            logged = r;
    }
    return logged;
}

} // namespace

// A call of no known country typed over a resolved one: nothing of the
// first call's zone, path or entity is left, on screen or in the QSO.
TEST_F(LogPanelSpotsTest, OvertypedCallKeepsNothingOfTheCallBefore)
{
    QTest::keyClicks(panel.CallEdit, "ZL2ABC");
    ASSERT_EQ(panel.CQZEdit->currentText(), "32");
    ASSERT_EQ(panel.ContEdit->currentText(), "OC");
    ASSERT_EQ(panel.DXCCEdit->currentText(), "ZL New Zealand (170)");
    ASSERT_EQ(panel.LabelPathInfo->text(), "40\u00b0 18300 km");

    Overtype(panel.CallEdit, "QA3ABC");
    EXPECT_EQ(panel.CallEdit->text(), "QA3ABC");
    EXPECT_EQ(panel.DXCCEdit->currentText(), "");
    EXPECT_EQ(panel.CQZEdit->currentText(), "");
    EXPECT_EQ(panel.ContEdit->currentText(), "");
    EXPECT_EQ(panel.LabelPathInfo->text(), "");

    panel.LogQSOActionExecute();
    const TLogRecord logged = LoggedToday(log, "QA3ABC");
    // Without this check an unlogged QSO would go unnoticed: the empty record returned then has no
    // zone and no entity either.
    ASSERT_EQ(logged.Call(), "QA3ABC");
    EXPECT_EQ(logged.CQZ(), "");
    EXPECT_EQ(logged.DXCC(), "");
}

// What the earlier QSOs gave the call before goes with it; what the operator
// typed over it or beside it stays.
TEST_F(LogPanelSpotsTest, OvertypedCallTakesBackTheEarlierQSOsDetailsButNotTheOperatorsTyping)
{
    const QString adi = QDir(temp.Root()).filePath("old.adi");
    {
        QFile f(adi);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<EOH>\n"
                "<CALL:6>ZL2ABC <QSO_DATE:8>20190512 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW <NAME:4>Hans "
                "<GRIDSQUARE:4>RE78 <QSL_VIA:5>ZL1XX <IOTA:6>OC-036 <EOR>\n"
                "<CALL:5>K1ABC <QSO_DATE:8>20190512 <TIME_ON:4>1300 <BAND:3>20m <MODE:2>CW <NAME:3>Bob "
                "<STATE:2>MA <EOR>\n");
    }
    log.ADIFImport(adi);

    // Each case types a known call, lets the operator's typing run, then types QA3ABC over the
    // call. The remaining columns are what must be left, so an empty string means the detail was
    // taken back.
    const struct {
        const char* first;
        std::function<void(TLogPanel&)> typing; // the operator's, after the first call
        const char* name;
        const char* locator;
        const char* qslVia;
        const char* iota;
        const char* state;
        const char* comment;
        const char* path;
    } cases[] = {
        {"ZL2ABC", [](TLogPanel&) {}, "", "", "", "", "", "", ""},
        {"K1ABC", [](TLogPanel&) {}, "", "", "", "", "", "", ""},
        {"ZL2ABC",
         [](TLogPanel& p) {
             // "Wim" replaces the name from the earlier QSO and so becomes the operator's own. The
             // comment was never filled by the log. Both stay, while RE78, ZL1XX and OC-036 go
             // with ZL2ABC.
             p.NameEdit->selectAll();
             QTest::keyClicks(p.NameEdit, "Wim");
             QTest::keyClicks(p.CommentEdit, "nice sig");
         },
         "Wim", "", "", "", "", "nice sig", ""},
        // A locator of the operator's keeps the path it gives.
        {"K1ABC",
         [](TLogPanel& p) {
             // QA3ABC has no known country, so the path expected here can only come from the typed
             // FN42, seen from the own locator JO31.
             p.LocatorEdit->selectAll();
             QTest::keyClicks(p.LocatorEdit, "FN42");
         },
         "", "FN42", "", "", "", "", "293\u00b0 5714 km"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        panel.ClearControls(false, true);
        QTest::keyClicks(panel.CallEdit, c.first);
        // Makes sure the earlier QSO did fill the panel; otherwise the empty fields expected below
        // would prove nothing.
        ASSERT_FALSE(panel.NameEdit->text().isEmpty());
        c.typing(panel);
        Overtype(panel.CallEdit, "QA3ABC");
        EXPECT_EQ(panel.NameEdit->text(), c.name);
        EXPECT_EQ(panel.LocatorEdit->text(), c.locator);
        EXPECT_EQ(panel.QSLInfoEdit->text(), c.qslVia);
        EXPECT_EQ(panel.IOTAEdit->text(), c.iota);
        EXPECT_EQ(panel.StateEdit->currentText(), c.state);
        EXPECT_EQ(panel.CommentEdit->text(), c.comment);
        EXPECT_EQ(panel.LabelPathInfo->text(), c.path);
    }
}
