// The busy cursor as a scope guard: the cursor is back to normal when the
// last guard goes, on every path out of the operation. The engine side needs
// Qt Core only; the program installs the handler that really changes the
// cursor (platform/GuiBusyCursor.h).
#pragma once

#include <functional>

namespace platform {

class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Called with true when the first guard is made, false when the last goes.
using TBusyCursorHandler = std::function<void(bool busy)>;
void SetBusyCursorHandler(TBusyCursorHandler handler);

// Guards alive now (main thread).
int BusyCursorDepth();

} // namespace platform
