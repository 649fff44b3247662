/*
 * Turns a request into a source in the library list: a new one, a reopened one, or one the list
 * already has. AddMediaItem branches by kind. Media goes through MediaOpener, which for each
 * quality finds the file, opens a reader, copies its formats and lengths into the source and then
 * looks for a twin in the list. Modules and bins are matched by name instead. A new source belongs
 * to a unique_ptr until Enlist takes it, so a failed or duplicate one is freed on return.
 */
#include "editor/model/source_opening.h"

#include <algorithm>
#include <memory>
#include <span>

#include "callback/texts/common.h"
#include "callback/texts/model.h"
#include "editor/model/device_formats.h"
#include "editor/model/file_search.h"
#include "editor/model/hooks.h"
#include "editor/model/project.h"
#include "editor/settings/devices.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "libs/media/path.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/module.h"
#include "libs/win/wait_cursor.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

// This reader does not say that its PAL files have the even field first.
constexpr std::string_view kEvenFirstPalReader = "81A9A050 - C86F - 11D0 - 8FF8 - 00A024D249D0";
constexpr int kPalHeight = 576;

uint64_t TicksOf(FILETIME time) {
    return uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

bool IsRgba(const ImageFormatStruct& format) {
    return media::EqualNoCase(media::FieldText(format.Guid), FormatId::kRgba);
}

void CloseAllReaders(SourceStruct* source) {
    for (int quality = 0; quality < kQualityCount; ++quality) CloseSourceReaders(source, quality);
}

std::unique_ptr<SourceStruct> NewSource(const FileNames& names, const SourceRequest& request) {
    auto source = std::make_unique<SourceStruct>();
    source->Kind = request.kind;
    source->FileName = source->GivenName = names;
    source->Wanted = request.wanted;
    return source;
}

// Runs for each quality read, but the first one with a start time decides. A TapeStart that is
// already set is left alone, also when the source is reopened.
void TakeTapeInfo(SourceStruct& source, int quality, const ReadingFileInfoStruct& info) {
    if (source.TapeStart != 0 || info.StartMs == 0) return;
    source.HasTapeTimecode = true;
    source.DropFrame = info.Flags & ReadingFlag::kDropFrame;
    if (const ImageFormatStruct* format = source.FirstImageFormat(quality)) {
        // With pictures, times are counted at the file's own frame rate; sound has no such rate
        // and goes through MsToFrames. TapeLength receives the end position here, not a duration.
        source.TapeStart = MsToFramesAt(*format, info.StartMs);
        source.TapeLength = MsToFramesAt(*format, info.EndMs);
        source.TapeFlagC = true;
    } else if (source.FirstAudioFormat(quality)) {
        source.TapeStart = MsToFrames(info.StartMs);
        source.TapeLength = MsToFrames(info.EndMs);
        source.TapeFlagA = source.TapeFlagB = true;
    }
    if (source.TapeName.empty()) source.TapeName = media::FieldText(info.TapeName);
}

void TakeFileInfo(SourceStruct& source, int quality, const ReadingFileInfoStruct& info) {
    const auto images = FormatList(info.ImageFormats, info.ImageFormatCount);
    const auto sounds = FormatList(info.AudioFormats, info.AudioFormatCount);
    const ListLock lock;
    // The formats are copied, since ReadFileInfo has the plugin release those in info when it
    // returns.
    source.ImageFormats[quality].assign(images.begin(), images.end());
    source.AudioFormats[quality].assign(sounds.begin(), sounds.end());
    // For PCM the block size is worked out from the channels, whatever the reader said: 16-bit
    // stereo gives 2 * 2 = 4 bytes, 8-bit stereo 2.
    for (AudioFormat& format : source.AudioFormats[quality]) {
        if (format.Is(FormatId::kPcm16)) format.BlockAlign = format.Channels * 2;
        if (format.Is(FormatId::kPcm8)) format.BlockAlign = format.Channels;
    }
    source.FileTime[quality] = TicksOf(info.FileTime);
    source.VideoLength[quality] = info.FrameCount;
    source.AudioLength[quality] = info.SampleCount;
    // These flags are shared by both qualities, so with two files open the one read last decides.
    source.HasVideo = info.FrameCount > 0;
    source.HasAudio = info.SampleCount > 0;
    // A single frame with sound is not a still, as the sound gives it a length.
    source.IsStill = info.FrameCount == 1 && !source.HasAudio;
    source.ReaderFlags = info.Flags;
    if (source.ReaderDeviceID[quality] == kEvenFirstPalReader && !images.empty() &&
        images[0].Height == kPalHeight) {
        source.ReaderFlags |= FieldFlag::kEvenFirst;
    }
    TakeTapeInfo(source, quality, info);

    const HMODULE module = source.ReaderModule[quality];
    source.ReadImageFrame[quality] = FIND_EXPORT(module, AVFILE_ReadImageFrame);
    source.ReleaseImageFrame[quality] = FIND_EXPORT(module, AVFILE_ReleaseFormatFromReadImageFrame);
    source.ReadAudioSamples[quality] = FIND_EXPORT(module, AVFILE_ReadAudioSamples);
    source.ReleaseAudioSamples[quality] = FIND_EXPORT(module, AVFILE_ReleaseFormatFromReadAudioSamples);
}

// Opens the wanted qualities of one media source.
class MediaOpener {
public:
    // forSecondHalf: the file is known to the project, so nobody is asked and no twin is looked for.
    MediaOpener(const LibraryList& list, SourceStruct& source, const SourceRequest& request,
                bool forSecondHalf)
        : list_(list), source_(source), request_(request), forSecondHalf_(forSecondHalf) {}

    // The source itself, the one that the list already has for the file, or null.
    SourceStruct* Run() {
        // Only TakeFileInfo sets this again, so a source that opens no file does not keep an old
        // value.
        source_.IsStill = false;
        source_.Wanted = request_.wanted;
        for (int quality = 0; quality < kQualityCount; ++quality) {
            if (!OpenQuality(quality)) return GiveUp(nullptr);
            // The twin is looked for after opening, when the real path and the halves are known. A
            // source being reopened is in the project already and must not be swapped for another.
            if (!source_.Open[quality] || request_.reopen || forSecondHalf_) continue;
            if (SourceStruct* twin = FindTwin()) return GiveUp(twin);
        }
        // With no file open nothing tells which halves exist, so the requested ones are assumed
        // and the source stays in the project offline.
        if (!source_.Open[kFinalFiles] && !source_.Open[kThumbnailFiles]) AssumeWantedHalves();
        return &source_;
    }

private:
    // Also closes a quality that had opened well before the other one failed. A reopened source
    // lives on after this, so its halves must hold sensible values.
    SourceStruct* GiveUp(SourceStruct* result) {
        CloseAllReaders(&source_);
        AssumeWantedHalves();
        return result;
    }

    void AssumeWantedHalves() {
        source_.HasAudio = request_.wantAudio;
        source_.HasVideo = request_.wantVideo;
    }

    // False when the whole source has to be given up; a quality that merely stays closed is no failure.
    bool OpenQuality(int quality) {
        const bool preferred = quality == kFinalFiles ? OpenFinals : OpenThumbnails;
        // A required request opens the file even if the preferences leave this quality closed.
        const bool toOpen = request_.wanted[quality] && (preferred || request_.required);
        const std::string& given = request_.names[quality];

        // The playlists may hold the reader of a file that stays the same.
        if (toOpen && source_.Open[quality] && source_.Reader[quality] &&
            source_.FileName[quality] == given) {
            // The reader stays, but lengths, formats and halves are taken from it again.
            return ReadFileInfo(quality);
        }
        CloseSourceReaders(&source_, quality);
        // Set even if the quality is not opened, so that a closed quality still knows its file.
        source_.FileName[quality] = given;
        if (!toOpen) return true;

        DirectoryList& directories = MediaDirectoriesOf(source_, quality);
        std::optional<std::string> path = FindMediaFile(given, directories);
        // Nobody is asked here, so the given path is tried as it stands and OpenReader reports a
        // failure.
        if (!path && forSecondHalf_) path = given;
        // If the user declines, or the question is turned off, a required request fails as a
        // whole; another one goes on with this quality offline.
        if (!path && AgreesToBrowse(given)) {
            path = BrowseForMediaFile(given, request_.wantVideo);
        } else if (!path && request_.required) {
            return false;
        }
        // A file that is not found or does not open costs only this quality. One that opens but
        // cannot be used makes ReadFileInfo return false, which gives up the whole source.
        if (!path || !OpenReader(quality, *path)) {
            source_.Wanted[quality] = false;
            return true;
        }
        // The test looks at the last folder: for media\DEFAULT\a.wav it is "DEFAULT", and the
        // directory joins the media directories. Other places are remembered as import
        // directories.
        const bool inDefaultProject =
            media::EqualNoCase(media::FileNameOf(media::FolderOf(given)), "DEFAULT");
        RememberDirectoryOf(*path, inDefaultProject ? directories : ImportMediaDirectories);
        return ReadFileInfo(quality);
    }

    static bool AgreesToBrowse(const std::string& path) {
        if (!AskForMissingFiles) return false;
        const int answer = AskMessage(Text::AskFindMissingFile, MB_YESNOCANCEL | MB_ICONEXCLAMATION, path);
        // No refuses this one file; Cancel also turns the question off for the files that follow.
        if (answer == IDCANCEL) AskForMissingFiles = false;
        return answer == IDYES;
    }

    bool OpenReader(int quality, const std::string& path) {
        // A wave file holds no pictures, so it goes to the audio device even when the request
        // wants both halves.
        const bool isWave = request_.wantAudio && media::EqualNoCase(media::ExtensionOf(path), "wav");
        char id[kIdLength] = {};
        char iid[kIdLength] = {};
        // The buffer carries the preferred device into the call and is read back afterwards, so
        // the source records what the call left there.
        media::CopyText(id, (request_.wantVideo && !isWave ? VideoWriterID : AudioWriterID)[quality]);
        PluginPath pluginPath(path);
        const int result = EXAVFILE_OpenFileForRead(id, iid, &source_.ReaderModule[quality],
                                                    &source_.Reader[quality], nullptr, nullptr, nullptr,
                                                    nullptr, &pluginPath, &VideoWritingFormats[quality],
                                                    &AudioWritingFormats[quality], request_.readerOption);
        // Only a result of 0 brings a message; a negative one fails as well, but without a word
        // from here.
        if (result == 0) ShowMessage(Text::CannotOpenFile, request_.names[quality]);

        // Path and device are recorded even when opening failed. Open alone tells whether the
        // reader can be used.
        source_.FileName[quality] = path;
        source_.ReaderDeviceID[quality] = id;
        source_.ReaderDeviceIID[quality] = iid;
        source_.Open[quality] = result > 0;
        return result > 0;
    }

    bool ReadFileInfo(int quality) {
        const HMODULE module = source_.ReaderModule[quality];
        void* const reader = source_.Reader[quality];
        ReadingFileInfoStruct info;
        const bool answered = EXAVFILE_GetReadingFileInfo(module, reader, &info) > 0;
        // Runs on every way out, after TakeFileInfo has made its copies. Without an answer there
        // are no formats to release.
        const media::ScopeExit release([&] {
            if (answered) EXAVFILE_ReleaseFormatsFromGetReadingFileInfo(module, reader, &info);
        });

        const bool hasVideo = answered && info.FrameCount > 0;
        const bool hasAudio = answered && info.SampleCount > 0;
        if (!hasVideo && !hasAudio) {
            ShowMessage(Text::TroubleReadingFile, source_.FileName[quality]);
            return false;
        }
        const auto images = FormatList(info.ImageFormats, info.ImageFormatCount);
        // Pictures must be available as RGBA. A file with sound only has an empty image list and
        // passes.
        const bool lacksRgba = !images.empty() && std::none_of(images.begin(), images.end(), IsRgba);
        // True for a file with just one half when that half was not asked for, such as a sound
        // file where only pictures are wanted. A file with both halves never counts.
        const bool isOtherHalf =
            hasVideo != hasAudio && !(hasVideo ? request_.wantVideo : request_.wantAudio);
        if (lacksRgba || (request_.reopen && isOtherHalf)) {
            // On reopening this stays silent, because ReopenItemReaders shows its own message once
            // it has restored the former file.
            if (!request_.reopen) ShowMessage(Text::ReaderLacksFormats, MyLoadString(Text::ContactMaker));
            source_.FileName[quality].clear();
            return false;
        }
        TakeFileInfo(source_, quality, info);
        return true;
    }

    // A file with pictures and sound is usually in the list as two sources, one for each half. One half
    // cannot stand in for the other: a project holding the file's sound alone would open its pictures as
    // that sound, and have no pictures to place.
    SourceStruct* FindTwin() {
        if (source_.HasAudio && source_.HasVideo) {
            // Hiding the sound lets the search find a source with the pictures alone, and the
            // other way round. The half that alone is wanted is never hidden, and ScopedValue
            // restores each flag before the next search.
            for (bool* const half : {&source_.HasAudio, &source_.HasVideo}) {
                const bool wantedAlone = half == &source_.HasAudio
                                             ? request_.wantAudio && !request_.wantVideo
                                             : request_.wantVideo && !request_.wantAudio;
                if (wantedAlone) continue;
                const media::ScopedValue without(*half, false);
                if (SourceStruct* twin = FindSourceLike(list_, &source_)) return twin;
            }
        }
        return FindSourceLike(list_, &source_);
    }

    const LibraryList& list_;
    SourceStruct& source_;
    // The list and the source are references and must outlive the opener; the request is a copy.
    const SourceRequest request_;
    bool forSecondHalf_;
};

SourceStruct* Enlist(LibraryList& list, SourceStruct* source) {
    LibraryListAdd(list, source);
    // Media with pictures needs the scale effect's module, and effects and transitions need their
    // own. Bins have HasVideo set too, but nothing to load.
    if (source->HasVideo && !source->IsBin()) hooks::LoadEffectModule(source);
    return source;
}

SourceStruct* AddNewMedia(LibraryList& list, const SourceRequest& request, bool forSecondHalf) {
    auto source = NewSource(request.names, request);
    SourceStruct* const result = MediaOpener(list, *source, request, forSecondHalf).Run();
    // Ownership moves to the list only if Run returned the new source itself. For a twin or null
    // the unique_ptr frees it.
    return result == source.get() ? Enlist(list, source.release()) : result;
}

SourceStruct* ReopenMedia(LibraryList& list, const SourceRequest& request) {
    SourceStruct* const source = request.reopen;
    // Pending previews may still read through the readers that are about to be closed.
    hooks::CancelPreviewRequests();
    // The envelopes belong to the old file; empty ones count as not yet built.
    source->Waveforms = {};
    const bool opened = MediaOpener(list, *source, request, false).Run();
    MarkLibraryViewStale();
    // A source that failed to open is not freed, since its items still point to it.
    return opened ? Enlist(list, source) : nullptr;
}

SourceStruct* AddModule(LibraryList& list, const SourceRequest& request) {
    // The names are normalized in a copy. The request keeps the name as given for the file search
    // and the message.
    FileNames names = request.names;
    if (!NormalizePluginName(request.kind, names[kFinalFiles])) return nullptr;
    if (SourceStruct* known = FindSourceByNames(list, names)) return known;

    const auto path =
        FindModuleFile(request.kind, names[kFinalFiles], request.names[kFinalFiles], request.statedPath);
    if (!path) {
        ShowMessage(Text::TroubleReadingFile,
                    request.statedPath.empty() ? request.names[kFinalFiles] : request.statedPath);
        return nullptr;
    }
    auto source = NewSource(names, request);
    // GivenName keeps the normalized name, while FileName takes the path that was found. Different
    // names can lead to one file, hence the second look through the list.
    source->FileName[kFinalFiles] = *path;
    if (SourceStruct* known = FindSourceByNames(list, source->FileName)) return known;

    if (const auto file = win::File::OpenForReading(*path))
        source->FileTime[kFinalFiles] = TicksOf(file.LastWriteTime());
    // Until the module is queried its extension serves as device: "blur.8bf" gives "8BF", which
    // IsFilterModule tests for.
    source->ReaderDeviceID[kFinalFiles] = media::ToUpper(media::ExtensionOf(*path));
    source->HasVideo = true;
    return Enlist(list, source.release());
}

// A bin source has no file, so its names alone decide whether the list has it already.
SourceStruct* AddBinSource(LibraryList& list, const SourceRequest& request) {
    if (SourceStruct* known = FindSourceByNames(list, request.names)) return known;
    auto source = NewSource(request.names, request);
    source->HasVideo = true;
    return Enlist(list, source.release());
}

}  // namespace

SourceStruct* AddMediaItem(LibraryList& list, const SourceRequest& request) {
    const win::WaitCursor wait;
    // Set before the outcome is known, so a failed attempt marks the project as modified too.
    ProjectModified = true;
    // Only media has readers to open again; a source of another kind is returned unchanged.
    if (request.reopen) return request.reopen->IsMedia() ? ReopenMedia(list, request) : request.reopen;
    switch (request.kind) {
        case SourceKind::Effect:
        case SourceKind::Transition: return AddModule(list, request);
        case SourceKind::Media: return AddNewMedia(list, request, false);
        case SourceKind::Bin: return AddBinSource(list, request);
        default: return nullptr;
    }
}

// Makes a second source for a file the project already uses. The twin search is left out, as it
// could return the source of the first half.
SourceStruct* ReopenMediaItem(LibraryList& list, const SourceRequest& request) {
    const win::WaitCursor wait;
    ProjectModified = true;
    return AddNewMedia(list, request, true);
}

void CloseSourceReaders(SourceStruct* source, int quality) {
    if (source->Reader[quality] && !source->Items.empty()) hooks::CancelPreviewRequests();
    // The functions below belong to the reader's module, so they are cleared before it is closed
    // and nothing can call into it afterwards.
    source->Open[quality] = false;
    source->ReadImageFrame[quality] = source->ReleaseImageFrame[quality] = nullptr;
    source->Reader2ReadImageFrame[quality] = source->Reader2ReleaseImageFrame[quality] = nullptr;
    source->ReadAudioSamples[quality] = source->ReleaseAudioSamples[quality] = nullptr;

    // The references clear the source's own fields, so closing the same quality twice does no
    // harm.
    const auto close = [](HMODULE& module, void*& reader) {
        if (module) EXAVFILE_CloseReadingFile(module, reader);
        module = nullptr;
        reader = nullptr;
    };
    close(source->ReaderModule[quality], source->Reader[quality]);
    close(source->Reader2Module[quality], source->Reader2[quality]);
}

SourceFile::SourceFile(const SourceStruct& source, int quality)
    : deviceId(source.ReaderDeviceID[quality]),
      deviceIid(source.ReaderDeviceIID[quality]),
      path(source.FileName[quality]) {}

bool SourceFile::Delete() const {
    // An empty path is refused here and never reaches the device.
    PluginPath pluginPath(path);
    return !pluginPath.Empty() && EXAVFILE_DeleteFile(deviceId.c_str(), deviceIid.c_str(), &pluginPath);
}

}  // namespace corvel
