/*
 * Keeps markers in a vector sorted by time and finds them by binary search. CountBefore and
 * CountUpTo turn a time into an index, and both the insertions and the searches are built on them.
 * The order must hold before every call, so moving a marker takes it out and inserts it again.
 */
#include "editor/model/markers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "editor/model/project.h"

namespace corvel {
namespace {

constexpr size_t kLongestWholeText = 90;

int CountBefore(const MarkerList& list, int64_t timeMs) {
    const auto isBefore = [=](const MarkerStruct& marker) { return marker.Time < timeMs; };
    return static_cast<int>(std::partition_point(list.begin(), list.end(), isBefore) - list.begin());
}

// Adding 1 in 64 bits keeps a time of INT_MAX from overflowing.
int CountUpTo(const MarkerList& list, int timeMs) {
    return CountBefore(list, timeMs + int64_t{1});
}

int Insert(MarkerList& list, MarkerStruct marker) {
    const int index = CountUpTo(list, marker.Time);
    list.insert(list.begin() + index, std::move(marker));
    ProjectModified = true;
    return index;
}

}  // namespace

void AddMarker(MarkerList& list, int timeMs, std::string_view text) {
    if (text.size() > kLongestWholeText) text = text.substr(0, kLongestWholeText - 1);
    Insert(list, {std::string(text), timeMs});
}

bool RemoveMarker(MarkerList& list, int index) {
    if (index < 0 || index >= std::ssize(list)) return false;
    list.erase(list.begin() + index);
    ProjectModified = true;
    return true;
}

int MoveMarker(MarkerList& list, int index, int timeMs) {
    if (index < 0 || index >= std::ssize(list)) return -1;
    // A marker that stays at its time keeps its place among equals, and the project is not marked
    // modified.
    if (list[index].Time == timeMs) return index;
    MarkerStruct moved{std::move(list[index].Text), timeMs};
    list.erase(list.begin() + index);
    return Insert(list, std::move(moved));
}

int NearestMarkerInRange(const MarkerList& list, int fromMs, int toMs) {
    // The sum is 64-bit so that large bounds cannot overflow. For 1000 to 2000 the middle is 1500;
    // markers at 1400 and 1600 tie, and the earlier one wins.
    const int64_t middle = (int64_t{fromMs} + toMs) / 2;
    const auto distance = [&](int index) { return std::abs(list[index].Time - middle); };
    int best = -1;
    for (int i = CountUpTo(list, fromMs), end = CountBefore(list, toMs); i < end; ++i) {
        if (best < 0 || distance(i) < distance(best)) best = i;
    }
    return best;
}

int PreviousMarker(const MarkerList& list, int timeMs) {
    // With no earlier marker the count is 0, which gives the -1 for none.
    return CountBefore(list, timeMs) - 1;
}

int NextMarker(const MarkerList& list, int timeMs) {
    const int index = CountUpTo(list, timeMs);
    return index < std::ssize(list) ? index : -1;
}

}  // namespace corvel
