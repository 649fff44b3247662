/*
 * Reduces PCM samples to RMS and peak factors, then turns these into meter positions by comparing
 * their decibels with a table. MeasureLevels comes first, and ShowLevels takes its result along
 * with a table from LoadMeterTable. Each caller keeps its own table, but the headroom is one value
 * for the whole process.
 */
#include "plugins/audio/meter.h"

#include <atomic>
#include <cmath>

#include "callback/include/numbers.h"
#include "libs/media/gain_table.h"
#include "libs/media/text.h"

namespace audio {
namespace {

constexpr char kSection[] = "VUMETERVALUES";
// For 16-bit sound this lies between 32766 / 32767.5 and 32767 / 32767.5, so only a magnitude of
// 32767 or 32768 counts as clipped.
constexpr float kClippingLevel = 0.9999695F;

// Up to 0 dB the meter has the volume slider's scale; above, it spreads 3 dB over the rest.
constexpr float kAboveUnityDb[] = {
    0.0284, 0.0574, 0.0868, 0.1167, 0.1471, 0.1781, 0.2096, 0.2416, 0.2743, 0.3076, 0.3416, 0.3762, 0.4115,
    0.4475, 0.4843, 0.5219, 0.5603, 0.5995, 0.6396, 0.6807, 0.7228, 0.7659, 0.8100, 0.8553, 0.9018, 0.9496,
    0.9987, 1.0492, 1.1012, 1.1548, 1.2101, 1.2671, 1.3261, 1.3871, 1.4504, 1.5159, 1.5840, 1.6549, 1.7287,
    1.8058, 1.8864, 1.9708, 2.0596, 2.1530, 2.2517, 2.3562, 2.4674, 2.5860, 2.7133, 2.8504, 2.9992};
// Also guarantees that the copy in LoadMeterTable ends exactly at the end of the table.
static_assert(media::kUnityGainIndex + 1 + std::size(kAboveUnityDb) == kMeterTableLength);

std::atomic<float> headroomDb = 3;

float LoadDecibels(CVexilIni& ini, const char* key, float fallback) {
    // A missing key is written with two decimals, so a default of 0.0284 goes into the file as
    // 0.03.
    if (*ini.GetString(kSection, key) == '\0')
        ini.SetString(kSection, key, media::Format("%.2f", fallback).c_str());
    return ini.GetFloat(kSection, key, fallback);
}

template <typename Sample>
Levels Measure(std::span<const Sample> samples, size_t channels, int zero, float fullScale) {
    Levels levels;
    // Samples are interleaved. An incomplete last frame is dropped, and without a whole frame the
    // levels stay 0.
    const size_t frames = samples.size() / channels;
    for (size_t channel = 0; channel < channels && frames > 0; ++channel) {
        double squares = 0;
        int largest = 0;
        for (size_t frame = 0; frame < frames; ++frame) {
            const int value = samples[frame * channels + channel] - zero;
            // The product fits an int even for -32768, whose square is 2^30; the sum needs the
            // double.
            squares += value * value;
            largest = std::max(largest, std::abs(value));
        }
        levels.rms[channel] =
            static_cast<float>(std::sqrt(squares / static_cast<double>(frames))) / fullScale;
        levels.peak[channel] = static_cast<float>(largest) / fullScale;
    }
    return levels;
}

// A level below the whole table leaves the position as it was.
void SetPosition(uint8_t& position, float level, const MeterTable& table) {
    const float decibels = FactorToDb(level) + headroomDb;
    // The scan runs to the end, so the last entry not above the level wins. With the default
    // headroom, a level of 0 dB becomes 3 and reaches the top default entry, 2.9992.
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i] <= decibels) position = static_cast<uint8_t>(i);
    }
}

}  // namespace

Levels MeasureLevels(media::ByteSpan samples, const media::PcmLayout& layout) {
    // Levels has room for two channels, and Measure writes one entry per channel without a check.
    if (layout.channels > 2) return {};
    if (layout.bitsPerSample == 8) return Measure(samples, layout.channels, 127, 127.5F);
    const std::span wide(reinterpret_cast<const int16_t*>(samples.data()), samples.size() / sizeof(int16_t));
    return Measure(wide, layout.channels, 0, 32767.5F);
}

MeterTable LoadMeterTable(CVexilIni& ini) {
    MeterTable table = media::kDefaultGainDb;
    std::ranges::copy(kAboveUnityDb, table.begin() + media::kUnityGainIndex + 1);
    ini.BeginBatch();
    for (int i = 0; i < std::ssize(table); ++i)
        table[i] = LoadDecibels(ini, media::Format("VUMETER%i", i).c_str(), table[i]);
    ini.EndBatch();
    return table;
}

void LoadHeadroom(CVexilIni& ini) {
    // The fallback is the headroom in force, which is 3 until a load changes it.
    headroomDb = LoadDecibels(ini, "HEADROOM", headroomDb);
}

bool HasLevelArrays(const GetVUMeterStruct& meter) {
    return meter.Levels && meter.Peaks && meter.Averages;
}

void ShowLevels(const Levels& levels, int channels, const MeterTable& table, MeterKind kind,
                GetVUMeterStruct& meter) {
    for (int side = 0; side < 2; ++side) {
        // Clipped is only ever set here, never cleared, so resetting it is up to the caller.
        if (levels.peak[side] >= kClippingLevel) meter.Clipped = 1;
        // Both sides are written even for mono, without a null check; call HasLevelArrays first.
        SetPosition(meter.Levels[side], levels.rms[side], table);
        if (kind == MeterKind::Playback) {
            meter.Peaks[side] = meter.Averages[side] = meter.Levels[side];
        } else {
            SetPosition(meter.Peaks[side], levels.peak[side], table);
            meter.Averages[side] = UINT8_MAX;
        }
    }
    meter.Channels = channels;
}

}  // namespace audio
