/*
 * Shows one key as a cached pixmap chosen by transceiver, key type and state. The pictures are
 * painted by code and registered once in a shared catalogue under generated names. A setter that
 * sees a new value recomputes the pair of names and then loads the picture for the state, in that
 * order, because loading reads the names. While muted, a timer swaps the two pictures of the pair
 * without touching the state.
 */
#include "widgets/VFOABButton.h"

#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"

#include <QMouseEvent>
#include <QPainter>

namespace widgets {
namespace {

constexpr int kBlinkMs = 400;

bool IsTX(TVFOButtonType type) { return type == TVFOButtonType::vfoATX || type == TVFOButtonType::vfoBTX; }
bool IsB(TVFOButtonType type) { return type == TVFOButtonType::vfoBRX || type == TVFOButtonType::vfoBTX; }

// A small key with an LED window: dark when off, green (receive) or
// orange (transmit) when lit.
void PaintKey(QPainter& p, QSize size, bool tx, bool lit)
{
    // The half-pixel offset centres the one-pixel outline on whole pixels. A 34 x 12 key gets a 33
    // x 11 body and, with the 2.5 inset, a 28 x 6 LED starting at (3, 3). A 20 x 9 key takes the
    // smaller inset and no lettering.
    const QRectF body(0.5, 0.5, size.width() - 1, size.height() - 1);
    p.setPen(QPen(QColor(10, 10, 10), 1));
    p.setBrush(QColor(48, 48, 50));
    p.drawRoundedRect(body, 2, 2);
    const QColor on = tx ? QColor(255, 150, 30) : QColor(60, 230, 80);
    const QColor off = tx ? QColor(70, 45, 20) : QColor(24, 60, 30);
    const qreal inset = size.height() >= 12 ? 2.5 : 1.5;
    const QRectF led = body.adjusted(inset, inset, -inset, -inset);
    if (lit) {
        p.setPen(Qt::NoPen);
        // A translucent rim one pixel wider than the LED. It is painted first so that the LED
        // covers its middle and only the edge shows as a glow.
        p.setBrush(QColor(on.red(), on.green(), on.blue(), 90));
        p.drawRoundedRect(led.adjusted(-1, -1, 1, 1), 2, 2);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? on : off);
    p.drawRoundedRect(led, 1.5, 1.5);
    if (size.height() >= 12) {
        QFont f = MapFontPixels(QStringLiteral("Tahoma"), 7);
        f.setBold(true);
        p.setFont(f);
        p.setPen(lit ? QColor(20, 20, 20) : QColor(120, 120, 120));
        p.drawText(led, Qt::AlignCenter, tx ? QStringLiteral("TX") : QStringLiteral("RX"));
    }
}

} // namespace

void RegisterVFOKeyBitmaps()
{
    static bool registered = false;
    if (registered)
        return;
    // Later buttons return early, so the catalogue is filled once per process. FT2000D is not in
    // the list because it yields the same names and size as FT2000.
    registered = true;
    const TTransceiver models[] = {TTransceiver::FT2000, TTransceiver::FT950, TTransceiver::FTDX5000};
    const TVFOButtonType types[] = {TVFOButtonType::vfoARX, TVFOButtonType::vfoATX, TVFOButtonType::vfoBRX,
                                    TVFOButtonType::vfoBTX};
    for (TTransceiver model : models) {
        for (TVFOButtonType type : types) {
            const auto names = VFOKeyPictureNames(model, type);
            for (int lit = 0; lit < 2; ++lit) {
                if (TBitmapCatalogue::Contains(names[lit]))
                    continue; // the A and B keys share names except on the FT DX 5000
                const bool tx = IsTX(type);
                // Captures by value, since the painter may run after the loop variables are gone.
                TBitmapCatalogue::Register(names[lit], VFOKeySize(model),
                                           [tx, lit](QPainter& p, QSize s) { PaintKey(p, s, tx, lit == 1); });
            }
        }
    }
}

// FT2000 and FT2000D leave the switch and share the final return, which also catches a value
// without a case.
QString VFOKeyPrefix(TTransceiver transceiver)
{
    switch (transceiver) {
    case TTransceiver::FT950: return QStringLiteral("FT950");
    case TTransceiver::FTDX5000: return QStringLiteral("FT5K");
    case TTransceiver::FT2000:
    case TTransceiver::FT2000D: break;
    }
    return QStringLiteral("FT2000");
}

QSize VFOKeySize(TTransceiver transceiver)
{
    return transceiver == TTransceiver::FTDX5000 ? QSize(20, 9) : QSize(34, 12);
}

// The VFO letter appears only for FTDX5000: vfoBTX gives FT5K_TX_B_0 and FT5K_TX_B_1 there, but
// FT950_TX_0 and FT950_TX_1 on the FT950, the same pair as vfoATX.
std::array<QString, 2> VFOKeyPictureNames(TTransceiver transceiver, TVFOButtonType type)
{
    const QString prefix = VFOKeyPrefix(transceiver);
    const QString key = IsTX(type) ? QStringLiteral("TX") : QStringLiteral("RX");
    if (transceiver == TTransceiver::FTDX5000) {
        const QString vfo = IsB(type) ? QStringLiteral("B") : QStringLiteral("A");
        return {QStringLiteral("%1_%2_%3_0").arg(prefix, key, vfo), QStringLiteral("%1_%2_%3_1").arg(prefix, key, vfo)};
    }
    return {QStringLiteral("%1_%2_0").arg(prefix, key), QStringLiteral("%1_%2_1").arg(prefix, key)};
}

QString VFOKeyHint(TVFOButtonType type, TVFOState state)
{
    const char* word = "off";
    if (state == TVFOState::vfoOn)
        word = "on";
    else if (state == TVFOState::vfoMute)
        word = "mute";
    return QStringLiteral("%1 %2").arg(IsTX(type) ? QStringLiteral("TX") : QStringLiteral("RX"),
                                       QLatin1String(word));
}

TVFOABButton::TVFOABButton(QWidget* parent) : QWidget(parent), FMuteTimer(platform::CreateTimer(kBlinkMs, false))
{
    // Registration must come before LoadStatePicture, which fetches its pixmap from the catalogue.
    RegisterVFOKeyBitmaps();
    resize(VFOKeySize(FTransceiver));
    FMuteTimer->OnTimer = [this] { MuteTimerTimer(); };
    ComputeNames();
    LoadStatePicture();
    setToolTip(VFOKeyHint(FVFOButtonType, FVFOState));
}

TVFOABButton::~TVFOABButton() = default;

// The tool tip is left alone because the hint depends only on key type and state.
void TVFOABButton::SetTransceiver(TTransceiver value)
{
    if (value == FTransceiver)
        return;
    FTransceiver = value;
    resize(VFOKeySize(value));
    ComputeNames();
    LoadStatePicture();
}

void TVFOABButton::SetVFOButtonType(TVFOButtonType value)
{
    if (value == FVFOButtonType)
        return;
    FVFOButtonType = value;
    ComputeNames();
    LoadStatePicture();
    setToolTip(VFOKeyHint(FVFOButtonType, FVFOState));
}

void TVFOABButton::SetVFOState(TVFOState value)
{
    if (value == FVFOState)
        return;
    FVFOState = value;
    // Any state other than mute stops the blinking, so no later tick replaces the steady picture
    // loaded below.
    FMuteTimer->SetEnabled(value == TVFOState::vfoMute);
    ComputeNames();
    LoadStatePicture();
    setToolTip(VFOKeyHint(FVFOButtonType, FVFOState));
}

// Flips the index before loading, and FBitmap survives the end of a mute. If the last session
// stopped at 1, the next one starts dark and its first tick loads dark again, so the first lit
// phase comes at the second tick.
void TVFOABButton::MuteTimerTimer()
{
    FBitmap = FBitmap == 0 ? 1 : 0;
    LoadPicture(FBitmap);
}

void TVFOABButton::ComputeNames() { FBitmapName = VFOKeyPictureNames(FTransceiver, FVFOButtonType); }

// The index must be 0 or 1. The pixmap is kept in FPicture so that painting needs no catalogue
// lookup.
void TVFOABButton::LoadPicture(int index)
{
    FPictureName = FBitmapName[index];
    FPicture = TBitmapCatalogue::Get(FPictureName);
    update();
}

// Mute loads the dark picture, which stands until the first timer tick.
void TVFOABButton::LoadStatePicture() { LoadPicture(FVFOState == TVFOState::vfoOn ? 1 : 0); }

void TVFOABButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, FPicture);
}

void TVFOABButton::mousePressEvent(QMouseEvent* event) { FClick.Press(*event); }

void TVFOABButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (FClick.Release(*event, rect()))
        Raise(OnClick);
}

} // namespace widgets
