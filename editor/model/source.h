#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/item_list.h"
#include "editor/model/owned_format.h"
#include "editor/model/quality.h"
#include "editor/model/time_base.h"
#include "pluginhost/include/effects.h"

struct ReadAudioSamplesStruct;
struct ReadImageFrameStruct;

namespace corvel {

// The values are stored in project files. None is the kind of "no current item".
enum class SourceKind { None = 0, Effect = 1, Transition = 2, Media = 3, Bin = 4 };

template <class T>
using PerQuality = std::array<T, kQualityCount>;
using FileNames = PerQuality<std::string>;

using ImageFrameEntry = int (*)(void* reader, ReadImageFrameStruct* request);
using AudioSamplesEntry = int (*)(void* reader, ReadAudioSamplesStruct* request);

// An effect module's per-frame exports; each may be null.
struct EffectEntryPoints {
    int (*ExecuteVideo)(void* instance, int effectNumber, VideoEffectStruct* record) = nullptr;
    int (*ReleaseVideo)(void* instance, int effectNumber, VideoEffectStruct* record) = nullptr;
    int (*ExecuteAudio)(void* instance, int effectNumber, AudioEffectStruct* record) = nullptr;
    int (*ReleaseAudio)(void* instance, int effectNumber, AudioEffectStruct* record) = nullptr;
};

// Where on tape a source came from.
struct TapeInfo {
    bool HasTapeTimecode = false;
    bool TapeFlag2 = false;  // still to be captured
    bool TapeFlagB = true;   // audio track 1
    bool TapeFlagA = true;   // audio track 2
    bool TapeWord2 = false;  // audio track 3
    bool TapeWord1 = false;  // audio track 4
    bool TapeFlagC = true;   // the video track
    std::string TapeName;
    int TapeStart = 0;          // frames of tape timecode
    int TapeLength = kOpenEnd;  // frames; for a logged clip, the tape position of its end
    bool DropFrame = false;

    bool IsStretchOf(std::string_view tapeName, int tapeStart, int tapeLength) const;
    bool HasTapeAudio() const { return TapeFlagB || TapeFlagA || TapeWord2 || TapeWord1; }
};

// One thing that the project draws on: a media file, an effect or transition module, or the bins.
// Made by AddMediaItem and freed, with all its items, by FreeSource. Changed on the main thread only.
struct SourceStruct : TapeInfo {
    SourceStruct() { Items.ofSource_ = true; }

    ItemList Items;  // every item made from this source, in creation order
    SourceKind Kind = SourceKind::None;
    bool HasAudio = false;
    bool HasVideo = false;  // also set for modules and bins
    bool IsStill = false;

    FileNames FileName;
    FileNames GivenName;              // as the caller named it, before any search
    PerQuality<uint64_t> FileTime{};  // last write time, as a FILETIME counts it
    PerQuality<bool> Wanted{};
    PerQuality<bool> Open{};
    PerQuality<int> VideoLength{};  // frames at the source's own rate
    PerQuality<int> AudioLength{};  // samples

    // A module keeps its type here ("EFF", "8BF", ...) or, once queried, its own identity.
    PerQuality<std::string> ReaderDeviceID;
    PerQuality<std::string> ReaderDeviceIID;
    PerQuality<HMODULE> ReaderModule{};
    PerQuality<void*> Reader{};
    PerQuality<std::vector<ImageFormat>> ImageFormats;
    PerQuality<std::vector<AudioFormat>> AudioFormats;
    PerQuality<ImageFrameEntry> ReadImageFrame{};
    PerQuality<ImageFrameEntry> ReleaseImageFrame{};
    PerQuality<AudioSamplesEntry> ReadAudioSamples{};
    PerQuality<AudioSamplesEntry> ReleaseAudioSamples{};
    uint32_t ReaderFlags = 0;

    // A second reader of the same file, for frames at another size than the file's own.
    PerQuality<std::string> Reader2DeviceID;
    PerQuality<std::string> Reader2DeviceIID;
    PerQuality<HMODULE> Reader2Module{};
    PerQuality<void*> Reader2{};
    PerQuality<std::vector<ImageFormat>> Reader2ImageFormats;
    PerQuality<ImageFrameEntry> Reader2ReadImageFrame{};
    PerQuality<ImageFrameEntry> Reader2ReleaseImageFrame{};
    uint32_t Reader2Flags = 0;

    // Filled by the effect host. For media it is the scale effect's module.
    HMODULE Module = nullptr;  // unloaded by FreeSource
    EffectEntryPoints EffectEntries;
    EffectQueryRecord Query{.Size = 0};  // size 0 until the module was queried

    std::array<std::vector<uint8_t>, 2> Waveforms;  // minimum and maximum envelope; empty until built
    bool CaptureMark = false;                       // connected to a file by the batch capture being taken in

    bool IsMedia() const { return Kind == SourceKind::Media; }
    bool IsBin() const { return Kind == SourceKind::Bin; }
    bool IsEffectOrTransition() const { return Kind == SourceKind::Effect || Kind == SourceKind::Transition; }
    // An old-interface module or a Photoshop-compatible filter: pseudo device "EFF" or "8BF".
    bool IsFilterModule() const;
    // Whether its items' ParamBlock is GlobalAlloc memory; otherwise it is malloc memory.
    bool UsesGlobalParamBlocks() const;
    // The thumbnail quality when only that is open, else the final one.
    int OpenQuality() const {
        return Open[kThumbnailFiles] && !Open[kFinalFiles] ? kThumbnailFiles : kFinalFiles;
    }
    // Null when the quality has no format of that kind.
    const ImageFormatStruct* FirstImageFormat(int quality = CurrentQuality) const {
        return ImageFormats[quality].empty() ? nullptr : &ImageFormats[quality].front();
    }
    const AudioFormatStruct* FirstAudioFormat(int quality = CurrentQuality) const {
        return AudioFormats[quality].empty() ? nullptr : &AudioFormats[quality].front();
    }
};

}  // namespace corvel
