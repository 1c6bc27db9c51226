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

// The "compare, clamp, send or store" rule of the setters with a range: the
// raw value is compared with the stored one (so a request beyond the range
// for another value still goes out, clamped); an operator's request sends
// the clamped value, a report hands it to store. True when stored.
template <typename Engine, typename T, typename V, typename ClampFn, typename SendFn, typename StoreFn>
bool ClampSendOrStore(const Engine& engine, const T& field, const V& value, ClampFn&& clamp, SendFn&& send,
                      StoreFn&& store)
{
    if (value == field)
        return false;
    const auto clamped = clamp(value);
    if (engine.UserCommand()) {
        send(clamped);
        return false;
    }
    store(clamped);
    return true;
}

// The same rule with the plain store: the clamped value, then its event.
template <typename Engine, typename T, typename V, typename ClampFn, typename SendFn, typename Event,
          typename... Keys>
bool SetClampedByUserFlag(const Engine& engine, T& field, const V& value, ClampFn&& clamp, SendFn&& send,
                          const Event& event, const Keys&... keys)
{
    return ClampSendOrStore(engine, field, value, clamp, send, [&](const auto& clamped) {
        field = clamped;
        Raise(event, keys..., clamped);
    });
}

// The report-flag twin: storing a report clears the flag.
template <typename Engine, typename T, typename V, typename ClampFn, typename SendFn, typename Event,
          typename... Keys>
bool SetClampedByReportFlag(Engine& engine, T& field, const V& value, ClampFn&& clamp, SendFn&& send,
                            const Event& event, const Keys&... keys)
{
    if (value == field)
        return false;
    const auto clamped = clamp(value);
    if (!engine.CmdRcvd()) {
        send(clamped);
        return false;
    }
    field = clamped;
    Raise(event, keys..., clamped);
    engine.SetCmdRcvd(false);
    return true;
}

// For the few setters that store a report even when it repeats the stored
// value (a report there also refreshes what depends on it): no comparison.
template <typename Engine, typename SendFn, typename StoreFn>
void SendOrStore(const Engine& engine, SendFn&& send, StoreFn&& store)
{
    if (engine.UserCommand())
        send();
    else
        store();
}

