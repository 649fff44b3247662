/*
 * Serves as a writing device, a playback device and an effect in one module, all steered and
 * observed through one shared Studio. A test fetches it with StudioState, sets refusals and
 * callbacks there, and reads back the strings of letters in which the writer and the playlists
 * note their calls. Playlists render real video trees, so drawn frames can be compared, but their
 * position is whatever the test has set.
 */
#include "tests/fakes/studio_devices.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "libs/media/text.h"
#include "libs/render/device_trees.h"
#include "libs/render/nodes.h"
#include "libs/win/file.h"
#include "plugins/common/playlist.h"
#include "plugins/common/writing.h"

namespace {

// Searches depth first and gives the first match, or null. Instance and data must both agree, so
// nodes that share an instance are told apart by their data.
PlaylistNode* FindNodeByInstance(PlaylistNode* tree, const void* instance, const void* data) {
    if (!tree || (tree->Instance == instance && tree->Data == data)) return tree;
    for (PlaylistNode* child : tree->Inputs()) {
        if (PlaylistNode* found = FindNodeByInstance(child, instance, data)) return found;
    }
    return nullptr;
}

Studio studio;

class NotingWriter final : public plugin::Writer {
public:
    explicit NotingWriter(const OpenFileForWriteStruct& request)
        : image_(MakeImageFormat(studio.writerGuid, 0, 0)),
          sound_(MakePcmFormat(48000, 2)),
          broken_(std::strstr(request.Path->Text(), "broken")) {}

    bool GetInfo(WritingFileInfoStruct& info) override {
        info = {.ImageFormats = &image_,
                .ImageFormatCount = 1,
                .AudioFormats = &sound_,
                .AudioFormatCount = 1,
                .PassCount = studio.passCount};
        return true;
    }

    bool WriteFrame(WriteNextVideoFrameStruct& frame) override {
        // The count does not move on, so trying the same frame again fails again.
        if (broken_ && frames_ == kBrokenFrame) return false;
        // Notes a pass number only when it changes, starting from 0: one frame each in passes 1
        // and 2 gives "1V2V".
        if (std::exchange(pass_, frame.Pass) != frame.Pass) studio.writes += std::to_string(pass_);
        if (studio.onFrame) studio.onFrame(frames_);
        ++frames_;
        return Note('V');
    }

    bool WriteSamples(WriteNextAudioSamplesStruct&) override { return Note('A'); }
    // A refused segment leaves no letter behind.
    bool WriteSegment(WriteSegmentStruct&) override { return studio.takesSegments && Note('S'); }
    bool Finish() override { return !studio.failsToClose; }

private:
    static bool Note(char call) {
        studio.writes += call;
        return true;
    }

    ImageFormatStruct image_;
    AudioFormatStruct sound_;
    const bool broken_;
    int frames_ = 0;
    int pass_ = 0;
};

class Player final : public plugin::Playlist {
public:
    // A request with an image format makes a picture playlist; otherwise it is a sound playlist
    // and the audio format must be there.
    explicit Player(const OpenPlaylistStruct& request) : video_(request.ImageFormat) {
        if (video_) image_ = MakeImageFormat(FormatId::kRgba, 0, 0, ImageFlag::kAlphaInvalid);
        if (video_) wanted_ = *request.ImageFormat;
        if (!video_) sound_ = *request.AudioFormat;
    }

    bool GetInfo(PlaylistInfoStruct& info) override {
        info = {.ImageFormats = &image_,
                .ImageFormatCount = video_,
                .AudioFormats = &sound_,
                .AudioFormatCount = !video_};
        return true;
    }

    bool AddSegment(AddSegmentToPlaylistStruct& segment) override {
        // Keeps the caller's record by pointer, so it must live as long as it is held. Only
        // picture segments get a tree; for sound it stays null.
        Held held{&segment, video_ ? render::VideoTree::Prepare(segment, wanted_) : nullptr};
        if (video_ && (!held.tree || (studio.refusesLayers && segment.Tree->ChildCount > 1))) return false;
        // False when a segment with the same start is already held.
        return held_.emplace(segment.Start, std::move(held)).second;
    }

    bool ClearSegments(const ClearSegmentFromPlaylistStruct& range) override {
        // Removes only segments that lie wholly in the range: one from 10 to 30 survives clearing
        // 0 to 25, but not 0 to 30.
        std::erase_if(held_, [&](const auto& entry) {
            return entry.first >= range.Start &&
                   entry.first + entry.second.segment->Length <= range.Start + range.Length;
        });
        return true;
    }

    bool UpdateItem(const UpdateItemInPlaylistStruct& update) override {
        // Looks for the node by its old data and reports whether it is there; the tree is not
        // changed.
        PlaylistNode* const node =
            FindNodeByInstance(At(update.Start).segment->Tree, update.Instance, update.OldData);
        return node && !studio.refusesUpdates;
    }

    bool DrawFrame(const DrawFrameStruct& request) override {
        const render::VideoFrame frame = At(request.Frame).tree->Render(request.Frame, wanted_, {}, {});
        if (frame) studio.drawn.assign(frame.Pixels(), frame.Pixels() + wanted_.ImageSize);
        return static_cast<bool>(frame);
    }

    bool Queue(const QueuePlayingStruct& range) override {
        // Index 1 is the picture's range and 0 the sound's. It is kept even when the call is then
        // refused.
        studio.lastQueued[video_] = range;
        return (video_ || !studio.soundRefusesQueue) && Note('Q');
    }
    bool Start() override { return !studio.refusesStart && Note('G'); }
    bool Stop() override { return Note('X'); }

    int GetPosition(GetPositionStruct& position) override {
        // The test's position counts frames at 25 a second; for sound at 48000 Hz, position 50
        // becomes sample 96,000.
        position.Position = video_ ? studio.position : studio.position * sound_.SamplesPerSecond / 25;
        return studio.positionAnswer;
    }

private:
    struct Held {
        AddSegmentToPlaylistStruct* segment;
        std::unique_ptr<render::VideoTree> tree;
    };

    // Finds the last segment that starts at or before the position: with starts 0 and 100, 99
    // gives the first and 100 the second. Some segment must start there or earlier, and its end is
    // not checked.
    const Held& At(int position) const { return std::prev(held_.upper_bound(position))->second; }

    // Capitals are the picture's calls and small letters the sound's, so one string shows how the
    // two interleave.
    bool Note(char call) const {
        studio.transport += video_ ? call : static_cast<char>(std::tolower(call));
        return true;
    }

    const bool video_;
    ImageFormatStruct image_;
    ImageFormatStruct wanted_;
    AudioFormatStruct sound_;
    std::map<int, Held> held_;
};

}  // namespace

const plugin::DeviceDescription& plugin::WritingDevice() {
    static const DeviceDescription device{
        kStudioDeviceId, kStudioDeviceId, "Studio", 2, Capability::kVideo | Capability::kAudio,
        {"std"},         {"Studio"}};
    return device;
}

bool plugin::SetWritingSettings(SetSettingsStruct& settings) {
    settings.OutputImageFormat = MakeImageFormat(FormatId::kRgba, 160, 120);
    settings.OutputAudioFormat = MakePcmFormat(48000, 2);
    settings.OutputImageFormat.Rate = 30;
    settings.OutputImageFormat.Scale = 1;
    settings.Result = 1;
    return true;
}

bool plugin::GetFreeTime(GetFreeTimeOnDriveStruct& request) {
    const auto room = studio.freeFrames.find(request.Directory);
    // An entry for the directory wins; without one, a name containing "full" has room for a single
    // frame.
    request.FrameCount = room != studio.freeFrames.end()          ? room->second
                         : std::strstr(request.Directory, "full") ? 1
                                                                  : 1'000'000;
    request.SampleCount = 1'000'000'000;
    return true;
}

std::unique_ptr<plugin::Writer> plugin::OpenWriter(OpenFileForWriteStruct& request) {
    // Creates the file empty first, so a path that cannot be written gives no writer.
    return win::WriteWholeFile(request.Path->Text(), {}) ? std::make_unique<NotingWriter>(request) : nullptr;
}

CORVEL_EXPORT Studio* StudioState() {
    return &studio;
}

CORVEL_EXPORT int AVFILE_QueryInterfacePlaying(InterfaceInfoStruct* info) {
    return Describe(plugin::WritingDevice(), info);
}

CORVEL_EXPORT int AVFILE_OpenPlaylist(void** handle, OpenPlaylistStruct* request) {
    return plugin::Playlist::HandOut(handle, [&] { return std::make_unique<Player>(*request); });
}

CORVEL_EXPORT int AVFILE_QueryInterfaceEffect(EffectQueryRecord* query) {
    query->EffectCount = 1;
    return media::CopyText(query->DeviceID, kStudioDeviceId);
}

// The single char only gives each instance an address of its own; AVFILE_CloseEffect deletes it.
CORVEL_EXPORT int AVFILE_OpenEffect(void** instance, int, EffectInstanceRecord*) {
    *instance = new char;
    return 1;
}

CORVEL_EXPORT int AVFILE_GetInfoEffect(void*, int, EffectInfoRecord* info) {
    // Static because the caller receives a pointer to it.
    static ImageFormatStruct format = MakeImageFormat(FormatId::kRgba, 0, 0);
    info->MinInputs = info->MaxInputs = info->ImageFormatCount = 1;
    info->ImageFormats = &format;
    info->Name = "Studio effect";
    info->Flags = studio.infoFlags;
    return 1;
}

CORVEL_EXPORT int AVFILE_ExecuteEffectVideo(void* instance, int, VideoEffectStruct* call) {
    return studio.execute && studio.execute(instance, *call);
}

CORVEL_EXPORT int AVFILE_SetupEffectParamsVideo(void* instance, int, VideoEffectStruct* call) {
    // Called without a check, so the test must have set it, unlike execute, which may be left
    // empty.
    const int answer = studio.setup(instance, *call);
    // Adds one only when the answer says that a page stays open.
    studio.openPages += answer == kSetupPageOpen;
    return answer;
}

CORVEL_EXPORT int AVFILE_CloseSetupEffectParams(void*, int) {
    return studio.openPages--;
}

CORVEL_EXPORT int AVFILE_CloseEffect(void* instance, int, EffectCloseRecord* record) {
    delete static_cast<char*>(instance);
    // The parameters are released here, so they must come from malloc and not be used after
    // closing.
    std::free(record->Params);
    return 1;
}
