// A minute of layers, played with sound in a window, on the output plug-in's preview sink with its GDI
// display and with its blit display on a stand-in for the display hardware. The recording sink listens in.
#include <set>
#include <string>

#include "callback/include/ini.h"
#include "libs/media/text.h"
#include "libs/win/sync.h"
#include "plugins/dv/dvoutput/preview_sink.h"
#include "tests/converter/sink_project.h"
#include "tests/fakes/memory_blit_sink.h"
#include "tests/support/bench.h"
#include "tests/support/plugins.h"

namespace corvel {
namespace {

constexpr int kRate = 25;
constexpr int64_t kFrameUs = 1'000'000 / kRate;
constexpr int kFrames = 60 * kRate;
constexpr int kClipFrames = 2 * kRate;

// A module that plays the preview sink, and counts what its displays presented.
struct Display {
    std::string suffix;
    HMODULE module;
    int64_t (*blits)() = nullptr;  // the frames that reached the stand-in hardware
};

Display Gdi() {
    return {"", GetModuleHandleA("dvoutput.vxf")};
}

Display BlitStandIn() {
    static const HMODULE module = LoadLibraryA(test::Fake("memory_blit_sink.vxf").c_str());
    return {" on the blit stand-in", module, FIND_EXPORT(module, MemoryBlitCount)};
}

class Playback : public SinkProjectTest {
protected:
    void PlaceLayers(int width, int height, int count) {
        SetProjectFormat(width, height, kRate);
        for (int row = 0; row < count; ++row) {
            const std::string name = media::Format("layer%d.avi", row);
            test::Ffmpeg(
                media::Format("-f lavfi -i testsrc2=s=%dx%d:r=%d,hue=h=%d -frames:v %d -c:v rawvideo "
                              "-pix_fmt yuyv422 %s",
                              width, height, kRate, 90 * row, kClipFrames, name.c_str()));
            for (int start = 0; start < kFrames; start += kClipFrames) {
                ItemStruct* const clip = Place(name, row, start, kClipFrames);
                if (row > 0) SetOpacity(clip, 128);
            }
        }
        test::Ffmpeg("-f lavfi -i sine=r=48000 -t 60 -ac 2 sound.wav");
        Place("sound.wav", 0, 0, kFrames);
    }

    void UseRealDevices(HWND window, const Display& display) {
        InterfaceInfoStruct soundCard;
        CALL_PLUGIN(GetModuleHandleA("audiodev.vxf"), AVFILE_QueryInterfacePlaying, &soundCard);
        AudioPlayerID[0] = soundCard.DeviceID;
        AudioPlayerIID[0] = soundCard.DeviceIID;

        const HMODULE output = GetModuleHandleA("dvoutput.vxf");
        sink.tapped = display.module;
        sink.frames.clear();
        // The desk has no DV device: play on the display.
        OpenIni()->SetBool("DDRAWSINK", "DV Output On", false);
        SetSettingsStruct settings{.Flags = SettingsFlag::kUseDefaults};
        CALL_PLUGIN(output, AVFILE_SetSinkSettings, &settings);
        VideoPlaylistFormats[0] = settings.OutputImageFormat;
        CALL_PLUGIN(output, AVFILE_ReleaseFormatFromSetSinkSettings, &settings);
        ReopenPlaylists();
        Call(EXAVFILE_UpdatePlaybackWindow, UpdatePlaybackWindowStruct{.Window = window});
    }

    static dv::FrameCounts CountedFrames(const Display& display) {
        dv::FrameCounts counts;
        CALL_PLUGIN(display.module, DVOUTPUT_GetFrameCounts, &counts.presented, &counts.dropped);
        return counts;
    }

    // `skipped` is the share of the frames that may not reach the display.
    void PlayAndReport(const std::string& layers, double skipped = 0.01) {
        for (const Display& display : {Gdi(), BlitStandIn()}) PlayAndReport(layers, display, skipped);
    }

    void PlayAndReport(const std::string& layers, const Display& display, double skipped) {
        const std::string name = layers + display.suffix;
        const win::OwnedWindow window(CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400,
                                                    nullptr, nullptr, nullptr, nullptr));
        const test::SoundRecorder listener;
        UseRealDevices(window.Get(), display);
        const dv::FrameCounts before = CountedFrames(display);
        const int64_t blitsBefore = display.blits ? display.blits() : 0;
        RunPlayCommand(PlayCommand::EntireProject);
        ASSERT_TRUE(IsPlaying);
        int64_t soundEndUs = 0;
        ASSERT_TRUE(test::WaitUntil(
            [&] {
                GetPositionStruct position;
                soundEndUs = win::NowUs();
                return EXAVFILE_GetPositionPlaying(AudioPlaylist.module, AudioPlaylist.handle, &position) <=
                       0;
            },
            120'000));
        ClosePlaylists();
        const dv::FrameCounts after = CountedFrames(display);
        if (display.blits) {
            EXPECT_EQ(after.presented - before.presented, display.blits() - blitsBefore);
        }

        // The sink hands out its lowest free buffer, so the buffers that were used tell its longest queue.
        std::set<void*> buffers;
        for (const RecordingSink::Frame& frame : sink.frames) buffers.insert(frame.record.Buffer);
        const int64_t pictureEndUs = sink.startUs + sink.frames.back().record.TimeUs + kFrameUs;
        const int64_t presented = after.presented - before.presented;
        test::Report(name + ": frames not presented / all",
                     static_cast<double>(std::max<int64_t>(kFrames - presented, 0)), kFrames, skipped);
        test::Report(name + ": frames dropped before the display / all",
                     static_cast<double>(after.dropped - before.dropped), kFrames, skipped);
        test::Report(name + ": ms between the ends / a frame", std::abs(pictureEndUs - soundEndUs) / 1e3,
                     kFrameUs / 1e3, 1);
        test::Report(name + ": longest queue / the display's 15", buffers.size(), 15, 0.5);
    }
};

TEST_F(Playback, ThreePalLayersWithAnEffect) {
    PlaceLayers(720, 576, 3);
    PlaceEffect(test::Installed("EFFECTS\\fadeblack.vfx"), 3, 0, kFrames);
    PlayAndReport("3 PAL layers, effect");
}

TEST_F(Playback, TwoHdLayers) {
    PlaceLayers(1920, 1080, 2);
    PlayAndReport("2 HD layers");
}

TEST_F(Playback, FourHdLayersSkipNothing) {
    PlaceLayers(1920, 1080, 4);
    PlayAndReport("4 HD layers", 0);
}

}  // namespace
}  // namespace corvel
