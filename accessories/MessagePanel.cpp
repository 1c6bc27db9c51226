/*
 * Builds a fixed-size panel with a column of message buttons, a caption and three thin status
 * strips. The buttons work through the actions bound with SetMessageAction, and the mode sets the
 * caption and whether the strips show. Strip colours arrive two ways: the setters remember their
 * value and skip repeats, while the Router handlers, called by the linked interface's events,
 * paint directly without touching the remembered values. Both end in Colour, which ShapeColor
 * reads back.
 */
#include "accessories/MessagePanel.h"

#include "accessories/MicroHamInterface.h"
#include "widgets/Colors.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

TMessagePanel::TMessagePanel(QWidget* parent) : widgets::TRCPanel(parent)
{
    setObjectName(QStringLiteral("MessagePanel"));
    SetColor(widgets::FromBGR(0x414141));
    SetShowCaption(false);
    setFixedSize(kWidth, kHeight);
    // Names and texts count from 1, the array from 0; the public methods taking a button number
    // also count from 1.
    for (int i = 0; i < kButtons; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Message%1Button").arg(i + 1));
        b->setGeometry(6, 6 + 24 * i, 104, 22);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setText(QStringLiteral("Message %1").arg(i + 1));
        b->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding-left: 6px; }"));
        FButtons[size_t(i)] = b;
    }
    // The title starts 28 pixels below the top of the last button, which is 6 below its bottom
    // edge: a last button at 150 ends at 172 and puts the title at 178.
    const int titleTop = 6 + 24 * (kButtons - 1) + 22 + 28 - 22;
    PanelCaptionLabel = new QLabel(QStringLiteral("CW Messages"), this);
    PanelCaptionLabel->setObjectName(QStringLiteral("PanelCaptionLabel"));
    PanelCaptionLabel->move(12, titleTop);
    PanelCaptionLabel->setFont(widgets::MapFontPixels(QStringLiteral("Tahoma"), 11));
    QPalette pal = PanelCaptionLabel->palette();
    pal.setColor(QPalette::WindowText, widgets::FromBGR(0xC0C0C0));
    PanelCaptionLabel->setPalette(pal);
    PanelCaptionLabel->adjustSize();

    const char* hints[] = {"Messages active", "DVK active", "Message playing"};
    // The order must match hints. The strips stand at x 12, 39 and 66, each 22 wide, which leaves
    // gaps of 5 pixels.
    QFrame** shapes[] = {&ActiveShape, &ConnectedShape, &MessagePlayingShape};
    for (int i = 0; i < 3; ++i) {
        auto* s = new QFrame(this);
        s->setGeometry(12 + i * 27, titleTop + 17, 22, 3);
        s->setToolTip(QLatin1String(hints[i]));
        // Colour sets the palette's Window role, which the frame fills its area with only when
        // this is on.
        s->setAutoFillBackground(true);
        Colour(s, kDarkGrey);
        // The strips stay hidden until SetModeType selects phone.
        s->hide();
        *shapes[i] = s;
    }
}

// The interface's events capture this panel, so they are cleared before it goes. An interface
// destroyed earlier must have been unlinked first.
TMessagePanel::~TMessagePanel() { SetMicroHAMInterface(nullptr); }

void TMessagePanel::SetMicroHAMInterface(TMicroHamInterface* Value)
{
    // The old interface is released before the new one is taken, so two never drive the strips at
    // once. The strips keep their colours until the next event.
    if (FMicroHAMInterface) {
        FMicroHAMInterface->OnActive = nullptr;
        FMicroHAMInterface->OnConnectionStatus = nullptr;
        FMicroHAMInterface->OnMessagePlaying = nullptr;
    }
    FMicroHAMInterface = Value;
    if (!Value)
        return;
    Value->OnActive = [this](bool v) { RouterActive(v); };
    Value->OnConnectionStatus = [this](bool v) { RouterConnectionStatus(v); };
    Value->OnMessagePlaying = [this](bool v) { RouterMessagePlaying(v); };
}

QToolButton* TMessagePanel::Button(int n) const { return n >= 1 && n <= kButtons ? FButtons[size_t(n - 1)] : nullptr; }

QAction* TMessagePanel::MessageAction(int n) const { return n >= 1 && n <= kButtons ? FActions[size_t(n - 1)].data() : nullptr; }

void TMessagePanel::SetMessageAction(int n, QAction* Value)
{
    if (n < 1 || n > kButtons)
        return;
    QToolButton* b = FButtons[size_t(n - 1)];
    // setDefaultAction adds the new action without removing the former one, so the old one is
    // taken off here.
    if (QAction* old = FActions[size_t(n - 1)])
        b->removeAction(old);
    FActions[size_t(n - 1)] = Value;
    // With null the button is merely unbound; nothing here puts back its "Message n" text.
    if (Value)
        b->setDefaultAction(Value);
}

void TMessagePanel::Colour(QFrame* Shape, uint32_t BGR)
{
    QPalette pal = Shape->palette();
    // Setting the role without naming a colour group covers all groups, so a strip keeps its
    // colour when the panel is disabled.
    pal.setColor(QPalette::Window, widgets::FromBGR(BGR));
    Shape->setPalette(pal);
}

QColor TMessagePanel::ShapeColor(const QFrame* Shape) { return Shape->palette().color(QPalette::Window); }

void TMessagePanel::SetModeType(TModeType Value)
{
    // The same mode again changes nothing, neither the caption nor the visibility of the strips.
    if (Value == FModeType)
        return;
    FModeType = Value;
    switch (Value) {
    case TModeType::mtCW: PanelCaptionLabel->setText(QStringLiteral("CW Messages")); break;
    case TModeType::mtPhone: PanelCaptionLabel->setText(QStringLiteral("DVK Messages")); break;
    case TModeType::mtDigital: PanelCaptionLabel->setText(QStringLiteral("RTTY Messages")); break;
    case TModeType::mtAll: PanelCaptionLabel->clear(); break;
    }
    // The label is placed by hand and not by a layout, so it must be resized to fit a longer text
    // such as "RTTY Messages".
    PanelCaptionLabel->adjustSize();
    const bool phone = Value == TModeType::mtPhone;
    // Only visibility changes here: hidden strips are still recoloured and show their current
    // colour when phone mode returns.
    ActiveShape->setVisible(phone);
    ConnectedShape->setVisible(phone);
    MessagePlayingShape->setVisible(phone);
}

void TMessagePanel::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    Colour(ActiveShape, Value ? kLime : kDarkGrey);
}

void TMessagePanel::SetConnected(bool Value)
{
    if (Value == FConnected)
        return;
    FConnected = Value;
    Colour(ConnectedShape, Value ? kLime : kDarkGrey);
}

void TMessagePanel::SetMessagePlaying(bool Value)
{
    if (Value == FMessagePlaying)
        return;
    FMessagePlaying = Value;
    // Playing shows in red, unlike the lime of the other two strips, and returns to dark grey when
    // it ends.
    Colour(MessagePlayingShape, Value ? kRed : kDarkGrey);
}

void TMessagePanel::RouterActive(bool Value) { Colour(ActiveShape, Value ? kLime : kDarkGrey); }
void TMessagePanel::RouterConnectionStatus(bool Value) { Colour(ConnectedShape, Value ? kLime : kDarkGrey); }
void TMessagePanel::RouterMessagePlaying(bool Value) { Colour(MessagePlayingShape, Value ? kRed : kDarkGrey); }

// The repainting follows in changeEvent, which Qt calls when the enabled state really changes.
void TMessagePanel::SetPanelEnabled(bool Value) { setEnabled(Value); }

void TMessagePanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // isEnabled gives the effective state, so disabling a parent widget also leads here.
        // FEnabled holds the last state handled, so the strip is repainted once per change.
        const bool enabled = isEnabled();
        PanelCaptionLabel->setEnabled(enabled);
        if (enabled != FEnabled) {
            FEnabled = enabled;
            Colour(ConnectedShape, enabled ? kLime : kGrey);
        }
    }
    // The base class gets every change event, including the one handled above.
    widgets::TRCPanel::changeEvent(event);
}
