// The two editing modes that the menu switches and the timeline obeys. Both start off.
#pragma once

namespace corvel {

inline bool RippleMode;
inline bool CutToolOn;

// Whether the virtual key was down when the message being handled was made.
bool IsKeyDown(int virtualKey);

// Ripple mode is on, or the R key is held.
inline bool RippleNow() {
    return RippleMode || IsKeyDown('R');
}

}  // namespace corvel
