// The user's preferences. Each is named after its key in the settings file, misspellings included, and
// starts with its default. Flags are ints, nonzero when on. The main thread writes them.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

class CVexilIni;

namespace corvel {

// Start-up and projects

inline constexpr int kAskForProject = 0;
inline constexpr int kLoadLastProject = 1;
inline constexpr int kLoadNoProject = 2;
inline constexpr int kDefaultAutoSaveMinutes = 10;
inline constexpr int kMaxAutoSaveMinutes = 35000;  // about the longest period of a timer

inline int FirstTimeStarting = 1;
inline int LoadLastProject = kLoadNoProject;
inline int AutoSaveOn = kDefaultAutoSaveMinutes;  // minutes between autosaves, 0 for none
inline int UndoLevel = 8;
inline std::array<std::string, 4> RecentProjects;
inline std::string OnlineSupportAddress;

// Read at start-up and written at once by whoever changes them, not by SavePreferences.
inline int AskForLoginName = 0;
inline int ShowNewProjSettings = 1;

// The timeline

inline int ZoomLevel = 3;
inline int ZoomOnCursor = 1;
inline int PixelsBetweenTimelineLabels = 80;
inline int NormalPixelsBetweenTimelineLabels = 80;
inline int WidePixelsBetweenTimelineLabels = 240;
inline int VideoInSMPTE = 1;  // times are shown as timecode, else as frame counts
inline int GlobalisDropFrame = 0;
inline int TimelineOffset = 0;  // ms
inline int ShowStatusBar = 1;
inline int ShowStatusAtTop = 1;
inline int ShowByTitle = 0;
inline int ShowByEndPictures = 1;  // with neither, items show filmstrips
inline int ShowVolumeOn = 1;
inline int ShowTansparencyOn = 0;
inline int ShowMarkers = 1;
inline int SplitScreenDistance = 0;  // a third of the screen's height on a first start
inline int BYSize = 0;               // half the screen's height on a first start
inline int SoundWindowHeight = 30;
inline int MediaWindowHeight = 30;

// Snapping

inline constexpr int kSnapToVideoItems = 1;
inline constexpr int kSnapToAudioItems = 2;
inline constexpr int kSnapToMarkers = 4;

inline int SnapToInterface = 1;  // floating windows snap to each other
inline int SnapToMoveStrength = 5;
inline int SnapToMoveStrengthwSHIFT = 1;
inline int SnapToTrimStrength = 1;
inline int SnapToTrimStrengthwSHIFT = 5;
inline int SnapToAudioPref = kSnapToVideoItems | kSnapToAudioItems | kSnapToMarkers;
inline int SnapToVideoPref = kSnapToVideoItems | kSnapToAudioItems | kSnapToMarkers;

// Drag and drop. Lengths are frames, one second's worth on a first start.

inline int DefaultEffectLength = 30;
inline int DefaultTransLength = 30;
inline int DefaultSingleFrameLength = 30;
inline int HandleLength = 30;
inline int AddAudioTransWithVideo = 1;
inline int AddTansAtEnd = 1;
inline int AddTransFilmStyle = 0;
inline int DisplaceWhileDrag = 0;
inline int ChangeParamsOnDrop = 1;

// Playing, scrubbing and trimming

inline constexpr int kScrubAudio = 1;
inline constexpr int kScrubVideo = 2;
inline constexpr int kPreviewOnScreen = 1;
inline constexpr int kPreviewOnMonitor = 2;  // the playback device's external monitor

inline int LoopPlayback = 0;
inline int ScrubA_V = kScrubAudio | kScrubVideo;
inline int BlipScrub = 0;
inline int PreviewWhileDragItem = 0;
inline int PreviewWhileTrim = kPreviewOnScreen;
inline int ScrubRealTimeAreas = kPreviewOnMonitor;
inline int ScrubNONRealTimeAreas = kPreviewOnMonitor;
inline int ScrubImageSizeFactor = 1;  // previews are rendered at 1/1, 1/2, 1/4 or 1/8 of the frame size
inline int CTRLScrubImageSizeFactor = 1;
inline int AreaLength = 1000;  // ms viewed around a trim point
inline int RelativeModeTrimming = 0;

// Audio

inline double MasterGain = 0.0;  // dB
inline int UseMasterGainInFileRender = 0;
inline int NotifyOfAudioPeak = 1;

// The gain in dB at each position of a volume slider or graph; 204 is unity.
extern std::array<float, 256> VuSliderValues;

// Tracks, by quality (0 final, 1 thumbnail), and export

inline int VideoOn[2] = {1, 1};
inline int AudioOn[2] = {1, 1};
inline int ExportHasVideo = 1;
inline int ExportHasAudio = 1;
inline int AudioTypeIsVideoType = 0;  // the video writer interleaves the audio
inline int AddRenderBack_to_LIB = 1;
inline int ShowPreview = 0;  // while rendering

// Media and bins

inline int OpenFinals = 1;
inline int OpenThumbnails = 1;
inline int AutoSerchForAVPair = 1;
inline int DefaultFilterIndex = 1;
inline int LibTitlesAreFiles = 0;

// Where each import dialog starts: one entry for each FileUtilities device, then Add Media,
// Add Transitions and Add Effects. Start-up sizes it before LoadSettings fills it.
inline std::vector<std::string> ImportDirectories;

// Capture

inline int AllwaysEnableBatchCapture = 0;
inline int AutomaticNameing = 1;
inline int DeleteOrigFiles = 1;
inline int DontDeleteUnchanged = 0;
inline int IncludeEditsInLibOnly = 0;
inline int IncludeEditsInLibOnlyWithComp = 0;
inline int UpdateLeadInFrames = 0;
inline int UpdateLeadOutFrames = 0;

// Colours

inline COLORREF BackgroundColor = RGB(0, 0, 0);  // behind the composition's pictures
inline int NoBackgroundColor = 1;
inline std::array<COLORREF, 16> CustomColors;  // of the colour chooser

// Reads the preferences above and CurrentQuality; missing keys take their defaults. The default lengths
// follow the final video writing format, so the devices must have been negotiated.
void LoadPreferences(CVexilIni& ini);

// Writes them back. The bin preferences are written only when a bin window is open.
void SavePreferences(CVexilIni& ini, bool anyBinOpen);

// ImportDirectories apart, since their defaults come from the directory lists and the devices.
void LoadImportDirectories(CVexilIni& ini);

}  // namespace corvel
