/*
 * Turns the compressed audio chunks of a parsed file into PCM, one whole chunk at a time. The
 * query picks the PCM format and works out the stream's length in sample frames, and the open call
 * gives a stream and a read buffer only after that query has succeeded. Loads copy out of the last
 * converted chunk and convert the next one when it runs dry, so consecutive requests go on where
 * the previous one stopped. The parse is borrowed, and its file must be open while samples are
 * loaded.
 */
#include "wmlib/acm_tools.h"

#include <algorithm>

#include "wmlib/include/wmlib.h"

namespace {

// Views the bytes in place, so the pointer is good only until the vector is resized or destroyed.
const WAVEFORMATEX* AsWave(const media::Bytes& bytes) {
    return reinterpret_cast<const WAVEFORMATEX*>(bytes.data());
}

}  // namespace

bool ACM_Tools::ACM_QueryAudioCompression() {
    converting_ = false;
    const wmlib::WaveFormat& format = parse_->AudioFormat();
    if (format.IsPcm()) return false;
    source_ = format.Stored();
    // The manager refuses PCM of the source's own bits (4 for IMA ADPCM): ask what it suggests, which is 16.
    destination_ = WAVEFORMATEX{};
    destination_.wFormatTag = WAVE_FORMAT_PCM;
    if (acmFormatSuggest(nullptr, const_cast<WAVEFORMATEX*>(AsWave(source_)), &destination_,
                         sizeof destination_, ACM_FORMATSUGGESTF_WFORMATTAG) != 0) {
        destination_.nChannels = format.channels;
        destination_.nSamplesPerSec = format.samplesPerSecond;
        destination_.wBitsPerSample = 16;
    }
    // Derived from the bits and channels settled above: 16-bit stereo gives 16 / 8 * 2 = 4 bytes a
    // frame, and at 44100 Hz 176400 bytes a second.
    destination_.nBlockAlign = static_cast<WORD>(destination_.wBitsPerSample / 8 * destination_.nChannels);
    destination_.nAvgBytesPerSec = destination_.nSamplesPerSec * destination_.nBlockAlign;
    destination_.cbSize = 0;
    // With the query flag no stream is opened; the manager only answers whether it could convert.
    if (acmStreamOpen(nullptr, nullptr, const_cast<WAVEFORMATEX*>(AsWave(source_)), &destination_, nullptr, 0,
                      0, ACM_STREAMOPENF_QUERY) != 0) {
        return false;
    }
    if (format.extra.size() >= 2) samplesPerBlock_ = format.extra[0] | format.extra[1] << 8;
    const uint64_t total = SamplesBefore(parse_->AudioChunks().size());
    totalSamples_ = static_cast<unsigned>(std::min<uint64_t>(total, UINT32_MAX));
    converting_ = totalSamples_ > 0;
    return converting_;
}

// An index equal to the table's size gives the stream's total, which lets the query measure the
// whole stream and ConvertChunk measure the last chunk by the difference of two calls.
uint64_t ACM_Tools::SamplesBefore(size_t chunk) const {
    const auto& table = parse_->SampleTable();
    const uint64_t units = chunk < table.size() ? table[chunk].first
                           : table.empty()      ? 0
                                                : uint64_t{table.back().first} + table.back().count;
    if (samplesPerBlock_) return units * samplesPerBlock_;
    // The stream's own rate: blocks a second from its bytes a second.
    const wmlib::WaveFormat& format = parse_->AudioFormat();
    if (format.averageBytesPerSecond == 0) return 0;
    // Multiplies before dividing to keep the precision: 10 blocks of 512 bytes at 11025 bytes a
    // second and 22050 Hz give 10240 sample frames.
    return units * format.blockAlign * destination_.nSamplesPerSec / format.averageBytesPerSecond;
}

bool ACM_Tools::ACM_Open() {
    ACM_Close();
    haveContinuation_ = false;
    converted_.clear();
    consumed_ = 0;
    if (!converting_) return false;
    if (acmStreamOpen(&stream_, nullptr, const_cast<WAVEFORMATEX*>(AsWave(source_)), &destination_, nullptr,
                      0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) {
        stream_ = nullptr;
        converting_ = false;
        return false;
    }
    sourceBuffer_ = wmlib::AlignedBlock(wmlib::ReadRoom(parse_->AudioBufferSize()));
    return static_cast<bool>(sourceBuffer_);
}

void ACM_Tools::ACM_Close() {
    if (stream_) acmStreamClose(stream_, 0);
    stream_ = nullptr;
    sourceBuffer_ = wmlib::AlignedBlock();
}

bool ACM_Tools::ConvertChunk(size_t chunk) {
    const media::AviSample& place = parse_->AudioChunks()[chunk];
    if (place.missing) {
        // Named by the index but not in the file: silence keeps the later sound in step.
        converted_.assign(
            static_cast<size_t>(SamplesBefore(chunk + 1) - SamplesBefore(chunk)) * destination_.nBlockAlign,
            0);
        consumed_ = 0;
        return true;
    }
    size_t got = 0;
    const uint8_t* data = parse_->File().ReadInto(place.position, place.size, sourceBuffer_, got);
    converted_.clear();
    consumed_ = 0;
    if (!data) return false;
    DWORD room = 0;
    // A size of at least one byte is asked about, even when the read gave none.
    if (acmStreamSize(stream_, static_cast<DWORD>(std::max<size_t>(got, 1)), &room, ACM_STREAMSIZEF_SOURCE) !=
        0)
        return false;
    converted_.resize(room);
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = const_cast<uint8_t*>(data);
    header.cbSrcLength = static_cast<DWORD>(got);
    header.pbDst = converted_.data();
    header.cbDstLength = room;
    if (acmStreamPrepareHeader(stream_, &header, 0) != 0) return false;
    const uint32_t block = parse_->AudioFormat().blockAlign;
    // The start flag makes each chunk a fresh conversion, so a seek can begin at any chunk.
    // Whole-block conversion is asked for only when the bytes read divide evenly into blocks.
    const DWORD flags = ACM_STREAMCONVERTF_START | (got % block == 0 ? ACM_STREAMCONVERTF_BLOCKALIGN : 0);
    const bool ok = acmStreamConvert(stream_, &header, flags) == 0;
    acmStreamUnprepareHeader(stream_, &header, 0);
    // The room was an estimate; only the bytes really written may count as sound.
    converted_.resize(ok ? header.cbDstLengthUsed : 0);
    return ok;
}

bool ACM_Tools::LoadAudioSamples(void* buffer, unsigned first, unsigned count, bool) {
    const auto& chunks = parse_->AudioChunks();
    if (!stream_ || chunks.empty() || totalSamples_ == 0 || uint64_t{first} + count > totalSamples_)
        return false;
    const size_t frameBytes = destination_.nBlockAlign;
    // A request that follows the last one keeps its place in `converted_`, which saves converting
    // the same chunk again.
    if (!(haveContinuation_ && first != 0 && first == previousFirst_ + previousCount_)) {
        // The chunk that holds the sample, then on to the sample itself inside what it converts to.
        size_t chunk = 0;
        while (chunk + 1 < chunks.size() && SamplesBefore(chunk + 1) <= first) ++chunk;
        if (!ConvertChunk(chunk)) return false;
        nextChunk_ = chunk + 1;
        // If the chunk starts at frame 1010 and `first` is 1500, 490 frames are skipped, 1960
        // bytes in 16-bit stereo. The minimum covers a chunk that converted to less than was
        // computed.
        consumed_ =
            std::min(converted_.size(), static_cast<size_t>(first - SamplesBefore(chunk)) * frameBytes);
    }
    auto* target = static_cast<uint8_t*>(buffer);
    size_t left = size_t{count} * frameBytes;
    while (left > 0) {
        if (consumed_ >= converted_.size()) {
            // Running out of chunks, or one that fails to convert, ends the copy; the rest of the
            // request becomes zeros and the call still succeeds.
            if (nextChunk_ >= chunks.size() || !ConvertChunk(nextChunk_++)) break;
            continue;
        }
        const size_t n = std::min(left, converted_.size() - consumed_);
        std::memcpy(target, converted_.data() + consumed_, n);
        consumed_ += n;
        target += n;
        left -= n;
    }
    std::memset(target, 0, left);
    previousFirst_ = first;
    previousCount_ = count;
    haveContinuation_ = true;
    return true;
}
