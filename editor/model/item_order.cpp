#include "editor/model/item_order.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <unordered_map>

#include "editor/model/item.h"
#include "editor/model/library.h"
#include "editor/settings/preferences.h"
#include "libs/media/bytes.h"
#include "libs/media/path.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

std::atomic<uint32_t> libraryChanges;

// Compared field by field; a mode leaves the fields that it does not use equal.
struct SortKey {
    std::string_view type;
    int64_t number = 0;
    int row = 0;
    uint64_t titleStart = 0;  // spares most comparisons a visit to the item
    std::string_view title;
    int dragOrder = 0;
    ItemStruct* item = nullptr;

    bool operator<(const SortKey& other) const {
        if (const int order = type.data() == other.type.data() ? 0 : media::CompareNoCase(type, other.type))
            return order < 0;
        if (number != other.number) return number < other.number;
        if (row != other.row) return row < other.row;
        if (titleStart != other.titleStart) return titleStart < other.titleStart;
        if (const int order =
                title.data() == other.title.data() ? 0 : media::CompareNoCase(title, other.title))
            return order < 0;
        return dragOrder < other.dragOrder;
    }
};

// When each source is first seen on the composition.
class FirstUses {
public:
    int Of(const SourceStruct* source) {
        const auto [entry, isNew] = starts_.try_emplace(source, INT_MAX);
        if (isNew) {
            for (const ItemStruct* item : source->Items) {
                if (item->OnComposition && !item->Parked)
                    entry->second = std::min(entry->second, item->Start);
            }
        }
        return entry->second;
    }

private:
    std::unordered_map<const SourceStruct*, int> starts_;
};

// The first characters as a number that sorts as they do.
uint64_t StartOf(std::string_view title) {
    std::string start = media::ToLower(title.substr(0, sizeof(uint64_t)));
    start.resize(sizeof(uint64_t));
    return media::ByteReader(media::AsBytes(start), std::endian::big).U64();
}

SortKey KeyOf(ItemStruct* item, SortMode mode, FirstUses& firstUses) {
    SortKey key{.dragOrder = item->DragOrder, .item = item};
    if (mode == SortMode::DragOrder) return key;

    const SourceStruct& source = *item->Source;
    key.title = LibTitlesAreFiles ? media::FileNameOf(source.FileName[CurrentQuality]) : item->Name;
    key.titleStart = StartOf(key.title);
    switch (mode) {
        case SortMode::Type: key.type = source.ReaderDeviceID[CurrentQuality]; break;
        case SortMode::Length: key.number = item->MaterialLength; break;
        case SortMode::Date:
            key.number = static_cast<int64_t>(source.FileTime[CurrentQuality] ^ (uint64_t{1} << 63));
            break;
        case SortMode::ResultTime: key.number = firstUses.Of(&source); break;
        case SortMode::MiddleTime:
            key.number = item->Start + item->Length() / 2;
            key.row = item->Row;
            break;
        case SortMode::SourceTime:
            key.number = int64_t{source.TapeStart} +
                         MsToSourceUnits(item, item->In, SourceUnit::Frames, SpeedMode::Ignore);
            break;
        default: break;
    }
    return key;
}

}  // namespace

void SortItems(ItemList::Items& items, SortMode mode) {
    if (mode < SortMode::Title || mode > SortMode::SourceTime) return;

    FirstUses firstUses;
    std::vector<SortKey> keys;
    keys.reserve(items.size());
    for (ItemStruct* item : items) keys.push_back(KeyOf(item, mode, firstUses));
    if (std::is_sorted(keys.begin(), keys.end())) return;
    std::stable_sort(keys.begin(), keys.end());
    std::transform(keys.begin(), keys.end(), items.begin(), [](const SortKey& key) { return key.item; });
}

void MarkLibraryViewStale() {
    libraryChanges += 2;
}

uint32_t LibraryStamp() {
    return libraryChanges + 1;
}

}  // namespace corvel
