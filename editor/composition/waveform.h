// The envelopes from which audio items draw their waveforms, built once for each source.
#pragma once

namespace corvel {

struct ItemStruct;
struct SourceStruct;

// How many channels are interleaved in the source's envelopes.
int WaveformChannels(const SourceStruct* source);

// False when reading failed or the user pressed Escape; true also when there is nothing to build.
bool BuildWaveform(ItemStruct* item);

// Build or drop the envelopes of the selected items' sources. Call FreeAudioItemBitmaps afterwards.
bool ShowSelectedWaveforms();
void HideSelectedWaveforms();

}  // namespace corvel
