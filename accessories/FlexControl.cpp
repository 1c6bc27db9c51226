/*
 * Runs a serial knob: opens its port, sends the setup commands, writes the LED state and turns
 * received text into knob and switch events. DoRxChar gathers bytes in one buffer and passes each
 * complete message to Decode, which picks the event. FActive becomes true once the port is open
 * and both setup writes have succeeded; the LED and delayed start writes depend on it. After a
 * loss, the retry event of FLoss leads back into Open, so first opening and recovery share one
 * path.
 */
#include "accessories/FlexControl.h"

#include <QCoreApplication>

namespace {

// Blanks and control characters, as the knob's messages are trimmed.
QByteArray TrimmedText(const QByteArray& Text)
{
    qsizetype b = 0;
    qsizetype e = Text.size();
    // The cast to uchar matters: where char is signed, bytes from 0x80 up would be negative and be
    // trimmed as blanks.
    while (b < e && uchar(Text[b]) <= 0x20)
        ++b;
    while (e > b && uchar(Text[e - 1]) <= 0x20)
        --e;
    return Text.mid(b, e - b);
}

} // namespace

TFlexControl::TFlexControl()
    : FStartTimer(platform::CreateTimer(kStartInterval, false))
{
    FStartTimer->OnTimer = [this] { StartTimerTimer(); };
    // A retry that finds the driver active again, or no port name to open, ends the retrying
    // instead of calling Open.
    FLoss.OnRetry = [this] {
        if (FActive || !FCOMPort || FCOMPort->Port.isEmpty())
            FLoss.StopRetry();
        else
            Open();
    };
}

TFlexControl::~TFlexControl()
{
    // The callbacks capture this, so they are cut first. The port is not owned and is only
    // unlinked here, not closed.
    FStartTimer->OnTimer = nullptr;
    FLoss.OnRetry = nullptr;
    SetCOMPort(nullptr);
}

void TFlexControl::SetCOMPort(platform::TComPort* Value)
{
    if (FCOMPort)
        FCOMPort->OnRxChar = nullptr;
    FCOMPort = Value;
    if (FCOMPort)
        FCOMPort->OnRxChar = [this](int Count) { DoRxChar(Count); };
}

void TFlexControl::WriteText(const char* Text)
{
    if (FCOMPort)
        FCOMPort->Write(QByteArray(Text));
}

void TFlexControl::Open()
{
    if (!FCOMPort || FCOMPort->Port.isEmpty() || FActive)
        return;
    FCOMPort->BaudRate = platform::TBaudRate::br9600;
    FCOMPort->DataBits = platform::TDataBits::dbEight;
    FCOMPort->StopBits = platform::TStopBits::sbOneStopBit;
    FCOMPort->Parity = platform::TParityBits::prNone;
    // Starting from a default TFlowControl drops whatever the port object carried from earlier
    // use; only then are DTR and RTS set.
    FCOMPort->FlowControl = platform::TFlowControl{};
    FCOMPort->FlowControl.ControlDTR = platform::TDTRFlowControl::dtrDisable;
    FCOMPort->FlowControl.ControlRTS = platform::TRTSFlowControl::rtsDisable;
    QString why;
    if (!FCOMPort->Open(&why)) {
        FActive = false;
        // Only a knob that went away is waited for.
        FLoss.OpenFailed(why, FLoss.Lost());
        Raise(OnPortState, TCOMPortState::comWaiting);
        return;
    }
    FCOMPort->SetDTR(false);
    FCOMPort->SetRTS(false);
    // If the first write fails, the second is not tried. The port is closed again, so a failed
    // start does not leave it open while the driver is inactive.
    if (!FCOMPort->Write(QByteArrayLiteral("F;")) || !FCOMPort->Write(QByteArrayLiteral("I111;"))) {
        FCOMPort->Close();
        FActive = false;
        FLoss.OpenFailed(QStringLiteral("the port takes no writes"), FLoss.Lost());
        Raise(OnPortState, TCOMPortState::comWaiting);
        return;
    }
    FActive = true;
    FLoss.Opened();
    FStartTimer->SetEnabled(true);
    Raise(OnPortState, TCOMPortState::comOpen);
}

void TFlexControl::PortLost(const QString& Reason)
{
    // A report is ignored while the port still counts as connected, so the port must have dropped
    // its connection before this is called.
    if (!FActive || !FCOMPort || FCOMPort->Connected())
        return;
    FActive = false;
    FLoss.Lose(Reason);
    FStartTimer->SetEnabled(false);
    // Half a message from before the loss would otherwise join the first text after reopening.
    FKnobRxBuffer.clear();
    Raise(OnPortState, TCOMPortState::ComError);
}

void TFlexControl::StartTimerTimer()
{
    if (FCOMPort && FActive)
        WriteText("I100;");
    // Switching the timer off in its own handler makes it fire once per opening.
    FStartTimer->SetEnabled(false);
}

void TFlexControl::Close()
{
    // A port that is away or never opened raises no close of its own: what
    // was said of it ends here.
    const bool said = FLoss.Closed();
    FStartTimer->SetEnabled(false);
    if (FCOMPort && FCOMPort->Connected()) {
        // Three zeros are the all-off form of the command SetAUXLED builds; it has to go out
        // before the port closes.
        FCOMPort->Write(QByteArrayLiteral("I000;"));
        FCOMPort->Close();
    }
    FActive = false;
    if (said)
        Raise(OnPortState, TCOMPortState::comClosed);
}

void TFlexControl::SetAUXLED(int Index, bool Value)
{
    // While inactive, the request is dropped and not remembered. One command carries all three
    // LEDs: with LED 1 lit, switching on LED 3 sends "I101;".
    if (Index < 1 || Index > 3 || !FCOMPort || !FActive || FLED[Index - 1] == Value)
        return;
    FLED[Index - 1] = Value;
    QByteArray text("I");
    for (bool lit : FLED)
        text += lit ? '1' : '0';
    text += ';';
    FCOMPort->Write(text);
}

void TFlexControl::DoRxChar(int Count)
{
    if (!FCOMPort)
        return;
    FKnobRxBuffer += FCOMPort->Read(Count > 0 ? Count : FCOMPort->InputCount());
    qsizetype end;
    // Messages may arrive in pieces: "U0" stays buffered, and a following "2;S;U" yields "U02" and
    // "S" and leaves "U" waiting.
    while ((end = FKnobRxBuffer.indexOf(';')) >= 0) {
        const QByteArray message = FKnobRxBuffer.left(end);
        // The buffer is shortened before Decode, so an event handler that leads back here does not
        // meet the same message twice.
        FKnobRxBuffer = TrimmedText(FKnobRxBuffer.mid(end + 1));
        Decode(TrimmedText(message));
    }
    if (FKnobRxBuffer.size() > kMaxPending)
        FKnobRxBuffer.clear();
}

void TFlexControl::Decode(const QByteArray& Message)
{
    if (Message.isEmpty())
        return;
    // The number after the letter is the step count, and 1 stands in when it is missing or
    // unreadable: "U03" raises 3, "D02" raises -2 and a bare "D" raises -1.
    const auto count = [&Message] {
        bool ok = false;
        const int32_t n = Message.mid(1).toInt(&ok);
        return ok ? n : 1;
    };
    switch (Message[0]) {
    case 'D':
        if (OnKnob) OnKnob(-count());
        break;
    case 'U':
        if (OnKnob) OnKnob(count());
        break;
    case 'S':
        if (OnSwitch) OnSwitch(TSwitch::sKnob, TClickType::ctSingle);
        break;
    case 'C':
        if (OnSwitch) OnSwitch(TSwitch::sKnob, TClickType::ctDouble);
        break;
    case 'L':
        if (OnSwitch) OnSwitch(TSwitch::sKnob, TClickType::ctLong);
        break;
    // The second character picks the button and the third the click: "X2C" is a double click on
    // sAUX2. Any other or missing button digit falls back to sKnob, any other click letter to a
    // single click.
    case 'X': {
        const char d = Message.size() > 1 ? Message[1] : '\0';
        const char t = Message.size() > 2 ? Message[2] : '\0';
        const TSwitch sw = d == '1' ? TSwitch::sAUX1 : d == '2' ? TSwitch::sAUX2 : d == '3' ? TSwitch::sAUX3 : TSwitch::sKnob;
        const TClickType ct = t == 'C' ? TClickType::ctDouble : t == 'L' ? TClickType::ctLong : TClickType::ctSingle;
        if (OnSwitch) OnSwitch(sw, ct);
        break;
    }
    default: break;
    }
}
