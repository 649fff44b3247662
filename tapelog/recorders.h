// The recording devices of a batch capture: opened once when the job starts, showing live video in the
// editor's monitor while nothing is captured, and the level meter that follows them.
#pragma once

#include <windows.h>

#include "pluginhost/include/recording.h"

namespace tape {

struct TapeJob;

struct Recorders {
    HMODULE videoModule = nullptr;
    void* videoHandle = nullptr;
    HMODULE audioModule = nullptr;  // the video ones when the video recorder records the audio
    void* audioHandle = nullptr;
    RecordingInfoStruct videoInfo;
    RecordingInfoStruct audioInfo;
    bool videoRecordsAudio = false;
    bool oneFile = false;
};

// Whether the audio has a recorder of its own.
bool SeparateAudioRecorder(const TapeJob& job);

// True when every recorder that the job names was opened and described. Turns pass-through on.
bool OpenRecorders(TapeJob& job);
void CloseRecorders(TapeJob& job);
void SetPassThrough(TapeJob& job, bool on);

// The recording device's own settings dialog: an accepted format becomes the job's, and the recorders
// open again with it.
void VideoRecordingSettings(HWND parent);
void AudioRecordingSettings(HWND parent);

// Samples the recorder's (or, in a print, the player's) levels for the meter every 33 ms, until stopped.
void StartMeter(TapeJob& job);
void StopMeter(TapeJob& job);

}  // namespace tape
