// Where the engine's outgoing CAT commands go: the main window owns one and
// binds the radio module's FT2KCATCommandTXEvent to Write. Next to the radio
// a command is written to the radio's port while it is open and dropped
// while it is closed; on a remote client it goes to the server as "A0:" plus
// the command. The power-on command "PS1;" is written twice, 500 ms apart
// (the first one only wakes a sleeping radio); the pause does not block, and
// commands arriving meanwhile wait behind the second write so the radio sees
// them in order. Main thread only.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "core/RCTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {
class TComPort;
class TTimer;
} // namespace platform

class TRadioCommandSink {
public:
    static constexpr int kPowerOnRepeatDelay = 500; // ms
    static inline const QString kPowerOnCommand = QStringLiteral("PS1;");

    // The role is asked for at every command, so a restart in another role
    // needs no new sink.
    TRadioCommandSink(platform::TComPort& Port, std::function<TApplicationType()> Role);
    ~TRadioCommandSink();
    TRadioCommandSink(const TRadioCommandSink&) = delete;
    TRadioCommandSink& operator=(const TRadioCommandSink&) = delete;

    // The remote-control client for the remote-client role; null drops.
    void SetClient(IDMClient* Client) { FClient = Client; }

    // One outgoing command, ";" included.
    void Write(const QString& Command);

    // True while the pause after a first "PS1;" runs.
    bool Waiting() const { return FWaiting; }
    // Commands waiting for the pause to end, in order.
    const QStringList& Queued() const { return FQueue; }

    // Every command handed in, once handled (written, queued or dropped):
    // for the CAT monitor.
    TStringEvent OnCommand;
    // True when the pause starts, false when it ends: the wait cursor.
    TSwitchEvent OnWaiting;

private:
    void WriteToPort(const QString& Command);
    void PauseEnded();
    void Drain();

    platform::TComPort& FPort;
    std::function<TApplicationType()> FRole;
    IDMClient* FClient = nullptr;
    std::unique_ptr<platform::TTimer> FPauseTimer;
    bool FWaiting = false;
    QStringList FQueue;
};
