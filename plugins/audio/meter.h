// Measuring sound, and turning its level into positions on the editor's VU meter.
#pragma once

#include <array>

#include "callback/include/ini.h"
#include "libs/media/wave_file.h"
#include "pluginhost/include/device.h"

namespace audio {

// Factors of full scale, left and right. Only mono and stereo are measured.
struct Levels {
    float rms[2] = {};
    float peak[2] = {};
};

Levels MeasureLevels(media::ByteSpan samples, const media::PcmLayout& layout);

// The lowest level, in decibels, that lights each position.
using MeterTable = std::array<float, kMeterTableLength>;

// Both write the values that the file lacks into it, for the user to change. The headroom is added to every
// level that is shown from then on.
MeterTable LoadMeterTable(CVexilIni& ini);
void LoadHeadroom(CVexilIni& ini);

bool HasLevelArrays(const GetVUMeterStruct& meter);

// A playback meter shows the mean level in all three arrays.
enum class MeterKind { Playback, Recording };
void ShowLevels(const Levels& levels, int channels, const MeterTable& table, MeterKind kind,
                GetVUMeterStruct& meter);

}  // namespace audio
