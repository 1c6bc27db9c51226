// What the panel fills from the spot engine, the logbook's earlier QSOs and
// the lookup service; spots taken from and sent to the cluster.
#include "logforms/LogPanel.h"

#include "countrydata/DXSpot.h"
#include "dxcluster/DXSpots.h"
#include "dxcluster/views/DXTelnetSendSpot.h"
#include "logforms/QRZInfoDlg.h"
#include "logbook/QRZInterface.h"
#include "platform/ModalDialog.h"
#include "widgets/RCLabel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <utility>

using widgets::TBevelCut;
using widgets::TRCLabel;
using widgets::TRCPanel;

namespace {

const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kGrey(128, 128, 128);

// Turns a continent into its row in ContEdit. The table is indexed by the enumerator's value, so
// it must change together with TContinent and with the order of the box. Values from 0 to 7 are
// covered.
int ContinentIndex(TContinent c)
{
    static const int kIndex[] = {0, 4, 6, 3, 1, 5, 2, 7}; // by TContinent
    return kIndex[int(c)];
}

// The number between "(" and ")" of an entity item; 0 when there is none.
int EntityNumber(const QString& Item)
{
    // The last parentheses are used, so a name that has its own does not disturb the number.
    const int open = Item.lastIndexOf(u'('), close = Item.lastIndexOf(u')');
    if (open < 0 || close <= open)
        return 0;
    bool ok = false;
    const int n = Item.mid(open + 1, close - open - 1).toInt(&ok);
    return ok ? n : 0;
}

// A zone text's first two characters as a number; 0 when they are none.
int ZoneNumber(const QString& Text)
{
    bool ok = false;
    const int n = Text.left(2).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// Connects the panel to the spot engine: its answers to a call lookup and double clicks on spots
// arrive through these callbacks. Setting the same engine again changes nothing.
void TLogPanel::SetDXSpots(TDXSpots* Value)
{
    if (Value == FDXSpots)
        return;
    FDXSpots = Value;
    if (!Value)
        return;
    Value->OnCallsignLookup = [this](const TDXSpot& s) { CallsignLookupArrived(s); };
    Value->OnSpotDblClick = [this](const TSpot& s) { SpotDblClick(s); };
}

void TLogPanel::SetQRZInterface(TQRZInterface* Value)
{
    if (Value == FQRZInterface)
        return;
    FQRZInterface = Value;
    if (!Value)
        return;
    Value->OnRequest = [this](bool ok, const QString& m) { QRZRequest(ok, m); };
    Value->OnSession = [this](bool ok, const QString& m) { QRZSession(ok, m); };
    Value->OnUseQRZ = [this](bool v) { QRZUseQRZ(v); };
    // Called once directly so that the controls match the current setting without waiting for a
    // change.
    QRZUseQRZ(Value->UseQRZ());
}

void TLogPanel::QRZUseQRZ(bool Value)
{
    // A contest hides the lookup buttons and lamps, while the action follows the setting alone.
    const bool shown = Value && !Contest();
    for (QWidget* w : {static_cast<QWidget*>(QRZButton), static_cast<QWidget*>(QRZInfoButton),
                       static_cast<QWidget*>(QRZInfoShape), static_cast<QWidget*>(QRZLoTWShape)})
        w->setVisible(shown);
    if (FQRZLookupAction)
        FQRZLookupAction->setVisible(Value);
}

// Keeps one entry per field with what the analysis last put there: the text for a line edit, the
// index for a combo box. ForgetCallAnalysis compares against it, so an old entry must be replaced,
// not joined by a second one.
void TLogPanel::Remember(QWidget* Field, const QString& Text, int Index)
{
    const auto known = std::find_if(FAnalysed.begin(), FAnalysed.end(), [&](const TAnalysed& a) { return a.Field == Field; });
    if (known != FAnalysed.end())
        *known = {Field, Text, Index};
    else
        FAnalysed.push_back({Field, Text, Index});
}

void TLogPanel::Analysed(QLineEdit* Edit, const QString& Text)
{
    Edit->setText(Text);
    // The text is read back from the field, because a length limit may have shortened it.
    // Remembering the longer one would make the field look edited by the operator.
    Remember(Edit, Edit->text(), -1);
}

void TLogPanel::Analysed(QComboBox* Box, int Index)
{
    Box->setCurrentIndex(Index);
    // Read back for the same reason: an index the box does not have becomes -1.
    Remember(Box, QString(), Box->currentIndex());
}

// Takes back what was filled in for the previous call. A field is cleared if it still holds the
// remembered value; one the operator has changed since is kept.
void TLogPanel::ForgetCallAnalysis()
{
    // What follows a blank (a report typed after the call) is no other call.
    const QString call = GetLookupCallsign();
    if (call == FAnalysedCall)
        return;
    FAnalysedCall = call;
    // The list is emptied before the loop starts, so a field change set off by the clearing cannot
    // alter the list being walked.
    for (const TAnalysed& a : std::exchange(FAnalysed, {})) {
        if (auto* edit = qobject_cast<QLineEdit*>(a.Field)) {
            if (edit->text() == a.Text)
                edit->clear();
        } else if (auto* box = qobject_cast<QComboBox*>(a.Field); box && box->currentIndex() == a.Index) {
            box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        }
    }
    LabelRegionInfo->clear();
    // A locator the operator typed keeps the path it gives.
    if (LocatorEdit->text().isEmpty())
        LabelPathInfo->clear();
    else if (FPathFromAnalysis)
        ShowRangeAndPath();
    FPathFromAnalysis = false;
    SetShapeColor(QRZLoTWShape, kGrey);
    // The lookup's message is removed if it is still the one displayed; a later message stays.
    if (!FLookupEvent.isEmpty() && LogEventLabel->toolTip() == FLookupEvent)
        ShowLogEvent(QString());
    FLookupEvent.clear();
}

// Takes the engine's answer for the typed call. Values go in through Analysed, so that the next
// call can remove them again. A locator already present is kept.
void TLogPanel::CallsignLookupArrived(const TDXSpot& ADXSpot)
{
    if (LocatorEdit->text().isEmpty())
        Analysed(LocatorEdit, ADXSpot.Locator);
    // A call of no known country has no path to show, nor has any call
    // while the own locator is not set.
    if (RealTimeCheckBox->isChecked() && LocatorEdit->text().isEmpty() && FDXSpots && !ADXSpot.CountryName.isEmpty()) {
        LabelPathInfo->setText(ADXSpot.HasPath ? QStringLiteral("%1 %2").arg(ADXSpot.GetBearing(0),
                                                                            ADXSpot.GetDistanceSP(FDXSpots->RangeUnit()))
                                               : QString());
        FPathFromAnalysis = true;
    }
    LabelRegionInfo->setText(ADXSpot.CountryRegion);
    if (DXCCEdit->count() == 0) {
        DXCCEdit->setCurrentIndex(-1);
        StateEdit->setEnabled(true);
    } else if (ADXSpot.DXCCNo != 0) {
        // Row 0 of the list is no entity, so the rows are shifted by one: item index 0 is row 1.
        // An index past the end falls back to row 0.
        Analysed(DXCCEdit, ADXSpot.DXCCItemIndex + 1 < DXCCEdit->count() ? ADXSpot.DXCCItemIndex + 1 : 0);
        DXCCEditChangeAnalysed();
    } else {
        Analysed(DXCCEdit, -1);
    }
    Analysed(ContEdit, ContinentIndex(ADXSpot.Cont));
    if (!ADXSpot.CQZone.isEmpty()) {
        const int zone = ZoneNumber(ADXSpot.CQZone);
        // Zones sit at the row of their own number, zone 14 at row 14. Row 0 is no zone and is
        // excluded, as are numbers beyond the list.
        if (zone > 0 && zone < CQZEdit->count()) {
            Analysed(CQZEdit, zone);
            if (Contest() && FLogInterface && FLogInterface->Contest.SetCQZone)
                Analysed(SRXEdit, ADXSpot.CQZone);
        }
    }
}

// Fills the panel from earlier QSOs with the same call. Name, IOTA and QSL information replace
// what is there; a locator is filled in just when the field is empty. In edit mode the stored QSO
// is left untouched.
void TLogPanel::LogInfoArrived(const TLogInfo& ALogInfo)
{
    if (InEditMode())
        return;
    Analysed(NameEdit, ALogInfo.FName);
    Analysed(IOTAEdit, ALogInfo.FIOTA);
    if (LocatorEdit->text().isEmpty())
        Analysed(LocatorEdit, ALogInfo.FGridSquare);
    Analysed(QSLInfoEdit, ALogInfo.FQSLVia);
    // Earlier QSOs without an entity (an old log imported without one) keep
    // what the call's prefix gave.
    if (ALogInfo.FDXCCNo > 0)
        SelectDXCCEntity(ALogInfo.FDXCCNo);
    const bool setUSState = Contest() && FLogInterface && FLogInterface->Contest.SetUSState;
    // This reads the entity from the box, so it must follow SelectDXCCEntity, which can change
    // both the entity and the state.
    if (EntityNumber(DXCCEdit->currentText()) == 291 && !ALogInfo.FState.isEmpty()) {
        const int i = StateEdit->findText(ALogInfo.FState);
        // Row 0 is the blank state and -1 means not found; neither may replace the present choice.
        if (i >= 1)
            Analysed(StateEdit, i);
        if (setUSState)
            Analysed(SRXEdit, ALogInfo.FSRX);
    }
    if (!ALogInfo.FCQZ.isEmpty()) {
        const int zone = ZoneNumber(ALogInfo.FCQZ);
        if (zone > 0 && zone < CQZEdit->count())
            Analysed(CQZEdit, zone);
    }
    if (!ALogInfo.FSRX.isEmpty() && Contest() && FLogInterface && FLogInterface->Contest.SetCQZone)
        Analysed(SRXEdit, ALogInfo.FSRX);
}

// Selects an entity by number. Zero goes to row 0, a negative number does nothing, and a number
// not in the list leaves the choice as it is.
void TLogPanel::SelectDXCCEntity(int n)
{
    if (n == 0) {
        if (DXCCEdit->count() > 0)
            DXCCEdit->setCurrentIndex(0);
        return;
    }
    if (n < 0)
        return;
    // The parentheses belong to the key: without them 29 would also match "(291)".
    const QString key = QStringLiteral("(%1)").arg(n);
    for (int i = 1; i < DXCCEdit->count(); ++i) {
        if (DXCCEdit->itemText(i).contains(key)) {
            Analysed(DXCCEdit, i);
            DXCCEditChangeAnalysed();
            return;
        }
    }
}

void TLogPanel::DXCCEditChange()
{
    if (DXCCEdit->currentIndex() <= 0)
        return;
    const int n = EntityNumber(DXCCEdit->currentText());
    if (n == 0)
        return;
    // The state box is usable for these three entities. The first two fix the state to AK and HI,
    // 291 leaves the choice as it is, and other entities go back to row 0.
    StateEdit->setEnabled(n == 6 || n == 110 || n == 291);
    if (n == 6)
        StateEdit->setCurrentIndex(StateEdit->findText(QStringLiteral("AK")));
    else if (n == 110)
        StateEdit->setCurrentIndex(StateEdit->findText(QStringLiteral("HI")));
    else if (n != 291)
        StateEdit->setCurrentIndex(0);
}

// The state an entity brings is the analysis'; one it leaves is not.
void TLogPanel::DXCCEditChangeAnalysed()
{
    const int state = StateEdit->currentIndex();
    DXCCEditChange();
    if (StateEdit->currentIndex() != state)
        Remember(StateEdit, QString(), StateEdit->currentIndex());
}

// Derives the CQ zone from the state: CA gives 3, TX 4 and NY 5. A state in none of the lists
// leaves the zone as it is.
void TLogPanel::SelectStateZone()
{
    if (StateEdit->currentIndex() <= 0)
        return;
    static const QString kZone3 = QStringLiteral("AZ CA ID NV OR UT WA");
    static const QString kZone4 =
        QStringLiteral("AL AR CO IA IL IN KS KY LA MI MN MO MS MT ND NE NM OH OK SD TN TX WI WY");
    static const QString kZone5 = QStringLiteral("CT DC DE FL GA MA MD ME NC NH NJ NY PA RI SC VA VT WV");
    const QString state = StateEdit->currentText();
    int zone = 0;
    if (state == u"AK")
        zone = 1;
    else if (state == u"HI")
        zone = 31;
    else if (kZone3.split(u' ').contains(state))
        zone = 3;
    else if (kZone4.split(u' ').contains(state))
        zone = 4;
    else if (kZone5.split(u' ').contains(state))
        zone = 5;
    if (zone > 0 && zone < CQZEdit->count())
        CQZEdit->setCurrentIndex(zone);
}

void TLogPanel::ShowRangeAndPath()
{
    const QString locator = LocatorEdit->text();
    // A locator of four or six characters is needed; while one is half typed the label keeps its
    // last text.
    if (!FDXSpots || (locator.size() != 4 && locator.size() != 6))
        return;
    FSpot->Clear();
    FSpot->SetCall(GetLookupCallsign());
    FSpot->Locator = locator;
    LabelPathInfo->setText(FDXSpots->GetRangeAndPath(*FSpot));
    // The path now belongs to the locator in the field, so a change of call need not work it out
    // again.
    FPathFromAnalysis = false;
}

void TLogPanel::SendLocatorToSpots()
{
    if (!FDXSpots)
        return;
    TSpot spot;
    spot.SetCall(GetLookupCallsign());
    spot.Locator = LocatorEdit->text();
    FDXSpots->UpdateLocator(spot);
}

// --- lookup service ---------------------------------------------------------------------

void TLogPanel::DoQRZButtonClick()
{
    if (!FQRZInterface)
        return;
    if (!IsValidCallsign()) {
        ShowLogEvent(QStringLiteral("Lookup: type a call first"));
        return;
    }
    // The call is stored before the session is checked, because the request may go out later:
    // without a session Open comes first, and QRZSession sends the request once it succeeds.
    FQRZInterface->QRZRecord().SetCallsignRequest(GetLookupCallsign());
    if (FQRZInterface->SessionStarted())
        FQRZInterface->Request();
    else
        FQRZInterface->Open();
}

void TLogPanel::QRZSession(bool Success, const QString& AMessage)
{
    ShowLogEvent(AMessage);
    if (Success && FQRZInterface)
        FQRZInterface->Request();
}

void TLogPanel::QRZRequest(bool Success, const QString& AMessage)
{
    if (!FQRZInterface)
        return;
    TQRZRecord& record = FQRZInterface->QRZRecord();
    // The operator may have typed another call since the question went out.
    TQRZRecord current;
    // The present call passes through the same setter as the one requested, so both are compared
    // in the same form. An answer for another call is dropped without a message.
    current.SetCallsignRequest(GetLookupCallsign());
    if (current.CallsignRequest().compare(record.CallsignRequest(), Qt::CaseInsensitive) != 0)
        return;
    ShowLogEvent(AMessage);
    if (!Success) {
        SetShapeColor(QRZLoTWShape, kGrey);
        SetShapeColor(QRZInfoShape, kRed);
        if (FQRZInfoForm)
            FQRZInfoForm->ClearRecord();
        return;
    }
    // Name and QSL information fill empty fields; the grid below replaces a locator already there.
    if (NameEdit->text().isEmpty())
        Analysed(NameEdit, record.FirstName());
    if (QSLInfoEdit->text().isEmpty())
        Analysed(QSLInfoEdit, record.QSLInfo());
    if (!record.Grid.isEmpty()) {
        Analysed(LocatorEdit, record.Grid);
        // Reads the locator from the field, so it has to follow the line that fills it.
        SendLocatorToSpots();
    }
    if (record.DXCC == 291 && !record.State.isEmpty()) {
        const int i = StateEdit->findText(record.State);
        if (i >= 1)
            Analysed(StateEdit, i);
        if (Contest() && FLogInterface && FLogInterface->Contest.SetUSState)
            Analysed(SRXEdit, record.State);
    }
    SetShapeColor(QRZLoTWShape, record.LoTW ? kGreen : kRed);
    if (RealTimeCheckBox->isChecked()) {
        LabelPathInfo->setText(record.RangeAndBearing());
        FPathFromAnalysis = true;
    }
    ShowLogEvent(record.Qslmgr);
    // Kept so that ForgetCallAnalysis can recognise this message and remove it with the call.
    FLookupEvent = record.Qslmgr;
    QRZInfoButton->setEnabled(true);
    SetShapeColor(QRZInfoShape, kGreen);
    if (FQRZInfoForm)
        FQRZInfoForm->UpdateRecord();
}

void TLogPanel::DoQRZInfoButtonClick()
{
    if (!FQRZInterface)
        return;
    // Created at the first click and then kept: closing the window does not delete it, so the
    // pointer stays usable for QRZRequest and for the next click.
    if (!FQRZInfoForm) {
        FQRZInfoForm = new TQRZInfoForm(nullptr);
        FQRZInfoForm->setAttribute(Qt::WA_DeleteOnClose, false);
        FQRZInfoForm->SetQRZInterface(FQRZInterface);
    }
    FQRZInfoForm->show();
    FQRZInfoForm->raise();
    FQRZInfoForm->UpdateRecord();
}

// --- spots ------------------------------------------------------------------------------

void TLogPanel::SpotDblClick(const TSpot& ASpot)
{
    if (InEditMode())
        return;
    ClearControls(false, true);
    CallEdit->setText(ASpot.Call());
    // The comment is taken over for the operator's own spots, the kind AddSpotToBandmapExecute
    // marks with IsMySpot.
    if (ASpot.IsMySpot)
        CommentEdit->setText(ASpot.Comment());
    FFrequencyA = int32_t(ASpot.FrequencyA);
    FFrequencyB = int32_t(ASpot.FrequencyB);
    if (LocatorEdit->text().isEmpty() && !ASpot.Locator.isEmpty())
        LocatorEdit->setText(ASpot.Locator);
    Split = ASpot.Split;
}

void TLogPanel::AddSpotToBandmapExecute()
{
    if (!FDXSpots)
        return;
    TSpot spot;
    spot.SetCall(GetLookupCallsign());
    spot.SetComment(CommentEdit->text());
    spot.FrequencyA = FFrequencyA;
    spot.FrequencyB = FFrequencyB;
    spot.IsMySpot = true;
    spot.Locator = LocatorEdit->text();
    spot.Split = Split;
    FDXSpots->AddSpotToBandmap(spot);
}

// Builds the command text for the cluster. 14074000 Hz and N0CALL give "DX 14074.0 N0CALL ", with
// a blank at the end so that a comment can be typed straight on.
QString TLogPanel::SpotProposal() const
{
    // Without the locale: a decimal comma would not be understood by the cluster.
    QString frequency = QString::asprintf("%.1f", FFrequencyA / 1000.0);
    frequency.replace(u',', u'.');
    const QString call = GetLookupCallsign();
    const QString locator = LocatorEdit->text();
    // On 6 m the locators go along: own and other joined by "<>" when the own one is known,
    // otherwise just the other.
    if (FBandA == TBand::bd6 && !locator.isEmpty()) {
        if (FDXSpots && !FDXSpots->MyLocator().isEmpty())
            return QStringLiteral("DX %1 %2 %3<>%4 ")
                .arg(frequency, call, FDXSpots->MyLocator().toUpper(), locator.toUpper());
        return QStringLiteral("DX %1 %2 %3 ").arg(frequency, call, locator);
    }
    return QStringLiteral("DX %1 %2 ").arg(frequency, call);
}

void TLogPanel::DoSendSpot()
{
    TDXTelnetSendSpotDlg dialog(window());
    dialog.Edit1->setText(SpotProposal());
    dialog.Edit1->setCursorPosition(dialog.Edit1->text().size());
    // The text is read after the dialog closes, so the operator's additions are sent; trimming
    // removes the trailing blank of the proposal.
    if (platform::RunModal(dialog) == QDialog::Accepted && OnSendToTelnet)
        OnSendToTelnet(dialog.Edit1->text().trimmed());
}
