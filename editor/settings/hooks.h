// What the settings layer needs of the windows above it.
#pragma once

namespace corvel {

// Shows the status help of the control that the pointer is over; kNoControl clears it.
inline constexpr int kNoControl = -1;
void ShowControlHelp(int controlId);

}  // namespace corvel
