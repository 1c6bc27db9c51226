// A CAT engine with its outgoing commands and a readable log of the events a
// test binds, for the state-object tests. Install the manual timers (the
// StateTest fixture does) before making a Rig, so no real timer runs.
#pragma once

#include "core/FTCATInterface.h"
#include "tests/support/ManualTimers.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

namespace statetest {

inline QString Arg(const QString& value) { return value; }

template <typename T>
QString Arg(T value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_enum_v<T>)
        return QString::number(static_cast<int>(value));
    else
        return QString::number(value);
}

// One logged event, e.g. Ev("OnAFGain", 0, 100) is "OnAFGain(0,100)".
template <typename... Args>
QString Ev(const char* name, Args... args)
{
    const QStringList parts{Arg(args)...};
    return QStringLiteral("%1(%2)").arg(QLatin1String(name), parts.join(u','));
}

class Rig {
public:
    Rig()
    {
        Engine.OnCATCommandTX = [this](const QString& text) { Sent << text; };
    }

    // Logs every raise of the event as Ev(name, args...).
    template <typename... A>
    void Record(std::function<void(A...)>& event, const char* name)
    {
        event = [this, name](A... args) { Events << Ev(name, args...); };
    }

    // The radio answered: user requests now only send.
    void Connect()
    {
        Engine.SetComState(TComState::csConnected);
        Engine.PrepareTX();
        Clear();
    }

    void UseModel(TTransceiver model)
    {
        Engine.PrepareRX();
        Engine.SetTransceiver(model);
        Engine.PrepareTX();
        Clear();
    }

    // Runs one reported value through a setter, as the answer decoder does.
    template <typename F>
    void Report(F&& set)
    {
        Engine.PrepareRX();
        set();
    }

    // Runs one operator request: sends while connected, stores while offline.
    template <typename F>
    void Request(F&& set)
    {
        Engine.PrepareTX();
        set();
    }

    void Clear()
    {
        Sent.clear();
        Events.clear();
    }

    TFTCATInterface Engine;
    QStringList Sent;
    QStringList Events;
};

class StateTest : public ::testing::Test {
protected:
    testsupport::ManualTimers Timers; // before any engine
};

} // namespace statetest
