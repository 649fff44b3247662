/*
 * Builds a project without windows for the engine tests, with the real plug-ins in a scratch
 * folder and fake studio devices beside them. The constructor installs the plug-in host once per
 * process, then sets the global settings afresh for each test; the destructor closes the project
 * and clears the shared device state. Tests make clips with ffmpeg, place them, and get pictures
 * back in two ways, as an export decoded from its file or as a frame drawn by the playback device.
 * The comparisons at the end say whether two such results agree.
 */
#include "tests/editor/engine/test_project.h"

#include <cstring>

#include "editor/base/abort.h"
#include "editor/base/program.h"
#include "editor/engine/host_callbacks.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_creation.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/preferences.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/module.h"
#include "pluginhost/include/vxfile.h"
#include "tests/support/plugins.h"

namespace corvel {
namespace {

constexpr char kAviWriter[] = "221A45C3-89EC-11d2-818D-00A0C96E62CA";
constexpr char kWavWriter[] = "4347CEA1-3F28-11d1-8839-000094753E29";

Studio& InstallStudio() {
    // The static lambda runs once in a process. The plug-ins are copied first, the executable's
    // vxfile.dll imports are then turned to the private host, and LoadHost comes after that, so
    // that calls through the imports reach the private host.
    static const HMODULE module = [] {
        for (const std::string& name : win::ListFiles(test::Installed("*.vxf"))) {
            test::WriteBytes(test::Scratch(name), test::ReadBytes(test::Installed(name)));
        }
        test::PointImportsAt(GetModuleHandleA(nullptr), "vxfile.dll",
                             test::LoadPrivateHost({test::Fake("studio_devices.vxf")}));
        test::LoadHost();
        for (const std::string& name : win::ListFiles(test::Installed("*.dat"))) {
            test::WriteBytes(ProgramDirectory() + name, test::ReadBytes(test::Installed(name)));
        }
        return LoadLibraryA(test::Scratch("studio_devices.vxf").c_str());
    }();
    // The exported state belongs to the module, so it outlives a test; assigning an empty value
    // here resets it and gives the reference that the fixture keeps.
    return *FIND_EXPORT(module, StudioState)() = {};
}

ItemStruct* AddItem(const std::string& path, SourceKind kind, int row, int start, int frames, int in) {
    // A .wav goes to a sound row, all else to a picture row; -1 stands for no row. Start 10, 20
    // frames and in 25 become start 400, in 1000 and out 1800 ms.
    const bool sound = media::ExtensionOf(path) == "wav";
    SourceStruct* const source =
        AddMediaItem(Library, {.names = {path, ""}, .kind = kind, .wantAudio = sound, .wantVideo = !sound});
    ItemStruct* const item = !source ? nullptr
                                     : AddItemFromSource(Library, source,
                                                         {.place = true,
                                                          .videoRow = sound ? -1 : row,
                                                          .audioRow = sound ? row : -1,
                                                          .start = FramesToMs(start),
                                                          .in = FramesToMs(in),
                                                          .out = FramesToMs(in + frames),
                                                          .effectNumber = kind == SourceKind::Media ? 0 : 1});
    if (!item) throw std::runtime_error("can't place " + path);
    RefreshPlayback(item->Start, item->End(), !sound);
    return item;
}

}  // namespace

ProjectTest::ProjectTest() : studio(InstallStudio()) {
    VideoWriterID[0] = kAviWriter;
    AudioWriterID[0] = kWavWriter;
    VideoPlayerID[0] = AudioPlayerID[0] = kStudioDeviceId;
    SetProjectFormat(kWidth, kHeight, 25);
    AudioWritingFormats[0] = AudioPlaylistFormats[0] = MakePcmFormat(48000, 2);
    // This relative name and Scratch below have to mean one folder, so the current directory must
    // be the scratch folder. MakeClip and Place depend on the same.
    CreateDirectoryA("renders", nullptr);
    VideoDirectories[0] = AudioDirectories[0] = {test::Scratch("renders\\")};
    PercentDrivesAllowedToBeFull = 100;
    BackgroundColor = RGB(10, 120, 200);
    MasterGain = UseMasterGainInFileRender = LoopPlayback = CursorFrame = 0;
    AbortFlag = ProjectModified = false;
    if (!OpenOverlaySources()) throw std::runtime_error("a built-in effect is missing");
}

ProjectTest::~ProjectTest() {
    CloseProject();
    CloseOverlaySources();
    // Cleared last, so that closing still meets the devices as the test left them, and no callback
    // of this test remains for the next.
    studio = {};
}

void ProjectTest::SetProjectFormat(int width, int height, int rate, int scale) {
    const auto format = [=](const char* guid) {
        ImageFormatStruct made =
            MakeImageFormat(guid, width, height, ImageFlag::kProgressive | ImageFlag::kAlphaInvalid);
        made.Rate = rate;
        made.Scale = scale;
        return made;
    };
    VideoWritingFormats[0] = format(FormatId::kRgb24);
    VideoPlaylistFormats[0] = format(FormatId::kRgba);
}

Pictures ProjectTest::MakeClip(const std::string& name, int frames, const std::string& options, int rate) {
    // A new seed for each clip keeps clips of the same length apart, and noise that changes with
    // time keeps a clip's frames apart. With the default options raw video loses nothing, so
    // decoded frames can be compared exactly.
    static int seed = 0;
    test::Ffmpeg(
        media::Format("-f lavfi -i testsrc2=s=%dx%d:r=%d,noise=alls=40:allf=t:all_seed=%d -frames:v %d "
                      "-c:v rawvideo %s %s",
                      kWidth, kHeight, rate, ++seed, frames, options.c_str(), name.c_str()));
    return test::DecodeFrames(name);
}

ItemStruct* ProjectTest::Place(const std::string& name, int row, int start, int frames, int in) {
    return AddItem(test::Scratch(name), SourceKind::Media, row, start, frames, in);
}

ItemStruct* ProjectTest::PlaceEffect(const std::string& modulePath, int row, int start, int frames) {
    return AddItem(modulePath, SourceKind::Effect, row, start, frames, 0);
}

void ProjectTest::SetOpacity(ItemStruct* item, int value) {
    item->PictureFlag = true;
    // One flat value over the whole material, from 0 for unseen to 255 for opaque. During a play,
    // UpdatePlayingGraphs passes the change on without a stop if the device takes it.
    item->Graphs[kOpacityGraph] = NewGraph(item->MaterialLength, value);
    UpdatePlayingGraphs(item);
}

ExportRequest ProjectTest::Request(const std::string& name) {
    const bool avi = name.ends_with(".avi");
    const bool wav = name.ends_with(".wav");
    // Formats and end time are read here, so a request made before an edit keeps the old length.
    return {.writerId = avi   ? kAviWriter
                        : wav ? kWavWriter
                              : kStudioDeviceId,
            .videoFormat = VideoWritingFormats[0],
            .audioFormat = AudioWritingFormats[0],
            .endMs = CompositionEndMs(),
            .path = test::Scratch(name),
            .video = !wav,
            .audio = !avi,
            .forUser = true};
}

Pictures ProjectTest::ExportPicturesAt(int rate, int scale, int endMs) {
    ExportRequest request = Request("rate.avi");
    request.videoFormat.Rate = rate;
    request.videoFormat.Scale = scale;
    request.endMs = endMs;
    EXPECT_EQ(ExportComposition(request), ExportResult::Written);
    return test::DecodeFrames("rate.avi");
}

Pictures ProjectTest::ExportPictures() {
    // A failed export does not end the test, so an earlier file is removed first; otherwise its
    // frames could be decoded as the new ones.
    DeleteFileA("out.avi");
    EXPECT_EQ(ExportComposition(Request("out.avi")), ExportResult::Written);
    return test::DecodeFrames("out.avi");
}

std::vector<int16_t> ProjectTest::ExportSound() {
    DeleteFileA("out.wav");
    EXPECT_EQ(ExportComposition(Request("out.wav")), ExportResult::Written);
    return test::DecodeSamples("out.wav");
}

test::Picture ProjectTest::Played(int frame) {
    studio.drawn.clear();
    DrawFrameStruct request{.Frame = frame};
    EXPECT_TRUE(EXAVFILE_DrawFrameFromPlaylist(VideoPlaylist.module, VideoPlaylist.handle, &request));
    return {kWidth, kHeight, studio.drawn};
}

test::Picture SolidPicture(COLORREF color) {
    test::Picture picture{kWidth, kHeight, {}};
    for (int i = 0; i < kWidth * kHeight; ++i) {
        // Blue, green, red, alpha: RGB(10, 120, 200) becomes 200, 120, 10, 255.
        picture.pixels.insert(picture.pixels.end(),
                              {GetBValue(color), GetGValue(color), GetRValue(color), 0xFF});
    }
    return picture;
}

testing::AssertionResult SamePicture(const test::Picture& actual, const test::Picture& expected,
                                     int tolerance) {
    const auto opaque = [](media::Bytes pixels) {
        // Alpha is every fourth byte; both sides are set to 255 in copies, so it can't decide the
        // result.
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0xFF;
        return pixels;
    };
    return test::Near(opaque(actual.pixels), opaque(expected.pixels), tolerance);
}

testing::AssertionResult SamePictures(const Pictures& actual, const Pictures& expected, int tolerance) {
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure() << actual.size() << " frames instead of " << expected.size();
    }
    for (size_t frame = 0; frame < actual.size(); ++frame) {
        if (auto same = SamePicture(actual[frame], expected[frame], tolerance); !same)
            return same << " in frame " << frame;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult ShowClipsUnderTheirTimes(const Pictures& written, double fps,
                                                  const std::vector<int>& cuts,
                                                  const std::vector<Pictures>& clips) {
    for (size_t frame = 0; frame < written.size(); ++frame) {
        // Frame 11 at 50 frames a second is project frame 5.5 when the project runs at 25. With
        // cuts at 0 and 4 it falls in clip 1 at 1.5, so clip frame 1 or 2 will do.
        const double inProject = frame / fps * ProjectFrameRate();
        size_t item = 0;
        while (item + 1 < clips.size() && inProject >= cuts[item + 1]) ++item;
        const Pictures& clip = clips[item];
        const double at = inProject - cuts[item];
        const auto shows = [&](double source) {
            // Past its last frame a clip counts as holding that frame, so clips must not be empty.
            return SamePicture(written[frame], clip[std::min(static_cast<size_t>(source), clip.size() - 1)]);
        };
        if (!shows(at) && !shows(at + 0.5)) {
            return testing::AssertionFailure() << "frame " << frame << " does not show clip " << item;
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace corvel
