// A tape library without decks. Its window writes down the clips that it is given, one a line in
// "tapelog.given" beside it, logs those that "tapelog.log" lists (a line "name tape in out video audio"),
// and closes again at once, handing all of them back.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "libs/media/text.h"
#include "libs/win/module.h"
#include "pluginhost/include/tape.h"

namespace {

std::string FolderOfThisModule() {
    // Its address lies inside this module, which is how the lookup below finds this DLL and not
    // the program that loaded it.
    static const char anchor = 0;
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &anchor, &self);
    return win::ModuleFolder(self);
}

// Replaces what an earlier call wrote; with a count of 0 the file is left empty.
void WriteDown(const std::string& path, const BatchCaptureRecord* clips, int count) {
    std::ofstream file(path, std::ios::trunc);
    for (int i = 0; i < count; ++i) {
        const BatchCaptureRecord& clip = clips[i];
        file << clip.FileName << '|' << clip.TapeName << '|' << clip.Notes << '|' << clip.ClipIn << '|'
             << clip.ClipOut << '|' << clip.VideoTrack << '|' << clip.AudioTracks[0] << clip.AudioTracks[1]
             << clip.AudioTracks[2] << clip.AudioTracks[3] << '|' << clip.Flags << '|' << clip.Captured
             << '\n';
    }
}

// Consumes the log: the file is deleted after reading, so its clips are handed over by one call
// only. A log that does not exist gives an empty list.
std::vector<BatchCaptureRecord> NewlyLogged(const std::string& path) {
    std::vector<BatchCaptureRecord> clips;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string name, tape;
        BatchCaptureRecord clip;
        int audio = 0;
        // Fields are split at blanks, so neither name may contain one. A line with a missing or
        // non-numeric field is skipped and the reading goes on.
        if (!(words >> name >> tape >> clip.ClipIn >> clip.ClipOut >> clip.VideoTrack >> audio)) continue;
        media::CopyText(clip.FileName, name);
        media::CopyText(clip.TapeName, tape);
        // The one audio number of the line sets the first two of the four tracks.
        clip.AudioTracks[0] = clip.AudioTracks[1] = audio;
        clip.FileStart = clip.ClipIn;
        clip.FileEnd = clip.ClipOut;
        clip.TapeFlag2 = 1;
        clip.Flags = 1;
        clips.push_back(clip);
    }
    // The stream must let go of the file first, since Windows would refuse to delete it while it
    // is open here.
    file.close();
    DeleteFileA(path.c_str());
    return clips;
}

}  // namespace

CORVEL_EXPORT HWND BatchCapture(HWND, const BatchCaptureRecord* clips, int count,
                                int (*done)(BatchCaptureRecord*, int, int), const char*, const char*,
                                ImageFormatStruct*, const char* const*, const char*, const char*,
                                ImageFormatStruct*, const char*, const char*, AudioFormatStruct*,
                                const char* const*, const char*, const char*, AudioFormatStruct*, HWND, int,
                                const char*, HINSTANCE, float) {
    const std::string folder = FolderOfThisModule();
    WriteDown(folder + "tapelog.given", clips, count);
    // A copy of its own, because the thread below may still be using the list after this call has
    // returned. The given clips come first, then the newly logged ones.
    std::vector<BatchCaptureRecord> all(clips, clips + count);
    for (const BatchCaptureRecord& clip : NewlyLogged(folder + "tapelog.log")) all.push_back(clip);

    const HWND window =
        CreateWindowA("STATIC", "Tape log", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The captures are by value for the same reason. The callback runs on this thread and may come
    // before the caller has received the window handle.
    std::thread([window, done, all]() mutable {
        done(all.empty() ? nullptr : all.data(), static_cast<int>(all.size()), 0);
        // Posted, not destroyed directly: a window can be destroyed only by the thread that
        // created it, so it closes once that thread handles its messages.
        PostMessageA(window, WM_CLOSE, 0, 0);
    }).detach();
    return window;
}
