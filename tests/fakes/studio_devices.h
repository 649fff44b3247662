// What a test and studio_devices.vxf tell each other. The module is another maker's writer, playback device
// and effect in one; its export StudioState gives the one StudioState.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pluginhost/include/effects.h"
#include "pluginhost/include/playing.h"

inline constexpr char kStudioDeviceId[] = "STUDIO-DEVICE";

// The writer fails here when the path holds "broken".
inline constexpr int kBrokenFrame = 10;

struct Studio {
    // The writer. It takes RGBA and stereo 16-bit sound, and notes each call as a letter of `writes`: V a
    // frame, A samples, S a whole segment, and a digit wherever the pass changes.
    std::string writerGuid = FormatId::kRgba;
    int passCount = 1;
    bool takesSegments = false;
    bool failsToClose = false;
    std::function<void(int frame)> onFrame;
    std::string writes;
    // Frames of room in a folder, by its text; a folder whose text holds "full" has 1, others plenty.
    std::map<std::string, int> freeFrames;

    // The playback device, of pictures and of sound. It refuses the trees it cannot render, or all with
    // layers.
    bool refusesLayers = false;
    bool refusesUpdates = false;
    bool refusesStart = false;
    bool soundRefusesQueue = false;  // as a sound device without an output does
    int position = 0;
    int positionAnswer = 1;
    std::string transport;  // Q queue, G go, X stop: capitals for pictures, small letters for sound
    QueuePlayingStruct lastQueued[2];  // sound, pictures
    std::vector<uint8_t> drawn;        // the RGBA frame of the last AVFILE_DrawFrameFromPlaylist

    // The effect, which has one input.
    std::function<int(void* instance, VideoEffectStruct& call)> execute;
    std::function<int(void* instance, VideoEffectStruct& call)> setup;
    uint32_t infoFlags = 0;
    int openPages = 0;
};

extern "C" Studio* StudioState();
