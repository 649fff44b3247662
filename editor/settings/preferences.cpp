#include "editor/settings/preferences.h"

#include <climits>
#include <cmath>

#include "callback/include/ini.h"
#include "editor/model/time_base.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {

std::array<float, 256> VuSliderValues = {
    -96.00f, -95.75f, -94.53f, -93.34f, -92.18f, -91.03f, -89.92f, -88.82f, -87.74f, -86.68f, -85.65f,
    -84.63f, -83.63f, -82.64f, -81.68f, -80.72f, -79.79f, -78.87f, -77.96f, -77.07f, -76.20f, -75.33f,
    -74.48f, -73.64f, -72.81f, -72.00f, -71.20f, -70.40f, -69.62f, -68.85f, -68.09f, -67.34f, -66.60f,
    -65.87f, -65.15f, -64.44f, -63.73f, -63.04f, -62.35f, -61.67f, -61.00f, -60.34f, -59.68f, -59.04f,
    -58.40f, -57.76f, -57.14f, -56.52f, -55.90f, -55.30f, -54.70f, -54.10f, -53.52f, -52.93f, -52.36f,
    -51.79f, -51.22f, -50.67f, -50.11f, -49.56f, -49.02f, -48.48f, -47.95f, -47.42f, -46.90f, -46.38f,
    -45.87f, -45.36f, -44.86f, -44.36f, -43.86f, -43.37f, -42.88f, -42.40f, -41.92f, -41.45f, -40.98f,
    -40.51f, -40.05f, -39.59f, -39.13f, -38.68f, -38.23f, -37.79f, -37.34f, -36.91f, -36.47f, -36.04f,
    -35.61f, -35.19f, -34.76f, -34.35f, -33.93f, -33.52f, -33.11f, -32.70f, -32.30f, -31.89f, -31.50f,
    -31.10f, -30.71f, -30.32f, -29.93f, -29.55f, -29.16f, -28.78f, -28.41f, -28.03f, -27.66f, -27.29f,
    -26.92f, -26.56f, -26.19f, -25.83f, -25.48f, -25.12f, -24.77f, -24.41f, -24.07f, -23.72f, -23.37f,
    -23.03f, -22.69f, -22.35f, -22.01f, -21.68f, -21.34f, -21.01f, -20.68f, -20.36f, -20.03f, -19.71f,
    -19.39f, -19.07f, -18.75f, -18.43f, -18.12f, -17.80f, -17.49f, -17.18f, -16.88f, -16.57f, -16.27f,
    -15.96f, -15.66f, -15.36f, -15.06f, -14.77f, -14.47f, -14.18f, -13.89f, -13.60f, -13.31f, -13.02f,
    -12.73f, -12.45f, -12.16f, -11.88f, -11.60f, -11.32f, -11.05f, -10.77f, -10.49f, -10.22f, -9.95f,
    -9.68f,  -9.41f,  -9.14f,  -8.87f,  -8.61f,  -8.34f,  -8.08f,  -7.81f,  -7.55f,  -7.29f,  -7.03f,
    -6.78f,  -6.52f,  -6.26f,  -6.01f,  -5.76f,  -5.51f,  -5.26f,  -5.01f,  -4.76f,  -4.51f,  -4.26f,
    -4.02f,  -3.77f,  -3.53f,  -3.29f,  -3.05f,  -2.81f,  -2.57f,  -2.33f,  -2.09f,  -1.86f,  -1.62f,
    -1.39f,  -1.15f,  -0.92f,  -0.69f,  -0.46f,  -0.23f,  0.00f,   0.11f,   0.23f,   0.35f,   0.47f,
    0.59f,   0.71f,   0.84f,   0.97f,   1.10f,   1.23f,   1.37f,   1.50f,   1.65f,   1.79f,   1.94f,
    2.09f,   2.24f,   2.40f,   2.56f,   2.72f,   2.89f,   3.06f,   3.24f,   3.42f,   3.61f,   3.80f,
    4.00f,   4.20f,   4.41f,   4.62f,   4.84f,   5.07f,   5.31f,   5.55f,   5.80f,   6.06f,   6.34f,
    6.62f,   6.92f,   7.22f,   7.55f,   7.88f,   8.24f,   8.61f,   9.01f,   9.43f,   9.87f,   10.35f,
    10.86f,  11.40f,  12.00f,
};

namespace {

constexpr char kComposition[] = "COMPOSITION";
constexpr char kOutput[] = "OUTPUT_SETTINGS";
constexpr char kThumbnails[] = "THUMBNAIL_SETTINGS";
constexpr char kFloater[] = "ITEMFLOATER";
constexpr char kPreview[] = "PREVIEW";
constexpr char kBins[] = "BINS - COMMON SETTINGS";
constexpr char kImports[] = "DEFAULT_DIRECTORIES";
constexpr char kSliders[] = "VUSLIDERVALUES";
constexpr char kCustomColors[] = "CustomColors";

constexpr int kMaxPixels = 32000;

template <int divisor>
int ScreenHeightOver() {
    return GetSystemMetrics(SM_CYSCREEN) / divisor;
}

int FramesInOneSecond() {
    const ImageFormatStruct& format = VideoWritingFormats[kFinalFiles];
    if (format.Rate <= 0 || format.Scale <= 0) return 30;
    return (format.Rate - 1) / format.Scale + 1;
}

// A whole-number preference. Its default is the value that its variable starts with, or a computed one.
// Only values that would be divided by or used as an index have bounds.
struct Preference {
    Preference(const char* section, const char* key, int& value, int minimum = INT_MIN, int maximum = INT_MAX)
        : section(section), key(key), value(value), initial(value), minimum(minimum), maximum(maximum) {}
    Preference(const char* section, const char* key, int& value, int (*compute)())
        : Preference(section, key, value) {
        computed = compute;
    }

    void Load(CVexilIni& ini) const {
        const int fallback = computed ? computed() : initial;
        const int stored = ini.GetInt(section, key, fallback);
        value = stored >= minimum && stored <= maximum ? stored : fallback;
    }

    const char* section;
    const char* key;
    int& value;
    int initial, minimum, maximum;
    int (*computed)() = nullptr;
};

const Preference kPreferences[] = {
    {kComposition, "FirstTimeStarting", FirstTimeStarting},
    {kComposition, "ZoomLevel", ZoomLevel},
    {kComposition, "PixelsBetweenTimelineLabels", PixelsBetweenTimelineLabels, 1, kMaxPixels},
    {kComposition, "NormalPixelsBetweenTimelineLabels", NormalPixelsBetweenTimelineLabels, 1, kMaxPixels},
    {kComposition, "WidePixelsBetweenTimelineLabels", WidePixelsBetweenTimelineLabels, 1, kMaxPixels},
    {kComposition, "UndoLevel", UndoLevel, 0},
    {kComposition, "ScrubA_V", ScrubA_V},
    {kComposition, "AllwaysEnableBatchCapture", AllwaysEnableBatchCapture},
    {kComposition, "ShowStatusBar", ShowStatusBar},
    {kComposition, "ShowStatusAtTop", ShowStatusAtTop},
    {kComposition, "SnapToInterface", SnapToInterface},
    {kComposition, "ShowByTitle", ShowByTitle},
    {kComposition, "ShowByEndPictures", ShowByEndPictures},
    {kComposition, "VideoInSMPTE", VideoInSMPTE},
    {kComposition, "LoopPlayback", LoopPlayback},
    {kComposition, "ShowPreview", ShowPreview},
    {kComposition, "OpenFinals", OpenFinals},
    {kComposition, "OpenThumbnails", OpenThumbnails},
    {kComposition, "PreviewWhileDragItem", PreviewWhileDragItem},
    {kComposition, "BlipScrub", BlipScrub},
    {kComposition, "UseMasterGainInFileRender", UseMasterGainInFileRender},
    {kComposition, "NotifyOfAudioPeak", NotifyOfAudioPeak},
    {kComposition, "ChangeParamsOnDrop", ChangeParamsOnDrop},
    {kComposition, "AutoSerchForAVPair", AutoSerchForAVPair},
    {kComposition, "LoadLastProject", LoadLastProject},
    {kComposition, "AddRenderBack_to_LIB", AddRenderBack_to_LIB},
    {kComposition, "ZoomOnCursor", ZoomOnCursor},
    {kComposition, "AutoSaveOn", AutoSaveOn, 0, kMaxAutoSaveMinutes},
    {kComposition, "ShowVolumeOn", ShowVolumeOn},
    {kComposition, "ShowTansparencyOn", ShowTansparencyOn},
    {kComposition, "ShowMarkers", ShowMarkers},
    {kComposition, "SnapToMoveStrength", SnapToMoveStrength},
    {kComposition, "SnapToMoveStrengthwSHIFT", SnapToMoveStrengthwSHIFT},
    {kComposition, "SnapToTrimStrength", SnapToTrimStrength},
    {kComposition, "SnapToTrimStrengthwSHIFT", SnapToTrimStrengthwSHIFT},
    {kComposition, "SnapToAudioPref", SnapToAudioPref},
    {kComposition, "SnapToVideoPref", SnapToVideoPref},
    {kComposition, "DeleteOrigFiles", DeleteOrigFiles},
    {kComposition, "DontDeleteUnchanged", DontDeleteUnchanged},
    {kComposition, "IncludeEditsInLibOnly", IncludeEditsInLibOnly},
    {kComposition, "IncludeEditsInLibOnlyWithComp", IncludeEditsInLibOnlyWithComp},
    {kComposition, "UpdateLeadInFrames", UpdateLeadInFrames},
    {kComposition, "UpdateLeadOutFrames", UpdateLeadOutFrames},
    {kComposition, "SoundWindowHeight", SoundWindowHeight, 1, kMaxPixels},
    {kComposition, "MediaWindowHeight", MediaWindowHeight, 1, kMaxPixels},
    {kComposition, "AutomaticNameing", AutomaticNameing},
    {kComposition, "InThumbMode", CurrentQuality, kFinalFiles, kThumbnailFiles},
    {kComposition, "AddTansAtEnd", AddTansAtEnd},
    {kComposition, "AddTransFilmStyle", AddTransFilmStyle},
    {kComposition, "DisplaceWhileDrag", DisplaceWhileDrag},
    {kThumbnails, "HasAudio", AudioOn[kThumbnailFiles]},
    {kThumbnails, "HasVideo", VideoOn[kThumbnailFiles]},
    {kOutput, "HasAudio", AudioOn[kFinalFiles]},
    {kOutput, "HasVideo", VideoOn[kFinalFiles]},
    {kOutput, "ExportHasAudio", ExportHasAudio},
    {kOutput, "ExportHasVideo", ExportHasVideo},
    {kOutput, "GlobalisDropFrame", GlobalisDropFrame},
    {kOutput, "TimelineOffset", TimelineOffset},
    {kOutput, "AudioTypeIsVideoType", AudioTypeIsVideoType},
    {kFloater, "AreaLength", AreaLength},
    {kFloater, "RelativeModeTrimming", RelativeModeTrimming},
    {kFloater, "PreviewWhileTrim", PreviewWhileTrim},
    {kFloater, "ScrubRealTimeAreas", ScrubRealTimeAreas},
    {kFloater, "ScrubNONRealTimeAreas", ScrubNONRealTimeAreas},
    {kPreview, "PreviewStartTime", PreviewStartTime},
    {kPreview, "PreviewEndTime", PreviewEndTime},
    {kBins, "DefaultFilterIndex", DefaultFilterIndex},
    {kBins, "LibTitlesAreFiles", LibTitlesAreFiles},
    {kComposition, "SplitScreenDistance", SplitScreenDistance, ScreenHeightOver<3>},
    {kComposition, "BYSize", BYSize, ScreenHeightOver<2>},
    {kComposition, "DefaultEffectLength", DefaultEffectLength, FramesInOneSecond},
    {kComposition, "DefaultTransLength", DefaultTransLength, FramesInOneSecond},
    {kComposition, "AddAudioTransWithVideo", AddAudioTransWithVideo, FramesInOneSecond},
    {kComposition, "DefaultSingleFrameLength", DefaultSingleFrameLength, FramesInOneSecond},
    {kComposition, "HandleLength", HandleLength, FramesInOneSecond},
};

constexpr struct {
    const char* key;
    int shift;
} kBackgroundChannels[] = {
    {"BackgroundColorRed", 0}, {"BackgroundColorGreen", 8}, {"BackgroundColorBlue", 16}};

// Calls `visit(key, element)` for an array that is stored under numbered keys.
void ForEachKey(const char* stem, auto& elements, auto visit) {
    int index = 0;
    for (auto& element : elements) visit(media::Format("%s%d", stem, index++).c_str(), element);
}

std::string GetPath(CVexilIni& ini, const char* section, const char* key, const std::string& fallback) {
    return std::string(ini.GetString(section, key, fallback.c_str())).substr(0, kMaxPathLength);
}

template <typename T>
void LoadDecibels(CVexilIni& ini, const char* section, const char* key, T& value) {
    constexpr double kBeyondAnyGain = 1000;
    const auto stored = media::ParseDouble(ini.GetString(section, key, ""));
    if (stored && std::abs(*stored) < kBeyondAnyGain) value = static_cast<T>(*stored);
}

// A FileUtilities device that also plays keeps its files in that quality's media directories.
const DirectoryList& ListOfDevice(int index) {
    char id[kIdLength] = "", iid[kIdLength] = "", name[kIdLength] = "";
    FILE_GetDeviceIDFileUtilities(Capability::kAudio | Capability::kVideo, id, iid, name, index);
    for (const auto& [players, lists] :
         {std::pair{VideoPlayerID, VideoDirectories}, {AudioPlayerID, AudioDirectories}}) {
        for (int quality = 0; quality < kQualityCount; ++quality) {
            if (players[quality] == id && !lists[quality].empty()) return lists[quality];
        }
    }
    return ImportMediaDirectories;
}

// What the devices settled on, for tools that read the file. The editor never reads it back.
void SaveDeviceSummary(CVexilIni& ini) {
    ini.SetInt(kOutput, "FramesPerGigSecond",
               static_cast<int>(std::min<double>(ProjectFrameRate() * 1e6, INT_MAX)));
    for (int quality = 0; quality < kQualityCount; ++quality) {
        const char* section = quality == kFinalFiles ? kOutput : kThumbnails;
        ini.SetInt(section, "Width", VideoPlaylistFormats[quality].Width);
        ini.SetInt(section, "Height", VideoPlaylistFormats[quality].Height);
        ini.SetString(section, "VideoFileType", VideoPlayerID[quality].c_str());
        ini.SetString(section, "AudioFileType", AudioPlayerID[quality].c_str());
    }
}

}  // namespace

void LoadPreferences(CVexilIni& ini) {
    for (const Preference& preference : kPreferences) preference.Load(ini);
    ShowByTitle = ShowByTitle != 0;
    ShowByEndPictures = ShowByEndPictures && !ShowByTitle;
    ScrubImageSizeFactor = CTRLScrubImageSizeFactor = 1;

    BackgroundColor = 0;
    for (const auto [key, shift] : kBackgroundChannels) {
        BackgroundColor |= (ini.GetInt(kComposition, key, 0) & 0xFF) << shift;
    }
    MasterGain = 0;
    LoadDecibels(ini, kComposition, "MasterGain", MasterGain);

    ForEachKey("VUSLIDER", VuSliderValues,
               [&](const char* key, float& db) { LoadDecibels(ini, kSliders, key, db); });
    ForEachKey("ProjectList", RecentProjects,
               [&](const char* key, std::string& path) { path = GetPath(ini, kComposition, key, ""); });
    ForEachKey("CustomColor", CustomColors, [&](const char* key, COLORREF& color) {
        color = ini.GetUInt(kCustomColors, key, RGB(255, 255, 255));
    });
}

void LoadImportDirectories(CVexilIni& ini) {
    const DirectoryList* const lastLists[] = {&ImportMediaDirectories, &TransDirectories,
                                              &EffectsDirectories};
    const int deviceCount = std::max<int>(0, std::ssize(ImportDirectories) - std::ssize(lastLists));
    int index = 0;
    ForEachKey("Type", ImportDirectories, [&](const char* key, std::string& folder) {
        const DirectoryList& list =
            index < deviceCount ? ListOfDevice(index) : *lastLists[index - deviceCount];
        folder = GetPath(ini, kImports, key, FirstDirectory(list));
        ++index;
    });
}

void SavePreferences(CVexilIni& ini, bool anyBinOpen) {
    for (const Preference& preference : kPreferences) {
        if (anyBinOpen || preference.section != kBins)
            ini.SetInt(preference.section, preference.key, preference.value);
    }
    for (const auto [key, shift] : kBackgroundChannels)
        ini.SetInt(kComposition, key, BackgroundColor >> shift & 0xFF);
    ini.SetInt(kComposition, "NoBackgroundColor", NoBackgroundColor);
    ini.SetDouble(kComposition, "MasterGain", MasterGain);
    ini.SetInt("SCRUB_SETTINGS", "ScrubImageSizeFactor", ScrubImageSizeFactor);
    ini.SetInt("SCRUB_SETTINGS", "CTRLScrubImageSizeFactor", CTRLScrubImageSizeFactor);
    SaveDeviceSummary(ini);

    ForEachKey("ProjectList", RecentProjects, [&](const char* key, const std::string& path) {
        ini.SetString(kComposition, key, path.c_str());
    });
    ForEachKey("Type", ImportDirectories, [&](const char* key, const std::string& folder) {
        ini.SetString(kImports, key, folder.c_str());
    });
    ForEachKey("VUSLIDER", VuSliderValues,
               [&](const char* key, float db) { ini.SetFloat(kSliders, key, db); });
    ForEachKey("CustomColor", CustomColors,
               [&](const char* key, COLORREF color) { ini.SetUInt(kCustomColors, key, color); });
}

}  // namespace corvel
