// What the editor calls of the tape library, tapelog.dll. Each export opens the tape window on a thread of
// the library's and answers it, or null; the callback comes on that thread when the window closes.
#pragma once

#include <windows.h>

#include "pluginhost/include/formats.h"
#include "pluginhost/include/record.h"

// One logged clip. Positions are frames of tape timecode.
struct BatchCaptureRecord {
    char FileName[1000] = {};  // without folder and extension
    char TapeName[256] = {};
    char Notes[1000] = {};
    uint32_t AudioTracks[4] = {};
    uint32_t VideoTrack = 0;
    int32_t FileStart = 0;
    int32_t ClipIn = 0;
    int32_t ClipOut = 0;
    int32_t FileEnd = 0;
    uint32_t TapeFlag2 = 0;  // still to be captured
    uint32_t Captured = 0;
    uint32_t DropFrame = 0;
    uint32_t Reserved = 0;
    uint32_t Flags = 0;  // bit 0: the clip may be edited and captured again
};
CORVEL_RECORD_SIZE(BatchCaptureRecord, 2312);

extern "C" {

// `clips` is copied at once; the callback's array is freed when it returns, and is null when no clip is
// left. A medium with a null among its seven values is not captured. `frameRate` serves until the deck
// tells its own.
HWND BatchCapture(HWND editor, const BatchCaptureRecord* clips, int count,
                  int (*done)(BatchCaptureRecord* clips, int count, int zero), const char* videoWriterId,
                  const char* videoWriterIid, ImageFormatStruct* videoWriterFormat,
                  const char* const* videoFolders, const char* videoRecorderId, const char* videoRecorderIid,
                  ImageFormatStruct* videoRecorderFormat, const char* audioWriterId,
                  const char* audioWriterIid, AudioFormatStruct* audioWriterFormat,
                  const char* const* audioFolders, const char* audioRecorderId, const char* audioRecorderIid,
                  AudioFormatStruct* audioRecorderFormat, HWND monitor, int percentOfDrive,
                  const char* defaultName, HINSTANCE instance, float frameRate);

// Prints the playlists or, when `programFile` is not empty, that file. The callback gets the tape's in
// point, in frames.
HWND ToTapedeck(HWND editor, int (*done)(int tapeIn), HMODULE videoPlayer, void* videoPlaylist,
                ImageFormatStruct* videoFormat, int startFrame, int frameCount, HMODULE audioPlayer,
                void* audioPlaylist, AudioFormatStruct* audioFormat, int startSample, int sampleCount,
                HWND monitor, int timelineOffsetFrames, HINSTANCE instance, int unused,
                const char* programFile);
}
