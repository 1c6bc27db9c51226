// Logging a QSO, the report rules, the call field's frequency command, the
// enabling of the actions and the logbook file actions.
#include "logforms/LogPanel.h"
#include "logforms/DataModuleLog.h"

#include "dxcluster/DXSpots.h"
#include "platform/FileDialog.h"
#include "platform/core/Clock.h"
#include "widgets/RCLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// ASCII digits alone count here; QChar::isDigit would also accept digits of other scripts, which
// the parsing below does not expect.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// FT4 and JS8 are looked for in the submode because ModeEditChange turns them into mode MFSK with
// that submode.
bool IsDigitalReportMode(const QString& Mode, const QString& SubMode)
{
    return Mode == u"JT65" || Mode == u"JT9" || Mode == u"FT8" || SubMode == u"FT4" || SubMode == u"JS8";
}

const QString kADIFFilter = QStringLiteral("ADIF Files (*.adi)");

} // namespace

// One static string shared by all panels. It is returned by reference so that LogQSOActionExecute
// can both store the serial number for the next QSO and put it back into the field after an edit.
QString& TLogPanel::NextSerialNumberTX()
{
    static QString text;
    return text;
}

// The length test covers the whole field, the letter and digit test just the part before the first
// blank. "N0CALL 57" passes on "N0CALL"; a text starting with a blank fails because that part is
// empty. Lower-case letters do not count as letters.
bool TLogPanel::IsValidCallsign() const
{
    const QString text = CallEdit->text();
    if (text.size() < 3)
        return false;
    // This one text has no digit and would fail the test below, so it is let through by an exact
    // match.
    if (text == u"QQXZ")
        return true;
    const int blank = text.indexOf(u' ');
    const QStringView call = blank < 0 ? QStringView(text) : QStringView(text).left(blank);
    bool letter = false, digit = false;
    for (QChar c : call) {
        letter = letter || (c >= u'A' && c <= u'Z');
        digit = digit || IsDigit(c);
    }
    return letter && digit;
}

// Cuts at the first blank and drops question marks, so "N0CALL? 57" gives "N0CALL". A blank in the
// first position cuts nothing. Unlike ParseCallField it changes no field, so it can be called at
// any time.
QString TLogPanel::GetLookupCallsign() const
{
    QString text = CallEdit->text();
    const int blank = text.indexOf(u' ');
    if (blank >= 1)
        text.truncate(blank);
    text.remove(u'?');
    return text;
}

// Splits "call report" typed into the one field and, as a side effect, writes the report into
// RSTsEdit. Returns the call part. Without a blank after at least one character the text comes
// back whole and the report is left alone.
QString TLogPanel::ParseCallField()
{
    const QString text = CallEdit->text();
    const int blank = text.indexOf(u' ');
    if (blank < 1)
        return text;
    QString digits;
    int firstDigit = -1;
    for (int i = blank + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Zeros are skipped and are not part of a report. Digits need not be adjacent; those found
        // after the blank are joined in order.
        if (c >= u'1' && c <= u'9') {
            if (firstDigit < 0)
                firstDigit = i;
            digits += c;
        }
    }
    // The character just before the first digit is dropped with the report: in "N0CALL 57" the
    // first digit is at index 7, so six characters remain. With no digit the cut is at the blank.
    const QString call = firstDigit < 0 ? text.left(blank) : text.left(firstDigit - 1);
    const QString mode = ModeEdit->currentText();
    QString report;
    // Phone reports have two digits. One typed digit is taken as the strength and gets readability
    // 5, so "7" gives "57"; three or more digits give no report.
    if (mode == u"SSB" || mode == u"AM" || mode == u"FM") {
        if (digits.size() == 1)
            report = u'5' + digits;
        else if (digits.size() == 2)
            report = digits;
    } else if (mode == u"CW" || mode == u"RTTY") {
        // A third digit is the tone, filled with 9 when not typed: "7" gives "579", "57" gives
        // "579" and "559" stays as it is.
        if (digits.size() == 1)
            report = u'5' + digits + u'9';
        else if (digits.size() == 2)
            report = digits + u'9';
        else if (digits.size() == 3)
            report = digits;
    }
    // Writing just a differing report leaves the cursor and selection of a field that already
    // holds it undisturbed.
    if (!report.isEmpty() && RSTsEdit->text() != report)
        RSTsEdit->setText(report);
    return call;
}

// Presets both reports from mode and submode, then searches the log again, which also brings a
// changed mode into the filter. In edit mode it does nothing, since the stored reports must not be
// replaced.
void TLogPanel::SetDefaultRST()
{
    if (InEditMode())
        return;
    const QString mode = ModeEdit->currentText();
    const QString subMode = SubModeEdit->currentText();
    // A null text means "leave the reports alone", which the last branch uses for modes without a
    // preset. The length limit is set before the text so that the new text is measured against the
    // new limit.
    auto apply = [this](const QString& text, int length, bool selectAll) {
        for (QLineEdit* e : {RSTsEdit, RSTrEdit}) {
            e->setMaxLength(length);
            if (!text.isNull())
                e->setText(text);
        }
        FRSTSelectAll = selectAll;
    };
    if (mode == u"CW" || mode == u"RTTY" || mode.startsWith(u"PSK"))
        apply(QStringLiteral("599"), 4, false);
    else if (mode == u"SSB")
        apply(QStringLiteral("59"), 4, false);
    else if (mode == u"JT65" || mode == u"JT9" || mode == u"FT8" || subMode == u"FT4" || subMode == u"JS8")
        apply(QStringLiteral("-15"), 3, true);
    else
        apply(QString(), 4, false);
    UpdateLogSearch();
}

// Brings a digital report to sign plus two digits: "-7" gives "-07", "+5" gives "+05", "12" gives
// "-12". Just the first two digits are used, so "-123" gives "-12". Text without digits becomes 15
// with its sign, hence "-15" for an empty one. In other modes the text is returned unchanged.
QString TLogPanel::FormatDigitalReport(const QString& Text) const
{
    if (!IsDigitalReportMode(ModeEdit->currentText(), SubModeEdit->currentText()))
        return Text;
    const QChar sign = Text.startsWith(u'+') ? u'+' : u'-';
    QString digits;
    for (QChar c : Text) {
        if (IsDigit(c)) {
            digits += c;
            if (digits.size() == 2)
                break;
        }
    }
    const int number = digits.isEmpty() ? 15 : digits.toInt();
    // Zero is written with one fixed sign, so "-0" and "0" both give "+00".
    if (number == 0)
        return QStringLiteral("+00");
    if (number >= 10)
        return sign + QString::number(number);
    return sign + u'0' + QString::number(number);
}

// Copies call, band and mode from the panel into the logbook's filter and then starts the search.
// FindQSOs takes no arguments, so the filter must be complete before it is called.
void TLogPanel::UpdateLogSearch()
{
    if (!FLogInterface)
        return;
    const QString call = GetLookupCallsign();
    FLogInterface->LogPanelCallsign = call;
    FLogInterface->LogFilter.CallToFind = call;
    FLogInterface->LogFilter.BandToFind = BandEdit->currentText();
    FLogInterface->LogFilter.ModeToFind = ModeEdit->currentText();
    FLogInterface->FindQSOs();
    ShowLongestFitting(FLogInterface->SearchReportForms());
}

// Works from the number in the field, not from the contest's own counter, so a number corrected by
// hand continues from there: 7 in the field makes 8 the next one. The field is then rewritten in
// the contest's own format.
void TLogPanel::IncrementSerialNumber()
{
    if (!FLogInterface || !Contest() || !FLogOptions.IncrementSerialNumbersTX())
        return;
    bool ok = false;
    const uint32_t number = STXEdit->text().trimmed().toUInt(&ok);
    // An empty text or one such as "12A" does not convert. The field and the counter stay as they
    // are and the operator is told.
    if (!ok) {
        ShowLogEvent(QStringLiteral("Ser TX \"%1\" is no number; the serial number was not incremented")
                         .arg(STXEdit->text().trimmed()));
        return;
    }
    FLogInterface->Contest.NextSerialNumber = number + 1;
    STXEdit->setText(FLogInterface->Contest.NextSerialNumberAsString());
}

// Completes the digits with zeros to a frequency in Hz within the current band A. On 20 m "14074"
// is padded to eight digits, 14074000, and accepted; on 40 m "7074" becomes 7074000. Returns 0 for
// fewer than two digits, a band not in the table or a value outside its limits.
int32_t TLogPanel::FrequencyFromDigits(const QString& Text) const
{
    if (Text.size() < 2)
        return 0;
    // digits is the length of a frequency in Hz in that band. Both limits of a row have that many
    // digits, which is what makes padding with zeros unambiguous.
    struct Range {
        TBand band;
        int digits;
        int64_t low, high;
    };
    static constexpr Range kRanges[] = {
        {TBand::bd160, 7, 1800000, 2000000},     {TBand::bd80, 7, 3500000, 4000000},
        {TBand::bd60, 7, 5200000, 5500000},      {TBand::bd40, 7, 7000000, 7400000},
        {TBand::bd30, 8, 10100000, 10150000},    {TBand::bd20, 8, 14000000, 14300000},
        {TBand::bd17, 8, 18068000, 18168000},    {TBand::bd15, 8, 21000000, 21450000},
        {TBand::bd12, 8, 24890000, 24990000},    {TBand::bd10, 8, 28000000, 29700000},
        {TBand::bd6, 8, 50000000, 54000000},
    };
    for (const Range& r : kRanges) {
        if (r.band != FBandA)
            continue;
        QString padded = Text;
        while (padded.size() < r.digits)
            padded += u'0';
        bool ok = false;
        // Beyond 32 bits the text is no frequency.
        const int32_t value = padded.toInt(&ok);
        // On 20 m "21074" is padded to 21074000, lies above 14300000 and gives 0. A text already
        // longer than the band's digit count is not shortened and fails here too.
        if (!ok || value < r.low || value > r.high)
            return 0;
        return value;
    }
    return 0;
}

// A call field holding nothing but digits is a frequency command. With ExecuteCommand false this
// is a pure question, as LogQSOBlocker and UpdateActions ask it; with true the frequency is also
// passed on.
bool TLogPanel::IsTextCommand(bool ExecuteCommand)
{
    const QString text = CallEdit->text();
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!IsDigit(c))
            return false;
    if (ExecuteCommand) {
        const int32_t frequency = FrequencyFromDigits(text);
        if (OnFrequencyA && frequency > 0)
            OnFrequencyA(frequency);
    }
    // True even when the digits gave no usable frequency: the text is still a command, so
    // LogQSOActionExecute clears it instead of trying to log it as a call.
    return true;
}

// Returns the first reason that keeps Log QSO from working, or an empty string when there is none.
// The order matters: the logbook comes before the call, the call before the serials. UpdateActions
// compares the returned texts to notice that a reason has changed, so the same state must give the
// same text.
QString TLogPanel::LogQSOBlocker()
{
    if (!FLogInterface)
        return QStringLiteral("Not logged: there is no logbook");
    if (FLogInterface->LogFileName.isEmpty())
        return FLogInterface->MyCall().isEmpty()
            ? QStringLiteral("Set your call sign in Settings > General")
            : QStringLiteral("No logbook open: Log > New or Open Log");
    // A frequency command does not block, because the same action carries it out.
    if (!IsValidCallsign() && !IsTextCommand(false))
        return QStringLiteral("Not logged: type the call worked");
    if (Contest() && (STXEdit->text().isEmpty() || SRXEdit->text().isEmpty()))
        return QStringLiteral("Not logged: both serial numbers needed");
    return {};
}

void TLogPanel::SayWhyNotLogged()
{
    const QString why = LogQSOBlocker();
    if (why.isEmpty())
        return;
    // What the label showed before is kept so that UpdateActions can put it back. When the reason
    // is already shown nothing is saved; a second call would otherwise store the reason itself as
    // the covered text.
    if (LogEventLabel->toolTip() != why) {
        FCoveredText = LogEventLabel->text();
        FCoveredHint = LogEventLabel->toolTip();
    }
    FShownBlocker = why;
    ShowLogEvent(why);
}

void TLogPanel::UpdateActions()
{
    if (!FLogQSOAction || !FLogInterface)
        return;
    // A disabled Log QSO says why on its button and item.
    const QString blocker = LogQSOBlocker();
    // The reason shown has been dealt with or replaced by another. The covered text returns if the
    // label still carries that reason; a newer message stays. The remembered reason is dropped in
    // both cases.
    if (!FShownBlocker.isEmpty() && FShownBlocker != blocker) {
        if (LogEventLabel->toolTip() == FShownBlocker) {
            LogEventLabel->setText(FCoveredText);
            LogEventLabel->setToolTip(FCoveredHint);
        }
        FShownBlocker.clear();
    }
    const QString tip = blocker.isEmpty() ? QStringLiteral("Log the QSO (Return)") : blocker;
    LogQSOButton->setToolTip(tip);
    FLogQSOAction->setToolTip(tip);
    FLogQSOAction->setStatusTip(blocker);
    // Without a log file, logging, export and import are switched off and the rest of the method
    // is skipped, so the spot and lookup actions keep their state.
    if (FLogInterface->LogFileName.isEmpty()) {
        for (QAction* a : {FLogQSOAction, FLogExportAction, FLogImportAction})
            if (a)
                a->setEnabled(false);
        LogQSOButton->setEnabled(false);
        return;
    }
    // A logbook that opened after start (the first call set in Settings)
    // must get back what the closed state took away.
    for (QAction* a : {FLogExportAction, FLogImportAction})
        if (a)
            a->setEnabled(true);
    // Two separate conditions: a usable call field is enough for spots and lookups, while logging
    // also needs the serial numbers in a contest.
    const bool usable = IsValidCallsign() || IsTextCommand(false);
    const bool logEnabled = blocker.isEmpty();
    FLogQSOAction->setEnabled(logEnabled);
    LogQSOButton->setEnabled(logEnabled);
    for (QAction* a : {FAddSpotToBandmapAction, FQRZLookupAction})
        if (a)
            a->setEnabled(usable);
    QRZButton->setEnabled(usable);
    // The result colour of an earlier lookup goes back to grey on each pass that gets here, so the
    // colour set by QRZRequest lasts until the next update.
    SetShapeColor(QRZInfoShape, QColor(128, 128, 128));
}

// Runs after a field's text changed. Outside edit mode a changed call first drops the old
// analysis, then asks for a new one and searches the log. After that the record's copies of the
// panel's fields are renewed and the actions updated.
void TLogPanel::FieldChange(QLineEdit* Edit)
{
    if (!FLogInterface)
        return;
    // What was filled in for the call before goes before the new one is read.
    if (Edit == CallEdit && !FLogInterface->EditMode())
        ForgetCallAnalysis();
    // The spot engine answers through OnCallsignLookup, which SetDXSpots ties to
    // CallsignLookupArrived.
    if (Edit->property("tag").toInt() == kCallTag && !FLogInterface->EditMode() && IsValidCallsign()) {
        if (FDXSpots)
            FDXSpots->CallsignLookup(GetLookupCallsign());
        UpdateLogSearch();
    }
    TLogRecord& r = FLogInterface->LogRecord;
    // This has to come before RSTsEdit is read: ParseCallField may write a report typed behind the
    // call into that field.
    r.LogWindowCall = ParseCallField();
    r.LogWindowRST = RSTsEdit->text();
    r.LogWindowSTX = STXEdit->text();
    r.LogWindowName = NameEdit->text();
    UpdateActions();
}

// Fills the submode list for the chosen mode. FT4 and JS8 are submodes of MFSK: choosing FT4 gives
// mode MFSK with submode FT4. If the list has no MFSK, the mode stays as chosen.
void TLogPanel::ModeEditChange()
{
    if (FInModeChange)
        return;
    // Setting the mode to MFSK below changes the box this method reacts to. The flag keeps such a
    // nested call from clearing the submode list again.
    FInModeChange = true;
    const QString chosen = ModeEdit->currentText();
    SubModeEdit->clear();
    if (chosen == u"FT4" || chosen == u"JS8") {
        const int mfsk = ModeEdit->findText(QStringLiteral("MFSK"));
        if (mfsk >= 0)
            ModeEdit->setCurrentIndex(mfsk);
        SubModeEdit->addItems(TLogInterface::GetSubModes(QStringLiteral("MFSK")));
        SubModeEdit->setCurrentIndex(SubModeEdit->findText(chosen));
    } else {
        // The blank first item lets the operator go back to no submode; the index -1 starts
        // without a selection.
        SubModeEdit->addItem(QString());
        SubModeEdit->addItems(TLogInterface::GetSubModes(chosen));
        SubModeEdit->setCurrentIndex(-1);
    }
    FInModeChange = false;
    // Waits until the submode is set, because SetDefaultRST reads both boxes. With MFSK and no
    // submode yet, FT4 would miss its "-15".
    if (!InEditMode())
        SetDefaultRST();
}

void TLogPanel::BandEditChange()
{
    if (!InEditMode())
        UpdateLogSearch();
}

// Carries out a frequency command, or fills the log's record from the panel and then saves an
// edited QSO or adds a new one. An incomplete record or a failed write returns before
// ClearControls, so what was typed stays in the fields.
void TLogPanel::LogQSOActionExecute()
{
    if (!FLogInterface)
        return;
    TLogInterface& log = *FLogInterface;
    if (IsTextCommand(true)) {
        ClearControls(true, false);
        ShowLogEvent(QString());
        return;
    }
    const bool editing = log.EditMode();
    const bool realTime = RealTimeCheckBox->isChecked();
    TLogRecord& r = log.LogRecord;
    // In an edit only what the operator changed is written: the rest keeps
    // the value the line holds, also one the lists or the fields lack. The
    // record starts from the line again, so a field typed back to what it
    // was after a refused save is no change either.
    if (!editing)
        r.Clear();
    else
        r.ExplodeQSOLine(log.EditedLine());
    // Tells whether a control's value goes into the record and, in an edit, marks that field as
    // changed. Because of this mark it is called once the other conditions for writing are met.
    auto take = [&](QWidget* control, int field) {
        if (!ChangedByOperator(control))
            return false;
        if (editing)
            r.SetChanged(field, true);
        return true;
    };
    // Date and time come from one reading of the clock. Two readings around midnight could pair
    // the old date with the new day's time.
    const QDateTime now = platform::CurrentUTC();
    if (!editing)
        r.SetQSODate(realTime ? now.date() : DateEdit->date());
    else if (take(DateEdit, logtables::fdQSODate))
        r.SetQSODate(DateEdit->date());
    // Times are passed as seconds since midnight: 14:05:30 is 50730. In an edit the time field
    // counts if it was changed; a new QSO takes it when real time is off.
    if (editing) {
        if (take(UTCEdit, logtables::fdTimeOn))
            r.SetTimeOn(UTCEdit->time().msecsSinceStartOfDay() / 1000);
    } else if (!realTime) {
        r.SetTimeOn(UTCEdit->time().msecsSinceStartOfDay() / 1000);
    } else if (Contest()) {
        r.SetTimeOn(now.time().msecsSinceStartOfDay() / 1000);
    } else {
        r.SetTimeOnHHMM(now.time().msecsSinceStartOfDay() / 1000);
    }
    if (take(CallEdit, logtables::fdCall))
        r.SetCall(GetLookupCallsign());
    // An item beyond the table is one an edited QSO brought: by its name.
    if (take(BandEdit, logtables::fdBand)) {
        const int i = BandEdit->currentIndex();
        // Below the table size the row number is used directly as the TBand value, so the box must
        // list the bands in the order of that type. No selection becomes bdAll, which is reported
        // as a missing band further down.
        if (i >= int(logtables::kBandNames.size()))
            r.SetBandAsString(BandEdit->currentText());
        else
            r.SetBand(i < 0 ? TBand::bdAll : TBand(i));
    }
    if (take(ModeEdit, logtables::fdMode)) {
        const int i = ModeEdit->currentIndex();
        if (i >= int(logtables::kModeNames.size()))
            r.SetModeAsString(ModeEdit->currentText());
        else
            r.SetMode(i < 0 ? TQSOMode::qmNone : TQSOMode(i));
    }
    // A frequency outside the QSO's band is not the QSO's (a band chosen by
    // hand, a radio that reported none): the band is kept, the frequency not.
    const bool offBand = !editing && realTime && FrequencyToBand(FFrequencyA) != r.Band();
    if (!editing && realTime) {
        if (!offBand)
            r.SetFreq(FFrequencyA);
        // The receive side is written just for a split across two bands.
        if (Split && FBandA != FBandB) {
            r.SetBandRX(FBandB);
            r.SetFreqRX(FFrequencyB);
        }
    }
    if (take(PropModeEdit, logtables::fdPropMode))
        r.SetPropModeAsString(PropModeEdit->currentText());
    if (take(RSTsEdit, logtables::fdRSTSent))
        r.SetRSTSent(RSTsEdit->text().trimmed());
    if (take(STXEdit, logtables::fdSTX))
        r.SetSTX(STXEdit->text().trimmed());
    if (take(RSTrEdit, logtables::fdRSTRcvd))
        r.SetRSTRcvd(RSTrEdit->text().trimmed());
    const bool setCQZone = Contest() && log.Contest.SetCQZone;
    const bool srxTyped = ChangedByOperator(SRXEdit);
    // A zone typed as "5" becomes "05" in the field itself, so that the received serial and the CQ
    // zone below take the same text. srxTyped was read before this change and is reused for the
    // zone.
    if (setCQZone && srxTyped && SRXEdit->text().size() == 1)
        SRXEdit->setText(u'0' + SRXEdit->text());
    if (take(SRXEdit, logtables::fdSRX))
        r.SetSRX(SRXEdit->text().trimmed());
    if (take(CommentEdit, logtables::fdComment))
        r.SetComment(CommentEdit->text().trimmed());
    if (take(NameEdit, logtables::fdName))
        r.SetName(NameEdit->text().trimmed());
    if (take(QTHEdit, logtables::fdQTH))
        r.SetQTH(QTHEdit->text().trimmed());
    if (take(LocatorEdit, logtables::fdGridSquare))
        r.SetGridSquare(LocatorEdit->text().trimmed());
    // The index is tested first, so the row without an entity neither writes nor marks the field.
    // The number is read from the last pair of parentheses, which leaves parentheses within a name
    // out of account; if it is not a number, an empty text is stored.
    if (DXCCEdit->currentIndex() > 0 && take(DXCCEdit, logtables::fdDXCC)) {
        const QString item = DXCCEdit->currentText();
        const int open = item.lastIndexOf(u'('), close = item.lastIndexOf(u')');
        bool ok = false;
        if (open >= 0 && close > open)
            item.mid(open + 1, close - open - 1).toInt(&ok);
        r.SetDXCC(ok ? item.mid(open + 1, close - open - 1) : QString());
    }
    if (take(ContEdit, logtables::fdCont))
        r.SetContAsString(ContEdit->currentText());
    // In a contest that takes the zone from the exchange, the received serial supplies it and
    // CQZEdit is not consulted.
    if (setCQZone) {
        if (srxTyped) {
            if (editing)
                r.SetChanged(logtables::fdCQZ, true);
            r.SetCQZ(SRXEdit->text());
        }
    } else if (take(CQZEdit, logtables::fdCQZ)) {
        r.SetCQZ(CQZEdit->currentText());
    }
    if (take(StateEdit, logtables::fdState))
        r.SetState(StateEdit->currentText());
    if (take(QSLInfoEdit, logtables::fdQSLVia))
        r.SetQSLVia(QSLInfoEdit->text().trimmed());
    if (take(QSLsEdit, logtables::fdQSLSent))
        r.SetQSLSent(QSLsEdit->currentText().left(1));
    if (take(QSLrEdit, logtables::fdQSLRcvd))
        r.SetQSLRcvd(QSLrEdit->currentText().left(1));
    if (take(LoTWQSLsEdit, logtables::fdLoTWQSLSent))
        r.SetLoTWQSLSent(LoTWQSLsEdit->currentText().left(1));
    if (take(LoTWQSLrEdit, logtables::fdLoTWQSLRcvd))
        r.SetLoTWQSLRcvd(LoTWQSLrEdit->currentText().left(1));
    if (take(IOTAEdit, logtables::fdIOTA))
        r.SetIOTA(IOTAEdit->text().trimmed());
    if (take(SubModeEdit, logtables::fdSubMode))
        r.SetSubMode(SubModeEdit->currentText());

    // The record is tested, not the fields, so in an edit a value already on the line counts. With
    // band and mode missing the text reads "QSO not logged: no band, no mode".
    if (!r.IsComplete()) {
        // The operator keeps what was typed and learns what is missing.
        QStringList missing;
        if (r.Call().size() < 3)
            missing << QStringLiteral("call");
        if (!r.QSODate().isValid())
            missing << QStringLiteral("date");
        if (r.Band() == TBand::bdAll)
            missing << QStringLiteral("band");
        if (r.Mode() == TQSOMode::qmNone)
            missing << QStringLiteral("mode");
        ShowLogEvent(QStringLiteral("QSO not logged: no %1").arg(missing.join(QStringLiteral(", no "))));
        return;
    }
    // Taken before the record is written and the panel cleared, because the messages at the end
    // still need them. Frequencies are in Hz: 14074000 becomes "14074.0 kHz".
    const QString call = r.Call(), band = r.BandAsString(), kHz = QString::asprintf("%.1f kHz", r.Freq() / 1000.0);
    if (editing) {
        // A save that fails keeps edit mode and the fields as typed, so it
        // can be tried again or cancelled.
        if (!log.SaveQSO())
            return;
        if (FLogQSOAction)
            FLogQSOAction->setText(QStringLiteral("&Log QSO"));
        // During the edit the field belonged to the old QSO; the number remembered after the last
        // new QSO comes back here.
        if (Contest() && FLogOptions.IncrementSerialNumbersTX())
            STXEdit->setText(NextSerialNumberTX());
    } else {
        // Cleared only once the line is in the file.
        if (!log.AddQSO())
            return;
        // The field is raised first and remembered afterwards, so the remembered text is the
        // number for the next QSO, not the one just used.
        IncrementSerialNumber();
        NextSerialNumberTX() = STXEdit->text().trimmed();
        if (Contest() && !FLogOptions.IncrementSerialNumbersTX())
            log.Contest.SetLastSerialNumber(STXEdit->text());
    }
    ClearControls(true, false);
    CallEdit->update();
    log.LogShowMostRecent();
    // The QSO is in the log but lacks a frequency; the message says whether the radio was on
    // another band or reported nothing. The texts handed to ShowLongestFitting go from the full
    // one to the shortest.
    if (offBand) {
        const QString radioKHz = QString::asprintf("%.1f kHz", FFrequencyA / 1000.0);
        const QString radio = FFrequencyReported ? QStringLiteral("the radio is on %1").arg(radioKHz)
                                                 : QStringLiteral("the radio reported none");
        ShowLogEvent(QStringLiteral("%1 logged on %2 without a frequency: %3").arg(call, band, radio));
        ShowLongestFitting({LogEventLabel->toolTip(), QStringLiteral("%1 logged on %2 without a frequency").arg(call, band),
                            QStringLiteral("%1 without a frequency").arg(call)});
    } else if (!editing && realTime && !FRadioAnswering) {
        const QString why = FFrequencyReported ? QStringLiteral(", the last frequency the radio reported")
                                               : QStringLiteral(": the radio reported no frequency");
        ShowLogEvent(QStringLiteral("%1 logged on %2%3").arg(call, kHz, why));
        const QString whose = FFrequencyReported ? QStringLiteral("radio's last") : QStringLiteral("not the radio's");
        ShowLongestFitting({LogEventLabel->toolTip(), QStringLiteral("%1 logged on %2 (%3)").arg(call, kHz, whose),
                            QStringLiteral("%1 on %2, %3").arg(call, kHz, whose),
                            QStringLiteral("%1: kHz %2").arg(call, whose)});
    }
}

// --- logbook file actions -------------------------------------------------------------

// Asks for a log file in the log folder and makes it the logbook's file;
// false when the user cancels. A new file is asked for as a save (which
// warns before replacing one), an existing one as an open.
bool TLogPanel::ChooseLogFile(const QString& Title, const QString& ProposedName, bool Existing)
{
    // FLogInterface is used without a test, so callers check it first.
    platform::TSaveFileRequest request;
    request.Title = Title;
    request.Folder = TDMLog::DialogFolder(*FLogInterface, FLogInterface->LogFolder);
    request.ProposedName = ProposedName;
    request.Filter = QStringLiteral("Log Files (*.log)");
    request.DefaultSuffix = QStringLiteral("log");
    const QString file =
        Existing ? platform::GetOpenFileName(request, this) : platform::GetSaveFileName(request, this);
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    // Folder and name change just after a file was chosen; a cancelled dialog leaves the current
    // logbook settings alone.
    FLogInterface->LogFolder = info.absolutePath();
    FLogInterface->LogFileName = info.fileName();
    return true;
}

void TLogPanel::NewLogActionExecute()
{
    // The null test must stand first, since the arguments of ChooseLogFile already use the
    // logbook.
    if (!FLogInterface
        || !ChooseLogFile(QStringLiteral("New Log"),
                          TDMLog::FreeLogFileName(TDMLog::DialogFolder(*FLogInterface, FLogInterface->LogFolder)),
                          false))
        return;
    FLogInterface->NewLogFile();
    FLogInterface->Open();
    UpdateActions();
}

void TLogPanel::OpenLogActionExecute()
{
    if (!FLogInterface || !ChooseLogFile(QStringLiteral("Open Log"), FLogInterface->LogFileName, true))
        return;
    FLogInterface->Open();
    UpdateActions();
}

// Builds call, day and running number into a name. For N0CALL/P the stem starts with "n0call_p_",
// as a slash would separate folders. With numbers 1, 2 and 5 in the folder the next is 6: gaps are
// not filled. An empty folder gives 1.
QString TLogPanel::ProposedExportName(const QString& Folder, const QDate& Day) const
{
    QString call = FLogInterface ? FLogInterface->MyCall().toLower() : QString();
    call.replace(u'/', u'_');
    const QString stem = QStringLiteral("%1_%2_").arg(call, Day.toString(QStringLiteral("yyyyMMdd")));
    int highest = 0;
    const QStringList names = QDir(Folder).entryList({stem + QStringLiteral("*.adi")}, QDir::Files);
    for (const QString& name : names) {
        // The number is what follows the last "_"; a call's own "_" does not count.
        const int underscore = name.lastIndexOf(u'_');
        const int dot = name.lastIndexOf(u'.');
        // The stem ends with "_", so the last underscore lies at its end or later, and the number
        // must stand between it and the dot.
        if (underscore < stem.size() - 1 || dot <= underscore)
            continue;
        bool ok = false;
        const int n = name.mid(underscore + 1, dot - underscore - 1).toInt(&ok);
        if (ok && n > highest)
            highest = n;
    }
    return stem + QString::number(highest + 1) + QStringLiteral(".adi");
}

void TLogPanel::LogExportActionExecute(int Tag)
{
    if (!FLogInterface)
        return;
    platform::TSaveFileRequest request;
    request.Title = Tag == kTagLoTWExport ? QStringLiteral("LoTW Export") : QStringLiteral("ADIF Export");
    request.Folder = TDMLog::DialogFolder(
        *FLogInterface, Tag == kTagLoTWExport ? FLogInterface->LastLoTWExportFolder : FLogInterface->LastExportFolder);
    request.Filter = kADIFFilter;
    request.DefaultSuffix = QStringLiteral("adi");
    // The folder has to be set before this, because the running number depends on the files
    // already in it.
    request.ProposedName = ProposedExportName(request.Folder, platform::CurrentLocal().date());
    const QString file = platform::GetSaveFileName(request, this);
    if (file.isEmpty())
        return;
    if (LogMenuItem)
        LogMenuItem->setEnabled(false);
    // Panel and log menu stay disabled while the export dialog runs. A return added in between
    // would have to enable both again.
    setEnabled(false);
    if (RunExportDialog)
        RunExportDialog(Tag, file);
    if (LogMenuItem)
        LogMenuItem->setEnabled(true);
    setEnabled(true);
}

void TLogPanel::LogImportActionExecute()
{
    if (!FLogInterface)
        return;
    platform::TSaveFileRequest request;
    request.Title = QStringLiteral("ADIF Import");
    request.Folder = TDMLog::DialogFolder(*FLogInterface, FLogInterface->LastImportFolder);
    request.Filter = kADIFFilter;
    request.DefaultSuffix = QStringLiteral("adi");
    const QString file = platform::GetOpenFileName(request, this);
    if (file.isEmpty())
        return;
    if (LogMenuItem)
        LogMenuItem->setEnabled(false);
    setEnabled(false);
    // Remembered once a file was picked, so a cancelled dialog keeps the previous folder, and
    // before the import starts.
    FLogInterface->LastImportFolder = QFileInfo(file).absolutePath();
    FLogInterface->ADIFImport(file);
    if (LogMenuItem)
        LogMenuItem->setEnabled(true);
    setEnabled(true);
    ShowImportReport();
}
