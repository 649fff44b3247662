#include "editor/settings/preferences.h"

#include <climits>
#include <cmath>

#include "callback/include/ini.h"
#include "editor/model/edit_state.h"
#include "editor/model/time_base.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "libs/media/gain_table.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {

std::array<float, 256> VuSliderValues = media::kDefaultGainDb;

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
    {kPreview, "PreviewStartTime", SelectionStart},
    {kPreview, "PreviewEndTime", SelectionEnd},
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
    if (!FILE_GetDeviceIDFileUtilities(Capability::kAudio | Capability::kVideo, id, iid, name, index))
        return ImportMediaDirectories;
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
