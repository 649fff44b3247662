#include "editor/model/item_order.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <numeric>
#include <unordered_map>

#include "editor/model/item.h"
#include "editor/model/library.h"
#include "editor/settings/preferences.h"
#include "libs/media/bytes.h"
#include "libs/media/path.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

constexpr uint64_t kSignBit = uint64_t{1} << 63;

std::atomic<uint32_t> libraryChanges;

// Compared field by field; a mode leaves the fields that it does not use equal.
struct SortKey {
    std::string_view type;
    int64_t number = 0;
    int row = 0;
    std::string_view title;
    int dragOrder = 0;
    ItemStruct* item = nullptr;
    uint64_t lead = 0;  // see Lead

    bool operator<(const SortKey& other) const {
        if (const int order = type.data() == other.type.data() ? 0 : media::CompareNoCase(type, other.type))
            return order < 0;
        if (number != other.number) return number < other.number;
        if (row != other.row) return row < other.row;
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

// The start of a key as one number that sorts as the key does.
struct Lead {
    uint64_t value;
    const SortKey* key;
};

// The sorters' working memory.
FirstUses firstUses;
std::vector<SortKey> keys;
std::vector<Lead> leads;
std::vector<Lead> spareLeads;
// The beginning that all titles so far share, and how many keys came before it last grew shorter: their
// leads skipped too much of the title.
std::string_view sharedTitle;
size_t staleLeads = 0;

SortKey KeyOf(ItemStruct* item, SortMode mode) {
    if (mode == SortMode::None) return {.number = std::ssize(keys), .item = item};
    if (mode == SortMode::DragOrder) return {.number = item->DragOrder, .item = item};

    SortKey key{.dragOrder = item->DragOrder, .item = item};
    const SourceStruct& source = *item->Source;
    key.title = LibTitlesAreFiles ? media::FileNameOf(source.FileName[CurrentQuality]) : item->Name;
    switch (mode) {
        case SortMode::Type: key.type = source.ReaderDeviceID[CurrentQuality]; break;
        case SortMode::Length: key.number = item->MaterialLength; break;
        case SortMode::Date:
            key.number = static_cast<int64_t>(source.FileTime[CurrentQuality] ^ kSignBit);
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

// The eight letters of the title after its first `skip`, in lower case, as a big-endian number.
uint64_t TitleLead(std::string_view title, size_t skip) {
    uint64_t lead = 0;
    for (size_t i = skip; i < skip + sizeof(uint64_t); ++i) {
        lead = lead << 8 | static_cast<uint8_t>(i < title.size() ? media::LowerAscii(title[i]) : '\0');
    }
    return lead;
}

// Numbered takes differ only after a long common beginning, which the leads of titles skip. A lead is made
// as its key is added, while the item's name is in the processor's cache.
void TakeLead(SortKey& key, SortMode mode) {
    if (mode != SortMode::Title) {
        key.lead = static_cast<uint64_t>(key.number) ^ kSignBit;
        return;
    }
    if (keys.empty()) {
        sharedTitle = key.title;
    } else if (!key.title.starts_with(sharedTitle)) {
        while (!key.title.starts_with(sharedTitle)) sharedTitle.remove_suffix(1);
        staleLeads = keys.size();
    }
    key.lead = TitleLead(key.title, sharedTitle.size());
}

void MakeLeads(SortMode mode) {
    if (mode == SortMode::Title) {
        for (size_t i = 0; i < staleLeads; ++i) keys[i].lead = TitleLead(keys[i].title, sharedTitle.size());
    }
    leads.clear();
    for (const SortKey& key : keys) leads.push_back({key.lead, &key});
}

// Stable and linear: one counting pass for each byte in which the values differ.
void RadixSortLeads() {
    uint64_t differing = 0;
    for (const Lead& lead : leads) differing |= lead.value ^ leads.front().value;

    spareLeads.resize(leads.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (static_cast<uint8_t>(differing >> shift) == 0) continue;
        std::array<size_t, 256> places{};
        for (const Lead& lead : leads) ++places[static_cast<uint8_t>(lead.value >> shift)];
        std::exclusive_scan(places.begin(), places.end(), places.begin(), size_t{0});
        for (const Lead& lead : leads) spareLeads[places[static_cast<uint8_t>(lead.value >> shift)]++] = lead;
        leads.swap(spareLeads);
    }
}

}  // namespace

ItemSorter::ItemSorter(SortMode mode)
    : mode_(mode >= SortMode::Title && mode <= SortMode::SourceTime ? mode : SortMode::None) {
    keys.clear();
    firstUses = {};
    sharedTitle = {};
    staleLeads = 0;
}

void ItemSorter::Add(ItemStruct* item) {
    SortKey key = KeyOf(item, mode_);
    TakeLead(key, mode_);
    keys.push_back(key);
}

ItemList::Items ItemSorter::Sorted() const {
    if (keys.empty()) return {};
    MakeLeads(mode_);
    RadixSortLeads();
    for (auto run = leads.begin(); run != leads.end();) {
        const auto end =
            std::find_if(run, leads.end(), [&](const Lead& lead) { return lead.value != run->value; });
        if (end - run > 1)
            std::stable_sort(run, end, [](const Lead& a, const Lead& b) { return *a.key < *b.key; });
        run = end;
    }
    ItemList::Items items(leads.size());
    std::transform(leads.begin(), leads.end(), items.begin(),
                   [](const Lead& lead) { return lead.key->item; });
    return items;
}

void MarkLibraryViewStale() {
    libraryChanges += 2;
}

uint32_t LibraryStamp() {
    return libraryChanges + 1;
}

}  // namespace corvel
