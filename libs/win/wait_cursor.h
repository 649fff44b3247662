#pragma once

#include "libs/win/handle.h"

namespace win {

// Shows the hourglass for a scope.
class [[nodiscard]] WaitCursor : Pinned {
public:
    WaitCursor() : previous_(SetCursor(Hourglass())) {}
    ~WaitCursor() { SetCursor(previous_); }

private:
    static HCURSOR Hourglass() {
        static const HCURSOR cursor = LoadCursorA(nullptr, IDC_WAIT);
        return cursor;
    }

    HCURSOR previous_;
};

}  // namespace win
