#include "editor/floater/keyframes/presets.h"

#include "callback/texts/common.h"
#include "editor/settings/messages.h"
#include "libs/media/path.h"
#include "libs/media/preset_file.h"
#include "libs/win/file.h"

namespace corvel {
namespace {

std::string PresetPath(const std::string& modulePath) {
    return media::WithExtension(modulePath, "pst");
}

media::PresetFile ReadPresets(const std::string& path) {
    if (!win::FileExists(path)) return {};
    return media::ParsePresetFile(win::ReadWholeFile(path).value_or(media::Bytes()));
}

// With the user's leave, puts a damaged file aside so that a new one can take its place.
bool SetAsideDamaged(const std::string& path) {
    if (AskMessage(Text::PresetFileDamaged, MB_YESNO | MB_ICONQUESTION, path) != IDYES) return false;
    return MoveFileExA(path.c_str(), (path + ".bad").c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool ReplacePreset(const std::string& modulePath, const std::string& name, const media::Bytes* block) {
    const std::string path = PresetPath(modulePath);
    media::PresetFile file = ReadPresets(path);
    if (!file.intact && !SetAsideDamaged(path)) return false;
    std::erase_if(file.presets, [&](const media::Preset& preset) { return preset.name == name; });
    if (block) file.presets.insert(file.presets.begin(), {name, *block});
    if (win::ReplaceFileContents(path, media::WritePresetFile(file.presets))) return true;
    ShowMessage(Text::TroubleReadingFile, path);
    return false;
}

}  // namespace

std::vector<std::string> ListPresets(const std::string& modulePath) {
    const media::PresetFile file = ReadPresets(PresetPath(modulePath));
    if (!file.intact) ShowMessage(Text::TroubleReadingFile, PresetPath(modulePath));
    std::vector<std::string> names;
    for (const media::Preset& preset : file.presets) names.push_back(preset.name);
    return names;
}

std::optional<media::Bytes> LoadPreset(const std::string& modulePath, const std::string& name) {
    const media::PresetFile file = ReadPresets(PresetPath(modulePath));
    for (const media::Preset& preset : file.presets) {
        if (preset.name == name) return preset.block;
    }
    if (!file.intact) ShowMessage(Text::TroubleReadingFile, PresetPath(modulePath));
    return std::nullopt;
}

bool SavePreset(const std::string& modulePath, const std::string& name, const media::Bytes& block) {
    return ReplacePreset(modulePath, name, &block);
}

bool DeletePreset(const std::string& modulePath, const std::string& name) {
    return ReplacePreset(modulePath, name, nullptr);
}

}  // namespace corvel
