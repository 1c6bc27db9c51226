// What every device on a serial port does about a port that goes away: the
// loss is held with the reason it first had, the port is tried again every
// kRetryMs, and the loss ends when the port opens again or the device is
// closed. The keyer, the knob and the router each own one; the words their
// notices and log lines say come from TPortWords. Main thread only.
#pragma once

#include "platform/core/ComPort.h"
#include "platform/core/Timer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

class TPortLoss {
public:
    static constexpr int kRetryMs = 3000;

    TPortLoss();
    ~TPortLoss();
    TPortLoss(const TPortLoss&) = delete;
    TPortLoss& operator=(const TPortLoss&) = delete;

    // Takes the port's OnError: an error that left the port closed is the
    // device gone, and OnGone hears why, in the port's own words.
    static void Watch(TComPort& Port, std::function<void(const QString& Reason)> OnGone);

    // The device's open port went away: lost from now with Reason (held
    // until the loss ends, whatever later tries meet), and the retry runs.
    void Lose(const QString& Reason);
    // A try that did not open. While lost the loss keeps its first words;
    // otherwise Reason is why the device is not open. Retry keeps trying.
    void OpenFailed(const QString& Reason, bool Retry);
    // The port is open: true when it had been lost, so its return is said.
    bool Opened();
    // The program closed the device: true when a loss or a failed open
    // had been said, so its notice ends here.
    bool Closed();

    bool Lost() const { return FLost; }
    bool Retrying() const { return FRetryTimer->Enabled(); }
    // Why the port went away or did not open; empty while open or closed.
    const QString& Reason() const { return FReason; }
    void StopRetry() { FRetryTimer->SetEnabled(false); }
    TTimer& RetryTimer() { return *FRetryTimer; }

    // Every kRetryMs while retrying.
    std::function<void()> OnRetry;

private:
    std::unique_ptr<TTimer> FRetryTimer;
    bool FLost = false;
    QString FReason;
};

// The words of one device whose port fails, for the status bar (longest
// form first) and the event log. Device is as it stands inside a sentence
// ("keyer", "FlexControl"); Effect what its loss stops ("CW is not sent"),
// ShortEffect the same for the narrowest form; both may be empty.
struct TPortWords {
    QString Device;
    QString Effect;
    QString ShortEffect;

    QStringList LostForms(const QString& Port, const QString& Reason) const;
    // RetrySeconds 0: not tried again.
    QStringList NotOpenForms(const QString& Port, const QString& Reason, int RetrySeconds) const;
    QStringList BackForms(const QString& Port) const;
    // The event log's sentences.
    QString LostLine(const QString& Port, const QString& Reason) const;
    QString BackLine(const QString& Port) const;
    // A reason as the port said it, without the port's name the notice
    // gives already ("Cannot open /dev/ttyUSB0: ...").
    static QString BareReason(const QString& Port, const QString& Reason);
};

} // namespace platform
