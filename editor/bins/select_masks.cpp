/*
 * Keeps the select masks as numbered keys, read from index 0 up to the first empty one, so the
 * stored list must have no gaps. Loading and saving both append the standard masks that are
 * absent, which means that even a load can write settings. Each MaskKeys object brackets its reads
 * and writes in one batch.
 */
#include "editor/bins/select_masks.h"

#include <algorithm>

#include "callback/include/ini.h"
#include "editor/base/program.h"
#include "editor/bins/bin_frame.h"
#include "editor/bins/mask_text.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

constexpr char kSection[] = "BINS - COMMON SETTINGS";

// The list's keys in the user's settings file, which is written once, when this goes.
class MaskKeys {
public:
    MaskKeys() { ini_->BeginBatch(); }
    ~MaskKeys() { ini_->EndBatch(); }

    // The list ends at the first empty one.
    std::string Get(size_t index) const {
        return std::string(media::Trim(ini_->GetString(kSection, Key(index).c_str())));
    }
    void Set(size_t index, const char* mask) const { ini_->SetString(kSection, Key(index).c_str(), mask); }

private:
    // Index 3 gives "SelectMask03".
    static std::string Key(size_t index) { return media::Format("SelectMask%2.2d", static_cast<int>(index)); }

    Ini ini_ = OpenIni(UserSettingsPath().c_str());
};

void AppendMissingStandardMasks(const MaskKeys& keys, std::vector<std::string>& masks) {
    for (const char* standard : kStandardMasks) {
        // Compares letter for letter, unlike AddSelectMask, which ignores case.
        if (std::ranges::count(masks, standard)) continue;
        keys.Set(masks.size(), standard);
        masks.emplace_back(standard);
    }
}

}  // namespace

std::vector<std::string> LoadSelectMasks() {
    const MaskKeys keys;
    std::vector<std::string> masks;
    for (std::string mask; !(mask = keys.Get(masks.size())).empty();) masks.push_back(mask);
    AppendMissingStandardMasks(keys, masks);
    return masks;
}

void SaveSelectMasks(std::vector<std::string> masks) {
    const MaskKeys keys;
    for (size_t index = 0; index < masks.size(); ++index) keys.Set(index, masks[index].c_str());
    AppendMissingStandardMasks(keys, masks);
    // Clears what a longer earlier list left behind: with 5 masks now and 7 stored, indexes 5 and
    // 6 are set to null.
    for (size_t index = masks.size(); !keys.Get(index).empty(); ++index) keys.Set(index, nullptr);
}

bool AddSelectMask(const std::string& mask) {
    const std::vector<std::string> masks = LoadSelectMasks();
    if (std::ranges::any_of(masks, [&](const auto& known) { return media::EqualNoCase(known, mask); }))
        return false;
    // The new mask takes the index just past the last one, which keeps the run of keys unbroken.
    MaskKeys().Set(masks.size(), mask.c_str());
    return true;
}

void LoadAllSelectMasks() {
    const std::vector<std::string> masks = LoadSelectMasks();
    for (BinWindowRecord* record : BinWindows) BinFrame::Of(record).OfferMasks(masks);
}

}  // namespace corvel
