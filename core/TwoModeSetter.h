// The two roads of a state setter, shared by the CAT engine and its state
// objects. An operator's command only goes out: the value is stored when the
// radio reports it back, so command and answer never echo each other. A
// value equal to the stored one does nothing on either road.
// Engine is TFTCATInterface; a template so this header needs no engine.
#pragma once

#include "core/RCTypes.h"

// For settings with no radio side: compare, store, announce.
template <typename T, typename V, typename Event, typename... Keys>
bool StoreAndRaise(T& field, const V& value, const Event& event, const Keys&... keys)
{
    if (value == field)
        return false;
    field = value;
    Raise(event, keys..., value);
    return true;
}

// For setters that ask the user-command flag. Keys come before the value
// in the event (e.g. the receiver). True when the value was stored, so a
// caller that also clears the report flag can say so beside the call.
template <typename Engine, typename T, typename V, typename SendFn, typename Event, typename... Keys>
bool SetByUserFlag(const Engine& engine, T& field, const V& value, SendFn&& send, const Event& event,
                   const Keys&... keys)
{
    if (value == field)
        return false;
    if (engine.UserCommand()) {
        send();
        return false;
    }
    field = value;
    Raise(event, keys..., value);
    return true;
}

// For setters that ask the report flag; storing a report clears the flag.
template <typename Engine, typename T, typename V, typename SendFn, typename Event, typename... Keys>
void SetByReportFlag(Engine& engine, T& field, const V& value, SendFn&& send, const Event& event,
                     const Keys&... keys)
{
    if (value == field)
        return;
    if (!engine.CmdRcvd()) {
        send();
        return;
    }
    field = value;
    Raise(event, keys..., value);
    engine.SetCmdRcvd(false);
}
