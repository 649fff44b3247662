/*
 * Reads an edit list line by line and rebuilds the overlapping clips it came from. Parser keeps
 * the one or two lines of the current event in `event_`, so that the speed, audio and comment
 * lines behind them can still change them; the next event or the end of the text hands them to
 * Assembler. Assembler appends clips and effects to `edits_`, lengthening an earlier clip where an
 * event merely goes on with it. Overlaps are applied only in Finish, because until then clips are
 * compared by the times the events gave.
 */
#include <algorithm>
#include <cmath>

#include "libs/media/cmx3600.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"

namespace media {
namespace {

using Words = std::vector<std::string_view>;

constexpr int kMaxRow = 999;
// Bounds times and lengths well inside an int, so that sums and differences of a few of them
// cannot overflow.
constexpr int kMaxFrames = 100'000'000;
constexpr double kMaxSpeed = 1000;
// How many edits back an event may refer to a clip.
constexpr int kLookBack = 1000;

Words WordsOf(std::string_view line) {
    Words words;
    // For the last word the inner search finds nothing, and the huge count that results is cut by
    // substr to the end of the line.
    for (size_t at = 0; (at = line.find_first_not_of(" \t", at)) != line.npos; at += words.back().size())
        words.push_back(line.substr(at, line.find_first_of(" \t", at) - at));
    return words;
}

// Eight digits at most, so that the value fits an int.
bool IsNumber(std::string_view word) {
    return !word.empty() && word.size() <= 8 && word.find_first_not_of("0123456789") == word.npos;
}

// A missing word gives 0.
int NumberAt(const Words& words, size_t index, int low, int high) {
    const int64_t number = index < words.size() ? ParseInteger(words[index]).value_or(0) : 0;
    return static_cast<int>(std::clamp<int64_t>(number, low, high));
}

bool ReadChannels(std::string_view word, Edit& edit) {
    const std::string text = ToUpper(word);
    edit.video = false;
    if (text == "NONE") return true;
    for (size_t i = 0; i < text.size(); ++i) {
        // At the last character `next` is the terminating null of the std::string, which a
        // string_view would not guarantee.
        const char c = text[i], next = text[i + 1];
        if (c == 'V') {
            edit.video = true;
        } else if (c == 'B') {
            edit.video = edit.audio[0] = true;
        } else if (c == 'A') {
            // "AA" sets tracks 1 and 2, and "A" alone track 1. In "A2/V" the A sets nothing, as
            // the digit after it names the track on the next turn.
            if (next == 'A') edit.audio[1] = true;
            if (next < '1' || next > '9') edit.audio[0] = true;
        } else if (c >= '1' && c <= '9') {
            edit.audio[(c - '1') % edit.audio.size()] = true;
        } else if (c != '/') {
            return false;
        }
    }
    return true;
}

// One numbered line, with what the notes behind it add.
struct EditLine {
    int number = 0;  // the event's
    Edit clip;
    std::string reel;
    std::string clipName;
    // Clip for a cut, and also for the first line of a dissolve or key.
    EditKind leadIn = EditKind::Clip;
    bool isBackground = false;
    int duration = 0;
    // Source frames per record frame, so 12.5 in an M2 line at 25 frames per second is 0.5.
    // Without an M2 line it stays empty, which is not equal to 0 and so not frozen.
    std::optional<double> speed;
    // Set by a ROW note. Its presence also tells Continue that the list states the clip's place
    // itself.
    std::optional<int> row;
    std::optional<int> effectRow;
    // How many frames the clip begins before its event, and below how many it ends after it.
    // Negative values shorten the clip.
    int headOverlap = 0;
    int tailOverlap = 0;

    bool IsBlack() const {
        return EqualNoCase(reel, "BL") || EqualNoCase(reel, "BLK") || EqualNoCase(reel, "BLACK");
    }
    bool IsFrozen() const { return speed == 0.0; }
    // Brings no clip of its own.
    bool IsLeftOut() const { return IsBlack() || IsFrozen(); }
};

// Turns events into overlapping clips and the effects between them.
class Assembler {
public:
    // `first` is null for an event of one line. Both lines are completed before anything else,
    // since Continue compares file names and source times that Complete may fill in or correct.
    void Add(EditLine* first, EditLine& line) {
        Complete(line);
        if (first) Complete(*first);
        if (line.leadIn == EditKind::Clip) {
            AddClip(line, 0);
            return;
        }
        const bool isKey = line.leadIn == EditKind::Key;
        const int in = line.clip.recordIn;
        const int out = isKey ? line.clip.recordOut : in + line.duration;
        // Must run before AddClip: the search for the outgoing clip goes back from the newest edit
        // and would otherwise meet the incoming one, whose row also depends on `rowA`.
        const int a = first ? Continue(*first, in, out) : -1;
        const int rowA = a < 0 ? 0 : edits_[a].row;
        // Dissolves go to and fro between two rows, and lie on the row between them.
        const int b = AddClip(line, isKey ? rowA + 1 : a >= 0 && rowA == 0 ? 2 : 0);
        // A dissolve may have black on one side, but a key needs both its clips.
        if (!line.clip.video || out <= in || (isKey ? a < 0 || b < 0 : a < 0 && b < 0)) return;

        // The source range is as long as the record range, which gives the effect a speed of 1 and
        // lets Finish treat it like a clip.
        Edit effect{.kind = line.leadIn, .recordIn = in, .recordOut = out, .sourceOut = out - in};
        effect.row = line.effectRow.value_or(isKey ? rowA + 2 : 1);
        if (a >= 0) effect.inputsA = {a};
        if (b >= 0) effect.inputsB = {b};
        Append(effect, {});
    }

    std::vector<Edit> Finish() {
        for (size_t i = 0; i < edits_.size(); ++i) {
            Edit& edit = edits_[i];
            const int in = std::max(edit.recordIn - lines_[i].headOverlap, 0);
            // At least one frame long, however far negative overlaps would shorten it.
            Resize(i, in, std::max(edit.recordOut + lines_[i].tailOverlap, in + 1));
            if (edit.kind != EditKind::Clip) continue;
            edit.sourceOut = std::max(edit.sourceOut, edit.sourceIn + 1);
            // Material known only by its tape and without a MATERIAL note is taken to be just as
            // long as the part in use.
            if (edit.tapeEnd == 0 && edit.fileName.empty()) {
                edit.tapeStart = edit.sourceIn;
                edit.tapeEnd = edit.sourceOut;
            }
        }
        return std::move(edits_);
    }

private:
    // Reel AX stands for material that is not on tape. Its clip name becomes the file name if it
    // has an extension, and otherwise the tape name.
    static void Complete(EditLine& line) {
        Edit& clip = line.clip;
        const bool onTape = !EqualNoCase(line.reel, "AX");
        if (!onTape && clip.fileName.empty() && !ExtensionOf(line.clipName).empty())
            clip.fileName = line.clipName;
        if (clip.tapeName.empty() && (onTape || clip.fileName.empty()))
            clip.tapeName = onTape ? line.reel : line.clipName;
        if (!line.speed) return;

        // The source out point of such a line is often that of normal speed; if not, it is the more exact.
        const double length = std::min<double>(clip.Length() * std::abs(*line.speed), kMaxFrames);
        // A clip played backwards begins at its last source frame. The range is moved to lie
        // before that point, so the in point stays the smaller one.
        if (*line.speed < 0) clip.sourceIn = std::max(clip.sourceIn - RoundHalfAway(length), 0);
        // With 100 frames at speed 0.5 the length is 50. A source out point 100 frames on is 50
        // off, more than the 1.2 allowed, and is replaced; one 51 frames on is kept. The share of
        // 0.002 is what a rate rounded to one decimal can be off at 25 frames per second: 0.05 /
        // 25.
        if (std::abs(clip.sourceOut - clip.sourceIn - length) > 1 + clip.Length() * 0.002)
            clip.sourceOut = clip.sourceIn + RoundHalfAway(length);
    }

    // Keeps `edits_` and `lines_` in step, one line for each edit. Growing them invalidates
    // references into both, so callers go on with the index.
    int Append(const Edit& edit, const EditLine& line) {
        edits_.push_back(edit);
        lines_.push_back(line);
        return static_cast<int>(edits_.size()) - 1;
    }

    int AddClip(const EditLine& line, int usualRow) {
        // A line without length may still be continued by a dissolve, which then brings the clip itself.
        const bool isEmpty = line.clip.Length() == 0 && !line.row;
        // Returns -1 for black, freeze frames, lines without length and lines without tracks; Add
        // then leaves that input of the effect empty.
        if (line.IsLeftOut() || isEmpty || (!line.clip.video && !line.clip.HasAudio())) return -1;
        const int index = Append(line.clip, line);
        edits_[index].row = line.row.value_or(line.clip.video ? usualRow : 0);
        return index;
    }

    void Resize(size_t index, int in, int out) {
        Edit& clip = edits_[index];
        // Speed() gives 1 for a clip without length, so the M2 speed would be lost. Such a clip
        // first gets its source range from that speed: at 0.5, made 20 frames long, it takes 10
        // source frames.
        if (clip.Length() == 0 && lines_[index].speed) {
            clip.recordOut = out;
            clip.sourceOut +=
                RoundHalfAway(std::min<double>(clip.Length() * std::abs(*lines_[index].speed), kMaxFrames));
        }
        clip.SetRecordRange(in, out);
    }

    // Same reel, tracks and file, and a start inside the clip or right at its end. The source time
    // must match too: the frame the clip shows there, or the out point its own line gave, with one
    // frame of tolerance for rounding at other speeds than 1.
    bool Continues(const EditLine& line, int index) const {
        const Edit &clip = edits_[index], &next = line.clip;
        return clip.kind == EditKind::Clip && EqualNoCase(lines_[index].reel, line.reel) &&
               clip.video == next.video && (clip.video || clip.audio == next.audio) &&
               (next.fileName.empty() || EqualNoCase(FileNameOf(clip.fileName), FileNameOf(next.fileName))) &&
               clip.recordIn <= next.recordIn && next.recordIn <= clip.recordOut &&
               (clip.SourceAt(next.recordIn) == next.sourceIn ||
                lines_[index].clip.sourceOut == next.sourceIn ||
                (clip.Speed() != 1.0 && std::abs(clip.SourceAt(next.recordIn) - next.sourceIn) <= 1));
    }

    // The clip that an event's first line names, made to last from `in` to `out`: an earlier one where the
    // line merely goes on with it. -1 for black.
    int Continue(const EditLine& line, int in, int out) {
        if (line.IsLeftOut()) return -1;
        const int count = static_cast<int>(edits_.size());
        int index = count - 1;
        while (index >= 0 && !Continues(line, index)) index = count - index < kLookBack ? index - 1 : -1;
        if (index < 0) {
            // Neither the line nor the effect gives the clip any length, so there is nothing to
            // add.
            if (out <= in && line.clip.Length() == 0) return -1;
            index = Append(line.clip, line);
        }
        // A clip with a row already has its full extent from its own event, so a key laid over it
        // must not stretch it.
        const bool isOurs = lines_[index].row.has_value();
        if (isOurs && line.isBackground) return index;

        // The clip only ever grows here, as other effects may already refer to its present range.
        const int end = std::max({out, line.clip.recordOut, edits_[index].recordOut});
        // Comes before Resize, so that the split-off sound keeps the old out point. A clip with
        // sound that ends at 100 and goes on as pictures to 112 becomes pictures to 112 and sound
        // to 100.
        if (!isOurs && end > edits_[index].recordOut && edits_[index].audio != line.clip.audio)
            SplitOffSound(index);
        Resize(index, std::min(in, edits_[index].recordIn), end);
        return index;
    }

    // For a clip whose pictures go on alone.
    void SplitOffSound(int index) {
        // A copy rather than a reference, because Append below may move the elements of `edits_`.
        Edit sound = edits_[index];
        if (!sound.HasAudio()) return;
        sound.video = false;
        sound.row = 0;
        edits_[index].audio = {};
        const int half = Append(sound, {});
        edits_[half].partner = index;
        edits_[index].partner = half;
    }

    std::vector<Edit> edits_;
    std::vector<EditLine> lines_;  // where each edit came from
};

class Parser {
public:
    explicit Parser(double fps) : rate_(NominalFrameRate(fps)), mayDrop_(IsDropFrameRate(fps)) {}

    // Expects a trimmed line, as the first character decides its kind. False means a bad line;
    // unknown lines are passed over.
    bool ReadLine(std::string_view line) {
        const Words words = WordsOf(line);
        if (words.empty()) return true;
        if (line[0] >= '0' && line[0] <= '9') return ReadEditLine(words);
        if (StartsWithNoCase(line, "FCM")) {
            sourceDrops_ = mayDrop_ && ToUpper(line).find("NON") == line.npos;
            // Only the first FCM line reaches the record times; later ones change how source times
            // are counted.
            if (!recordDrops_) recordDrops_ = sourceDrops_;
        }
        // Notes before the first event belong to nothing. Past this point `event_` has a line,
        // which ReadComment relies on.
        if (event_.empty()) return true;
        if (EqualNoCase(words[0], "M2")) return ReadSpeed(words);
        if (EqualNoCase(words[0], "AUD")) ReadMoreAudio(words);
        if (line[0] == '*') ReadComment(line.substr(1));
        return true;
    }

    EditList Finish() {
        // No further edit line follows to close the last event.
        EndEvent();
        return {
            .edits = assembler_.Finish(), .dropFrame = recordDrops_.value_or(false), .frozenEvents = frozen_};
    }

private:
    bool MarksDropFrame(std::string_view time) const {
        return mayDrop_ && time.find_first_of(";,") != time.npos;
    }

    // Accepts four numbers parted by colons, semicolons, commas or full stops. At a rate of 25,
    // frame 24 is valid and 25 is not.
    bool ReadTime(std::string_view word, bool drops, int& frame) const {
        std::string text(word);
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == ';' || c == ',' || c == '.'; }, ':');
        const Words fields = Split(text, ':');
        if (fields.size() != 4 || !std::all_of(fields.begin(), fields.end(), IsNumber)) return false;
        const auto field = [&](size_t index) { return NumberAt(fields, index, 0, kMaxFrames); };
        const Timecode time{field(0), field(1), field(2), field(3)};
        if (time.hours > 99 || time.minutes > 59 || time.seconds > 59 || time.frames >= rate_) return false;
        frame = TimecodeToFrame(time, rate_, drops);
        return true;
    }

    // `words` are those between the channels and the times. A wipe becomes a dissolve.
    static bool ReadType(const Words& words, EditLine& line) {
        const std::string type = ToUpper(words[0]);
        if (type[0] == 'K') {
            line.isBackground = type == "KB" || (words.size() > 1 && EqualNoCase(words[1], "B"));
            if (!line.isBackground) line.leadIn = EditKind::Key;
            return true;
        }
        // What is not a key, dissolve or wipe must be a plain cut, or the line is bad.
        if (type != "D" && type[0] != 'W') return type == "C";
        line.leadIn = EditKind::Dissolve;
        // The length is the last word, so "W001 025" gives 25 frames and the wipe's number is
        // skipped.
        line.duration = NumberAt(words, words.size() - 1, 0, kMaxFrames);
        return words.size() > 1 && IsNumber(words.back());
    }

    bool ReadEditLine(const Words& words) {
        // Eight words are number, reel, channels, at least one for the type, and four times, so
        // ReadType always has a first word.
        if (words.size() < 8 || !IsNumber(words[0])) return false;
        const auto times = words.end() - 4;
        EditLine line{.number = NumberAt(words, 0, 0, kMaxFrames)};
        Edit& clip = line.clip;
        line.reel = words[1];
        clip.dropFrame = sourceDrops_ || MarksDropFrame(times[0]);
        // Must be settled before the record times are read below. Once a time has marked drop
        // frame, it stays on.
        recordDrops_ = recordDrops_.value_or(false) || MarksDropFrame(times[2]);
        if (!ReadChannels(words[2], clip) || !ReadType({words.begin() + 3, times}, line) ||
            !ReadTime(times[0], clip.dropFrame, clip.sourceIn) ||
            !ReadTime(times[1], clip.dropFrame, clip.sourceOut) ||
            !ReadTime(times[2], *recordDrops_, clip.recordIn) ||
            !ReadTime(times[3], *recordDrops_, clip.recordOut) || clip.Length() < 0) {
            return false;
        }
        // Source times that run backwards are read as normal speed.
        if (clip.sourceOut < clip.sourceIn) clip.sourceOut = clip.sourceIn + clip.Length();

        // A dissolve or key joins the single cut or background line before it. Anything else
        // closes the current event and starts a new one.
        const bool isSecondLine =
            line.leadIn != EditKind::Clip && event_.size() == 1 && event_[0].leadIn == EditKind::Clip;
        if (!isSecondLine) EndEvent();
        event_.push_back(std::move(line));
        return true;
    }

    bool ReadSpeed(const Words& words) {
        const std::optional<double> rate = words.size() >= 4 ? ParseDouble(words[2]) : std::nullopt;
        // Written as a negation so that a rate which is not a number fails as well.
        if (!rate || !(std::abs(*rate) <= kMaxSpeed * rate_)) return false;
        // Both lines of an event can name one reel; the time tells them apart.
        EditLine* named = nullptr;
        for (EditLine& line : event_) {
            int start = 0;
            if (!ReadTime(words.back(), line.clip.dropFrame, start)) return false;
            // A line that already has a speed is passed over, so a second M2 line for the same
            // reel reaches the other line.
            if (!EqualNoCase(line.reel, words[1]) || line.speed) continue;
            named = &line;
            // An exact source time ends the search; without one, the last line with that reel is
            // taken.
            if (start == line.clip.sourceIn) break;
        }
        if (!named) return true;
        named->speed = *rate / rate_;
        if (named->IsFrozen() && !std::ranges::count(frozen_, named->number))
            frozen_.push_back(named->number);
        return true;
    }

    void ReadMoreAudio(const Words& words) {
        for (EditLine& line : event_) {
            for (const std::string_view word : words) {
                if (word == "3" || word == "4") line.clip.audio[word[0] - '1'] = true;
            }
        }
    }

    void ReadComment(std::string_view comment) {
        const size_t colon = comment.find(':');
        if (colon == comment.npos) return;
        const std::string key = ToUpper(Trim(comment.substr(0, colon)));
        const std::string_view value = Trim(comment.substr(colon + 1));
        const Words numbers = WordsOf(value);
        // Notes that begin with FROM belong to the outgoing clip, the others to the incoming one.
        // In an event of one line both are the same.
        EditLine& line = key.starts_with("FROM ") ? event_.front() : event_.back();
        if (key.ends_with("CLIP NAME")) {
            line.clipName = value;
        } else if (key == "SOURCE FILE" || key == "FROM FILE" || key == "TO FILE") {
            line.clip.fileName = value;
        } else if (key == "SOURCE TAPE" || key == "FROM TAPE" || key == "TO TAPE") {
            line.clip.tapeName = value;
        } else if (key == "ROW") {
            line.row = NumberAt(numbers, 0, 0, kMaxRow);
        } else if (key == "EFFECT ROW") {
            line.effectRow = NumberAt(numbers, 0, 0, kMaxRow);
        } else if (key == "MATERIAL") {
            line.clip.tapeStart = NumberAt(numbers, 0, 0, kMaxFrames);
            line.clip.tapeEnd = NumberAt(numbers, 1, 0, kMaxFrames);
        } else if (key == "OVERLAP") {
            line.headOverlap = NumberAt(numbers, 0, -kMaxFrames, kMaxFrames);
            line.tailOverlap = NumberAt(numbers, 1, -kMaxFrames, kMaxFrames);
        }
    }

    void EndEvent() {
        // The pointer leads into `event_`, so the lines are cleared only after Add has returned.
        if (!event_.empty()) assembler_.Add(event_.size() > 1 ? &event_.front() : nullptr, event_.back());
        event_.clear();
    }

    int rate_;
    bool mayDrop_;
    bool sourceDrops_ = false;
    std::optional<bool> recordDrops_;  // settled by the first FCM line or event
    std::vector<EditLine> event_;
    Assembler assembler_;
    std::vector<int> frozen_;  // event numbers
};

}  // namespace

EditList ParseCmx3600(std::string_view text, double fps) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

    Parser parser(fps);
    int number = 0;
    // A text without any line feed is split at carriage returns instead.
    for (const std::string_view line : Split(text, text.find('\n') != text.npos ? '\n' : '\r')) {
        ++number;
        if (!parser.ReadLine(Trim(line))) return {.edits = {}, .badLine = number};
    }
    return parser.Finish();
}

}  // namespace media
