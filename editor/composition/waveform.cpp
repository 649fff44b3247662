/*
 * Reads the 16-bit PCM audio of a source one second at a time and reduces it to two envelopes, one
 * of lowest and one of highest values, kept in the source's Waveforms. ShowSelectedWaveforms picks
 * one selected audio item per media source and hands it to BuildWaveform, which reads through
 * ReadSamples. Since the envelopes belong to the source, all items cut from it share them, and
 * hiding them through one item hides them for the others.
 */
#include "editor/composition/waveform.h"

#include <algorithm>

#include "callback/include/reader_lock.h"
#include "editor/base/abort.h"
#include "editor/composition/envelope.h"
#include "editor/composition/status_help.h"
#include "editor/model/item.h"
#include "editor/model/library.h"
#include "pluginhost/include/files.h"

namespace corvel {
namespace {

// The other quality is returned unchecked, so the result may still have no reader; BuildWaveform
// tests for that.
int ReadableQuality(const SourceStruct* source) {
    return source->Reader[CurrentQuality] ? CurrentQuality : OtherQuality(CurrentQuality);
}

// The result points into the source's own format list and is null when no usable 16-bit format is
// offered.
const AudioFormatStruct* PcmFormatOf(const SourceStruct* source) {
    for (const AudioFormatStruct& format : source->AudioFormats[ReadableQuality(source)]) {
        if (format.Is(FormatId::kPcm16) && format.Channels > 0 && format.SamplesPerSecond > 0) return &format;
    }
    return nullptr;
}

// The number of sample frames delivered, or -1.
int ReadSamples(const SourceStruct* source, const AudioFormatStruct& format, int first, int count,
                std::span<int16_t> buffer) {
    const int quality = ReadableQuality(source);
    ReadAudioSamplesStruct request;
    request.FirstSample = first;
    request.SampleCount = count;
    request.Buffer = buffer.data();
    request.BufferSize = static_cast<int>(buffer.size_bytes());
    request.Requested = format;
    // Held until the function returns, so it covers the release of the samples as well as the
    // read.
    const ReaderLock lock(source->Reader[quality]);
    if (source->ReadAudioSamples[quality](source->Reader[quality], &request) <= 0) return -1;
    if (const AudioSamplesEntry release = source->ReleaseAudioSamples[quality]) {
        release(source->Reader[quality], &request);
    }
    // Keeps the reported count within what was asked for, because the caller uses it to index its
    // buffer.
    return std::clamp(request.DeliveredCount, 0, count);
}

ItemStruct* FirstSelected(const SourceStruct* source) {
    const auto found = std::find_if(source->Items.begin(), source->Items.end(),
                                    [](const ItemStruct* item) { return item->Selected && item->IsAudio(); });
    return found == source->Items.end() ? nullptr : *found;
}

}  // namespace

int WaveformChannels(const SourceStruct* source) {
    const AudioFormatStruct* format = PcmFormatOf(source);
    return format ? format->Channels : 0;
}

bool BuildWaveform(ItemStruct* item) {
    SourceStruct* source = item->Source;
    const int quality = ReadableQuality(source);
    const AudioFormatStruct* format = PcmFormatOf(source);
    if (!item->IsAudio() || !source->Reader[quality] || !source->ReadAudioSamples[quality] || !format)
        return true;
    if (!source->Waveforms[0].empty() && !source->Waveforms[1].empty()) return true;
    source->Waveforms = {};
    ShowStatusHelp(Help::Reading, item->Name);

    // The windows repaint meanwhile, so the source gets the envelopes only when they are whole.
    const int rate = format->SamplesPerSecond;
    const int channels = format->Channels;
    const int total = source->AudioLength[quality];
    // Starting from silence means that whatever is not read, such as the end after a short read,
    // draws as silence.
    std::vector<uint8_t> lowest(EnvelopeSize(SamplesToMsAt(*format, total), channels), kEnvelopeSilence);
    std::vector<uint8_t> highest = lowest;
    std::vector<int16_t> second(static_cast<size_t>(rate) * channels);
    size_t written = 0;
    for (int done = 0; done < total;) {
        const int wanted = std::min(rate, total - done);
        const int count = ReadSamples(source, *format, done, wanted, second);
        // Waveforms was emptied above, so a failed or aborted build leaves none rather than half
        // of one.
        if (count < 0 || CheckUserAbort()) return false;
        // The product is formed in 64 bits because count * kEnvelopeRate could overflow an int.
        // Dividing before multiplying by channels keeps whole frames, and the minimum stops
        // rounding from running past the envelope.
        const size_t bytes =
            std::min<size_t>(int64_t{count} * kEnvelopeRate / rate * channels, lowest.size() - written);
        ResampleToWaveform(std::span(second).first(static_cast<size_t>(count) * channels), rate, channels,
                           std::span(lowest).subspan(written, bytes),
                           std::span(highest).subspan(written, bytes));
        written += bytes;
        // A short read ends the loop: 30000 of 48000 wanted sets done to total. A count of 0 does
        // too, so the loop cannot hang.
        done = count < wanted ? total : done + count;
    }
    source->Waveforms = {std::move(lowest), std::move(highest)};
    return true;
}

bool ShowSelectedWaveforms() {
    // Cleared first so that an earlier abort does not stop this run, and again afterwards so that
    // this one does not stop the next.
    AbortFlag = false;
    const bool built = std::all_of(Library.begin(), Library.end(), [](const SourceStruct* source) {
        ItemStruct* item = source->IsMedia() ? FirstSelected(source) : nullptr;
        return !item || (!CheckUserAbort() && BuildWaveform(item));
    });
    AbortFlag = false;
    ShowStatusHelp(Help::None);
    return built;
}

void HideSelectedWaveforms() {
    for (const ItemStruct* item : SelectedItems) item->Source->Waveforms = {};
}

}  // namespace corvel
