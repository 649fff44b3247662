/*
 * Composes the main window's title from the edition, project name and shortened path, and
 * describes the video and audio formats at CurrentQuality. SetMainWindowTitle renews FrameSizeText
 * before it invalidates the strip, so that the repaint finds the new text.
 */
#include "editor/ui/title.h"

#include "callback/include/texts.h"
#include "callback/texts/format_words.h"
#include "callback/texts/shell.h"
#include "editor/base/program.h"
#include "editor/model/device_formats.h"
#include "editor/model/project.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

std::string FormatFrameSizeText() {
    std::string text;
    if (VideoOn[CurrentQuality]) {
        const ImageFormatStruct& video = VideoPlaylistFormats[CurrentQuality];
        text = media::Format("%ix%i ", video.Width, video.Height);
        text += media::FieldText(video.Description);
    }
    if (AudioOn[CurrentQuality]) {
        const AudioFormatStruct& audio = AudioPlaylistFormats[CurrentQuality];
        if (!text.empty()) text += " - ";
        text += media::FieldText(audio.Description);
        const char* channels = MyLoadString(audio.Channels == 2 ? Text::StereoSuffix : Text::MonoSuffix);
        // A description that already ends with the channel suffix does not get it twice.
        if (!text.ends_with(channels)) text += channels;
    }
    return text;
}

}  // namespace

std::string ShortenPath(const std::string& path) {
    const size_t first = path.find('\\');
    if (path.size() <= 30 || first == std::string::npos) return path;
    // Keeps the part up to the first backslash and the last name: "C:\Films\Summer\Drafts\Beach
    // trip.prj", 37 characters, becomes "C:\..\Beach trip.prj". A long last name is kept whole, so
    // the result can still exceed 30.
    return path.substr(0, first + 1) + ".." + path.substr(path.rfind('\\'));
}

void SetMainWindowTitle(const std::string& projectName) {
    FrameSizeText = FormatFrameSizeText();
    if (CompositionWindow) InvalidateRect(CompositionWindow, &FrameSizeRect, FALSE);

    std::string title = kEditionName;
    if (!projectName.empty()) {
        title += " - " + projectName;
        if (!ProjectPath.empty()) title += " - " + ShortenPath(ProjectPath);
    }
    SetWindowTextA(MainWindow, title.c_str());
}

}  // namespace corvel
