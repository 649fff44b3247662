// Edit decision lists as CMX 3600 text. A composition has overlapping clips and separate transitions, a list
// has events that follow one another; both functions convert. docs/edit-lists.md describes the text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace media {

enum class EditKind { Clip, Dissolve, Key };

// Times are frames; out points are exclusive.
struct Edit {
    EditKind kind = EditKind::Clip;
    std::string fileName{};  // empty for a clip that is only on tape
    std::string tapeName{};
    bool video = true;
    std::array<bool, 4> audio{};
    int recordIn = 0;
    int recordOut = 0;
    int sourceIn = 0;
    int sourceOut = 0;
    int tapeStart = 0;  // the source time of the material's first frame
    int tapeEnd = 0;
    bool dropFrame = false;  // how the source times are counted
    int row = 0;
    // Positions in the list: the outgoing and incoming clips, or a key's background and foreground.
    std::vector<int> inputsA{};
    std::vector<int> inputsB{};
    // The position of the other half of a clip whose pictures go on without its sound; -1 for none.
    int partner = -1;

    int Length() const { return recordOut - recordIn; }
    bool HasAudio() const { return audio != decltype(audio){}; }
    // Source frames for each record frame.
    double Speed() const;
    int SourceAt(int recordFrame) const;
    // Trims or extends the clip, keeping its speed.
    void SetRecordRange(int in, int out);

    bool operator==(const Edit&) const = default;
};

struct EditList {
    std::vector<Edit> edits;
    bool dropFrame = false;  // how the record times are counted
    int badLine = 0;         // after parsing: the first line that could not be read, counted from 1
    // After parsing: the numbers of the events whose clip is a freeze frame (M2 at speed 0). Such a clip is
    // not read: the event goes on as if its clip were black.
    std::vector<int> frozenEvents{};
};

// A list with a bad line has no edits.
EditList ParseCmx3600(std::string_view text, double fps);
std::string WriteCmx3600(const EditList& list, std::string_view title, double fps);

}  // namespace media
