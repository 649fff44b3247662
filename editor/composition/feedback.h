// What the timeline shows in the monitors, the floater and the status line while the user works.
#pragma once

#include <string>

namespace corvel {

struct ItemStruct;

// The composition at a time, with the user's scrub settings.
void PreviewComposition(int timeMs);

// For trims and cuts, when PreviewWhileTrim is on: a clip alone, anything else within the composition.
void PreviewItemAt(ItemStruct* item, int timeMs);

// Shows on the floater where a time of the composition falls in the current item.
void ShowPositionOnFloater(int timeMs);

// The item's source and result times, as one line.
std::string ItemTimesText(const ItemStruct* item);

// Where a cut at a time of the composition falls in the source, and how long the two parts would be.
std::string CutText(const ItemStruct* item, int timeMs);

}  // namespace corvel
