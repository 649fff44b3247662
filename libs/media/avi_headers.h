// The headers of an AVI file, as they are read and written.
#pragma once

#include <optional>

#include "libs/media/bytes.h"

namespace media {

namespace avi {
inline constexpr uint32_t kForm = FourCc("AVI ");
inline constexpr uint32_t kLaterForm = FourCc("AVIX");
inline constexpr uint32_t kHeaderList = FourCc("hdrl");
inline constexpr uint32_t kStreamList = FourCc("strl");
inline constexpr uint32_t kMovieList = FourCc("movi");
inline constexpr uint32_t kGroupList = FourCc("rec ");
inline constexpr uint32_t kMainHeader = FourCc("avih");
inline constexpr uint32_t kStreamHeader = FourCc("strh");
inline constexpr uint32_t kStreamFormat = FourCc("strf");
inline constexpr uint32_t kVideoProperties = FourCc("vprp");
inline constexpr uint32_t kOldIndex = FourCc("idx1");
inline constexpr uint32_t kStreamIndex = FourCc("indx");
inline constexpr uint32_t kTimecode = FourCc("tc_O");
inline constexpr uint32_t kInfoTimecode = FourCc("ISMP");
inline constexpr uint32_t kReelName = FourCc("rn_O");
inline constexpr uint32_t kJunk = FourCc("JUNK");

inline constexpr uint32_t kVideoStream = FourCc("vids");
inline constexpr uint32_t kAudioStream = FourCc("auds");
inline constexpr uint32_t kUncompressed = FourCc("DIB ");
inline constexpr uint32_t kRunLength = FourCc("MRLE");

inline constexpr uint32_t kHasIndex = 0x10;  // in the main header's flags
inline constexpr uint32_t kIsInterleaved = 0x100;
inline constexpr uint32_t kKeyFrame = 0x10;         // in the flags of an "idx1" entry
inline constexpr uint32_t kNotKeyFrame = 1u << 31;  // in the size of an OpenDML entry

// The type and sub-type of an OpenDML index.
inline constexpr uint8_t kIndexOfIndexes = 0;
inline constexpr uint8_t kIndexOfChunks = 1;
inline constexpr uint8_t kIndexOfFields = 1;

inline constexpr size_t kListHeaderSize = 12;
inline constexpr size_t kOldEntrySize = 16;
inline constexpr size_t kSuperEntrySize = 16;
inline constexpr size_t kIndexHeaderSize = 24;
}  // namespace avi

struct AviMainHeader {
    uint32_t microsecondsPerFrame = 0;
    uint32_t maxBytesPerSecond = 0;
    uint32_t padding = 0;
    uint32_t flags = avi::kHasIndex;
    uint32_t frameCount = 0;
    uint32_t initialFrames = 0;
    uint32_t streamCount = 1;
    uint32_t bufferSize = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct AviStreamHeader {
    uint32_t type = 0;
    uint32_t handler = 0;
    uint16_t priority = 0;
    uint32_t initialFrames = 0;
    uint32_t scale = 0;
    uint32_t rate = 0;
    uint32_t length = 0;
    uint32_t bufferSize = 0;
    uint32_t quality = 0;
    int32_t width = 0;  // written, not read: files disagree on the form of the frame rectangle
    int32_t height = 0;
};

// The fields of a BITMAPINFOHEADER that describe a video stream.
struct BitmapFormat {
    static constexpr uint32_t kSize = 40;
    static constexpr uint32_t kRle8 = 1;

    uint32_t headerSize = kSize;
    int32_t width = 0;
    int32_t height = 0;  // negative for RGB that is stored top row first
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
};

struct PcmFormat {
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint16_t bitsPerSample = 0;

    uint32_t FrameBytes() const { return channels * bitsPerSample / 8u; }
};

// A stream's WAVEFORMATEX, of any codec; by default 48 kHz 16-bit stereo PCM.
struct WaveFormat {
    uint16_t formatTag = 1;
    uint16_t channels = 2;
    uint32_t samplesPerSecond = 48000;
    uint32_t averageBytesPerSecond = 192000;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
    Bytes extra;  // behind the cbSize word of a compressed format

    bool IsPcm() const { return formatTag == 1; }
    // Whether PCM samples of this format fill the room that its channels and bits give. Compressed blocks
    // have an alignment of their own.
    bool BlockAlignmentAgrees() const;
    // The WAVEFORMATEX with its cbSize and extra bytes.
    Bytes Stored() const;
};

struct AviIndexEntry {
    uint32_t id = 0;
    uint32_t flags = 0;
    uint32_t offset = 0;  // of the chunk's header, from the type of the "movi" list
    uint32_t size = 0;
};

// What "vprp" says about fields.
struct AviFieldInfo {
    uint32_t fieldsPerFrame = 1;
    std::optional<bool> topFirst;
};

std::optional<AviMainHeader> ParseAviMainHeader(ByteReader bytes);
std::optional<AviStreamHeader> ParseAviStreamHeader(ByteReader bytes);
std::optional<BitmapFormat> ParseBitmapFormat(ByteReader bytes);
// Nothing unless the sound is 8- or 16-bit PCM.
std::optional<PcmFormat> ParsePcmFormat(ByteReader bytes);
// Nothing when it is short or names no channels, rate or block alignment.
std::optional<WaveFormat> ParseWaveFormat(ByteReader bytes);
// Nothing unless a frame has one field or two.
std::optional<AviFieldInfo> ParseAviFieldInfo(ByteReader bytes);

// The code that names a video stream's pixel layout or codec, in its one agreed spelling.
uint32_t VideoHandlerOf(const AviStreamHeader& header, const BitmapFormat& format);
uint32_t UpperCaseCode(uint32_t code);
uint32_t MicrosecondsPerFrame(uint32_t rate, uint32_t scale);

Bytes StoreBitmapFormat(const BitmapFormat& format);
Bytes StorePcmFormat(const PcmFormat& format);

// Each writes whole chunks.
void WriteAviMainHeader(ByteWriter& out, const AviMainHeader& header);
void WriteAviStream(ByteWriter& out, const AviStreamHeader& header, ByteSpan format);
void WriteAviFieldInfo(ByteWriter& out, const AviStreamHeader& video, const AviFieldInfo& fields);
void WriteAviIndex(ByteWriter& out, std::span<const AviIndexEntry> entries);

}  // namespace media
