/*
 * Keeps a path together with a 32-bit hash stored right behind its terminating null, so that the
 * pair can be checked again later.
 */
#include "pluginhost/include/plugin_path.h"

#include <cstring>

#include "libs/media/text.h"

namespace {

// 32-bit FNV-1a.
uint32_t NameKey(std::string_view name) {
    uint32_t key = 2166136261;
    for (const char c : name) key = (key ^ static_cast<uint8_t>(c)) * 16777619;
    return key;
}

}  // namespace

int CheckNameKey(char* name) {
    const uint32_t key = NameKey(name);
    // The buffer needs room for the name, its null and 4 more bytes; memcpy is used since that
    // address need not be aligned.
    std::memcpy(name + std::strlen(name) + 1, &key, sizeof key);
    return 1;
}

bool PluginPath::Assign(std::string_view path) {
    const bool fits = path.size() <= kLongest;
    media::CopyText(text_, fits ? path : "");
    CheckNameKey(text_);
    return fits;
}

bool PluginPath::HasValidKey() const {
    const std::string_view name = media::FieldText(text_);
    const uint32_t key = NameKey(name);
    return name.size() <= kLongest && std::memcmp(text_ + name.size() + 1, &key, sizeof key) == 0;
}
