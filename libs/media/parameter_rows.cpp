#include "libs/media/parameter_rows.h"

#include <algorithm>
#include <cmath>

#include "libs/media/text.h"

namespace media {
namespace {

constexpr int kFullLevel = 255;

// A whole pixel that was stored in per cent may come back a hair short of itself.
float WholePart(float value) {
    return std::trunc(value + std::copysign(0.002f, value));
}

// The rows [first, end) of the run of one kind around `index`.
std::pair<int, int> RunAround(const ParameterRows& rows, int index, uint32_t kind) {
    const auto continues = [&](int at) {
        return rows[at].Has(kind) && rows[at - 1].Has(kind) && !rows[at].Has(ParamFlags::kGroupStart);
    };
    int first = index;
    int end = index + 1;
    while (first > 0 && continues(first)) --first;
    while (end < std::ssize(rows) && continues(end)) ++end;
    return {first, end};
}

}  // namespace

void ParameterRow::FitTo(PictureSize source, PictureSize result) {
    using namespace ParamFlags;
    if (Has(kPickable) && !Has(kOnResult)) flags |= kOnSource;
    if (!Has(kPosition)) return;
    if (!Has(kOnSource)) flags |= kOnResult;
    const PictureSize picture = Has(kOnSource) ? source : result;
    const int pixels = Has(kAcross) ? picture.width : picture.height;
    if (pixels > 0) shownPerStored = static_cast<float>(pixels) / 100;
}

float ParameterRow::ShareOf(float value) const {
    return max > min ? std::clamp((value - min) / (max - min), 0.0f, 1.0f) : 0;
}

float ParameterRow::ShownAt(int keyTime) const {
    const float shown = ValueAt(keyTime) * shownPerStored;
    return Has(ParamFlags::kFractional) ? shown : WholePart(shown);
}

std::string ParameterRow::Text() const {
    // Adding 0 takes the sign off a negative zero.
    return Format("%.*f", Has(ParamFlags::kFractional) ? 4 : 0, Shown() + 0.0);
}

float ParameterRow::Entered(float shown) const {
    if (std::isnan(shown)) shown = 0;
    if (!Has(ParamFlags::kFractional)) shown = WholePart(shown);
    return std::clamp(shown / shownPerStored, min, std::max(min, max));
}

void ParameterRow::SetAt(int keyTime, float value) {
    if (!animated) {
        keys = NewKeyList(value);
    } else if (const auto key = FindKeyAtTime(keys, keyTime, reach)) {
        keys[*key].value = value;
    } else if (value != ValueAt(keyTime)) {
        SetKeyNode(keys, keyTime, value);
    }
}

void ParameterRow::EnterText(std::string_view text) {
    Enter(static_cast<float>(std::clamp(ParseDouble(text).value_or(0), -1e30, 1e30)));
}

void ParameterRow::Lock() {
    keys = NewKeyList(ValueAt(0));
    animated = false;
}

bool LoadRows(ParameterRows& rows, const ParameterBlock& block) {
    if (block.records.size() < rows.size()) return false;
    for (size_t at = 0; at < rows.size(); ++at) {
        ParameterRow& row = rows[at];
        const ParameterRecord& record = block.records[at];
        if (row.IsCustom()) {
            row.custom = record;
        } else if (record.PointCount() > 0) {
            row.keys = record.Keys(row.flags);
            row.animated = row.HasGraph() && (row.keys.size() > 2 || !record.ConstantValue());
            row.animated ? RepairKeyList(row.keys) : row.Lock();
        }
    }
    return true;
}

void StoreRows(const ParameterRows& rows, ParameterBlock& block) {
    block.records.resize(std::max(block.records.size(), rows.size()));
    for (size_t at = 0; at < rows.size(); ++at) {
        const ParameterRow& row = rows[at];
        block.records[at] = row.IsCustom() ? row.custom : ParameterRecord::FromKeys(row.keys, row.flags);
    }
}

void ClickSwitch(ParameterRows& rows, int index) {
    ParameterRow& row = rows[index];
    if (!row.Has(ParamFlags::kRadioItem)) {
        row.keys = NewKeyList(row.ValueAt(0) == 0);
        return;
    }
    const auto [first, end] = RunAround(rows, index, ParamFlags::kRadioItem);
    for (int at = first; at < end; ++at) rows[at].keys = NewKeyList(at == index);
}

ColorGroup ColorGroupOf(const ParameterRows& rows, int index) {
    const auto [first, end] = RunAround(rows, index, ParamFlags::kColor);
    ColorGroup group = kNoColorGroup;
    for (int at = first; at < end; ++at) {
        if (!rows[at].Has(ParamFlags::kColor)) continue;
        const int component = rows[at].Has(ParamFlags::kRed) ? 0 : rows[at].Has(ParamFlags::kGreen) ? 1 : 2;
        // A component that comes again begins the next colour, even without the mark.
        if (group[component] >= 0) {
            if (at > index) break;
            group = kNoColorGroup;
        }
        group[component] = at;
    }
    return group;
}

ColorLevels ColorOf(const ParameterRows& rows, const ColorGroup& group) {
    ColorLevels levels{};
    for (size_t component = 0; component < group.size(); ++component) {
        if (group[component] < 0) continue;
        const ParameterRow& row = rows[group[component]];
        levels[component] = static_cast<int>(std::lround(row.ShareOf(row.ValueAt(row.time)) * kFullLevel));
    }
    return levels;
}

void SetColor(ParameterRows& rows, const ColorGroup& group, const ColorLevels& levels) {
    for (size_t component = 0; component < group.size(); ++component) {
        if (group[component] < 0) continue;
        ParameterRow& row = rows[group[component]];
        const float rise = (row.max - row.min) * static_cast<float>(levels[component]) / kFullLevel;
        row.Enter(row.min + (row.Has(ParamFlags::kFractional) ? rise : std::trunc(rise)));
    }
}

}  // namespace media
