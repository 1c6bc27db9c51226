/*
 * Draws a function's name and value, or a passing text, into an off-screen image that paintEvent
 * copies to the widget. A change of function, or a call from outside, goes through Update, which
 * copies the receiver's state into FOn and FPosition and then calls Repaint. Repaint chooses what
 * to show by the timer alone: the text while it is enabled, the function otherwise. SetVFO only
 * stores its value, so the other receiver's reading appears after the next Update.
 */
#include "widgets/FTxSubdisplay.h"

#include "core/FTCATInterface.h"
#include "widgets/Colors.h"

#include <QFontMetrics>
#include <QPainter>

namespace widgets {

namespace {

constexpr QSize kSize(113, 27);
constexpr int kInset = 6;

QFont SubdisplayFont()
{
    QFont font = MapFont(QStringLiteral("Tahoma"), 10);
    font.setBold(true);
    // The mapped family runs wider than the original face; condensed, a
    // name and a signed value fit side by side.
    font.setStretch(QFont::Condensed);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Only positive values need the plus added: 300 gives "+300 Hz", -300 brings its own minus, and 0
// stays "0 Hz".
QString SignedHz(int32_t value)
{
    return value >= 1 ? QStringLiteral("+%1 Hz").arg(value) : QStringLiteral("%1 Hz").arg(value);
}

} // namespace

QString SubdisplayFunctionName(TDisplayMode mode)
{
    switch (mode) {
    case TDisplayMode::dpmVRF: return QStringLiteral("VRF");
    case TDisplayMode::dpmShift: return QStringLiteral("SHIFT");
    case TDisplayMode::dpmContour: return QStringLiteral("CONT");
    case TDisplayMode::dpmAPF: return QStringLiteral("APF");
    case TDisplayMode::dpmNotch: return QStringLiteral("NOTCH");
    case TDisplayMode::dpmWidth: return QStringLiteral("WIDTH");
    case TDisplayMode::dpmDNR: return QStringLiteral("DNR");
    case TDisplayMode::dpmNone: break;
    }
    return QString();
}

QString SubdisplayValueText(TDisplayMode mode, int32_t value)
{
    switch (mode) {
    case TDisplayMode::dpmVRF: return QString::number(value);
    case TDisplayMode::dpmShift:
    case TDisplayMode::dpmAPF: return SignedHz(value);
    case TDisplayMode::dpmContour:
    case TDisplayMode::dpmNotch:
    case TDisplayMode::dpmWidth: return QStringLiteral("%1 Hz").arg(value);
    // 5 gives "05", -5 gives "-05" and 12 stays "12". Widening to 64 bits before negating keeps
    // the lowest int32_t value from overflowing.
    case TDisplayMode::dpmDNR:
        // At least two digits, the sign before the padding.
        return value < 0 ? QStringLiteral("-%1").arg(-int64_t(value), 2, 10, QLatin1Char('0'))
                         : QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    case TDisplayMode::dpmNone: break;
    }
    return QString();
}

TFTxSubdisplay::TFTxSubdisplay(QWidget* parent)
    : QWidget(parent), FDisplayTimer(platform::CreateTimer(kDisplayTextInterval, false))
{
    // Qt then skips clearing the background. This holds because the image has the widget's fixed
    // size and so covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSize);
    FBitmap = QImage(kSize, QImage::Format_RGB32);
    FDisplayTimer->OnTimer = [this] { DisplayTimerTick(); };
    // Comes last because Repaint needs both the image and the timer.
    Repaint();
}

TFTxSubdisplay::~TFTxSubdisplay() = default;

void TFTxSubdisplay::SetDisplayMode(TDisplayMode value)
{
    if (value == FDisplayMode)
        return;
    FDisplayMode = value;
    Update();
}

void TFTxSubdisplay::SetDisplayText(const QString& value)
{
    FDisplayText = value;
    // Enabling a running timer leaves it running: a burst of texts ends 5 s
    // after its first one.
    FDisplayTimer->SetEnabled(true);
    // Has to follow the enabling, since Repaint shows the text only while the timer is enabled.
    Repaint();
}

void TFTxSubdisplay::SetFTCATInterface(TFTCATInterface* value)
{
    // The pointer is borrowed and never deleted here. Nothing is read yet; the values come with
    // the next Update.
    if (!FFTCATInterface)
        FFTCATInterface = value;
}

void TFTxSubdisplay::Update()
{
    // Without an engine, FOn and FPosition keep their last values, but the repaint below still
    // shows a changed function name.
    if (FFTCATInterface) {
        const TRX& rx = FFTCATInterface->RX();
        const uint8_t v = FVFO == TVFO::vfoB ? 1 : 0;
        switch (FDisplayMode) {
        case TDisplayMode::dpmVRF:
            FOn = (v == 0 ? rx.VRF().StateA() : rx.VRF().StateB()) == TVRFState::vrfStateOn;
            FPosition = v == 0 ? rx.VRF().PositionA() : rx.VRF().PositionB();
            break;
        // Shift, like width below, has no on/off state to read, so it is shown bright.
        case TDisplayMode::dpmShift:
            FOn = true;
            FPosition = rx.IFShift(v);
            break;
        case TDisplayMode::dpmContour:
            FOn = rx.Contour(v) == TContour::conOn;
            // The level counts steps of 100 Hz: 12 is shown as "12" hundreds, "1200 Hz". Notch
            // below uses steps of 10 Hz.
            FPosition = rx.ContourLevel(v) * 100;
            break;
        case TDisplayMode::dpmAPF:
            // Contour and APF are two values of one receiver setting, so at most one of them can
            // be on for a VFO.
            FOn = rx.Contour(v) == TContour::conAPF;
            FPosition = rx.APFOffsetFrequency(v);
            break;
        case TDisplayMode::dpmNotch:
            FOn = rx.Notch(v);
            FPosition = rx.NotchLevel(v) * 10;
            break;
        case TDisplayMode::dpmWidth:
            FOn = true;
            FPosition = rx.FilterWidthFrequency(v);
            break;
        case TDisplayMode::dpmDNR:
            FOn = rx.NoiseReduction(v);
            FPosition = rx.NoiseReductionLevel(v);
            break;
        case TDisplayMode::dpmNone: break;
        }
    }
    Repaint();
}

void TFTxSubdisplay::DisplayTimerTick()
{
    // Makes the timer one-shot and, being what Repaint tests, brings the function back.
    FDisplayTimer->SetEnabled(false);
    Repaint();
}

void TFTxSubdisplay::Repaint()
{
    FBitmap.fill(Qt::black);
    QPainter p(&FBitmap);
    const QFont font = SubdisplayFont();
    const QFontMetrics fm(font);
    p.setFont(font);
    // drawText wants the baseline, so the text's top is centred first and the ascent added: a font
    // 16 pixels high in 27 rows starts at 13 - 8 = 5.
    const int y = FBitmap.height() / 2 - fm.height() / 2;
    const int baseline = y + fm.ascent();
    const int right = FBitmap.width() - kInset;
    if (FDisplayTimer->Enabled()) {
        p.setPen(FromBGR(kBright));
        // The text sits at the left edge for VFO A and at the right edge otherwise.
        const int x = FVFO == TVFO::vfoA ? kInset : right - fm.horizontalAdvance(FDisplayText);
        p.drawText(x, baseline, FDisplayText);
    } else if (FDisplayMode != TDisplayMode::dpmNone) {
        p.setPen(FromBGR(FunctionColor()));
        p.drawText(kInset, baseline, SubdisplayFunctionName(FDisplayMode));
        const QString value = SubdisplayValueText(FDisplayMode, FPosition);
        p.drawText(right - fm.horizontalAdvance(value), baseline, value);
    }
    p.end();
    // This is QWidget's update, which queues a paintEvent. The class's own Update calls Repaint
    // and would recurse here.
    update();
}

void TFTxSubdisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Repaint();
}

void TFTxSubdisplay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
}

} // namespace widgets
