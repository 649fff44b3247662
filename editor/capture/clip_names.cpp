/*
 * Finds names for new media files that their writers accept. MakeAutomaticClipName puts numbers
 * into a default name and asks each WriterTarget, until all of them grant the same one. Typed
 * names are turned into plain file names without asking a writer.
 */
#include "editor/capture/clip_names.h"

#include <algorithm>

#include "callback/include/file_names.h"
#include "editor/settings/devices.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr char kDefaultName[] = "DEFAULT";
constexpr int kMostClipNumbers = 100'000;

}  // namespace

// The members refer to the settings of this medium and quality, so later changes there show
// through.
WriterTarget::WriterTarget(bool video, int quality)
    : id((video ? VideoWriterID : AudioWriterID)[quality]),
      iid((video ? VideoWriterIID : AudioWriterIID)[quality]),
      directories((video ? VideoDirectories : AudioDirectories)[quality]) {}

std::optional<std::string> WriterTarget::FreeName(HWND owner, std::string_view wanted) const {
    const DirectoryPointers pointers(directories);
    GetTempFileNameStruct request{.Owner = owner, .Directories = pointers.Get()};
    media::CopyText(request.Name, wanted);
    media::CopyText(request.SourceName, kDefaultName);
    if (!EXAVFILE_GetTempFileName(id.c_str(), iid.c_str(), &request)) return std::nullopt;
    // Any folder in the answer is dropped; an extension stays.
    return std::string(media::FileNameOf(media::FieldText(request.Name)));
}

std::string_view BareNameOf(std::string_view path) {
    const std::string_view name = media::FileNameOf(path);
    // "take.01.avi" gives "take"; a name without a dot is returned whole.
    return name.substr(0, name.find('.'));
}

std::string SanitizeClipName(std::string_view typed) {
    // "D:\clips\my take.v2.avi" loses its extension, then its folder, and becomes my_take_v2.
    std::string name(media::FileNameOf(typed.substr(0, typed.rfind('.'))));
    std::ranges::replace_if(
        name, [](char c) { return c == ' ' || c == '*' || c == '?' || c == '.'; }, '_');
    return media::IsPlainFileName(name) ? name : "";
}

std::optional<std::string> MakeAutomaticClipName(HWND owner, std::span<const WriterTarget> writers) {
    for (int number = 0; number < kMostClipNumbers;) {
        char candidate[kPathLength];
        media::CopyText(candidate, kDefaultName);
        SetNameNum(candidate, number);
        int next = number;
        for (const WriterTarget& writer : writers) {
            const auto granted = writer.FreeName(owner, candidate);
            if (!granted) return std::nullopt;
            if (!media::EqualNoCase(BareNameOf(*granted), candidate))
                next = std::max({next, number + 1, GetNameNum(granted->c_str(), nullptr)});
        }
        if (next == number) return candidate;
        number = next;
    }
    return std::nullopt;
}

}  // namespace corvel
