#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvel {

struct MarkerStruct {
    std::string Text;
    int Time = 0;  // ms on the composition
};

// Sorted by time.
using MarkerList = std::vector<MarkerStruct>;

inline MarkerList Markers;

// These three mark the project modified.
// A new marker follows those of the same time. A text of more than 90 characters is cut to 89.
void AddMarker(MarkerList& list, int timeMs, std::string_view text);
bool RemoveMarker(MarkerList& list, int index);
// Gives the marker's new index, or -1 when there is no such marker.
int MoveMarker(MarkerList& list, int index, int timeMs);

// Each gives an index, or -1. The bounds themselves do not count.
int NearestMarkerInRange(const MarkerList& list, int fromMs, int toMs);
int PreviousMarker(const MarkerList& list, int timeMs);
int NextMarker(const MarkerList& list, int timeMs);

}  // namespace corvel
