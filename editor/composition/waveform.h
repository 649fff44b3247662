// The envelopes from which audio items draw their waveforms, built once for each source.
#pragma once

namespace corvel {

struct ItemStruct;

// False when reading failed or the user pressed Escape; true also when there is nothing to build.
bool BuildWaveform(ItemStruct* item);

// Build or drop the envelopes of the selected items' sources. Call FreeAudioItemBitmaps afterwards.
bool ShowSelectedWaveforms();
void HideSelectedWaveforms();

}  // namespace corvel
