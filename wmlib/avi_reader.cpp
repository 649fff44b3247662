/*
 * Delivers video frames and PCM sound from AVI and WAV files by time or sample number. The
 * constructor parses the file, chooses a pixel format, fills the caller's info and starts the
 * reader; a count of starts then opens and closes the file, the buffers and the decoder. Video and
 * sound have separate locks and buffers. Both locks are held while the reader is stopped, a sound
 * load holds its lock for the call, and a delivered frame keeps the video lock until it is
 * released. Sound takes one of three paths: plain PCM, DV sound inside the video frames, or
 * conversion of a compressed stream.
 */
#include <windows.h>

#include <mmsystem.h>
#include <vfw.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>

#include "libs/media/avi_headers.h"
#include "libs/media/dv_audio.h"
#include "libs/media/wave_file.h"
#include "libs/win/sync.h"
#include "wmlib/acm_tools.h"
#include "wmlib/avi_handle.h"
#include "wmlib/duration.h"
#include "wmlib/include/wmlib.h"
#include "wmlib/path_lock.h"

using wmlib::AlignedBlock;
using wmlib::AviParse;
using wmlib::PathLock;

namespace {

struct Fourcc {
    uint32_t code;
    uint8_t pixelFormat;
};
// The order counts for compressed sources: ChooseOutputFormat asks the decoder for these codes
// from top to bottom and keeps the first that it accepts.
constexpr Fourcc kYuvCodes[] = {
    {media::FourCc("UYVY"), WMLib_Uyvy},
    {media::FourCc("YUV2"), WMLib_Uyvy},
    {media::FourCc("VYUY"), WMLib_Yuy2},
    {media::FourCc("YUY2"), WMLib_Yuy2},
};

using Decompressor = win::Unique<HIC, ICClose>;

// The most DV frames that one read of their sound takes in, a second of PAL: a long request then costs a few
// system calls rather than one for each frame.
constexpr uint32_t kDvFramesPerRead = 25;
// Chunks further apart than this are not read in one go.
constexpr uint64_t kMostDvGap = 64 << 10;

// A row of whole words of `alignBits`: 32 in a bitmap, 8 where a writer leaves out the padding.
uint64_t RowBytes(int width, int bits, unsigned alignBits = 32) {
    // Rounds the row's bits up to whole alignment units. A row of 101 pixels at 24 bits has 2424
    // bits: 304 bytes when aligned to 32 bits, 303 when aligned to 8. The width is widened before
    // `abs`, since the smallest int has no positive counterpart.
    return (static_cast<uint64_t>(std::abs(int64_t{width})) * static_cast<uint32_t>(bits) + alignBits - 1) /
           alignBits * (alignBits / 8);
}

// A damaged format's size saturates rather than wrapping round to a small one.
uint64_t ImageSize(int height, uint64_t rowBytes) {
    const auto rows = static_cast<uint64_t>(std::abs(int64_t{height}));
    return rows != 0 && rowBytes > UINT64_MAX / rows ? UINT64_MAX : rowBytes * rows;
}

uint64_t ImageSize(int width, int height, int bits) {
    return ImageSize(height, RowBytes(width, bits));
}

// Larger frames come only from a damaged format, and would not fit a 32-bit process anyway.
constexpr uint64_t kMostFrameBytes = 1 << 30;

// Views the header in place. The vector must hold at least a whole header, and a later resize
// makes the pointer stale.
BITMAPINFOHEADER* HeaderOf(media::Bytes& format) {
    return reinterpret_cast<BITMAPINFOHEADER*>(format.data());
}

}  // namespace

// Everything behind one AVIReader. `info` belongs to the caller and is read on each start, stop
// and load, so it has to outlive the reader.
struct AVIReaderState {
    WMLib_FileInfo* info = nullptr;
    std::string name;
    std::unique_ptr<AviParse> parse;
    std::unique_ptr<ACM_Tools> converter;
    bool valid = false, noVideo = false, noAudio = false;

    // AddStart and ReleaseStart hold this while they change `count`, so a start cannot overlap a
    // stop.
    win::Lock startLock;
    int count = 0;
    // Held while stopped, so that loads wait for the next start.
    PathLock videoLock{true}, audioLock{true};

    // Video.
    bool compressed = false;
    // What a client takes a delivered frame to hold, from its width, height and pixel format.
    uint64_t frameBytes = 0;
    // Uncompressed: the frame with its rows stored without their padding, as some writers store them.
    uint64_t tightFrameBytes = 0;
    // The padded row is what the client gets, the tight row what some files store; PadRows turns
    // the second into the first.
    size_t rowBytes = 0, tightRowBytes = 0;
    media::Bytes sourceFormat, outputFormat;  // BITMAPINFOHEADERs with room behind them
    uint32_t handler = 0;
    Decompressor decompressor;
    AlignedBlock raw, output;
    // Frame numbers, with -1 for none: `rawFrame` is the one held in `raw`, `lastDecoded` the one
    // whose picture was last made. Any new buffer or failed decode has to reset them, or a stale
    // picture would be handed out.
    int64_t rawFrame = -1, lastDecoded = -1;
    const uint8_t* rawData = nullptr;

    // Audio.
    AlignedBlock audioBlock;
    // The bytes of the file from dvRunStart on that the last DV read left in audioBlock.
    const uint8_t* dvRunData = nullptr;
    uint64_t dvRunStart = 0;
    size_t dvRunSize = 0;
    std::vector<int16_t> dvDecoded;
    int64_t dvDecodedFrame = -1;
    uint32_t dvDecodedCount = 0, dvFrame = 0, dvPosition = 0;
    // The last sound request. One that starts exactly where it ended resumes from `dvFrame` and
    // `dvPosition`.
    uint32_t previousFirst = 0, previousCount = 0;
    bool haveContinuation = false;

    bool ChooseOutputFormat();
    void SetRawFrame(const BITMAPINFOHEADER& format, int bits);
    bool OpenDecompressor();
    void CloseVideo();
    bool Start();
    void Stop();
    bool AllocateVideoBuffers();
    const uint8_t* ReadFrame(uint32_t frame);
    void PadRows(uint8_t* frame) const;
    bool Decode(const uint8_t* data, uint32_t size, DWORD flags);
    unsigned char* LoadFrame(int64_t frame, bool singleFrame);
    bool ReadPcm(uint8_t* target, uint32_t first, uint32_t count);
    media::ByteSpan ReadDvFrame(uint32_t frame, uint32_t framesWanted);
    bool ReadDv(int16_t* target, uint32_t first, uint32_t count);
};

bool AVIReaderState::OpenDecompressor() {
    decompressor.Reset(ICOpen(ICTYPE_VIDEO, handler, ICMODE_DECOMPRESS));
    return static_cast<bool>(decompressor);
}

// Uncompressed YUV and RGB are delivered as stored; anything else needs an installed decoder that
// accepts one of the output formats. False means that no usable pixel format was found, and the
// constructor then leaves the reader invalid.
bool AVIReaderState::ChooseOutputFormat() {
    info->m_BottomUp = true;
    sourceFormat = parse->VideoFormat();
    // Resized before the header pointer is taken, because growing the vector may move its bytes. A
    // format shorter than the header is filled up with zeros.
    sourceFormat.resize(std::max<size_t>(sourceFormat.size(), sizeof(BITMAPINFOHEADER)) + 1024);
    BITMAPINFOHEADER* source = HeaderOf(sourceFormat);
    for (const Fourcc& yuv : kYuvCodes) {
        if (source->biCompression == yuv.code) {
            source->biCompression = BI_RGB;
            info->m_BottomUp = false;
            info->m_PixelFormat = yuv.pixelFormat;
            SetRawFrame(*source, 16);
            return true;
        }
    }
    if (source->biCompression == BI_RGB) {
        // A positive height in a bitmap header means that the bottom row is stored first.
        info->m_BottomUp = source->biHeight > 0;
        info->m_PixelFormat = source->biBitCount == 24   ? WMLib_Rgb24
                              : source->biBitCount == 32 ? WMLib_Rgb32
                                                         : 0;
        SetRawFrame(*source, source->biBitCount);
        // Depths other than 24 and 32 bits have no pixel format here and are refused.
        return info->m_PixelFormat != 0;
    }
    compressed = true;
    handler = parse->VideoHandler() ? parse->VideoHandler() : source->biCompression;
    if (!OpenDecompressor()) return false;
    outputFormat = sourceFormat;
    BITMAPINFOHEADER* out = HeaderOf(outputFormat);
    // Each question rebuilds the output header from the source and also sets `frameBytes`. Asking
    // must therefore stop at the first format accepted, or both would describe a later one.
    const auto ask = [&](uint32_t compression, int bits) {
        *out = *source;
        out->biSize = sizeof(BITMAPINFOHEADER);
        out->biCompression = compression;
        out->biBitCount = static_cast<WORD>(bits);
        out->biClrUsed = 0;
        frameBytes = ImageSize(source->biWidth, source->biHeight, bits);
        // For 720 by 480 at 16 bits a row takes 1440 bytes and the image 691200.
        out->biSizeImage = static_cast<DWORD>(frameBytes * out->biPlanes);
        return ICDecompressQuery(decompressor.Get(), source, out) == ICERR_OK;
    };
    bool found = false;
    for (const Fourcc& yuv : kYuvCodes) {
        if (ask(yuv.code, 16)) {
            info->m_PixelFormat = yuv.pixelFormat;
            info->m_BottomUp = handler == media::FourCc("cvid");
            found = true;
            break;
        }
    }
    // RGB is asked for only when no YUV format was accepted. The test of `found` comes first, so
    // that `ask` does not overwrite the chosen header.
    for (const auto& [bits, code] : {std::pair{24, WMLib_Rgb24}, std::pair{32, WMLib_Rgb32}}) {
        if (!found && ask(BI_RGB, bits)) {
            info->m_PixelFormat = code;
            found = true;
        }
    }
    // The decoder was needed only for the questions; Start opens one again for the real work.
    decompressor.Reset();
    return found;
}

// For 101 by 10 pixels at 24 bits the padded frame takes 3040 bytes and the tight one 3030.
void AVIReaderState::SetRawFrame(const BITMAPINFOHEADER& format, int bits) {
    const uint64_t row = RowBytes(format.biWidth, bits), tightRow = RowBytes(format.biWidth, bits, 8);
    frameBytes = ImageSize(format.biHeight, row);
    tightFrameBytes = ImageSize(format.biHeight, tightRow);
    // Frames beyond that are not read.
    if (frameBytes <= kMostFrameBytes) {
        // Above the limit the row sizes stay zero. PadRows divides by `rowBytes`, but it is not
        // reached then, because AllocateVideoBuffers refuses such a frame.
        rowBytes = static_cast<size_t>(row);
        tightRowBytes = static_cast<size_t>(tightRow);
    }
}

// Called by the first video load after a start rather than by Start, so a reader used only for
// sound does not hold picture buffers.
bool AVIReaderState::AllocateVideoBuffers() {
    if (frameBytes > kMostFrameBytes) return false;
    // Raw frames are delivered in place, so their room holds a whole frame.
    const size_t frame = static_cast<size_t>(frameBytes);
    // An uncompressed frame stored without padding is smaller than the delivered one and grows in
    // place, so the largest chunk alone would not be room enough.
    if (!raw)
        raw = AlignedBlock(
            wmlib::ReadRoom(std::max<size_t>(parse->LargestVideoChunk(), compressed ? 0 : frame)));
    if (compressed && !output)
        output = AlignedBlock(std::max<size_t>({HeaderOf(outputFormat)->biSizeImage, frame, 1}));
    rawFrame = lastDecoded = -1;
    return raw && (!compressed || output);
}

// The decoder has to end its decompression before its handle is closed.
void AVIReaderState::CloseVideo() {
    if (decompressor) ICDecompressEnd(decompressor.Get());
    decompressor.Reset();
    raw = AlignedBlock();
    output = AlignedBlock();
    rawFrame = lastDecoded = -1;
}

// Prepares the file, the decoder and the sound buffers first and gives the locks last, so that no
// waiting load sees them half set up.
bool AVIReaderState::Start() {
    DebugOutput("AVIReader::AddStart Opening Begin (Aud=%d) %s", info->m_Audio ? 1 : 0, name.c_str());
    bool ok = parse->Open();
    if (ok && info->m_Video) {
        rawFrame = lastDecoded = -1;
        if (compressed) {
            ok = OpenDecompressor() && ICDecompressBegin(decompressor.Get(), HeaderOf(sourceFormat),
                                                         HeaderOf(outputFormat)) == ICERR_OK;
            if (!ok) DebugOutput("AVIReader::AddStart compression format not supported");
        }
    }
    if (ok && info->m_Audio) {
        // The new buffers hold nothing yet, so whatever was remembered about the old contents has
        // to go.
        haveContinuation = false;
        dvDecodedFrame = -1;
        dvRunData = nullptr;
        const uint64_t frames = parse->DvAudio() ? kDvFramesPerRead : 1;
        // DV sound is read as runs of whole video frames: with a largest frame of 120000 bytes,
        // room is made for 25 of them, 3000000 bytes. Other sound needs its own buffer size at
        // least.
        audioBlock = AlignedBlock(wmlib::ReadRoom(
            std::max<uint64_t>(parse->AudioBufferSize(), frames * parse->LargestVideoChunk())));
        // Two channels for each sample frame, with room for the longest DV frame.
        if (parse->DvAudio()) dvDecoded.assign(media::dv::kMostSampleFrames * 2, 0);
        if (converter) converter->ACM_Open();
        ok = static_cast<bool>(audioBlock);
    }
    if (!ok) {
        // Loads find the file closed and answer at once.
        parse->Close();
        CloseVideo();
        audioBlock = AlignedBlock();
        if (converter) converter->ACM_Close();
    } else {
        DebugOutput("AVIReader::AddStart Opening End (Aud=%d) %s", info->m_Audio ? 1 : 0, name.c_str());
    }
    // Given after a failed start too: the locks begin as held, and a load would otherwise wait for
    // a start that has already ended.
    if (info->m_Video) videoLock.Give();
    if (info->m_Audio) audioLock.Give();
    return ok;
}

// Takes the sound lock before freeing the sound buffers, and the video lock before closing the
// decoder and the file. A frame still with the client therefore delays the stop. The locks stay
// held until the next Start gives them back.
void AVIReaderState::Stop() {
    DebugOutput("AVIReader::ReleaseStart Closing (Aud=%d) %s", info->m_Audio ? 1 : 0, name.c_str());
    const bool audio = !info->m_Audio || audioLock.Take();
    audioBlock = AlignedBlock();
    dvRunData = nullptr;
    dvDecoded.clear();
    if (converter) converter->ACM_Close();
    const bool video = !info->m_Video || videoLock.Take();
    CloseVideo();
    parse->Close();
    if (!audio) DebugOutput("AVIReader::ReleaseStart audio path still busy");
    if (!video) DebugOutput("AVIReader::ReleaseStart video path still busy");
}

// Returns a pointer into `raw`, which the next read of another frame overwrites. For a dropped
// frame, VideoChunk supplies the nearest chunk with data.
const uint8_t* AVIReaderState::ReadFrame(uint32_t frame) {
    if (rawFrame == frame) return rawData;
    const auto chunk = parse->VideoChunk(frame);
    if (!chunk) return nullptr;
    size_t got = 0;
    rawData = parse->File().ReadInto(chunk->position, chunk->size, raw, got);
    // Chunks of less than a whole frame are dropped when the file is opened; one that the file no longer
    // holds whole is no frame either.
    if (rawData && !compressed && got < tightFrameBytes) {
        DebugOutput("AVIReader::LoadVideoFrame warning: frame %u holds %u of %u bytes", frame,
                    static_cast<unsigned>(got), static_cast<unsigned>(frameBytes));
        rawData = nullptr;
    } else if (rawData && !compressed && got < frameBytes) {
        // At least a tight frame but less than a padded one was read, so the rows are taken to
        // lack their padding. The pointer sum gives a writable view of the same bytes, which need
        // not begin at the buffer's start.
        PadRows(raw.Data() + (rawData - raw.Data()));
    }
    // A failed read is not remembered, so the next request for the frame tries again.
    rawFrame = rawData ? frame : -1;
    return rawData;
}

// Moves rows stored without their padding to their places in the bitmap, the last row first, since each
// moves up.
void AVIReaderState::PadRows(uint8_t* frame) const {
    // With rows of 303 bytes padded to 304, row 9 moves from offset 2727 to 2736. Source and
    // target overlap, hence `memmove`; going from the last row down, no row is overwritten before
    // it has moved.
    for (size_t row = static_cast<size_t>(frameBytes / rowBytes); row-- > 0;) {
        std::memmove(frame + row * rowBytes, frame + row * tightRowBytes, tightRowBytes);
        std::memset(frame + row * rowBytes + tightRowBytes, 0, rowBytes - tightRowBytes);
    }
}

// The decoder learns the length of the compressed data from the source header, so it is set anew
// for each frame.
bool AVIReaderState::Decode(const uint8_t* data, uint32_t size, DWORD flags) {
    BITMAPINFOHEADER* source = HeaderOf(sourceFormat);
    source->biSizeImage = size;
    return ICDecompress(decompressor.Get(), flags, source, const_cast<uint8_t*>(data), HeaderOf(outputFormat),
                        output.Data()) == ICERR_OK;
}

// A number outside the stream gives the first or the last frame. Uncompressed frames come straight
// from `raw`; compressed ones are decoded into `output`, which the next decode overwrites.
unsigned char* AVIReaderState::LoadFrame(int64_t wanted, bool singleFrame) {
    const auto last = static_cast<int64_t>(parse->TotalFrames()) - 1;
    const auto frame = static_cast<uint32_t>(std::clamp<int64_t>(wanted, 0, std::max<int64_t>(last, 0)));
    if (!compressed) {
        const uint8_t* data = ReadFrame(frame);
        lastDecoded = data ? frame : -1;
        return const_cast<unsigned char*>(data);
    }
    if (frame == lastDecoded && !singleFrame) return output.Data();
    if (frame != lastDecoded) {
        // Decode from the key frame at or before it (or on from the last decoded frame) up to it.
        int64_t key = frame;
        while (key > 0 && !parse->IsKeyFrame(static_cast<uint32_t>(key))) --key;
        // With key frames at 0 and 30 and frame 35 wanted, a last decoded frame of 32 lets
        // decoding go on from 33, while 20 or 40 sends it back to 30. Frame 0 serves as the start
        // when no key frame is found.
        int64_t from = lastDecoded >= key && lastDecoded < frame ? lastDecoded + 1 : key;
        for (int64_t n = from; n < frame; ++n) {
            if (parse->IsEmptyVideoChunk(static_cast<uint32_t>(n))) {
                // A dropped frame shows the one before it, and so does the next dropped frame.
                if (lastDecoded == n - 1) lastDecoded = n;
                continue;
            }
            const auto chunk = parse->VideoChunk(static_cast<uint32_t>(n));
            const uint8_t* data = ReadFrame(static_cast<uint32_t>(n));
            if (!data || !Decode(data, chunk->size, n == key ? 0 : ICDECOMPRESS_NOTKEYFRAME)) {
                // After a failure the picture in `output` cannot be built upon, so the next load
                // has to begin at a key frame.
                lastDecoded = -1;
                return nullptr;
            }
            lastDecoded = n;
        }
    }
    if (parse->IsEmptyVideoChunk(frame)) {
        // A dropped frame shows the one before it.
        if (lastDecoded != frame - 1) return nullptr;
        lastDecoded = frame;
        return output.Data();
    }
    const auto chunk = parse->VideoChunk(frame);
    const uint8_t* data = ReadFrame(frame);
    // The flag tells the decoder that the data builds on the picture before it.
    if (!data || !Decode(data, chunk->size, parse->IsKeyFrame(frame) ? 0 : ICDECOMPRESS_NOTKEYFRAME)) {
        lastDecoded = -1;
        return nullptr;
    }
    lastDecoded = frame;
    return output.Data();
}

// Copies sample frames chunk by chunk into the caller's buffer. The request has to lie wholly
// inside the stream; the sum is made in 64 bits so that a large `first` cannot wrap round.
bool AVIReaderState::ReadPcm(uint8_t* target, uint32_t first, uint32_t count) {
    const auto& table = parse->SampleTable();
    const auto& chunks = parse->AudioChunks();
    const uint32_t block = parse->AudioFormat().blockAlign;
    if (table.empty() || uint64_t{first} + count > parse->TotalAudioSamples()) return false;
    // Finds the first entry that starts after `first`; the one before it holds the sample. With
    // starts of 0, 1000 and 2000, sample 1500 falls in entry 1, 500 frames in, or 2000 bytes at 4
    // bytes a frame. Of several entries with the same start the last is taken, which passes over
    // empty chunks.
    const auto after = std::ranges::upper_bound(table, first, {}, &wmlib::AudioSampleInfo::first);
    if (after == table.begin()) {
        DebugOutput("AVIReader::LoadAudioSamples SampleStartCount>SampleNumber");
        return false;
    }
    auto i = static_cast<size_t>(after - table.begin()) - 1;
    uint64_t skip = uint64_t{first - table[i].first} * block;
    uint64_t left = uint64_t{count} * block;
    // The largest piece asked for at once, two sectors less than the buffer. Longer chunks are
    // read in several rounds.
    const size_t piece = audioBlock.Size() - 2 * wmlib::kSectorSize;
    for (; left > 0 && i < chunks.size(); ++i, skip = 0) {
        uint64_t position = chunks[i].position + skip;
        uint64_t available = chunks[i].size > skip ? chunks[i].size - skip : 0;
        if (chunks[i].missing) {
            // Named by the index but not in the file: silence keeps the later sound in step.
            const auto n = static_cast<size_t>(std::min(available, left));
            // Silence depends on the depth: 8-bit PCM is unsigned and rests at 128, 16-bit PCM at
            // 0.
            std::memset(target, media::PcmSilenceByte(parse->AudioFormat().bitsPerSample), n);
            target += n;
            left -= n;
            continue;
        }
        while (available > 0 && left > 0) {
            const auto n = static_cast<size_t>(std::min({available, left, uint64_t{piece}}));
            size_t got = 0;
            const uint8_t* data = parse->File().ReadInto(position, n, audioBlock, got);
            if (!data) return false;
            if (got < n) DebugOutput("AVIReader::LoadAudioSamples warning:BytesTransferred<dwAudioSize");
            std::memcpy(target, data, got);
            // The part that the file could not supply becomes zeros and still counts as delivered,
            // so the sound after it stays in step.
            std::memset(target + got, 0, n - got);
            target += n;
            position += n;
            available -= n;
            left -= n;
        }
    }
    // Whatever lies behind the last chunk is filled up with zeros.
    std::memset(target, 0, static_cast<size_t>(left));
    return true;
}

// Frame `frame` from the last read when it holds the frame, or else from a read of it and of as many of the
// `framesWanted` - 1 frames after it as lie close behind it. Null on failure.
media::ByteSpan AVIReaderState::ReadDvFrame(uint32_t frame, uint32_t framesWanted) {
    const auto chunk = parse->VideoChunk(frame);
    if (!chunk) return {};
    const auto held = [&] {
        const uint64_t offset = chunk->position - dvRunStart;
        // The length is cut to what was really read, so a file that ends inside a frame gives a
        // shorter span.
        return media::ByteSpan(dvRunData + offset, std::min<uint64_t>(chunk->size, dvRunSize - offset));
    };
    if (dvRunData && chunk->position >= dvRunStart && chunk->position + chunk->size <= dvRunStart + dvRunSize)
        return held();

    uint64_t end = chunk->position + chunk->size;
    // The end is exclusive: from frame 100 with 40 wanted, the limit of 25 gives 125, so frames
    // 100 to 124 are considered.
    const uint32_t last = std::min(frame + std::min(framesWanted, kDvFramesPerRead), parse->TotalFrames());
    for (uint32_t next = frame + 1; next < last; ++next) {
        const auto following = parse->VideoChunk(next);
        if (!following || following->position < chunk->position || following->position > end + kMostDvGap)
            break;
        // A dropped frame answers with an earlier chunk, whose end may lie before the run's, so
        // the end is never moved back.
        const uint64_t nextEnd = std::max(end, following->position + following->size);
        // The run stops growing before it would need more room than the buffer has.
        if (wmlib::ReadRoom(nextEnd - chunk->position) > audioBlock.Size()) break;
        end = nextEnd;
    }
    size_t got = 0;
    dvRunData = parse->File().ReadInto(chunk->position, end - chunk->position, audioBlock, got);
    if (!dvRunData) return {};
    dvRunStart = chunk->position;
    dvRunSize = got;
    return held();
}

// Delivers 16-bit stereo from the DV frames, so each sample frame takes two elements of `target`.
// A read failure returns before the continuation is updated, while sound that runs out is filled
// up with silence.
bool AVIReaderState::ReadDv(int16_t* target, uint32_t first, uint32_t count) {
    const double rate = parse->AudioFormat().samplesPerSecond;
    const double fps = parse->FramesPerSecond();
    // Where a frame's sound starts when sample numbers are taken to run evenly through the frames.
    const auto frameStart = [&](uint32_t frame) { return static_cast<uint32_t>(rate / fps * frame); };
    uint32_t frame = 0, position = 0;
    // Resuming goes by what the frames really decoded to. Working the place out again from the
    // even spacing could repeat or skip a few samples, since DV frames may differ in their sample
    // counts.
    if (haveContinuation && first != 0 && first == previousFirst + previousCount) {
        frame = dvFrame;
        position = dvPosition;
    } else {
        // At 48000 Hz and 25 frames a second, sample 5000 lies in frame 2, which starts at 3840,
        // so its position there is 1160.
        frame = static_cast<uint32_t>(first / rate * fps);
        position = first - frameStart(frame);
    }
    const double framesPerSample = fps / rate;
    uint32_t done = 0;
    while (done < count && frame < parse->TotalFrames()) {
        if (dvDecodedFrame != frame && parse->IsEmptyVideoChunk(frame)) {
            // A lost frame's sound is silence of a frame's length, so that the sound after it keeps its
            // place.
            dvDecodedCount = std::min<uint32_t>(frameStart(frame + 1) - frameStart(frame),
                                                static_cast<uint32_t>(dvDecoded.size() / 2));
            std::fill_n(dvDecoded.begin(), size_t{dvDecodedCount} * 2, int16_t{0});
            dvDecodedFrame = frame;
        }
        if (dvDecodedFrame != frame) {
            // Counts the frames still needed and adds one to cover the last partial frame. From
            // position 1160 with 4800 samples to go, 5960 samples at 1920 a frame make 3.1, so 4
            // frames are read.
            const double framesLeft = (double(position) + (count - done)) * framesPerSample + 1;
            const uint32_t framesWanted =
                framesLeft < kDvFramesPerRead ? static_cast<uint32_t>(framesLeft) : kDvFramesPerRead;
            const media::ByteSpan data = ReadDvFrame(frame, framesWanted);
            if (data.data() == nullptr) return false;
            // Taken only when the longest possible frame would fit. `dvDecoded` is left alone
            // here, so `dvDecodedFrame` still describes it truly.
            if (position == 0 && count - done >= media::dv::kMostSampleFrames) {
                // The whole frame is wanted: straight into the caller's buffer.
                const std::span<int16_t> rest(target + size_t{done} * 2, size_t{count - done} * 2);
                const size_t decoded = media::dv::DecodeAudio(data, rest);
                if (decoded == 0) break;
                done += static_cast<uint32_t>(decoded);
                ++frame;
                continue;
            }
            const size_t decoded = media::dv::DecodeAudio(data, dvDecoded);
            dvDecodedCount = static_cast<uint32_t>(std::min(decoded, dvDecoded.size() / 2));
            dvDecodedFrame = frame;
        }
        if (dvDecodedCount == 0) break;
        if (position < dvDecodedCount) {
            const uint32_t n = std::min(count - done, dvDecodedCount - position);
            std::copy_n(&dvDecoded[size_t{position} * 2], size_t{n} * 2, target + size_t{done} * 2);
            done += n;
            position += n;
        }
        // Also reached without copying, when the computed position lies beyond what the frame
        // really held; the next frame then follows from its start.
        if (position >= dvDecodedCount) {
            ++frame;
            position = 0;
        }
    }
    std::fill(target + size_t{done} * 2, target + size_t{count} * 2, int16_t{0});
    // Kept for a request that begins where this one ended, possibly in the middle of a frame.
    dvFrame = frame;
    dvPosition = position;
    previousFirst = first;
    previousCount = count;
    haveContinuation = true;
    return true;
}

// Each early return leaves `valid` false, which makes the loads and the start and release calls do
// nothing. The caller's info is overwritten only once the file has parsed and holds a wanted
// stream.
AVIReader::AVIReader(const char* fileName, WMLib_FileInfo* info, bool noVideo, bool noAudio)
    : state_(new AVIReaderState) {
    AVIReaderState& s = *state_;
    s.noVideo = noVideo;
    s.noAudio = noAudio;
    s.info = info;
    if (!fileName || !info) return;
    s.name = fileName;
    const size_t dot = s.name.rfind('.');
    // Only the dot and three characters are compared, without regard to case, so "tape.avix"
    // passes as ".avi". A name without a dot is refused.
    const std::string extension = dot == std::string::npos ? "" : s.name.substr(dot, 4);
    if (_stricmp(extension.c_str(), ".avi") != 0 && _stricmp(extension.c_str(), ".wav") != 0) return;

    s.parse = std::make_unique<AviParse>(s.name, noVideo, noAudio);
    if (s.parse->Failed() || (!s.parse->HasVideo() && !s.parse->HasAudio())) return;
    *info = WMLib_FileInfo();
    info->m_Video = s.parse->HasVideo() && !noVideo;
    info->m_Audio = s.parse->HasAudio() && !noAudio;
    if (info->m_Video) {
        const auto bitmap = media::ParseBitmapFormat(s.parse->VideoFormat());
        if (!bitmap) return;
        info->m_Width = bitmap->width;
        // RGB stored top row first has a negative height, and is delivered so.
        info->m_Height = std::abs(bitmap->height);
        info->m_NoFrames = s.parse->TotalFrames();
        info->m_Rate = static_cast<uint32_t>(s.parse->Rate());
        info->m_Scale = static_cast<uint32_t>(s.parse->Scale());
        // Durations are in units of 100 nanoseconds: 300 frames at 25 a second are 12 seconds, or
        // 120000000, before the rounding to whole frames.
        info->m_VideoDuration = wmlib::ToWholeFrames(
            static_cast<int64_t>(s.parse->Scale() / s.parse->Rate() * info->m_NoFrames * 1e7), info->m_Rate,
            info->m_Scale);
        if (!s.ChooseOutputFormat()) return;
        // Has to wait for ChooseOutputFormat, which sets the size that a whole frame needs.
        // Compressed chunks have no fixed size and are left alone.
        if (!s.compressed) s.parse->DropShortVideoChunks(s.tightFrameBytes);
        info->m_Rgb32 = info->m_PixelFormat == WMLib_Rgb32;
        const int height = info->m_Height;
        info->m_StandardHeight = height == 486 || height == 480 || height == 576;
        info->m_FieldOrder = !(s.parse->IsDv() || height == 486);
    }
    if (info->m_Audio) {
        const wmlib::WaveFormat& format = s.parse->AudioFormat();
        if (!format.IsPcm()) {
            s.converter = std::make_unique<ACM_Tools>(s.parse.get());
            // Has to come before PerformAudioCompression and the other getters, which only report
            // what it settled.
            s.converter->ACM_QueryAudioCompression();
        }
        const bool converts = s.converter && s.converter->PerformAudioCompression();
        if (!format.IsPcm() && !converts) {
            // Compressed bytes are no PCM: offer no audio rather than noise.
            DebugOutput("AVIReader::AVIReader audio format %u cannot be converted", format.formatTag);
            info->m_Audio = false;
            s.converter.reset();
        } else {
            info->m_SampleRate = format.samplesPerSecond;
            info->m_NoChannels = format.channels;
            info->m_BitsPerSample = converts ? s.converter->DestinationBits() : format.bitsPerSample;
            info->m_NoSamples =
                converts ? s.converter->GetDestTotalAudioSamples() : s.parse->TotalAudioSamples();
            info->m_AudioDuration =
                static_cast<int64_t>(double(info->m_NoSamples) / info->m_SampleRate * 1e7);
        }
        // Without a picture, losing the sound leaves nothing to read.
        if (!info->m_Video && !info->m_Audio) return;
    }
    // The reader is born started, so one ReleaseStart without an AddStart stops it.
    s.count = 1;
    s.Start();
    const wmlib::SectorFile file = wmlib::SectorFile::Open(s.name);
    if (!file) return;
    info->m_FileSize = file.Size();
    if (info->m_Video) {
        const double seconds = s.parse->TotalFrames() / s.parse->FramesPerSecond();
        // The whole file's bytes for each second of picture, sound and index included.
        info->m_DataRate = seconds > 0 ? static_cast<uint32_t>(info->m_FileSize / seconds) : 0;
    } else {
        info->m_DataRate = s.parse->AudioFormat().averageBytesPerSecond;
    }
    info->m_Measured = 1;
    s.valid = true;
}

AVIReader::~AVIReader() {
    // Closes whatever is still started, also on a reader found invalid after its first start.
    if (state_->count > 0) state_->Stop();
    delete state_;
}

bool AVIReader::GetIsValidAVIFile() const {
    return state_->valid;
}

const char* AVIReader::GetFileName() const {
    return state_->name.c_str();
}

// Only the step from 0 to 1 opens anything; further starts just raise the count.
void AVIReader::AddStart() {
    if (!state_->valid) return;
    const win::Guard guard(state_->startLock);
    if (++state_->count == 1) state_->Start();
}

// Stops at the last matching release. One release too many puts the count back to 0 and throws a
// string literal, to be caught as `const char*`; the guard lets go of the lock as it unwinds.
void AVIReader::ReleaseStart() {
    if (!state_->valid) return;
    const win::Guard guard(state_->startLock);
    if (--state_->count >= 1) return;
    if (state_->count < 0) {
        state_->count = 0;
        throw "AVIReader::ReleaseStart Warning reference count<0";
    }
    state_->Stop();
}

// `position` counts frames of the caller's own rate over scale. On success the video lock stays
// held, so the picture cannot be overwritten, and the next load waits until ReleaseVideoFrame. On
// null the lock is already given back.
unsigned char* AVIReader::LoadVideoFrame(int64_t position, int64_t rate, int64_t scale, bool singleFrame) {
    AVIReaderState& s = *state_;
    if (!s.valid || !s.info->m_Video || rate == 0 || !s.videoLock.Take()) return nullptr;
    unsigned char* frame = nullptr;
    if (s.parse->IsOpen() && (s.raw || s.AllocateVideoBuffers())) {
        // Frame 50 at 25/1 is 2 seconds in; for a stream of 30000/1001 that gives 59.94, cut down
        // to frame 59.
        const double number =
            double(position) * double(scale) * s.parse->Rate() / (double(rate) * s.parse->Scale());
        frame = s.LoadFrame(static_cast<int64_t>(number), singleFrame);
    }
    if (!frame) s.videoLock.Give();
    return frame;
}

void AVIReader::ReleaseVideoFrame(unsigned char* frame) {
    // A null frame came without the lock, so there is nothing to give back.
    if (!frame) return;
    state_->videoLock.Give();
}

// The lock lasts only for the call, since the samples are copied into the caller's buffer.
bool AVIReader::LoadAudioSamples(void* buffer, unsigned firstSample, unsigned sampleCount, bool) {
    AVIReaderState& s = *state_;
    if (!s.valid || !s.info->m_Audio || !buffer || !s.audioLock.Take()) return false;
    bool ok = false;
    if (s.parse->IsOpen()) {
        // A converter exists only when the stream is compressed and can be converted, so its
        // presence alone picks that path.
        if (s.converter) {
            ok = s.converter->LoadAudioSamples(buffer, firstSample, sampleCount, false);
        } else if (s.parse->DvAudio()) {
            ok = s.ReadDv(static_cast<int16_t*>(buffer), firstSample, sampleCount);
        } else {
            ok = s.ReadPcm(static_cast<uint8_t*>(buffer), firstSample, sampleCount);
        }
    }
    s.audioLock.Give();
    return ok;
}
