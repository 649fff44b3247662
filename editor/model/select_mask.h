#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

struct ItemStruct;
struct SourceStruct;

// A bin window's filter: any of these clauses, each ended by ";", all of which an item has to pass.
//   TYPES MEDIA, PLUGINS, VFX, 8PF, TRA, <extension>     RESULT <from> <to>     LENGTH <least> <most>
//   NOTES word +needed -unwanted                          DATE <m/d/y> <m/d/y>
// A bound may be "any" or be left out. A text without clauses lets everything pass.
class SelectMask {
public:
    explicit SelectMask(std::string_view text);

    // The tests that all items of a source share, and those of the single bin item.
    bool Passes(const SourceStruct& source) const;
    bool Passes(const ItemStruct& item) const;

private:
    struct Range {
        int64_t first;
        int64_t last;

        bool Holds(int64_t value) const { return first <= value && value <= last; }
    };

    struct Types {
        bool effects = false;
        bool transitions = false;
        bool media = false;
        std::vector<std::string> readers;  // DeviceIDs
    };

    static Types ParseTypes(std::string_view argument);
    static Range ParseTimes(std::string_view argument);
    static Range ParseDates(std::string_view argument);
    bool PassesTypes(const SourceStruct& source) const;
    bool PassesResult(const SourceStruct& source) const;
    bool PassesNotes(const ItemStruct& item) const;

    std::optional<Types> types_;
    std::optional<Range> result_;
    std::optional<std::vector<std::string>> words_;  // in capitals
    std::optional<Range> length_;
    std::optional<Range> dates_;
};

}  // namespace corvel
