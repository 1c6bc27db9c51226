/*
 * Keeps the state of a serial port that went away or would not open, runs the retry timer and
 * builds the notice texts. Watch turns a port error that left the port closed into a reason for
 * OnGone; Lose and OpenFailed record a reason, and the timer raises OnRetry until Opened, Closed
 * or a failed open without retry stops it. The TPortWords functions put port name and reason into
 * sentences, from the longest form to the shortest.
 */
#include "platform/serial/PortLoss.h"

#include "platform/serial/SerialComPort.h"

#include <utility>

namespace platform {

namespace {

QString Capitalised(const QString& Text)
{
    return Text.isEmpty() ? Text : Text.left(1).toUpper() + Text.mid(1);
}

constexpr int kRetrySeconds = TPortLoss::kRetryMs / 1000;

} // namespace

TPortLoss::TPortLoss() : FRetryTimer(CreateTimer(kRetryMs, false))
{
    FRetryTimer->OnTimer = [this] {
        if (OnRetry)
            OnRetry();
    };
}

// The timer's handler captures this, so it is taken off before the members go.
TPortLoss::~TPortLoss() { FRetryTimer->OnTimer = nullptr; }

void TPortLoss::Watch(TComPort& Port, std::function<void(const QString& Reason)> OnGone)
{
    // A line error on a working line changes nothing.
    Port.OnError = [&Port, OnGone = std::move(OnGone)](const QString& Message) {
        // TSerialComPort closes a vanished device before it raises OnError, so Connected is
        // already false here when the port was lost.
        if (!Port.Connected() && OnGone)
            OnGone(TSerialComPort::LossReason(Port.Port, Message));
    };
}

void TPortLoss::Lose(const QString& Reason)
{
    FLost = true;
    // Not left empty, because Closed takes a non-empty reason as the sign of a failure.
    FReason = Reason.isEmpty() ? QStringLiteral("unknown error") : Reason;
    FRetryTimer->SetEnabled(true);
}

void TPortLoss::OpenFailed(const QString& Reason, bool Retry)
{
    if (!FLost)
        FReason = Reason.isEmpty() ? QStringLiteral("unknown error") : Reason;
    FRetryTimer->SetEnabled(Retry);
}

bool TPortLoss::Opened()
{
    FRetryTimer->SetEnabled(false);
    FReason.clear();
    return std::exchange(FLost, false);
}

bool TPortLoss::Closed()
{
    // Read before the reset below; after a first open that failed, FLost is false and only FReason
    // shows it.
    const bool said = FLost || !FReason.isEmpty();
    FRetryTimer->SetEnabled(false);
    FLost = false;
    FReason.clear();
    return said;
}

// --- words

QStringList TPortWords::LostForms(const QString& Port, const QString& Reason) const
{
    const QString dev = Capitalised(Device);
    const QString effect = Effect.isEmpty() ? QString() : QStringLiteral(": ") + Effect;
    const QString retry = QStringLiteral("trying again every %1 s").arg(kRetrySeconds);
    // With Effect "CW is not sent" the first form ends "CW is not sent; trying again every 3 s.";
    // without one it ends "Trying again every 3 s."
    return {QStringLiteral("Lost %1 port %2: %3. ").arg(Device, Port, BareReason(Port, Reason))
                + (Effect.isEmpty() ? Capitalised(retry) : Capitalised(Effect) + QStringLiteral("; ") + retry)
                + u'.',
            QStringLiteral("%1 port %2 lost%3, %4").arg(dev, Port, effect, retry),
            QStringLiteral("%1 lost%2, %3").arg(dev, effect, retry),
            dev + QStringLiteral(" lost") + (ShortEffect.isEmpty() ? QString() : QStringLiteral(": ") + ShortEffect)};
}

QStringList TPortWords::NotOpenForms(const QString& Port, const QString& Reason, int RetrySeconds) const
{
    const QString dev = Capitalised(Device);
    if (RetrySeconds <= 0)
        return {QStringLiteral("%1 port %2 could not be opened: %3.").arg(dev, Port, BareReason(Port, Reason)),
                QStringLiteral("%1 port %2 not open").arg(dev, Port), dev + QStringLiteral(" not open")};
    const QString retry = QStringLiteral("trying again every %1 s").arg(RetrySeconds);
    return {QStringLiteral("%1 port %2 could not be opened: %3. %4.")
                .arg(dev, Port, BareReason(Port, Reason), Capitalised(retry)),
            QStringLiteral("%1 port %2 not open, %3").arg(dev, Port, retry),
            QStringLiteral("%1 not open, %2").arg(dev, retry), dev + QStringLiteral(" not open")};
}

QStringList TPortWords::BackForms(const QString& Port) const
{
    return {BackLine(Port), Capitalised(Device) + QStringLiteral(" back")};
}

QString TPortWords::LostLine(const QString& Port, const QString& Reason) const
{
    return QStringLiteral("%1 port %2 lost: %3. Trying again every %4 s.")
        .arg(Capitalised(Device), Port, BareReason(Port, Reason))
        .arg(kRetrySeconds);
}

QString TPortWords::BackLine(const QString& Port) const
{
    return QStringLiteral("%1 port %2 open again.").arg(Capitalised(Device), Port);
}

QString TPortWords::BareReason(const QString& Port, const QString& Reason)
{
    // Strips the prefix of a failed open: for port /dev/ttyUSB0, "Cannot open /dev/ttyUSB0:
    // Permission denied" becomes "Permission denied". Other texts go to LossReason, which unwraps
    // its own form or returns them unchanged.
    if (const QString echo = QStringLiteral("Cannot open %1: ").arg(Port); Reason.startsWith(echo))
        return Reason.mid(echo.size());
    return TSerialComPort::LossReason(Port, Reason);
}

} // namespace platform
