// ODWML: exported classes that read AVI, WAV and DV-in-AVI files by frame and by sample, describe any
// file that DirectShow can play, write AVI, DV and Windows Media files and play out to a DV device. Clients
// allocate the objects and must be built with the same toolchain (GCC's C++ ABI over the runtime that the
// install ships).
#pragma once

#include <cstddef>
#include <cstdint>

#include <guiddef.h>

#ifdef WMLIB_BUILDING
#define WMLIB_API __declspec(dllexport)
#else
#define WMLIB_API __declspec(dllimport)
#endif

// Pixel format codes of delivered frames.
enum WMLib_PixelFormat : uint8_t {
    WMLib_NoPixelFormat = 0,
    WMLib_Uyvy = 1,
    WMLib_Yuy2 = 2,
    WMLib_Rgb24 = 3,
    WMLib_Rgb32 = 4,
};

// The 88-byte description that every reader and writer fills or reads. Durations are in 100 ns.
class WMLIB_API WMLib_FileInfo {
public:
    WMLib_FileInfo();

    // The video duration (else the audio duration) in frames of rate / scale, truncated; 0 without a stream.
    unsigned GetNoFrames(unsigned rate, unsigned scale) const;
    // (multiplier x factor / divisor) x m_DataRate, truncated; 0 for a divisor of 0.
    unsigned ComputeDataRate(double factor, unsigned divisor, unsigned multiplier) const;

    bool m_Video;
    int32_t m_Width;
    int32_t m_Height;
    bool m_BottomUp;
    uint32_t m_NoFrames;
    uint32_t m_Reserved;
    int64_t m_VideoDuration;
    uint32_t m_Rate;
    uint32_t m_Scale;
    uint8_t m_PixelFormat;
    uint8_t m_StandardHeight;
    uint8_t m_FieldOrder;
    uint8_t m_Rgb32;
    bool m_Audio;
    uint32_t m_SampleRate;
    uint32_t m_NoChannels;
    uint32_t m_BitsPerSample;
    uint32_t m_NoSamples;
    int64_t m_AudioDuration;
    uint64_t m_FileSize;
    uint32_t m_DataRate;
    uint32_t m_Measured;
};

static_assert(sizeof(WMLib_FileInfo) == 88);
static_assert(offsetof(WMLib_FileInfo, m_BottomUp) == 0x0C &&
              offsetof(WMLib_FileInfo, m_VideoDuration) == 0x18);
static_assert(offsetof(WMLib_FileInfo, m_PixelFormat) == 0x28 && offsetof(WMLib_FileInfo, m_Audio) == 0x2C);
static_assert(offsetof(WMLib_FileInfo, m_AudioDuration) == 0x40 &&
              offsetof(WMLib_FileInfo, m_Measured) == 0x54);

// Writes a printf-formatted line (at most 4096 characters) to the debugger output.
WMLIB_API void DebugOutput(const char* format, ...);

// Describes a file through DirectShow's media detector. False when it cannot, or a stream has no length.
WMLIB_API bool WMLib_GetFileInfo(const char* fileName, WMLib_FileInfo& info);

class avihandle;
struct AVIReaderState;

// Reads AVI and WAV files itself. The description passed in is filled, kept and must outlive the reader.
// Video and audio may be read from two threads at once.
class WMLIB_API AVIReader {
public:
    AVIReader(const char* fileName, WMLib_FileInfo* info, bool noVideo = false, bool noAudio = false);
    AVIReader(const AVIReader&) = delete;
    AVIReader& operator=(const AVIReader&) = delete;
    virtual ~AVIReader();

    bool GetIsValidAVIFile() const;
    const char* GetFileName() const;

    // Counted opening of the file: at 0 it is closed and loads wait for the next start.
    void AddStart();
    // Throws "AVIReader::ReleaseStart Warning reference count<0" when released more often than started.
    void ReleaseStart();

    // The frame at position x scale / rate seconds, or null. It stays valid, and other video loads wait,
    // until ReleaseVideoFrame.
    unsigned char* LoadVideoFrame(int64_t position, int64_t rate, int64_t scale, bool singleFrame);
    void ReleaseVideoFrame(unsigned char* frame);
    // `sampleCount` sample frames of PCM from `firstSample` on.
    bool LoadAudioSamples(void* buffer, unsigned firstSample, unsigned sampleCount, bool unused = false);

private:
    AVIReaderState* state_;
};

namespace wmlib {
class WindowsMediaAVFile;
class WMLib_FileWriter;
struct WMLib_DVOutput_Data;
}  // namespace wmlib

// Reads any file that DirectShow plays, Windows Media through the system's ASF reader. `formats` lists the
// pixel format codes to try for the video, in order (null or 0 for 1, 2, 3, 4); `dvScale` 2, 4 or 8 has a
// DV decoder give a half, a quarter or an eighth of the frame size.
class WMLIB_API WMLibReader {
public:
    WMLibReader(const char* fileName, bool noVideo = false, bool noAudio = false,
                const uint8_t* formats = nullptr, unsigned formatCount = 0, unsigned dvScale = 1);
    WMLibReader(const WMLibReader&) = delete;
    WMLibReader& operator=(const WMLibReader&) = delete;
    ~WMLibReader();

    // True when construction failed: the object may then only be destroyed.
    bool Error() const;
    WMLib_FileInfo& GetInfo();
    const char* GetFileName() const;

    void AddStart();
    void ReleaseStart();
    // Each load keeps the file started until its frame is released, or until it returns.
    unsigned char* LoadVideoFrame(int64_t position, int64_t rate, int64_t scale, bool unused = false);
    void ReleaseVideoFrame(unsigned char* frame);
    // Past the end of the stream the buffer is filled with silence.
    bool LoadAudioSamples(void* buffer, unsigned firstSample, unsigned sampleCount, bool unused = false);

private:
    wmlib::WindowsMediaAVFile* reader_;
    WMLib_FileInfo info_;
    void* other_;
    bool error_;
};

// Writes AVI, DV-in-AVI and Windows Media files through DirectShow. The constructor throws a message text
// (const char*) when it cannot build its writer. Frames go in the pixel format and row order that
// GetWritingInfo gives once the file is open.
class WMLIB_API WMLibWriter {
public:
    WMLibWriter();
    WMLibWriter(const WMLibWriter&) = delete;
    WMLibWriter& operator=(const WMLibWriter&) = delete;
    ~WMLibWriter();

    unsigned GetNoVideoCodecs();
    unsigned GetNoAudioCodecs();
    // Null for an index beyond the list.
    char* GetVideoCodecName(unsigned index);
    char* GetAudioCodecName(unsigned index);
    void SelectVideoCodec(unsigned index);
    void SelectAudioCodec(unsigned index);
    unsigned GetVideoCodec();
    unsigned GetAudioCodec();
    bool CanConfigureVideoCodec();
    void ConfigureVideoCodec(void* parentWindow, const char* caption);
    bool CanConfigureAudioCodec();
    void ConfigureAudioCodec(void* parentWindow, const char* caption);
    void ConfigureMultiplexer(void* parentWindow, const char* caption);
    // ".avi", ".wmv" or ".wma"; 0xFFFFFFFF stands for the codec selected.
    const char* GetPreferredFileExtension(bool video, bool audio, unsigned videoCodec, unsigned audioCodec);

    // Builds the graph for a new file, closing any open one; the description says what will be delivered.
    bool OpenFile(const char* fileName, WMLib_FileInfo* info);
    // The next frame buffer to fill, or null.
    unsigned char* AllocateVideoBuffer();
    // Delivers the buffer that AllocateVideoBuffer gave.
    void ReleaseVideoBuffer(unsigned char* frame);
    bool AddAudioSamples(void* buffer, unsigned sampleFrames);
    WMLib_FileInfo GetWritingInfo();
    void CloseFile();
    // Null when no file is open.
    char* GetFileName();

private:
    wmlib::WMLib_FileWriter* writer_;
};

// Plays frames, and with `audio` sound, out to the first video device whose name holds "DV", through a DV
// encoder (null for the system's) and the DV multiplexer. The graph runs from construction to destruction.
class WMLIB_API WMLib_DVOutput {
public:
    WMLib_DVOutput(bool pal = false, bool audio = true, const GUID* encoderClass = nullptr);
    WMLib_DVOutput(const WMLib_DVOutput&) = delete;
    WMLib_DVOutput& operator=(const WMLib_DVOutput&) = delete;
    ~WMLib_DVOutput();

    // What the client must deliver, and how much it has.
    WMLib_FileInfo& GetInfo();
    // True when construction failed: only GetInfo and destruction are then meaningful.
    bool Error();
    unsigned char* AllocateVideoBuffer();
    void ReleaseVideoBuffer(unsigned char* frame);
    bool AddAudioSamples(void* buffer, unsigned sampleFrames);

private:
    wmlib::WMLib_DVOutput_Data* data_;
    bool error_;
};
