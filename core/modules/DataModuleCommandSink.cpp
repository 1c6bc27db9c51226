#include "core/modules/DataModuleCommandSink.h"

#include "platform/core/ComPort.h"
#include "platform/core/Timer.h"

TRadioCommandSink::TRadioCommandSink(platform::TComPort& Port, std::function<TApplicationType()> Role)
    : FPort(Port), FRole(std::move(Role)), FPauseTimer(platform::CreateTimer(kPowerOnRepeatDelay, false))
{
    FPauseTimer->OnTimer = [this] { PauseEnded(); };
}

TRadioCommandSink::~TRadioCommandSink() = default;

void TRadioCommandSink::Write(const QString& Command)
{
    const TApplicationType role = FRole ? FRole() : TApplicationType::isLocal;
    if (role == TApplicationType::isRemoteClient) {
        if (FClient)
            FClient->Send(QStringLiteral("A0:") + Command);
    } else if (FWaiting) {
        FQueue.append(Command);
    } else {
        WriteToPort(Command);
    }
    Raise(OnCommand, Command);
}

// A closed port drops the command; a failed write is not the operator's
// concern, the next poll notices a silent radio.
void TRadioCommandSink::WriteToPort(const QString& Command)
{
    if (!FPort.Connected())
        return;
    FPort.Write(Command.toLatin1());
    if (Command != kPowerOnCommand)
        return;
    FWaiting = true;
    FPauseTimer->SetEnabled(true);
    Raise(OnWaiting, true);
}

void TRadioCommandSink::PauseEnded()
{
    FPauseTimer->SetEnabled(false);
    FWaiting = false;
    if (FPort.Connected())
        FPort.Write(kPowerOnCommand.toLatin1());
    Raise(OnWaiting, false);
    Drain();
}

void TRadioCommandSink::Drain()
{
    // A queued "PS1;" starts the next pause and holds the rest again.
    while (!FWaiting && !FQueue.isEmpty())
        WriteToPort(FQueue.takeFirst());
}
