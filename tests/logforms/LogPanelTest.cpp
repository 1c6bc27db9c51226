/*
 * Drives the logging panel as the operator and the radio do, and checks its widgets, the shared
 * log engine and the logbook file against each other. Typed or pasted text passes the field
 * filters, the call field updates reports, earlier details and the Log QSO action, and logging
 * writes a line that is read back from disk. Settings for contest mode, real time and editing
 * change which of these paths apply. Several steps depend on order: the mode is chosen before the
 * panel is cleared, and a QSO must be logged before it can be edited.
 */
#include "tests/logforms/LogPanelFixture.h"
#include "logforms/LogbookPanel.h"
#include <QTableView>

#include "countrydata/DXSpot.h"
#include "platform/FileDialog.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TextFit.h"

#include <QFileInfo>
#include <QPushButton>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QTimer>
#include <QDateEdit>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <sys/types.h>
#include <QTimeEdit>
#include <functional>

using logpaneltest::LogPanelTest;

namespace {

// One row for typing or pasting: the field's object name, the raw input and the whole text the
// field must show afterwards.
struct KeyCase {
    const char* field;
    const char* typed;
    const char* shown;
};

// Finds a field by its object name, so the tables can name fields as text. The result is null when
// no line edit has that name.
QLineEdit* Field(TLogPanel& p, const QString& name) { return p.findChild<QLineEdit*>(name); }

} // namespace

// Filters look at the position as well as the key. In a locator "jo" is raised to "JO", a leading
// digit is dropped, and the last pair is taken only in small letters, so "JO31LE" stops at "JO31".
// "EUX-12345" loses the X and everything after three digits, giving "EU-123".
TEST_F(LogPanelTest, KeyFiltersChangeOrDropKeysPerField)
{
    const KeyCase cases[] = {
        {"CallEdit", "qa1xyz", "QA1XYZ"},
        {"CallEdit", "QA#-1", "QA1"},
        {"CallEdit", "QA 1", "QA1"},          // no valid call yet: blank dropped
        {"CallEdit", "QA1XYZ 7", "QA1XYZ 7"}, // a valid call takes the blank
        {"CallEdit", "qa1/p?.", "QA1/P?."},
        {"LocatorEdit", "JO31LE", "JO31"},
        {"LocatorEdit", "JO31le", "JO31le"},
        {"LocatorEdit", "jo31", "JO31"},
        {"LocatorEdit", "1O", "O"},
        {"IOTAEdit", "eu-5", "EU-5"},
        {"IOTAEdit", "XEU", "EU"},
        {"IOTAEdit", "EUX-12345", "EU-123"},
        {"RSTsEdit", "5 7n", "57N"},
        {"QSLInfoEdit", "qa5xx", "QA5XX"},
    };
    for (const KeyCase& c : cases) {
        QLineEdit* e = Field(*panel, c.field);
        ASSERT_NE(e, nullptr) << c.field;
        // What a key does depends on the text already there, so each case has to start from an
        // empty field.
        e->clear();
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(e->text(), QString(c.shown)) << c.field << " typed " << c.typed;
    }
}

// Pasted text is judged character by character like typing. In "qa1 x#yz" the blank follows the
// valid call QA1 and stays; in "q a1" it follows a lone Q and is dropped. "jo31LEle" loses the
// capital pair and keeps the small one.
TEST_F(LogPanelTest, PastedTextPassesTheSameFilters)
{
    const KeyCase cases[] = {
        {"CallEdit", "qa1 x#yz", "QA1 XYZ"},
        {"CallEdit", "q a1", "QA1"},
        {"LocatorEdit", "jo31LEle", "JO31le"},
        {"IOTAEdit", "eu-005", "EU-005"},
    };
    for (const KeyCase& c : cases) {
        QLineEdit* e = Field(*panel, c.field);
        e->clear();
        QApplication::clipboard()->setText(c.typed);
        QTest::keySequence(e, QKeySequence::Paste);
        EXPECT_EQ(e->text(), QString(c.shown)) << c.field << " pasted " << c.typed;
    }
}

TEST_F(LogPanelTest, ContextMenuPastePassesTheFiltersToo)
{
    QApplication::clipboard()->setText("qa1 x#yz");
    bool pasted = false;
    // Queued before the menu is opened and run by the menu's own event loop, since pasted is
    // checked straight after sendEvent returns. Closing the popup ends that loop. The action is
    // found by its untranslated text, "&Paste".
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        for (QAction* a : popup->actions())
            if (a->text().startsWith("&Paste")) {
                a->trigger();
                pasted = true;
            }
        popup->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), panel->CallEdit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(panel->CallEdit, &menu);
    EXPECT_TRUE(pasted);
    EXPECT_EQ(panel->CallEdit->text(), "QA1 XYZ");
}

// The numbers-only option covers the received serial alone: "1a2" becomes "12" there, but "1A2" in
// the sent serial, where the letter is kept and raised.
TEST_F(LogPanelTest, SerialFieldsHonourNumbersOnlyAndBlankGoesBackToTheCall)
{
    panel->LogOptions().SetLoggingMode(TLoggingMode::lmContest);
    log.Contest.SetNumbersOnlySerialRX(true);
    QTest::keyClicks(panel->SRXEdit, "1a2");
    EXPECT_EQ(panel->SRXEdit->text(), "12");
    QTest::keyClicks(panel->STXEdit, "1a2");
    EXPECT_EQ(panel->STXEdit->text(), "1A2");

    // In contest mode the blank in the call field jumps to Ser RX.
    panel->activateWindow();
    panel->CallEdit->setFocus();
    QTest::keyClicks(panel->CallEdit, "QA1XYZ ");
    EXPECT_EQ(panel->CallEdit->text(), "QA1XYZ");
    // The focus is compared only if some widget has it, as the window may not become active on
    // each platform. The call without its blank is checked in either case.
    if (QApplication::focusWidget()) {
        EXPECT_EQ(QApplication::focusWidget(), panel->SRXEdit);
    }
}

// On leaving, the number is padded to three digits, so "EU-5" becomes "EU-005". A reference
// without a number, such as "EU-" or "E", is emptied, and a complete one is left alone.
TEST_F(LogPanelTest, IOTACompletesOnLeaving)
{
    const std::pair<const char*, const char*> cases[] = {
        {"EU-5", "EU-005"}, {"EU-05", "EU-005"}, {"EU-", ""}, {"E", ""}, {"EU-123", "EU-123"}};
    for (auto [typed, completed] : cases) {
        panel->IOTAEdit->setText(typed);
        Leave(panel->IOTAEdit);
        EXPECT_EQ(panel->IOTAEdit->text(), QString(completed)) << typed;
    }
}

// The design's 352 x 251, wider where the font needs room for the longer
// texts; kept whatever the panel is given.
TEST_F(LogPanelTest, StaysAtItsFixedSize)
{
    const QSize own = panel->size();
    EXPECT_GE(own.width(), 352);
    EXPECT_EQ(own.height(), 251);
    for (QSize s : {QSize(500, 500), QSize(10, 10), QSize(352, 300)}) {
        panel->resize(s);
        EXPECT_EQ(panel->size(), own);
    }
}

// Clearing empties the QSO's fields but keeps band and mode. The reports return to the mode's
// default rather than to nothing: a typed 57 becomes 59 in SSB. The search call in the log's
// filter is emptied too.
TEST_F(LogPanelTest, ClearControlsKeepsBandModeAndSetsTheModesReports)
{
    SelectBand("20m");
    SelectMode("SSB");
    panel->CallEdit->setText("QA1XYZ");
    panel->RSTsEdit->setText("57");
    panel->NameEdit->setText("Jim");
    panel->CommentEdit->setText("nice");
    panel->LocatorEdit->setText("JO31");
    panel->StateEdit->setCurrentIndex(3);
    panel->ContEdit->setCurrentIndex(3);
    panel->QSLsEdit->setCurrentIndex(1);
    panel->LabelRegionInfo->setText("Region");
    panel->LogEventLabel->setText("old");

    panel->ClearControls(false, true);
    EXPECT_EQ(panel->CallEdit->text(), "");
    EXPECT_EQ(panel->NameEdit->text(), "");
    EXPECT_EQ(panel->CommentEdit->text(), "");
    EXPECT_EQ(panel->LocatorEdit->text(), "");
    EXPECT_EQ(panel->StateEdit->currentIndex(), 0);
    EXPECT_EQ(panel->ContEdit->currentIndex(), 0);
    EXPECT_EQ(panel->QSLsEdit->currentIndex(), 0);
    EXPECT_EQ(panel->LabelRegionInfo->text(), "");
    EXPECT_EQ(panel->LogEventLabel->text(), "");
    EXPECT_EQ(panel->BandEdit->currentText(), "20m");
    EXPECT_EQ(panel->ModeEdit->currentText(), "SSB");
    EXPECT_EQ(panel->RSTsEdit->text(), "59");
    EXPECT_EQ(panel->RSTrEdit->text(), "59");
    EXPECT_EQ(log.LogFilter.CallToFind, "");

    // Without ClearLogMessage the status stays.
    panel->LogEventLabel->setText("kept");
    panel->ClearControls(false, false);
    EXPECT_EQ(panel->LogEventLabel->text(), "kept");
}

// Band, mode and propagation boxes are addressed by the enum's number, so an item inserted or
// sorted differently would select the wrong value. The zone box has 41 items because index 0 is
// blank, which puts zone 05 at index 5.
TEST_F(LogPanelTest, CombosIndexByOrdinal)
{
    EXPECT_EQ(panel->BandEdit->count(), 15);
    EXPECT_EQ(panel->BandEdit->itemText(int(TBand::bd20)), "20m");
    EXPECT_EQ(panel->ModeEdit->count(), 49);
    EXPECT_EQ(panel->ModeEdit->itemText(int(TQSOMode::qmFT8)), "FT8");
    EXPECT_EQ(panel->PropModeEdit->itemText(int(TPropMode::pmTR)), "TR");
    EXPECT_EQ(panel->CQZEdit->itemText(5), "05");
    EXPECT_EQ(panel->CQZEdit->count(), 41);
    EXPECT_EQ(panel->StateEdit->itemText(1), "AK");
    EXPECT_EQ(panel->StateEdit->itemText(12), "HI");
    QStringList continents;
    for (int i = 0; i < panel->ContEdit->count(); ++i)
        continents << panel->ContEdit->itemText(i);
    EXPECT_EQ(continents, QStringList({"", "NA", "SA", "EU", "AF", "OC", "AS", "AN"}));
    EXPECT_EQ(panel->QSLrEdit->itemText(4), "V");
    EXPECT_EQ(panel->DateEdit->displayFormat(), "dd.MM.yyyy");
    EXPECT_EQ(panel->UTCEdit->displayFormat(), "HH:mm");
}

// --- radio following and clock ------------------------------------------------------

TEST_F(LogPanelTest, FollowsTheRadioOnlyInRealTimeOutsideEditMode)
{
    // The radio's side is driven through the ILogPanel interface. Sidebands and variants fold into
    // one logged mode: mdFM_N into FM, mdCW_R into CW, mdUSB into SSB.
    panels::ILogPanel& radio = *panel;
    radio.SetBandA(TBand::bd20);
    radio.SetMode(TMode::mdCW);
    radio.SetFrequencyA(14025000);
    EXPECT_EQ(panel->BandEdit->currentText(), "20m");
    EXPECT_EQ(panel->ModeEdit->currentText(), "CW");
    EXPECT_EQ(panel->FrequencyA(), 14025000);

    const std::pair<TMode, const char*> modes[] = {{TMode::mdFM, "FM"},     {TMode::mdFM_N, "FM"},
                                                   {TMode::mdAM, "AM"},     {TMode::mdPKT_U, "PKT"},
                                                   {TMode::mdPKT_FM, "PKT"}, {TMode::mdUSB, "SSB"},
                                                   {TMode::mdFSK_R, "RTTY"}, {TMode::mdCW_R, "CW"}};
    for (auto [mode, name] : modes) {
        radio.SetMode(mode);
        EXPECT_EQ(panel->ModeEdit->currentText(), QString(name)) << int(mode);
    }

    // bdAll is no single band, so the box keeps the last real one.
    radio.SetBandA(TBand::bdAll);
    EXPECT_EQ(panel->BandEdit->currentText(), "20m");

    panel->RealTimeCheckBox->click();
    ASSERT_FALSE(panel->RealTimeCheckBox->isChecked());
    // With real time off the boxes stand still, but the radio's mode is remembered: ticking the
    // box again shows SSB without a new report from the radio.
    radio.SetBandA(TBand::bd40);
    radio.SetMode(TMode::mdUSB);
    EXPECT_EQ(panel->BandEdit->currentText(), "20m");
    EXPECT_EQ(panel->ModeEdit->currentText(), "CW");
    EXPECT_FALSE(panel->UTCTimer().Enabled());
    EXPECT_FALSE(panel->DateEdit->isHidden());

    // Ticking again takes the radio's mode over.
    panel->RealTimeCheckBox->click();
    EXPECT_EQ(panel->ModeEdit->currentText(), "SSB");
    EXPECT_TRUE(panel->UTCTimer().Enabled());
}

// No band or mode is set before logging, so 40m and CW are the panel's starting values. They must
// still be shown after the radio reports 20 m and USB during the edit.
TEST_F(LogPanelTest, EditedQSOIsNotChangedByTheRadio)
{
    panel->CallEdit->setText("QA1XYZ");
    panel->LogQSOActionExecute();
    ASSERT_EQ(FileLines().size(), 1);
    log.EditQSO(0);
    ASSERT_TRUE(log.EditMode());
    EXPECT_EQ(panel->CallEdit->text(), "QA1XYZ");
    EXPECT_EQ(logQSO.text(), "Save QSO");
    EXPECT_FALSE(panel->QSLsEdit->isHidden());

    panel->SetBandA(TBand::bd20);
    panel->SetMode(TMode::mdUSB);
    EXPECT_EQ(panel->BandEdit->currentText(), "40m");
    EXPECT_EQ(panel->ModeEdit->currentText(), "CW");

    // A spot double click changes nothing either.
    TSpot spot;
    spot.SetCall("QA9ZZZ");
    panel->SpotDblClick(spot);
    EXPECT_EQ(panel->CallEdit->text(), "QA1XYZ");
}

// The clock gives the time and the timers make the panel look at it, so both are advanced.
// 14:25:37 plus 30 seconds is 14:26:07, hence the new minute. In edit mode two more minutes pass
// and the label must stay at 14:26.
TEST_F(LogPanelTest, ClockShowsUTCAndStopsInEditMode)
{
    timers.Advance(1000);
    EXPECT_EQ(panel->LabelDateTime->text(), "2026-12-12 14:25");
    clock.Advance(30 * 1000);
    timers.Advance(1000);
    EXPECT_EQ(panel->LabelDateTime->text(), "2026-12-12 14:26");
    EXPECT_EQ(panel->DateEdit->date(), QDate(2026, 12, 12));

    panel->CallEdit->setText("QA1XYZ");
    panel->LogQSOActionExecute();
    log.EditQSO(0);
    clock.Advance(120 * 1000);
    timers.Advance(1000);
    EXPECT_EQ(panel->LabelDateTime->text(), "2026-12-12 14:26");
}

// --- reports, shorthands, frequency command ---------------------------------------------

TEST_F(LogPanelTest, CallFieldShorthandSetsTheSentReport)
{
    // Digits after the call become the sent report. In CW one digit is the strength, so 7 gives
    // 579 and 0 gives 599; two digits get a closing 9, and three are taken as they are. In SSB 3
    // gives 53. In FT8 the shorthand is ignored and the default -15 stays.
    struct Case {
        const char* mode;
        const char* typed;
        const char* call;
        const char* rst;
    } cases[] = {
        {"CW", "QA1XYZ 7", "QA1XYZ", "579"},   {"CW", "QA1XYZ 5", "QA1XYZ", "559"},
        {"CW", "QA1XYZ 57", "QA1XYZ", "579"},  {"CW", "QA1XYZ 448", "QA1XYZ", "448"},
        {"SSB", "QA1XYZ 57", "QA1XYZ", "57"},  {"SSB", "QA1XYZ 3", "QA1XYZ", "53"},
        {"CW", "QA1XYZ 0", "QA1XYZ", "599"},   {"FT8", "QA1XYZ 5", "QA1XYZ", "-15"},
        {"CW", "QA1XYZ", "QA1XYZ", "599"},
    };
    for (const Case& c : cases) {
        // The mode comes first because ClearControls sets the reports from it. The last case, a
        // call with no digits behind it, relies on this to find 599.
        SelectMode(c.mode);
        panel->ClearControls(false, true);
        panel->CallEdit->setText(c.typed);
        EXPECT_EQ(log.LogRecord.LogWindowCall, QString(c.call)) << c.typed;
        EXPECT_EQ(panel->RSTsEdit->text(), QString(c.rst)) << c.mode << " " << c.typed;
    }
}

// Digital reports are completed to a sign and two digits when the field is left. A number without
// a sign counts as negative, so 7 becomes -07, while 0 becomes +00 and an empty field -15. In CW
// leaving the field changes nothing, and a lone 7 stays.
TEST_F(LogPanelTest, DigitalReportsAreFormattedOnLeaving)
{
    const std::pair<const char*, const char*> cases[] = {
        {"7", "-07"}, {"+4", "+04"}, {"0", "+00"}, {"", "-15"}, {"-123", "-12"}, {"12", "-12"}, {"+15", "+15"}};
    SelectMode("FT8");
    for (auto [typed, shown] : cases) {
        panel->RSTsEdit->setText(typed);
        Leave(panel->RSTsEdit);
        EXPECT_EQ(panel->RSTsEdit->text(), QString(shown)) << typed;
    }
    SelectMode("CW");
    panel->RSTrEdit->setText("7");
    Leave(panel->RSTrEdit);
    EXPECT_EQ(panel->RSTrEdit->text(), "7");
}

// Choosing FT4 does not leave that item selected: the box moves to MFSK and the submode box takes
// FT4. The report still follows the digital form, and going to CW must clear the submode and bring
// back 599.
TEST_F(LogPanelTest, FT4IsShownAsMFSKWithItsSubmode)
{
    SelectMode("FT4");
    EXPECT_EQ(panel->ModeEdit->currentText(), "MFSK");
    EXPECT_EQ(panel->SubModeEdit->currentText(), "FT4");
    EXPECT_EQ(panel->RSTsEdit->text(), "-15");
    EXPECT_EQ(panel->RSTsEdit->maxLength(), 3);
    SelectMode("CW");
    EXPECT_EQ(panel->SubModeEdit->currentText(), "");
    EXPECT_EQ(panel->RSTsEdit->text(), "599");
}

// Digits are read as kHz and filled up with zeros for the band: 1402 on 20 m means 14020 kHz, 18
// on 160 m means 1800 kHz. Zero is the answer for a single digit, for a result outside the band's
// limits, such as 10151 on 30 m, and for a number too long for the result type.
TEST_F(LogPanelTest, FrequencyFromDigitsUsesItsOwnBandTable)
{
    struct Case {
        TBand band;
        const char* digits;
        int32_t hz;
    } cases[] = {
        {TBand::bd40, "7025", 7025000},      {TBand::bd20, "14025", 14025000}, {TBand::bd20, "1402", 14020000},
        {TBand::bd160, "18", 1800000},       {TBand::bd6, "5011", 50110000},   {TBand::bd40, "7", 0},
        {TBand::bd40, "8000", 0},            {TBand::bd2, "7025", 0},          {TBand::bd30, "10151", 0},
        {TBand::bd40, "71000000000000", 0},  {TBand::bd40, "7400", 7400000},   {TBand::bd17, "18068", 18068000},
    };
    for (const Case& c : cases) {
        panel->SetBandA(c.band);
        EXPECT_EQ(panel->FrequencyFromDigits(c.digits), c.hz) << int(c.band) << " " << c.digits;
    }
}

// Digits alone are a tuning command, never a QSO. On 40 m 7025 tunes once. On 2 m the same digits
// fit no frequency, so nothing is added to tuned, yet the field is cleared all the same.
TEST_F(LogPanelTest, DigitsInTheCallFieldTuneTheRadioAndLogNothing)
{
    panel->SetBandA(TBand::bd40);
    panel->CallEdit->setText("7025");
    EXPECT_TRUE(logQSO.isEnabled());
    panel->LogQSOActionExecute();
    EXPECT_EQ(tuned, QList<int32_t>({7025000}));
    EXPECT_EQ(panel->CallEdit->text(), "");
    EXPECT_TRUE(FileLines().isEmpty());

    panel->SetBandA(TBand::bd2);
    panel->CallEdit->setText("7025");
    panel->LogQSOActionExecute();
    EXPECT_EQ(tuned.size(), 1);
    EXPECT_EQ(panel->CallEdit->text(), "");

    // A single digit tunes nothing but is a command all the same.
    panel->CallEdit->setText("7");
    EXPECT_TRUE(panel->IsTextCommand(false));
}

// A call needs more than letters or digits in any mix: QA1 is valid with three characters, QAX is
// not, but the four letters QQXZ are. For the lookup the question mark and a report after the call
// are removed, while "/P" stays.
TEST_F(LogPanelTest, ValidCallsAndTheLookupCall)
{
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"QQXZ", true, "QQXZ"},       {"QA", false, "QA"},         {"QAX", false, "QAX"},
        {"QA1", true, "QA1"},         {"123", false, "123"},       {"QA1?YZ", true, "QA1YZ"},
        {"QA1XYZ 599", true, "QA1XYZ"}, {"QA1/P", true, "QA1/P"},
    };
    for (auto [text, valid, lookup] : cases) {
        panel->CallEdit->setText(text);
        EXPECT_EQ(panel->IsValidCallsign(), valid) << text;
        EXPECT_EQ(panel->GetLookupCallsign(), QString(lookup)) << text;
    }
}

// Log QSO is enabled only when it can log; disabled, its button and item
// say why.
TEST_F(LogPanelTest, ActionsNeedAFileNameAndAUsableCallAndSayWhy)
{
    QAction exportAction("export"), importAction("import");
    panel->SetLogExportAction(&exportAction);
    panel->SetLogImportAction(&importAction);
    // Each call of this helper also checks that the button and the action give the same reason and
    // that it fits the status line, so every state below is tested for both.
    const auto why = [&] {
        EXPECT_EQ(panel->LogQSOButton->toolTip(), logQSO.toolTip());
        // Readable whole in the panel's status line, where Return shows it.
        EXPECT_LE(panel->LogEventLabel->fontMetrics().horizontalAdvance(logQSO.toolTip()),
                  panel->LogEventLabel->contentsRect().width())
            << logQSO.toolTip().toStdString();
        return logQSO.toolTip();
    };
    panel->CallEdit->setText("QA");
    EXPECT_FALSE(logQSO.isEnabled());
    EXPECT_TRUE(why().contains("type the call")) << why().toStdString();
    panel->CallEdit->setText("QA1XYZ");
    EXPECT_TRUE(logQSO.isEnabled());
    EXPECT_TRUE(panel->LogQSOBlocker().isEmpty());

    log.LogFileName.clear();
    panel->UpdateActions();
    EXPECT_FALSE(logQSO.isEnabled());
    EXPECT_FALSE(exportAction.isEnabled());
    EXPECT_FALSE(importAction.isEnabled());
    EXPECT_TRUE(why().contains("No logbook open")) << why().toStdString();
    // Now two reasons hold at once, as the logbook name is still empty. The missing own call is
    // the one that must be named.
    log.SetMyCall("");
    panel->UpdateActions();
    EXPECT_TRUE(why().contains("Set your call sign")) << why().toStdString();
    // Return with Log QSO disabled shows the same reason in the panel.
    panel->SayWhyNotLogged();
    EXPECT_EQ(panel->LogEventLabel->text(), why());
    log.SetMyCall("XX1AA");

    // Contest mode needs both serials.
    log.LogFileName = "station.log";
    panel->LogOptions().SetLoggingMode(TLoggingMode::lmContest);
    panel->UpdateActions();
    EXPECT_FALSE(logQSO.isEnabled());
    EXPECT_TRUE(why().contains("serial numbers")) << why().toStdString();
    panel->STXEdit->setText("001");
    // UpdateActions is not called after this: filling in the second serial has to enable the
    // action by itself.
    panel->SRXEdit->setText("12");
    EXPECT_TRUE(logQSO.isEnabled());
}

// A logbook that opens while the program runs (the first call set in
// Settings) brings import and export back, whatever the call field holds.
TEST_F(LogPanelTest, ImportAndExportComeBackWhenALogbookOpens)
{
    QAction exportAction("export"), importAction("import");
    panel->SetLogExportAction(&exportAction);
    panel->SetLogImportAction(&importAction);
    log.LogFileName.clear();
    panel->UpdateActions();
    ASSERT_FALSE(exportAction.isEnabled());
    ASSERT_FALSE(importAction.isEnabled());

    log.LogFileName = "station.log";
    // Reopening alone must enable both actions. The loop then shows that they do not depend on the
    // call field, even where Log QSO would be disabled.
    panel->Open();
    EXPECT_TRUE(exportAction.isEnabled());
    EXPECT_TRUE(importAction.isEnabled());
    for (const char* call : {"", "QA", "QA1XYZ"}) {
        panel->CallEdit->setText(call);
        EXPECT_TRUE(exportAction.isEnabled()) << call;
        EXPECT_TRUE(importAction.isEnabled()) << call;
    }
}

// Leaving contest logging gives back the regular layout as it was: Log QSO
// for the call already typed, and no state box the contest showed.
TEST_F(LogPanelTest, LeavingContestLoggingRestoresTheRegularLayout)
{
    // Lets pending layout work finish first. isVisibleTo asks whether a field would show inside
    // the panel, whatever the state of the window itself.
    QCoreApplication::processEvents();
    ASSERT_FALSE(panel->StateEdit->isVisibleTo(panel.get()));
    panel->CallEdit->setText("QA1XYZ");
    ASSERT_TRUE(logQSO.isEnabled());
    ASSERT_EQ(panel->LogEventLabel->text(), "0 QSOs with QA1XYZ -- new on 40m ");

    // As the Log menu switches: the mode, then its state options.
    log.SetLoggingMode(TLoggingMode::lmContest);
    log.Contest.SetUSState = true;
    log.SetShowUSState(true);
    EXPECT_FALSE(logQSO.isEnabled());
    EXPECT_EQ(logQSO.toolTip(), "Not logged: both serial numbers needed");
    EXPECT_TRUE(panel->StateEdit->isVisibleTo(panel.get()));
    // Puts the reason over the worked-before report on the status line. That gives the later
    // switch to regular logging something to take back.
    panel->SayWhyNotLogged(); // Return
    EXPECT_EQ(panel->LogEventLabel->text(), "Not logged: both serial numbers needed");

    log.SetLoggingMode(TLoggingMode::lmRegular);
    EXPECT_TRUE(logQSO.isEnabled());
    EXPECT_TRUE(panel->LogQSOButton->isEnabled());
    EXPECT_EQ(logQSO.toolTip(), "Log the QSO (Return)");
    // The reason no longer holds: the status line is given back.
    EXPECT_EQ(panel->LogEventLabel->text(), "0 QSOs with QA1XYZ -- new on 40m ");
    EXPECT_EQ(panel->LogEventLabel->toolTip(), "0 QSOs with QA1XYZ -- new on 40m ");
    EXPECT_FALSE(panel->StateEdit->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->LabelOf(panel->StateEdit)->isVisibleTo(panel.get()));
    EXPECT_FALSE(panel->STXEdit->isVisibleTo(panel.get()));
    EXPECT_TRUE(panel->NameEdit->isVisibleTo(panel.get()));
    // The state option set in the contest keeps to contests.
    log.SetShowUSState(false);
    // The option is switched off and on again so that it really changes while regular logging is
    // active; the state box must stay hidden even then.
    log.SetShowUSState(true);
    EXPECT_FALSE(panel->StateEdit->isVisibleTo(panel.get()));

    panel->LogQSOActionExecute();
    ASSERT_EQ(FileLines().size(), 1);
    EXPECT_TRUE(FileLines()[0].contains(";QA1XYZ;")) << FileLines()[0].toStdString();
}

// The worked-before report reads whole on the status line at its width:
// the longest form that fits, never without band and mode; the hint keeps
// the whole report.
TEST_F(LogPanelTest, TheWorkedBeforeReportFitsTheStatusLineWithBandAndMode)
{
    // Adds a QSO straight through the log engine, without the panel. AddQSO takes its data from
    // log.LogRecord, so the finished record is assigned there first.
    const auto logged = [&](const char* call, const char* band, const char* mode, const char* date) {
        TLogRecord r;
        r.SetStationCallsign("XX1AA");
        r.SetCall(call);
        r.SetQSODateAsString(date);
        r.SetTimeOnAsString("1234");
        r.SetBandAsString(band);
        r.SetModeAsString(mode);
        log.LogRecord = r;
        ASSERT_TRUE(log.AddQSO());
    };
    logged("DL1ABC", "20m", "CW", "20190512");
    logged("DL1ABC/QRP", "160m", "RTTY", "20190101");
    logged("DL1ABC/QRP", "160m", "RTTY", "20190102");
    logged("QA1X", "20m", "CW", "20190103");
    // The forms run from longest to shortest. The mode is named only if the call was worked in it:
    // DL1ABC was logged in CW, so with SSB chosen the report ends at the band. The full form then
    // keeps a blank where the mode would stand.
    const struct {
        const char* call;
        const char* band;
        const char* mode;
        QStringList forms; // whole first, the hint's
    } cases[] = {
        {"DL1ABC", "20m", "CW",
         {"1 QSO with DL1ABC -- worked before on 20m CW", "1 QSO with DL1ABC -- worked on 20m CW",
          "1 QSO -- worked before on 20m CW", "1 QSO -- worked on 20m CW"}},
        {"DL1ABC", "20m", "SSB",
         {"1 QSO with DL1ABC -- worked before on 20m ", "1 QSO with DL1ABC -- worked on 20m",
          "1 QSO -- worked before on 20m", "1 QSO -- worked on 20m"}},
        {"DL1ABC/QRP", "160m", "RTTY",
         {"2 QSOs with DL1ABC/QRP -- worked before on 160m RTTY", "2 QSOs with DL1ABC/QRP -- worked on 160m RTTY",
          "2 QSOs -- worked before on 160m RTTY", "2 QSOs -- worked on 160m RTTY"}},
        {"QA1X", "40m", "CW", {"1 QSO with QA1X -- new on 40m ", "1 QSO -- new on 40m"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forms.front().toStdString());
        SelectBand(c.band);
        SelectMode(c.mode);
        panel->CallEdit->clear();
        QTest::keyClicks(panel->CallEdit, c.call);
        // The helper returns an empty string when the label shows the longest of the forms that
        // fits, so the check holds for different fonts. The tool tip must carry the first, full
        // form regardless.
        EXPECT_EQ(testsupport::NotLongestFormThatFits(*panel->LogEventLabel, c.forms), "");
        EXPECT_EQ(panel->LogEventLabel->toolTip(), c.forms.front());
    }
    EXPECT_EQ(panel->LogEventLabel->contentsRect().width(), 262);
}

// Every file dialog of the panel opens in a folder that is there, the log
// folder unless another was used since, and New Log proposes a free name.
TEST_F(LogPanelTest, FileDialogsOpenInTheLogFolderWithANameInIt)
{
    // Neither this folder nor the last export folder exists, and the other two remembered folders
    // are empty. The requests must therefore all fall back to the log folder, which has to be
    // created before a dialog is given it.
    log.LogFolder = temp.Root() + "/fresh/logs"; // not made yet
    log.LastExportFolder = temp.Root() + "/gone";
    log.LastLoTWExportFolder.clear();
    log.LastImportFolder.clear();
    QList<platform::TSaveFileRequest> asked;
    // Records the request and answers without a file name, as for a cancelled dialog, so no
    // logbook is switched and nothing is exported. The same answer serves open and save dialogs.
    const auto answer = [&](const platform::TSaveFileRequest& r) {
        asked << r;
        return QString();
    };
    platform::SetSaveFileAnswerer(answer);
    platform::SetOpenFileAnswerer(answer);
    panel->NewLogActionExecute();
    panel->OpenLogActionExecute();
    panel->LogExportActionExecute(TLogPanel::kTagADIFExport);
    panel->LogExportActionExecute(TLogPanel::kTagLoTWExport);
    panel->LogImportActionExecute();
    // The answerers are removed before the first ASSERT, which could end the test early and leave
    // them referring to the local list.
    platform::SetSaveFileAnswerer({});
    platform::SetOpenFileAnswerer({});
    ASSERT_EQ(asked.size(), 5);
    for (const platform::TSaveFileRequest& r : asked) {
        EXPECT_EQ(r.Folder, log.LogFolder) << r.Title.toStdString();
        EXPECT_TRUE(QFileInfo(r.Folder).isDir()) << r.Title.toStdString();
    }
    EXPECT_EQ(asked[0].ProposedName, "logbook.log") << "New Log";
    EXPECT_EQ(asked[1].ProposedName, "station.log") << "Open Log";
    EXPECT_TRUE(asked[2].ProposedName.startsWith("xx1aa_")) << asked[2].ProposedName.toStdString();
    EXPECT_TRUE(asked[3].ProposedName.startsWith("xx1aa_")) << asked[3].ProposedName.toStdString();
}

// --- logging ---------------------------------------------------------------------------

TEST_F(LogPanelTest, LogsTheQSOIntoTheFileAtOnce)
{
    panel->SetBandA(TBand::bd20);
    panel->SetMode(TMode::mdCW);
    panel->SetFrequencyA(14025000);
    QTest::keyClicks(panel->CallEdit, "qa1xyz 7");
    panel->NameEdit->setText("Jim");
    panel->LogQSOActionExecute();

    const QStringList lines = FileLines();
    ASSERT_EQ(lines.size(), 1);
    TLogRecord r;
    // The line is read back from the file, so a QSO held only in memory would not pass. The typed
    // "qa1xyz 7" must have been split into the call and the report 579.
    ASSERT_TRUE(r.ExplodeQSOLine(lines[0]).Ok);
    EXPECT_EQ(r.Call(), "QA1XYZ");
    EXPECT_EQ(r.RSTSent(), "579");
    EXPECT_EQ(r.Band(), TBand::bd20);
    EXPECT_EQ(r.Mode(), TQSOMode::qmCW);
    EXPECT_EQ(r.Freq(), 14025000);
    EXPECT_EQ(r.Name(), "Jim");
    EXPECT_EQ(r.QSODate(), QDate(2026, 12, 12));
    // Regular logging keeps whole minutes.
    EXPECT_EQ(r.TimeOn(), 14 * 3600 + 25 * 60);
    EXPECT_EQ(panel->CallEdit->text(), "");
    EXPECT_EQ(panel->LogEventLabel->text(), "QA1XYZ logged");

    // Typing it again finds it.
    panel->CallEdit->setText("QA1XYZ");
    EXPECT_TRUE(panel->LogEventLabel->toolTip().contains("worked before on 20m CW"))
        << panel->LogEventLabel->toolTip().toStdString();
    panel->CallEdit->setText("QA2ABC");
    EXPECT_TRUE(panel->LogEventLabel->text().contains("QA2ABC -- new on 20m")) << panel->LogEventLabel->text().toStdString();
}

// With the radio silent the frequency logged is not the radio's now: the
// log event says whose it is, before and after the radio's first report.
// Before any report there is none that lies in the QSO's band.
TEST_F(LogPanelTest, AQSOLoggedWhileTheRadioIsSilentSaysWhoseFrequencyItHas)
{
    // The rows build on each other and must keep their order. First the silent radio has reported
    // no frequency, then one is known but may be old, and last the radio answers again, which
    // removes the remark although the frequency is the same.
    panel->SetBandA(TBand::bd20);
    panel->SetMode(TMode::mdCW);
    panel->SetRadioAnswering(false);
    const struct {
        const char* call;
        std::function<void()> before;
        int32_t freq;
        const char* event;
        const char* shown; // what the status line keeps of it
    } rows[] = {
        {"QA1XYZ", [] {}, 0, "QA1XYZ logged on 20m without a frequency: the radio reported none", "without a frequency"},
        {"QA2ABC", [&] { panel->SetFrequencyA(14025000); }, 14025000,
         "QA2ABC logged on 14025.0 kHz, the last frequency the radio reported", "radio's last"},
        {"QA3DEF", [&] { panel->SetRadioAnswering(true); }, 14025000, "QA3DEF logged", "QA3DEF logged"},
    };
    for (const auto& row : rows) {
        row.before();
        panel->CallEdit->setText(row.call);
        panel->LogQSOActionExecute();
        TLogRecord r;
        // Looks at the newest line. With an empty file, value(-1) gives an empty string, so the
        // test fails at the parse instead of reading outside the list.
        ASSERT_TRUE(r.ExplodeQSOLine(FileLines().value(FileLines().size() - 1)).Ok) << row.call;
        EXPECT_EQ(r.Call(), row.call);
        EXPECT_EQ(r.Freq(), row.freq) << row.call;
        EXPECT_EQ(panel->LogEventLabel->toolTip(), row.event);
        const QString shown = panel->LogEventLabel->text();
        EXPECT_TRUE(shown.contains(row.shown)) << shown.toStdString();
        EXPECT_LE(panel->LogEventLabel->fontMetrics().horizontalAdvance(shown),
                  panel->LogEventLabel->contentsRect().width())
            << shown.toStdString();
    }
}

// Side A is on 40 m and side B on 80 m. With Split set, the logged receive band and frequency must
// be those of side B, 3790000 Hz.
TEST_F(LogPanelTest, SplitAcrossBandsLogsTheReceiveSide)
{
    panel->SetBandA(TBand::bd40);
    panel->SetFrequencyA(7050000);
    panel->SetBandB(TBand::bd80);
    panel->SetFrequencyB(3790000);
    panel->Split = true;
    panel->CallEdit->setText("QA1XYZ");
    panel->LogQSOActionExecute();
    TLogRecord r;
    ASSERT_TRUE(r.ExplodeQSOLine(FileLines().value(0)).Ok);
    EXPECT_EQ(r.BandRX(), TBand::bd80);
    EXPECT_EQ(r.FreqRX(), 3790000);
}

TEST_F(LogPanelTest, ContestLoggingKeepsSecondsSerialsAndZones)
{
    // Contest options are set on the log's contest data as well as through LogOptions. The first
    // number is 007, and the next keeps its width, 008. A received 5 is written as 05 and, with
    // SetCQZone on, is also taken as the CQ zone.
    panel->LogOptions().SetLoggingMode(TLoggingMode::lmContest);
    log.Contest.SetIncrementSerialNumbersTX(true);
    panel->LogOptions().SetIncrementSerialNumbersTX(true);
    log.Contest.SetCQZone = true;
    panel->CallEdit->setText("QA1XYZ");
    panel->STXEdit->setText("007");
    panel->SRXEdit->setText("5");
    panel->LogQSOActionExecute();

    TLogRecord r;
    ASSERT_TRUE(r.ExplodeQSOLine(FileLines().value(0)).Ok);
    EXPECT_EQ(r.TimeOn(), 14 * 3600 + 25 * 60 + 37);
    EXPECT_EQ(r.STX(), "007");
    EXPECT_EQ(r.SRX(), "05");
    EXPECT_EQ(r.CQZ(), "05");
    EXPECT_EQ(panel->STXEdit->text(), "008");
    EXPECT_EQ(TLogPanel::NextSerialNumberTX(), "008");

    // A Ser TX that is no number is not incremented, and the operator is told.
    panel->CallEdit->setText("QA2XYZ");
    // The QSO is still logged, which makes two lines, but "X1" has no successor, so the counter
    // stays at 8.
    panel->STXEdit->setText("X1");
    panel->SRXEdit->setText("14");
    panel->LogQSOActionExecute();
    EXPECT_EQ(FileLines().size(), 2);
    EXPECT_EQ(log.Contest.NextSerialNumber, 8u);
}

TEST_F(LogPanelTest, IncompleteRecordKeepsTheFieldsAndSaysWhatIsMissing)
{
    // Index 0 is the blank band. The record is then incomplete, and the panel must keep what was
    // typed so the operator can add the band and log again.
    panel->BandEdit->setCurrentIndex(0);
    panel->CallEdit->setText("QA1XYZ");
    panel->NameEdit->setText("Jim");
    panel->LogQSOActionExecute();
    EXPECT_TRUE(FileLines().isEmpty());
    EXPECT_EQ(panel->CallEdit->text(), "QA1XYZ");
    EXPECT_EQ(panel->NameEdit->text(), "Jim");
    EXPECT_TRUE(panel->LogEventLabel->text().contains("band")) << panel->LogEventLabel->text().toStdString();
}

TEST_F(LogPanelTest, ReadOnlyLogbookKeepsTheFieldsAndReports)
{
    // The folder refuses writes for the life of this object. Where the system lets them through
    // anyway, the failure cannot be produced and the test is skipped.
    testsupport::ReadOnlyFolder readOnly(folder);
    if (!readOnly.Made())
        GTEST_SKIP() << "this system lets every write through";
    panel->CallEdit->setText("QA1XYZ");
    panel->CommentEdit->setText("first QSO");
    panel->LogQSOActionExecute();
    EXPECT_EQ(panel->CallEdit->text(), "QA1XYZ");
    EXPECT_EQ(panel->CommentEdit->text(), "first QSO");
    EXPECT_TRUE(panel->LogEventLabel->text().contains("not logged")) << panel->LogEventLabel->text().toStdString();
    // A QSO that could not be written must not stay in memory either, or the logbook shown would
    // differ from its file.
    EXPECT_TRUE(log.LogBook().empty());
}

TEST_F(LogPanelTest, LoadingAQSOForEditingFillsTheFields)
{
    TLogRecord r;
    r.SetStationCallsign("XX1AA");
    r.SetCall("QA1XYZ");
    r.SetQSODateAsString("20261101");
    r.SetTimeOnAsString("1234");
    r.SetBandAsString("15m");
    r.SetModeAsString("SSB");
    r.SetRSTSent("57");
    r.SetCQZ("A5");
    r.SetContAsString("EU");
    r.SetQSLSent("R");
    r.SetIOTA("EU-005");
    panel->CallEdit->setText("QA1XYZ");
    // Assigned after the call is typed, because the call field writes to log.LogRecord as well and
    // would otherwise alter the prepared record.
    log.LogRecord = r;
    ASSERT_TRUE(log.AddQSO());
    panel->ClearControls(false, true);
    // Leaves a different zone in the box, so that loading the QSO has to replace it and cannot
    // pass by leaving the field alone.
    panel->CQZEdit->setCurrentIndex(14);

    log.EditQSO(0);
    EXPECT_EQ(panel->CallEdit->text(), "QA1XYZ");
    EXPECT_EQ(panel->BandEdit->currentText(), "15m");
    EXPECT_EQ(panel->ModeEdit->currentText(), "SSB");
    EXPECT_EQ(panel->RSTsEdit->text(), "57");
    EXPECT_EQ(panel->DateEdit->date(), QDate(2026, 11, 1));
    EXPECT_EQ(panel->UTCEdit->time(), QTime(12, 34));
    EXPECT_EQ(panel->ContEdit->currentText(), "EU");
    EXPECT_EQ(panel->QSLsEdit->currentText(), "R");
    EXPECT_EQ(panel->IOTAEdit->text(), "EU-005");
    // A zone that is no number is shown as the QSO has it, and kept.
    EXPECT_EQ(panel->CQZEdit->currentText(), "A5");

    // Saving with a changed comment rewrites the QSO and clears the panel.
    panel->CommentEdit->setText("edited");
    panel->LogQSOActionExecute();
    EXPECT_FALSE(log.EditMode());
    EXPECT_EQ(panel->CallEdit->text(), "");
    ASSERT_EQ(FileLines().size(), 1);
    TLogRecord saved;
    ASSERT_TRUE(saved.ExplodeQSOLine(FileLines()[0]).Ok);
    EXPECT_EQ(saved.Comment(), "edited");
    EXPECT_EQ(saved.QSODate(), QDate(2026, 11, 1));
    EXPECT_EQ(saved.CQZ(), "A5");
    // "A5" was in the list only while its QSO was open. Once it is saved the item must be gone, as
    // the zones are found by their index.
    EXPECT_EQ(panel->CQZEdit->findText("A5"), -1);
}

// --- call analysis ------------------------------------------------------------------------

TEST_F(LogPanelTest, StatesSelectTheirZoneAndEntitiesTheirState)
{
    // The zone follows from the state, not from the country as a whole: neighbouring rows such as
    // WY in 04 and WV in 05 show that each state has its own.
    const std::pair<const char*, const char*> zones[] = {
        {"TX", "04"}, {"AK", "01"}, {"HI", "31"}, {"CA", "03"}, {"NY", "05"}, {"WY", "04"}, {"WV", "05"}};
    for (auto [state, zone] : zones) {
        panel->StateEdit->setCurrentIndex(panel->StateEdit->findText(state));
        panel->SelectStateZone();
        EXPECT_EQ(panel->CQZEdit->currentText(), QString(zone)) << state;
    }

    // Alaska and Hawaii are entities that fix their state. The United States (291) covers many, so
    // the chosen TX stays. Germany (230) has none here, which clears and disables the box. An
    // unknown number changes nothing, whereas 0 selects the blank entity.
    panel->SelectDXCCEntity(6);
    EXPECT_EQ(panel->StateEdit->currentText(), "AK");
    EXPECT_TRUE(panel->StateEdit->isEnabled());
    panel->SelectDXCCEntity(110);
    EXPECT_EQ(panel->StateEdit->currentText(), "HI");
    panel->StateEdit->setCurrentIndex(panel->StateEdit->findText("TX"));
    panel->SelectDXCCEntity(291);
    EXPECT_EQ(panel->StateEdit->currentText(), "TX");
    EXPECT_TRUE(panel->StateEdit->isEnabled());
    panel->SelectDXCCEntity(230);
    EXPECT_EQ(panel->StateEdit->currentIndex(), 0);
    EXPECT_FALSE(panel->StateEdit->isEnabled());
    // No item for the number: nothing changes.
    panel->SelectDXCCEntity(999);
    EXPECT_TRUE(panel->DXCCEdit->currentText().contains("(230)"));
    panel->SelectDXCCEntity(0);
    EXPECT_EQ(panel->DXCCEdit->currentIndex(), 0);
}

TEST_F(LogPanelTest, EarlierQSOsFillWhatTheLogKnows)
{
    TLogRecord r;
    r.SetStationCallsign("XX1AA");
    r.SetCall("QA1XYZ");
    r.SetQSODateAsString("20261101");
    r.SetTimeOnAsString("1234");
    r.SetBandAsString("20m");
    r.SetModeAsString("CW");
    r.SetName("Jim");
    r.SetGridSquare("FN42");
    r.SetQSLVia("QA5XX");
    log.LogRecord = r;
    ASSERT_TRUE(log.AddQSO());

    // Empties the panel first, so that name, locator and QSL route can come only from the stored
    // QSO when the call is entered.
    panel->ClearControls(false, true);
    panel->CallEdit->setText("QA1XYZ");
    EXPECT_EQ(panel->NameEdit->text(), "Jim");
    EXPECT_EQ(panel->LocatorEdit->text(), "FN42");
    EXPECT_EQ(panel->QSLInfoEdit->text(), "QA5XX");
}

TEST_F(LogPanelTest, SpotProposalFormsWithoutLocale)
{
    // German writes a decimal comma. The proposal must still say 14025.3, as it goes to the
    // cluster as plain text. The default locale belongs to the whole process, so it is set back at
    // the end.
    QLocale::setDefault(QLocale(QLocale::German));
    panel->SetBandA(TBand::bd20);
    panel->SetFrequencyA(14025300);
    panel->CallEdit->setText("QA1XYZ");
    EXPECT_EQ(panel->SpotProposal(), "DX 14025.3 QA1XYZ ");

    panel->SetBandA(TBand::bd6);
    panel->SetFrequencyA(50110000);
    // This log has no spot engine and so no own locator: the 6 m proposal carries only the other
    // station's, without "<>".
    panel->LocatorEdit->setText("JO40ab");
    EXPECT_EQ(panel->SpotProposal(), "DX 50110.0 QA1XYZ JO40ab ");
    QLocale::setDefault(QLocale::c());
}

// The next number is one above the highest for this call and day: files 1 and 4 give 5, and the
// gap is not filled. The "_x" file has no number, and the one ending in 9 is of another day. In
// "xx1aa_p_20240101_2" the call brings its own underscore, so the number is what follows the last
// one.
TEST_F(LogPanelTest, ExportProposalCountsAfterTheLastUnderscore)
{
    const QDate day(2024, 1, 1);
    auto touch = [this](const QString& name) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(panel->ProposedExportName(folder, day), "xx1aa_20240101_1.adi");
    touch("xx1aa_20240101_1.adi");
    touch("xx1aa_20240101_4.adi");
    touch("xx1aa_20240101_x.adi");
    touch("xx1aa_20240102_9.adi");
    EXPECT_EQ(panel->ProposedExportName(folder, day), "xx1aa_20240101_5.adi");

    log.SetMyCall("XX1AA/P");
    touch("xx1aa_p_20240101_2.adi");
    EXPECT_EQ(panel->ProposedExportName(folder, day), "xx1aa_p_20240101_3.adi");
}

// --- durability across a kill ---------------------------------------------------------

// Run only as the child of the test below: logs one QSO into the logbook
// folder it is given, says so, and waits to be killed.
TEST_F(LogPanelTest, ChildLogsAndWaits)
{
    const QString target = qEnvironmentVariable("MAVROTEL_LOGPANEL_CHILD");
    if (target.isEmpty())
        GTEST_SKIP() << "runs as the child of LoggedLineSurvivesAKill";
    log.LogFolder = target;
    panel->CallEdit->setText("QA1XYZ 7");
    panel->LogQSOActionExecute();
    ASSERT_EQ(panel->CallEdit->text(), "");
    // Standard output is a pipe here and is buffered, so without the flush the parent might wait
    // for a message that never leaves the child.
    std::fputs("LOGGED\n", stdout);
    std::fflush(stdout);
    char c;
    // Blocks on standard input to keep the process alive until it is killed. If the parent goes
    // away, the input ends and the child finishes too.
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
}

TEST_F(LogPanelTest, LoggedLineSurvivesAKill)
{
    // The child process inherits the variable, so this test does not start another child from
    // within it.
    if (!qEnvironmentVariableIsEmpty("MAVROTEL_LOGPANEL_CHILD"))
        GTEST_SKIP();
    const QString target = temp.Root() + "/killed";
    QDir().mkpath(target);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MAVROTEL_LOGPANEL_CHILD", target);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LogPanelTest.ChildLogsAndWaits"});
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray out;
    // The message may arrive in pieces, so output is collected until it is complete. The loop also
    // ends if the child exits or is silent for 30 seconds, and the next check then reports what
    // did arrive.
    while (!out.contains("LOGGED\n") && child.state() == QProcess::Running && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("LOGGED\n")) << out.toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));
    // Confirms that the child was killed and did not end normally, so the line in the file was
    // written while logging and not by any cleanup at exit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    QFile f(QDir(target).filePath("station.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(";QA1XYZ;")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n"));

    // Opened again, the logbook finds the call worked before.
    log.LogFolder = target;
    panel->Open();
    // The child logged on the panel's starting band and mode, 40 m CW, so the same band is set
    // here for the report to match.
    panel->SetBandA(TBand::bd40);
    panel->CallEdit->setText("QA1XYZ");
    EXPECT_TRUE(panel->LogEventLabel->toolTip().contains("worked before on 40m CW"))
        << panel->LogEventLabel->toolTip().toStdString();
}

// The logbook grid and the logging panel on one engine, as in the main window.
TEST_F(LogPanelTest, ADoubleClickInTheGridLoadsTheQSOForSaving)
{
    TLogbookPanel grid;
    grid.SetLogInterface(&log);
    for (const char* call : {"QA1XYZ", "QA2XYZ"}) {
        panel->CallEdit->setText(call);
        panel->LogQSOActionExecute();
    }
    ASSERT_EQ(FileLines().size(), 2);
    log.LogShowMostRecent();
    ASSERT_EQ(grid.Model->rowCount(), 2);
    // The newest QSO is in row 0, so QA1XYZ, logged first, is in row 1. Column 3 holds the call,
    // which the next check confirms.
    const QModelIndex oldest = grid.Model->index(1, 3);
    ASSERT_EQ(oldest.data().toString(), "QA1XYZ");
    grid.LogGrid->setCurrentIndex(oldest);
    // Sent from the grid itself, so the whole way through the shared log engine to the panel is
    // covered, including the colour of the row being edited.
    emit grid.LogGrid->doubleClicked(oldest);
    EXPECT_TRUE(log.EditMode());
    EXPECT_EQ(panel->CallEdit->text(), "QA1XYZ");
    EXPECT_EQ(logQSO.text(), "Save QSO");
    EXPECT_EQ(grid.RowTextColor(1), TLogbookPanel::kLightYellow);
}

// Every caption whole and apart in each layout of the panel, with the
// widest path above the call.
TEST_F(LogPanelTest, EveryTextReadsWholeInEachLayout)
{
    const struct {
        bool realTime;
        TLoggingMode mode;
    } layouts[] = {{true, TLoggingMode::lmRegular},
                   {false, TLoggingMode::lmRegular},
                   {true, TLoggingMode::lmContest},
                   {false, TLoggingMode::lmContest}};
    for (const auto& l : layouts) {
        panel->LogOptions().SetLoggingMode(l.mode);
        if (panel->RealTimeCheckBox->isChecked() != l.realTime)
            panel->RealTimeCheckBox->click();
        // Set after the layout is switched, so that nothing done by the switch replaces the long
        // text before the captions are measured.
        panel->LabelPathInfo->setText(QStringLiteral("359\u00b0 20037 km"));
        QCoreApplication::processEvents();
        ASSERT_EQ(panel->STXEdit->isVisibleTo(panel.get()), l.mode == TLoggingMode::lmContest);
        const auto found = testsupport::UnreadableTexts(*panel);
        EXPECT_TRUE(found.empty()) << l.realTime << int(l.mode) << "\n" << testsupport::Describe(found).toStdString();
        const auto choices = testsupport::UnreadableComboTexts(*panel);
        EXPECT_TRUE(choices.empty()) << l.realTime << int(l.mode) << "\n" << testsupport::Describe(choices).toStdString();
    }

    // A logged QSO loaded for editing shows its date and time beside the
    // narrowed call, with real time on or off.
    panel->LogOptions().SetLoggingMode(TLoggingMode::lmRegular);
    panel->CallEdit->setText("QA1XYZ");
    panel->LogQSOActionExecute();
    for (const bool realTime : {true, false}) {
        if (panel->RealTimeCheckBox->isChecked() != realTime)
            panel->RealTimeCheckBox->click();
        log.EditQSO(0);
        ASSERT_TRUE(log.EditMode());
        panel->UTCEdit->setTime(QTime(23, 58));
        panel->LabelPathInfo->setText(QStringLiteral("359\u00b0 20037 km"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(panel->DateEdit->isVisibleTo(panel.get()));
        const auto found = testsupport::UnreadableTexts(*panel);
        EXPECT_TRUE(found.empty()) << "editing, real time " << realTime << "\n" << testsupport::Describe(found).toStdString();
        const auto choices = testsupport::UnreadableComboTexts(*panel);
        EXPECT_TRUE(choices.empty()) << "editing, real time " << realTime << "\n" << testsupport::Describe(choices).toStdString();
        // Ends the edit, so the next round can change the real-time box and load the QSO afresh.
        panel->ClearControls(false, false);
    }
}

// A QSO loaded for editing shows the longer submodes and entity names whole
// in their closed boxes, and the QSL captions apart from each other, in
// whatever font the desktop has.
TEST_F(LogPanelTest, TheEditorShowsSubmodesEntitiesAndQSLCaptionsWhole)
{
    log.LoadDXCCEntityLines({"ZD9=Tristan da Cunha & Gough;274", "DL=Fed. Rep. of Germany;230"});
    // The box was filled from the fixture's entity list when the panel opened. After loading other
    // lines it has to be refilled by hand, or entity 274 would not be found.
    panel->DXCCEdit->clear();
    panel->DXCCEdit->addItems(log.DXCCList);
    panel->CallEdit->setText("QA1XYZ");
    panel->LogQSOActionExecute();
    log.EditQSO(0);
    ASSERT_TRUE(log.EditMode());
    ASSERT_TRUE(panel->LoTWQSLrEdit->isVisibleTo(panel.get()));
    panel->SelectDXCCEntity(274);
    const struct {
        const char* mode;
        const char* submode;
    } submodes[] = {{"PSK", "PSK31"}, {"PSK", "QPSK63"}, {"JT65", "JT65A"}};
    for (const auto& m : submodes) {
        SelectMode(m.mode);
        panel->SubModeEdit->setCurrentIndex(panel->SubModeEdit->findText(m.submode));
        QCoreApplication::processEvents();
        // Checks the text painted in the closed box, which can differ from the item's: the entity
        // below is shown without its number.
        ASSERT_EQ(testsupport::ShownComboText(*panel->SubModeEdit), m.submode);
        ASSERT_EQ(testsupport::ShownComboText(*panel->DXCCEdit), "ZD9 Tristan da Cunha & Gough");
        const auto choices = testsupport::UnreadableComboTexts(*panel);
        EXPECT_TRUE(choices.empty()) << m.submode << "\n" << testsupport::Describe(choices).toStdString();
        const auto found = testsupport::UnreadableTexts(*panel);
        EXPECT_TRUE(found.empty()) << m.submode << "\n" << testsupport::Describe(found).toStdString();
    }
}

// The chosen entity reads whole in the closed box in both layouts, for the
// longer names met often; the item keeps its number, which the logging
// finds the entity by.
TEST_F(LogPanelTest, TheChosenEntityReadsWholeInTheClosedBox)
{
    log.LoadDXCCEntityLines({"DL=Fed. Rep. of Germany;230", "TL=Central African Republic;408",
                             "1A=Sov Mil Order of Malta;246", "VP5=Turks & Caicos Islands;89",
                             "FW=Wallis & Futuna Islands;298"});
    panel->DXCCEdit->clear();
    panel->DXCCEdit->addItems(log.DXCCList);
    // Item and shown text differ only in the number in brackets. The item must keep it, since the
    // entity is found by it, while the closed box leaves it out to make room for the name.
    const struct {
        int number;
        const char* item;
        const char* shown;
    } entities[] = {{230, "DL Fed. Rep. of Germany (230)", "DL Fed. Rep. of Germany"},
                    {408, "TL Central African Republic (408)", "TL Central African Republic"},
                    {246, "1A Sov Mil Order of Malta (246)", "1A Sov Mil Order of Malta"},
                    {89, "VP5 Turks & Caicos Islands (89)", "VP5 Turks & Caicos Islands"},
                    {298, "FW Wallis & Futuna Islands (298)", "FW Wallis & Futuna Islands"}};
    for (const TLoggingMode mode : {TLoggingMode::lmRegular, TLoggingMode::lmContest}) {
        panel->LogOptions().SetLoggingMode(mode);
        for (const auto& e : entities) {
            panel->SelectDXCCEntity(e.number);
            // Lets the layout and the box settle after the choice, so the text is measured at the
            // width it finally has.
            QCoreApplication::processEvents();
            EXPECT_EQ(panel->DXCCEdit->currentText(), QString::fromUtf8(e.item));
            EXPECT_EQ(testsupport::ShownComboText(*panel->DXCCEdit), QString::fromUtf8(e.shown));
            const auto found = testsupport::UnreadableComboTexts(*panel);
            EXPECT_TRUE(found.empty()) << int(mode) << "\n" << testsupport::Describe(found).toStdString();
        }
    }
    // The hint gives the whole item, number too.
    panel->SelectDXCCEntity(230);
    EXPECT_EQ(panel->DXCCEdit->toolTip(), "DL Fed. Rep. of Germany (230)");

    // The rest of the row still reads, and the caption of each field stays
    // clear of the next.
    panel->LogOptions().SetLoggingMode(TLoggingMode::lmRegular);
    QCoreApplication::processEvents();
    const auto found = testsupport::UnreadableTexts(*panel);
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
}
