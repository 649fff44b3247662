/*
 * Writes overlapping clips and effects as events that follow one another. Events gives each edit a
 * slot of its own, Attach moves an effect into the slot of its incoming clip, and what remains is
 * sorted by start and written by WriteEvent. Where an event says less than the clip holds, comment
 * lines carry the row, the material and the overlap, from which ParseCmx3600 restores the clip.
 * Effects that find no place in an event are named at the end.
 */
#include <algorithm>
#include <cctype>

#include "libs/media/cmx3600.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"

namespace media {
namespace {

constexpr size_t kReelLength = 8;

// A null clip is black.
std::string ReelOf(const Edit* clip) {
    if (!clip) return "BL";
    std::string reel = ToUpper(clip->tapeName.substr(0, kReelLength));
    // The characters are taken as unsigned because std::isalnum is undefined for negative values.
    // "Tape 07/left" is cut to eight characters and becomes "TAPE_07_"; WriteNames then adds the
    // full name.
    std::replace_if(
        reel.begin(), reel.end(), [](unsigned char c) { return c > 127 || !std::isalnum(c); }, '_');
    // A tape whose name reads as black must not turn its clip into black, so it gets AX and its
    // name goes into a note.
    return reel.empty() || reel == "BL" || reel == "BLK" || reel == "BLACK" ? "AX" : reel;
}

const char* ChannelsOf(const Edit& edit) {
    constexpr const char* kNames[2][4] = {{"NONE", "A", "A2", "AA"}, {"V", "B", "A2/V", "AA/V"}};
    // The two flags form the index: tracks 1 and 2 together give 1 + 2 = 3, "AA". Tracks 3 and 4
    // have no place in this column and go into the AUD line.
    return kNames[edit.video][edit.audio[0] + 2 * edit.audio[1]];
}

// One event: a cut to `clip`, or `effect` from or over `under` to `clip`.
struct Event {
    // Null in a dissolve to black. An event that is written has a clip, an effect or both.
    const Edit* clip = nullptr;
    const Edit* effect = nullptr;
    const Edit* under = nullptr;
    const Edit* closing = nullptr;  // the dissolve that ends the clip

    int In() const { return (effect ? effect : clip)->recordIn; }
    bool IsKey() const { return effect && effect->kind == EditKind::Key; }
    int Out() const {
        if (!clip || IsKey()) return effect->recordOut;
        // The clip's event stops where its closing dissolve begins, since the dissolve's event
        // takes over there. The maximum keeps the length from going negative when effects overlap.
        return std::max(closing ? closing->recordIn : clip->recordOut, In());
    }
};

class Writer {
public:
    Writer(const EditList& list, double fps)
        : edits_(list.edits),
          rate_(NominalFrameRate(fps)),
          mayDrop_(IsDropFrameRate(fps)),
          recordDrops_(mayDrop_ && list.dropFrame),
          sourceDrops_(recordDrops_) {}

    std::string Run(std::string_view title) {
        Line("TITLE: " + std::string(title));
        // Comes before the events because the parser takes the counting of record times from the
        // first FCM line.
        WriteMode();
        int number = 0;
        // Events also fills `unlisted_`, so the effects left over can only be written after this
        // loop.
        for (const Event& event : Events()) WriteEvent(++number, event);
        if (!unlisted_.empty()) Line("");
        for (const Edit* effect : unlisted_) {
            Line("* EFFECT NOT LISTED: " + std::string(FileNameOf(effect->fileName)) + " " +
                 RecordTime(effect->recordIn) + " " + RecordTime(effect->recordOut));
        }
        return std::move(text_);
    }

private:
    // The first of the inputs that is a clip with pictures, or -1.
    int FirstClip(const std::vector<int>& inputs) const {
        for (const int index : inputs) {
            if (index >= 0 && index < std::ssize(edits_) && edits_[index].kind == EditKind::Clip &&
                edits_[index].video)
                return index;
        }
        return -1;
    }

    // Makes the effect part of its clips' events. A clip can be led in once, and out once.
    bool Attach(const Edit& effect, std::vector<Event>& events) const {
        const int a = FirstClip(effect.inputsA), b = FirstClip(effect.inputsB);
        const bool isKey = effect.kind == EditKind::Key;
        // Equal inputs mean either black on both sides or one clip leading into itself.
        if (a == b || (isKey && (a < 0 || b < 0))) return false;
        if (b >= 0 && (events[b].effect || (isKey && events[b].closing))) return false;
        if (a >= 0 && !isKey) {
            if (events[a].closing || events[a].IsKey()) return false;
            // Set only after the last check that can fail, so a refused effect leaves no trace in
            // the events.
            events[a].closing = &effect;
        }
        // A dissolve to black has no incoming clip and uses the effect's own slot. The subtraction
        // finds that slot, so `effect` must be an element of `edits_` and not a copy.
        Event& event = events[b >= 0 ? b : &effect - edits_.data()];
        event.effect = &effect;
        event.under = a >= 0 ? &edits_[a] : nullptr;
        return true;
    }

    std::vector<Event> Events() {
        // Slots share their index with the edits, as Attach looks clips up by position. Empty ones
        // are therefore erased only after the last effect is attached.
        std::vector<Event> events(edits_.size());
        for (size_t i = 0; i < edits_.size(); ++i) {
            const Edit& edit = edits_[i];
            if (edit.kind == EditKind::Clip) {
                if (edit.video || edit.HasAudio()) events[i].clip = &edit;
            } else if (!Attach(edit, events)) {
                unlisted_.push_back(&edit);
            }
        }
        std::erase_if(events, [](const Event& event) { return !event.clip && !event.effect; });
        // An event that refers to a clip comes after that clip's own.
        const auto order = [](const Event& event) {
            // At the same start, cuts come first, then dissolves, then keys, and lower rows before
            // higher ones.
            return std::array{event.In(), event.effect ? 1 + event.IsKey() : 0,
                              event.clip ? event.clip->row : 0};
        };
        std::stable_sort(events.begin(), events.end(),
                         [&](const Event& a, const Event& b) { return order(a) < order(b); });
        return events;
    }

    void WriteEvent(int number, const Event& event) {
        const Edit* const clip = event.clip;
        // Without a clip the event is a dissolve to black, for which Attach has made sure that
        // `under` is set.
        const Edit& tracks = clip ? *clip : *event.under;
        const int in = event.In(), out = event.Out();
        Line("");
        if (event.IsKey()) {
            WriteEditLine(number, event.under, tracks, "K B", in, out);
            WriteEditLine(number, clip, tracks, "K    000", in, out);
        } else if (event.effect) {
            // The outgoing clip gets a line without length; the parser lengthens it to the end of
            // the dissolve.
            WriteEditLine(number, event.under, tracks, "C", in, in);
            WriteEditLine(number, clip, tracks, Format("D    %03d", event.effect->Length()), in, out);
        } else {
            WriteEditLine(number, clip, tracks, "C", in, out);
        }
        if (tracks.audio[2] || tracks.audio[3])
            Line(std::string("AUD") + (tracks.audio[2] ? "  3" : "") + (tracks.audio[3] ? "  4" : ""));

        for (const Edit* source : {event.under, clip}) {
            if (source && source->Speed() != 1.0) {
                // The source time at the event's start lets the parser tell two lines with the
                // same reel apart. Speed 0.5 at 25 frames per second is written as 012.5.
                Line(Format("M2   %-8s       %05.1f                %s", ReelOf(source).c_str(),
                            source->Speed() * rate_, Time(source->SourceAt(in), Drops(source)).c_str()));
            }
        }
        if (event.under) WriteNames(*event.under, "FROM", "FROM");
        if (clip) {
            WriteNames(*clip, event.effect ? "TO" : "FROM", event.effect ? "TO" : "SOURCE");
            // The parser stretches a clip to the end of its closing dissolve, so the overlap is
            // measured from there and not from the event's out point.
            WritePlace(*clip, in, event.closing ? event.closing->recordOut : out);
        }
        if (event.effect) Line(Format("* EFFECT ROW: %d", event.effect->row));
    }

    void WriteEditLine(int number, const Edit* clip, const Edit& tracks, const std::string& type, int in,
                       int out) {
        // The mode must change before the line whose source times it governs. Black has no times
        // of its own and keeps the current mode.
        if (clip && Drops(clip) != sourceDrops_) {
            sourceDrops_ = !sourceDrops_;
            WriteMode();
        }
        const auto source = [&](int frame) {
            // Black counts its source time from zero.
            return Time(clip ? clip->SourceAt(frame) : frame - in, sourceDrops_);
        };
        Line(Format("%03d  %-8s %-5s %-8s %s %s %s %s", number, ReelOf(clip).c_str(), ChannelsOf(tracks),
                    type.c_str(), source(in).c_str(), source(out).c_str(), RecordTime(in).c_str(),
                    RecordTime(out).c_str()));
    }

    void WriteNames(const Edit& clip, const std::string& clipSide, const std::string& fileSide) {
        if (!clip.fileName.empty()) {
            Line("* " + clipSide + " CLIP NAME: " + std::string(FileNameOf(clip.fileName)));
            Line("* " + fileSide + " FILE: " + clip.fileName);
        }
        if (!clip.tapeName.empty() && clip.tapeName != ReelOf(&clip))
            Line("* " + fileSide + " TAPE: " + clip.tapeName);
    }

    // `in` and `out` are what the events say of the clip.
    void WritePlace(const Edit& clip, int in, int out) {
        Line(Format("* ROW: %d", clip.row));
        if (clip.tapeStart > 0 && clip.tapeEnd > 0)
            Line(Format("* MATERIAL: %d %d", clip.tapeStart, clip.tapeEnd));
        // A clip from 90 to 120 whose events say 100 to 112 gets "10 8"; the parser subtracts the
        // first from the in point and adds the second to the out point.
        if (in != clip.recordIn || out != clip.recordOut)
            Line(Format("* OVERLAP: %d %d", in - clip.recordIn, clip.recordOut - out));
    }

    // A file that never was on tape is counted as the list is.
    bool Drops(const Edit* clip) const {
        return clip->tapeName.empty() ? recordDrops_ : mayDrop_ && clip->dropFrame;
    }

    std::string Time(int frame, bool drops) const {
        const Timecode time = FrameToTimecode(std::max(frame, 0), rate_, drops);
        return Format("%02d:%02d:%02d:%02d", time.hours, time.minutes, time.seconds, time.frames);
    }
    std::string RecordTime(int frame) const { return Time(frame, recordDrops_); }

    void WriteMode() { Line(sourceDrops_ ? "FCM: DROP FRAME" : "FCM: NON-DROP FRAME"); }

    // No name can break out of its line.
    void Line(std::string line) {
        // Bytes above 127 count as large here, not negative, so accented letters in UTF-8 stay
        // whole.
        std::replace_if(
            line.begin(), line.end(), [](unsigned char c) { return c < ' '; }, ' ');
        text_ += line + "\r\n";
    }

    // The list must outlive the writer, as events and `unlisted_` point into it.
    const std::vector<Edit>& edits_;
    int rate_;
    bool mayDrop_;
    bool recordDrops_;
    // The mode of the last FCM line written, which starts out as that of the record times.
    bool sourceDrops_;
    std::vector<const Edit*> unlisted_;
    std::string text_;
};

}  // namespace

std::string WriteCmx3600(const EditList& list, std::string_view title, double fps) {
    return Writer(list, fps).Run(title);
}

}  // namespace media
