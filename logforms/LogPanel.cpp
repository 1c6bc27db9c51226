// The panel's fields, its options, radio following, the UTC clock, clearing
// and loading an edited QSO.
#include "logforms/LogPanel.h"

#include "countrydata/DXSpot.h"
#include "dxcluster/DXSpots.h"
#include "logbook/QRZInterface.h"
#include "logforms/QRZInfoDlg.h"
#include "platform/MessageBox.h"
#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "widgets/RCLabel.h"

#include <QFontMetrics>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <algorithm>

using widgets::TBevelCut;
using widgets::TRCLabel;
using widgets::TRCPanel;

namespace {

// Builds and runs the entry panel for one QSO, from measuring its columns to filtering its
// keystrokes. The constructor measures the fonts into FColumns first, and the controls are then
// placed from those numbers. Settings reach the panel through the callbacks that SetLogInterface
// installs, and the TLogOptions setters turn them into visible or changed fields. The radio's band
// and mode are kept in FBandA and FMode and copied into the boxes only in real-time logging with
// no edit under way. Loading a QSO for editing records the shown values in FLoaded, which
// ChangedByOperator compares later; ClearControls ends the edit and undoes what loading added.
const QColor kPanelColor(65, 65, 65);
const QColor kLabelColor(192, 192, 192);
const QColor kFocusLabelColor(255, 255, 153);
const QColor kGrey(128, 128, 128);
// Name of the dynamic property in which each field keeps a pointer to its caption. CreateControls
// writes it and LabelOf reads it, so a caption can be shown, moved or coloured together with its
// field.
const char* const kLabelProperty = "logPanelLabel";
// The captions' small print keeps neighbouring captions apart; two on one
// line stay this far apart.
constexpr int kCaptionPixels = 11;
constexpr int kCaptionGap = 4;
constexpr int kDXCCLeft = 84;
constexpr int kMiddleLeft = 227;
constexpr int kMiddleWidth = 50;
constexpr int kRightWidth = 61;
constexpr int kQSLBoxWidth = 37;
const QString kQSLHint = QStringLiteral(" N - no, Y - yes, R - requested, Q - queued, I - ignore or invalid");

// The blank first entry stands for "none". ClearControls resets the box by choosing index 0, so
// the blank has to stay first here and in the two lists of modes and continents below.
const QStringList kStates = {
    QString(), "AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA", "ID", "IL", "IN", "KS", "KY",
    "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK",
    "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY"};
const QStringList kPropModes = {QString(), "AUR", "AUE", "BS", "ECH", "EME", "ES", "FAI", "F2", "INTERNET",
                                "ION", "IRL", "MS", "RPT", "RS", "SAT", "TEP", "TR"};
const QStringList kContinents = {QString(), "NA", "SA", "EU", "AF", "OC", "AS", "AN"};
// No blank here: index 0 is "N", so a cleared QSL box reads "N". A letter that is missing from the
// list is added for the time of an edit by ShowInList.
const QStringList kQSLItems = {"N", "Y", "R", "I", "V"};

// These three compare plain ASCII ranges on purpose of the filters below: QChar::isUpper and its
// relatives would also accept accented letters and foreign digits.
bool IsUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsLower(QChar c) { return c >= u'a' && c <= u'z'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The closed box leaves out the entity number: with it the longer names do
// not fit beside the arrow. The items keep it, as the entity is found by
// it; the hint shows the whole item.
class TEntityComboBox : public QComboBox {
public:
    explicit TEntityComboBox(QWidget* Parent) : QComboBox(Parent)
    {
        // The hint follows the chosen item, so the entity number that the closed box drops can
        // still be read there.
        connect(this, &QComboBox::currentTextChanged, this, [this](const QString& Text) { setToolTip(Text); });
    }

protected:
    // Changes just the text handed to the style for drawing. currentText() and itemText() still
    // return the whole item, which LoadLogRecord needs when it searches for "(number)". An item
    // "Name (291)" is therefore drawn as "Name".
    void initStyleOption(QStyleOptionComboBox* Option) const override
    {
        QComboBox::initStyleOption(Option);
        // Static, so the expression is compiled once and not at each repaint. The "$" limits it to
        // a number at the very end; other brackets within a name stay.
        static const QRegularExpression number(QStringLiteral(" \\(\\d+\\)$"));
        Option->currentText.remove(number);
    }
};

} // namespace

// --- options --------------------------------------------------------------------------

void TLogOptions::SetIncrementSerialNumbersTX(bool Value)
{
    TLogInterface* log = FLogPanel.FLogInterface;
    if (Value != FIncrementSerialNumbersTX) {
        FIncrementSerialNumbersTX = Value;
        if (FLoggingMode == TLoggingMode::lmContest && Value && log)
            FLogPanel.STXEdit->setText(log->Contest.NextSerialNumberAsString());
    }
    if (FLoggingMode == TLoggingMode::lmContest && !FIncrementSerialNumbersTX && log)
        FLogPanel.STXEdit->setText(log->Contest.LastSerialNumber());
}

void TLogOptions::SetLoggingMode(TLoggingMode Value)
{
    // The early return spares the layout work when the same mode is reported again.
    if (Value == FLoggingMode)
        return;
    FLoggingMode = Value;
    FLogPanel.ApplyLoggingMode();
    // Whether Log QSO needs the serial numbers changes with the mode.
    FLogPanel.UpdateActions();
    FLogPanel.update();
}

void TLogOptions::SetNextSerialNumber(uint32_t Value)
{
    if (Value == FNextSerialNumber)
        return;
    FNextSerialNumber = Value;
    // The text comes from the log's contest data and not from Value, so the field gets the form
    // that NextSerialNumberAsString gives it. Without automatic counting the operator's own number
    // is left alone.
    if (FLoggingMode == TLoggingMode::lmContest && FIncrementSerialNumbersTX && FLogPanel.FLogInterface)
        FLogPanel.STXEdit->setText(FLogPanel.FLogInterface->Contest.NextSerialNumberAsString());
}

void TLogOptions::SetNumbersOnlySerialRX(bool Value)
{
    if (Value == FNumbersOnlySerialRX)
        return;
    FNumbersOnlySerialRX = Value;
    FLogPanel.SetDigitsOnly(FLogPanel.SRXEdit, Value);
}

void TLogOptions::SetNumbersOnlySerialTX(bool Value)
{
    if (Value == FNumbersOnlySerialTX)
        return;
    FNumbersOnlySerialTX = Value;
    FLogPanel.SetDigitsOnly(FLogPanel.STXEdit, Value);
}

void TLogOptions::SetShowGridLocator(bool Value)
{
    if (Value == FShowGridLocator)
        return;
    FShowGridLocator = Value;
    FLogPanel.LocatorEdit->setVisible(Value);
    FLogPanel.LabelOf(FLogPanel.LocatorEdit)->setVisible(Value);
    FLogPanel.update();
}

void TLogOptions::SetShowUSState(bool Value)
{
    if (Value == FShowUSState)
        return;
    FShowUSState = Value;
    // An option of contest logging, where its menu item is.
    if (FLoggingMode != TLoggingMode::lmContest)
        return;
    // Reached in contest mode only. Outside it the value is merely remembered, and the box stays
    // hidden as ApplyLoggingMode left it.
    FLogPanel.StateEdit->setVisible(Value);
    FLogPanel.LabelOf(FLogPanel.StateEdit)->setVisible(Value);
    FLogPanel.update();
}

// --- construction ---------------------------------------------------------------------

TLogPanel::TLogPanel(QWidget* parent) : TRCPanel(parent), FSpot(std::make_unique<TSpot>())
{
    // The order of the steps below matters. MeasureColumns fills FColumns, which the fixed size
    // and CreateControls both read; the timer comes last, so its handler can never meet a field
    // that has not been created.
    setObjectName(QStringLiteral("LogPanel"));
    SetColor(kPanelColor);
    SetShowCaption(false);
    SetBevelOuter(TBevelCut::bvNone);
    MeasureColumns();
    setFixedSize(FColumns.Width, kHeight);
    CreateControls();
    FUTCTimer = platform::CreateTimer(1000, false);
    // The handler is set before the timer is enabled. It runs once a second, though the clock it
    // writes shows minutes.
    FUTCTimer->OnTimer = [this] { UTCTimerTimer(); };
    FUTCTimer->SetEnabled(FRealTimeLogging);
}

TLogPanel::~TLogPanel()
{
    if (FQRZInfoForm)
        delete FQRZInfoForm.data();
}

void TLogPanel::resizeEvent(QResizeEvent* Event)
{
    TRCPanel::resizeEvent(Event);
    // Puts the panel back to its measured size if something resized it. The resize brings a second
    // event in which both sides match, so the recursion ends there.
    if (width() != FColumns.Width || height() != kHeight)
        resize(FColumns.Width, kHeight);
}

namespace {

// A closed drop-down list's width for the widest of Texts: the text, a
// pixel each side, and the style's frame and arrow.
int ComboWidthFor(const QComboBox& Box, const QStringList& Texts)
{
    QStyleOptionComboBox opt;
    opt.initFrom(&Box);
    // The 200 is just a trial width. What counts is how much of it the style takes for frame and
    // arrow: if the edit field gets 170 of 200, the overhead is 30, and a text of 40 pixels needs
    // 40 + 2 + 30 = 72.
    opt.rect = QRect(0, 0, 200, 21);
    const QRect field = Box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &Box);
    int text = 0;
    for (const QString& t : Texts)
        text = std::max(text, Box.fontMetrics().horizontalAdvance(t));
    return text + 2 + opt.rect.width() - field.width();
}

int ButtonWidthFor(const QPushButton& Button, const QString& Text)
{
    QStyleOptionButton opt;
    opt.initFrom(&Button);
    // The same trial as for the combo box: the part of the 200 pixels that the contents do not get
    // is the button's border, added to the width of the text.
    opt.rect = QRect(0, 0, 200, 22);
    const QRect contents = Button.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &Button);
    return Button.fontMetrics().horizontalAdvance(Text) + opt.rect.width() - contents.width();
}

} // namespace

// Computes the column positions for the font and style in use. The values already in FColumns act
// as minimums for most columns, so a wide font pushes them apart while a narrow one leaves the
// design as it is. Later steps build on earlier ones: the right column depends on the QSL boxes
// and the entity box, and the mode boxes and the total width depend on the right column.
void TLogPanel::MeasureColumns()
{
    TColumns& c = FColumns;
    // Never shown. Being children of the panel they take over its font and style for measuring,
    // and as locals they are gone again before CreateControls makes the real fields.
    QComboBox box(this);
    QPushButton button(this);
    QFont captionFont = font();
    captionFont.setPixelSize(kCaptionPixels);
    const QFontMetrics captions(captionFont);
    // One of the longest entity names, and the modes and submodes met most.
    const int dxcc = ComboWidthFor(box, {QStringLiteral("ZD9 Tristan da Cunha & Gough")});
    const int zone = ComboWidthFor(box, {QStringLiteral("40")});
    const int mode = ComboWidthFor(box, {QStringLiteral("RTTY"), QStringLiteral("MFSK"), QStringLiteral("JT65"),
                                         QStringLiteral("PSK"), QStringLiteral("SSB"), QStringLiteral("FT8")});
    const int subMode = ComboWidthFor(box, {QStringLiteral("PSK31"), QStringLiteral("QPSK63"), QStringLiteral("JT65A"),
                                            QStringLiteral("PSK125"), QStringLiteral("MFSK16")});
    c.ButtonWidth = std::max(c.ButtonWidth, ButtonWidthFor(button, QStringLiteral("Save QSO")));
    // The date and time boxes grow downwards into the gap above the next
    // captions; the status line into the room below it.
    QDateEdit date(this);
    QStyleOptionSpinBox spin;
    spin.initFrom(&date);
    spin.frame = true;
    spin.rect = QRect(0, 0, 93, c.DateHeight);
    spin.subControls = QStyle::SC_SpinBoxEditField;
    const QRect dateText = date.style()->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField, &date);
    // Adds what the style takes from the height to the font's height. A box of 21 with a text area
    // of 15 loses 6, so a font 18 high needs 24; a smaller font keeps the 21.
    c.DateHeight = std::max(c.DateHeight, fontMetrics().height() + c.DateHeight - dateText.height());
    c.EventHeight = std::max(c.EventHeight, fontMetrics().height());
    // Each QSL caption stands 3 px right of its box and keeps clear of the
    // next one.
    const QStringList qsl = {QStringLiteral("Q sent"), QStringLiteral("Q rcvd"), QStringLiteral("LoTW s"),
                             QStringLiteral("LoTW r")};
    // Two limits apply to each box: it starts 6 pixels after the previous box ends, and its
    // caption starts at least kCaptionGap after the previous caption. Both captions stand 3 pixels
    // right of their boxes, so that offset cancels out. With the previous box at 100 and a caption
    // 45 wide, the limits are 100 + 37 + 6 = 143 and 100 + 45 + 4 = 149, and 149 wins. Going
    // upwards is needed, as each step uses the position just found.
    for (size_t i = 1; i < c.QSLLeft.size(); ++i)
        c.QSLLeft[i] = std::max({c.QSLLeft[i], c.QSLLeft[i - 1] + kQSLBoxWidth + 6,
                                 c.QSLLeft[i - 1] + captions.horizontalAdvance(qsl[int(i) - 1]) + kCaptionGap});
    // The same two limits for the column after the last QSL box. Here the offsets differ: the QSL
    // caption stands 3 pixels right of its box, but the right column's caption stands 4, hence + 3
    // and - 4.
    c.RightLeft = std::max({c.RightLeft, c.QSLLeft[3] + kQSLBoxWidth + 6,
                            c.QSLLeft[3] + 3 + captions.horizontalAdvance(qsl[3]) + kCaptionGap - 4});
    // The entity box ends where the zone's box, narrowed to its digits, can
    // still end at the column's right edge.
    c.DXCCWidth = std::max(c.DXCCWidth, dxcc);
    // With an entity box 200 wide and a zone box that needs 40, the column must start at 84 + 200
    // + 5 + 40 - 61 = 268 or further right. The zone box then starts at 289 and ends at 268 + 61 =
    // 329, which leaves it exactly its 40 pixels.
    c.RightLeft = std::max(c.RightLeft, kDXCCLeft + c.DXCCWidth + 5 + zone - kRightWidth);
    c.CQZLeft = std::max(c.RightLeft, kDXCCLeft + c.DXCCWidth + 5);
    // Submode, then Mode, grow to the left from the column's right edge.
    c.SubModeWidth = std::max(kRightWidth, subMode);
    // Aligned at the right edge, so extra width moves the left side. With the column at 290 and a
    // submode box 75 wide, this gives 290 + 61 - 75 = 276; a mode box 60 wide then starts at 276 -
    // 5 - 60 = 211 instead of 227.
    c.SubModeLeft = c.RightLeft + kRightWidth - c.SubModeWidth;
    c.ModeWidth = std::max(c.ModeWidth, mode);
    c.ModeLeft = std::min(kMiddleLeft, c.SubModeLeft - 5 - c.ModeWidth);
    // The button may be wider than the column it stands in, so the panel's width has to satisfy
    // both, each with its own margin.
    c.Width = std::max({kWidth, c.RightLeft + kRightWidth + 9, c.RightLeft + c.ButtonWidth + 6});
}

// Returns the caption that attach() stored with the control, or null for a null control or one
// without a caption. Several callers use the result without a check, so a field that they show,
// hide or move has to be created with a caption.
TRCLabel* TLogPanel::LabelOf(QWidget* Control) const
{
    return Control ? static_cast<TRCLabel*>(Control->property(kLabelProperty).value<QObject*>()) : nullptr;
}

// Creates the fields at their places, fills the fixed lists, and connects the handlers last. The
// local helpers do the repeated work: label() makes a caption, place() names and positions a
// widget, attach() ties the two together, and edit() and combo() combine these. FColumns must have
// been measured before.
void TLogPanel::CreateControls()
{
    auto label = [this](const QString& caption, int left, int top) {
        auto* l = new TRCLabel(this);
        l->setText(caption);
        QFont font = l->font();
        font.setPixelSize(kCaptionPixels);
        l->setFont(font);
        l->SetFontColor(kLabelColor);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    auto place = [this](QWidget* w, const char* name, int left, int top, int width, int height = 21) {
        w->setObjectName(QLatin1String(name));
        w->setGeometry(left, top, width, height);
    };
    auto attach = [this](QWidget* w, TRCLabel* l) {
        // Stored as a QObject pointer, and LabelOf has to read it back as the same type before
        // casting; another type in the variant would give it null.
        w->setProperty(kLabelProperty, QVariant::fromValue<QObject*>(l));
        // The buddy makes the caption's mnemonic, such as the "a" in "C&all", move the focus to
        // the field.
        if (l)
            l->setBuddy(w);
        // Routes focus changes, key presses and the context menu of the field through eventFilter,
        // where the captions are coloured and the input is filtered.
        w->installEventFilter(this);
    };
    auto edit = [&](const char* name, const QString& caption, int lx, int ly, int left, int top, int width,
                    int limit) {
        auto* e = new QLineEdit(this);
        place(e, name, left, top, width);
        // A limit of 0 leaves Qt's own default length, as for STXEdit.
        if (limit > 0)
            e->setMaxLength(limit);
        attach(e, caption.isNull() ? nullptr : label(caption, lx, ly));
        return e;
    };
    auto combo = [&](const char* name, const QString& caption, int lx, int ly, int left, int top, int width,
                     QComboBox* c = nullptr) {
        if (!c)
            c = new QComboBox(this);
        place(c, name, left, top, width);
        // Takes the box out of the tab order, so Tab moves through the text fields without
        // stopping at each list.
        c->setFocusPolicy(Qt::ClickFocus);
        attach(c, label(caption, lx, ly));
        return c;
    };

    // The mnemonics stay clear of the main menu's: Alt+C opens DX Cluster,
    // Alt+E CW Keyboard.
    CallEdit = edit("CallEdit", QStringLiteral("C&all"), 11, 5, 8, 19, 162, 16);
    CallEdit->setProperty("tag", kCallTag);
    LabelPathInfo = label(QString(), 102, 5);
    LabelPathInfo->setObjectName(QStringLiteral("LabelPathInfo"));
    LabelPathInfo->setAlignment(Qt::AlignRight);
    LabelPathInfo->SetFontColor(QColor(0, 255, 153));
    // Shares its place with DateEdit and UTCEdit. ApplyRealTimeLayout shows either this clock or
    // the two editors.
    LabelDateTime = label(QString(), 182, 23);
    LabelDateTime->setObjectName(QStringLiteral("LabelDateTime"));
    LabelDateTime->setFixedWidth(98);
    QFont small = LabelDateTime->font();
    small.setPixelSize(10);
    LabelDateTime->setFont(small);

    DateEdit = new QDateEdit(this);
    place(DateEdit, "DateEdit", 127, 19, 93, FColumns.DateHeight);
    DateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateEdit->setFocusPolicy(Qt::ClickFocus);
    attach(DateEdit, label(QStringLiteral("Date"), 130, 5));
    UTCEdit = new QTimeEdit(this);
    place(UTCEdit, "UTCEdit", kMiddleLeft, 19, kMiddleWidth, FColumns.DateHeight);
    UTCEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    UTCEdit->setFocusPolicy(Qt::ClickFocus);
    // Arrows would leave the time too little room in this width; the arrow
    // keys and the wheel still step it.
    UTCEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    attach(UTCEdit, label(QStringLiteral("UTC"), kMiddleLeft + 2, 5));

    LogQSOButton = new QPushButton(QStringLiteral("Log QSO"), this);
    // Wide enough for "Save QSO" in this system's font.
    place(LogQSOButton, "LogQSOButton", FColumns.RightLeft, 19, FColumns.ButtonWidth, 22);
    LogQSOButton->installEventFilter(this);

    RSTsEdit = edit("RSTsEdit", QStringLiteral("RST sent"), 11, 41, 8, 55, 43, 4);
    RSTsEdit->setText(QStringLiteral("599"));
    // Apart from "RST sent", or the two captions read as one.
    STXEdit = edit("STXEdit", QStringLiteral("Ser TX"), 67, 41, 64, 55, 43, 0);
    // Starts at the same place as STXEdit. This works because the TX serial is shown in contest
    // mode only, and ApplyLoggingMode then moves this field to 120, where the QRZ buttons stand in
    // the other mode.
    RSTrEdit = edit("RSTrEdit", QStringLiteral("RST rcvd"), 67, 41, 64, 55, 43, 4);
    RSTrEdit->setText(QStringLiteral("599"));
    SRXEdit = edit("SRXEdit", QStringLiteral("Ser RX"), 180, 41, 177, 55, 43, 10);

    QRZButton = new QToolButton(this);
    QRZButton->setText(QStringLiteral("QRZ"));
    QRZButton->setToolTip(QStringLiteral("QRZ Callsign Lookup"));
    place(QRZButton, "QRZButton", 125, 55, 61);
    QRZInfoButton = new QToolButton(this);
    QRZInfoButton->setText(QStringLiteral("Info"));
    QRZInfoButton->setToolTip(QStringLiteral("QRZ Callsign Info"));
    QRZInfoButton->setEnabled(false);
    place(QRZInfoButton, "QRZInfoButton", 188, 55, 33);
    QRZInfoShape = new QFrame(this);
    place(QRZInfoShape, "QRZInfoShape", 190, 79, 29, 4);
    QRZInfoShape->setAutoFillBackground(true);
    SetShapeColor(QRZInfoShape, kGrey);

    LocatorEdit = edit("LocatorEdit", QStringLiteral("Grid Loc."), kMiddleLeft + 2, 41, kMiddleLeft, 55, kMiddleWidth, 6);
    const int right = FColumns.RightLeft;
    const int rightWidth = kRightWidth;
    const TColumns& c = FColumns;
    BandEdit = combo("BandEdit", QStringLiteral("Band"), right + 4, 41, right, 55, rightWidth);
    // Ends 7 pixels before the mode box: with the mode at 227 the width is 212, so the field runs
    // from 8 to 220. When a wide font moves the mode to the left, this field shrinks with it.
    CommentEdit = edit("CommentEdit", QStringLiteral("Comments"), 11, 77, 8, 91, c.ModeLeft - 7 - 8, 60);
    ModeEdit = combo("ModeEdit", QStringLiteral("Mode"), c.ModeLeft + 2, 77, c.ModeLeft, 91, c.ModeWidth);
    SubModeEdit = combo("SubModeEdit", QStringLiteral("Submode"), c.SubModeLeft + 4, 77, c.SubModeLeft, 91,
                        c.SubModeWidth);
    SubModeEdit->addItem(QString());
    NameEdit = edit("NameEdit", QStringLiteral("Na&me"), 11, 113, 8, 127, 91, 40);
    QTHEdit = edit("QTHEdit", QStringLiteral("QTH"), 108, 113, 104, 127, 116, 60);
    IOTAEdit = edit("IOTAEdit", QStringLiteral("IOTA"), kMiddleLeft + 2, 113, kMiddleLeft, 127, kMiddleWidth, 6);
    StateEdit = combo("StateEdit", QStringLiteral("US State"), right + 4, 113, right, 127, rightWidth);
    // QSL Info gives the entity beside it room for the longer names: a
    // manager's call still fits, and the LoTW lamp keeps to its right end.
    QSLInfoEdit = edit("QSLInfoEdit", QStringLiteral("&QSL Info"), 11, 149, 8, 163, 71, 20);
    QRZLoTWShape = new QFrame(this);
    place(QRZLoTWShape, "QRZLoTWShape", 59, 155, 18, 4);
    QRZLoTWShape->setToolTip(QStringLiteral("LoTW User"));
    QRZLoTWShape->setAutoFillBackground(true);
    SetShapeColor(QRZLoTWShape, kGrey);
    DXCCEdit = combo("DXCCEdit", QStringLiteral("DXCC"), kDXCCLeft + 3, 149, kDXCCLeft, 163, FColumns.DXCCWidth,
                     new TEntityComboBox(this));
    // Ends at the right column's edge whatever its left side is, since CQZLeft moves right when
    // the entity box is wide.
    CQZEdit = combo("CQZEdit", QStringLiteral("CQ Zone"), right + 4, 149, c.CQZLeft, 163,
                    right + rightWidth - c.CQZLeft);
    PropModeEdit = combo("PropModeEdit", QStringLiteral("Prop Mode"), 11, 185, 8, 199, 91);
    LabelRegionInfo = label(QString(), 107, 185);
    LabelRegionInfo->setObjectName(QStringLiteral("LabelRegionInfo"));
    LabelRegionInfo->setFixedWidth(160);
    const std::array<int, 4>& qsl = FColumns.QSLLeft;
    QSLsEdit = combo("QSLsEdit", QStringLiteral("Q sent"), qsl[0] + 3, 185, qsl[0], 199, kQSLBoxWidth);
    QSLrEdit = combo("QSLrEdit", QStringLiteral("Q rcvd"), qsl[1] + 3, 185, qsl[1], 199, kQSLBoxWidth);
    LoTWQSLsEdit = combo("LoTWQSLsEdit", QStringLiteral("LoTW s"), qsl[2] + 3, 185, qsl[2], 199, kQSLBoxWidth);
    LoTWQSLrEdit = combo("LoTWQSLrEdit", QStringLiteral("LoTW r"), qsl[3] + 3, 185, qsl[3], 199, kQSLBoxWidth);
    ContEdit = combo("ContEdit", QStringLiteral("Continent"), right + 4, 185, right, 199, rightWidth);

    LogEventPanel = new TRCPanel(this);
    place(LogEventPanel, "LogEventPanel", 8, 223, 268, FColumns.EventHeight + 4);
    LogEventPanel->SetBevelOuter(TBevelCut::bvNone);
    LogEventPanel->SetBevelInner(TBevelCut::bvLowered);
    LogEventPanel->SetShowCaption(false);
    LogEventPanel->SetColor(kPanelColor);
    LogEventLabel = new TRCLabel(LogEventPanel);
    LogEventLabel->setObjectName(QStringLiteral("LogEventLabel"));
    LogEventLabel->SetFontColor(kLabelColor);
    LogEventLabel->setGeometry(4, 2, 262, FColumns.EventHeight);

    RealTimeCheckBox = new QCheckBox(QStringLiteral("real-time"), this);
    // In the captions' small print, so it fits beside the event line.
    QFont smallPrint = RealTimeCheckBox->font();
    smallPrint.setPixelSize(kCaptionPixels);
    RealTimeCheckBox->setFont(smallPrint);
    // Silver like the captions: the theme's text colour is dark on this panel.
    QPalette captions = RealTimeCheckBox->palette();
    captions.setColor(QPalette::WindowText, kLabelColor);
    RealTimeCheckBox->setPalette(captions);
    place(RealTimeCheckBox, "RealTimeCheckBox", right - 2, 223, FColumns.Width - (right - 2), 18);
    RealTimeCheckBox->setToolTip(QStringLiteral("real-time logging"));
    RealTimeCheckBox->setFocusPolicy(Qt::ClickFocus);
    RealTimeCheckBox->setChecked(true);

    // Tab order as the operator moves through a QSO; the rest are skipped.
    setTabOrder(CallEdit, RSTsEdit);
    setTabOrder(RSTsEdit, STXEdit);
    setTabOrder(STXEdit, RSTrEdit);
    setTabOrder(RSTrEdit, SRXEdit);
    setTabOrder(SRXEdit, LocatorEdit);
    setTabOrder(LocatorEdit, CommentEdit);
    setTabOrder(CommentEdit, NameEdit);
    setTabOrder(NameEdit, QTHEdit);
    setTabOrder(QTHEdit, LogQSOButton);
    IOTAEdit->setFocusPolicy(Qt::ClickFocus);
    QSLInfoEdit->setFocusPolicy(Qt::ClickFocus);

    // Fixed lists.
    for (QComboBox* c : {QSLsEdit, QSLrEdit, LoTWQSLsEdit, LoTWQSLrEdit}) {
        c->addItems(kQSLItems);
        c->setCurrentIndex(0);
        c->setToolTip(kQSLHint);
    }
    StateEdit->addItems(kStates);
    StateEdit->setCurrentIndex(0);
    CQZEdit->addItem(QString());
    for (int z = 1; z <= 40; ++z)
        CQZEdit->addItem(QStringLiteral("%1").arg(z, 2, 10, QLatin1Char('0')));
    CQZEdit->setCurrentIndex(0);
    PropModeEdit->addItems(kPropModes);
    PropModeEdit->setCurrentIndex(0);
    ContEdit->addItems(kContinents);
    ContEdit->setCurrentIndex(0);

    // Hidden at start.
    for (QWidget* w : {static_cast<QWidget*>(DateEdit), static_cast<QWidget*>(UTCEdit),
                       static_cast<QWidget*>(STXEdit), static_cast<QWidget*>(SRXEdit),
                       static_cast<QWidget*>(QSLsEdit), static_cast<QWidget*>(QSLrEdit),
                       static_cast<QWidget*>(LoTWQSLsEdit), static_cast<QWidget*>(LoTWQSLrEdit)}) {
        w->hide();
        LabelOf(w)->hide();
    }
    QRZButton->hide();
    QRZInfoButton->hide();
    QRZInfoShape->hide();
    QRZLoTWShape->hide();

    // Handlers.
    for (QLineEdit* e : {CallEdit, RSTsEdit, STXEdit, RSTrEdit, SRXEdit, NameEdit})
        connect(e, &QLineEdit::textChanged, this, [this, e] { FieldChange(e); });
    connect(LocatorEdit, &QLineEdit::textChanged, this, [this] { ShowRangeAndPath(); });
    // activated fires for a choice of the operator and not for setCurrentIndex. Code that sets one
    // of these boxes has to call the change handler itself, as SetBandA and SetMode do.
    connect(ModeEdit, &QComboBox::activated, this, [this] { ModeEditChange(); });
    connect(BandEdit, &QComboBox::activated, this, [this] { BandEditChange(); });
    connect(DXCCEdit, &QComboBox::activated, this, [this] { DXCCEditChange(); });
    connect(StateEdit, &QComboBox::activated, this, [this] { SelectStateZone(); });
    // clicked is not emitted by setChecked, so code may set the box without starting the clock or
    // moving the layout.
    connect(RealTimeCheckBox, &QCheckBox::clicked, this, [this] { RealTimeCheckBoxClick(); });
    connect(QRZButton, &QToolButton::clicked, this, [this] { DoQRZButtonClick(); });
    connect(QRZInfoButton, &QToolButton::clicked, this, [this] { DoQRZInfoButtonClick(); });
    connect(LogQSOButton, &QPushButton::clicked, this, [this] {
        // Going through the action makes the button obey the action's state: trigger() does
        // nothing while the action is disabled. The direct call serves a panel to which no action
        // has been bound.
        if (FLogQSOAction)
            FLogQSOAction->trigger();
        else
            LogQSOActionExecute();
    });

    // Both read and move the fields made above, so they have to come after the last of them.
    ApplyLoggingMode();
    ApplyRealTimeLayout();
}

void TLogPanel::SetShapeColor(QFrame* Shape, const QColor& Color)
{
    QPalette p = Shape->palette();
    p.setColor(QPalette::Window, Color);
    Shape->setPalette(p);
}

void TLogPanel::SetDigitsOnly(QLineEdit* Edit, bool Value)
{
    if (Value)
        Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit));
    else if (const QValidator* v = Edit->validator()) {
        // Detached first, then deleted: setValidator does not delete the old validator, which
        // would otherwise stay a child of the field until the field goes.
        Edit->setValidator(nullptr);
        delete v;
    }
}

// Arranges the panel for contest or ordinary logging, setting each affected field's visibility
// anew rather than toggling it, so it can run again at any time after CreateControls. Contest mode
// shows the serial numbers and hides comments, name, QTH, submode, QSL info, propagation mode and
// IOTA; the QRZ controls need both ordinary logging and a QRZ interface in use.
void TLogPanel::ApplyLoggingMode()
{
    const bool contest = Contest();
    const bool useQRZ = FQRZInterface && FQRZInterface->UseQRZ();
    auto show = [this](QWidget* w, bool visible) {
        w->setVisible(visible);
        if (TRCLabel* l = LabelOf(w))
            l->setVisible(visible);
    };
    show(STXEdit, contest);
    show(SRXEdit, contest);
    for (QWidget* w : {static_cast<QWidget*>(CommentEdit), static_cast<QWidget*>(NameEdit),
                       static_cast<QWidget*>(QTHEdit), static_cast<QWidget*>(SubModeEdit),
                       static_cast<QWidget*>(QSLInfoEdit), static_cast<QWidget*>(PropModeEdit),
                       static_cast<QWidget*>(IOTAEdit)})
        show(w, !contest);
    // Without a log interface the state box stays hidden, as during construction, when no
    // interface has been set.
    const bool setUSState = FLogInterface && FLogInterface->Contest.SetUSState;
    show(StateEdit, contest && setUSState);
    QRZButton->setVisible(!contest && useQRZ);
    QRZInfoButton->setVisible(!contest && useQRZ);
    QRZInfoShape->setVisible(!contest && useQRZ);
    QRZLoTWShape->setVisible(!contest && useQRZ);
    show(LocatorEdit, FLogOptions.ShowGridLocator());
    // Makes room for the TX serial. In contest mode the row then reads 8, 64, 120 and 177 for
    // report and serial sent, report and serial received, each 43 wide.
    LabelOf(RSTrEdit)->move(contest ? 123 : 67, 41);
    RSTrEdit->move(contest ? 120 : 64, 55);
    // In contest logging the entity takes the comments' place and ends
    // where the mode begins: the mode stays shown there, at the design's
    // place, taking the hidden submode's room when it needs more.
    const int modeLeft = contest ? kMiddleLeft : FColumns.ModeLeft;
    LabelOf(ModeEdit)->move(modeLeft + 2, 77);
    ModeEdit->move(modeLeft, 91);
    LabelOf(DXCCEdit)->move(contest ? 11 : kDXCCLeft + 3, contest ? 78 : 149);
    // In contest mode the box runs from 8 to 222, 5 pixels short of the mode box at 227. Otherwise
    // it goes back to the measured width beside QSL Info.
    DXCCEdit->setGeometry(contest ? 8 : kDXCCLeft, contest ? 94 : 163, contest ? 214 : FColumns.DXCCWidth, 21);
}

// --- properties -----------------------------------------------------------------------

bool TLogPanel::InEditMode() const { return FLogInterface && FLogInterface->EditMode(); }

// Takes the radio's band. It is stored before the checks, so a change that comes during an edit or
// outside real-time logging is not lost: FollowRadio picks it up later. The band's enum value
// serves as the index in the box, so the log's band list has to keep the order of TBand.
void TLogPanel::SetBandA(TBand Value)
{
    if (Value == FBandA)
        return;
    FBandA = Value;
    if (InEditMode() || !RealTimeCheckBox->isChecked() || Value == TBand::bdAll)
        return;
    const int index = int(Value);
    if (index < BandEdit->count() && BandEdit->currentIndex() != index) {
        BandEdit->setCurrentIndex(index);
        // Called by hand, as setCurrentIndex does not emit the activated signal to which the
        // handler is connected.
        BandEditChange();
    }
}

// Takes the radio's mode and chooses the matching entry. Unlike SetBandA it has no early return
// for an unchanged value, because FollowRadio calls it with FMode itself to apply the stored mode
// again.
void TLogPanel::SetMode(TMode Value)
{
    FMode = Value;
    if (!FLogInterface || FLogInterface->EditMode() || !RealTimeCheckBox->isChecked())
        return;
    QString name;
    // Several radio modes share one logged mode: both sidebands become "SSB", both CW variants
    // "CW". A name that the log's mode list does not have leaves the box as it was.
    switch (Value) {
    case TMode::mdLSB:
    case TMode::mdUSB: name = QStringLiteral("SSB"); break;
    case TMode::mdCW:
    case TMode::mdCW_R: name = QStringLiteral("CW"); break;
    case TMode::mdFM:
    case TMode::mdFM_N: name = QStringLiteral("FM"); break;
    case TMode::mdAM: name = QStringLiteral("AM"); break;
    case TMode::mdFSK:
    case TMode::mdFSK_R: name = QStringLiteral("RTTY"); break;
    case TMode::mdPKT_L:
    case TMode::mdPKT_FM:
    case TMode::mdPKT_U: name = QStringLiteral("PKT"); break;
    }
    const int index = ModeEdit->findText(name);
    if (index < 0)
        return;
    ModeEdit->setCurrentIndex(index);
    ModeEditChange();
}

QString TLogPanel::Callsign() const { return CallEdit->text(); }

void TLogPanel::SetCallsign(const QString& Value)
{
    if (InEditMode())
        return;
    // Must come before the new text, since clearing empties the call field too. The arguments
    // leave the focus where it is and remove the old log message.
    ClearControls(false, true);
    CallEdit->setText(Value);
}

QString TLogPanel::HisName() const { return NameEdit->text(); }

void TLogPanel::SetHisName(const QString& Value)
{
    // An empty name is ignored, so the name already shown stays. The check also protects the
    // access to the first character below.
    if (InEditMode() || Value.isEmpty())
        return;
    // Lower-cases the whole name and raises the first letter if it is a to z: "JOHN" becomes
    // "John".
    QString name = Value.toLower();
    if (IsLower(name.at(0)))
        name[0] = name.at(0).toUpper();
    NameEdit->setText(name);
}

// Sets the flag and the clock, and leaves the check box and the layout alone.
// RealTimeCheckBoxClick does its own switching and does not come through here.
void TLogPanel::SetRealTimeLogging(bool Value)
{
    if (Value == FRealTimeLogging)
        return;
    FRealTimeLogging = Value;
    FUTCTimer->SetEnabled(Value);
}

// Ties an action to one of the panel's action fields and its handler, after releasing the action
// that was there. Field is a reference to the member, so the member itself changes. Null just
// releases the old action.
void TLogPanel::BindAction(QAction*& Field, QAction* Value, std::function<void()> Handler)
{
    if (Field == Value)
        return;
    // Removes both connections made below, triggered and destroyed, from the old action.
    // Connections of that action to other receivers stay.
    if (Field)
        disconnect(Field, nullptr, this, nullptr);
    Field = Value;
    if (!Value)
        return;
    connect(Value, &QAction::triggered, this, [Handler] { Handler(); });
    connect(Value, &QObject::destroyed, this, [this, Value] {
        // When an action is deleted, each field that points to it is set to null, so no later call
        // uses a dead pointer. Value is only compared here and not dereferenced. A new action
        // field must be added to this list.
        for (QAction** a : {&FAddSpotToBandmapAction, &FLogExportAction, &FLogImportAction, &FLogQSOAction,
                            &FLoTWExportAction, &FNewLogAction, &FOpenLogAction, &FQRZLookupAction})
            if (*a == Value)
                *a = nullptr;
    });
}

void TLogPanel::SetAddSpotToBandmapAction(QAction* Value)
{
    BindAction(FAddSpotToBandmapAction, Value, [this] { AddSpotToBandmapExecute(); });
}
void TLogPanel::SetLogExportAction(QAction* Value)
{
    // Both exports share one handler; the tag tells it which one was asked for.
    BindAction(FLogExportAction, Value, [this] { LogExportActionExecute(kTagADIFExport); });
}
void TLogPanel::SetLoTWExportAction(QAction* Value)
{
    BindAction(FLoTWExportAction, Value, [this] { LogExportActionExecute(kTagLoTWExport); });
}
void TLogPanel::SetLogImportAction(QAction* Value)
{
    BindAction(FLogImportAction, Value, [this] { LogImportActionExecute(); });
}
void TLogPanel::SetLogQSOAction(QAction* Value)
{
    BindAction(FLogQSOAction, Value, [this] { LogQSOActionExecute(); });
}
void TLogPanel::SetNewLogAction(QAction* Value)
{
    BindAction(FNewLogAction, Value, [this] { NewLogActionExecute(); });
}
void TLogPanel::SetOpenLogAction(QAction* Value)
{
    BindAction(FOpenLogAction, Value, [this] { OpenLogActionExecute(); });
}
void TLogPanel::SetQRZLookupAction(QAction* Value)
{
    BindAction(FQRZLookupAction, Value, [this] { DoQRZButtonClick(); });
    // The interface may be set before or after the action, so the visibility is brought up to date
    // here if the interface is already known.
    if (FQRZLookupAction && FQRZInterface)
        FQRZLookupAction->setVisible(FQRZInterface->UseQRZ());
}

// Connects the panel to a log: fills the band and mode boxes from it and installs the callbacks
// through which it reports edits, messages and option changes. The option callbacks go through the
// TLogOptions setters and not straight to the fields, so the stored option and the screen change
// together.
void TLogPanel::SetLogInterface(TLogInterface* Value)
{
    if (Value == FLogInterface)
        return;
    FLogInterface = Value;
    if (!Value)
        return;
    BandEdit->clear();
    BandEdit->addItems(Value->Bands);
    // Start values, chosen by enum value, which relies on the log listing its bands and modes in
    // enum order. The change handlers do not run here.
    BandEdit->setCurrentIndex(int(TBand::bd40));
    ModeEdit->clear();
    ModeEdit->addItems(Value->Modes);
    ModeEdit->setCurrentIndex(int(TQSOMode::qmCW));
    Value->OnEditMode = [this](bool on) {
        UpdateQSLVisibility();
        // After a save the logging action clears the panel; loading the
        // saved QSO first would search its call and cover the save's status.
        if (on)
            LoadLogRecord();
    };
    Value->OnLogEvent = [this](const QString& Text) { ShowLogEvent(Text); };
    Value->OnLoggingMode = [this](TLoggingMode m) { FLogOptions.SetLoggingMode(m); };
    Value->OnIncrementSerialNumbersTX = [this](bool v) { FLogOptions.SetIncrementSerialNumbersTX(v); };
    Value->OnNumbersOnlySerialRX = [this](bool v) { FLogOptions.SetNumbersOnlySerialRX(v); };
    Value->OnNumbersOnlySerialTX = [this](bool v) { FLogOptions.SetNumbersOnlySerialTX(v); };
    Value->OnShowGridLocator = [this](bool v) { FLogOptions.SetShowGridLocator(v); };
    Value->OnShowUSState = [this](bool v) { FLogOptions.SetShowUSState(v); };
    Value->OnLogInfo = [this](const TLogInfo& info) { LogInfoArrived(info); };
}

void TLogPanel::ShowLogEvent(const QString& Text)
{
    LogEventLabel->setToolTip(Text);
    // A text too long for the line shows in a shorter form; the hint has it whole.
    QStringList forms{Text};
    // The short forms belong to the log's current status. For another text they would show a
    // different message, so that text is offered alone and cut if needed.
    if (FLogInterface && FLogInterface->Status() == Text)
        forms += FLogInterface->StatusShortForms();
    ShowLongestFitting(forms);
}

// Shows the first form that fits, so callers have to list the forms from longest to shortest. With
// 250 pixels of room and forms of 310, 240 and 180, the second is shown. An empty list leaves the
// label as it is.
void TLogPanel::ShowLongestFitting(const QStringList& Forms)
{
    if (Forms.isEmpty())
        return;
    const int room = LogEventLabel->contentsRect().width();
    const QFontMetrics metrics = LogEventLabel->fontMetrics();
    const auto fitting =
        std::find_if(Forms.begin(), Forms.end(), [&](const QString& t) { return metrics.horizontalAdvance(t) <= room; });
    // None fits: the shortest, cut where the line ends, and said to be cut.
    LogEventLabel->setText(fitting != Forms.end() ? *fitting : metrics.elidedText(Forms.last(), Qt::ElideRight, room));
}

// Shows the result of the last import in two places: a shortened count in the event line and a
// message box with the records. Nothing happens without an interface, or when the result lists no
// record and has no warning.
void TLogPanel::ShowImportReport()
{
    if (!FLogInterface)
        return;
    const TMergeResult& result = FLogInterface->LastImport();
    if (result.Listed() == 0 && result.Warnings.isEmpty())
        return;
    // The status names a few records inline; the box lists them all. A
    // status without that part (a failed save) keeps its own words.
    const QString status = FLogInterface->Status();
    const QString named = result.SkippedText();
    // The status is taken apart only if it really ends with the text that names the skipped
    // records. That text is then cut off for the head of the box, since the box lists the records
    // anyway.
    const bool counted = (result.Skipped > 0 || result.Inside > 0) && status.endsWith(named);
    const QString head = counted ? status.chopped(named.size()) : status;
    if (counted) {
        QString skipped, tail, shortTail;
        if (result.Skipped > 0)
            skipped = QStringLiteral(", %1 skipped").arg(result.Skipped);
        tail = shortTail = skipped;
        if (result.Inside > 0) {
            tail += QStringLiteral(", %1 inside another").arg(result.Inside);
            shortTail += QStringLiteral(", %1 in another").arg(result.Inside);
        }
        // Longest first, as ShowLongestFitting expects. With 10 inserted, 4 updated, 3 skipped and
        // 2 inside, the last two forms read "10 inserted, 4 updated, 3 skipped, 2 inside another"
        // and "10 new, 4 updated, 3 skipped, 2 in another".
        ShowLongestFitting({status, head + tail,
                            QStringLiteral("%1 inserted, %2 updated").arg(result.Inserted).arg(result.Updated) + tail,
                            QStringLiteral("%1 new, %2 updated").arg(result.Inserted).arg(result.Updated) + shortTail});
    }
    // Twenty records keep the box on a small screen; a longer list is in a
    // file the box names.
    const QStringList lines = QStringList{head, QString()} + result.ReportLines();
    platform::MessageRequest request;
    // A QSO lost or made of two records is more than a remark.
    request.type = result.Skipped > 0 || result.Joined > 0 || !result.Warnings.isEmpty()
                       ? platform::MsgType::Warning
                       : platform::MsgType::Information;
    request.title = QStringLiteral("ADIF Import");
    request.text = lines.join(u'\n');
    platform::ShowMessage(request, this);
}

void TLogPanel::Open()
{
    if (FLogInterface) {
        // Opened first, as the entity list is read from the interface right after it. Until this
        // has run, the entity box is empty, which is why other methods check its count.
        FLogInterface->Open();
        DXCCEdit->clear();
        DXCCEdit->addItems(FLogInterface->DXCCList);
        if (DXCCEdit->count() > 0)
            DXCCEdit->setCurrentIndex(0);
    }
    UpdateActions();
}

// --- UTC clock and real-time logging ------------------------------------------------

void TLogPanel::UTCTimerTimer()
{
    // During an edit the date and time fields hold the QSO's own values, which the next tick would
    // overwrite.
    if (!FLogInterface || FLogInterface->EditMode())
        return;
    const QDateTime now = platform::CurrentUTC();
    LabelDateTime->setText(now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // Set even while the two editors are hidden, so they start from the current time when
    // real-time logging is switched off.
    DateEdit->setDate(now.date());
    UTCEdit->setTime(now.time());
}

void TLogPanel::ApplyRealTimeLayout()
{
    const bool realTime = RealTimeCheckBox->isChecked();
    LabelDateTime->setVisible(realTime);
    for (QWidget* w : {static_cast<QWidget*>(DateEdit), static_cast<QWidget*>(UTCEdit)}) {
        w->setVisible(!realTime);
        LabelOf(w)->setVisible(!realTime);
    }
    // The full width is free when the clock label is shown at 182. With the date box at 127 the
    // call must end before it: 8 + 113 = 121.
    CallEdit->resize(realTime ? 162 : 113, CallEdit->height());
    // Last, because it reads the date box's visibility and the call field's new right edge.
    PlacePathInfo();
}

void TLogPanel::PlacePathInfo()
{
    // Over the call edit, between its caption and the next one: the widest
    // path, "359° 20037 km", fits whole.
    const TRCLabel* caption = LabelOf(CallEdit);
    // Measures the plain word, because the caption's own text "C&all" contains the mnemonic sign,
    // which is not drawn.
    const int left = caption->x() + QFontMetrics(caption->font()).horizontalAdvance(QStringLiteral("Call")) + 6;
    // isVisibleTo tells whether the box would show if the panel did; isVisible would be false
    // during construction, before the panel is on screen. With the date caption at 130 the label
    // ends at 125, otherwise at the call field's edge, 8 + 162 = 170. The + 1 is there because
    // QRect::right() is the last pixel inside.
    const int right = DateEdit->isVisibleTo(this) ? LabelOf(DateEdit)->x() - 5 : CallEdit->geometry().right() + 1;
    LabelPathInfo->setGeometry(left, LabelPathInfo->y(), right - left, LabelPathInfo->height());
}

void TLogPanel::UpdateQSLVisibility()
{
    // The QSL flags can be set while an old QSO is edited or one is entered afterwards, so they
    // are hidden just in plain real-time logging.
    const bool shown = InEditMode() || !RealTimeCheckBox->isChecked();
    for (QWidget* w : {QSLsEdit, QSLrEdit, LoTWQSLsEdit, LoTWQSLrEdit}) {
        w->setVisible(shown);
        LabelOf(w)->setVisible(shown);
    }
}

void TLogPanel::RealTimeCheckBoxClick()
{
    const bool realTime = RealTimeCheckBox->isChecked();
    FRealTimeLogging = realTime;
    FUTCTimer->SetEnabled(realTime);
    ApplyRealTimeLayout();
    if (realTime)
        FollowRadio();
    UpdateQSLVisibility();
}

void TLogPanel::FollowRadio()
{
    const int band = int(FBandA);
    if (FBandA != TBand::bdAll && band < BandEdit->count() && BandEdit->currentIndex() != band) {
        BandEdit->setCurrentIndex(band);
        BandEditChange();
    }
    // Applies the stored mode again. SetMode makes its own checks and returns without touching the
    // box during an edit.
    SetMode(FMode);
}

// --- clearing and loading ---------------------------------------------------------------

void TLogPanel::ClearControls(bool FocusToCallEdit, bool ClearLogMessage)
{
    // A save has ended the edit already; a cancel or F11 ends it here.
    const bool editEnds = FEditShown || InEditMode();
    FEditShown = false;
    if (FLogInterface)
        FLogInterface->CancelEdit();
    // Comes before the fields are reset, so entries and lengths borrowed for the edited QSO are
    // gone when index 0 is chosen below.
    RestoreLists();
    CallEdit->clear();
    if (FLogInterface)
        FLogInterface->LogFilter.CallToFind.clear();
    // The edited QSO's band and mode are not the next QSO's: the radio
    // may have moved meanwhile, and band changes only come as changes.
    if (editEnds && RealTimeCheckBox->isChecked())
        FollowRadio();
    SetDefaultRST();
    if (Contest() && FLogOptions.IncrementSerialNumbersTX())
        STXEdit->setText(NextSerialNumberTX());
    for (QLineEdit* e : {SRXEdit, CommentEdit, LocatorEdit, QSLInfoEdit, NameEdit, QTHEdit, IOTAEdit})
        e->clear();
    for (QComboBox* c : {StateEdit, ContEdit, QSLsEdit, QSLrEdit, LoTWQSLsEdit, LoTWQSLrEdit})
        c->setCurrentIndex(0);
    for (QComboBox* c : {DXCCEdit, CQZEdit})
        if (c->count() > 0)
            c->setCurrentIndex(0);
    if (FLogQSOAction)
        FLogQSOAction->setText(QStringLiteral("&Log QSO"));
    LogQSOButton->setText(QStringLiteral("Log QSO"));
    UpdateActions();
    // Loading a QSO shows the date and time boxes and narrows the call field. This puts back the
    // layout that the check box asks for.
    ApplyRealTimeLayout();
    UpdateQSLVisibility();
    CallEdit->update();
    if (FocusToCallEdit)
        CallEdit->setFocus();
    if (ClearLogMessage)
        ShowLogEvent(QString());
    LabelPathInfo->clear();
    LabelRegionInfo->clear();
    SetShapeColor(QRZLoTWShape, kGrey);
}

namespace {

// Marks that loading leaves behind for RestoreLists: the first is the item data of an entry added
// to a list, the second a property that keeps a field's usual length.
const char* const kTakenItem = "takenForEdit";
const char* const kUsualMaxLength = "usualMaxLength";

// Field Index of a logbook line as written, trimmed; the last field runs
// to the line's end.
QString LineField(const QString& Line, int Index)
{
    // Fields are counted from 0, so index 1 of "a;b;c" is "b". A semicolon within the last field
    // is part of its text, hence no end index there. A line with too few fields gives an empty
    // string.
    const QString text =
        Index == logtables::kFieldCount - 1 ? Line.section(u';', Index) : Line.section(u';', Index, Index);
    return LogTrim(text).toString();
}

} // namespace

// Chooses Text in the box, adding it first when the list lacks it, so a value from the log is
// shown and saved as it is. The added entry carries kTakenItem as its data and is removed by
// RestoreLists. An empty text that the list does not have leaves the choice unchanged.
void TLogPanel::ShowInList(QComboBox* Combo, const QString& Text)
{
    int i = Combo->findText(Text);
    if (i < 0 && !Text.isEmpty()) {
        Combo->addItem(Text, QVariant(QString::fromLatin1(kTakenItem)));
        i = Combo->count() - 1;
    }
    if (i >= 0)
        Combo->setCurrentIndex(i);
}

// Shows a text even if it is longer than the field allows; setText would cut it, and saving the
// edit would then shorten the logged value. The higher limit lasts until RestoreLists.
void TLogPanel::ShowInEdit(QLineEdit* Edit, const QString& Text)
{
    if (Text.size() > Edit->maxLength()) {
        // The usual length is kept just the first time. With a limit of 40, a text of 52 stores 40
        // and sets 52; a later text of 60 sets 60, and the stored value is still 40.
        if (!Edit->property(kUsualMaxLength).isValid())
            Edit->setProperty(kUsualMaxLength, Edit->maxLength());
        Edit->setMaxLength(int(Text.size()));
    }
    Edit->setText(Text);
}

// Undoes what ShowInList and ShowInEdit changed and forgets the loaded values. It has to run
// before new values are shown, since lowering a field's limit cuts a longer text that is still in
// it.
void TLogPanel::RestoreLists()
{
    FLoaded.clear();
    for (QComboBox* c : findChildren<QComboBox*>()) {
        // Removing the shown item would show its neighbour instead.
        if (c->currentData().toString() == QLatin1String(kTakenItem))
            c->setCurrentIndex(0);
        // Backwards, because removing an item moves the later ones down and a forward loop would
        // skip the next one.
        for (int i = c->count() - 1; i >= 0; --i)
            if (c->itemData(i).toString() == QLatin1String(kTakenItem))
                c->removeItem(i);
    }
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        const QVariant usual = e->property(kUsualMaxLength);
        if (usual.isValid()) {
            e->setMaxLength(usual.toInt());
            // An invalid variant removes the dynamic property, so the next long text stores the
            // usual length afresh.
            e->setProperty(kUsualMaxLength, QVariant());
        }
    }
}

// One text form for each kind of field, so that values can be compared as strings. The time
// includes seconds, though the editor shows just hours and minutes. A control of another kind
// gives an empty string.
QString TLogPanel::ShownValue(QWidget* Control)
{
    if (auto* e = qobject_cast<QLineEdit*>(Control))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(Control))
        return c->currentText();
    if (auto* t = qobject_cast<QTimeEdit*>(Control))
        return t->time().toString(QStringLiteral("HH:mm:ss"));
    if (auto* d = qobject_cast<QDateEdit*>(Control))
        return d->date().toString(Qt::ISODate);
    return {};
}

// Tells whether a field differs from what loading put there. Outside an edit the answer is always
// true, as is that for a control without a recorded value. Values are compared, not keystrokes: a
// text that was changed and typed back counts as unchanged.
bool TLogPanel::ChangedByOperator(QWidget* Control) const
{
    if (!InEditMode())
        return true;
    const auto at = FLoaded.constFind(Control);
    return at == FLoaded.cend() || *at != ShownValue(Control);
}

// Shows the log's current record in the fields. The order matters: lists are restored first, the
// mode comes before the submode, the entity before continent and zone, and the values are recorded
// last. Date and time editors and the "Save QSO" caption appear only when the log is in edit mode.
void TLogPanel::LoadLogRecord()
{
    if (!FLogInterface)
        return;
    const TLogRecord& r = FLogInterface->LogRecord;
    const bool editing = FLogInterface->EditMode();
    RestoreLists();
    // The line as written: a value the record's tables do not know reads
    // as none there, and is shown (and kept) as the line has it.
    const QString line = FLogInterface->EditedLine();
    // Takes the record's value, or the matching field of the written line if the record has none.
    auto orLine = [&](const QString& value, int index) { return value.isEmpty() ? LineField(line, index) : value; };
    if (editing) {
        FEditShown = true;
        if (FLogQSOAction)
            FLogQSOAction->setText(QStringLiteral("Save QSO"));
        LogQSOButton->setText(QStringLiteral("Save QSO"));
        LabelDateTime->hide();
        for (QWidget* w : {static_cast<QWidget*>(DateEdit), static_cast<QWidget*>(UTCEdit)}) {
            w->show();
            LabelOf(w)->show();
        }
        CallEdit->resize(113, CallEdit->height());
        PlacePathInfo();
    }
    DateEdit->setDate(r.QSODate());
    // TimeOn counts seconds from midnight: 3660 becomes 01:01.
    UTCEdit->setTime(QTime(0, 0).addSecs(r.TimeOn()));
    ShowInEdit(CallEdit, r.Call());
    ShowInList(BandEdit, orLine(r.BandAsString(), logtables::fdBand));
    ShowInList(ModeEdit, orLine(r.ModeAsString(), logtables::fdMode));
    // Called by hand after the mode was set by code; the submode is chosen near the end, after
    // this handler has run.
    ModeEditChange();
    ShowInList(PropModeEdit, orLine(r.PropModeAsString(), logtables::fdPropMode));
    ShowInEdit(RSTsEdit, r.RSTSent());
    ShowInEdit(STXEdit, r.STX());
    ShowInEdit(RSTrEdit, r.RSTRcvd());
    ShowInEdit(SRXEdit, r.SRX());
    ShowInEdit(CommentEdit, r.Comment());
    ShowInEdit(NameEdit, r.Name());
    ShowInEdit(QTHEdit, r.QTH());
    ShowInEdit(LocatorEdit, orLine(r.GridSquare(), logtables::fdGridSquare));
    if (DXCCEdit->count() > 0)
        DXCCEdit->setCurrentIndex(0);
    if (r.DXCCNo() > 0) {
        if (r.WAECountry() && FDXSpots) {
            FDXSpots->CallsignLookup(r.Call());
        } else {
            // The brackets make the number match as a whole: "(29)" is not found within "(291)".
            // The search starts at 1, as index 0 was chosen above for a record without an entity.
            const QString key = QStringLiteral("(%1)").arg(r.DXCCNo());
            int found = -1;
            for (int i = 1; i < DXCCEdit->count() && found < 0; ++i)
                if (DXCCEdit->itemText(i).indexOf(key) > 0)
                    found = i;
            if (found > 0)
                DXCCEdit->setCurrentIndex(found);
            else
                ShowInList(DXCCEdit, QStringLiteral("%1 %2").arg(r.DXCC(), key));
            StateEdit->setEnabled(r.DXCCNo() == 6 || r.DXCCNo() == 110 || r.DXCCNo() == 291);
        }
    }
    // After the entity, so the log's own continent and zone have the last word over anything a
    // lookup filled in.
    ShowInList(ContEdit, orLine(r.ContAsString(), logtables::fdCont));
    ShowInList(CQZEdit, orLine(r.CQZ(), logtables::fdCQZ));
    ShowInList(StateEdit, r.State());
    ShowInEdit(QSLInfoEdit, r.QSLVia());
    // A flag the record does not take ("Q" sent to LoTW) shows as written.
    auto qsl = [&](QComboBox* c, const QString& value, int index) {
        const QString written = LineField(line, index);
        // The line comes first here, unlike in orLine. Only the first letter counts, in upper
        // case: "yes" shows as "Y". If both sources are empty, the box stays as it is.
        const QString v = written.isEmpty() ? value : written;
        if (!v.isEmpty())
            ShowInList(c, QString(v.at(0).toUpper()));
    };
    qsl(QSLsEdit, r.QSLSent(), logtables::fdQSLSent);
    qsl(QSLrEdit, r.QSLRcvd(), logtables::fdQSLRcvd);
    qsl(LoTWQSLsEdit, r.LoTWQSLSent(), logtables::fdLoTWQSLSent);
    qsl(LoTWQSLrEdit, r.LoTWQSLRcvd(), logtables::fdLoTWQSLRcvd);
    ShowInEdit(IOTAEdit, r.IOTA());
    if (!r.SubMode().isEmpty())
        ShowInList(SubModeEdit, r.SubMode());
    else if (SubModeEdit->count() > 0 && SubModeEdit->itemText(0).isEmpty())
        SubModeEdit->setCurrentIndex(0);
    if (editing) {
        // After everything loading does (a lookup included): from here on
        // a difference is the operator's.
        for (QWidget* w : findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateTimeEdit*>(w))
                FLoaded.insert(w, ShownValue(w));
    }
    UpdateActions();
}

// --- focus marking, key filters, paste ------------------------------------------------

void TLogPanel::EditEnter(QWidget* Control)
{
    if (TRCLabel* l = LabelOf(Control))
        l->SetFontColor(kFocusLabelColor);
    if ((Control == RSTsEdit || Control == RSTrEdit) && FRSTSelectAll)
        QMetaObject::invokeMethod(Control, [e = static_cast<QLineEdit*>(Control)] { e->selectAll(); },
                                  Qt::QueuedConnection);
}

void TLogPanel::EditExit(QWidget* Control)
{
    if (TRCLabel* l = LabelOf(Control))
        l->SetFontColor(kLabelColor);
    if (Control == IOTAEdit)
        IOTAComplete();
    if (Control == RSTsEdit || Control == RSTrEdit) {
        auto* e = static_cast<QLineEdit*>(Control);
        const QString text = FormatDigitalReport(e->text());
        // Written back only on a difference, since setText moves the cursor.
        if (text != e->text())
            e->setText(text);
    }
    UpdateActions();
}

// Fills a short reference up to three digits when the field is left: "EU-5" has 4 characters and
// becomes "EU-005", and "EU-05" has 5 and becomes the same. With 3 characters or fewer there is no
// number, so the field is emptied; 6 are complete.
void TLogPanel::IOTAComplete()
{
    const QString t = IOTAEdit->text();
    if (t.isEmpty())
        return;
    if (t.size() <= 3)
        IOTAEdit->clear();
    else if (t.size() == 4)
        IOTAEdit->setText(t.left(3) + QStringLiteral("00") + t.at(3));
    else if (t.size() == 5)
        IOTAEdit->setText(t.left(3) + QStringLiteral("0") + t.right(2));
}

// Decides whether a character may go into a field, and may change Ch, mostly to upper case; the
// caller inserts Ch when the result is true. Typed is false for pasted text, which then neither
// moves the focus nor starts a lookup. The position rules for locator and IOTA go by the length of
// the text so far, not by the cursor.
bool TLogPanel::FilterKey(QLineEdit* Edit, QChar& Ch, bool Typed)
{
    const int length = Edit->text().size();
    auto moveFocus = [Typed](QWidget* w) {
        if (Typed && w->isVisible())
            w->setFocus();
    };
    if (Edit == CallEdit) {
        if (IsLower(Ch))
            Ch = Ch.toUpper();
        if (Ch == u' ') {
            // Space works as a command key here. In contest logging it jumps to the received
            // serial number and is not inserted.
            if (Contest()) {
                moveFocus(SRXEdit);
                return false;
            }
            if (!IsValidCallsign())
                return false;
            if (Typed && FQRZInterface && FQRZInterface->ImmediateLookup)
                QMetaObject::invokeMethod(this, [this] { DoQRZButtonClick(); }, Qt::QueuedConnection);
            return true;
        }
        return Ch == u'.' || Ch == u'/' || Ch == u'?' || IsDigit(Ch) || IsUpper(Ch);
    }
    if (Edit == RSTsEdit || Edit == RSTrEdit || Edit == STXEdit || Edit == SRXEdit) {
        if (IsLower(Ch))
            Ch = Ch.toUpper();
        if (Ch == u' ') {
            moveFocus(CallEdit);
            return false;
        }
        // Reports take any character but a space, so signs and digits of digital reports pass;
        // EditExit brings them into form later.
        if (Edit == RSTsEdit || Edit == RSTrEdit)
            return true;
        const bool numbersOnly = FLogInterface && (Edit == STXEdit ? FLogInterface->Contest.NumbersOnlySerialTX()
                                                                   : FLogInterface->Contest.NumbersOnlySerialRX());
        return IsDigit(Ch) || (!numbersOnly && IsUpper(Ch));
    }
    if (Edit == LocatorEdit) {
        if (!IsDigit(Ch) && !IsUpper(Ch) && !IsLower(Ch))
            return false;
        // Two letters, two digits, then lower-case letters: typing "jo62qm" gives "JO62qm". The
        // first pair is raised to upper case, while from the fifth character on only lower case is
        // accepted.
        if (length <= 1) {
            Ch = Ch.toUpper();
            return IsUpper(Ch);
        }
        if (length <= 3)
            return IsDigit(Ch);
        return IsLower(Ch);
    }
    if (Edit == IOTAEdit) {
        if (IsLower(Ch))
            Ch = Ch.toUpper();
        if (Ch != u'-' && !IsDigit(Ch) && !IsUpper(Ch))
            return false;
        // The first two characters must come from the letters used in the continent codes, the
        // third is the hyphen, and the rest are digits, so "eu-5" is entered as "EU-5".
        if (length <= 1)
            return QStringLiteral("ACEFNOSU").contains(Ch);
        if (length == 2)
            return Ch == u'-';
        return IsDigit(Ch);
    }
    // Fields without a filter still upper-case where they should.
    if (Edit == QSLInfoEdit)
        Ch = Ch.toUpper();
    return true;
}

void TLogPanel::PasteInto(QLineEdit* Edit, const QString& Text)
{
    // Character by character, so the filter sees the text grow and its position rules work as for
    // typing. ch is a copy that the filter may change, and refused characters are left out while
    // the rest still goes in.
    for (QChar ch : Text) {
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            continue;
        if (FilterKey(Edit, ch, false))
            Edit->insert(QString(ch));
    }
}

// Sees the events of the fields and the Log QSO button before they do. Focus changes are noted and
// passed on; a context menu, a paste or a filtered key is dealt with here, and the true result
// keeps the field from handling it again.
bool TLogPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* w = qobject_cast<QWidget*>(Watched);
    switch (Event->type()) {
    case QEvent::FocusIn:
        if (w != LogQSOButton)
            EditEnter(w);
        break;
    case QEvent::FocusOut:
        // Leaving the button sends the operator back to the call.
        if (w == LogQSOButton) {
            // Tab only: Shift+Tab has another reason and goes back as usual. The focus is set
            // later through the queue, since the change that raised this event is still going on.
            if (static_cast<QFocusEvent*>(Event)->reason() == Qt::TabFocusReason)
                QMetaObject::invokeMethod(CallEdit, [this] { CallEdit->setFocus(); }, Qt::QueuedConnection);
        } else {
            EditExit(w);
        }
        break;
    case QEvent::ContextMenu: {
        // The menu's paste goes through the same filters as typed keys.
        auto* edit = qobject_cast<QLineEdit*>(Watched);
        if (!edit)
            break;
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        for (QAction* a : menu->actions()) {
            // The menu is Qt's own, so the action is found by its text in the current translation.
            // startsWith allows for the shortcut that follows the name.
            if (a->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) {
                // Qt's own paste is disconnected first; otherwise the text would go in twice, once
                // unfiltered.
                disconnect(a, &QAction::triggered, nullptr, nullptr);
                connect(a, &QAction::triggered, edit,
                        [this, edit] { PasteInto(edit, QApplication::clipboard()->text()); });
            }
        }
        menu->exec(static_cast<QContextMenuEvent*>(Event)->globalPos());
        return true;
    }
    case QEvent::KeyPress: {
        auto* edit = qobject_cast<QLineEdit*>(Watched);
        if (!edit)
            break;
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->matches(QKeySequence::Paste)) {
            if (!edit->isReadOnly())
                PasteInto(edit, QApplication::clipboard()->text());
            return true;
        }
        const QString text = key->text();
        // Keys that produce no single printable character, and shortcuts with a modifier, go on to
        // the field, so arrows, Backspace and Ctrl+C keep working.
        if (text.size() != 1 || key->key() == Qt::Key_Backspace || text.at(0) < u' ' ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            break;
        // The other edits have no rule in FilterKey and are left to Qt. A field given a rule there
        // has to be named here too, or the rule would apply to pasted text alone.
        if (edit != CallEdit && edit != RSTsEdit && edit != RSTrEdit && edit != STXEdit && edit != SRXEdit &&
            edit != LocatorEdit && edit != IOTAEdit && edit != QSLInfoEdit)
            break;
        QChar ch = text.at(0);
        if (FilterKey(edit, ch, true))
            edit->insert(QString(ch));
        // Also for a refused character: with false the field would insert it by itself.
        return true;
    }
    default:
        break;
    }
    return TRCPanel::eventFilter(Watched, Event);
}
