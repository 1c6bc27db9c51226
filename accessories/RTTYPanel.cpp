/*
 * Builds the RTTY window from a top bar, the receive and send edits and a bottom bar, and joins
 * them to the owner through optional callbacks. Clicks go out through the callbacks, and the owner
 * reports the real state back through SetConnected, SetPTT and SetRXText, which repaint the
 * indicators and fill the receive edit. Typing in the send edit passes through eventFilter, which
 * sends single characters during transmission and otherwise the whole text when Enter is released.
 * The mouse handlers resize the panel by its right and bottom edges.
 */
#include "accessories/RTTYPanel.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kGrey(97, 97, 97);
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
// Width of the right and bottom strips that take a resize drag. The outer layout leaves the same
// margin there, or the children would cover the strips and get the mouse events.
constexpr int kEdge = 4;
constexpr int kDesignBarHeight = 18;
constexpr int kCaptionGap = 4; // between the bar's last button and its caption

// The bars are 18 px high, or as high as a button's caption in the
// application's font needs inside the style's frame.
int BarHeight()
{
    // The probe is not shown; it lends its style and font. A font 17 high in a frame of 2 needs
    // 21, which beats 18.
    QToolButton probe;
    const int frame = probe.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &probe);
    return std::max(kDesignBarHeight, probe.fontMetrics().height() + 2 * frame);
}

QToolButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption, int Width, const QString& Hint,
                        bool Toggle)
{
    auto* b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    b->setFixedSize(Width, BarHeight());
    b->setToolTip(Hint);
    b->setCheckable(Toggle);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QFrame* MakeShape(QWidget* Parent, const char* Name)
{
    auto* f = new QFrame(Parent);
    f->setObjectName(QLatin1String(Name));
    f->setFixedSize(6, BarHeight() - 4);
    // Without this Qt would not fill the frame with the Window colour that Paint sets.
    f->setAutoFillBackground(true);
    return f;
}

} // namespace

TRTTYPanel::TRTTYPanel(QWidget* Parent) : widgets::TRCPanel(Parent)
{
    setObjectName(QStringLiteral("RTTYPanel"));
    SetColor(QColor(65, 65, 65));
    SetShowCaption(false);
    resize(262, 251);
    setMinimumSize(262, 251);
    // Move events must come without a pressed button too, or the cursor could not change over the
    // edges.
    setMouseTracking(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, kEdge, kEdge);
    outer->setSpacing(0);

    TopPanel = new widgets::TRCPanel(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->SetBevelOuter(widgets::TBevelCut::bvNone);
    TopPanel->SetCaption(QStringLiteral("RTTY  "));
    TopPanel->SetAlignment(widgets::TAlignment::taRightJustify);
    TopPanel->setFixedHeight(BarHeight());
    auto* top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(1);
    OpenButton = MakeButton(TopPanel, "OpenButton", QStringLiteral("Open"), 44, QStringLiteral("Open or close fldigi engine"), true);
    StatusShape = MakeShape(TopPanel, "StatusShape");
    ClearRXButton = MakeButton(TopPanel, "ClearRXButton", QStringLiteral("Clear RX"), 58, QStringLiteral("Clear monitor window"), false);
    SquelchButton = MakeButton(TopPanel, "SquelchButton", QStringLiteral("SQ"), 29, QStringLiteral("Squelch"), true);
    RTTYMeter = new TRTTYMeter(TopPanel);
    RTTYMeter->setObjectName(QStringLiteral("RTTYMeter"));
    BPFButton = MakeButton(TopPanel, "BPFButton", QStringLiteral("BPF"), 29, QStringLiteral("Bandpass Filter"), true);
    for (QWidget* w : std::initializer_list<QWidget*>{OpenButton, StatusShape, ClearRXButton, SquelchButton})
        top->addWidget(w);
    top->addSpacing(1);
    top->addWidget(RTTYMeter);
    top->addSpacing(1);
    top->addWidget(BPFButton);
    top->addStretch();

    CenterPanel = new widgets::TRCPanel(this);
    CenterPanel->setObjectName(QStringLiteral("CenterPanel"));
    CenterPanel->SetColor(Qt::black);
    CenterPanel->SetShowCaption(false);
    auto* center = new QVBoxLayout(CenterPanel);
    center->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, CenterPanel);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    RXEdit = new TRTTYEdit(Splitter1);
    RXEdit->setObjectName(QStringLiteral("RXEdit"));
    TXEdit = new QTextEdit(Splitter1);
    TXEdit->setObjectName(QStringLiteral("TXEdit"));
    TXEdit->setAcceptRichText(false);
    TXEdit->setMinimumHeight(33);
    TXEdit->setToolTip(QStringLiteral("RTTY Send Buffer - press ENTER to send"));
    QPalette pal = TXEdit->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    TXEdit->setPalette(pal);
    TXEdit->setFont(QFont(QStringLiteral("Tahoma")));
    // Lets eventFilter see the edit's keys and focus changes before the edit does.
    TXEdit->installEventFilter(this);
    Splitter1->addWidget(RXEdit);
    Splitter1->addWidget(TXEdit);
    // Height gained by the window goes to index 0, the receive edit.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setSizes({180, 33});
    center->addWidget(Splitter1);

    BottomPanel = new widgets::TRCPanel(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->SetBevelOuter(widgets::TBevelCut::bvNone);
    BottomPanel->SetShowCaption(false);
    BottomPanel->setFixedHeight(BarHeight());
    auto* bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(1);
    TXButton = MakeButton(BottomPanel, "TXButton", QStringLiteral("TX"), 44,
                          QStringLiteral("Transmit, press Escape or F12 to stop transmission"), true);
    PTTShape = MakeShape(BottomPanel, "PTTShape");
    ClearTXButton = MakeButton(BottomPanel, "ClearTXButton", QStringLiteral("Clear TX"), 58, QStringLiteral("Clear TX window"), false);
    DeleteCheckBox = new QCheckBox(QStringLiteral("Delete buffer"), BottomPanel);
    DeleteCheckBox->setObjectName(QStringLiteral("DeleteCheckBox"));
    DeleteCheckBox->setFixedWidth(120);
    DeleteCheckBox->setToolTip(QStringLiteral("Delete buffer after sending"));
    DeleteCheckBox->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(TXButton);
    bottom->addWidget(PTTShape);
    bottom->addWidget(ClearTXButton);
    // Apart from the button, or "Clear TX" and "Delete buffer" read as one.
    bottom->addSpacing(4);
    bottom->addWidget(DeleteCheckBox);
    bottom->addStretch();

    outer->addWidget(TopPanel);
    outer->addWidget(CenterPanel, 1);
    outer->addWidget(BottomPanel);

    // The caption is drawn under the bar's buttons, right of the last one:
    // narrower, and the buttons cover its first letters. The main window
    // narrows the window to this least width, never below.
    const int bar = top->minimumSize().width() + kCaptionGap
        + QFontMetrics(TopPanel->font()).horizontalAdvance(TopPanel->Caption());
    // The outer margins add 1 on the left and 4 on the right; the least width set earlier still
    // holds if it is larger.
    setMinimumWidth(std::max(minimumWidth(), bar + outer->contentsMargins().left() + outer->contentsMargins().right()));

    Paint(StatusShape, kGrey, QStringLiteral("fldigi is closed"));
    Paint(PTTShape, kGrey, QStringLiteral("fldigi PTT"));

    // The buttons use clicked, not toggled: setChecked in the setters does not emit it, so a state
    // reported by the owner is not sent back as a request.
    connect(OpenButton, &QToolButton::clicked, this, [this] {
        // Qt has flipped the button before clicked arrives; SetConnected checks it later, once a
        // connection is reported.
        OpenButton->setChecked(FConnected); // follows the engine, not the click
        if (FConnected) {
            if (OnMMTTYClose)
                OnMMTTYClose();
        } else if (OnMMTTYOpen) {
            OnMMTTYOpen();
        }
    });
    connect(ClearRXButton, &QToolButton::clicked, this, [this] { RXEdit->clear(); });
    connect(ClearTXButton, &QToolButton::clicked, this, [this] {
        // Unlike Clear, which empties the edit alone, this button also tells the owner.
        TXEdit->clear();
        if (OnMMTTYClear)
            OnMMTTYClear();
    });
    connect(SquelchButton, &QToolButton::clicked, this, [this](bool on) {
        // The meter is told directly, as the colour of its bar depends on squelch.
        RTTYMeter->SetSquelch(on);
        if (OnMMTTYSquelch)
            OnMMTTYSquelch(on);
    });
    connect(BPFButton, &QToolButton::clicked, this, [this](bool on) {
        if (OnMMTTYBandPassFilter)
            OnMMTTYBandPassFilter(on);
    });
    connect(TXButton, &QToolButton::clicked, this, [this] {
        TXButton->setChecked(FPTT); // follows the engine's PTT
        if (OnMMTTYTX)
            OnMMTTYTX();
    });
    // The panel's own callbacks are looked up at each call, so the owner may assign them after
    // construction.
    RTTYMeter->OnSquelchLevel = [this](uint16_t v) {
        if (OnMMTTYSquelchLevel)
            OnMMTTYSquelchLevel(v);
    };
    RXEdit->OnLogCall = [this](const QString& v) {
        if (OnLogCall)
            OnLogCall(v);
    };
    RXEdit->OnLogName = [this](const QString& v) {
        if (OnLogName)
            OnLogName(v);
    };
}

void TRTTYPanel::Paint(QFrame* Shape, const QColor& Color, const QString& Hint)
{
    QPalette p = Shape->palette();
    p.setColor(QPalette::Window, Color);
    Shape->setPalette(p);
    Shape->setToolTip(Hint);
}

// Stands until the next change in SetConnected, which writes its own hint; a repeated value
// returns early there and leaves this one.
void TRTTYPanel::SetStatusHint(const QString& Value) { StatusShape->setToolTip(Value); }

void TRTTYPanel::SetConnected(bool Value)
{
    if (Value == FConnected)
        return;
    FConnected = Value;
    if (Value) {
        Paint(StatusShape, kGreen, QStringLiteral("fldigi is active"));
        OpenButton->setText(QStringLiteral("Close"));
    } else {
        Paint(StatusShape, kGrey, QStringLiteral("fldigi is closed"));
        Paint(PTTShape, kGrey, QStringLiteral("PTT is off"));
        OpenButton->setText(QStringLiteral("Open"));
        // The last level would otherwise stay on the bar after the engine is closed.
        RTTYMeter->SetSignalLevel(0);
    }
    OpenButton->setChecked(Value);
}

void TRTTYPanel::SetPTT(bool Value)
{
    if (Value == FPTT)
        return;
    FPTT = Value;
    Paint(PTTShape, Value ? kRed : kGrey, Value ? QStringLiteral("PTT is on") : QStringLiteral("PTT is off"));
    // The receive edit starts a new line and switches its text colour with this.
    RXEdit->SetPTT(Value);
    TXButton->setChecked(Value);
}

bool TRTTYPanel::BandPassFilter() const { return BPFButton->isChecked(); }
void TRTTYPanel::SetBandPassFilter(bool Value) { BPFButton->setChecked(Value); }
bool TRTTYPanel::Squelch() const { return SquelchButton->isChecked(); }

void TRTTYPanel::SetSquelch(bool Value)
{
    SquelchButton->setChecked(Value);
    // The click handler does not run for setChecked, so the meter has to be told here.
    RTTYMeter->SetSquelch(Value);
}

void TRTTYPanel::SetRXText(const QString& Value)
{
    // FRXText holds just the latest piece; the edit adds it to what it already shows.
    FRXText = Value;
    RXEdit->Append(Value);
}

void TRTTYPanel::Clear() { TXEdit->clear(); }

void TRTTYPanel::TX()
{
    // If the edit gains the focus here, eventFilter selects its first line.
    TXEdit->setFocus();
    if (OnMMTTYTX)
        OnMMTTYTX();
    // Read after OnMMTTYTX, so an owner that calls SetPTT within that callback decides which
    // branch runs.
    if (FPTT) {
        if (DeleteCheckBox->isChecked())
            TXEdit->clear();
    } else if (OnMMTTYSend) {
        OnMMTTYSend(QStringLiteral("\r"));
    }
}

QChar TRTTYPanel::Accepted(QChar Key)
{
    // 'a' is 97 and 'A' is 65, so taking off 32 gives the capital.
    if (Key >= u'a' && Key <= u'z')
        Key = QChar(Key.unicode() - 32);
    const char16_t c = Key.unicode();
    // The range from '+' to ':' takes in comma, minus, dot, slash and the digits. A character
    // outside the set, such as '&', gives the null character, which eventFilter treats as refused.
    const bool ok = c == u'\r' || c == u' ' || c == u'\'' || c == u'(' || c == u')' || (c >= u'+' && c <= u':')
        || c == u'=' || c == u'?' || (c >= u'A' && c <= u'Z') || c == u'_';
    return ok ? Key : QChar();
}

QString TRTTYPanel::EnterText(const QString& Text)
{
    // Trimming also removes the line break that the press of Enter put at the end before its
    // release leads here.
    QString body = Text.trimmed();
    // The pair is replaced first, or it would give two breaks. Two lines "CQ" and "TEST" end up as
    // "CQ", one CR and "TEST", with a space after them.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    body.replace(u'\n', u'\r');
    body.replace(QChar(0x2029), u'\r'); // paragraph separators of a selection
    return QStringLiteral("<CR>") + body + QStringLiteral(" ");
}

bool TRTTYPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != TXEdit)
        return widgets::TRCPanel::eventFilter(Watched, Event);
    // Asked ahead of the returns below, so that FTXKeys sees the presses as well as the releases.
    const bool ownRelease = FTXKeys.Released(Event);
    if (Event->type() == QEvent::FocusIn) {
        // Selects the first line, so a character typed next replaces it. Returning false lets the
        // edit handle the focus as well.
        QTextCursor c(TXEdit->document()->firstBlock());
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        TXEdit->setTextCursor(c);
        return false;
    }
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // Shift and the keypad flag are masked out, because capitals, signs and keypad digits
        // carry them.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods != Qt::NoModifier)
            return false; // shortcuts and editing keys
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QString text = enter ? QStringLiteral("\r") : key->text();
        // Arrow keys give no text, but Backspace, Delete and Tab can carry a control character,
        // which Accepted would refuse; so they are named here.
        if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
            || key->key() == Qt::Key_Tab)
            return false; // cursor movement and deleting stay possible
        const QChar accepted = Accepted(text.at(0));
        // Returning true swallows a refused character, so the edit does not insert it itself.
        if (accepted.isNull())
            return true;
        // Inserted here because the accepted character can differ from the typed one: 'q' goes in
        // as 'Q'.
        if (accepted == u'\r')
            TXEdit->textCursor().insertBlock();
        else
            TXEdit->textCursor().insertText(QString(accepted));
        // During transmission each accepted character goes out as it is typed, the CR of an Enter
        // included.
        if (FPTT && OnMMTTYSend)
            OnMMTTYSend(QString(accepted));
        // The character is already in the document; passing the event on would insert it a second
        // time.
        return true;
    }
    if (ownRelease) {
        // The cast relies on Released answering true for key events alone.
        auto* key = static_cast<QKeyEvent*>(Event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // With PTT on, typed characters went out at their press, so the whole text is sent on
        // Enter when PTT is off.
        if (enter && !FPTT
            && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
            if (OnMMTTYSendMessage)
                OnMMTTYSendMessage(EnterText(TXEdit->toPlainText()));
            // Comes after the send, since EnterText has to read the text before it is cleared.
            if (DeleteCheckBox->isChecked())
                TXEdit->clear();
            return true;
        }
    }
    return false;
}

void TRTTYPanel::mousePressEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    // 1 stands for the right edge and 2 for the bottom, so 3 is the corner and changes both sizes.
    FDragEdges = (p.x() >= width() - kEdge ? 1 : 0) | (p.y() >= height() - kEdge ? 2 : 0);
    // Start point and size stay fixed for the whole drag. Each move adds the full distance to
    // them, so small errors do not add up.
    FDragStart = Event->globalPosition().toPoint();
    FDragSize = size();
    widgets::TRCPanel::mousePressEvent(Event);
}

void TRTTYPanel::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    if (FDragEdges && (Event->buttons() & Qt::LeftButton)) {
        // A panel 262 wide at the press and a pointer now 30 further right give a width of 292.
        const QPoint d = Event->globalPosition().toPoint() - FDragStart;
        QSize s = FDragSize;
        if (FDragEdges & 1)
            s.setWidth(std::max(minimumWidth(), s.width() + d.x()));
        if (FDragEdges & 2)
            s.setHeight(std::max(minimumHeight(), s.height() + d.y()));
        setFixedSize(s);
        RXEdit->viewport()->update();
        return;
    }
    // The right edge is tested first, so the corner shows the horizontal cursor.
    if (p.x() >= width() - kEdge)
        setCursor(Qt::SizeHorCursor);
    else if (p.y() >= height() - kEdge)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void TRTTYPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    // Later moves go back to choosing the cursor instead of resizing.
    FDragEdges = 0;
    widgets::TRCPanel::mouseReleaseEvent(Event);
}
