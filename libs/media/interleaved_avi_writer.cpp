/*
 * Writes an AVI file whose groups each hold a frame and a slot for sound. A slot starts as junk
 * and is overwritten once enough sound has come in, so the two may arrive at different paces.
 * Begin comes first and leaves room for the headers, then WriteFrame and WriteAudio take turns
 * freely, and Finish stores the remaining sound, the index and last the headers, whose counts are
 * known only then. The end position, the free slots and the index change only after the sink has
 * accepted the bytes they describe.
 */
#include "libs/media/interleaved_avi_writer.h"

#include <tuple>
#include <utility>

#include "libs/media/riff.h"
#include "libs/media/timecode.h"

namespace media {
namespace {

constexpr uint32_t kAudioChunk = FourCc("01wb");
constexpr uint32_t kSmallestHeaderArea = 512;  // up to the first chunk of the movie
constexpr uint32_t kMaxPadding = 1 << 20;
constexpr uint32_t kMaxInitialFrames = 58;
constexpr uint32_t kSlotSpare = 56;
constexpr uint32_t kBufferSpare = 32;
constexpr uint32_t kAudioQuality = 1000;

// `totalSize` counts the chunk header too and must not be smaller than it, or the subtraction
// wraps around.
void WriteJunk(ByteWriter& out, size_t totalSize) {
    const ChunkScope junk(out, avi::kJunk);
    out.Zeros(totalSize - kChunkHeaderSize);
}

// The size of the chunk that brings a group to a multiple of the padding.
size_t FillerSize(size_t groupSize, size_t padding) {
    // With a padding of 2048, a group of 2044 bytes lacks 4, too few for a chunk header, so the
    // filler becomes 2052. A group that already fits gets a whole 2048.
    size_t filler = padding - groupSize % padding;
    while (filler < kChunkHeaderSize) filler += padding;
    return filler;
}

uint32_t Saturated(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

}  // namespace

uint32_t InterleavedAviSettings::SlotSize() const {
    if (!audio) return 0;
    // Sized for a slightly slower frame rate, so that the sound of any one frame fits.
    const uint32_t framesPerSecond = std::max(rate / scale, 2u) - 1;
    // For 48000 samples a second of 4 bytes at 25 frames a second: 48000 / 24 = 2000, times 4 is
    // 8000, plus 56 spare bytes. Clearing the lowest bit keeps the chunk after the slot at an even
    // position.
    return Saturated(uint64_t{audio->samplesPerSecond / framesPerSecond} * audio->FrameBytes() + kSlotSpare) &
           ~1u;
}

InterleavedAviWriter::InterleavedAviWriter(ByteSink& sink, InterleavedAviSettings settings)
    : sink_(sink), settings_(std::move(settings)), slotSize_(settings_.SlotSize()) {
    // The slot size was already taken from the rate as given, so it agrees with what SlotSize
    // answers for the caller's settings.
    std::tie(settings_.rate, settings_.scale) = ExactFrameRate(settings_.rate, settings_.scale);
    // Chunks can only start at even positions.
    settings_.padding = (std::min(settings_.padding, kMaxPadding) + 1) & ~1u;
}

size_t InterleavedAviWriter::SlotCapacity() const {
    if (!settings_.audio) return 0;
    const size_t room = slotSize_ - kChunkHeaderSize;
    // Only whole sample frames go into a slot: one of 8056 bytes has room for 8048, which is 2012
    // frames of 4 bytes.
    return room - room % settings_.audio->FrameBytes();
}

uint32_t InterleavedAviWriter::InitialFrames() const {
    if (!settings_.audio || !settings_.audioLeads) return 0;
    // Three quarters of a second, rounded down: 18 frames at 25 a second, 22 at 30000/1001.
    return std::min(Saturated(uint64_t{settings_.rate} * 3 / 4 / settings_.scale), kMaxInitialFrames);
}

uint32_t InterleavedAviWriter::OffsetOf(uint64_t position) const {
    // Counts from the type code of the movie list, which follows the list's 8-byte chunk header.
    // The first chunk of the movie is thus at 4. Finish uses the same distance as the size of the
    // list.
    return static_cast<uint32_t>(position - movieStart_ - kChunkHeaderSize);
}

bool InterleavedAviWriter::Begin() {
    // A slot that cannot hold one sample frame would never take any sound, and Fits divides by the
    // capacity.
    if (settings_.audio && SlotCapacity() == 0) return false;
    ByteWriter headers;
    // Written here only to learn their size. Finish writes them again with the final counts.
    WriteHeaderChunks(headers);
    const uint32_t padding = settings_.padding;
    // The file's own list header and that of the header list, the headers, and the header of the
    // junk chunk that Finish puts behind them.
    const size_t needed = 2 * avi::kListHeaderSize + headers.Size() + kChunkHeaderSize;
    // Stepping back by the list headers puts the first chunk itself on the boundary. With a
    // padding of 2048 the movie list starts at 2024 and its first group at 2036, whose content
    // then begins at 2048. As groups are multiples of the padding, the later ones keep to this.
    movieStart_ = std::max(padding, kSmallestHeaderArea) - (padding ? 2 : 1) * avi::kListHeaderSize;
    while (movieStart_ < needed) movieStart_ += padding ? padding : kSmallestHeaderArea;
    end_ = movieStart_ + avi::kListHeaderSize;

    // One slot more than the initial frames, so there is a slot before the first frame even when
    // the sound does not lead.
    for (uint32_t slot = 0; settings_.audio && slot <= InitialFrames(); ++slot) {
        if (!WriteGroup(nullptr)) return false;
    }
    return true;
}

// Counts what Finish will add: the index, and at worst a chunk and an entry for every half slot of waiting
// sound.
bool InterleavedAviWriter::Fits(uint64_t newBytes, size_t newAudioBytes) const {
    const uint64_t audio = uint64_t{WaitingBytes()} + newAudioBytes;
    const uint64_t audioChunks = audio ? 2 * audio / SlotCapacity() + 1 : 0;
    // Besides the existing entries this allows for the list and the frame of a new group, one for
    // each free slot, and one for the slot the group adds.
    const uint64_t entries = index_.size() + 2 + slots_.size() + 1 + audioChunks;
    // Each sound chunk may need a header and one byte to become even. The other chunk header is
    // that of the index.
    const uint64_t closing =
        audio + audioChunks * (kChunkHeaderSize + 1) + kChunkHeaderSize + entries * avi::kOldEntrySize;
    return end_ + newBytes + closing <= settings_.sizeLimit;
}

bool InterleavedAviWriter::WriteGroup(const Frame* frame) {
    // A first check by the frame and slot alone, before the frame is copied. The one below repeats
    // it with the true size, including headers and filler.
    if (!Fits(uint64_t{frame ? frame->data.size() : 0} + slotSize_, 0)) return false;
    ByteWriter out;
    std::optional<ChunkScope> group;
    if (settings_.padding) group.emplace(out, kListId, avi::kGroupList);
    // Taken after the group's list header has gone into `out`, so it is the position of the
    // frame's own chunk.
    const uint64_t framePosition = end_ + out.Size();
    if (frame) WriteChunk(out, frame->id, frame->data);
    const uint64_t slotPosition = end_ + out.Size();
    if (slotSize_) WriteJunk(out, slotSize_);
    // The size so far includes the group's list header, so the whole group becomes a multiple of
    // the padding.
    if (group) WriteJunk(out, FillerSize(out.Size(), settings_.padding));
    // The group has to be closed before its bytes are viewed and its size is used.
    group.reset();
    if (!Fits(out.Size(), 0) || !sink_.WriteAt(end_, out.View())) return false;

    if (settings_.padding) {
        index_.push_back({avi::kGroupList, 0, OffsetOf(end_), Saturated(out.Size() - kChunkHeaderSize)});
    }
    if (frame)
        index_.push_back({frame->id, frame->flags, OffsetOf(framePosition), Saturated(frame->data.size())});
    // Slots are queued in file order, so the sound that is stored first also lies first.
    if (slotSize_) slots_.push_back(slotPosition);
    end_ += out.Size();
    return true;
}

bool InterleavedAviWriter::WriteFrame(ByteSpan data, uint16_t type, uint32_t flags) {
    // The stream number "00" fills the lower two bytes and the type the upper two: the characters
    // dc make 00dc.
    const Frame frame{data, (FourCc("00  ") & 0xFFFF) | uint32_t{type} << 16, flags};
    // Sound that ran ahead moves into the file as slots appear, rather than piling up until the end.
    if (HasFreeSlot() && WaitingBytes() >= SlotCapacity() && !FillSlot()) return false;
    if (!WriteGroup(&frame)) return false;
    ++frameCount_;
    largestFrame_ = std::max(largestFrame_, Saturated(data.size()));
    return true;
}

bool InterleavedAviWriter::WriteAudio(ByteSpan samples) {
    if (!settings_.audio || !Fits(0, samples.size())) return false;
    // Used bytes are removed only once they are more than half of the buffer, so that not every
    // call moves the rest. The exchange sets the start back to 0 together with the removal.
    if (waitingStart_ > waiting_.size() / 2) {
        waiting_.erase(waiting_.begin(), waiting_.begin() + std::exchange(waitingStart_, 0));
    }
    waiting_.insert(waiting_.end(), samples.begin(), samples.end());
    // Without a free slot the sound just waits, which counts as success. A call fills one slot at
    // most.
    if (!HasFreeSlot() || WaitingBytes() == 0 || FillSlot()) return true;
    // FillSlot has left the waiting sound as it was, so taking the new samples off again lets the
    // caller offer them once more.
    waiting_.resize(waiting_.size() - samples.size());
    return false;
}

// Moves waiting sound into the oldest free slot; without one, to the end of the file.
bool InterleavedAviWriter::FillSlot() {
    const size_t frameBytes = settings_.audio->FrameBytes();
    size_t size = std::min(WaitingBytes(), SlotCapacity());
    // The space behind the sound chunk, counting the byte that makes an odd size even. With a slot
    // of 8056 and 8044 bytes of sound 4 would be left, so one sample frame of 4 bytes stays behind
    // and the 8 left hold an empty junk chunk.
    const auto rest = [&] { return slotSize_ - kChunkHeaderSize - size - size % 2; };
    // What is left of the slot must be nothing, or hold a chunk header.
    while (HasFreeSlot() && rest() > 0 && rest() < kChunkHeaderSize) size -= frameBytes;

    ByteWriter out;
    WriteChunk(out, kAudioChunk, ByteSpan(waiting_).subspan(waitingStart_, size));
    if (HasFreeSlot() && rest() > 0) WriteJunk(out, rest());
    const uint64_t position = HasFreeSlot() ? slots_.front() : end_;
    if (!sink_.WriteAt(position, out.View())) return false;

    if (HasFreeSlot()) {
        slots_.pop_front();
    } else {
        end_ += out.Size();
    }
    // Slots lie before the end of the file, so entries are not added in file order. Finish sorts
    // them.
    index_.push_back({kAudioChunk, 0, OffsetOf(position), static_cast<uint32_t>(size)});
    waitingStart_ += size;
    sampleCount_ += static_cast<uint32_t>(size / frameBytes);
    return true;
}

bool InterleavedAviWriter::Finish() {
    // After a failure the sound still waiting is given up, but the index and headers are still
    // written.
    bool whole = true;
    while (whole && WaitingBytes() > 0) whole = FillSlot();

    std::ranges::sort(index_, {}, &AviIndexEntry::offset);
    ByteWriter index;
    WriteAviIndex(index, index_);
    // Kept from before the index is added, because the index lies behind the movie list and not
    // within it.
    const uint64_t movieEnd = end_;
    // Without its index the file is lost to us, but with true headers other players can still salvage it.
    if (sink_.WriteAt(end_, index.View())) {
        end_ += index.Size();
    } else {
        whole = false;
    }

    ByteWriter out;
    out.U32(kRiffId);
    // The size of a RIFF chunk leaves out its own 8 bytes.
    out.U32(static_cast<uint32_t>(end_ - kChunkHeaderSize));
    out.U32(avi::kForm);
    {
        const ChunkScope headers(out, kListId, avi::kHeaderList);
        WriteHeaderChunks(out);
        // Fills the gap up to the place Begin chose for the movie list, which also left room for
        // this chunk's header.
        WriteJunk(out, static_cast<size_t>(movieStart_) - out.Size());
    }
    out.U32(kListId);
    out.U32(OffsetOf(movieEnd));
    out.U32(avi::kMovieList);
    return sink_.WriteAt(0, out.View()) && whole;
}

// Begin and Finish both call this and must get the same number of bytes, or the junk behind the
// headers no longer fits. Only values of fixed width may therefore depend on what was written in
// between.
void InterleavedAviWriter::WriteHeaderChunks(ByteWriter& out) const {
    const InterleavedAviSettings& s = settings_;
    const bool bitmapStream = s.streamType == avi::kVideoStream;
    BitmapFormat bitmap{};
    if (bitmapStream) {
        // A format that cannot be read leaves the picture size and the image size at 0.
        bitmap = ParseBitmapFormat(s.videoFormat).value_or(BitmapFormat{});
    } else {
        bitmap.width = s.width;
        bitmap.height = s.height;
    }
    // Stands in when the settings give no data rate: one image and one slot for each whole frame
    // of a second.
    const uint32_t estimatedRate = Saturated((uint64_t{bitmap.imageSize} + slotSize_) * (s.rate / s.scale));
    WriteAviMainHeader(out, {.microsecondsPerFrame = MicrosecondsPerFrame(s.rate, s.scale),
                             .maxBytesPerSecond = s.bytesPerSecond ? s.bytesPerSecond : estimatedRate,
                             .padding = s.padding,
                             .flags = avi::kHasIndex | (s.padding ? avi::kIsInterleaved : 0),
                             .frameCount = frameCount_,
                             .initialFrames = InitialFrames(),
                             .streamCount = s.audio ? 2u : 1u,
                             .bufferSize = s.padding + largestFrame_ + slotSize_ + kBufferSpare,
                             .width = bitmap.width,
                             .height = bitmap.height});
    {
        const ChunkScope list(out, kListId, avi::kStreamList);
        const AviStreamHeader video{.type = s.streamType,
                                    .handler = bitmapStream ? UpperCaseCode(s.handler) : s.handler,
                                    .priority = 1,
                                    .scale = s.scale,
                                    .rate = s.rate,
                                    .length = frameCount_,
                                    .bufferSize = largestFrame_ + kBufferSpare,
                                    .quality = s.quality,
                                    .width = bitmap.width,
                                    .height = bitmap.height};
        WriteAviStream(out, video, s.videoFormat);
    }
    if (!s.audio) return;
    // The order of the lists numbers the streams: sound comes second, which is the 01 in its chunk
    // name.
    const ChunkScope list(out, kListId, avi::kStreamList);
    // With a scale of 1 and the sample rate as rate, the length counts sample frames, as FillSlot
    // adds them up.
    const AviStreamHeader audio{.type = avi::kAudioStream,
                                .initialFrames = InitialFrames(),
                                .scale = 1,
                                .rate = s.audio->samplesPerSecond,
                                .length = sampleCount_,
                                .bufferSize = slotSize_,
                                .quality = kAudioQuality};
    WriteAviStream(out, audio, StorePcmFormat(*s.audio));
}

}  // namespace media
