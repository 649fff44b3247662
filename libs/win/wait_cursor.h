#pragma once

#include "libs/win/handle.h"

namespace win {

// Shows the hourglass for a scope. Inside another one it costs nothing.
class [[nodiscard]] WaitCursor : Pinned {
public:
    WaitCursor() {
        if (depth_++ == 0) previous_ = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    }
    ~WaitCursor() {
        if (--depth_ == 0) SetCursor(previous_);
    }

private:
    static inline thread_local int depth_ = 0;
    HCURSOR previous_ = nullptr;
};

}  // namespace win
