// Batch capture runs over a host of our own: the camcorder records, the writers write and the fake deck plays
// the tape. What the tape window asks of the host is noted on its way there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <tuple>

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "callback/texts/capture.h"
#include "callback/texts/tape.h"
#include "libs/media/text.h"
#include "libs/win/module.h"
#include "libs/win/window.h"
#include "pluginhost/include/deck.h"
#include "pluginhost/include/format_catalogue.h"
#include "pluginhost/include/tape.h"
#include "tapelog/tapelog_resources.h"
#include "tests/fakes/studio_devices.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/plugins.h"
#include "tests/support/tools.h"
#include "tests/tapelog/tape_library.h"

namespace {

// Writes picture and sound into one AVI file.
constexpr char kAviWriter[] = "DA70E8C1-E6D6-11d1-8933-000094753E29";
constexpr char kAviWriterImplementation[] = "DA70E8C2-E6D6-11d1-8933-000094753E29";
constexpr char kWavWriter[] = "4347CEA1-3F28-11d1-8839-000094753E29";
// kVideoSettings, kCapture, kExit, kOptions and kStop are command ids, posted to the tape window
// in WM_COMMAND. The four cells are control ids inside the row of one clip.
constexpr int kVideoSettings = 0;
constexpr int kCapture = 26;
constexpr int kExit = 18;
constexpr int kOptions = 29;
constexpr int kFileCell = 55;
constexpr int kCheckCell = 51;
constexpr int kInCell = 53;
constexpr int kOutCell = 54;
constexpr int kStop = 6;
constexpr UINT kMeterLevels = WM_USER + 1;
constexpr UINT kMeterPeaks = WM_USER + 4;
constexpr uint8_t kSomeBytes[] = {1};

// The editor's level meter, as a window that keeps what it is posted.
struct Meter {
    // Guards posts, which the window procedure fills while a test reads them.
    std::mutex lock;
    std::vector<std::tuple<UINT, float, float>> posts;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kMeterLevels || message == kMeterPeaks) {
            Meter& meter = The();
            const std::lock_guard guard(meter.lock);
            // The two levels travel as the bits of 32-bit floats in the message's parameters, so
            // they are cut to 32 bits and reinterpreted. A numeric conversion would give huge
            // integers instead of levels.
            meter.posts.emplace_back(message, std::bit_cast<float>(static_cast<uint32_t>(wParam)),
                                     std::bit_cast<float>(static_cast<uint32_t>(lParam)));
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static Meter& The() {
        // The meter is allocated once and not destroyed, so a message that arrives while the
        // process shuts down still finds a valid lock and vector.
        static Meter& meter = *new Meter;
        return meter;
    }
};

// What the tape window handed the host, in order.
struct Noted {
    struct File {
        OpenFileForWriteStruct request;
        std::string path;
        HMODULE module;
        void* handle;
    };
    std::vector<std::tuple<OpenRecordingStruct, HMODULE, void*>> recordings;
    std::vector<std::vector<uint8_t>> recordingExtras;  // of the picture format, as the device saw it
    std::vector<File> files;
    std::vector<AddRecordingFileStruct> added;
    std::vector<RemoveRecordingFileStruct> removed;
    std::vector<std::pair<HMODULE, void*>> closed;
    std::vector<void*> meterHandles;
    std::vector<uint32_t> settingsFlags;
};

// Guards Calls. The functions below that stand before the host's own write to it while tests poll
// it, so take this lock for each access.
std::mutex NotedLock;
Noted Calls;
// Set by the constructor of Host. The functions that note calls forward to this module, so it has
// to be set before tapelog can reach them.
HMODULE PrivateHost = nullptr;

template <typename Function>
Function* HostCall(const char* name) {
    // The export is looked up at each call, because every new Host replaces PrivateHost and a kept
    // pointer would lead into the host of an earlier test.
    return win::FindExport<Function>(PrivateHost, name);
}

// Returns a copy made under the lock, so a test can examine it at leisure while the window goes on
// making calls. A test that waits for something has to call this again at each poll.
Noted NotedCalls() {
    const std::lock_guard guard(NotedLock);
    return Calls;
}

int OpenRecording(const char* id, const char* iid, HMODULE* module, void** handle,
                  OpenRecordingStruct* request) {
    // The host is called first, because module and handle are results of the call. The request is
    // noted as the call left it.
    const int result = HostCall<decltype(EXAVFILE_OpenRecording)>("EXAVFILE_OpenRecording")(id, iid, module,
                                                                                            handle, request);
    const std::lock_guard guard(NotedLock);
    Calls.recordings.emplace_back(*request, *module, *handle);
    const auto* extra = static_cast<const uint8_t*>(request->ImageFormat.ExtraData);
    // With no extra data the range is null to null and an empty vector is stored, so
    // recordingExtras stays in step with recordings, index by index.
    Calls.recordingExtras.emplace_back(extra, extra + (extra ? request->ImageFormat.ExtraSize : 0));
    return result;
}

int OpenFileForWrite(const char* id, const char* iid, HMODULE* module, void** handle,
                     OpenFileForWriteStruct* request) {
    // The request holds a pointer to its path, so the text itself is copied here. The File entry
    // then stays readable after the caller's object is gone.
    const std::string path = request->Path->Text();
    const int result = HostCall<decltype(EXAVFILE_OpenFileForWrite)>("EXAVFILE_OpenFileForWrite")(
        id, iid, module, handle, request);
    const std::lock_guard guard(NotedLock);
    Calls.files.push_back({*request, path, *module, *handle});
    return result;
}

int CloseFileForWrite(HMODULE module, void* handle) {
    {
        // The inner block frees the lock before the host is called. The mutex is not recursive, so
        // if the host's work led to another noted call on this thread while the lock was held, the
        // thread would block itself.
        const std::lock_guard guard(NotedLock);
        Calls.closed.emplace_back(module, handle);
    }
    return HostCall<decltype(EXAVFILE_CloseFileForWrite)>("EXAVFILE_CloseFileForWrite")(module, handle);
}

int AddRecordingFile(HMODULE module, void* handle, AddRecordingFileStruct* file) {
    {
        const std::lock_guard guard(NotedLock);
        // Noted before forwarding, so the entry holds the limits and flags as tapelog filled them
        // in, whatever the host does with the structure afterwards. It also means that a test can
        // see the entry before the host has finished adding the file.
        Calls.added.push_back(*file);
    }
    return HostCall<decltype(EXAVFILE_AddRecordingFile)>("EXAVFILE_AddRecordingFile")(module, handle, file);
}

int RemoveRecordingFile(HMODULE module, void* handle, RemoveRecordingFileStruct* file) {
    {
        const std::lock_guard guard(NotedLock);
        Calls.removed.push_back(*file);
    }
    return HostCall<decltype(EXAVFILE_RemoveRecordingFile)>("EXAVFILE_RemoveRecordingFile")(module, handle,
                                                                                            file);
}

int GetVUMeterRecording(HMODULE module, void* handle, GetVUMeterStruct* meter) {
    {
        const std::lock_guard guard(NotedLock);
        // Meter readings are noted outside a run too. One test waits for the first of them without
        // starting a capture.
        Calls.meterHandles.push_back(handle);
    }
    return HostCall<decltype(EXAVFILE_GetVUMeterRecording)>("EXAVFILE_GetVUMeterRecording")(module, handle,
                                                                                            meter);
}

int SetRecordingSettings(const char* id, char* iid, SetSettingsStruct* settings) {
    {
        const std::lock_guard guard(NotedLock);
        // Only the flags are kept, and they are read before the call, as the structure also
        // carries the answer back.
        Calls.settingsFlags.push_back(settings->Flags);
    }
    return HostCall<decltype(EXAVFILE_SetRecordingSettings)>("EXAVFILE_SetRecordingSettings")(id, iid,
                                                                                              settings);
}

// A copy of the host with tables of its own, beside the writers and the recorder that `recorder` names;
// tapelog.dll, beside the deck, calls that copy. The installed host serves a recorder that opens its own
// files.
struct Host {
    HMODULE tapelog = nullptr;
    HMODULE deck = nullptr;
    HMODULE studio = nullptr;

    explicit Host(const std::string& recorder) {
        // Whichever recorder the test parameter names is stored as camcorder.vxf, so jobs can ask
        // for "CAMCORDER" with either of them.
        test::WriteBytes(test::Scratch("camcorder.vxf"), test::ReadBytes(test::Fake(recorder)));
        test::WriteBytes(test::Scratch("camera.vxf"), test::ReadBytes(test::Fake("camera.vxf")));
        // The recorder and the camera must already lie in the scratch folder here, as the plugins
        // are loaded right after this copy of the host.
        PrivateHost = test::LoadPrivateHost({test::Installed("aviio.vxf"), test::Installed("audiodev.vxf"),
                                             test::Fake("studio_devices.vxf")});
        char ids[12][kIdLength] = {};
        CALL_PLUGIN(PrivateHost, LoadAllFileDlls, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6],
                    ids[7], ids[8], ids[9], ids[10], ids[11], "");
        test::LoadHost();
        // Finds the module that the host has already loaded from the scratch folder. Loading the
        // fake again from its own folder would give a second module with a state of its own, and
        // changes made there would not reach the writer in use.
        studio = GetModuleHandleA(test::Scratch("studio_devices.vxf").c_str());
        const std::string folder = test::Scratch("tape\\");
        CreateDirectoryA(folder.c_str(), nullptr);
        test::WriteBytes(folder + "tape_deck.vxf", test::ReadBytes(test::Fake("tape_deck.vxf")));
        tapelog = test::LoadTapeLibrary(folder);
        // First tapelog's imports from vxfile.dll are turned to the private copy, then seven of
        // them are replaced by the noting functions. These forward to the same copy, so a call
        // ends up in one set of tables whether it is noted or not.
        test::PointImportsAt(tapelog, "vxfile.dll", PrivateHost);
        const std::pair<const char*, void*> taps[] = {
            {"EXAVFILE_OpenRecording", reinterpret_cast<void*>(OpenRecording)},
            {"EXAVFILE_OpenFileForWrite", reinterpret_cast<void*>(OpenFileForWrite)},
            {"EXAVFILE_CloseFileForWrite", reinterpret_cast<void*>(CloseFileForWrite)},
            {"EXAVFILE_AddRecordingFile", reinterpret_cast<void*>(AddRecordingFile)},
            {"EXAVFILE_RemoveRecordingFile", reinterpret_cast<void*>(RemoveRecordingFile)},
            {"EXAVFILE_GetVUMeterRecording", reinterpret_cast<void*>(GetVUMeterRecording)},
            {"EXAVFILE_SetRecordingSettings", reinterpret_cast<void*>(SetRecordingSettings)},
        };
        for (const auto& [name, function] : taps) test::ReplaceImport(tapelog, "vxfile.dll", name, function);
        deck = LoadLibraryA((folder + "tape_deck.vxf").c_str());
        WNDCLASSA meter{.lpfnWndProc = Meter::Procedure,
                        .hInstance = GetModuleHandleA(nullptr),
                        .lpszClassName = "ODAudioMon"};
        // The class belongs to the process, so a later Host finds it registered and the call fails
        // without effect. The first registration goes on serving, with the same procedure.
        RegisterClassA(&meter);
    }

    // Returns the writer's live state by reference. What a test changes here, such as the free
    // room of a folder, is what the writer sees next.
    Studio& StudioWriter() const { return *win::FindExport<decltype(StudioState)>(studio, "StudioState")(); }
};

struct Returned {
    // Tells "not called yet" from "called with no records", which an empty vector alone could not
    // do.
    int calls = 0;
    std::vector<BatchCaptureRecord> records;
};
Returned Back;

int Done(BatchCaptureRecord* records, int count, int) {
    ++Back.calls;
    // A null list counts as empty whatever the count says, so no pointer arithmetic is done on it.
    Back.records.assign(records, records + (records ? count : 0));
    return 1;
}

// A clip of picture, of sound or of both, to be captured.
BatchCaptureRecord Clip(const char* name, int in, int out, bool video = true, bool audio = true) {
    BatchCaptureRecord clip;
    media::CopyText(clip.FileName, name);
    media::CopyText(clip.TapeName, "tape1");
    clip.VideoTrack = video;
    // Both sound tracks follow the one flag, so a clip has either two tracks of sound or none.
    clip.AudioTracks[0] = clip.AudioTracks[1] = audio;
    // Positions are frame numbers. At 25 frames a second 90000 is 01:00:00:00, and in and out are
    // stored as given, so a test can log a clip backwards by swapping them.
    clip.FileStart = clip.ClipIn = in;
    clip.ClipOut = clip.FileEnd = out;
    // Set before the run and expected to be 0 in the record of a captured clip.
    clip.TapeFlag2 = 1;
    clip.Flags = 1;
    return clip;
}

// What a test can vary about a capture; the defaults give one recorder for both media and one AVI
// writer. Tests name just the members that differ, and in a designated initializer these must come
// in the order declared here.
struct Job {
    const char* videoRecorder = "CAMCORDER";
    const char* audioRecorder = "CAMCORDER";  // null for a job without sound
    const char* videoWriter = kAviWriter;
    const char* videoWriterImplementation = kAviWriterImplementation;
    std::vector<std::string> folders = {"final"};
    int channels = 2;
    const char* pictureGuid = FormatId::kRgb24;
    bool ntsc = false;  // 29.97 frames a second, else 25
};

class TapeCapture : public testing::TestWithParam<const char*> {
protected:
    // The order matters: the scratch folder must exist before Host copies plugins into it, and the
    // deck must be loaded before its reset function can be found. Calls is cleared before the host
    // starts, so it holds nothing from an earlier test.
    void SetUp() override {
        test::EnterNewScratchFolder();
        {
            const std::lock_guard guard(NotedLock);
            Calls = {};
        }
        host_.emplace(GetParam());
        Back = {};
        Fake<void()>("FakeDeck_Reset")();
        const Ini ini = OpenIni();
        ini->SetString("DeckControl", "Model", "FAKE-DECK-1");
        // Tests store LeadIn, BoardDelayBC and MaxFrames. A value left over would move the frame
        // numbers that the next test expects.
        for (const char* key : {"LeadIn", "LeadOut", "BoardDelayBC", "MaxFrames"})
            ini->SetString("DeckControl", key, nullptr);
        CreateDirectoryA(test::Scratch("final").c_str(), nullptr);
    }

    void TearDown() override {
        // Tests may end with the window open. Those that closed it leave a handle in window_ that
        // is no longer a window, which the second condition catches. Waiting for the window to go
        // keeps it from running on into the next test.
        if (window_ && IsWindow(window_)) {
            PostMessageA(window_, WM_COMMAND, kExit, 0);
            EXPECT_TRUE(test::WaitUntil([&] { return !IsWindow(window_); }, 20'000));
        }
    }

    template <typename Function>
    Function* Fake(const char* name) const {
        // The caller states the function's type and nothing checks it against the export, so a
        // wrong signature compiles and fails only when called.
        return win::FindExport<Function>(host_->deck, name);
    }

    std::string DeckCalls() const {
        std::string text(100'000, '\0');
        // The result is limited to the buffer less one place for a closing null. A reported length
        // of 120,000 thus gives the first 99,999 characters, where a plain resize would append
        // null characters that the deck never wrote.
        text.resize(std::min<int>(Fake<int(char*, int)>("FakeDeck_Calls")(text.data(), 100'000), 99'999));
        return text;
    }

    // Builds the arguments from the job and opens the tape window. Folder lists and formats are
    // members, so the pointers handed over stay valid after this returns, until the next call of
    // Open rebuilds them. Settings in the ini file have to be stored before it.
    HWND Open(std::vector<BatchCaptureRecord> clips, const Job& job = {}) {
        folders_.clear();
        for (const std::string& folder : job.folders) folders_.push_back(test::Scratch(folder) + "\\");
        folderList_.clear();
        // A second loop, because folders_ may move its strings while it grows, and pointers taken
        // in the first loop could then dangle. The null pushed afterwards ends the list.
        for (const std::string& folder : folders_) folderList_.push_back(folder.c_str());
        folderList_.push_back(nullptr);
        // As the editor's settings give them.
        picture_ = MakeImageFormat(job.pictureGuid, 64, 48, 0);
        picture_.Rate = job.ntsc ? 30000 : 25;
        // 30000/1001 is 29.97 frames a second, held as a fraction so that long clips can be
        // counted without drift.
        picture_.Scale = job.ntsc ? 1001 : 1;
        // The writer's proposal is the base, as it brings the codec and its extra data. Size and
        // rate are then set to those of the picture, and ImageSize is worked out again for the new
        // size.
        pictureFile_ = WriterDefaults(job.videoWriter, job.videoWriterImplementation);
        pictureFile_.Width = 64;
        pictureFile_.Height = 48;
        pictureFile_.ImageSize = FormatImageSize(pictureFile_.Guid, 64, 48);
        pictureFile_.Rate = picture_.Rate;
        pictureFile_.Scale = picture_.Scale;
        sound_ = soundFile_ = MakePcmFormat(48000, job.channels);
        // Null means a job without sound, and then the writer of sound is null as well, though the
        // sound formats are still passed.
        const char* audio = job.audioRecorder;
        const auto start = win::FindExport<decltype(BatchCapture)>(host_->tapelog, "BatchCapture");
        window_ = start(nullptr, clips.data(), static_cast<int>(clips.size()), Done, job.videoWriter,
                        job.videoWriterImplementation, &pictureFile_, folderList_.data(), job.videoRecorder,
                        job.videoRecorder, &picture_, audio ? kWavWriter : nullptr,
                        audio ? kWavWriter : nullptr, &soundFile_, folderList_.data(), audio, audio, &sound_,
                        nullptr, 90, "DEFAULT", nullptr, job.ntsc ? 29.97f : 25);
        return window_;
    }

    // The picture format that the writer proposes, with the writer's own extra data.
    static ImageFormatStruct WriterDefaults(const char* id, const char* iid) {
        SetSettingsStruct settings{.Flags = SettingsFlag::kUseDefaults | SettingsFlag::kVideo};
        char implementation[kIdLength] = {};
        media::CopyText(implementation, iid);
        CALL_PLUGIN(PrivateHost, EXAVFILE_SetWritingSettings, id, implementation, &settings);
        return settings.OutputImageFormat;
    }

    HWND Row(int index) const {
        // A row's control id is its index in the list. The handle is looked up afresh each time
        // and is null when there is no such row.
        return GetDlgItem(FindWindowExA(window_, nullptr, "DECKWNDCLASS", nullptr), index);
    }
    bool Checked(int index) const {
        // The box tells whether the clip is still to be captured: it stays checked after a failed
        // run and is cleared by a successful one.
        return SendMessageA(GetDlgItem(Row(index), kCheckCell), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    void Exit() {
        PostMessageA(window_, WM_COMMAND, kExit, 0);
        // Waits for both the callback and the end of the window, in whichever order they come. A
        // stale count in Back would satisfy the first half at once, which is why tests that open a
        // window in a loop reset Back after each round.
        ASSERT_TRUE(test::WaitUntil([&] { return Back.calls > 0 && !IsWindow(window_); }, 20'000));
    }

    // Presses `button` of the next question about an existing file, and answers its text.
    static std::string AnswerFileQuestion(int button, const std::function<void()>& meanwhile = {}) {
        HWND dialog = nullptr;
        // The lambda stores the handle as it tests it, so the dialog found by the last poll is the
        // one used below. If none appears, the text returned makes the caller's comparison fail
        // with a readable reason.
        if (!test::WaitUntil([&] { return (dialog = FindWindowA(win::kDialogClass, "Confirm file delete")); },
                             10'000))
            return "no question";
        // Text and buttons are read before the press, since the dialog's controls are gone
        // afterwards.
        const std::string text = win::WindowText(GetDlgItem(dialog, kChoiceQuestion));
        const bool renames = GetDlgItem(dialog, kChoiceRenameButton) != nullptr;
        // Runs while the question is still open, for tests of what the tape window does meanwhile.
        if (meanwhile) meanwhile();
        PostMessageA(dialog, WM_COMMAND, button, 0);
        EXPECT_TRUE(test::WaitUntil([&] { return !IsWindow(dialog); }, 10'000));
        return text + (renames ? " [rename]" : "");
    }

    // A run ends with one of three messages: completed, capture interrupted or batch interrupted.
    // Waiting for any of them lets a test that expects success fail promptly on the wrong message
    // instead of running into its timeout.
    static bool RunEnded(const test::Messages& messages) {
        return messages.Count(Text::TapeBatchCompleted) + messages.Count(Text::TapeCaptureInterrupted) +
                   messages.Count(Text::TapeBatchInterrupted) >
               0;
    }

    static void Set(const char* key, const char* value) { OpenIni()->SetString("DeckControl", key, value); }

    // Starts the capture and waits for the run's last message.
    void CaptureToTheEnd(const test::Messages& messages) const {
        PostMessageA(window_, WM_COMMAND, kCapture, 0);
        ASSERT_TRUE(test::WaitUntil([&] { return RunEnded(messages); }, 30'000));
    }

    // Optional because the host can be built only in SetUp, once the test parameter and the
    // scratch folder are there.
    std::optional<Host> host_;
    std::vector<std::string> folders_;
    std::vector<const char*> folderList_;
    ImageFormatStruct picture_;
    ImageFormatStruct pictureFile_;
    AudioFormatStruct sound_;
    AudioFormatStruct soundFile_;
    HWND window_ = nullptr;
};

using TapeCaptureEither = TapeCapture;

TEST_P(TapeCaptureEither, AClipIsCapturedFromItsLeadInToItsLeadOut) {
    // Asked, the camcorder answers its delay of 0 frames.
    Set("BoardDelayBC", "666");
    ASSERT_NE(Open({Clip("shore", 90000, 90045)}), nullptr);
    const test::Messages messages(IDYES);
    PostMessageA(window_, WM_COMMAND, kCapture, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return !messages.Texts().empty() && RunEnded(messages); }, 30'000));
    EXPECT_EQ(messages.Count(Text::TapeBatchCompleted), 1)
        << testing::PrintToString(messages.Texts()) << DeckCalls();
    // The question about the tape and the closing message; a warning in between would make it
    // three.
    EXPECT_EQ(messages.Texts().size(), 2u) << testing::PrintToString(messages.Texts());
    // The tape plays to 90045 + 5 = 90050. The events are set one frame ahead of the ends of the
    // recording: 90000 - 1 = 89999 and 90050 - 1 = 90049.
    EXPECT_NE(DeckCalls().find("Play 0 90000 90050 10@89999 11@90049 0@89999 0@90049"), std::string::npos)
        << DeckCalls();

    const Noted noted = NotedCalls();
    // One file of picture and sound, 45 frames and the lead-out of 5, from 01:00:00:00 to 01:00:02:00.
    ASSERT_EQ(noted.added.size(), 1u);
    const AddRecordingFileStruct& added = noted.added[0];
    EXPECT_EQ(added.Flags, RecordFlag::kVideoWithAudio);
    EXPECT_EQ(added.FrameLimit, 50);
    // 50 frames at 25 a second last 2 s, which is 96,000 samples at 48 kHz.
    EXPECT_EQ(added.SampleLimit, 96'000);
    ASSERT_EQ(noted.removed.size(), 1u);
    EXPECT_EQ(noted.removed[0].Flags, RecordFlag::kVideoWithAudio);
    // What is taken out must be the very file that was put in.
    EXPECT_EQ(noted.removed[0].WriterModule, added.WriterModule);
    EXPECT_EQ(noted.removed[0].WriterHandle, added.WriterHandle);
    if (std::string_view(GetParam()) == "camcorder_disk.vxf") {
        // It writes its files itself.
        EXPECT_TRUE(noted.files.empty());
        EXPECT_TRUE(noted.closed.empty());
        // For a recorder that writes its own files, 1 fills both fields. Neither is a real module
        // or handle, so code that receives them must compare before using them.
        EXPECT_EQ(added.WriterModule, reinterpret_cast<HMODULE>(1));
        EXPECT_EQ(added.WriterHandle, reinterpret_cast<void*>(1));
    } else {
        ASSERT_EQ(noted.files.size(), 1u);
        const Noted::File& file = noted.files[0];
        EXPECT_EQ(file.path, folders_[0] + "shore");
        EXPECT_EQ(file.request.Flags, 0x11u);
        EXPECT_EQ(file.request.FrameCount, 50);
        EXPECT_EQ(file.request.SampleCount, 96'000);
        // 90000 / 25 = 3600 s, and the end counts the lead-out: 90050 / 25 = 3602 s.
        EXPECT_EQ(file.request.StartMs, 3'600'000);
        EXPECT_EQ(file.request.EndMs, 3'602'000);
        EXPECT_STREQ(file.request.TapeName, "tape1");
        EXPECT_EQ(added.WriterModule, file.module);
        EXPECT_EQ(added.WriterHandle, file.handle);
        // Closed exactly once, and with the pair that opening it returned.
        EXPECT_EQ(noted.closed, (std::vector<std::pair<HMODULE, void*>>{{file.module, file.handle}}));
    }
    // Counts the frames that can really be decoded, so a file whose header promises 50 but holds
    // fewer does not pass.
    EXPECT_EQ(test::Shell("ffprobe -v error -count_frames -select_streams v -show_entries "
                          "stream=nb_read_frames -of csv=p=0 final/shore.avi"),
              "50\n");
    // The records come back through Done when the window closes, so they can be checked only after
    // this.
    Exit();
    ASSERT_EQ(Back.records.size(), 1u);
    EXPECT_EQ(Back.records[0].TapeFlag2, 0u);
    EXPECT_EQ(Back.records[0].Captured, 1u);
}

// The two suite names are aliases of one fixture. They let this test run with both recorders while
// the tests below get just one.
INSTANTIATE_TEST_SUITE_P(Recorders, TapeCaptureEither,
                         testing::Values("camcorder.vxf", "camcorder_disk.vxf"));

using TapeCaptureWithCamcorder = TapeCapture;

TEST_P(TapeCaptureWithCamcorder, RecordersOfPictureAndOfSoundEachGetAFileOfTheClip) {
    // Only the recorder of the picture changes; the sound stays with the default "CAMCORDER", so
    // two devices take part.
    ASSERT_NE(Open({Clip("shore", 90000, 90045)}, {.videoRecorder = "CAMERA"}), nullptr);
    const test::Messages messages(IDYES);
    PostMessageA(window_, WM_COMMAND, kCapture, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return RunEnded(messages); }, 30'000));
    EXPECT_EQ(messages.Count(Text::TapeBatchCompleted), 1) << testing::PrintToString(messages.Texts());

    const Noted noted = NotedCalls();
    // The sound's recorder opens first, and the picture's is told of it.
    ASSERT_EQ(noted.recordings.size(), 2u);
    EXPECT_EQ(std::get<0>(noted.recordings[0]).Flags, RecordFlag::kAudio);
    EXPECT_EQ(std::get<0>(noted.recordings[1]).Flags, RecordFlag::kVideo);
    // The handle returned by the first opening is passed on in the second request, which is why
    // the order of the two matters.
    EXPECT_EQ(std::get<0>(noted.recordings[1]).PartnerHandle, std::get<2>(noted.recordings[0]));
    ASSERT_EQ(noted.files.size(), 2u);
    const OpenFileForWriteStruct& picture = noted.files[0].request;
    const OpenFileForWriteStruct& sound = noted.files[1].request;
    EXPECT_EQ(noted.files[1].path, folders_[0] + "shore");
    // The picture's file gets 50 frames and no samples, the sound's file no frames and 96,000
    // samples. A limit for the medium that a file does not hold is 0.
    EXPECT_EQ((std::array{picture.FrameCount, picture.SampleCount, sound.FrameCount, sound.SampleCount}),
              (std::array{50, 0, 0, 96'000}));
    for (const OpenFileForWriteStruct* file : {&picture, &sound}) {
        EXPECT_EQ(file->Flags, 0x11u);
        EXPECT_EQ(file->StartMs, 3'600'000);
        EXPECT_EQ(file->EndMs, 3'602'000);
    }
    EXPECT_EQ(sound.AudioFormat.SamplesPerSecond, 48000);
    ASSERT_EQ(noted.added.size(), 2u);
    EXPECT_EQ((std::array{noted.added[0].Flags, noted.added[1].Flags}),
              (std::array{RecordFlag::kVideo, RecordFlag::kAudio}));
    EXPECT_EQ((std::array{noted.added[0].FrameLimit, noted.added[0].SampleLimit, noted.added[1].FrameLimit,
                          noted.added[1].SampleLimit}),
              (std::array{50, 0, 0, 96'000}));
    EXPECT_EQ(noted.removed.size(), 2u);
    EXPECT_EQ(noted.closed.size(), 2u);
    // No stream is selected here, so a sound stream in the AVI file would add a second line. The
    // single 50 shows that the sound went elsewhere.
    EXPECT_EQ(test::Shell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "
                          "final/shore.avi"),
              "50\n");
}

TEST_P(TapeCaptureWithCamcorder, AClipLoggedBackwardsIsCapturedWithItsLeadsOutside) {
    ASSERT_NE(Open({Clip("shore", 90045, 90000)}), nullptr);
    const test::Messages messages(IDYES);
    PostMessageA(window_, WM_COMMAND, kCapture, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return RunEnded(messages); }, 30'000));
    EXPECT_EQ(messages.Count(Text::TapeBatchCompleted), 1) << testing::PrintToString(messages.Texts());
    // The same numbers as for the clip logged forwards. Leads laid around the points as logged
    // would fall inside the clip instead.
    EXPECT_NE(DeckCalls().find("Play 0 90000 90050 10@89999 11@90049"), std::string::npos) << DeckCalls();
    EXPECT_EQ(win::WindowText(GetDlgItem(Row(0), kInCell)), " 01:00:00:00");
    // The row shows the points in tape order. 45 frames are 1 s and 20 frames at 25 a second.
    EXPECT_EQ(win::WindowText(GetDlgItem(Row(0), kOutCell)), " 01:00:01:20");
}

// The deck plays from the lead-in, and the recorders start at the in event, the board's delay before it; a
// clip logged backwards too.
TEST_P(TapeCaptureWithCamcorder, ALeadInAndABoardDelayMoveTheStartBack) {
    Set("LeadIn", "10");
    Set("BoardDelayBC", "3");
    ASSERT_NE(Open({Clip("shore", 90000, 90045), Clip("back", 91045, 91000)}), nullptr);
    const test::Messages messages(IDYES);
    CaptureToTheEnd(messages);
    EXPECT_EQ(messages.Count(Text::TapeBatchCompleted), 1) << testing::PrintToString(messages.Texts());
    const std::string calls = DeckCalls();
    // Play starts at 90000 - 10 = 89990. The in event lies the board's delay and one frame before
    // that, 89990 - 3 - 1 = 89986, while the out event stays at 90049.
    EXPECT_NE(calls.find("Play 0 89990 90050 10@89986 11@90049"), std::string::npos) << calls;
    EXPECT_NE(calls.find("Play 0 90990 91050 10@90986 11@91049"), std::string::npos) << calls;
    const Noted noted = NotedCalls();
    ASSERT_EQ(noted.files.size(), 2u);
    // 10 frames of lead-in, 45 of clip and 5 of lead-out. The board's delay moves the event but
    // adds no frames.
    EXPECT_EQ(noted.files[0].request.FrameCount, 60);
    // 89990 / 25 = 3599.6 s.
    EXPECT_EQ(noted.files[0].request.StartMs, 3'599'600);
    ASSERT_EQ(noted.added.size(), 2u);
    EXPECT_EQ(noted.added[0].FrameLimit, 60);
    EXPECT_EQ(noted.added[1].FrameLimit, 60);
}

// A recorder that stops before the clip's end leaves the clip to be captured again.
TEST_P(TapeCaptureWithCamcorder, AClipWhoseRecorderStopsInTheMiddleIsNotCaptured) {
    // The clip's name is all that sets this run apart from an ordinary one, so the name makes the
    // recorder stop. Another name would take the case out of this test.
    ASSERT_NE(Open({Clip("halts", 90000, 90045)}), nullptr);
    const test::Messages messages(IDYES);
    CaptureToTheEnd(messages);
    EXPECT_EQ(messages.Count(Text::TapeCaptureInterrupted), 1) << testing::PrintToString(messages.Texts());
    EXPECT_EQ(messages.Count(Text::TapeBatchCompleted), 0);
    // The clip stays checked and its record says not captured, so another run would take it up
    // again.
    EXPECT_TRUE(Checked(0));
    Exit();
    ASSERT_EQ(Back.records.size(), 1u);
    EXPECT_EQ(Back.records[0].Captured, 0u);
}

TEST_P(TapeCaptureWithCamcorder, ClipsLoggedOutOfOrderAreCapturedInTapeOrder) {
    ASSERT_NE(Open({Clip("later", 91000, 91045), Clip("earlier", 90000, 90045)}), nullptr);
    const test::Messages messages(IDYES);
    PostMessageA(window_, WM_COMMAND, kCapture, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return RunEnded(messages); }, 30'000));
    EXPECT_EQ(messages.Count(Text::TapeBatchCompleted), 1) << testing::PrintToString(messages.Texts());
    const std::string calls = DeckCalls();
    const size_t earlier = calls.find("Play 0 90000 90050");
    ASSERT_NE(earlier, std::string::npos) << calls;
    // The search starts where the earlier clip was found, so it succeeds only if the later clip
    // was played after it.
    EXPECT_NE(calls.find("Play 0 91000 91050", earlier), std::string::npos) << calls;
    const Noted noted = NotedCalls();
    ASSERT_EQ(noted.files.size(), 2u);
    EXPECT_EQ(noted.files[0].path, folders_[0] + "earlier");
    EXPECT_EQ(noted.files[1].path, folders_[0] + "later");
}

TEST_P(TapeCaptureWithCamcorder, TheSoundOfADropFrameClipIsCountedAtTheDecksOwnRate) {
    // Gives the deck the exact rate of 30000/1001, while the job passes 29.97 as a float. The
    // expected numbers below tell the two apart.
    Fake<void(uint32_t, uint32_t, uint32_t)>("FakeDeck_SetRate")(30000, 1001, 1);
    // Ten minutes of drop-frame tape from 01:00:00;00, and the lead-out of 5.
    BatchCaptureRecord clip = Clip("long", 107892, 107892 + 17982);
    clip.DropFrame = 1;
    ASSERT_NE(Open({clip}, {.ntsc = true}), nullptr);
    const test::Messages messages(IDYES);
    PostMessageA(window_, WM_COMMAND, kCapture, 0);
    ASSERT_TRUE(test::WaitUntil([] { return !NotedCalls().added.empty(); }, 10'000))
        << testing::PrintToString(messages.Texts());
    // Stops the run as soon as the file is added. The limits are known by then, and ten minutes of
    // tape need not play.
    PostMessageA(window_, WM_COMMAND, kStop, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return RunEnded(messages); }, 30'000));
    const Noted noted = NotedCalls();
    // 17,987 frames of 1001/30000 s at 48 kHz.
    ASSERT_EQ(noted.files.size(), 1u);
    EXPECT_EQ(noted.files[0].request.Flags, 0x15u);
    // 17,987 × 1001 / 30000 × 48,000 is 28,807,979.2. Counted at a rounded 29.97 it would be
    // 28,808,008.
    EXPECT_EQ(noted.files[0].request.SampleCount, 28'807'979);
    // 107892 × 1001 / 30000 is 3599.9964 s. At 29.97 it would come out as a full hour.
    EXPECT_EQ(noted.files[0].request.StartMs, 3'599'996);  // 01:00:00;00 is 3.6 ms short of an hour
    EXPECT_EQ(noted.added[0].FrameLimit, 17'987);
    EXPECT_EQ(noted.added[0].SampleLimit, 28'807'979);
}

TEST_P(TapeCaptureWithCamcorder, ACaptureOfSoundAloneRecordsFromTheInPoint) {
    ASSERT_NE(Open({Clip("tone", 90000, 90045, false, true)}, {.videoRecorder = nullptr}), nullptr);
    const test::Messages messages(IDYES);
    PostMessageA(window_, WM_COMMAND, kCapture, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return RunEnded(messages); }, 30'000));
    EXPECT_EQ(messages.Count(Text::TapeBatchCompleted), 1) << testing::PrintToString(messages.Texts());
    EXPECT_NE(DeckCalls().find("Play 0 90000 90050 10@89999 11@90049"), std::string::npos) << DeckCalls();
    const Noted noted = NotedCalls();
    ASSERT_EQ(noted.recordings.size(), 1u);
    EXPECT_EQ(std::get<0>(noted.recordings[0]).Flags, RecordFlag::kAudio);
    ASSERT_EQ(noted.added.size(), 1u);
    EXPECT_EQ(noted.added[0].Flags, RecordFlag::kAudio);
    // The lead-out counts for sound as well: 50 frames of tape, not the clip's 45, give 2 s.
    EXPECT_EQ(noted.added[0].SampleLimit, 96'000);
    EXPECT_NEAR(std::stod(test::Shell("soxi -D final/tone.wav")), 2, 0.01);
    // The command lists the spectrum as pairs of frequency and strength, sorts by strength and
    // keeps the last line. std::stod reads the first number on it, the strongest frequency, which
    // should lie near 1000 Hz.
    EXPECT_NEAR(std::stod(test::Shell("sox final/tone.wav -n remix 1 stat -freq 2>&1 | grep '^[0-9]' | "
                                      "sort -gk2 | tail -1")),
                1000, 15);
}

TEST_P(TapeCaptureWithCamcorder, AClipIsCapturedOnlyAfterFiveSecondsOfTape) {
    // 00:00:05:00 leaves no tape to preroll over; a frame later does.
    for (const auto& [in, captured] : {std::pair{125, false}, std::pair{126, true}}) {
        SCOPED_TRACE(in);
        Fake<void()>("FakeDeck_Reset")();
        // Created anew in each round, so that the counts below start from zero.
        const test::Messages messages(IDYES);
        ASSERT_NE(Open({Clip("early", in, in + 25)}), nullptr);
        PostMessageA(window_, WM_COMMAND, kCapture, 0);
        ASSERT_TRUE(test::WaitUntil([&] { return RunEnded(messages); }, 30'000));
        EXPECT_EQ(messages.Count(Text::TapePrerollTooEarly), captured ? 0 : 1);
        EXPECT_EQ(messages.Count(captured ? Text::TapeBatchCompleted : Text::TapeCaptureInterrupted), 1)
            << testing::PrintToString(messages.Texts());
        // The clip that was refused remains checked and the captured one does not.
        EXPECT_EQ(Checked(0), !captured);
        Exit();
        Back = {};
    }
}

TEST_P(TapeCaptureWithCamcorder, ADeckThatFailsThePlayLaterEndsTheRun) {
    Fake<void(uint32_t, int)>("FakeDeck_SetBehaviour")(DeckCommandCode::kPlay, 2);
    ASSERT_NE(Open({Clip("shore", 90000, 90045)}), nullptr);
    const test::Messages messages(IDYES);
    PostMessageA(window_, WM_COMMAND, kCapture, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return RunEnded(messages); }, 30'000));
    const std::vector<std::string> texts = messages.Texts();
    // The question about the tape, the deck's error and the closing message. The error must come
    // second, which the index below relies on.
    ASSERT_EQ(texts.size(), 3u) << testing::PrintToString(texts);
    EXPECT_NE(texts[1].find("VTR Device Error."), std::string::npos) << texts[1];
    // A failing deck ends the run with the batch message, unlike a recorder that stops or a writer
    // that refuses, which end it with TapeCaptureInterrupted.
    EXPECT_EQ(messages.Count(Text::TapeBatchInterrupted), 1);
    EXPECT_TRUE(Checked(0));
}

TEST_P(TapeCaptureWithCamcorder, OneRecorderOfBothMediaIsOpenedOnceAndMetersThroughThePictures) {
    ASSERT_NE(Open({Clip("shore", 90000, 90045)}), nullptr);
    // No capture is started: opening the window is enough to open the recorder and to begin
    // reading its meter.
    ASSERT_TRUE(test::WaitUntil([] { return !NotedCalls().meterHandles.empty(); }, 5000));
    const Noted noted = NotedCalls();
    // One request carries both media, and the meter is read through the handle that it returned.
    ASSERT_EQ(noted.recordings.size(), 1u);
    const auto& [request, module, handle] = noted.recordings[0];
    EXPECT_EQ(request.Flags, RecordFlag::kVideo | RecordFlag::kAudio);
    EXPECT_EQ(request.AudioFormat.SamplesPerSecond, 48000);
    EXPECT_NE(request.WritingAudioFormat, nullptr);
    EXPECT_EQ(noted.meterHandles[0], handle);
}

TEST_P(TapeCaptureWithCamcorder, TheMeterShowsAMonoRecorderOnTheFirstLevel) {
    {
        const std::lock_guard guard(Meter::The().lock);
        // The meter outlives the tests, so levels of an earlier stereo recorder may still be in
        // it.
        Meter::The().posts.clear();
    }
    ASSERT_NE(Open({Clip("shore", 90000, 90045)}, {.channels = 1}), nullptr);
    const auto posts = [] {
        const std::lock_guard guard(Meter::The().lock);
        return Meter::The().posts;
    };
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            // Silence may be posted before sound arrives only if this wait is all that is
            // considered; the loop below is stricter and holds the posts collected so far to a
            // level above 0.3.
            return std::ranges::count_if(posts(), [](const auto& post) { return std::get<1>(post) > 0; }) >=
                   2;
        },
        5000));
    for (const auto& [message, first, second] : posts()) {
        EXPECT_GT(first, 0.3f) << message;
        EXPECT_EQ(second, 0.0f) << message;
    }
    Exit();
}

TEST_P(TapeCaptureWithCamcorder, APictureAndASoundOfOneNameNeedARecorderOfSound) {
    // Picture and sound of one name can share it when a recorder of sound is there. Without one,
    // the run must stop at the duplicate name before it asks for the tape.
    for (const char* audioRecorder : {"CAMCORDER", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(audioRecorder ? audioRecorder : "no recorder of sound");
        // The run starts by asking for the tape, and Cancel ends it.
        const test::Messages messages(IDCANCEL);
        ASSERT_NE(Open({Clip("shore", 90000, 90045, true, false), Clip("shore", 91000, 91045, false, true)},
                       {.audioRecorder = audioRecorder}),
                  nullptr);
        PostMessageA(window_, WM_COMMAND, kCapture, 0);
        // Waits for either message, so that the wrong outcome shows in the comparison below rather
        // than as a timeout.
        ASSERT_TRUE(test::WaitUntil(
            [&] {
                return messages.Count(Text::TapeInDeckQuestion) + messages.Count(Text::TapeDuplicateName) > 0;
            },
            10'000));
        EXPECT_EQ(messages.Count(Text::TapeDuplicateName), audioRecorder ? 0 : 1)
            << testing::PrintToString(messages.Texts());
        Exit();
        Back = {};
    }
}

TEST_P(TapeCaptureWithCamcorder, AClipLongerThanTheLimitIsCapturedOnlyWhenTheUserAgrees) {
    // One second of tape at most; the clip has 45 frames.
    Set("MaxFrames", "00:00:01:00");
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        const test::Messages messages(std::function<int(const std::string&)>([&](const std::string& text) {
            // The message adds details after the fixed text, hence the comparison of its
            // beginning. Anything else is cancelled, so an accepted clip gets as far as the
            // question about the tape and no further.
            return text.starts_with(MyLoadString(Text::TapeClipTooLong)) ? answer : IDCANCEL;
        }));
        ASSERT_NE(Open({Clip("shore", 90000, 90045)}), nullptr);
        PostMessageA(window_, WM_COMMAND, kCapture, 0);
        ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapeClipTooLong) == 1; }, 10'000));
        // The run asks for the tape; a stopped start does not, and lets the window close.
        Exit();
        EXPECT_EQ(messages.Count(Text::TapeInDeckQuestion), answer == IDOK ? 1 : 0);
        Back = {};
    }
}

TEST_P(TapeCaptureWithCamcorder, AWriterThatRefusesTheFileLeavesTheClipChecked) {
    // The writer makes no file in a folder that is not there.
    ASSERT_NE(Open({Clip("shore", 90000, 90045)}, {.videoWriter = kStudioDeviceId,
                                                   .videoWriterImplementation = kStudioDeviceId,
                                                   .folders = {"missing"}}),
              nullptr);
    const test::Messages messages(IDYES);
    PostMessageA(window_, WM_COMMAND, kCapture, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return RunEnded(messages); }, 30'000));
    // The whole list in order: the tape is asked for, the file is refused, the capture ends. No
    // message of completion follows.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{std::string(MyLoadString(Text::TapeInDeckQuestion)),
                                                          MyLoadString(Text::CannotAddCaptureFile),
                                                          MyLoadString(Text::TapeCaptureInterrupted)}));
    // The file is opened before the tape moves, so a refusal leaves the deck unplayed.
    EXPECT_EQ(DeckCalls().find("Play"), std::string::npos) << DeckCalls();
    EXPECT_TRUE(Checked(0));
}

TEST_P(TapeCaptureWithCamcorder, YesToAllDeletesEveryLaterFileUnasked) {
    // Files of both kinds for both clips. One answer has to cover the other file of the first clip
    // and those of the second.
    for (const char* name : {"one.avi", "one.wav", "two.avi", "two.wav"})
        test::WriteBytes(test::Scratch("final\\") + name, kSomeBytes);
    ASSERT_NE(Open({Clip("one", 90000, 90045), Clip("two", 91000, 91045)}), nullptr);
    // Cancel at the question about the tape ends the run before new files are made, so the folder
    // listing below shows the deletions alone.
    const test::Messages messages(IDCANCEL);
    PostMessageA(window_, WM_COMMAND, kCapture, 0);
    EXPECT_EQ(AnswerFileQuestion(kChoiceYesToAllButton),
              "Are you sure you want to delete the video file: one ? [rename]");
    ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapeInDeckQuestion) == 1; }, 10'000))
        << testing::PrintToString(messages.Texts());
    EXPECT_EQ(FindWindowA(win::kDialogClass, "Confirm file delete"), nullptr);
    EXPECT_EQ(test::Shell("ls final"), "");
}

TEST_P(TapeCaptureWithCamcorder, RenamingGivesTheClipTheNameThatTheWriterOffers) {
    test::WriteBytes(test::Scratch("final\\one.avi"), kSomeBytes);
    ASSERT_NE(Open({Clip("one", 90000, 90045)}), nullptr);
    const test::Messages messages(IDCANCEL);
    PostMessageA(window_, WM_COMMAND, kCapture, 0);
    // The start counts as a run: the options, which want the window idle, do not open over the question.
    EXPECT_EQ(
        AnswerFileQuestion(kChoiceRenameButton, [&] { PostMessageA(window_, WM_COMMAND, kOptions, 0); }),
        "Are you sure you want to delete the video file: one ? [rename]");
    ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapeInDeckQuestion) == 1; }, 10'000));
    // SendMessageA returns once the window procedure has handled the message. The checks below
    // therefore do not run ahead of a window that is still busy with the question.
    SendMessageA(window_, WM_NULL, 0, 0);
    EXPECT_EQ(FindWindowA(nullptr, "Batch capture - options"), nullptr);
    // The file stays, and the clip takes a name that no file has.
    const std::string renamed = win::WindowText(GetDlgItem(Row(0), kFileCell));
    EXPECT_NE(renamed, "one");
    EXPECT_FALSE(renamed.empty());
    EXPECT_EQ(test::Shell("ls final"), "one.avi\n");
}

TEST_P(TapeCaptureWithCamcorder, TheCaptureCardShowsTheRecordersDelayInPlaceOf666) {
    Set("BoardDelayBC", "666");
    ASSERT_NE(Open({}), nullptr);
    PostMessageA(window_, WM_COMMAND, kOptions, 0);
    HWND options = nullptr;
    ASSERT_TRUE(
        test::WaitUntil([&] { return (options = FindWindowA(nullptr, "Batch capture - options")); }, 5000));
    PostMessageA(options, WM_COMMAND, kSetupCardButton, 0);
    HWND card = nullptr;
    ASSERT_TRUE(
        test::WaitUntil([&] { return (card = FindWindowA(win::kDialogClass, "Batch capture")); }, 5000));
    EXPECT_EQ(win::WindowText(GetDlgItem(card, kBoardDelayField)), "0");
    // Until the dialog writes its values, the stored setting still asks the recorder.
    EXPECT_EQ(OpenIni()->GetInt("DeckControl", "BoardDelayBC", 0), 666);
    // Closed, the dialog writes down the delay that it showed.
    PostMessageA(card, WM_COMMAND, IDOK, 0);
    // The fallback of -1 keeps a missing key from passing for a stored 0.
    EXPECT_TRUE(
        test::WaitUntil([] { return OpenIni()->GetInt("DeckControl", "BoardDelayBC", -1) == 0; }, 5000));
    PostMessageA(options, WM_COMMAND, kOptionsClose, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(options); }, 5000));
}

TEST_P(TapeCaptureWithCamcorder, AFormatWithoutAGuidAsksForTheDefaultAndTheChosenOneBecomesTheJobs) {
    // The camcorder proposes a picture with 40 bytes of codec data, which it overwrites on release.
    ASSERT_NE(Open({}, {.pictureGuid = ""}), nullptr);
    PostMessageA(window_, WM_COMMAND, kVideoSettings, 0);
    // The first recording was opened with the window; choosing a format opens the recorder again,
    // which makes two.
    ASSERT_TRUE(test::WaitUntil([] { return NotedCalls().recordings.size() == 2; }, 5000));
    const Noted noted = NotedCalls();
    EXPECT_EQ(noted.settingsFlags, std::vector<uint32_t>{0x2B});
    std::vector<uint8_t> codecData(40);
    // The expected bytes run from 0x40 to 0x67. They are compared with a copy taken at the time of
    // the call, so the device's later overwriting cannot alter the evidence.
    for (size_t i = 0; i < codecData.size(); ++i) codecData[i] = static_cast<uint8_t>(0x40 + i);
    EXPECT_EQ(noted.recordingExtras[0], std::vector<uint8_t>{});
    EXPECT_EQ(noted.recordingExtras[1], codecData);
    EXPECT_EQ(std::get<0>(noted.recordings[1]).ImageFormat.Width, 64);
    EXPECT_STREQ(std::get<0>(noted.recordings[1]).ImageFormat.Guid, FormatId::kRgba);
    // The job opens with its own copy again, after the device has taken back its block.
    PostMessageA(window_, WM_COMMAND, kVideoSettings, 0);
    ASSERT_TRUE(test::WaitUntil([] { return NotedCalls().recordings.size() == 3; }, 5000));
    // Flags gather in order over both visits to the settings: 0x2B for the first, and 0x29 once
    // the job holds a chosen format.
    EXPECT_EQ(NotedCalls().settingsFlags, (std::vector<uint32_t>{0x2B, 0x29}));
    EXPECT_EQ(NotedCalls().recordingExtras[2], codecData);
}

TEST_P(TapeCaptureWithCamcorder, ClipsTakeTheFoldersInTurnWhileTheyHaveRoom) {
    // Minutes of tape, and seconds of room in each folder: the start stops when a clip fits in none.
    struct Case {
        int clips;
        std::vector<int> freeSeconds;
        bool fits;
    };
    // A clip is 1500 frames, 60 s, and its lead-out. With 100 s and 200 s, the two clips go to one
    // folder each. With 100 s and 70 s, two clips leave about 40 s and 10 s, and the third fits in
    // neither.
    for (const Case& room : {Case{2, {100, 200}, true}, Case{3, {100, 70}, false}}) {
        SCOPED_TRACE(room.clips);
        {
            const std::lock_guard guard(NotedLock);
            // The second round would otherwise find the files of the first at the indices it
            // checks.
            Calls = {};
        }
        Fake<void()>("FakeDeck_Reset")();
        // Plays the minutes of tape at a hundred times the speed, to stay within the wait of 30 s.
        // It follows the reset so that the reset cannot undo it.
        Fake<void(double)>("FakeDeck_SetPlaySpeed")(100);
        std::vector<BatchCaptureRecord> clips;
        for (int i = 0; i < room.clips; ++i)
            clips.push_back(Clip(("minute" + std::to_string(i)).c_str(), 90000 + 3000 * i, 91500 + 3000 * i));
        const test::Messages messages(IDYES);
        ASSERT_NE(Open(clips, {.audioRecorder = nullptr,
                               .videoWriter = kStudioDeviceId,
                               .videoWriterImplementation = kStudioDeviceId,
                               .folders = {"first", "second"}}),
                  nullptr);
        // Open fills folders_, so the folders can be prepared only after it. It has to happen
        // before the capture command, when their room is looked up.
        for (size_t i = 0; i < folders_.size(); ++i) {
            CreateDirectoryA(folders_[i].c_str(), nullptr);
            // Room is kept in frames under the full path with its closing backslash: 100 s become
            // 2500 frames.
            host_->StudioWriter().freeFrames[folders_[i]] = room.freeSeconds[i] * 25;
        }
        PostMessageA(window_, WM_COMMAND, kCapture, 0);
        if (room.fits) {
            ASSERT_TRUE(test::WaitUntil([&] { return RunEnded(messages); }, 30'000));
            EXPECT_EQ(messages.Count(Text::TapeBatchCompleted), 1)
                << testing::PrintToString(messages.Texts());
            const Noted noted = NotedCalls();
            ASSERT_EQ(noted.files.size(), 2u);
            EXPECT_EQ(noted.files[0].path, folders_[0] + "minute0");
            EXPECT_EQ(noted.files[1].path, folders_[1] + "minute1");
        } else {
            ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapeNoVideoRoom) == 1; }, 10'000));
            Exit();
            // The lack of room is the sole message, so the start stopped before even asking for
            // the tape.
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{MyLoadString(Text::TapeNoVideoRoom)});
            EXPECT_EQ(DeckCalls().find("Play"), std::string::npos) << DeckCalls();
        }
        // The round without room has closed its window already, and a second Exit would post to a
        // window that is gone.
        if (IsWindow(window_)) Exit();
        Back = {};
    }
}

// These tests run with the recorder that leaves its files to the host. Many of them inspect the
// requests for such files, and a recorder that writes its own makes none.
INSTANTIATE_TEST_SUITE_P(Recorders, TapeCaptureWithCamcorder, testing::Values("camcorder.vxf"));

}  // namespace
