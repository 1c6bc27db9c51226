// One connection's messages, handed on in the order they came, on the
// link's thread. A message the main thread must handle first holds the
// ones behind it until that thread is done with it; the end of the stream
// is said once everything before it was handled.
#pragma once

#include <QByteArray>
#include <deque>
#include <functional>

namespace ra {

class TStreamHold {
public:
    // Takes a message while nothing is held: true when it was dealt with
    // at once, false when it went to the main thread (the stream holds).
    std::function<bool(const QByteArray& MS)> OnPass;
    // The stream ended and all before its end was handled; once.
    std::function<void()> OnEnded;

    void Deliver(const QByteArray& MS);
    bool Held() const { return FHeld; }
    // The main thread has handled the held message: those behind it go on.
    void Resume();
    // The stream ended.
    void End();
    // Forgets what waits and the end, holding nothing.
    void Reset();

private:
    void SayEnd();

    bool FHeld = false;
    bool FEnded = false;
    std::deque<QByteArray> FWaiting;
};

} // namespace ra
