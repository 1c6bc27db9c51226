/*
 * Counts the living guards in one shared state and calls the handler only when the depth leaves 0
 * or returns to it, so nested guards cause no extra calls.
 */
#include "platform/core/BusyCursor.h"

namespace platform {

namespace {

struct TState {
    TBusyCursorHandler handler;
    int depth = 0;
};

TState& State()
{
    static TState state;
    return state;
}

} // namespace

TBusyCursor::TBusyCursor()
{
    if (State().depth++ == 0 && State().handler)
        State().handler(true);
}

TBusyCursor::~TBusyCursor()
{
    if (--State().depth == 0 && State().handler)
        State().handler(false);
}

void SetBusyCursorHandler(TBusyCursorHandler handler) { State().handler = std::move(handler); }

int BusyCursorDepth() { return State().depth; }

} // namespace platform
