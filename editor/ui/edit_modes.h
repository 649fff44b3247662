// The two editing modes that the menu switches and the timeline obeys. Both start off.
#pragma once

#include "libs/win/window.h"

namespace corvel {

inline bool RippleMode;
inline bool CutToolOn;

using win::IsKeyDown;

// Ripple mode is on, or the R key is held.
inline bool RippleNow() {
    return RippleMode || IsKeyDown('R');
}

}  // namespace corvel
