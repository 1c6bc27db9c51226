/*
 * Builds a keying window of fixed height and links its widgets to a keyer object. Keystrokes
 * arrive through one event filter, which hands them to SendEditKey or MemoKey; these raise
 * OnSendChar or OnSendText. In the other direction the keyer's callbacks, bound in SetWinKeyer,
 * move the speed bar, colour the lamps and feed the echo line. FReady and FFollowingKeyer decide
 * whether a movement of the bar is passed on to the keyer. The note over the echo line goes by the
 * local or the remote status, depending on the application type.
 */
#include "accessories/CWPanel.h"

#include "widgets/BitmapCatalogue.h"
#include "widgets/RCLabel.h"
#include "widgets/RCTrackBar.h"
#include "widgets/Shape.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {

const QColor kPanel(65, 65, 65);
const QColor kSilver(192, 192, 192);
const QColor kGrey(97, 97, 97);
const QColor kGreen(0, 255, 0);
const QColor kOrange(255, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kFocus(255, 255, 153);
const QString kPictureName = QStringLiteral("CWMSG_BUTTONPANEL");
constexpr int kEdge = 4;

// The dark bezel behind the speed bar and its label.
void PaintButtonPanel(QPainter& p, QSize size)
{
    const QRect r(QPoint(0, 0), size);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(40, 40, 40));
    g.setColorAt(0.5, QColor(58, 58, 58));
    g.setColorAt(1, QColor(40, 40, 40));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.setBrush(g);
    // Half a pixel in from each edge centres the 1 px pen on whole pixels, which keeps the border
    // sharp and inside the picture.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.setPen(QColor(25, 25, 25));
    p.drawLine(3, size.height() - 2, size.width() - 4, size.height() - 2);
}

void RegisterPicture()
{
    // The catalogue is shared, so a second panel finds the picture there and does not register it
    // again.
    if (!widgets::TBitmapCatalogue::Contains(kPictureName))
        widgets::TBitmapCatalogue::Register(kPictureName, QSize(56, 175), PaintButtonPanel);
}

QFont Font(const char* family, int pixelSize = 0)
{
    QFont f(QString::fromLatin1(family));
    // A pixel size of 0 keeps the size Qt gives a new font.
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    return f;
}

void StyleText(QWidget* w, const QColor& text)
{
    // Base and Text colour the edits, WindowText the check box caption; setting them together lets
    // one helper serve both kinds of widget.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    w->setPalette(pal);
}

void Paint(widgets::TShape* Shape, const QColor& Color, const QString& Hint)
{
    Shape->SetBrushColor(Color);
    // A null string keeps the present tooltip, which is how the busy and paddle lamps change
    // colour without losing their hints.
    if (!Hint.isNull())
        Shape->setToolTip(Hint);
}

QColor StatusColor(TWKStatus Value)
{
    switch (Value) {
    case TWKStatus::wksOpen: return kGreen;
    case TWKStatus::wksError: return kOrange;
    // Breaks out instead of returning, so that grey is also the answer for a value outside the
    // enumeration.
    case TWKStatus::wksClosed: break;
    }
    return kGrey;
}

QString StatusHint(const char* Which, TWKStatus Value)
{
    const QString who = QString::fromLatin1(Which);
    switch (Value) {
    case TWKStatus::wksOpen: return who + QStringLiteral(" WinKey is open");
    case TWKStatus::wksError: return who + QStringLiteral(" WinKey error");
    case TWKStatus::wksClosed: break;
    }
    return who + QStringLiteral(" WinKey is closed");
}

} // namespace

TCWPanel::TCWPanel(QWidget* Parent) : widgets::TRCPanel(Parent)
{
    // The picture must be in the catalogue before Get asks for it by name below.
    RegisterPicture();
    setObjectName(QStringLiteral("CWPanel"));
    SetColor(kPanel);
    SetShowCaption(false);
    SetBevelOuter(widgets::TBevelCut::bvNone);
    setMinimumWidth(kWidth);
    setFixedHeight(kHeight);
    resize(kWidth, kHeight);
    // Without tracking, move events come only while a button is held, and the resize cursor would
    // not show when the pointer just passes over the right edge.
    setMouseTracking(true);

    // Behind the speed bar: made first so it lies under it.
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("CWPanelImage"));
    image->setPixmap(widgets::TBitmapCatalogue::Get(kPictureName));
    image->setGeometry(3, 4, 56, 175);
    CWPanelImage = image;

    // Both memos are made here. The event filter is what turns Enter into sending; without it the
    // memo would start a new line.
    auto memo = [this](const char* name, int y, const char* hint) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        m->setGeometry(64, y, 191, 66);
        m->setFont(Font("MS Sans Serif"));
        StyleText(m, kSilver);
        m->setToolTip(QString::fromLatin1(hint));
        // Tab moves on to the next widget instead of being inserted into the text.
        m->setTabChangesFocus(true);
        m->installEventFilter(this);
        return m;
    };
    CWMemo1 = memo("CWMemo1", 32, "CW Send Buffer #1 - press ENTER to send");
    CWMemo2 = memo("CWMemo2", 103, "CW Send Buffer #2 - press ENTER to send");

    CWSendEdit = new QLineEdit(this);
    CWSendEdit->setObjectName(QStringLiteral("CWSendEdit"));
    CWSendEdit->setGeometry(6, 198, 249, 21);
    CWSendEdit->setFont(Font("Lucida Console", 13));
    StyleText(CWSendEdit, kSilver);
    CWSendEdit->installEventFilter(this);

    CWSpeedBar = new widgets::TRCTrackBar(this);
    CWSpeedBar->setObjectName(QStringLiteral("CWSpeedBar"));
    CWSpeedBar->setGeometry(9, 14, 45, 154);
    // Range and position are set before OnChange is attached further down, so this setup does not
    // run SpeedBarChange.
    CWSpeedBar->SetMin(10);
    CWSpeedBar->SetMax(40);
    CWSpeedBar->SetPageSize(2);
    CWSpeedBar->SetPosition(25);
    // Click focus keeps the bar out of the Tab order; the Speed action can still focus it by code.
    CWSpeedBar->setFocusPolicy(Qt::ClickFocus);
    CWSpeedBar->SetColorStyle(widgets::TColorStyle::scsRed);
    CWSpeedBar->TickMark().SetPosition(widgets::TTickMark::tmBoth);
    CWSpeedBar->TickMark().SetShowImageAtSteps(5);
    CWSpeedBar->TickMark().SetShowText(true);
    CWSpeedBar->setToolTip(QStringLiteral("25 WPM"));
    CWSpeedBar->installEventFilter(this);
    CWSpeedBar->OnChange = [this] { SpeedBarChange(); };

    auto label = [this](const char* name, const QString& text, int x, int y) {
        auto* l = new widgets::TRCLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(Font("Tahoma", 11));
        l->SetFontColor(kSilver);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    CWSpeedLabel = label("CWSpeedLabel", QStringLiteral("25 WPM"), 12, 180);
    CWSpeedLabel->setFixedWidth(50);

    CWDeleteCheckBox = new QCheckBox(QStringLiteral("Delete buffers after sending"), this);
    CWDeleteCheckBox->setObjectName(QStringLiteral("CWDeleteCheckBox"));
    // Wider than the 162 px of its first design: fallback fonts run wider.
    CWDeleteCheckBox->setGeometry(64, 8, 190, 19);
    CWDeleteCheckBox->setFocusPolicy(Qt::ClickFocus);
    CWDeleteCheckBox->setFont(Font("MS Sans Serif", 11));
    StyleText(CWDeleteCheckBox, kSilver);

    CWEchoTicker = new TCWPanelTicker(this);
    CWEchoTicker->setObjectName(QStringLiteral("CWEchoTicker"));
    CWEchoTicker->setGeometry(7, 223, 247, 17);
    CWEchoTicker->setToolTip(QStringLiteral("CW Echo"));

    NoKeyerNote = label("NoKeyerNote", QStringLiteral("No keyer open: Settings > CW > WinKeyer"), 7, 223);
    NoKeyerNote->SetFontColor(kFocus);
    // Takes the ticker's rectangle and, being created later, lies above it; the filled black
    // background hides the echo text beneath.
    NoKeyerNote->setGeometry(CWEchoTicker->geometry());
    NoKeyerNote->setAutoFillBackground(true);
    QPalette black = NoKeyerNote->palette();
    black.setColor(QPalette::Window, Qt::black);
    NoKeyerNote->setPalette(black);
    NoKeyerNote->hide();

    // No buddy: the CW Keyboard menu's Keyboard item owns Alt+K, and a
    // second holder would make the key ambiguous. The label still shows it.
    KeyboardModeLabel = label("KeyboardModeLabel", QStringLiteral("&Keyboard Mode"), 65, 180);

    // The lamps start grey with hints for the closed state, matching the initial values of the
    // status fields. The handlers ignore an unchanged value, so a first report of closed would not
    // paint them.
    auto shape = [this](const char* name, int x, const char* hint) {
        auto* s = new widgets::TShape(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setGeometry(x, 186, 22, 5);
        s->SetBrushColor(kGrey);
        s->SetPenWidth(0);
        s->setToolTip(QString::fromLatin1(hint));
        return s;
    };
    WKStatusShape = shape("WKStatusShape", 154, "WinKey is closed");
    WKBusyShape = shape("WKBusyShape", 154 + 24, "Busy");
    WKBreakInShape = shape("WKBreakInShape", 154 + 48, "Paddle");
    // 154 + 78 puts this lamp at x 232, which is 30 px after the paddle lamp at 202; the other
    // lamps are 24 px apart.
    WKRemoteStatusShape = shape("WKRemoteStatusShape", 154 + 78, "Remote WinKey is closed");
    WKRemoteStatusShape->setVisible(false);
}

// The keyer is not owned and its callbacks capture this panel, so they are taken off before the
// panel goes.
TCWPanel::~TCWPanel() { Unbind(); }

QChar TCWPanel::KeyboardChar(QChar Typed)
{
    switch (Typed.unicode()) {
    case '\r':
    case '\n': return {};
    // Three umlauts are mapped by code, for example 0xFC (ü) to 0xDC (Ü). The letters a to z are
    // raised below, and other characters pass unchanged.
    case 0xE4: return QChar(0xC4);
    case 0xF6: return QChar(0xD6);
    case 0xFC: return QChar(0xDC);
    default: break;
    }
    if (Typed >= QLatin1Char('a') && Typed <= QLatin1Char('z'))
        return Typed.toUpper();
    return Typed;
}

// --- properties

void TCWPanel::SetApplicationType(TApplicationType Value)
{
    if (Value == FApplicationType)
        return;
    FApplicationType = Value;
    // From here on KeyerOpen and KeyerLost go by the remote status if the type is isRemoteClient,
    // which is also when its lamp is of use.
    WKRemoteStatusShape->setVisible(Value == TApplicationType::isRemoteClient);
}

void TCWPanel::Unbind()
{
    if (!FWinKeyer)
        return;
    TWinKeyer& k = *FWinKeyer;
    k.OnCharacterRemote = nullptr;
    k.OnRemoteStatus = nullptr;
    k.OnWKBreakIn = nullptr;
    k.OnWKBusy = nullptr;
    k.OnWKClear = nullptr;
    k.OnWKMaxWPM = nullptr;
    k.OnWKMinWPM = nullptr;
    k.OnWKSpeed = nullptr;
    k.OnWKSpeedPot = nullptr;
    // Gives the status event back to the handler found by SetWinKeyer, so that listener goes on
    // hearing it. A handler put there in the meantime would be replaced.
    k.OnWKStatus = FPreviousWKStatus;
    FPreviousWKStatus = nullptr;
    FWinKeyer = nullptr;
}

void TCWPanel::SetWinKeyer(TWinKeyer* Value)
{
    if (Value == FWinKeyer)
        return;
    // Comes first because Unbind needs the former keyer and its saved status handler, both of
    // which are overwritten below.
    Unbind();
    FWinKeyer = Value;
    if (!Value)
        return;
    TWinKeyer& k = *Value;
    k.OnCharacterRemote = [this](QChar Ch) { CWEchoTicker->AddCharacter(Ch); };
    k.OnRemoteStatus = [this](TWKStatus v) { DoRemoteStatus(v); };
    k.OnWKBreakIn = [this](bool v) { DoWKBreakIn(v); };
    k.OnWKBusy = [this](bool v) { DoWKBusy(v); };
    k.OnWKClear = [this] { Clear(); };
    k.OnWKMaxWPM = [this] { DoWKMaxWPM(); };
    k.OnWKMinWPM = [this] { DoWKMinWPM(); };
    k.OnWKSpeed = [this](uint8_t mn, uint8_t s, uint8_t mx, uint8_t p) { DoWKSpeed(mn, s, mx, p); };
    k.OnWKSpeedPot = [this] { DoWKSpeedPot(); };
    // The status event is chained: the handler found here is called first, then the panel's own.
    // It must be saved before the next assignment, or the lambda would find itself in
    // FPreviousWKStatus and call itself without end.
    FPreviousWKStatus = k.OnWKStatus;
    k.OnWKStatus = [this](TWKStatus v) {
        if (FPreviousWKStatus)
            FPreviousWKStatus(v);
        DoWKStatus(v);
    };
}

void TCWPanel::SetActions(QAction* Buffer1, QAction* Buffer2, QAction* Keyboard, QAction* Speed, QAction* SpeedDown,
                          QAction* SpeedUp)
{
    // Drops the connections to the former actions, so one that is passed in again does not trigger
    // twice. An action deleted meanwhile reads as null through its QPointer and is skipped.
    for (QAction* a : {FCWBuffer1Action.data(), FCWBuffer2Action.data(), FCWKeyboardAction.data(),
                       FCWSpeedAction.data(), FCWSpeedDownAction.data(), FCWSpeedUpAction.data()})
        if (a)
            disconnect(a, nullptr, this, nullptr);
    FCWBuffer1Action = Buffer1;
    FCWBuffer2Action = Buffer2;
    FCWKeyboardAction = Keyboard;
    FCWSpeedAction = Speed;
    FCWSpeedDownAction = SpeedDown;
    FCWSpeedUpAction = SpeedUp;
    // A null action is allowed and is just not connected; FReady then stays false.
    auto bind = [this](QAction* a, auto f) {
        if (a)
            connect(a, &QAction::triggered, this, f);
    };
    bind(Buffer1, [this] { CWMemo1->setFocus(Qt::ShortcutFocusReason); });
    bind(Buffer2, [this] { CWMemo2->setFocus(Qt::ShortcutFocusReason); });
    bind(Keyboard, [this] { CWSendEdit->setFocus(Qt::ShortcutFocusReason); });
    bind(Speed, [this] { CWSpeedBar->setFocus(Qt::ShortcutFocusReason); });
    // Steps by 2 WPM, like the bar's page size. While the keyer is lost the step is refused and
    // the bar keeps its position.
    bind(SpeedDown, [this] {
        if (!KeyerLost() && CWSpeedBar->Position() > CWSpeedBar->Min())
            CWSpeedBar->SetPosition(CWSpeedBar->Position() - 2);
    });
    bind(SpeedUp, [this] {
        if (!KeyerLost() && CWSpeedBar->Position() < CWSpeedBar->Max())
            CWSpeedBar->SetPosition(CWSpeedBar->Position() + 2);
    });
    // SetActions and the first showing may come in either order, so each of them works out
    // readiness again.
    UpdateReady();
}

void TCWPanel::SetEnabled(bool Value)
{
    // Kept apart from Qt's isEnabled, which also turns false when a parent is disabled.
    FEnabled = Value;
    setEnabled(Value);
    CWSpeedBar->setEnabled(Value);
    CWDeleteCheckBox->setEnabled(Value);
    KeyboardModeLabel->setEnabled(Value);
}

void TCWPanel::UpdateReady()
{
    // This is a snapshot taken at each call: an action deleted later changes FReady only at the
    // next one. Hiding the window does not take readiness away, since FShown is not reset.
    FReady = FShown && FCWSpeedUpAction && FCWSpeedDownAction && FCWSpeedAction && FCWKeyboardAction
          && FCWBuffer1Action && FCWBuffer2Action;
}

void TCWPanel::showEvent(QShowEvent* Event)
{
    widgets::TRCPanel::showEvent(Event);
    FShown = true;
    UpdateReady();
}

void TCWPanel::Clear()
{
    // Also runs when the keyer raises OnWKClear. The two memos keep their text, as they are
    // prepared buffers and not live keying.
    CWSendEdit->clear();
    CWEchoTicker->Clear();
    NoKeyerNote->hide();
}

bool TCWPanel::KeyerOpen() const
{
    // For example, a remote client whose local status is closed and whose remote status is open
    // gets true.
    return (FApplicationType == TApplicationType::isRemoteClient ? FWKRemoteStatus : FWKStatus)
        == TWKStatus::wksOpen;
}

bool TCWPanel::KeyerLost() const
{
    // A client remembers the loss itself, worked out in DoRemoteStatus; otherwise the keyer object
    // knows it. With no keyer bound the answer is false, so a missing keyer does not count as a
    // lost one.
    if (FApplicationType == TApplicationType::isRemoteClient)
        return FServerKeyerLost;
    return FWinKeyer && FWinKeyer->Lost();
}

QString TCWPanel::NoKeyerText() const
{
    // A text comes back even while a keyer is open; NoteIfNoKeyer keeps the note hidden then.
    if (KeyerLost())
        return FApplicationType == TApplicationType::isRemoteClient ? QStringLiteral("Station's keyer away: CW not sent")
                                                                    : QStringLiteral("Keyer lost: CW is not sent");
    return QStringLiteral("No keyer open: Settings > CW > WinKeyer");
}

void TCWPanel::NoteIfNoKeyer()
{
    NoKeyerNote->setText(NoKeyerText());
    NoKeyerNote->setVisible(!KeyerOpen());
}

// --- speed

void TCWPanel::SpeedBarChange()
{
    const int32_t position = CWSpeedBar->Position();
    // Only a movement made while the window is ready, with a keyer bound and outside FollowRange,
    // is sent to the keyer. The label and the hint follow the bar in every case.
    if (FReady && FWinKeyer && !FFollowingKeyer) {
        FWinKeyer->PrepareTX();
        FWinKeyer->SetSpeed(position);
    }
    CWSpeedLabel->setText(QStringLiteral("%1 WPM").arg(position));
    UpdateHint();
}

void TCWPanel::UpdateHint()
{
    // The two speeds may differ: the first is the bar's position, the second the last value taken
    // from the keyer, 25 until then.
    CWSpeedBar->setToolTip(QStringLiteral("%1 WPM (Speed pot %2 WPM)").arg(CWSpeedBar->Position()).arg(FSpeedPot));
}

void TCWPanel::FollowRange(uint8_t MinWPM, uint8_t MaxWPM)
{
    // With the bar at 35 and a new maximum of 30, SetMax moves the bar to 30. The flag keeps
    // SpeedBarChange from sending that 30 to the keyer as if the operator had chosen it.
    FFollowingKeyer = true;
    if (CWSpeedBar->Min() != MinWPM)
        CWSpeedBar->SetMin(MinWPM);
    if (CWSpeedBar->Max() != MaxWPM)
        CWSpeedBar->SetMax(MaxWPM);
    FFollowingKeyer = false;
}

void TCWPanel::DoWKSpeed(uint8_t MinWPM, uint8_t Speed, uint8_t MaxWPM, uint8_t SpeedPot)
{
    // The range first, so the new position is not clamped to the old one.
    FollowRange(MinWPM, MaxWPM);
    // With an equal speed there is no SetPosition to follow, so the report mark must not be set
    // either.
    if (Speed != CWSpeedBar->Position()) {
        // Marked as a report: under the operator's hand it waits for the release.
        CWSpeedBar->SetUpdatingPosition(true);
        CWSpeedBar->SetPosition(Speed);
        // Reads the bar and not Speed: if the report has to wait for the release, the label still
        // agrees with what the bar shows.
        CWSpeedLabel->setText(QStringLiteral("%1 WPM").arg(CWSpeedBar->Position()));
    }
    FSpeedPot = SpeedPot;
    UpdateHint();
}

void TCWPanel::DoWKMinWPM()
{
    // Only the lower end is taken from the keyer; the bar's own upper end is passed back in so
    // that it stays as it is.
    if (FWinKeyer)
        FollowRange(FWinKeyer->MinWPM(), uint8_t(CWSpeedBar->Max()));
}

void TCWPanel::DoWKMaxWPM()
{
    if (FWinKeyer)
        FollowRange(uint8_t(CWSpeedBar->Min()), FWinKeyer->MaxWPM());
}

void TCWPanel::DoWKSpeedPot()
{
    // The pot speed appears in the hint alone; the bar and its label do not move.
    if (FWinKeyer)
        FSpeedPot = FWinKeyer->SpeedPot();
    UpdateHint();
}

// --- lamps

void TCWPanel::DoWKStatus(TWKStatus Value)
{
    if (Value == FWKStatus)
        return;
    // Stored before KeyerOpen is asked below, because that reads this field.
    FWKStatus = Value;
    QString hint = StatusHint("Local", Value);
    // An error with a known cause gets it added to the hint. For a lost port the hint also names
    // the port, or leaves the name empty when COMPort is null, and gives the retry interval in
    // whole seconds.
    if (Value == TWKStatus::wksError && FWinKeyer && !FWinKeyer->PortError().isEmpty()) {
        const QString port = FWinKeyer->COMPort() ? FWinKeyer->COMPort()->Port : QString();
        hint += FWinKeyer->Lost() ? QStringLiteral(": port %1 lost (%2), trying again every %3 s")
                                        .arg(port, FWinKeyer->PortError())
                                        .arg(TWinKeyer::kRetryMs / 1000)
                                  : QStringLiteral(": ") + FWinKeyer->PortError();
    }
    Paint(WKStatusShape, StatusColor(Value), hint);
    // An open keyer takes the note away and a lost one shows it at once. A plain close leaves the
    // note as it is; the next typed key decides again.
    if (KeyerOpen())
        NoKeyerNote->hide();
    else if (KeyerLost())
        NoteIfNoKeyer(); // said where the keying is, at once
}

void TCWPanel::DoRemoteStatus(TWKStatus Value)
{
    if (Value == FWKRemoteStatus)
        return;
    // An error counts as a loss when it comes straight after open: open then error gives true,
    // closed then error gives false, and a later open or closed clears it. FWKRemoteStatus must
    // still hold the former status here, so it is assigned afterwards.
    FServerKeyerLost = Value == TWKStatus::wksError && (FWKRemoteStatus == TWKStatus::wksOpen || FServerKeyerLost);
    FWKRemoteStatus = Value;
    Paint(WKRemoteStatusShape, StatusColor(Value), StatusHint("Remote", Value));
    // In the other application types these questions are answered by the local keyer, so the two
    // branches below ask for the type before a remote change shows or hides the note.
    if (KeyerOpen())
        NoKeyerNote->hide();
    else if (KeyerLost() && FApplicationType == TApplicationType::isRemoteClient)
        NoteIfNoKeyer();
    else if (FApplicationType == TApplicationType::isRemoteClient)
        NoKeyerNote->hide(); // its loss no longer holds: said again at the next key
}

void TCWPanel::DoWKBusy(bool Value)
{
    if (Value == FWKBusy)
        return;
    FWKBusy = Value;
    Paint(WKBusyShape, Value ? kRed : kGrey, QString());
}

void TCWPanel::DoWKBreakIn(bool Value)
{
    if (Value == FWKBreakIn)
        return;
    FWKBreakIn = Value;
    Paint(WKBreakInShape, Value ? kRed : kGrey, QString());
}

// --- keys and focus

bool TCWPanel::SendEditKey(QKeyEvent* Key)
{
    // In both key handlers true means the key is used up and the widget does not see it, while
    // false leaves it to the widget's normal handling.
    if (Key->key() == Qt::Key_Escape) {
        EscapeKey();
        return true;
    }
    // Enter is swallowed, since each character already went out as it was typed.
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
        return true;
    const QString text = Key->text();
    // Keys without text and control characters are left to the edit, such as the arrows, Backspace
    // with code 8 or Ctrl+C with code 3.
    if (text.size() != 1 || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
        return false;
    const QChar ch = KeyboardChar(text.at(0));
    if (ch.isNull())
        return true;
    // Inserted by code so that the edit shows the same character that is sent: a typed k appears
    // as K and goes out as K. The listener is called afterwards and finds it already in the edit.
    CWSendEdit->insert(QString(ch));
    NoteIfNoKeyer();
    if (OnSendChar)
        OnSendChar(CWSendEdit, ch);
    return true;
}

bool TCWPanel::MemoKey(QPlainTextEdit* Memo, QKeyEvent* Key)
{
    if (Key->key() == Qt::Key_Escape) {
        EscapeKey();
        return true;
    }
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
        QString text = Memo->toPlainText();
        // One closing line break is dropped, because split would turn it into an empty last line.
        // "CQ\nTEST\n" goes out as the two lines CQ and TEST, in that order.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (!text.isEmpty())
            NoteIfNoKeyer();
        if (!text.isEmpty() && OnSendText)
            for (const QString& line : text.split(QLatin1Char('\n')))
                OnSendText(Memo, line);
        // With the box unchecked the text stays and another Enter sends it again.
        if (CWDeleteCheckBox->isChecked())
            Memo->clear();
        return true;
    }
    const QString text = Key->text();
    // Here only a to z are raised; other keys return false and the memo handles them itself.
    if (text.size() == 1 && text.at(0) >= QLatin1Char('a') && text.at(0) <= QLatin1Char('z')) {
        Memo->insertPlainText(text.toUpper());
        return true;
    }
    return false;
}

void TCWPanel::EscapeKey()
{
    // The window is cleared even when no keyer is bound; only the abort needs one.
    Clear();
    // Escape anywhere else aborts the transmission; here too.
    if (FWinKeyer)
        FWinKeyer->WKEscape();
}

bool TCWPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    // Accepting the override makes Qt deliver Escape as an ordinary KeyPress, which the next
    // branch handles. Escape with a modifier is not claimed and stays open to shortcuts.
    if (type == QEvent::ShortcutOverride) {
        // The window's Escape would take the key before the edits see it.
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier
            && (Watched == CWSendEdit || Watched == CWMemo1 || Watched == CWMemo2 || Watched == CWSpeedBar)) {
            Event->accept();
            return true;
        }
    } else if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (Watched == CWSendEdit)
            return SendEditKey(key);
        if (Watched == CWMemo1 || Watched == CWMemo2)
            return MemoKey(static_cast<QPlainTextEdit*>(Watched), key);
        // On the speed bar Escape only moves the focus to the send edit; it clears nothing and
        // does not stop the keyer.
        if (Watched == CWSpeedBar && key->key() == Qt::Key_Escape) {
            CWSendEdit->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        // Focus changes are only observed: the label colour or the selection is set, and the event
        // goes on to the base class filter instead of being consumed here.
        const bool in = type == QEvent::FocusIn;
        if (Watched == CWSendEdit)
            KeyboardModeLabel->SetFontColor(in ? kFocus : kSilver);
        else if (Watched == CWSpeedBar)
            CWSpeedLabel->SetFontColor(in ? kFocus : kSilver);
        else if (in && (Watched == CWMemo1 || Watched == CWMemo2)) {
            auto* memo = static_cast<QPlainTextEdit*>(Watched);
            // Selects the first line of the memo: the anchor stays at the start of the block while
            // the cursor moves to its end. Typing then replaces that line, but Enter still sends
            // the whole memo.
            QTextCursor c(memo->document()->firstBlock());
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            memo->setTextCursor(c);
        }
    }
    return widgets::TRCPanel::eventFilter(Watched, Event);
}

// --- sizing by the right edge

void TCWPanel::mousePressEvent(QMouseEvent* Event)
{
    // The last 4 px act as the handle: at a width of 262 a drag starts from x 258 on. Other
    // presses go to the base class.
    if (Event->button() == Qt::LeftButton && Event->position().x() >= width() - kEdge) {
        FDragX = int(Event->globalPosition().x());
        FDragWidth = width();
        return;
    }
    widgets::TRCPanel::mousePressEvent(Event);
}

void TCWPanel::mouseMoveEvent(QMouseEvent* Event)
{
    if (FDragX >= 0 && (Event->buttons() & Qt::LeftButton)) {
        // The width is the one at the press plus the way the pointer has moved since: 262 and 40
        // px to the right give 302. Dragging left stops at kWidth.
        const int w = std::max(kWidth, FDragWidth + int(Event->globalPosition().x()) - FDragX);
        // An earlier setFixedWidth left the minimum at its own width; it is lowered again so the
        // panel can become narrower.
        setMinimumWidth(kWidth);
        resize(w, kHeight);
        // Inside a parent the width is pinned too, so that a layout keeps to it.
        if (parentWidget())
            setFixedWidth(w);
        // The differences keep the margins of the constructor: 262 - 15 = 247 for the ticker and
        // 262 - 13 = 249 for the edit.
        CWEchoTicker->resize(w - 15, CWEchoTicker->height());
        CWSendEdit->resize(w - 13, CWSendEdit->height());
        return;
    }
    if (Event->position().x() >= width() - kEdge)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void TCWPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    // -1 marks that no drag is running, so later moves only choose the cursor.
    FDragX = -1;
    widgets::TRCPanel::mouseReleaseEvent(Event);
}
