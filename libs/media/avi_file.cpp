#include "libs/media/avi_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace media {
namespace {

constexpr int kMaxDepth = 8;
constexpr size_t kMaxChunks = 100'000;
constexpr size_t kMaxStreams = 100;
constexpr size_t kMaxHeaderBytes = 64;
constexpr size_t kMaxFormatBytes = 64 << 10;
// More than a week of fields.
constexpr size_t kMaxSamples = 40'000'000;
// The first two bytes of a standard index's code, "ix##", where the digits name its stream.
constexpr uint32_t kStandardIndexLetters = 'i' | 'x' << 8;
// The last two bytes of a palette change's code, "##pc".
constexpr uint32_t kPaletteLetters = 'p' | 'c' << 8;
// The last two bytes of an uncompressed picture's code, "##db".
constexpr uint32_t kUncompressedLetters = 'd' | 'b' << 8;
// The place of an index entry that names nothing: past any file, and far from overflowing with a size.
constexpr uint64_t kNamesNothing = UINT64_MAX - UINT32_MAX;

// A code's first two bytes: a chunk's digits, or the letters that begin a standard index's code.
constexpr uint32_t LowHalf(uint32_t id) {
    return id & 0xFFFF;
}
// Its last two: a chunk's letters, or a standard index's digits.
constexpr uint32_t HighHalf(uint32_t id) {
    return id >> 16;
}
// The code of two halves, such as a chunk's digits and its letters.
constexpr uint32_t Halves(uint32_t low, uint32_t high) {
    return LowHalf(low) | LowHalf(high) << 16;
}

// The two digits that begin the codes of a stream's chunks, as a code's low half.
constexpr uint32_t StreamDigits(size_t stream) {
    return static_cast<uint32_t>('0' + stream / 10) | static_cast<uint32_t>('0' + stream % 10) << 8;
}
bool HasStandardIndexLetters(uint32_t id) {
    return LowHalf(id) == kStandardIndexLetters;
}

// The bytes of a chunk header's size field.
constexpr int kSizeBytes = 4;
// The bytes of a standard index's fields before the code of the chunks it names: its word count, sub-type,
// type and count of entries.
constexpr uint64_t kFieldsBeforeCode = 8;
// The bytes of a code of ours that a damaged header must keep to split a span where the walk lost its place:
// a payload's bytes match one byte of a code and a size's zeros often enough.
constexpr int kSplitCodeBytes = 2;

// How many of the four bytes of two codes are the same.
int SameBytes(uint32_t id, uint32_t code) {
    int same = 0;
    for (int i = 0; i < 4; ++i) same += (id >> 8 * i & 0xFF) == (code >> 8 * i & 0xFF);
    return same;
}

// Whether a code is the old index's with one or two of its bytes damaged to zero, and the others whole.
bool IsZeroedOldIndex(uint32_t id) {
    int zeros = 0;
    for (int i = 0; i < 4; ++i) zeros += (id >> 8 * i & 0xFF) == 0;
    return zeros >= 1 && zeros <= 2 && SameBytes(id, avi::kOldIndex) == 4 - zeros;
}

bool IsDigit(uint32_t c) {
    return c >= '0' && c <= '9';
}

// Whether a code is `code` with at most one of its bytes changed.
bool NearlyCode(uint32_t id, uint32_t code) {
    return SameBytes(id, code) >= 3;
}

// A standard index's entry is an offset and a size, and in an index of fields a second offset too.
constexpr uint16_t kChunkEntryWords = 2, kFieldEntryWords = 3;
bool IsEntryWords(uint16_t words) {
    return words == kChunkEntryWords || words == kFieldEntryWords;
}

// What a stream's headers say of its chunks.
struct StreamShape {
    enum class Kind { kOther, kPictures, kSound };
    Kind kind = Kind::kOther;
    // Of every picture of an uncompressed stream, its rows padded to whole words and not, as writers store
    // them; 0 where they vary.
    uint32_t pictureBytes = 0, tightBytes = 0;

    bool IsPictureSize(uint64_t size) const {
        return size != 0 && (size == pictureBytes || size == tightBytes);
    }
    std::array<uint32_t, 2> PictureSizes() const { return {pictureBytes, tightBytes}; }
    uint32_t block = 0;   // of a sound stream's sample frame
    uint32_t length = 0;  // the samples that the stream header counts
    // Pictures of eight bits or fewer look their colours up in a palette that chunks may change; pictures
    // of more bits have none. Unknown where the format cannot be read.
    bool paletted = true;
    // Motion-JPEG pictures: each begins with a JPEG's start marker, which its data holds nowhere else.
    bool jpeg = false;
};

// The sizes of the last whole chunks of each stream, as a walk meets them: a stream's sound chunks are mostly
// of one size or a few. And the last letter of their codes: a writer ends a stream's codes alike.
class SizeHistory {
public:
    void Add(int stream, uint32_t size, uint32_t id) {
        if (stream < 0) return;
        const auto s = static_cast<size_t>(stream);
        if (s >= kept_.size()) kept_.resize(s + 1);
        Kept& kept = kept_[s];
        kept.sizes[kept.next++ % kKept] = size;
        const auto last = static_cast<uint8_t>(id >> 24);
        kept.lastLetter = kept.next == 1 || kept.lastLetter == last ? last : 0;
        kept.code = kept.next == 1 || kept.code == id ? id : 0;
    }
    // The code that every whole chunk of the stream had until now, or 0.
    uint32_t Code(int stream) const {
        const auto s = static_cast<size_t>(stream);
        return stream >= 0 && s < kept_.size() ? kept_[s].code : 0;
    }
    // The letter that every whole chunk of the stream ended its code in until now, or 0.
    uint8_t LastLetter(int stream) const {
        const auto s = static_cast<size_t>(stream);
        return stream >= 0 && s < kept_.size() ? kept_[s].lastLetter : 0;
    }
    // Whether a whole chunk of the stream was met.
    bool Any(int stream) const {
        const auto s = static_cast<size_t>(stream);
        return stream >= 0 && s < kept_.size() && kept_[s].next != 0;
    }
    // The sizes of the stream's last whole chunks, the latest first.
    template <class Each>
    void ForEachSize(int stream, Each each) const {
        const auto s = static_cast<size_t>(stream);
        if (stream < 0 || s >= kept_.size()) return;
        const Kept& kept = kept_[s];
        for (size_t i = 0; i < std::min(kept.next, kKept); ++i)
            if (each(kept.sizes[(kept.next - 1 - i) % kKept])) return;
    }
    // The one size of all the stream's last whole chunks, where two or more were met (or `fewer`, one);
    // else 0.
    uint64_t OneSize(int stream, size_t fewer = 2) const {
        const auto s = static_cast<size_t>(stream);
        if (stream < 0 || s >= kept_.size() || kept_[s].next < fewer) return 0;
        const Kept& kept = kept_[s];
        const uint64_t size = kept.sizes[(kept.next - 1) % kKept];
        for (size_t i = 0; i < std::min(kept.next, kKept); ++i)
            if (kept.sizes[i] != size) return 0;
        return size;
    }
    bool Seen(int stream, uint64_t size) const {
        const auto s = static_cast<size_t>(stream);
        return stream >= 0 && s < kept_.size() && size != 0 &&
               std::ranges::find(kept_[s].sizes, size) != kept_[s].sizes.end();
    }

private:
    static constexpr size_t kKept = 8;
    struct Kept {
        std::array<uint64_t, kKept> sizes{};
        size_t next = 0;
        uint8_t lastLetter = 0;
        uint32_t code = 0;
    };
    std::vector<Kept> kept_;
};

// What a writer puts in a "movi" list: a declared stream's two digits and two letters, a standard index of a
// declared stream, a "rec " list, or room left free.
class MovieCodes {
public:
    explicit MovieCodes(size_t streamCount) : shapes_(streamCount) {}
    explicit MovieCodes(std::vector<StreamShape> shapes) : shapes_(std::move(shapes)) {}

    // The stream that a code's two digits name, whatever its letters; -1 for none.
    int StreamOf(uint32_t id) const {
        const int tens = Digit(id, 0), ones = Digit(id, 1);
        if (tens < 0 || ones < 0 || static_cast<size_t>(tens * 10 + ones) >= shapes_.size()) return -1;
        return tens * 10 + ones;
    }
    bool IsStreamCode(uint32_t id) const {
        return StreamOf(id) >= 0 && IsLetter(HighHalf(id)) && IsLetter(id >> 24);
    }
    bool IsCode(uint32_t id) const {
        const bool standardIndex = HasStandardIndexLetters(id) && StreamOf(HighHalf(id)) >= 0;
        return IsStreamCode(id) || standardIndex || id == kListId || id == avi::kJunk;
    }
    // A code that a writer of the stream its digits name would write, letters and all: damage seldom makes
    // one out of other bytes.
    bool IsWrittenCode(uint32_t id) const {
        const int stream = StreamOf(id);
        return stream >= 0 && KindOfLetters(id) != StreamShape::Kind::kOther &&
               (shapes_[static_cast<size_t>(stream)].kind == StreamShape::Kind::kOther ||
                KindOfLetters(id) == shapes_[static_cast<size_t>(stream)].kind);
    }

    // A code with at most one byte changed from one that a writer of a declared stream writes.
    bool IsNearlyWrittenCode(uint32_t id) const { return NearlyWrittenStream(id) != -1; }
    // The most bytes that a code has in common with one that a writer of a declared stream writes.
    int Likeness(uint32_t id) const {
        int best = 0;
        ForEachWrittenCode([&](size_t, uint32_t code) { best = std::max(best, SameBytes(id, code)); });
        return best;
    }
    // Whether a code keeps a digit and a letter of one that a writer of a declared stream writes, each in its
    // place.
    bool IsHalfWrittenCode(uint32_t id) const {
        bool found = false;
        ForEachWrittenCode([&](size_t, uint32_t code) { found = found || KeepsHalf(id, code); });
        return found;
    }
    // The most bytes that a code has in common with one that the writer of `stream` writes.
    int LikenessTo(uint32_t id, int stream) const {
        int best = 0;
        ForEachWrittenCode([&](size_t each, uint32_t code) {
            if (static_cast<int>(each) == stream) best = std::max(best, SameBytes(id, code));
        });
        return best;
    }
    // The one stream whose code it keeps a digit and a letter of; -2 where it keeps them of two.
    int HalfWrittenStream(uint32_t id) const {
        return OneStream([&](uint32_t code) { return KeepsHalf(id, code); });
    }
    // The stream of that code; -2 where two streams' codes are as near.
    int NearlyWrittenStream(uint32_t id) const {
        return OneStream([&](uint32_t code) { return NearlyCode(id, code); });
    }

    const StreamShape& Shape(int stream) const { return shapes_[static_cast<size_t>(stream)]; }
    bool HasMotionJpeg() const {
        return std::ranges::any_of(shapes_, [](const StreamShape& shape) { return shape.jpeg; });
    }
    size_t StreamCount() const { return shapes_.size(); }

    // Whether a chunk of `size` bytes can be one of the stream's: an uncompressed picture has its one size
    // (or none, a dropped frame), sound holds whole sample frames.
    bool Fits(int stream, uint64_t size) const {
        const StreamShape& shape = Shape(stream);
        if (shape.kind == StreamShape::Kind::kPictures && shape.pictureBytes != 0)
            return shape.IsPictureSize(size) || size == 0;
        if (shape.kind == StreamShape::Kind::kSound && shape.block > 1) return size % shape.block == 0;
        return true;
    }

    // The stream of a chunk, as most of its evidence says: the code's digits, its letters, its size against
    // each stream's format, and the stream that an index entry at its place names (`entryStream`, -1 for
    // none). Never a stream whose format the size cannot fit; -1 where the evidence splits evenly.
    // `expected` is the stream that the interleave gives this place, or -1; it settles an even split. A
    // stream of no one picture size whose last chunks in `history` had this size has one more vote, unless
    // a digit left whole names another; a last letter behind a damaged first one votes as `history` says.
    int Vote(uint32_t id, uint64_t size, int entryStream = -1, int expected = -1,
             const SizeHistory* history = nullptr) const {
        if (IsPaletteChange(id, size)) return StreamOf(id);
        if (IsNearlyOtherCode(id)) return -1;
        const int digits = StreamOf(id);
        const StreamShape::Kind letters = KindOfLetters(id);
        // Whole digits and letters of a stream that no header declares: no chunk of ours, unless an entry
        // says otherwise.
        // Its letters and the one size of a stream's pictures outvote such digits.
        const bool pictureSized = NamesPictureOfSize(id, size);
        if (IsUndeclaredCode(id) && entryStream < 0 && !pictureSized) {
            // Unless the interleave gives the place to a stream that its letters and size fit.
            const bool placed = expected >= 0 && Shape(expected).kind == letters && Fits(expected, size);
            return placed ? expected : -1;
        }
        // The kind that its letters name, or one of them left.
        const StreamShape::Kind letterKind = letters != StreamShape::Kind::kOther          ? letters
                                             : LetterLeft(id) != StreamShape::Kind::kOther ? LetterLeft(id)
                                             : history ? KindOfLastLetter(id, *history)
                                                       : StreamShape::Kind::kOther;
        int best = -1, bestScore = -1;
        bool split = false, splitExpected = false;
        for (int stream = 0; stream < static_cast<int>(shapes_.size()); ++stream) {
            if (!Fits(stream, size)) continue;
            const StreamShape& shape = Shape(stream);
            // One digit left whole that is not the stream's speaks against it.
            const bool otherDigit = digits < 0 && ((Digit(id, 0) >= 0 && Digit(id, 0) != stream / 10) ||
                                                   (Digit(id, 1) >= 0 && Digit(id, 1) != stream % 10));
            const int score =
                (digits == stream) + (entryStream == stream) + (letterKind == shape.kind) +
                shape.IsPictureSize(size) - otherDigit +
                (history && !otherDigit && shape.pictureBytes == 0 && history->Seen(stream, size));
            if (score > bestScore) {
                best = stream;
                bestScore = score;
                split = false;
                splitExpected = stream == expected;
            } else if (score == bestScore) {
                split = true;
                splitExpected = splitExpected || stream == expected;
            }
        }
        if (split && splitExpected) return expected;
        // Where nothing but its size speaks for a stream, the interleave must too.
        if (split || (bestScore <= 0 && best != expected)) return -1;
        return best;
    }

    // Whether a code's letters name the pictures of a stream whose one size is `size`.
    bool NamesPictureOfSize(uint32_t id, uint64_t size) const {
        return std::ranges::any_of(shapes_, [&](const StreamShape& shape) {
            return shape.kind == KindOfLetters(id) && shape.IsPictureSize(size);
        });
    }

    // The kind that a code's last letter names where the first is damaged and the streams' chunks until now
    // tell: the kind of those that ended their codes in it, where those of another kind ended theirs in
    // another letter.
    StreamShape::Kind KindOfLastLetter(uint32_t id, const SizeHistory& history) const {
        const auto letter = static_cast<uint8_t>(id >> 24);
        auto kind = StreamShape::Kind::kOther;
        bool otherLetter = false;
        for (int stream = 0; stream < static_cast<int>(shapes_.size()); ++stream) {
            const uint8_t last = history.LastLetter(stream);
            if (last == 0) continue;
            if (last != letter) {
                otherLetter = true;
                continue;
            }
            if (kind != StreamShape::Kind::kOther && kind != Shape(stream).kind)
                return StreamShape::Kind::kOther;
            kind = Shape(stream).kind;
        }
        if (!otherLetter) return StreamShape::Kind::kOther;
        for (int stream = 0; stream < static_cast<int>(shapes_.size()); ++stream) {
            const uint8_t last = history.LastLetter(stream);
            if (last != 0 && last != letter && Shape(stream).kind == kind) return StreamShape::Kind::kOther;
        }
        return kind;
    }

    // A palette change of a stream whose pictures have a palette, of the size that its own fields can give:
    // four bytes and four more for each colour it changes, of 256 at most. In any other its letters were
    // damaged.
    bool IsPaletteChange(uint32_t id, uint64_t size) const {
        constexpr uint64_t kHead = 4, kColour = 4, kColours = 256;
        if (HighHalf(id) != kPaletteLetters || size < kHead || size > kHead + kColours * kColour ||
            size % kColour != 0)
            return false;
        const int stream = StreamOf(id);
        if (stream >= 0) return Shape(stream).paletted;
        // One whose digits name no declared stream changes a palette only where a picture stream has one:
        // else its code was damaged.
        return std::ranges::any_of(shapes_, [](const StreamShape& shape) {
            return shape.kind == StreamShape::Kind::kPictures && shape.paletted;
        });
    }

    // Whole digits and letters of a stream that no header declares.
    bool IsUndeclaredCode(uint32_t id) const {
        return StreamOf(id) < 0 && Digit(id, 0) >= 0 && Digit(id, 1) >= 0 &&
               KindOfLetters(id) != StreamShape::Kind::kOther;
    }

    // A standard index, a list, room or the old index, with at most one byte of its code damaged.
    static bool IsNearlyOtherCode(uint32_t id) {
        const auto byte = [&](int i) { return static_cast<int>(id >> 8 * i & 0xFF); };
        if ((byte(0) == 'i') + (byte(1) == 'x') + (Digit(id, 2) >= 0) + (Digit(id, 3) >= 0) >= 3) return true;
        return std::ranges::any_of(
            std::array{kListId, kRiffId, avi::kJunk, avi::kOldIndex, avi::kStreamIndex},
            [&](uint32_t code) { return NearlyCode(id, code); });
    }

    // The kind that one letter left of a damaged pair names alone: "w" of sound, "d" or "p" of pictures in
    // its place, or a picture's last "c"; a last "b" may be either's.
    static StreamShape::Kind KindOfLetter(uint32_t id) {
        const auto first = static_cast<char>(id >> 16 & 0xFF), second = static_cast<char>(id >> 24 & 0xFF);
        const bool sound = first == 'w', pictures = first == 'd' || first == 'p' || second == 'c';
        return sound == pictures ? StreamShape::Kind::kOther
               : sound           ? StreamShape::Kind::kSound
                                 : StreamShape::Kind::kPictures;
    }

    // The kind that one letter left names, where a stream may have it: a palette change's first letter names
    // pictures only where some picture stream has a palette.
    StreamShape::Kind LetterLeft(uint32_t id) const {
        const auto first = static_cast<char>(id >> 16 & 0xFF), second = static_cast<char>(id >> 24 & 0xFF);
        if (first == 'p' && second != 'c' && std::ranges::none_of(shapes_, [](const StreamShape& shape) {
                return shape.kind == StreamShape::Kind::kPictures && shape.paletted;
            }))
            return StreamShape::Kind::kOther;
        return KindOfLetter(id);
    }

    static StreamShape::Kind KindOfLetters(uint32_t id) {
        switch (HighHalf(id)) {
            case kUncompressedLetters:
            case 'd' | 'c' << 8:
            case kPaletteLetters: return StreamShape::Kind::kPictures;
            case 'w' | 'b' << 8: return StreamShape::Kind::kSound;
            default: return StreamShape::Kind::kOther;
        }
    }

private:
    // The one stream of sound or pictures with a code that `like` holds for; -1 for none, -2 for several.
    template <typename Like>
    int OneStream(Like like) const {
        int found = -1;
        ForEachWrittenCode([&](size_t stream, uint32_t code) {
            if (found == -2 || shapes_[stream].kind == StreamShape::Kind::kOther || !like(code)) return;
            found = found >= 0 && found != static_cast<int>(stream) ? -2 : static_cast<int>(stream);
        });
        return found;
    }
    // Whether `id` keeps a digit and a letter of `code`, each in its place.
    static bool KeepsHalf(uint32_t id, uint32_t code) {
        const auto same = [&](int i) { return (id >> 8 * i & 0xFF) == (code >> 8 * i & 0xFF); };
        return (same(0) || same(1)) && (same(2) || same(3));
    }
    // Calls `each` with every declared stream and every code that its writer may write for its chunks: its
    // digits and the letters of its kind, or of any kind where its headers name none.
    template <typename Each>
    void ForEachWrittenCode(Each each) const {
        for (size_t stream = 0; stream < shapes_.size(); ++stream) {
            const uint32_t digits = StreamDigits(stream);
            for (const char* letters : {"dc", "db", "wb"}) {
                const uint32_t code = digits | static_cast<uint32_t>(letters[0]) << 16 |
                                      static_cast<uint32_t>(letters[1]) << 24;
                if (shapes_[stream].kind == StreamShape::Kind::kOther ||
                    KindOfLetters(code) == shapes_[stream].kind)
                    each(stream, code);
            }
        }
    }

    static int Digit(uint32_t id, int i) {
        const int c = static_cast<int>(id >> 8 * i & 0xFF);
        return c >= '0' && c <= '9' ? c - '0' : -1;
    }
    // Letters, digits, and the space and underscore of codes such as "00__" of DV with its sound inside.
    static bool IsLetter(uint32_t c) {
        c &= 0xFF;
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
               c == '_';
    }
    std::vector<StreamShape> shapes_;
};

// Reads chunk headers through a few small blocks, as a walk reads them one after another. A size in doubt
// sends the walk to look far ahead and come back: the block that it left is still there when it does.
class HeaderReader {
public:
    explicit HeaderReader(const ByteSource& source) : source_(source) {}

    // Up to `count` bytes; fewer at the end of the source.
    ByteSpan At(uint64_t position, size_t count) {
        // Mostly the block that served the last read.
        Block* block = &blocks_[last_];
        if (!block->Holds(position, count)) {
            const auto held =
                std::ranges::find_if(blocks_, [&](const Block& each) { return each.Holds(position, count); });
            block = held != blocks_.end() ? &*held : &Fill(position, count);
            last_ = static_cast<size_t>(block - blocks_.data());
        }
        block->used = ++reads_;
        const auto offset = static_cast<size_t>(position - block->start);
        if (offset >= block->size) return {};
        return ByteSpan(block->bytes).subspan(offset, std::min(count, block->size - offset));
    }

    struct Header {
        uint32_t id = 0;
        uint32_t size = 0;
    };
    std::optional<Header> HeaderAt(uint64_t position) {
        ByteReader reader(At(position, kChunkHeaderSize));
        const Header header{reader.U32(), reader.U32()};
        return reader.Ok() ? std::optional(header) : std::nullopt;
    }

    const ByteSource& Source() const { return source_; }

    // What one read takes, and what a search passes over zeros at a time.
    static constexpr size_t kBlock = 4096;

private:
    // Blocks start at a multiple of this, so that a look a byte before a place finds the block read for it.
    static constexpr uint64_t kAlignment = 512;

    struct Block {
        uint64_t start = 0;
        Bytes bytes;  // its room, of which the first `size` bytes were read
        size_t size = 0;
        uint64_t used = 0;  // when it last served a read
        bool Holds(uint64_t position, size_t count) const {
            return used != 0 && position >= start && position - start + count <= size;
        }
    };

    // The block that served a read least lately, read anew to hold `count` bytes at `position`, or as many of
    // them as the source has. Its room is kept: clearing fresh memory for every read costs more than the
    // read.
    Block& Fill(uint64_t position, size_t count) {
        Block& block = *std::ranges::min_element(blocks_, {}, &Block::used);
        const uint64_t total = source_.Size();
        const auto read = [&](uint64_t start) {
            block.start = start;
            const auto wanted = static_cast<size_t>(
                start < total
                    ? std::min<uint64_t>(std::max<uint64_t>(kBlock, position - start + count), total - start)
                    : 0);
            if (block.bytes.size() < wanted) block.bytes.resize(wanted);
            block.size = source_.ReadAt(start, MutableByteSpan(block.bytes).first(wanted)) ? wanted : 0;
            return block.size != 0;
        };
        if (!read(position / kAlignment * kAlignment)) read(position);
        return block;
    }

    const ByteSource& source_;
    std::array<Block, 4> blocks_;
    size_t last_ = 0;  // the block that served the last read
    uint64_t reads_ = 0;
};

uint64_t PaddedEnd(uint64_t body, uint64_t size) {
    return body + size + size % 2;
}

// A chunk of a stream in a "movi" list.
struct MovieChunk {
    uint64_t position = 0;  // of the body
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t statedSize = 0;  // differs where the stated size did not lead on
    int stream = -1;          // as the evidence of its code and size says
    // Its code or its size is damaged: it is lost unless an index entry settles it. One of a damaged size
    // reaches to where the next chunk was found.
    bool damaged = false;
    // Where its size leads into zeros that a code ends: the size that reaches that code, or 0.
    uint32_t reach = 0;
    // Where its size leads into zeros that reach the end of the list: the size that holds its bytes up to
    // those zeros, or 0.
    uint32_t held = 0;
};

// Whether the chunks of the streams begin at `at`: a code of ours or one byte off it, a "rec " list whose
// code is one byte off, its type whole or one byte off with a code of ours behind it, or, where the code is
// damaged further, a size that leads to a stream's code, or to one a byte off whose size leads to one.
bool StreamChunksAt(const ByteSource& source, const MovieCodes& codes, uint64_t at) {
    const Bytes head = source.ReadUpTo(at, kChunkHeaderSize + 8);
    if (head.size() < kChunkHeaderSize) return false;
    ByteReader fields(head);
    const uint32_t first = fields.U32();
    const uint32_t size = fields.U32();
    if (codes.IsCode(first) || codes.Likeness(first) >= 3) return true;
    if (const uint32_t type = fields.U32(); fields.Ok() && NearlyCode(first, kListId)) {
        const uint32_t behind = fields.U32();
        if (type == avi::kGroupList ||
            (fields.Ok() && NearlyCode(type, avi::kGroupList) && codes.IsCode(behind)))
            return true;
    }
    const uint64_t after = PaddedEnd(at + kChunkHeaderSize, size);
    const Bytes next = source.ReadUpTo(after, kChunkHeaderSize);
    ByteReader behind(next);
    const uint32_t code = behind.U32(), nextSize = behind.U32();
    if (next.size() >= 4 && codes.IsStreamCode(code)) return true;
    // Or to a code one byte off ours whose size leads on to a stream's code in its turn: two damaged headers
    // in a row.
    if (!behind.Ok() || codes.Likeness(code) < 3) return false;
    const Bytes third = source.ReadUpTo(PaddedEnd(after + kChunkHeaderSize, nextSize), 4);
    return third.size() == 4 && codes.IsStreamCode(ByteReader(third).U32());
}

bool IsDamagedOldIndex(const ByteSource& source, uint32_t id, uint64_t body, uint32_t size,
                       uint64_t parentEnd, size_t streamCount);

// Walks a "movi" list in file order. A chunk whose size does not lead on to the next chunk is damaged: the
// chunk before it keeps its size, the next chunk is searched for from behind the damaged header on, and the
// chunks that stood between are lost, each in its own place. Zero bytes end nothing: they are room that a
// writer reserved, or what a chunk holds.
class MovieWalker {
public:
    // An open list is one whose own size cannot be trusted: what follows it in its parent ends it.
    MovieWalker(const ByteSource& source, const MovieCodes& codes, bool open)
        : reader_(source), codes_(codes), open_(open) {}

    // Walks [from, end) and answers where the walk ended. `cutOff` says that the end of the file cut the list
    // short, so that a chunk which overruns it is not whole.
    uint64_t Walk(uint64_t from, uint64_t end, bool cutOff, std::vector<MovieChunk>& chunks, int depth = 0) {
        uint64_t position = from;
        if (depth == 0) {
            listStart_ = from;
            cutOff_ = cutOff;
        }
        while (position + kChunkHeaderSize <= end && chunks.size() < kMaxSamples) {
            auto header = reader_.HeaderAt(position);
            if (!header || Ends(*header, position + kChunkHeaderSize, end)) return position;
            // The entries of an old index whose header is damaged end an open list at that header.
            if (depth == 0 && NamesWalkedChunk(*header, position, chunks))
                return std::max(from, FirstEntry(position, from, chunks) - kChunkHeaderSize);
            const uint64_t body = position + kChunkHeaderSize;
            if (IsDamagedGroup(*header, body) || IsDamagedGroupThatLeadsOn(*header, body, end))
                header->id = kListId;
            if (header->id == 0 && (header->size == 0 || !SizeLeadsOn(body, header->size, end))) {
                // Room, or a header that damage wiped: a chunk with bytes of its own after it is lost. A zero
                // code with a size that leads on is a chunk whose code is damaged.
                const uint64_t after = ZerosEnd(position, end);
                if (const auto ending = EndingBehindZeros(position, after, end)) return *ending;
                // A code where the zeros end is a chunk, whatever follows it.
                const auto code = after + kChunkHeaderSize <= end ? reader_.HeaderAt(after) : std::nullopt;
                std::optional<uint64_t> found;
                if (code && codes_.IsCode(code->id))
                    found = after;
                else if (after < end)
                    found = Search(after, end);
                // A damaged code like one of ours where the zeros end begins the chunks lost, and so does one
                // whose first byte damage made a zero.
                const bool like = code && (codes_.IsHalfWrittenCode(code->id) ||
                                           (found && PictureLettersReach(after, *found)));
                const auto zeroFirst = !like && after > position ? reader_.HeaderAt(after - 1) : std::nullopt;
                const bool firstWiped = zeroFirst && (codes_.IsNearlyWrittenCode(zeroFirst->id) ||
                                                      codes_.IsHalfWrittenCode(zeroFirst->id));
                // So does a picture's code whose two digits damage made zeros, known by its letters and its
                // stream's one size, which leads on: zeros before it end nothing.
                const bool digitsWiped = !like && !firstWiped && after >= position + 2 &&
                                         ZerosToCode(position, end) == std::optional(after - 2);
                const uint64_t lost = like          ? after
                                      : firstWiped  ? after - 1
                                      : digitsWiped ? after - 2
                                                    : position;
                LoseSpan(lost, found ? *found : NonZeroEnd(after, end), chunks);
                if (!found) return end;
                position = *found;
                continue;
            }
            if (const auto room = RoomEndAt(*header, body, end)) {
                position = *room;
                continue;
            }
            if (!codes_.IsCode(header->id)) {
                if (const uint64_t own = DamagedStandardIndexSize(*header, body, end)) {
                    if (auto leads = SizeLeadsOn(body, own, end, Follower::kCode)) {
                        const auto stated = StatedSizeOutvotes(body, header->size, *leads, end);
                        if (standard_)
                            standard_->push_back(
                                {.id = header->id, .position = body, .size = stated ? header->size : own});
                        position = stated ? *stated : *leads;
                        continue;
                    }
                }
                // A damaged code like a picture stream's, with a size that does not fit it, where the
                // stream's one picture size leads on: a dropped frame of that size.
                if (const auto picture = DamagedPicture(*header, body, end)) {
                    position = LoseAt(*header, body, *picture, chunks);
                    continue;
                }
                // A header with half of one stream's left, whose one size leads on: lost at that size.
                if (const auto kept = LostOfItsStreamsSize(*header, body, end)) {
                    position = LoseAt(*header, body, *kept, chunks);
                    continue;
                }
                // A damaged code with a size that leads on costs only its own chunk.
                if (const auto next = SizeLeadsOn(body, header->size, end)) {
                    if (const auto lost = LostBeforeDamagedHeader(*header, body, end)) {
                        position = LoseAt(*header, body, *lost, chunks);
                        continue;
                    }
                    // Where its size is in doubt, a header in its body whose size leads on ends it.
                    uint64_t inner = 0;
                    if (const uint64_t cut = CutAt(*header, body, *next, end, inner, Before(chunks))) {
                        Lose(*header, body, cut, chunks);
                        position = inner;
                        continue;
                    }
                    // Unless it passed over a header like ours on its way into zeros: it took that chunk in.
                    if (const auto code = ZerosToCode(*next, end);
                        code && SwallowsHeader(body, *next, *code)) {
                        LoseSpan(position, *code, chunks);
                        position = *code;
                        continue;
                    }
                    const size_t count = chunks.size();
                    // An odd size that no stream fits, where its pad byte makes it fit one: the size lost
                    // its low bit, and that byte is the chunk's.
                    const auto fits = [&](uint64_t size) {
                        return codes_.Vote(header->id, size, -1, Expected(chunks), &history_) >= 0;
                    };
                    const bool padTaken = header->size % 2 != 0 && *next - body == header->size + 1uLL &&
                                          !fits(header->size) && fits(header->size + 1uLL);
                    Lose(*header, body, header->size + uint64_t{padTaken}, chunks);
                    // Where its size leads into zeros that a code ends, the other sizes of its stream tell
                    // whether it reaches that code.
                    if (const auto reach = chunks.size() > count ? ZerosToCode(*next, end) : std::nullopt;
                        reach && *reach - body <= UINT32_MAX)
                        chunks.back().reach = static_cast<uint32_t>(*reach - body);
                    // Where it leads into room that reaches the end of the list, the length of the stream
                    // that its evidence gives it tells how much of that it holds, as for a whole code.
                    if (const uint64_t held =
                            chunks.size() > count
                                ? HeldBeforeRoom(chunks.back().stream, body, header->size, *next, end)
                                : 0)
                        chunks.back().held = static_cast<uint32_t>(held);
                    position = *next;
                    continue;
                }
                // A damaged code with a digit and a letter of ours left, or a header with half of one of
                // ours left, whose size leads to another such code, or to one whose digits name a stream,
                // that damage made no chunk of ours: two damaged headers in a row, each of a chunk.
                if (const uint64_t after = PaddedEnd(body, header->size);
                    (codes_.IsHalfWrittenCode(header->id) || KeepsHalfOfAHeader(*header)) &&
                    header->size != 0 && after + kChunkHeaderSize <= end) {
                    if (const auto behind = reader_.HeaderAt(after);
                        behind && !codes_.IsCode(behind->id) &&
                        (codes_.IsHalfWrittenCode(behind->id) || codes_.StreamOf(behind->id) >= 0)) {
                        // Unless a whole header in its body reaches the one behind, or leads on to a code of
                        // its own: the size took that chunk in too. Half a code may stand in a payload by
                        // chance; a whole one whose size leads on seldom does.
                        const auto inner = FirstHeader<Look::kDamagedCodes>(
                            body + 1, after, [&](uint64_t at, HeaderReader::Header found) {
                                const uint64_t innerBody = at + kChunkHeaderSize;
                                return codes_.IsWrittenCode(found.id) && found.size != 0 &&
                                       (PaddedEnd(innerBody, found.size) == after ||
                                        innerBody + found.size == after ||
                                        SizeLeadsOn(innerBody, found.size, end, Follower::kCode));
                            });
                        Lose(*header, body, inner ? *inner - body : header->size, chunks);
                        position = inner ? *inner : after;
                        continue;
                    }
                }
                const auto found = Search(body, end);
                LoseSpan(position, found ? *found : NonZeroEnd(body, end), chunks);
                if (!found) return end;
                position = *found;
                continue;
            }
            uint64_t size = header->size;
            // A standard index's own fields give its size: where that leads on, a damaged size is known.
            if (const uint64_t own = StandardIndexSize(header->id, body); own != 0 && own != size) {
                const auto leads = SizeLeadsOn(body, own, end, Follower::kCode);
                if (leads && !StatedSizeOutvotes(body, size, *leads, end)) {
                    if (standard_) standard_->push_back({.id = header->id, .position = body, .size = own});
                    position = *leads;
                    continue;
                }
            }
            // A picture of size 0 is a dropped frame; but where zeros of just its stream's one picture size
            // follow it up to a header, its size was damaged inside a black picture, which stands.
            if (size == 0) {
                for (const uint32_t known : KnownSizes(header->id)) {
                    const uint64_t after = PaddedEnd(body, known);
                    const auto behind =
                        after + kChunkHeaderSize <= end ? reader_.HeaderAt(after) : std::nullopt;
                    if (known != 0 && behind && behind->id != 0 && ZerosEnd(body, after) >= after) {
                        size = known;
                        break;
                    }
                }
            }
            // Digits of a picture stream and letters that are not its own, with a size that does not fit it,
            // where the stream's one picture size leads on to a code: a dropped frame of that size.
            if (!codes_.IsWrittenCode(header->id) && header->id != kListId && header->id != avi::kJunk) {
                if (const auto picture = DamagedPicture(*header, body, end);
                    picture && SizeLeadsOn(body, picture->second, end, Follower::kCode)) {
                    position = LoseAt(*header, body, *picture, chunks);
                    continue;
                }
            }
            auto next = SizeLeadsOn(body, size, end);
            if (const auto lost = next && !codes_.IsWrittenCode(header->id) && header->id != kListId
                                      ? LostBeforeDamagedHeader(*header, body, end)
                                      : std::nullopt) {
                position = LoseAt(*header, body, *lost, chunks);
                continue;
            }
            bool halfLed = false;  // to what is left of a damaged code, not to a code
            // A whole code and a size that fits its stream, leading to a header with a digit and a letter of
            // a code of ours left, or the two letters of a kind of chunk, or the last two of room's code, or
            // two of room's code before zeros that end at a whole code whose size leads on, or
            // a byte of a code of ours and behind it a picture of its stream's one size that leads on to a
            // code: both that header's code and its size are damaged, and this chunk is whole, unless one
            // byte of this chunk's size changed would reach that code.
            if (const uint64_t after = PaddedEnd(body, size); !next && codes_.IsWrittenCode(header->id) &&
                                                              FitsItsStream(*header) &&
                                                              after + kChunkHeaderSize <= end) {
                if (const auto behind = reader_.HeaderAt(after);
                    behind && !codes_.IsCode(behind->id) &&
                    (codes_.IsHalfWrittenCode(behind->id) ||
                     MovieCodes::KindOfLetters(behind->id) != StreamShape::Kind::kOther ||
                     HighHalf(behind->id) == HighHalf(avi::kJunk) ||
                     RoomEndAt(*behind, after + kChunkHeaderSize, end) ||
                     LeadsOnPastDamagedPicture(*header, body, after, end))) {
                    next = after;
                    halfLed = true;
                }
            }
            // A size that reaches over the header of the old index that ends an open list was damaged,
            // whether or not it leads on: the chunks up to that index are lost, each in its place.
            if (const auto index = depth == 0 && header->id != kListId
                                       ? IndexSwallowed(body, body + size, end)
                                       : std::nullopt) {
                LoseSpan(position, *index, chunks);
                position = *index;
                continue;
            }
            if (const bool written = codes_.IsWrittenCode(header->id);
                next &&
                (written || codes_.IsNearlyWrittenCode(header->id) || DamagedCodeOfNewSoundSize(*header))) {
                // A size in doubt ends at a header in the chunk's body whose own size leads on: only the
                // chunk's size was damaged, or its size and one byte of its code.
                uint64_t inner = 0;
                if (const uint64_t cut = CutAt(*header, body, *next, end, inner, Before(chunks), halfLed)) {
                    const int stream = codes_.StreamOf(header->id);
                    if (const uint64_t one = written ? history_.OneSize(stream) : 0;
                        one != 0 && one < cut && WholeBeforeLostChunk(*header, body, one, inner)) {
                        // Where its stream's one size ends it just one chunk short of that header, it has
                        // that size, and only the chunk between, whose header is damaged, is lost.
                        Push(chunks, {body, header->id, static_cast<uint32_t>(one), header->size, stream});
                        LoseSpan(PaddedEnd(body, one), inner, chunks);
                    } else if (written && !codes_.Fits(stream, cut)) {
                        // Room that its stream cannot fit holds what the size took in too: each chunk there
                        // is lost in its place.
                        LosePiece(position, inner, chunks);
                    } else if (written) {
                        Push(chunks, {body, header->id, static_cast<uint32_t>(cut), header->size, stream});
                    } else {
                        Lose(*header, body, cut, chunks);
                    }
                    position = inner;
                    continue;
                }
                // A sound size that none of its stream's last whole chunks had and that leads only into
                // zeros, silence or a black picture, was damaged where one of their sizes ends the chunk at
                // a header like ours: that header was damaged too, and the chunk behind it stands there.
                if (const uint64_t usual = written ? UsualSizeBeforeHeader(*header, body, *next, end) : 0) {
                    Push(chunks, {body, header->id, static_cast<uint32_t>(usual), header->size,
                                  codes_.StreamOf(header->id)});
                    position = PaddedEnd(body, usual);
                    continue;
                }
                // Else a size that its stream cannot fit and that leads on only into zeros is no guide:
                // the next chunk is searched for.
                if (written && !FitsItsStream(*header) && ZerosToCode(*next, end)) next.reset();
            }
            const auto reaches =
                next && header->id != kListId ? ReachesOverZeros(*header, body, *next, end) : std::nullopt;
            // A size that leads into zeros past a header like ours took that chunk in too.
            if (reaches && SwallowsHeader(body, *next, body + *reaches)) {
                LoseSpan(position, body + *reaches, chunks);
                position = body + *reaches;
                continue;
            }
            // Digits and letters that disagree, and a size that leads only into zeros: where the room up to
            // the code that ends them is the one size of the pictures that the letters name, the chunk stood
            // as such a picture, its digits and size damaged. It is lost in that place.
            if (reaches && !codes_.IsWrittenCode(header->id) &&
                codes_.NamesPictureOfSize(header->id, *reaches)) {
                Push(chunks, {body, header->id, static_cast<uint32_t>(*reaches), header->size,
                              codes_.Vote(header->id, *reaches, -1, Expected(chunks), &history_), true});
                position = PaddedEnd(body, *reaches);
                continue;
            }
            // A size that does not fit its stream and ends in room: the chunk holds its bytes, in whole
            // sample frames.
            if (next && header->id != kListId && !FitsItsStream(*header) && *next < end &&
                OnlyZeros(*next, end)) {
                const uint64_t data = WholeFrames(*header, body, NonZeroEnd(body, *next));
                if (const int stream = codes_.StreamOf(header->id);
                    data > body && codes_.Fits(stream, data - body))
                    size = data - body;
            }
            if ((!next || !FitsItsStream(*header)) && header->id != kListId) {
                // The size of a picture of an uncompressed stream is known: it outvotes a size that does not
                // fit it, even one that leads on.
                bool known = false;
                for (const uint32_t size : KnownSizes(header->id)) {
                    const auto leads = size != 0 ? SizeLeadsOn(body, size, end) : std::nullopt;
                    if (!leads) continue;
                    Push(chunks, {body, header->id, size, header->size, codes_.StreamOf(header->id)});
                    position = *leads;
                    known = true;
                    break;
                }
                // Where none leads on, nor the stated size, the picture still stands at that size where what
                // is behind it keeps a byte of a code of ours: its code is whole, and the header behind it
                // was damaged too.
                for (const uint32_t size : next ? std::array<uint32_t, 2>{} : KnownSizes(header->id)) {
                    const uint64_t after = PaddedEnd(body, size);
                    if (known || size == 0 || after + kChunkHeaderSize > end) continue;
                    const auto behind = reader_.HeaderAt(after);
                    if (!behind || codes_.Likeness(behind->id) == 0) continue;
                    Push(chunks, {body, header->id, size, header->size, codes_.StreamOf(header->id)});
                    position = after;
                    known = true;
                }
                if (known) continue;
            }
            if (!next) {
                next = Search(body, end);
                // A chunk of its stream's one size whose size leads to a header damaged past knowing, one
                // chunk short of the next: it is whole, and only the one behind it is lost, in its place.
                if (const uint64_t after = PaddedEnd(body, size);
                    next && header->id != kListId && WholeBeforeLostChunk(*header, body, size, *next)) {
                    Record(*header, body, size, end, false, chunks, depth);
                    LoseSpan(after, *next, chunks);
                    position = *next;
                    continue;
                }
                // Nor does one that leads to a damaged header with half of one of ours left, up to the next
                // chunk or the end of the list.
                if (header->id != kListId &&
                    WholeBeforeDamagedHeader(*header, body, size, next.value_or(end))) {
                    Record(*header, body, size, end, false, chunks, depth);
                    position = PaddedEnd(body, size);
                    continue;
                }
                // A whole code whose size its stream's last whole chunks never had, where their one size
                // leads to such a header: only the size was damaged.
                if (const uint64_t one = header->id != kListId && codes_.IsWrittenCode(header->id)
                                             ? history_.OneSize(codes_.StreamOf(header->id), 1)
                                             : 0;
                    one != 0 && one != header->size &&
                    WholeBeforeDamagedHeader({header->id, static_cast<uint32_t>(one)}, body, one,
                                             next.value_or(end))) {
                    Push(chunks, {body, header->id, static_cast<uint32_t>(one), header->size,
                                  codes_.StreamOf(header->id)});
                    position = PaddedEnd(body, one);
                    continue;
                }
                // Nor does the last, where its stream's one size ends it at a damaged header and the rest of
                // the list holds a header and just what the stream's header leaves for one more chunk.
                if (const uint64_t one =
                        !next && header->id != kListId ? OneSizeBeforeLast(*header, body, end, chunks) : 0) {
                    Record(*header, body, one, end, false, chunks, depth);
                    LoseSpan(PaddedEnd(body, one), end, chunks);
                    return end;
                }
                if (next && header->id != kListId) {
                    LoseSpan(position, *next, chunks);
                    position = *next;
                    continue;
                }
                if (next) {
                    size = *next - body;  // the chunks of a "rec " list stand on their own
                } else if (body + size <= end && header->id == kListId) {
                    size = end - body;  // nothing whole follows it: the list reaches the end
                    next = end;
                } else if (body + size <= end) {
                    // Nothing whole follows a size that stops short. Where a damaged code of a stream
                    // stands behind it, the chunk is whole and that one is lost; else the chunk reaches the
                    // end of the list, or of its bytes where room follows.
                    const uint64_t after = PaddedEnd(body, size);
                    const auto behind =
                        after + kChunkHeaderSize <= end ? reader_.HeaderAt(after) : std::nullopt;
                    if (behind && codes_.IsNearlyWrittenCode(behind->id) &&
                        codes_.StreamOf(header->id) >= 0 && codes_.Fits(codes_.StreamOf(header->id), size)) {
                        Record(*header, body, size, end, false, chunks, depth);
                        const uint64_t data = depth > 0 ? end : NonZeroEnd(after + kChunkHeaderSize, end);
                        LoseSpan(after, std::min(end, WholeFrames(*behind, after + kChunkHeaderSize, data)),
                                 chunks);
                        return end;
                    }
                    const uint64_t data = depth > 0 ? end : NonZeroEnd(body + size, end);
                    LoseSpan(position,
                             EndsInHeader(body, data) ? end : std::min(end, WholeFrames(*header, body, data)),
                             chunks);
                    return end;
                } else if (cutOff) {
                    // The end of the file cut it off, unless the headers of other chunks stand in what it
                    // would swallow: then its size was damaged, and each is lost in its place, up to the
                    // room that may follow them.
                    if (header->id != kListId && InnerHeader(body, end))
                        LoseSpan(position, NonZeroEnd(body, end), chunks);
                    return end;
                } else if (const uint64_t data = NonZeroEnd(body, end); data < end) {
                    // Room follows it: it reaches no further than its bytes, in whole sample frames. Room
                    // whose code is one byte off begins at its header: the span up to the end tells it.
                    const auto inner = InnerHeader(body, end, true);
                    const auto room = inner && *inner < data ? reader_.HeaderAt(*inner) : std::nullopt;
                    LoseSpan(position,
                             (room && NearlyCode(room->id, avi::kJunk)) || EndsInHeader(body, data)
                                 ? end
                                 : std::min(end, WholeFrames(*header, body, data)),
                             chunks);
                    return end;
                } else if (header->id != kListId && InnerHeader(body, end)) {
                    // The headers of other chunks stand in what it would swallow: each is lost in its place.
                    LoseSpan(position, end, chunks);
                    return end;
                } else if (const auto half = codes_.IsWrittenCode(header->id)
                                                 ? HalfKeptHeader(body, end, kSplitCodeBytes)
                                                 : std::nullopt;
                           half && codes_.Fits(codes_.StreamOf(header->id), *half - body)) {
                    // Or a damaged header that keeps two bytes of a code and half of one of ours: the chunk
                    // of a whole code ends there, and the one behind is lost in its place.
                    Record(*header, body, *half - body, end, false, chunks, depth);
                    LoseSpan(*half, end, chunks);
                    return end;
                } else {
                    size = end - body;
                    next = end;
                }
            }
            // A list that stops less than a header before the end of its parent, where bytes other than
            // zeros are left, was stated short: it holds them.
            if (header->id == kListId && *next < end && end - *next < kChunkHeaderSize &&
                !OnlyZeros(*next, end)) {
                size = end - body;
                next = end;
            }
            if (standard_ && StandardIndexSize(header->id, body) != 0)
                standard_->push_back({.id = header->id, .position = body, .size = size});
            // Writers pad an odd chunk with a zero: a sound chunk of sample frames of one byte that a byte
            // other than zero ends holds it, and only its size was damaged.
            if (size % 2 != 0 && *next == PaddedEnd(body, size) && IsSoundOfBytes(header->id)) {
                const ByteSpan pad = reader_.At(body + size, 1);
                if (pad.size() == 1 && pad[0] != 0) ++size;
            } else if (size % 2 == 0 && size > 1 && *next == PaddedEnd(body, size) &&
                       IsSoundOfBytes(header->id)) {
                // One over, onto its pad byte: where the last byte is the zero that writers pad with, and
                // the stream's last chunks had the odd size one less and never this one, only the size's low
                // bit was damaged.
                const int stream = codes_.StreamOf(header->id);
                const ByteSpan pad = reader_.At(body + size - 1, 1);
                if (pad.size() == 1 && pad[0] == 0 && history_.Seen(stream, size - 1) &&
                    !history_.Seen(stream, size))
                    --size;
            }
            Record(*header, body, size, end, cutOff && *next >= end, chunks, depth);
            if (reaches && !chunks.empty() && chunks.back().position == body)
                chunks.back().reach = static_cast<uint32_t>(*reaches);
            if (const uint64_t held = !chunks.empty() && chunks.back().position == body
                                          ? HeldBeforeRoom(chunks.back().stream, body, size, *next, end)
                                          : 0)
                chunks.back().held = static_cast<uint32_t>(held);
            position = *next;
        }
        return std::min(position, end);
    }

    // What may follow a chunk whose size is believed.
    enum class Follower {
        kCode,        // a chunk code, or the end of the list
        kCodeOrRoom,  // also zero bytes, where the chunk's body holds no whole chunk of its own
        kAnyChunk,    // also a chunk with a damaged code whose size leads on to a code in its turn
        kChained,     // what may follow such a chunk: the same, but zeros, which a damaged size finds easily
    };
    // `body` is that of the chunk that ends at `next`. Damaged codes may follow one another, each with a size
    // that leads on, up to `chain` of them.
    bool LeadsOn(uint64_t body, uint64_t next, uint64_t end, Follower follower = Follower::kAnyChunk,
                 int chain = kChain) {
        if (next > end) return false;
        // Too little room for a header is padding, or what the end of the file cut off where it cut the list
        // short: a list that the file holds whole holds no part of a header at its end, and one that the file
        // cut keeps the first bytes of a code of ours there.
        if (end - next < kChunkHeaderSize)
            return next == end || OnlyZeros(next, end) ||
                   (cutOff_ && end >= reader_.Source().Size() && BeginsCode(next, end));
        const auto header = reader_.HeaderAt(next);
        if (!header) return true;
        // A standard index that a super index names stands there, whatever damage did to its header.
        if (IsNamedIndex(next, end)) return true;
        // A stream's code in a standard index's header is the code of the chunks it names, not a chunk. A
        // picture's last bytes before a code make such fields now and then, but seldom with the word count of
        // an index's entries, and with a count of entries that its list can hold.
        if (codes_.IsCode(header->id)) {
            if (next < body + kFieldsBeforeCode) return true;
            const uint64_t fieldsAt = next - kFieldsBeforeCode;
            const uint64_t size = FieldSize(fieldsAt);
            const auto fields = IndexFieldsAt(fieldsAt);
            return size == 0 || (fields && !IsEntryWords(fields->words) && fieldsAt + size > end);
        }
        if (follower == Follower::kCode) return false;
        if (Ends(*header, next + kChunkHeaderSize, end)) return true;
        // A standard index whose code is damaged, known by its fields.
        if (const uint64_t own = DamagedStandardIndexSize(*header, next + kChunkHeaderSize, end);
            own != 0 && SizeLeadsOn(next + kChunkHeaderSize, own, end, Follower::kCode))
            return true;
        // Or one known by its code and its fields where damage reached its size and count too.
        if (KeepsStandardIndexFields(header->id, next + kChunkHeaderSize)) return true;
        if (header->id == 0) {
            if (follower != Follower::kChained) return ZerosFollow(body, next, end);
            // A damaged size lands in zeros easily, but seldom just on the first byte of room that reaches
            // the end of the list, behind a last byte that is not zero: that is where a writer's last chunk
            // ends.
            const ByteSpan last = next > body ? reader_.At(next - 1, 1) : ByteSpan();
            return last.size() == 1 && last[0] != 0 && OnlyZeros(next, end) && ZerosFollow(body, next, end);
        }
        if (IsDamagedGroup(*header, next + kChunkHeaderSize)) return true;
        // Room, a list or an index whose code is one byte off.
        if (follower != Follower::kCodeOrRoom &&
            std::ranges::any_of(std::array{kListId, kRiffId, avi::kJunk, avi::kOldIndex, avi::kStreamIndex},
                                [&](uint32_t code) { return NearlyCode(header->id, code); }))
            return true;
        if ((follower != Follower::kAnyChunk && follower != Follower::kChained) || chain <= 0) return false;
        // A damaged code of a picture stream whose size is damaged too: its stream's one picture size leads
        // on.
        const uint64_t behind = next + kChunkHeaderSize;
        if (!codes_.IsCode(header->id) &&
            std::ranges::any_of(NearlyKnownSizes(header->id), [&](uint32_t known) {
                return known != 0 && known != header->size &&
                       SizeLeadsOn(behind, known, end, Follower::kCode);
            }))
            return true;
        return header->size != 0 && SizeLeadsOn(behind, header->size, end,
                                                chain > 1 ? Follower::kChained : Follower::kCode, chain - 1)
                                        .has_value();
    }

    // Whether the bytes from `at` up to `end`, four at most, begin a code of ours: a stream's chunk, its
    // standard index, a "rec " list or room.
    bool BeginsCode(uint64_t at, uint64_t end) {
        const ByteSpan rest = reader_.At(at, static_cast<size_t>(std::min<uint64_t>(end - at, 4)));
        if (rest.empty()) return false;
        // The bytes that are not there are taken as those of the code.
        const auto begins = [&](uint32_t code) {
            for (size_t i = 0; i < rest.size(); ++i)
                code = (code & ~(0xFFu << 8 * i)) | static_cast<uint32_t>(rest[i]) << 8 * i;
            return codes_.IsCode(code);
        };
        if (begins(kListId) || begins(avi::kJunk)) return true;
        for (size_t stream = 0; stream < codes_.StreamCount(); ++stream) {
            if (begins(Halves(StreamDigits(stream), kUncompressedLetters)) ||
                begins(Halves(kStandardIndexLetters, StreamDigits(stream))))
                return true;
        }
        return false;
    }

    // Whether the chunk whose header is at `at` has a size, or a standard index's fields, that leads on to a
    // code; the end of the list leads on.
    bool ChunkLeadsOn(uint64_t at, uint64_t end) {
        if (at + kChunkHeaderSize > end) return true;
        const auto header = reader_.HeaderAt(at);
        if (!header || !codes_.IsCode(header->id)) return false;
        const uint64_t body = at + kChunkHeaderSize;
        const uint64_t own = StandardIndexSize(header->id, body);
        return SizeLeadsOn(body, header->size, end, Follower::kCode) ||
               (own != 0 && SizeLeadsOn(body, own, end, Follower::kCode));
    }

    HeaderReader& Reader() { return reader_; }

    // Whether a size that leads from `body` into zeros at `next`, which a code at `to` ends, passed over a
    // header like ours: a code of ours or one byte off it, whose chunk the damaged size took in too. The
    // chunks up to `to` are then lost, each in its place.
    bool SwallowsHeader(uint64_t body, uint64_t next, uint64_t to) {
        const auto inner = InnerHeader(body, to);
        if (!inner || *inner + kChunkHeaderSize > next) return false;
        const auto header = reader_.HeaderAt(*inner);
        return header && (codes_.IsWrittenCode(header->id) || codes_.IsNearlyWrittenCode(header->id) ||
                          PictureLettersReach(*inner, to));
    }

    // Whether the bytes after `from` that end at `data`, where zeros follow up to the end of the list, end
    // inside a header that keeps two bytes of a code of ours: the zeros behind it are that chunk's, silence
    // or a black picture, and no room.
    bool EndsInHeader(uint64_t from, uint64_t data) {
        for (uint64_t at = std::max(from, data - std::min<uint64_t>(data, kChunkHeaderSize)); at + 4 <= data;
             ++at) {
            const auto header = reader_.HeaderAt(at);
            if (header && codes_.Likeness(header->id) >= 2) return true;
        }
        return false;
    }

    // Whether nothing but zeros stands in [from, end).
    bool OnlyZeros(uint64_t from, uint64_t end) { return ZerosEnd(from, end) >= end; }
    // Where the standard indexes that the walk passes are put, in file order.
    void KeepStandardIndexes(std::vector<ChunkPlace>& into) { standard_ = &into; }
    // The places of the standard indexes that the super indexes name, header and all, in file order.
    void KnowNamedIndexes(std::span<const std::pair<uint64_t, uint64_t>> named) { named_ = named; }
    // The bodies, in file order, of chunks whose sizes other evidence puts in doubt, though they lead on.
    void DoubtSizesAt(std::span<const uint64_t> bodies) { doubted_ = bodies; }

private:
    static constexpr int kChain = 3;

    static constexpr size_t kFirstBlock = 4 << 10, kLastBlock = 1 << 20;

    // The old index or a later part ends an open list that ends at `end`; a part is known by its type where
    // its code is damaged, the old index by its entries.
    bool Ends(HeaderReader::Header header, uint64_t body, uint64_t end) {
        if (!open_) return false;
        const uint32_t id = header.id;
        if (id == avi::kOldIndex || id == kRiffId) return true;
        if (IsDamagedOldIndex(reader_.Source(), id, body, header.size, end, codes_.StreamCount()))
            return true;
        if (SameBytes(id, kRiffId) < 2) return false;
        const ByteSpan type = reader_.At(body, 4);
        return type.size() == 4 && ByteReader(type).U32() == avi::kLaterForm;
    }

    // Whether the eight bytes at `at` and the eight after them in an open list are an old index's entry that
    // names a chunk walked before, its code and its size, from one of the bases that writers count from. The
    // chunks of a stream that no header declares have entries too.
    bool NamesWalkedChunk(HeaderReader::Header header, uint64_t at, std::span<const MovieChunk> chunks,
                          bool anyFlags = false) {
        // Flags other than those of a list, a key frame or a chunk without time are none of an entry's.
        constexpr uint32_t kEntryFlags = 0x111;
        if (!open_ || chunks.empty() ||
            !(codes_.IsStreamCode(header.id) || codes_.IsUndeclaredCode(header.id)) ||
            (!anyFlags && (header.size & ~kEntryFlags) != 0))
            return false;
        ByteReader entry(reader_.At(at + kChunkHeaderSize, 8));
        const uint32_t offset = entry.U32(), size = entry.U32();
        if (!entry.Ok() || size == 0) return false;
        for (const uint64_t base : EntryBases()) {
            const uint64_t named = base + offset + kChunkHeaderSize;
            const auto chunk = std::ranges::lower_bound(chunks, named, {}, &MovieChunk::position);
            // A chunk whose own code is damaged is known by its place and its size; one whose size is
            // damaged, by the room up to the chunk that the walk found behind it.
            if (chunk != chunks.end() && chunk->position == named &&
                (chunk->id == header.id || chunk->damaged) &&
                (chunk->statedSize == size || (chunk->damaged && chunk->size == size)) && named < at)
                return true;
        }
        return false;
    }

    // The places that writers count the old index's offsets from: the movie list's type, the file's start
    // and the list's first chunk.
    std::array<uint64_t, 3> EntryBases() const { return {listStart_ - 4, 0, listStart_}; }

    // Whether the old index's entry at `at` names the header of a chunk before `before` whose code and size
    // are the entry's, from one of the bases that writers count from.
    bool NamesChunkOfItsCode(uint64_t at, uint64_t before) {
        ByteReader entry(reader_.At(at, avi::kOldEntrySize));
        const uint32_t id = entry.U32();
        entry.U32();
        const uint32_t offset = entry.U32(), size = entry.U32();
        if (!entry.Ok() || !codes_.IsStreamCode(id)) return false;
        for (const uint64_t base : EntryBases()) {
            const uint64_t named = base + offset;
            const auto header = named + kChunkHeaderSize <= before ? reader_.HeaderAt(named) : std::nullopt;
            if (header && header->id == id && header->size == size) return true;
        }
        return false;
    }

    // The first of the entries that end at `at` one after another, each naming a chunk walked before. Behind
    // such an entry, one whose flags damage changed is known by its code, its place and its size.
    uint64_t FirstEntry(uint64_t at, uint64_t from, std::span<const MovieChunk> chunks) {
        for (; at >= from + avi::kOldEntrySize; at -= avi::kOldEntrySize) {
            const auto header = reader_.HeaderAt(at - avi::kOldEntrySize);
            if (!header || !NamesWalkedChunk(*header, at - avi::kOldEntrySize, chunks, true)) break;
        }
        return at;
    }

    // The old index or a later part that ends an open list, where the zeros before it end or where they
    // took the first bytes of its code.
    std::optional<uint64_t> EndingBehindZeros(uint64_t from, uint64_t after, uint64_t end) {
        for (uint64_t back = 0; open_ && back < 4 && after >= from + back; ++back) {
            const uint64_t at = after - back;
            const auto header = at + kChunkHeaderSize <= end ? reader_.HeaderAt(at) : std::nullopt;
            if (header && header->id != 0 && Ends(*header, at + kChunkHeaderSize, end)) return at;
        }
        return std::nullopt;
    }

    // Where a chunk of an open list that reaches `reach` takes in the header of the old index whose size ends
    // the list: that index's place. Its code, whole, one byte off or with two bytes damaged to zero, and a
    // size that its entries fill up to the list's end tell the index, though entries may read as chunk
    // headers; where the size is damaged too, the whole code and a first entry that names a chunk of its code
    // and size. The walk goes forward, so the place found, or that none stands behind a place, answers for
    // the chunks after.
    std::optional<uint64_t> IndexSwallowed(uint64_t body, uint64_t reach, uint64_t end) {
        if (!open_ || reach <= body) return std::nullopt;
        if (!(index_.end == end && index_.from <= body && (!index_.at || *index_.at >= body))) {
            const auto at =
                FirstHeader<Look::kZeroedOldIndex>(body, end, [&](uint64_t at, HeaderReader::Header header) {
                    const uint64_t inner = at + kChunkHeaderSize;
                    return ((NearlyCode(header.id, avi::kOldIndex) || IsZeroedOldIndex(header.id)) &&
                            header.size % avi::kOldEntrySize == 0 &&
                            (inner + header.size == end || PaddedEnd(inner, header.size) == end)) ||
                           (header.id == avi::kOldIndex && NamesChunkOfItsCode(inner, at));
                });
            index_ = {body, end, at};
        }
        if (!index_.at || *index_.at >= reach) return std::nullopt;
        return index_.at;
    }

    // Zeros after a chunk are room that reaches the end of the list, a black picture, silence or a header
    // that damage wiped. Only where the chunk's own body holds no whole chunk did its size lead on: a damaged
    // size may end inside a black picture or inside silence that ends the list.
    bool ZerosFollow(uint64_t body, uint64_t next, uint64_t end) {
        if (body >= next) return true;
        return !FirstHeader(body, next, [&](uint64_t at, HeaderReader::Header header) {
            const uint64_t inner = at + kChunkHeaderSize;
            return codes_.IsCode(header.id) && inner + header.size <= end &&
                   SizeLeadsOn(inner, header.size, end, Follower::kCode).has_value();
        });
    }

    // Whether the header at `after`, which keeps a byte of a code of ours, is a picture's whose code and size
    // were damaged, since a picture of its stream's one size leads on from it; not where the chunk before it
    // reaches the header that the picture leads to with one byte of its size changed, the fewer damaged
    // bytes, nor where the interleave puts no such picture there: the chunks of the pictures' stream have
    // been followed by others, but never by the whole code's stream that the picture leads to.
    bool LeadsOnPastDamagedPicture(HeaderReader::Header header, uint64_t body, uint64_t after, uint64_t end) {
        const auto behind = reader_.HeaderAt(after);
        if (!behind || codes_.Likeness(behind->id) == 0) return false;
        const auto code = PictureLeadsOn(after + kChunkHeaderSize, end);
        if (!code || OneByteOffReaches(header, body, *code)) return false;
        const auto next = reader_.HeaderAt(*code);
        const int then = next && codes_.IsWrittenCode(next->id) ? codes_.StreamOf(next->id) : -1;
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream) {
            if (std::ranges::any_of(codes_.Shape(stream).PictureSizes(),
                                    [&](uint32_t known) {
                                        return known != 0 &&
                                               PaddedEnd(after + kChunkHeaderSize, known) == *code;
                                    }) &&
                (then < 0 || After(stream) < 0 || Followed(stream, then)))
                return true;
        }
        return false;
    }

    // Room that a writer filled with zeros ends where they do, where a whole code stands there whose size
    // leads on to a code, or a "rec " list's whole code and type, whatever the room's size says: damage to
    // its size may take in the chunks behind it, or stop short. Known by its code, whole or with two of its
    // bytes left. Where it ends; none where no such code ends its zeros.
    std::optional<uint64_t> RoomEndAt(HeaderReader::Header header, uint64_t body, uint64_t end) {
        if ((header.id != avi::kJunk && codes_.IsCode(header.id)) || SameBytes(header.id, avi::kJunk) < 2)
            return std::nullopt;
        const uint64_t zeros = ZerosEnd(body, end);
        if (zeros == body || zeros + kChunkHeaderSize > end) return std::nullopt;
        const auto code = reader_.HeaderAt(zeros);
        if (!code) return std::nullopt;
        // A list's whole code, with a type that is "rec " or one byte off it and the chunks of the streams
        // behind that, ends the room whatever its size says: the chunks in it are walked on their own. So
        // does a "rec " list whose code is damaged, known as the walk knows it.
        const uint64_t codeBody = zeros + kChunkHeaderSize;
        if (code->id == kListId && IsGroup(codeBody, false) && StreamChunkAt(codeBody + 4)) return zeros;
        if (IsDamagedGroup(*code, codeBody)) return zeros;
        if (!codes_.IsCode(code->id) ||
            (!SizeLeadsOn(codeBody, code->size, end, Follower::kCode) && !IsWholeGroup(*code, codeBody)))
            return std::nullopt;
        return zeros;
    }

    // A "rec " list's whole code and type: a list of the streams' chunks, whatever its size says.
    bool IsWholeGroup(HeaderReader::Header header, uint64_t body) {
        return header.id == kListId && IsGroup(body, true);
    }

    // Where zeros that start at `at` end in a code, or in one like ours that damage changed; none where no
    // zeros start there.
    std::optional<uint64_t> ZerosToCode(uint64_t at, uint64_t end) {
        if (at + kChunkHeaderSize > end) return std::nullopt;
        const auto follower = reader_.HeaderAt(at);
        if (!follower || follower->id != 0) return std::nullopt;
        const uint64_t code = ZerosEnd(at, end);
        if (code + kChunkHeaderSize > end) return std::nullopt;
        const auto behind = reader_.HeaderAt(code);
        if (behind && codes_.IsCode(behind->id)) return code;
        // Chunks stand at even places: where the zeros end at an odd one, a code one byte off ours whose
        // first byte is the last zero outvotes half a code behind it.
        if (const auto before = (code - listStart_) % 2 != 0 ? reader_.HeaderAt(code - 1) : std::nullopt;
            before && codes_.IsNearlyWrittenCode(before->id))
            return code - 1;
        if (behind && codes_.IsHalfWrittenCode(behind->id)) return code;
        // A code damaged further, behind which a picture of its stream's one size leads on to a code.
        if (behind && codes_.Likeness(behind->id) != 0 && PictureLeadsOn(code + kChunkHeaderSize, end))
            return code;
        // A code whose first byte damage made a zero, and maybe another byte too; or whose two digits it
        // made zeros, or its first byte and the other digit, where its letters are left and a picture of its
        // stream's one size leads on behind it.
        const auto before = code > at ? reader_.HeaderAt(code - 1) : std::nullopt;
        if (before &&
            (codes_.IsNearlyWrittenCode(before->id) || codes_.IsHalfWrittenCode(before->id) ||
             (codes_.Likeness(before->id) >= 2 && PictureLeadsOn(code - 1 + kChunkHeaderSize, end))))
            return code - 1;
        const auto digitsWiped = code >= at + 2 ? reader_.HeaderAt(code - 2) : std::nullopt;
        return digitsWiped && LowHalf(digitsWiped->id) == 0 && codes_.Likeness(digitsWiped->id) >= 2 &&
                       PictureLeadsOn(code - 2 + kChunkHeaderSize, end)
                   ? std::optional(code - 2)
                   : std::nullopt;
    }

    // A size that leads into zeros that a code ends, where the chunk's stream fits the room up to that code:
    // the size that reaches the code. Either the size was damaged inside silence or a black picture, or the
    // zeros are a chunk whose header was wiped; the sizes of the stream's other chunks tell.
    std::optional<uint64_t> ReachesOverZeros(HeaderReader::Header header, uint64_t body, uint64_t next,
                                             uint64_t end) {
        const int stream = codes_.StreamOf(header.id);
        const auto code = stream >= 0 ? ZerosToCode(next, end) : std::nullopt;
        if (!code) return std::nullopt;
        uint64_t size = *code - body;
        // A code that no stream writes leaves its stream, and so the fit, to the interleave. A damaged size
        // mostly keeps its low bit, which tells whether a pad byte was written.
        const bool written = codes_.IsWrittenCode(header.id);
        if (size % 2 == 0 && header.size % 2 != 0 && written &&
            (codes_.Shape(stream).block == 1 || !codes_.Fits(stream, size)))
            --size;
        if ((written && !codes_.Fits(stream, size)) || size > UINT32_MAX) return std::nullopt;
        return size;
    }

    // Whether a header at `after` whose digits stand whole and whose letters are damaged is one that the
    // stated size of the sound chunk before it ran into, a few bytes over: that size ends inside it.
    bool LettersLostWhereSizeEnds(HeaderReader::Header behind, uint64_t after, uint64_t next) const {
        return !codes_.IsWrittenCode(behind.id) && after < next && next < after + kChunkHeaderSize;
    }

    // Of a sound chunk whose size, leading to `next`, is new to its stream and leads only into zeros, the
    // size of one of the stream's last whole chunks that ends it at a damaged header like ours, or at room
    // whose code is one byte off and whose size leads on; else 0. A whole code where the zeros end is left to
    // the sizes of the stream's other chunks.
    uint64_t UsualSizeBeforeHeader(HeaderReader::Header header, uint64_t body, uint64_t next, uint64_t end) {
        const int stream = codes_.StreamOf(header.id);
        // Or into a zero code that nothing whole follows: a header whose code and size damage wiped.
        const auto zeroCode = next + kChunkHeaderSize <= end ? reader_.HeaderAt(next) : std::nullopt;
        const bool code = stream >= 0 && (ZerosToCode(next, end) || (zeroCode && zeroCode->id == 0));
        if (!code || codes_.Shape(stream).kind != StreamShape::Kind::kSound || !history_.Any(stream) ||
            history_.Seen(stream, header.size))
            return 0;
        uint64_t found = 0;
        history_.ForEachSize(stream, [&](uint64_t size) {
            const uint64_t after = PaddedEnd(body, size);
            if (size == header.size || !codes_.Fits(stream, size) || after + kChunkHeaderSize > end)
                return false;
            const auto behind = reader_.HeaderAt(after);
            if (behind && behind->id != 0 &&
                (!codes_.IsCode(behind->id) || LettersLostWhereSizeEnds(*behind, after, next)) &&
                (codes_.IsNearlyWrittenCode(behind->id) || codes_.IsHalfWrittenCode(behind->id) ||
                 (codes_.Likeness(behind->id) != 0 && PictureLeadsOn(after + kChunkHeaderSize, end)) ||
                 (NearlyCode(behind->id, avi::kJunk) &&
                  SizeLeadsOn(after + kChunkHeaderSize, behind->size, end, Follower::kCode))))
                found = size;
            return found != 0;
        });
        return found;
    }

    // Whether a chunk of a whole code, `size` bytes at `body`, is whole though its size leads to no code: the
    // size is the one size of its stream's last whole chunks, and the room from its end to the chunk found at
    // `next` holds just one header and the one size of a stream's last whole chunks, or its one picture size,
    // or this chunk's size. So is the first chunk of a sound stream, of whole sample frames, where that room
    // holds just one more chunk of its size and the damaged header there keeps half of this one's. A damaged
    // size seldom becomes its stream's one size, and seldom lands one such chunk short of a code.
    bool WholeBeforeLostChunk(HeaderReader::Header header, uint64_t body, uint64_t size, uint64_t next) {
        const int stream = codes_.StreamOf(header.id);
        const uint64_t after = PaddedEnd(body, size);
        if (!codes_.IsWrittenCode(header.id) || size == 0 || after + kChunkHeaderSize >= next) return false;
        const uint64_t room = next - after - kChunkHeaderSize;
        const auto ends = [&](uint64_t known) { return known != 0 && PaddedEnd(0, known) == room; };
        if (history_.OneSize(stream) != size)
            return codes_.Shape(stream).kind == StreamShape::Kind::kSound && !history_.Any(stream) &&
                   header.size == size && FitsItsStream(header) && ends(size) && KeepsHalfOf(header, after);
        return ends(size) || OneChunkBetween(after, next);
    }

    // Whether a chunk of a whole code, `size` bytes at `body`, whose size fits its stream and leads to a
    // damaged header, is whole though the next chunk found, at `next`, is farther: the header it leads to
    // keeps half of the eight bytes of one that a writer of ours writes, a declared stream's code and a size
    // of that stream's, or the size that reaches the next header behind it: a whole one, or else the first
    // damaged one that keeps half of one of ours in its turn. Damage to a header leaves half of it; a damaged
    // size seldom lands on such bytes. The walk goes on from that header.
    bool WholeBeforeDamagedHeader(HeaderReader::Header header, uint64_t body, uint64_t size, uint64_t next) {
        const uint64_t after = PaddedEnd(body, size);
        if (!codes_.IsWrittenCode(header.id) || size == 0 || header.size != size || !FitsItsStream(header) ||
            after + kChunkHeaderSize >= next)
            return false;
        const auto there = reader_.HeaderAt(after);
        if (!there) return false;
        const auto keeps = [&](uint64_t to) {
            return KeepsHalfOfAHeader(*there, to - after - kChunkHeaderSize);
        };
        if (keeps(next)) return true;
        auto inner = InnerHeader(after + kChunkHeaderSize, next);
        if (!inner) inner = HalfKeptHeader(after + kChunkHeaderSize, next);
        return inner && keeps(*inner);
    }

    // The first place in [from, to), at an even distance from `from`, of a damaged header that keeps
    // `codeBytes` of a code of ours and half of one that a writer of ours writes, the room up to `to` counted
    // as a size.
    std::optional<uint64_t> HalfKeptHeader(uint64_t from, uint64_t to, int codeBytes = 1) {
        for (uint64_t at = from; at + kChunkHeaderSize <= to; at += 2) {
            const auto there = reader_.HeaderAt(at);
            if (!there || codes_.Likeness(there->id) < codeBytes) continue;
            for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream)
                if (codes_.LikenessTo(there->id, stream) >= codeBytes &&
                    2 * static_cast<size_t>(KeptOfHeader(*there, stream, to - at - kChunkHeaderSize)) >=
                        kChunkHeaderSize)
                    return at;
        }
        return std::nullopt;
    }

    // The first place in [from, to), at an even distance from `from`, of a damaged header behind which a
    // Motion-JPEG picture begins, where a stream has such pictures.
    std::optional<uint64_t> JpegStart(uint64_t from, uint64_t to) {
        if (!codes_.HasMotionJpeg()) return std::nullopt;
        constexpr std::array<uint8_t, 3> kStart = {0xFF, 0xD8, 0xFF};
        for (uint64_t at = from; at + kChunkHeaderSize + kStart.size() <= to; at += 2) {
            const ByteSpan start = reader_.At(at + kChunkHeaderSize, kStart.size());
            if (start.size() == kStart.size() && std::ranges::equal(start, kStart)) return at;
        }
        return std::nullopt;
    }

    // How many of a damaged header's eight bytes are those of one that the writer of `stream` writes: its
    // code, and a size of the stream's last whole chunks or its one picture size. A size of zero keeps none:
    // zeros are what silence and black pictures are made of.
    int KeptOfHeader(HeaderReader::Header there, int stream, uint64_t room = 0) const {
        int sizeBytes = 0;
        const auto like = [&](uint64_t known) {
            if (known != 0 && there.size != 0)
                sizeBytes = std::max(sizeBytes, SameBytes(there.size, static_cast<uint32_t>(known)));
            return false;
        };
        history_.ForEachSize(stream, like);
        // The room up to the next header, which may end in a pad byte.
        for (const uint64_t size : {room, room % 2 == 0 ? room - 1 : 0})
            if (size != 0 && size <= UINT32_MAX && codes_.Fits(stream, size)) like(size);
        std::ranges::for_each(codes_.Shape(stream).PictureSizes(), like);
        return codes_.LikenessTo(there.id, stream) + sizeBytes;
    }
    // Whether a code's two digits are whole and name a stream that no header declares: its chunk may be that
    // stream's, whatever became of its letters.
    bool HasUndeclaredDigits(uint32_t id) const {
        return IsDigit(id & 0xFF) && IsDigit(id >> 8 & 0xFF) && codes_.StreamOf(id) < 0;
    }
    // Whether a damaged header keeps half of the eight bytes of one that a writer of a declared stream
    // writes.
    bool KeepsHalfOfAHeader(HeaderReader::Header there, uint64_t room = 0) const {
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream)
            if (2 * static_cast<size_t>(KeptOfHeader(there, stream, room)) >= kChunkHeaderSize) return true;
        return false;
    }
    // The stream whose header a lost chunk's damaged header keeps half of, and more of than of any other
    // stream's, where its `size` fits that stream; -1 where none does. A stream whose sizes are not known yet
    // may have this size: it keeps its code's bytes and the whole size of it, and it is told only by bytes
    // of its code. Damage to a header leaves half of it.
    int StreamOfHalfKeptHeader(HeaderReader::Header there, uint64_t size) const {
        int found = -1;
        int most = 0;        // of `found`'s header
        int others = 0;      // the most of any other's
        bool known = false;  // whether a stream of known sizes keeps half of its header
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream) {
            // Where a stream's sizes are not known yet, its size may be one of them.
            const bool unknown = !history_.Any(stream) && codes_.Shape(stream).pictureBytes == 0;
            const int kept =
                unknown ? codes_.LikenessTo(there.id, stream) + kSizeBytes : KeptOfHeader(there, stream);
            known = known || (!unknown && 2 * static_cast<size_t>(kept) >= kChunkHeaderSize);
            if (kept > most) {
                others = most;
                found = stream;
                most = kept;
            } else {
                others = std::max(others, kept);
            }
        }
        // A chunk of no bytes holds nothing to tell by. A stream whose sizes are unknown is told only by
        // bytes of its code, and never over one whose header it keeps half of by its known sizes.
        const bool unknown = found >= 0 && !history_.Any(found) && codes_.Shape(found).pictureBytes == 0;
        const bool told =
            found >= 0 && size != 0 && (!unknown || (!known && codes_.LikenessTo(there.id, found) != 0));
        return told && 2 * static_cast<size_t>(most) >= kChunkHeaderSize && most > others &&
                       codes_.Fits(found, size)
                   ? found
                   : -1;
    }

    // The stream and size of a chunk whose damaged header keeps half of one that the writer of just one
    // stream writes, where that stream's one size, or its one picture size, leads from its body on to a code
    // or to a header that keeps half of one of ours in its turn: the chunk is lost in its place at that size.
    // Damage to a header leaves half of it, and seldom leaves the bytes behind it that size on. Not in a list
    // whose own size is in doubt: what follows it may stand there.
    std::optional<std::pair<int, uint32_t>> LostOfItsStreamsSize(HeaderReader::Header header, uint64_t body,
                                                                 uint64_t end) {
        if (open_) return std::nullopt;
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream) {
            const auto one = static_cast<uint32_t>(OneSizeOf(stream));
            if (one == 0 || StreamOfHalfKeptHeader(header, one) != stream) continue;
            const uint64_t after = PaddedEnd(body, one);
            if (one != header.size) {
                if (SizeLeadsOn(body, one, end, Follower::kCode)) return std::pair{stream, one};
                // Not before the list's last chunk, whose end the stream's length tells.
                const auto behind = after + kChunkHeaderSize <= end ? reader_.HeaderAt(after) : std::nullopt;
                if (behind && (codes_.IsHalfWrittenCode(behind->id) || KeepsHalfOfAHeader(*behind)) &&
                    Search(after + kChunkHeaderSize, end))
                    return std::pair{stream, one};
            }
            // Or, where its size is that one size too, where it ends just one chunk of a stream's one size
            // short of the next chunk found: the header behind it is damaged past knowing.
            // Not where another stream's one size leads on to a code.
            if (const auto next =
                    one == header.size && after + kChunkHeaderSize < end ? Search(after, end) : std::nullopt;
                next && OneChunkBetween(after, *next) && !OtherSizeLeadsOn(stream, body, end))
                return std::pair{stream, one};
        }
        return std::nullopt;
    }

    // The stream and size of a chunk whose code is one byte off a stream's and whose size leads only into
    // zeros, where that stream's one size ends it at a damaged header that keeps half of one of ours: it is
    // lost at that size. A damaged size lands in zeros easily, and seldom just on such a header.
    std::optional<std::pair<int, uint32_t>> LostBeforeDamagedHeader(HeaderReader::Header header,
                                                                    uint64_t body, uint64_t end) {
        const int stream = codes_.NearlyWrittenStream(header.id);
        if (stream < 0 || SizeLeadsOn(body, header.size, end, Follower::kCode)) return std::nullopt;
        const uint64_t one = history_.OneSize(stream, 1);
        const uint32_t code = history_.Code(stream);
        if (one == 0 || one == header.size || code == 0 ||
            !WholeBeforeDamagedHeader({code, static_cast<uint32_t>(one)}, body, one,
                                      Search(body, end).value_or(end)))
            return std::nullopt;
        return std::pair{stream, static_cast<uint32_t>(one)};
    }

    // Whether the one size of a stream other than `stream`, or its one picture size, leads from `body` on
    // to a code.
    bool OtherSizeLeadsOn(int stream, uint64_t body, uint64_t end) {
        for (int other = 0; other < static_cast<int>(codes_.StreamCount()); ++other) {
            const uint64_t one = OneSizeOf(other);
            if (other != stream && one != 0 && SizeLeadsOn(body, one, end, Follower::kCode)) return true;
        }
        return false;
    }

    // A stream's one picture size, or else the one size of its last whole chunks; 0 for none.
    uint64_t OneSizeOf(int stream) const {
        return codes_.Shape(stream).pictureBytes != 0 ? codes_.Shape(stream).pictureBytes
                                                      : history_.OneSize(stream);
    }

    // Whether [from, to) holds just one header and the one size of a stream's last whole chunks, or its one
    // picture size.
    bool OneChunkBetween(uint64_t from, uint64_t to) const {
        if (to < from + kChunkHeaderSize) return false;
        const uint64_t room = to - from - kChunkHeaderSize;
        const auto ends = [&](uint64_t known) { return known != 0 && PaddedEnd(0, known) == room; };
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream)
            if (ends(history_.OneSize(stream)) ||
                std::ranges::any_of(codes_.Shape(stream).PictureSizes(), ends))
                return true;
        return false;
    }

    // Whether the damaged header at `at` keeps at least half of the eight bytes of `header`, its code and its
    // size: a size damaged to land halfway to the next code finds a payload's bytes there, not such a header.
    bool KeepsHalfOf(HeaderReader::Header header, uint64_t at) {
        const auto there = reader_.HeaderAt(at);
        if (!there) return false;
        const int same = SameBytes(there->id, header.id) + SameBytes(there->size, header.size);
        return 2 * static_cast<size_t>(same) >= kChunkHeaderSize;
    }

    // Of a sound chunk of a whole code at `body` that no code follows up to the end of its list at `end`, its
    // stream's one size where that ends it at a damaged header, and the room from there to `end` holds a
    // header and just the bytes that the stream's header counts beyond those of its chunks until now and of
    // this one; else 0. The length that a writer stated outvotes a damaged size, and the sound keeps its
    // time.
    uint64_t OneSizeBeforeLast(HeaderReader::Header header, uint64_t body, uint64_t end,
                               const std::vector<MovieChunk>& chunks) {
        const int stream = codes_.StreamOf(header.id);
        if (!codes_.IsWrittenCode(header.id) || stream < 0) return 0;
        const StreamShape& shape = codes_.Shape(stream);
        const uint64_t one = history_.OneSize(stream);
        const uint64_t after = PaddedEnd(body, one);
        if (shape.kind != StreamShape::Kind::kSound || shape.length == 0 || one == 0 ||
            after + kChunkHeaderSize >= end)
            return 0;
        const auto behind = reader_.HeaderAt(after);
        if (!behind || codes_.IsCode(behind->id)) return 0;
        uint64_t walked = one;
        for (const MovieChunk& chunk : chunks)
            if (chunk.stream == stream) walked += chunk.size;
        const uint64_t counted = uint64_t{shape.length} * shape.block;
        const uint64_t room = end - after - kChunkHeaderSize;
        return walked < counted && PaddedEnd(0, counted - walked) == room ? one : 0;
    }

    // Where the header of a whole picture of its stream's one size stands that ends at `next`, behind the
    // first byte of the body at `body`.
    std::optional<uint64_t> PictureEndingAt(uint64_t body, uint64_t next) {
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream) {
            if (codes_.Shape(stream).kind != StreamShape::Kind::kPictures) continue;
            for (const uint32_t size : codes_.Shape(stream).PictureSizes()) {
                const uint64_t room = PaddedEnd(kChunkHeaderSize, size);
                if (size == 0 || next < body + 1 + room) continue;
                const auto found = reader_.HeaderAt(next - room);
                if (found && found->size == size && codes_.IsWrittenCode(found->id) &&
                    codes_.StreamOf(found->id) == stream)
                    return next - room;
            }
        }
        return std::nullopt;
    }

    // The size of a chunk whose size, leading to `next`, is in doubt, where a header in its body, put in
    // `at`, has a size that leads on in its place; else 0. A size is in doubt where it leads into zeros or,
    // with `doubtful`, only to what is left of a damaged code, or where the chunk's code is whole and its
    // stream cannot fit the size, or the size leads to a chunk of a stream that has not followed the chunks
    // of the stream of its code until now, either code whole or one byte off: of its own, or of another where
    // a third has. The header found keeps a digit and a letter of a code of ours, and its size reaches `next`
    // or leads on, or the size of its stream's pictures does, or, with its code whole, its size leads to what
    // is left of a code of ours. A code one byte off the codes of two streams is in doubt where the chunk,
    // of whichever it is, would follow `before`, the stream of the chunk before it, or be followed, as
    // neither has been until now.
    uint64_t CutAt(HeaderReader::Header header, uint64_t body, uint64_t next, uint64_t end, uint64_t& at,
                   int before, bool doubtful = false) {
        const int stream = codes_.IsWrittenCode(header.id) ? codes_.StreamOf(header.id) : -1;
        if (next < body + 2 * kChunkHeaderSize) return 0;
        // A size that reaches the end of the list over zeros leads into zeros too.
        const uint64_t reached = std::min(next, end);
        const auto follower =
            next + kChunkHeaderSize <= end ? reader_.HeaderAt(next) : std::optional<HeaderReader::Header>();
        const bool zeros =
            follower ? follower->id == 0 : OnlyZeros(std::max(body, reached - kChunkHeaderSize), reached);
        // A chunk of its own stream, or of one that has not followed the stream's chunks where another has.
        // Of a code one byte off, or of the one stream whose code it keeps a digit and a letter of.
        const auto streamOf = [&](uint32_t id) {
            const int near = codes_.IsWrittenCode(id) ? codes_.StreamOf(id) : codes_.NearlyWrittenStream(id);
            return near != -1 ? near : std::max(-1, codes_.HalfWrittenStream(id));
        };
        const int then = follower ? streamOf(follower->id) : -1;
        const int near = stream >= 0 ? stream : codes_.NearlyWrittenStream(header.id);
        const int own = streamOf(header.id);
        const bool newFollower = own >= 0 && then >= 0 && !Followed(own, then) &&
                                 (then == own || (static_cast<size_t>(own) < followed_.size() &&
                                                  followed_[static_cast<size_t>(own)] >= 0));
        const bool eitherNew = own == -2 && then >= 0 && before >= 0 && After(before) >= 0 &&
                               BreaksInterleave(header.id, before, then);
        // A stream's sound chunks are mostly of one size or a few: one of a size that none of its last whole
        // chunks had may have swallowed the chunks behind it. Where the stream's format is not known, as
        // while a list's end is looked for, its code's letters tell sound.
        const StreamShape::Kind kind = stream >= 0 ? codes_.Shape(stream).kind : StreamShape::Kind::kOther;
        const bool sound = kind == StreamShape::Kind::kSound ||
                           (kind == StreamShape::Kind::kOther &&
                            MovieCodes::KindOfLetters(header.id) == StreamShape::Kind::kSound);
        const bool newSize =
            stream >= 0 && sound && history_.Any(stream) && !history_.Seen(stream, header.size);
        // A code one byte off one of ours whose size reaches just the end of the list leads to no code: one
        // damaged byte of a size takes in the rest of the list as easily.
        const bool toEnd = stream < 0 && near >= 0 && !follower && next == end;
        const bool doubt = doubtful || (stream >= 0 && !codes_.Fits(stream, header.size)) || zeros ||
                           newFollower || eitherNew || newSize || toEnd ||
                           DamagedCodeOfNewSoundSize(header) || std::ranges::binary_search(doubted_, body);
        // A whole picture of its stream's one size that ends just where the size leads: the size took it in,
        // though nothing else puts it in doubt.
        std::optional<uint64_t> inner = doubt ? std::nullopt : PictureEndingAt(body, next);
        if (!doubt && !inner) return 0;
        // A header that the size ends inside counts too.
        const uint64_t last = std::min(end, next + kChunkHeaderSize - 1);
        if (!inner)
            inner = FirstHeader<Look::kDamagedCodes>(
                body + 1, last, [&](uint64_t at, HeaderReader::Header found) {
                    const uint64_t innerBody = at + kChunkHeaderSize;
                    // A whole code that a writer writes begins a chunk whatever its size, which may be
                    // damaged too: a payload seldom holds one, but a standard index's header names the code
                    // of its chunks, behind its fields and its own code.
                    if (codes_.IsWrittenCode(found.id) && FieldSize(at - kChunkHeaderSize) == 0) {
                        const auto index = at >= body + 2 * kChunkHeaderSize
                                               ? reader_.HeaderAt(at - 2 * kChunkHeaderSize)
                                               : std::nullopt;
                        if (!index || !HasStandardIndexLetters(index->id)) return true;
                    }
                    // So does a "rec " list's whole code and type, and room's whole code whose size leads on.
                    if (IsWholeGroup(found, innerBody)) return true;
                    // So does a standard index that a super index names there, as its fields say, whatever
                    // its stated size.
                    if (IsNamedIndex(at, end)) return true;
                    if (found.id == avi::kJunk && found.size != 0 && SizeLeadsOn(innerBody, found.size, end))
                        return true;
                    // And a picture's digits and its stream's one size, where that size leads on.
                    if (PictureOfDigits(found) >= 0 && SizeLeadsOn(innerBody, found.size, end)) return true;
                    // A size that damage wiped leaves the size of its stream's pictures, under a code whole
                    // or one byte off.
                    return (found.size != 0 || codes_.IsWrittenCode(found.id) ||
                            codes_.IsNearlyWrittenCode(found.id)) &&
                           (codes_.IsWrittenCode(found.id) || codes_.IsNearlyWrittenCode(found.id) ||
                            codes_.IsHalfWrittenCode(found.id)) &&
                           ((found.size != 0 &&
                             (PaddedEnd(innerBody, found.size) == next || innerBody + found.size == next ||
                              SizeLeadsOn(innerBody, found.size, end))) ||
                            std::ranges::any_of(NearlyKnownSizes(found.id),
                                                [&](uint32_t known) {
                                                    return known != 0 && SizeLeadsOn(innerBody, known, end,
                                                                                     Follower::kAnyChunk);
                                                }) ||
                            // A whole code and a size that fits its stream, leading to what is left of a
                            // code.
                            (found.size != 0 && codes_.IsWrittenCode(found.id) && FitsItsStream(found) &&
                             DamagedCodeAt(PaddedEnd(innerBody, found.size), end, true)));
                });
        if (!inner || *inner - body > UINT32_MAX) return 0;
        at = *inner;
        uint64_t size = *inner - body;
        // A damaged size mostly keeps its low bit, which tells whether a pad byte was written; writers pad
        // with a zero, which sound of one byte a sample frame seldom is, whatever the size says.
        if (size % 2 == 0) {
            const ByteSpan pad = reader_.At(*inner - 1, 1);
            const bool zero = pad.size() == 1 && pad[0] == 0;
            const bool bytes = stream >= 0 && codes_.Shape(stream).kind == StreamShape::Kind::kSound &&
                               codes_.Shape(stream).block == 1;
            // Where the damaged byte is the low one, its low bit says nothing: a lone zero behind other bytes
            // that ends a picture of no one size is the pad byte, as pictures seldom end in one zero.
            const ByteSpan last = reader_.At(*inner - 2, 2);
            const bool lone = zero && last.size() == 2 && last[0] != 0 && stream >= 0 &&
                              codes_.Shape(stream).kind == StreamShape::Kind::kPictures &&
                              codes_.Fits(stream, size) && codes_.Fits(stream, size - 1);
            if ((bytes && zero) || lone ||
                (header.size % 2 != 0 && (stream >= 0 ? !codes_.Fits(stream, size) : zero)))
                --size;
        }
        return size;
    }

    // Whether a damaged code keeps all but one byte of one sound stream's code, a digit and a letter of it,
    // or its digits, and states a size that none of that stream's last whole chunks had: as under a whole
    // code, such a size may have swallowed the chunks behind it, and a header in its body tells where it
    // ends.
    bool DamagedCodeOfNewSoundSize(HeaderReader::Header header) const {
        if (codes_.IsWrittenCode(header.id)) return false;
        const int near = codes_.NearlyWrittenStream(header.id);
        const int half = near != -1 ? near : codes_.HalfWrittenStream(header.id);
        const int stream = half != -1 ? half : codes_.StreamOf(header.id);
        return stream >= 0 && codes_.Shape(stream).kind == StreamShape::Kind::kSound &&
               history_.Any(stream) && !history_.Seen(stream, header.size);
    }

    // A sound chunk of `size` bytes, read as `stream`'s, that ends in zeros reaching the end of the list,
    // behind it or at the end of its own body where its size reaches that end: the size that holds its bytes
    // before them, in whole sample frames, where that is less; else 0. One whose evidence names no stream yet
    // may be sound all the same: its bytes are counted as they are, to be held in whole frames once the
    // interleave gives it a stream.
    uint64_t HeldBeforeRoom(int stream, uint64_t body, uint64_t size, uint64_t next, uint64_t end) {
        if (stream >= 0 && codes_.Shape(stream).kind != StreamShape::Kind::kSound) return 0;
        if (next + kChunkHeaderSize <= end) {
            const auto follower = reader_.HeaderAt(next);
            if (!follower || follower->id != 0 || !OnlyZeros(next, end)) return 0;
        }
        const uint64_t held = WholeFrames(stream, body, NonZeroEnd(body, std::min(next, end))) - body;
        return held < size && held != 0 ? held : 0;
    }

    // Where a chunk with this body ends, when that leads on; writers that leave out pad bytes are allowed.
    std::optional<uint64_t> SizeLeadsOn(uint64_t body, uint64_t size, uint64_t end,
                                        Follower follower = Follower::kAnyChunk, int chain = kChain) {
        if (LeadsOn(body, PaddedEnd(body, size), end, follower, chain)) return PaddedEnd(body, size);
        if (size % 2 != 0 && LeadsOn(body, body + size, end, follower, chain)) return body + size;
        return std::nullopt;
    }

    // Where the stated size of a standard index whose fields' size leads on to `leads` leads on too, to a
    // chunk that leads on in its turn where the one at `leads` does not, that the fields' size would swallow
    // whole, or to a whole standard index, its count was damaged: where the stated size leads, else nothing.
    // No index's entries hold another's header, so an index whose code, stated size and fields agree stands
    // where the stated size leads.
    std::optional<uint64_t> StatedSizeOutvotes(uint64_t body, uint64_t stated, uint64_t leads, uint64_t end) {
        const auto next = SizeLeadsOn(body, stated, end, Follower::kCode);
        if (next && *next != leads &&
            (WholeStandardIndexAt(*next, end) ||
             (ChunkLeadsOn(*next, end) && (*next < leads || !ChunkLeadsOn(leads, end)))))
            return next;
        return std::nullopt;
    }

    // Whether a standard index of a declared stream stands at `at`, its stated size the one its fields give,
    // leading on to a code.
    bool WholeStandardIndexAt(uint64_t at, uint64_t end) {
        if (at + kChunkHeaderSize > end) return false;
        const auto header = reader_.HeaderAt(at);
        const uint64_t body = at + kChunkHeaderSize;
        return header && HasStandardIndexLetters(header->id) && codes_.StreamOf(HighHalf(header->id)) >= 0 &&
               StandardIndexSize(header->id, body) == header->size &&
               SizeLeadsOn(body, header->size, end, Follower::kCode);
    }

    // What the header fields of a standard index at `body` say its size is; 0 for no standard index.
    uint64_t StandardIndexSize(uint32_t id, uint64_t body) {
        if (!HasStandardIndexLetters(id)) return 0;
        return FieldSize(body);
    }
    // The size of a standard index whose code is damaged, known by its code's letters, by fields that give
    // its stated size, or by a code one byte off that of an index of the stream its fields name; 0 for none.
    // `end` is that of the list.
    uint64_t DamagedStandardIndexSize(HeaderReader::Header header, uint64_t body, uint64_t end) {
        const uint64_t own = FieldSize(body, NamedIndexSize(body - kChunkHeaderSize));
        if (own == 0) return NamedOverDamagedFields(header, body - kChunkHeaderSize, end);
        if (own == header.size) return own;
        // Where a super index names the place, the size that it gives there holds where the fields agree
        // with it, whatever the code, and outvotes a count and a stated size that disagree where it leads
        // on and the count's does not.
        if (const uint64_t named = NamedIndexSize(body - kChunkHeaderSize);
            named >= kChunkHeaderSize + avi::kIndexHeaderSize) {
            if (named == own + kChunkHeaderSize) return own;
            if (!SizeLeadsOn(body, own, end, Follower::kCode) &&
                SizeLeadsOn(body, named - kChunkHeaderSize, end, Follower::kCode))
                return named - kChunkHeaderSize;
        }
        if (HasStandardIndexLetters(header.id)) return own;
        ByteReader fields(reader_.At(body + kFieldsBeforeCode, 4));
        const uint32_t named = fields.U32();
        const uint32_t code = Halves(kStandardIndexLetters, named);
        if (!fields.Ok()) return 0;
        if (SameBytes(header.id, code) >= 3) return own;
        // Where damage reached the code further, or the code that the fields name, the fields still tell the
        // index where they name a declared stream's chunks whole, or where the code is one byte off the index
        // code of a declared stream, and the size they give leads on to a code.
        bool known = codes_.IsWrittenCode(named);
        for (size_t stream = 0; stream < codes_.StreamCount() && !known; ++stream)
            known = NearlyCode(header.id, Halves(kStandardIndexLetters, StreamDigits(stream)));
        return known && SizeLeadsOn(body, own, end, Follower::kCode) ? own : 0;
    }
    // The size, header and all, that a super index gives a standard index at `at`; 0 where none names it.
    uint64_t NamedIndexSize(uint64_t at) const {
        const auto named = std::ranges::lower_bound(named_, std::pair{at, uint64_t{0}});
        return named != named_.end() && named->first == at ? named->second - named->first : 0;
    }
    bool IsNamedIndex(uint64_t at, uint64_t end) {
        const uint64_t named = NamedIndexSize(at);
        if (named == 0) return false;
        if (FieldSize(at + kChunkHeaderSize, named) != 0) return true;
        const auto header = reader_.HeaderAt(at);
        return header && NamedOverDamagedFields(*header, at, end) != 0;
    }
    // A standard index at `at` that a super index names, whose fields damage left unable to tell its size:
    // where its code keeps three bytes of that of a declared stream's index and the size that the super index
    // gives it leads on to a code, that size; else 0. The super index's place and the code outvote the
    // fields.
    uint64_t NamedOverDamagedFields(HeaderReader::Header header, uint64_t at, uint64_t end) {
        const uint64_t named = NamedIndexSize(at);
        if (named < kChunkHeaderSize + avi::kIndexHeaderSize) return 0;
        bool nearly = false;
        for (size_t stream = 0; stream < codes_.StreamCount() && !nearly; ++stream)
            nearly = NearlyCode(header.id, Halves(kStandardIndexLetters, StreamDigits(stream)));
        const uint64_t body = at + kChunkHeaderSize;
        return nearly && SizeLeadsOn(body, named - kChunkHeaderSize, end, Follower::kCode)
                   ? named - kChunkHeaderSize
                   : 0;
    }
    // Whether a standard index stands at `body`, whatever damage did to its size and its count: its code is
    // one byte off that of a declared stream's index, and its fields are those of an index of chunks that
    // name that stream's chunks by a code its writer writes.
    bool KeepsStandardIndexFields(uint32_t id, uint64_t body) {
        const auto fields = IndexFieldsAt(body);
        return fields && fields->type == avi::kIndexOfChunks && IsEntryWords(fields->words) &&
               codes_.IsWrittenCode(fields->id) &&
               NearlyCode(id, Halves(kStandardIndexLetters, LowHalf(fields->id)));
    }
    // The first fields of an index: the words of each entry, its sub-type and type, its count of entries and
    // the code of the chunks it names.
    struct IndexFields {
        uint16_t words = 0;
        uint8_t subType = 0, type = 0;
        uint32_t count = 0, id = 0;
    };
    std::optional<IndexFields> IndexFieldsAt(uint64_t body) {
        ByteReader bytes(reader_.At(body, 12));
        IndexFields fields;
        fields.words = bytes.U16();
        fields.subType = bytes.U8();
        fields.type = bytes.U8();
        fields.count = bytes.U32();
        fields.id = bytes.U32();
        return bytes.Ok() ? std::optional(fields) : std::nullopt;
    }
    // Whether fields at `body` are those of a standard index of `size` bytes, whatever its code.
    bool IsStandardIndex(uint64_t body, uint64_t size) { return size != 0 && FieldSize(body) == size; }
    // A damaged word count is known by the rest: the sub-type of an index of fields, and the code of the
    // stream whose chunks it names; or, where that code is damaged too, by `named`, the size, header and
    // all, that a super index gives the index there, which the count fills at one word count only.
    uint64_t FieldSize(uint64_t body, uint64_t named = 0) {
        const auto fields = IndexFieldsAt(body);
        if (!fields || fields->type != avi::kIndexOfChunks) return 0;
        uint16_t words = fields->words;
        const uint64_t count = fields->count;
        if (!IsEntryWords(words) && codes_.IsStreamCode(fields->id))
            words = fields->subType == avi::kIndexOfFields ? kFieldEntryWords : kChunkEntryWords;
        for (const uint16_t each : {kChunkEntryWords, kFieldEntryWords}) {
            if (!IsEntryWords(words) && named == kChunkHeaderSize + avi::kIndexHeaderSize + count * 4 * each)
                words = each;
        }
        if (!IsEntryWords(words)) return 0;
        return avi::kIndexHeaderSize + count * 4 * words;
    }

    // Whether a whole code names a sound stream whose sample frames are one byte each.
    bool IsSoundOfBytes(uint32_t id) const {
        const int stream = codes_.IsWrittenCode(id) ? codes_.StreamOf(id) : -1;
        return stream >= 0 && codes_.Shape(stream).kind == StreamShape::Kind::kSound &&
               codes_.Shape(stream).block == 1;
    }

    bool FitsItsStream(HeaderReader::Header header) const {
        const int stream = codes_.StreamOf(header.id);
        return stream < 0 || codes_.Fits(stream, header.size);
    }

    // A "rec " list whose code is one byte off, with its type whole, or one byte off with the chunks of the
    // streams behind it; with more of its code damaged, its whole type and those chunks. Damage to its size
    // as well leaves it known by what its code and type keep, five of their eight bytes, where a whole chunk
    // of ours stands behind its type: a size of that stream's, a code that a writer wrote.
    bool IsDamagedGroup(HeaderReader::Header header, uint64_t body) {
        if (header.id == kListId || codes_.IsCode(header.id)) return false;
        if (!NearlyCode(header.id, kListId))
            return (IsGroup(body, true) && StreamChunkAt(body + 4)) ||
                   KeepsGroupBeforeWholeChunk(header, body);
        return IsGroup(body, true) || (IsGroup(body, false) && StreamChunkAt(body + 4));
    }

    bool KeepsGroupBeforeWholeChunk(HeaderReader::Header header, uint64_t body) {
        const ByteSpan type = reader_.At(body, 4);
        if (type.size() < 4) return false;
        const int typeBytes = SameBytes(ByteReader(type).U32(), avi::kGroupList);
        if (typeBytes < 2 || typeBytes + SameBytes(header.id, kListId) < 5) return false;
        const auto inner = reader_.HeaderAt(body + 4);
        return inner && codes_.IsWrittenCode(inner->id) && inner->size != 0 && FitsItsStream(*inner);
    }

    // A "rec " list whose code and type keep five of their eight bytes, the type one byte off or the code,
    // where the chunk behind them is damaged too, or one whose code is one byte off with a whole code of ours
    // behind its type, however damaged that type: known by its size, which leads on to a code. One whose
    // body behind its type whole chunks of ours fill exactly, whatever its code and type, is known by those
    // chunks: its size may lead on to a damaged header as well, one whose own size leads on to a code in its
    // turn.
    bool IsDamagedGroupThatLeadsOn(HeaderReader::Header header, uint64_t body, uint64_t end) {
        if (codes_.IsCode(header.id) || header.size < 4) return false;
        const ByteSpan type = reader_.At(body, 4);
        const int typeBytes = type.size() == 4 ? SameBytes(ByteReader(type).U32(), avi::kGroupList) : 0;
        const int codeBytes = SameBytes(header.id, kListId);
        if (((codeBytes >= 3 && CodeAt(body + 4)) || (codeBytes + typeBytes >= 5 && typeBytes >= 2)) &&
            SizeLeadsOn(body, header.size, end, Follower::kCode))
            return true;
        return FilledByChunks(body, header.size) && SizeLeadsOn(body, header.size, end);
    }

    // Whether whole chunks of ours, each of a size that fits its stream, follow one another from behind the
    // type of a list at `body` to its end.
    bool FilledByChunks(uint64_t body, uint64_t size) {
        const uint64_t listEnd = body + size;
        uint64_t at = body + 4;
        for (size_t count = 0; at + kChunkHeaderSize <= listEnd && count <= 2 * codes_.StreamCount();
             ++count) {
            const auto inner = reader_.HeaderAt(at);
            if (!inner || !codes_.IsWrittenCode(inner->id) || !FitsItsStream(*inner)) return false;
            const uint64_t innerBody = at + kChunkHeaderSize;
            at = innerBody + inner->size == listEnd ? listEnd : PaddedEnd(innerBody, inner->size);
        }
        return at == listEnd && at > body + 4;
    }

    // Whether the chunks of the streams begin at `position`, one of their codes damaged or not.
    bool StreamChunkAt(uint64_t position) { return StreamChunksAt(reader_.Source(), codes_, position); }

    bool CodeAt(uint64_t position) {
        const ByteSpan code = reader_.At(position, 4);
        return code.size() == 4 && codes_.IsCode(ByteReader(code).U32());
    }

    // Whether a list's type at `body` is "rec ", or, with `exactly`, one damaged byte off it.
    bool IsGroup(uint64_t body, bool exactly) {
        const ByteSpan type = reader_.At(body, 4);
        if (type.size() < 4) return false;
        const uint32_t id = ByteReader(type).U32();
        return exactly ? id == avi::kGroupList : NearlyCode(id, avi::kGroupList);
    }

    // The stream and size of a picture of an uncompressed stream whose code has two bytes of one that the
    // stream's writer writes, where the stated size does not fit the stream and the picture's size leads on,
    // or, where the stated size leads to no code, to a code one byte off one of ours; none where two streams
    // would do.
    std::optional<std::pair<int, uint32_t>> DamagedPicture(HeaderReader::Header header, uint64_t body,
                                                           uint64_t end) {
        std::optional<std::pair<int, uint32_t>> found;
        // Against a stated size that leads on to a code, a picture's size must too: zeros that it leads
        // into may be silence or a black picture that the stated size holds. A size that takes in the rest of
        // the list says less: a damaged byte of a size makes one as easily.
        const auto stated = SizeLeadsOn(body, header.size, end, Follower::kCode);
        const Follower follower =
            stated && *stated + kChunkHeaderSize <= end ? Follower::kCode : Follower::kAnyChunk;
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream) {
            const StreamShape& shape = codes_.Shape(stream);
            if (shape.kind != StreamShape::Kind::kPictures || shape.pictureBytes == 0 ||
                codes_.Fits(stream, header.size) || !NearestTo(header.id, stream))
                continue;
            for (const uint32_t known : shape.PictureSizes()) {
                // Against a stated size that leads only into zeros, a code one byte off one of ours behind
                // the picture's size speaks for it.
                if (SizeLeadsOn(body, known, end, follower) != PaddedEnd(body, known) &&
                    (stated || known == 0 || !DamagedCodeAt(PaddedEnd(body, known), end, false)))
                    continue;
                if (found && found->first != stream) return std::nullopt;
                found = {stream, known};
                break;
            }
        }
        return found;
    }

    // Whether a code has two bytes or more of one that the writer of `stream` writes, and more than of any
    // other stream's. Where every whole chunk of a stream had one code until now, that is the code its
    // writer writes: a letter of the stream's other code is no likeness.
    bool NearestTo(uint32_t id, int stream) const {
        const auto likeness = [&](int each) {
            const uint32_t code = history_.Code(each);
            return code != 0 ? SameBytes(id, code) : codes_.LikenessTo(id, each);
        };
        const int same = likeness(stream);
        for (int other = 0; other < static_cast<int>(codes_.StreamCount()); ++other) {
            if (other != stream && likeness(other) >= same) return false;
        }
        return same >= 2;
    }

    // Where a picture of a stream's one size at `body` leads on to a code, or to a damaged code whose size
    // leads on to one in its turn; none where none does.
    std::optional<uint64_t> PictureLeadsOn(uint64_t body, uint64_t end) {
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream) {
            const StreamShape& shape = codes_.Shape(stream);
            if (shape.kind != StreamShape::Kind::kPictures) continue;
            for (const uint32_t known : shape.PictureSizes()) {
                if (known != 0 && SizeLeadsOn(body, known, end, Follower::kChained) == PaddedEnd(body, known))
                    return PaddedEnd(body, known);
            }
        }
        return std::nullopt;
    }

    // Whether the chunk's size, which no chunk of its stream had before, would reach `code` with one of its
    // bytes changed, to a size that one had: one damaged byte explains what is there better than a header
    // damaged in its code and its size.
    bool OneByteOffReaches(HeaderReader::Header header, uint64_t body, uint64_t code) const {
        const int stream = codes_.StreamOf(header.id);
        if (stream < 0 || history_.Seen(stream, header.size)) return false;
        for (const uint64_t size : {code - body, code - body - 1}) {
            if (size <= UINT32_MAX && PaddedEnd(body, size) == code && history_.Seen(stream, size) &&
                SameBytes(static_cast<uint32_t>(size), header.size) >= 3)
                return true;
        }
        return false;
    }

    // Whether the header at `at` keeps the letters of a picture's code, whatever its digits and its size,
    // where a picture stream's one size reaches from its body exactly to `to`: the letters, the format's size
    // and the code that follows say together that a picture stood there.
    bool PictureLettersReach(uint64_t at, uint64_t to) {
        const auto header = reader_.HeaderAt(at);
        if (!header || MovieCodes::KindOfLetters(header->id) != StreamShape::Kind::kPictures) return false;
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream) {
            const StreamShape& shape = codes_.Shape(stream);
            if (shape.kind == StreamShape::Kind::kPictures &&
                std::ranges::any_of(shape.PictureSizes(), [&](uint32_t known) {
                    return known != 0 && PaddedEnd(at + kChunkHeaderSize, known) == to;
                }))
                return true;
        }
        return false;
    }

    // The sizes of the pictures of the stream that a whole code names; 0 for none.
    std::array<uint32_t, 2> KnownSizes(uint32_t id) const {
        if (!codes_.IsWrittenCode(id)) return {};
        const StreamShape& shape = codes_.Shape(codes_.StreamOf(id));
        return shape.kind == StreamShape::Kind::kPictures ? shape.PictureSizes() : std::array<uint32_t, 2>{};
    }

    // The picture stream whose two digits a damaged code keeps, where its stated size is that stream's one
    // picture size: the digits and the size agree with the format, whatever became of the letters.
    int PictureOfDigits(HeaderReader::Header header) const {
        const int stream = codes_.StreamOf(header.id);
        return stream >= 0 && codes_.Shape(stream).kind == StreamShape::Kind::kPictures &&
                       codes_.Shape(stream).IsPictureSize(header.size)
                   ? stream
                   : -1;
    }

    // The same for a code one byte off one that a writer of a declared stream writes.
    std::array<uint32_t, 2> NearlyKnownSizes(uint32_t id) const {
        const int stream = codes_.IsWrittenCode(id) ? codes_.StreamOf(id) : codes_.NearlyWrittenStream(id);
        if (stream < 0 || codes_.Shape(stream).kind != StreamShape::Kind::kPictures) return {};
        return codes_.Shape(stream).PictureSizes();
    }

    // The end of a lost chunk whose bytes end at `data`: sound holds whole sample frames.
    uint64_t WholeFrames(HeaderReader::Header header, uint64_t body, uint64_t data) const {
        return WholeFrames(codes_.StreamOf(header.id), body, data);
    }
    uint64_t WholeFrames(int stream, uint64_t body, uint64_t data) const {
        const uint32_t block = stream >= 0 ? codes_.Shape(stream).block : 0;
        if (block <= 1) return data;
        return body + (data - body + block - 1) / block * block;
    }

    void Record(HeaderReader::Header header, uint64_t body, uint64_t size, uint64_t end, bool cutOff,
                std::vector<MovieChunk>& chunks, int depth) {
        if (header.id == kListId) {
            // No other list stands among the chunks: one whose type is damaged holds them too. Its size is
            // even, as the chunks in it are padded: the pad byte behind an odd one is its own.
            if (size >= 4 && (IsGroup(body, false) || StreamChunkAt(body + 4)) && depth < kMaxDepth)
                Walk(body + 4, std::min(PaddedEnd(body, size), end), cutOff, chunks, depth + 1);
        } else if (codes_.IsStreamCode(header.id) && size <= UINT32_MAX) {
            Push(chunks, {body, header.id, static_cast<uint32_t>(size), header.size,
                          codes_.Vote(header.id, size, -1, Expected(chunks), &history_)});
        }
    }

    // A chunk whose header is damaged, lost in its place at the stream and size that `lost` gives; where the
    // walk goes on.
    uint64_t LoseAt(HeaderReader::Header header, uint64_t body, std::pair<int, uint32_t> lost,
                    std::vector<MovieChunk>& chunks) {
        Push(chunks, {body, header.id, lost.second, header.size, lost.first, true});
        return PaddedEnd(body, lost.second);
    }

    // A chunk whose code or size is damaged, `size` bytes at `body`, kept in its place as lost, where its
    // evidence names a stream.
    void Lose(HeaderReader::Header header, uint64_t body, uint64_t size, std::vector<MovieChunk>& chunks) {
        if (IsStandardIndex(body, size) || IsStandardIndex(body, header.size)) return;
        int stream = codes_.Vote(header.id, size, -1, Expected(chunks), &history_);
        // Room up to the next chunk may end in a pad byte; an even size that the header states has none.
        if (stream < 0 && size % 2 == 0 && size > 0 && size != header.size)
            stream = codes_.Vote(header.id, size - 1, -1, Expected(chunks), &history_);
        // Else the one stream whose header it keeps half of.
        if (stream < 0 && !HasUndeclaredDigits(header.id)) stream = StreamOfHalfKeptHeader(header, size);
        // One that no evidence of its own gives a stream keeps its place: the interleave may tell.
        if ((stream >= 0 || !MovieCodes::IsNearlyOtherCode(header.id)) && size <= UINT32_MAX &&
            chunks.size() < kMaxSamples)
            Push(chunks, {body, header.id, static_cast<uint32_t>(size), header.size, stream, true});
    }

    // The chunks that stood in [from, to), where the walk lost its place: one at `from` and one at each
    // written code inside, or where no such code follows, at a damaged header that keeps half of one of
    // ours, each lost. Where no code inside tells, the span holds as many pictures as fit it
    // at their one size. Zeros alone were no chunk.
    void LoseSpan(uint64_t from, uint64_t to, std::vector<MovieChunk>& chunks) {
        if (ZerosEnd(from, to) >= to) return;
        // A standard index, a list or room whose size is damaged: the codes in its body are no chunks.
        if (const auto first = reader_.HeaderAt(from);
            first && !codes_.IsStreamCode(first->id) && !IsDamagedGroup(*first, from + kChunkHeaderSize) &&
            (MovieCodes::IsNearlyOtherCode(first->id) ||
             IsStandardIndex(from + kChunkHeaderSize, first->size))) {
            // Room that a writer filled with zeros ends where they do: a header of ours that stands there
            // begins chunks that are lost each in its place.
            if (const uint64_t body = from + kChunkHeaderSize; NearlyCode(first->id, avi::kJunk)) {
                // So does one behind a "rec " list's header whose first bytes damage made zeros too: the
                // list's whole type stands just before it. Where the room's own size ends just where its
                // zeros do, a list's whole header stands between them and the chunk, its type one byte off
                // or whole, whatever damage did to its code and size.
                if (const auto inner = InnerHeader(body, to); inner && *inner > body) {
                    const uint64_t zeros = ZerosEnd(body, to);
                    const bool listBehind =
                        *inner >= body + 4 &&
                        ((*inner - zeros <= kChunkHeaderSize + 4 && IsGroup(*inner - 4, true)) ||
                         (PaddedEnd(body, first->size) == zeros && *inner == zeros + kChunkHeaderSize + 4 &&
                          IsGroup(*inner - 4, false)));
                    if (zeros >= *inner || listBehind) LoseSpan(*inner, to, chunks);
                }
            }
            return;
        }
        for (uint64_t start = from; start + kChunkHeaderSize <= to;) {
            // Nor are those in a standard index that stood in the span, known by its fields whatever its
            // code.
            if (const auto index = reader_.HeaderAt(start); index && !codes_.IsStreamCode(index->id)) {
                if (const uint64_t own = DamagedStandardIndexSize(*index, start + kChunkHeaderSize, to);
                    own != 0 && start + kChunkHeaderSize + own <= to) {
                    start = PaddedEnd(start + kChunkHeaderSize, own);
                    continue;
                }
            }
            auto inner = InnerHeader(start + kChunkHeaderSize, to, true);
            if (!inner) inner = HalfKeptHeader(start + kChunkHeaderSize, to, kSplitCodeBytes);
            if (!inner) inner = JpegStart(start + kChunkHeaderSize, to);
            const uint64_t pieceEnd = inner ? *inner : to;
            LosePiece(start, pieceEnd, chunks);
            start = pieceEnd;
        }
    }

    // The first header in [from, to) of a chunk that stood in a span where the walk lost its place: a code
    // that a writer wrote or one byte off it, a "rec " list, or digits that name a stream, or a digit and a
    // letter of a code of ours, and a size that ends the span or leads on in it to a code, or to a damaged
    // header whose own size leads on in its turn; or, whatever its code, a size that ends the span. Three of
    // a code's bytes seldom stand in a payload by chance, nor a size that reaches exactly to the end, nor
    // two sizes that lead on one after the other. With `room`, also room whose code keeps three of its bytes
    // and whose zeros reach the end of the span or such a header, whatever its size: what a writer reserved
    // is no lost chunk's.
    std::optional<uint64_t> InnerHeader(uint64_t from, uint64_t to, bool room = false) {
        return FirstHeader<Look::kDamagedCodes>(from, to, [&](uint64_t at, HeaderReader::Header header) {
            const uint64_t innerBody = at + kChunkHeaderSize;
            if (innerBody > to) return false;
            if (room && NearlyCode(header.id, avi::kJunk) && innerBody < to) {
                const uint64_t zeros = ZerosEnd(innerBody, to);
                // The header behind stands where the zeros end, or where the room's own size ends among
                // their last bytes: damage made the first bytes of its code zeros too.
                const uint64_t stated = PaddedEnd(innerBody, header.size);
                const uint64_t next = stated < zeros && zeros - stated < 4 ? stated : zeros;
                const auto behind = next + kChunkHeaderSize <= to ? reader_.HeaderAt(next) : std::nullopt;
                if (zeros > innerBody && (zeros == to || (behind && BeginsInnerChunk(next, *behind, to))))
                    return true;
            }
            if (!BeginsInnerChunk(at, header, to)) return false;
            // Writers pad every chunk to an even length: a header at an odd distance from the span's chunks
            // that the next byte's header outvotes takes a last payload byte for its code's first.
            if ((at - from) % 2 == 0 || at + 1 + kChunkHeaderSize > to) return true;
            const auto later = reader_.HeaderAt(at + 1);
            return !later || !BeginsInnerChunk(at + 1, *later, to);
        });
    }
    bool BeginsInnerChunk(uint64_t at, HeaderReader::Header header, uint64_t to) {
        const uint64_t innerBody = at + kChunkHeaderSize;
        const bool endsSpan = header.size != 0 && innerBody + header.size <= to &&
                              (innerBody + header.size == to || PaddedEnd(innerBody, header.size) == to);
        return codes_.IsWrittenCode(header.id) || codes_.IsNearlyWrittenCode(header.id) ||
               ((header.id == kListId || IsDamagedGroup(header, innerBody)) && IsGroup(innerBody, false)) ||
               ((codes_.StreamOf(header.id) >= 0 || codes_.IsHalfWrittenCode(header.id)) &&
                header.size != 0 && innerBody + header.size <= to &&
                (endsSpan || SizeLeadsOn(innerBody, header.size, to, Follower::kAnyChunk))) ||
               (endsSpan && !OverlapsWrittenCode(at, to));
    }
    // Whether a code of ours, whole or one byte off, begins inside the header at `at`, its header before
    // `to`, or the digits of a picture stream whose one picture size ends the span from there. Such a code
    // outvotes a size that ends the span behind a code like none of ours: the bytes that straddle a chunk's
    // last byte and the next header make such a size by chance.
    bool OverlapsWrittenCode(uint64_t at, uint64_t to) {
        for (uint64_t inner = at + 1; inner < at + kChunkHeaderSize && inner + kChunkHeaderSize <= to;
             ++inner) {
            const auto header = reader_.HeaderAt(inner);
            if (header && (codes_.IsWrittenCode(header->id) || codes_.IsNearlyWrittenCode(header->id)))
                return true;
            const int stream = header ? codes_.StreamOf(header->id) : -1;
            if (stream >= 0 && std::ranges::any_of(codes_.Shape(stream).PictureSizes(), [&](uint32_t known) {
                    return known != 0 && PaddedEnd(inner + kChunkHeaderSize, known) == to;
                }))
                return true;
        }
        return false;
    }

    void LosePiece(uint64_t from, uint64_t to, std::vector<MovieChunk>& chunks) {
        const auto header = reader_.HeaderAt(from);
        if (!header) return;
        if (header->id == 0) {
            // A zero code is no chunk: the zeros are what the chunk before held. A header where they end is a
            // chunk's, whatever damage did to the rest of it, where its size ends the piece, or its digits
            // name a picture stream whose one size does.
            const uint64_t zeros = ZerosEnd(from, to);
            const auto behind =
                zeros >= from + kChunkHeaderSize && (zeros - from) % 2 == 0 && zeros + kChunkHeaderSize < to
                    ? reader_.HeaderAt(zeros)
                    : std::nullopt;
            const uint64_t room = to - zeros - kChunkHeaderSize;
            const int named = behind ? codes_.StreamOf(behind->id) : -1;
            if (behind &&
                ((behind->size != 0 && (PaddedEnd(0, behind->size) == room || behind->size == room)) ||
                 (named >= 0 && std::ranges::any_of(codes_.Shape(named).PictureSizes(), [&](uint32_t known) {
                      return known != 0 && PaddedEnd(0, known) == room;
                  }))))
                LosePiece(zeros, to, chunks);
            return;
        }
        const uint64_t room = to - from - kChunkHeaderSize;
        // A whole code, and the room that its format's size gives: only the size was damaged. One whose
        // stated size is that size too is whole where the piece goes on behind it: its code, its size and its
        // format agree, and the damaged header that ended the piece is the next chunk's.
        for (const uint32_t known : KnownSizes(header->id)) {
            const uint64_t next = PaddedEnd(0, known);
            if (known == 0 || (next != room && (header->size != known || next + kChunkHeaderSize > room)))
                continue;
            Push(chunks,
                 {from + kChunkHeaderSize, header->id, known, header->size, codes_.StreamOf(header->id)});
            if (next != room) LosePiece(from + kChunkHeaderSize + next, to, chunks);
            return;
        }
        const bool written = codes_.IsWrittenCode(header->id);
        // A whole header whose size fills the piece: a damaged header behind it ended the piece.
        if (const int stream = codes_.StreamOf(header->id);
            written && header->size != 0 && codes_.Fits(stream, header->size) &&
            (PaddedEnd(from + kChunkHeaderSize, header->size) == to ||
             from + kChunkHeaderSize + header->size == to)) {
            Push(chunks, {from + kChunkHeaderSize, header->id, header->size, header->size,
                          codes_.Vote(header->id, header->size, -1, Expected(chunks), &history_)});
            return;
        }
        // A whole header whose size ends before a damaged one that names a stream: the first chunk is whole.
        if (const uint64_t end = PaddedEnd(from + kChunkHeaderSize, header->size);
            written && end > from + kChunkHeaderSize && end + kChunkHeaderSize <= to &&
            codes_.Fits(codes_.StreamOf(header->id), header->size)) {
            // Its code must be like one of ours too: a size alone may fit by chance. The stream that has
            // followed the first chunk's is the one that the interleave puts behind it. With less of that
            // code left, the room from behind the first chunk to the whole code that ends the piece must
            // have a size that the last chunks of that stream had, and the first a size that its own stream
            // may have: sound of a size that none of its last chunks had may have swallowed what follows.
            // Where that stream's sizes vary, the interleave speaks for the room instead: the whole code
            // that ends the piece is of the stream that has followed that stream's chunks, and the other
            // stream follows its own, so one chunk of that stream stood between, where what is left of the
            // code behind the first chunk is of that stream's code: a byte of another's is a payload's.
            const int stream = codes_.StreamOf(header->id);
            const auto rest = reader_.HeaderAt(end);
            const int then = After(stream);
            const uint64_t room = to - end - kChunkHeaderSize;
            const auto next = reader_.HeaderAt(to);
            const bool ownSize = codes_.Shape(stream).kind != StreamShape::Kind::kSound ||
                                 !history_.Any(stream) || history_.Seen(stream, header->size);
            const int vote = rest ? codes_.Vote(rest->id, room, -1, then, &history_) : -1;
            const bool nextWritten = next && codes_.IsWrittenCode(next->id);
            const bool interleaved = then >= 0 && then != stream && nextWritten &&
                                     codes_.StreamOf(next->id) == After(then) && !Followed(stream, stream) &&
                                     !Followed(then, then);
            // A damaged code behind it whose own size ends the piece is the other chunk too, where the room
            // is a picture of its stream's one size, or where that code keeps two bytes of one of ours: two
            // sizes that lead on, one after the other, and the format's size or what is left of the code.
            const bool restEnds =
                rest && rest->size == room && room != 0 &&
                ((vote >= 0 && codes_.Shape(vote).IsPictureSize(room)) || codes_.Likeness(rest->id) >= 2);
            // So is one whose digits and size are those of a picture with room behind it for another header:
            // only its letters were damaged.
            const bool restPicture = rest && PictureOfDigits(*rest) >= 0 &&
                                     PaddedEnd(end + kChunkHeaderSize, rest->size) + kChunkHeaderSize <= to;
            if (rest && ((vote >= 0 && codes_.Likeness(rest->id) >= 2) || restPicture ||
                         codes_.IsNearlyWrittenCode(rest->id) || restEnds ||
                         (then >= 0 && vote == then && codes_.Likeness(rest->id) >= 1 &&
                          ((ownSize && history_.Seen(then, room)) ||
                           (interleaved && codes_.LikenessTo(rest->id, then) >= 1)) &&
                          nextWritten))) {
                Push(chunks, {from + kChunkHeaderSize, header->id, header->size, header->size,
                              codes_.Vote(header->id, header->size, -1, Expected(chunks), &history_)});
                LosePiece(end, to, chunks);
                return;
            }
        }
        // A code of a stream whose chunks another stream's follow, whole or one byte off, where a chunk of
        // the same stream, or of the stream that follows the other, follows the piece: the piece held one of
        // the other stream's too.
        const int near = codes_.NearlyWrittenStream(header->id);
        // One byte off two streams' codes: the interleave tells which.
        const int expected = Expected(chunks);
        const int own = written ? codes_.StreamOf(header->id)
                        : near == -2 && expected >= 0 && codes_.LikenessTo(header->id, expected) >= 3
                            ? expected
                            : near;
        // A damaged code that stands behind a chunk of the stream it is like, where that stream's chunks
        // have never followed one another, was another stream's: the interleave outvotes a byte of a code,
        // and the piece holds no chunk of that stream to search for.
        const bool againstInterleave = !written && own >= 0 && Before(chunks) == own && !Followed(own, own);
        if (const auto between =
                own >= 0 && !againstInterleave ? Between(own, header->size, from, to) : std::nullopt) {
            const uint64_t size = *between - from - kChunkHeaderSize;
            Push(chunks,
                 {from + kChunkHeaderSize, header->id,
                  static_cast<uint32_t>(codes_.Fits(own, size) ? size : size - 1), header->size, own, true});
            LosePiece(*between, to, chunks);
            return;
        }
        // A whole code whose size is damaged, where a header in the piece keeps two bytes of another stream's
        // code, more than of this one's, and states the size that ends the piece: each chunk is lost in its
        // place, where the room before that header fits the first chunk's stream, its pad byte and all.
        if (const int stream = written ? codes_.StreamOf(header->id) : -1; stream >= 0) {
            const uint64_t body = from + kChunkHeaderSize;
            const auto inner =
                FirstHeader<Look::kDamagedCodes>(body + 1, to, [&](uint64_t at, HeaderReader::Header found) {
                    const uint64_t innerBody = at + kChunkHeaderSize;
                    if (found.size == 0 || innerBody + found.size > to ||
                        (innerBody + found.size != to && PaddedEnd(innerBody, found.size) != to) ||
                        PaddedEnd(body, header->size) == at || body + header->size == at)
                        return false;
                    const int own = codes_.LikenessTo(found.id, stream);
                    bool like = false;
                    for (int each = 0; each < static_cast<int>(codes_.StreamCount()); ++each)
                        like = like || (each != stream && codes_.LikenessTo(found.id, each) >= 2 &&
                                        codes_.LikenessTo(found.id, each) > own);
                    return like && (codes_.Fits(stream, at - body) || codes_.Fits(stream, at - body - 1));
                });
            if (inner) {
                const uint64_t size = *inner - body;
                Push(chunks,
                     {body, header->id, static_cast<uint32_t>(codes_.Fits(stream, size) ? size : size - 1),
                      header->size, stream, true});
                LosePiece(*inner, to, chunks);
                return;
            }
        }
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream) {
            if (written && stream != codes_.StreamOf(header->id)) continue;
            if (near >= 0 && stream != near) continue;  // a damaged code of another stream
            // Letters of another kind.
            if (const auto letters = MovieCodes::KindOfLetters(header->id);
                letters != StreamShape::Kind::kOther && letters != codes_.Shape(stream).kind)
                continue;
            // Not pictures in a row where the interleave has put another stream's chunk behind each of them.
            if (!written && After(stream) >= 0 && !Followed(stream, stream)) continue;
            for (const uint32_t known : codes_.Shape(stream).PictureSizes()) {
                const uint64_t step = PaddedEnd(kChunkHeaderSize, known);
                if (known == 0 || (to - from) % step != 0 || (to - from) / step < 2) continue;
                for (uint64_t at = from; at < to && chunks.size() < kMaxSamples; at += step) {
                    const auto each = reader_.HeaderAt(at);
                    // The first keeps a whole header of its own; the damaged ones after it are lost.
                    const bool whole = at == from && written && header->size == known;
                    Push(chunks, {at + kChunkHeaderSize, each ? each->id : 0, known, each ? each->size : 0,
                                  stream, !whole});
                }
                return;
            }
        }
        // A picture of its stream's one size, where a code like one of ours follows it, or one byte of such a
        // code with room for a chunk of a size that the last chunks of the stream that follows the pictures
        // had: the rest is another chunk, lost in its turn.
        if (const int stream = written     ? codes_.StreamOf(header->id)
                               : near >= 0 ? near
                                           : PictureOfDigits(*header);
            stream >= 0) {
            for (const uint32_t known : codes_.Shape(stream).PictureSizes()) {
                const uint64_t next = PaddedEnd(from + kChunkHeaderSize, known);
                if (known == 0 || next + kChunkHeaderSize > to) continue;
                const auto rest = reader_.HeaderAt(next);
                const uint64_t behind = to - next - kChunkHeaderSize;
                if (!rest || codes_.Likeness(rest->id) < 1 ||
                    (codes_.Likeness(rest->id) < 2 && !history_.Seen(After(stream), behind) &&
                     !FirstOfAnother(stream, *rest, behind, to)))
                    continue;
                const bool whole = written && header->size == known;
                Push(chunks, {from + kChunkHeaderSize, header->id, known, header->size, stream, !whole});
                LosePiece(next, to, chunks);
                return;
            }
        }
        // A picture of its stream's one size that ends the piece, behind a header with half its code left:
        // the piece held two chunks, each lost.
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream) {
            for (const uint32_t known : codes_.Shape(stream).PictureSizes()) {
                const uint64_t step = PaddedEnd(kChunkHeaderSize, known);
                if (known == 0 || to - from < step + 2 * kChunkHeaderSize) continue;
                const uint64_t at = to - step;
                const auto last = reader_.HeaderAt(at);
                if (!last || codes_.LikenessTo(last->id, stream) < 2 ||
                    codes_.NearlyWrittenStream(header->id) == stream || codes_.StreamOf(header->id) == stream)
                    continue;
                Lose(*header, from + kChunkHeaderSize, at - from - kChunkHeaderSize, chunks);
                Push(chunks, {at + kChunkHeaderSize, last->id, known, last->size, stream, true});
                return;
            }
        }
        Lose(*header, from + kChunkHeaderSize, room, chunks);
    }

    // Whether the room of `size` bytes behind a picture of `stream`, under a header that keeps a byte of a
    // code of ours, holds the first chunk of another stream, where nothing of that stream has been read yet
    // to give its sizes: the room's bytes fit that stream's format and no other's, and a whole code of the
    // picture's stream ends the piece, so that the pictures stand one each side of it.
    bool FirstOfAnother(int stream, HeaderReader::Header rest, uint64_t size, uint64_t to) {
        const auto after = reader_.HeaderAt(to);
        if (!after || !codes_.IsWrittenCode(after->id) || codes_.StreamOf(after->id) != stream) return false;
        int fitting = -1;
        for (int other = 0; other < static_cast<int>(codes_.StreamCount()); ++other) {
            if (other == stream || !codes_.Fits(other, size)) continue;
            if (fitting >= 0) return false;
            fitting = other;
        }
        return fitting >= 0 && !history_.Any(fitting) && codes_.LikenessTo(rest.id, fitting) >= 1;
    }

    // Where, in a piece [from, to) whose header at `from` is of `stream` and states `statedSize`, a chunk of
    // the stream that follows that stream's stands, where the chunk at `to` is of that stream again, or of
    // the stream that follows the other one: at the first header that keeps two bytes of the other stream's
    // code where each of the two sizes is one that its stream's last whole chunks had, or a digit and a
    // letter of it, or two of its bytes where a stated size leads there or on from there to `to`, or where
    // the room before it or behind it is a size that the last whole chunks of its stream had.
    std::optional<uint64_t> Between(int stream, uint32_t statedSize, uint64_t from, uint64_t to) {
        const auto s = static_cast<size_t>(stream);
        if (s >= followed_.size() || followed_[s] < 0 || followed_[s] == stream || Followed(stream, stream) ||
            to + kChunkHeaderSize > Reader().Source().Size())
            return std::nullopt;
        const int other = followed_[s];
        const auto after = reader_.HeaderAt(to);
        const int then = !after                            ? -1
                         : codes_.IsWrittenCode(after->id) ? codes_.StreamOf(after->id)
                                                           : codes_.NearlyWrittenStream(after->id);
        if (then < 0 || (then != stream && (then != After(other) || After(other) == other)))
            return std::nullopt;
        const uint64_t body = from + kChunkHeaderSize;
        // A stream's chunks have one code: where the walk met it, a damaged one is held to it.
        const auto likeness = [&](uint32_t id, int each) {
            const uint32_t code = history_.Code(each);
            return code != 0 ? SameBytes(id, code) : codes_.LikenessTo(id, each);
        };
        const auto fits = [&](uint64_t at, HeaderReader::Header found) {
            // A stream's digits with letters that no writer of that stream writes are a damaged code.
            if (codes_.IsCode(found.id) && (!codes_.IsStreamCode(found.id) || codes_.IsWrittenCode(found.id)))
                return false;
            // Sizes that both streams' last whole chunks had say as much as a code left half whole; where
            // the first chunk's own size ends there too, as much as a byte of the code left in its place.
            const uint64_t rest = to - at - kChunkHeaderSize;
            const bool sizesSeen =
                history_.Seen(stream, at - body) &&
                (history_.Seen(other, rest) || (rest % 2 != 0 && history_.Seen(other, rest - 1)));
            const int like = likeness(found.id, other), own = likeness(found.id, stream);
            if (sizesSeen && like >= 1 && like > own && PaddedEnd(body, statedSize) == at) return true;
            if (codes_.LikenessTo(found.id, other) < 2) return false;
            if (sizesSeen) return true;
            // As like the first chunk's code as the other's, the interleave settles it where a size does.
            if (like < 2 || like < own ||
                !(codes_.Fits(stream, at - body) || (at - body > 1 && codes_.Fits(stream, at - body - 1))))
                return false;
            if (like > own && codes_.IsHalfWrittenCode(found.id)) return true;
            const uint64_t innerBody = at + kChunkHeaderSize;
            const auto ends = [](uint64_t chunkBody, uint64_t size, uint64_t place) {
                return size != 0 && (PaddedEnd(chunkBody, size) == place || chunkBody + size == place);
            };
            const auto seen = [&](int each, uint64_t size) {
                return history_.Seen(each, size) || (size > 1 && history_.Seen(each, size - 1));
            };
            return ends(body, statedSize, at) || ends(innerBody, found.size, to) || seen(stream, at - body) ||
                   seen(other, rest);
        };
        // Where the other stream's pictures have one size, the header from which that size ends the piece
        // outvotes one that stands earlier by chance. Between two chunks of the stream, where the room before
        // it is a size that the stream's last whole chunks had, the picture stands there whatever is left of
        // its code: the interleave, the pictures' one size and the first chunk's size place it.
        for (const uint32_t known : codes_.Shape(other).PictureSizes()) {
            const uint64_t step = PaddedEnd(kChunkHeaderSize, known);
            if (known == 0 || to - body <= step) continue;
            const auto found = reader_.HeaderAt(to - step);
            if (found && fits(to - step, *found)) return to - step;
            if (found && then == stream && !codes_.IsCode(found->id) &&
                codes_.LikenessTo(found->id, stream) < 2 && history_.Seen(stream, to - step - body) &&
                history_.Seen(other, known))
                return to - step;
        }
        return FirstHeader<Look::kDamagedCodes>(body + 1, to, fits);
    }

    // The first byte from `from` on that is not zero, or `end`. Reserved room is read once: the run found
    // last is remembered.
    uint64_t ZerosEnd(uint64_t from, uint64_t end) {
        if (from >= zerosFrom_ && from < zerosTo_) from = zerosTo_;
        const uint64_t start = from;
        for (size_t block = kFirstBlock; from < end; block = std::min(block * 2, kLastBlock)) {
            const ByteSpan bytes =
                Block(from, static_cast<size_t>(std::min<uint64_t>(block, end - from)), scratch_);
            if (bytes.empty()) return end;
            const size_t i = SkipZeros(bytes, 0);
            from += i;
            if (i < bytes.size()) break;
        }
        from = std::min(from, end);
        if (from > start) {
            zerosFrom_ = start;
            zerosTo_ = from;
        }
        return from;
    }
    // Behind the last byte before `end` that is not zero; `from` when there is none. Right after a search
    // that found nothing over the same bytes, what it saw answers.
    uint64_t NonZeroEnd(uint64_t from, uint64_t end) {
        if (searched_.from <= from && searched_.to == end) return std::max(from, searched_.data);
        uint64_t data = from;
        for (uint64_t at = from, block = kFirstBlock; at < end;
             at += block, block = std::min<uint64_t>(block * 2, kLastBlock)) {
            const ByteSpan bytes =
                Block(at, static_cast<size_t>(std::min<uint64_t>(block, end - at)), scratch_);
            if (const uint64_t last = LastData(bytes)) data = at + last;
            if (bytes.size() < block) break;
        }
        return data;
    }
    // Up to `count` bytes at `at`, fewer at the end of the source, read into `room` again and again: a
    // block of fresh memory for every read costs more than reading it.
    ByteSpan Block(uint64_t at, size_t count, Bytes& room) const {
        if (room.size() < count) room.resize(count);
        const MutableByteSpan target = MutableByteSpan(room).first(count);
        if (reader_.Source().ReadAt(at, target)) return target;
        room = reader_.Source().ReadUpTo(at, count);
        return room;
    }
    // The first place in [from, to), a span whose zeros a search passes, where the old index's code stands
    // with a byte or two damaged to zero: it begins in the first few bytes of the span or at its last. Only
    // places before `block` and with a header's room count.
    static std::optional<size_t> ZeroedOldIndexIn(ByteSpan bytes, size_t from, size_t to, size_t block) {
        for (size_t at = from; at < to; at = at + 1 < from + 4 ? at + 1 : std::max(at + 1, to - 1)) {
            if (at < block && at + kChunkHeaderSize <= bytes.size() &&
                IsZeroedOldIndex(ByteReader(bytes.subspan(at, 4)).U32()))
                return at;
        }
        return std::nullopt;
    }

    // The first byte from `i` on that is not zero, or the end; 32 bytes at a time over a run of zeros.
    static size_t SkipZeros(ByteSpan bytes, size_t i) {
        const uint8_t* const p = bytes.data();
        for (; i + 32 <= bytes.size(); i += 32) {
            if ((LoadWord(p + i) | LoadWord(p + i + 8) | LoadWord(p + i + 16) | LoadWord(p + i + 24)) != 0)
                break;
        }
        while (i < bytes.size() && p[i] == 0) ++i;
        return i;
    }
    // Behind the last byte that is not zero, or 0.
    static size_t LastData(ByteSpan bytes) {
        const uint8_t* const p = bytes.data();
        size_t i = bytes.size();
        while (i >= 32 && (LoadWord(p + i - 8) | LoadWord(p + i - 16) | LoadWord(p + i - 24) |
                           LoadWord(p + i - 32)) == 0)
            i -= 32;
        while (i > 0 && p[i - 1] == 0) --i;
        return i;
    }
    static uint64_t LoadWord(const uint8_t* bytes) {
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    // The first place from `from` on where a chunk stands whose size leads on, as far as the list goes. A
    // standard index that a super index names, as its fields say, stands where it is whatever damage did to
    // its code, and nothing behind it is searched for.
    std::optional<uint64_t> Search(uint64_t from, uint64_t end) {
        std::optional<uint64_t> index;
        for (auto named = std::ranges::lower_bound(named_, std::pair{from, uint64_t{0}});
             named != named_.end() && named->first < end && !index; ++named) {
            if (IsNamedIndex(named->first, end)) index = named->first;
        }
        const auto found = FirstHeader<Look::kZeroedOldIndex>(
            from, index.value_or(end), [&](uint64_t at, HeaderReader::Header header) {
                const uint64_t body = at + kChunkHeaderSize;
                if (Ends(header, body, end)) return true;
                if (RoomEndAt(header, body, end)) return true;
                // A "rec " list, whatever its size: the chunks in it are walked on their own.
                if (IsWholeGroup(header, body)) return true;
                // A standard index whose own fields give a size that leads on, whatever its stated size or a
                // damaged code.
                if (const uint64_t own = DamagedStandardIndexSize(header, body, end);
                    own != 0 && SizeLeadsOn(body, own, end, Follower::kCode))
                    return true;
                if (!codes_.IsCode(header.id) || body + header.size > end) return false;
                if (SizeLeadsOn(body, header.size, end, Follower::kAnyChunk, 1)) return true;
                // A whole chunk between two damaged headers: a code that its stream's writer writes and a
                // size that fits the stream, leading to a code one byte off one of ours, or, for a picture of
                // its stream's one size, to what is left of one.
                return codes_.IsWrittenCode(header.id) && FitsItsStream(header) && header.size != 0 &&
                       DamagedCodeAt(PaddedEnd(body, header.size), end,
                                     std::ranges::count(KnownSizes(header.id), header.size) != 0);
            });
        return found ? found : index;
    }

    // Whether a header at `at` keeps three bytes of a code of ours, or with `half` a digit and a letter.
    bool DamagedCodeAt(uint64_t at, uint64_t end, bool half) {
        if (at + kChunkHeaderSize > end) return false;
        const auto behind = reader_.HeaderAt(at);
        return behind && !codes_.IsCode(behind->id) &&
               (codes_.IsNearlyWrittenCode(behind->id) || (half && codes_.IsHalfWrittenCode(behind->id)));
    }

    // What a search for a header looks at besides codes without a zero byte.
    enum class Look {
        kWholeCodes,
        kDamagedCodes,    // codes with one or two zero bytes
        kZeroedOldIndex,  // the old index's code with a byte or two damaged to zero
    };

    // The first place in [from, end) where the eight bytes read as a header that `fits`. No code holds a
    // zero byte, so runs of zeros are passed many bytes at a time. Most searches end near where they begin:
    // the blocks read grow as they go. The old index's code with zero bytes ends an open list where its
    // entries follow.
    template <Look look = Look::kWholeCodes, typename Fits>
    std::optional<uint64_t> FirstHeader(uint64_t from, uint64_t end, Fits fits) {
        constexpr bool damagedCodes = look == Look::kDamagedCodes;
        constexpr bool zeroedOldIndex = look == Look::kZeroedOldIndex;
        uint64_t data = from;
        size_t block = kFirstBlock;
        // Its own room: `fits` may search in its turn.
        Bytes room;
        for (uint64_t at = from; at + kChunkHeaderSize <= end;
             at += block, block = std::min(block * 2, kLastBlock)) {
            const ByteSpan bytes =
                Block(at, static_cast<size_t>(std::min<uint64_t>(block + kChunkHeaderSize, end - at)), room);
            if (const size_t last = LastData(bytes)) data = std::max(data, at + last);
            for (size_t i = 0; i < block && i + kChunkHeaderSize <= bytes.size();) {
                if (damagedCodes) {
                    // Every place whose code has at most two zero bytes; a run of zeros up to the byte
                    // before the data.
                    const int zeros =
                        (bytes[i] == 0) + (bytes[i + 1] == 0) + (bytes[i + 2] == 0) + (bytes[i + 3] == 0);
                    if (zeros <= 2) {
                        ByteReader head(ByteSpan(bytes).subspan(i, kChunkHeaderSize));
                        const HeaderReader::Header header{head.U32(), head.U32()};
                        if (fits(at + i, header)) return at + i;
                        ++i;
                    } else if (zeros == 4) {
                        i = std::max(i + 1, SkipZeros(bytes, i) - 1);
                    } else {
                        ++i;
                    }
                } else if (const size_t skip = bytes[i + 3] == 0   ? SkipZeros(bytes, i + 3) - i
                                               : bytes[i + 2] == 0 ? 3
                                               : bytes[i + 1] == 0 ? 2
                                               : bytes[i] == 0     ? 1
                                                                   : 0;
                           skip != 0) {
                    const auto index =
                        zeroedOldIndex ? ZeroedOldIndexIn(bytes, i, i + skip, block) : std::nullopt;
                    if (!index) {
                        i += skip;
                        continue;
                    }
                    ByteReader head(ByteSpan(bytes).subspan(*index, kChunkHeaderSize));
                    const HeaderReader::Header header{head.U32(), head.U32()};
                    if (fits(at + *index, header)) return at + *index;
                    i = *index + 1;
                } else {
                    ByteReader head(ByteSpan(bytes).subspan(i, kChunkHeaderSize));
                    const HeaderReader::Header header{head.U32(), head.U32()};
                    if (fits(at + i, header)) return at + i;
                    ++i;
                }
            }
            if (bytes.size() < block + kChunkHeaderSize) break;
        }
        searched_ = {from, end, data};
        return std::nullopt;
    }

    // Each chunk as it is found; what followed each stream's chunks last is the interleave.
    void Push(std::vector<MovieChunk>& chunks, MovieChunk chunk) {
        if (!chunks.empty() && chunks.back().stream >= 0 && chunk.stream >= 0) {
            followed_.resize(codes_.StreamCount(), -1);
            pairs_.resize(codes_.StreamCount() * codes_.StreamCount());
            const auto last = static_cast<size_t>(chunks.back().stream);
            followed_[last] = chunk.stream;
            pairs_[last * codes_.StreamCount() + static_cast<size_t>(chunk.stream)] = true;
        }
        if (!chunk.damaged && !codes_.IsPaletteChange(chunk.id, chunk.size))
            history_.Add(chunk.stream, chunk.size, chunk.id);
        chunks.push_back(chunk);
    }
    // Whether a chunk of any stream whose written code `id` is one byte off, put between a chunk of `before`
    // and one of `then`, follows or is followed as no chunk of that stream has been until now.
    bool BreaksInterleave(uint32_t id, int before, int then) const {
        for (int stream = 0; stream < static_cast<int>(codes_.StreamCount()); ++stream) {
            if (codes_.Shape(stream).kind == StreamShape::Kind::kOther || codes_.LikenessTo(id, stream) < 3)
                continue;
            if (Followed(before, stream) && (Followed(stream, then) || After(stream) < 0)) return false;
        }
        return true;
    }
    // The stream of the last chunk found, or -1.
    static int Before(const std::vector<MovieChunk>& chunks) {
        return chunks.empty() ? -1 : chunks.back().stream;
    }
    // Whether a chunk of `then` has followed one of `stream`.
    bool Followed(int stream, int then) const {
        const size_t at = static_cast<size_t>(stream) * codes_.StreamCount() + static_cast<size_t>(then);
        return at < pairs_.size() && pairs_[at];
    }
    // The stream whose chunk followed the last chunk of the stream of the chunk before this place.
    int Expected(const std::vector<MovieChunk>& chunks) const {
        return chunks.empty() ? -1 : After(chunks.back().stream);
    }
    // The stream of the chunk that followed `stream`'s last one, or -1.
    int After(int stream) const {
        const auto s = static_cast<size_t>(stream);
        return stream >= 0 && s < followed_.size() ? followed_[s] : -1;
    }

    HeaderReader reader_;
    const MovieCodes& codes_;
    bool open_;
    std::vector<ChunkPlace>* standard_ = nullptr;
    std::span<const std::pair<uint64_t, uint64_t>> named_;
    std::span<const uint64_t> doubted_;
    std::vector<int> followed_;  // by stream: the stream of the chunk after its last one
    uint64_t listStart_ = 0;     // behind the type of the list walked
    bool cutOff_ = false;        // the end of the file cut the list walked short
    std::vector<bool> pairs_;    // by two streams: a chunk of the second followed the first's
    SizeHistory history_;
    uint64_t zerosFrom_ = 0, zerosTo_ = 0;  // the run of zeros found last
    // The old index that ends the list, as far as a look from `from` up to `end` found it.
    struct {
        uint64_t from = UINT64_MAX, end = 0;
        std::optional<uint64_t> at;
    } index_;
    Bytes scratch_;  // what the zero searches read
    // The last search that found nothing, and behind the last byte in it that is not zero.
    struct {
        uint64_t from = UINT64_MAX, to = 0, data = 0;
    } searched_;
};

// Whether whole entries of the old index fill the bytes from `body` to the end of the part at `parentEnd`, or
// of the file where it ends first: each with a chunk's code, but for one in four at most that damage may
// have reached too. An index names the chunks of every stream that its writer wrote, declared or not.
bool EntriesToEnd(const ByteSource& source, uint64_t body, uint64_t parentEnd) {
    const uint64_t end = std::min(parentEnd, source.Size());
    if (end <= body || (end - body) % avi::kOldEntrySize != 0) return false;
    const MovieCodes codes(kMaxStreams);
    constexpr size_t kBlock = 256 * avi::kOldEntrySize;
    uint64_t seen = 0, others = 0;
    // The first two entries alone before a block of them: most places where this is asked hold no entries,
    // and they end the look as soon as others outnumber a quarter of those seen by more than the one entry
    // that damage may have reached among the first.
    for (uint64_t at = body, count = 2 * avi::kOldEntrySize; at < end; at += count, count = kBlock) {
        const Bytes entries = source.ReadUpTo(at, static_cast<size_t>(std::min<uint64_t>(count, end - at)));
        if (entries.empty() || entries.size() % avi::kOldEntrySize != 0) return false;
        for (size_t i = 0; i < entries.size(); i += avi::kOldEntrySize) {
            ++seen;
            others += !codes.IsStreamCode(ByteReader(ByteSpan(entries).subspan(i, 4)).U32());
            if (others > 1 && (others - 1) * 4 > seen) return false;
        }
    }
    return others * 4 <= seen;
}

// A "movi" list as `chunk`, the place of a chunk in a parent that ends at `parentEnd`, which the end of the
// file cut short where `parentCut` says so. A list of size 0, or one that overruns its parent, is walked to
// find where it ends.
// What may follow a "movi" list in its part: the old index, room, another list or part, or the end.
// Whether a chunk whose code is not that of the old index is it all the same: one byte of its code damaged,
// or further, whole entries up to the end of the part, the first of which names a stream's chunk: its code
// whole, or one byte off where the second entry's is whole. With two bytes of its code left and its size
// damaged too, entries that fill the rest of the part tell it.
bool IsDamagedOldIndex(const ByteSource& source, uint32_t id, uint64_t body, uint32_t size,
                       uint64_t parentEnd, size_t streamCount) {
    if (id == avi::kOldIndex) return false;
    if (SameBytes(id, avi::kOldIndex) >= 2 && EntriesToEnd(source, body, parentEnd)) return true;
    if (size == 0 || size % avi::kOldEntrySize != 0) return false;
    const Bytes first = source.ReadUpTo(body, avi::kOldEntrySize + 4);
    if (first.size() < 4) return false;
    const MovieCodes codes(streamCount);
    ByteReader entries(first);
    const uint32_t code = entries.U32();
    entries.Skip(avi::kOldEntrySize - 4);
    const uint32_t second = entries.U32();
    if (!codes.IsStreamCode(code) && !(entries.Ok() && codes.Likeness(code) >= 3 &&
                                       codes.IsStreamCode(second) && size > avi::kOldEntrySize))
        return false;
    return NearlyCode(id, avi::kOldIndex) || body + size == parentEnd || PaddedEnd(body, size) == parentEnd;
}

bool FollowsMovieList(const ByteSource& source, uint64_t at, uint64_t parentEnd, size_t streamCount) {
    // Less than a header before the end of the part: a pad byte or zeros, else the bytes of a chunk that the
    // list's size cut off.
    if (at + kChunkHeaderSize > parentEnd) {
        if (at + 1 >= parentEnd) return at <= parentEnd + 1;
        const Bytes rest = source.ReadUpTo(at, static_cast<size_t>(parentEnd - at));
        return std::ranges::all_of(rest, [](uint8_t c) { return c == 0; });
    }
    const Bytes head = source.ReadUpTo(at, kChunkHeaderSize);
    if (head.size() < 4) return true;
    ByteReader reader(head);
    const uint32_t id = reader.U32(), size = reader.U32();
    // A "rec " list stands inside a "movi" list, never behind one: a size that leads to one was damaged.
    if (const Bytes type = source.ReadUpTo(at + kChunkHeaderSize, 4);
        NearlyCode(id, kListId) && type.size() == 4 && ByteReader(type).U32() == avi::kGroupList)
        return false;
    if (id == 0 || std::ranges::any_of(std::array{avi::kOldIndex, avi::kJunk, kListId, kRiffId},
                                       [&](uint32_t code) { return NearlyCode(id, code); }))
        return true;
    return reader.Ok() && IsDamagedOldIndex(source, id, at + kChunkHeaderSize, size, parentEnd, streamCount);
}

// Whether a list's size leads to what may follow a "movi" list in its part.
bool EndsAsMovieList(const ByteSource& source, const ChunkPlace& list, uint64_t parentEnd,
                     size_t streamCount) {
    return !list.truncated &&
           FollowsMovieList(source, PaddedEnd(list.position, list.size), parentEnd, streamCount);
}

// Whether a stream's whole code stands at `at`, its header before `end`.
bool StreamCodeAt(HeaderReader& reader, const MovieCodes& codes, uint64_t at, uint64_t end) {
    const auto header = at + kChunkHeaderSize <= end ? reader.HeaderAt(at) : std::nullopt;
    return header && codes.IsStreamCode(header->id);
}

// Whether a stream's chunk stands at `at`, before `end`: its code whole, and its size leading to another
// code or to `end`.
bool StreamChunkAt(HeaderReader& reader, const MovieCodes& codes, uint64_t at, uint64_t end) {
    if (!StreamCodeAt(reader, codes, at, end)) return false;
    const auto header = reader.HeaderAt(at);
    const uint64_t body = at + kChunkHeaderSize;
    return std::ranges::any_of(
        std::array{body + header->size, PaddedEnd(body, header->size)}, [&](uint64_t next) {
            const auto behind = next + kChunkHeaderSize <= end ? reader.HeaderAt(next) : std::nullopt;
            return next == end || (behind && codes.IsCode(behind->id));
        });
}

// The first stream's chunk in [from, end), zeros passed a block at a time; none where there is none.
std::optional<uint64_t> NextStreamChunk(HeaderReader& reader, const MovieCodes& codes, uint64_t from,
                                        uint64_t end) {
    for (uint64_t at = from; at + kChunkHeaderSize <= end;) {
        const ByteSpan block = reader.At(at, HeaderReader::kBlock);
        if (block.empty()) return std::nullopt;
        if (block[0] == 0) {
            at += static_cast<uint64_t>(std::ranges::find_if(block, [](uint8_t c) { return c != 0; }) -
                                        block.begin());
            continue;
        }
        if (StreamChunkAt(reader, codes, at, end)) return at;
        ++at;
    }
    return std::nullopt;
}

// Whether the chunks of a list that ends in zeros at `end`, followed from `from` by their sizes, have one
// whose code is a stream's or room's that reaches over that end: the list's size was damaged inside silence,
// a black picture or room, and the zeros are no room behind the list. Where a size leads to no code, the next
// code is looked for byte by byte. A header that the sizes lead to, whose own size is damaged or whose code
// is, reaches over that end where the next chunk of a stream behind it, up to the end of the part at
// `parentEnd`, stands beyond it: the chunks of the list go on behind its stated end.
bool LastChunkOverruns(const ByteSource& source, const MovieCodes& codes, uint64_t from, uint64_t end,
                       uint64_t parentEnd) {
    HeaderReader reader(source);
    bool led = true;          // the sizes of the chunks before led to `at`
    bool noneBehind = false;  // a search found no chunk up to `parentEnd`, so no later one will
    uint64_t largest = 0;     // of the chunks whose sizes led on
    // Damaged headers from `at` on, each with a size that leads to the next, up to three in a row as a walk
    // follows them: whether they lead beyond `end` to a stream's whole code. Where they lead to a whole code
    // before `end`, the walk goes on there, as sizes led it. A size that leads past the part is damaged as
    // well as the code: the next chunk is looked for from behind that header on.
    const auto damagedLeadOver = [&](uint64_t& from) {
        uint64_t at = from;
        for (int i = 0; i < 3; ++i) {
            const auto header = at + kChunkHeaderSize <= parentEnd ? reader.HeaderAt(at) : std::nullopt;
            if (!header || header->id == 0) return false;
            if (codes.IsCode(header->id)) {
                if (at <= end) from = at;
                return false;
            }
            const uint64_t body = at + kChunkHeaderSize;
            at = PaddedEnd(body, header->size);
            if (at > parentEnd) {
                const auto found =
                    noneBehind ? std::nullopt : NextStreamChunk(reader, codes, body, parentEnd);
                noneBehind = !found;
                return found && *found > end;
            }
            if (at > end && StreamCodeAt(reader, codes, at, parentEnd)) return true;
        }
        return false;
    };
    uint64_t at = from;
    while (at + kChunkHeaderSize <= end) {
        const auto header = reader.HeaderAt(at);
        if (!header) return false;
        if (header->id == 0) {
            // Room inside the list, a block at a time.
            const ByteSpan block = reader.At(at, HeaderReader::kBlock);
            at += std::max<ptrdiff_t>(
                1, std::ranges::find_if(block, [](uint8_t c) { return c != 0; }) - block.begin());
            led = false;
            continue;
        }
        const uint64_t body = at + kChunkHeaderSize;
        const bool chunk = codes.IsStreamCode(header->id) || header->id == avi::kJunk;
        if (header->id != kListId && !chunk) {
            if (uint64_t reached = at; led && damagedLeadOver(reached)) {
                return true;
            } else if (reached != at) {
                at = reached;
                continue;
            }
            ++at;
            led = false;
            continue;
        }
        if (header->id == kListId) {
            at = body + 4;  // the chunks of a "rec " list are followed on their own
            led = true;
            continue;
        }
        const uint64_t next = PaddedEnd(body, header->size);
        if (next > end && body + header->size <= source.Size()) return chunk;
        // A size past the end of the file is damaged: the next code is looked for. So is one that leads to
        // no code, into zeros or other bytes: the code is looked for from behind its header on, so that the
        // chunks that a damaged size passes over are not missed.
        if (next > end) {
            const auto found =
                led && chunk && !noneBehind ? NextStreamChunk(reader, codes, body, parentEnd) : std::nullopt;
            if (found && *found > end) return true;
            noneBehind = noneBehind || (led && chunk && !found);
            at = found ? *found : at + 1;
            led = found.has_value();
        } else if (const auto behind = next + kChunkHeaderSize <= end ? reader.HeaderAt(next) : std::nullopt;
                   behind && !codes.IsCode(behind->id)) {
            if (uint64_t reached = next; damagedLeadOver(reached)) {
                return true;
            } else if (reached != next) {
                at = reached;
                led = true;
            } else {
                at = body;
                led = false;
            }
        } else {
            largest = std::max<uint64_t>(largest, header->size);
            at = next;
            led = true;
        }
    }
    // A stream's header that the list's end cuts.
    if (led) return StreamCodeAt(reader, codes, at, parentEnd);
    // Zeros that run on over that end, no further than the largest chunk met, to a stream's whole chunk
    // whose size leads on: the list's size was damaged inside silence or a black picture, and no writer puts
    // such a chunk behind its list.
    if (end == 0 || reader.At(end - 1, 1).empty() || reader.At(end - 1, 1)[0] != 0) return false;
    const uint64_t limit = std::min(parentEnd, end + largest + kChunkHeaderSize);
    uint64_t past = end;
    while (past < limit) {
        const ByteSpan block =
            reader.At(past, static_cast<size_t>(std::min<uint64_t>(limit - past, HeaderReader::kBlock)));
        const auto nonZero = std::ranges::find_if(block, [](uint8_t c) { return c != 0; });
        past += static_cast<uint64_t>(nonZero - block.begin());
        if (block.empty() || nonZero != block.end()) break;
    }
    return past < limit && StreamChunkAt(reader, codes, past, parentEnd);
}

std::optional<ChunkPlace> AsMovieList(const ByteSource& source, ChunkPlace chunk, uint64_t parentEnd,
                                      size_t streamCount, bool parentCut) {
    bool open = chunk.truncated;
    const bool wholeCode = chunk.id == kListId;
    if (chunk.id != kListId) {
        // A list whose code is one byte off, known by its whole type; one whose code is damaged further, by
        // its whole type and the chunks of the streams behind it; or, with its type damaged too, by four
        // bytes of code and type, one of the type's among them, and those chunks: no other list of the form
        // holds them. Where three of each are whole, a size that leads to what follows such a list tells as
        // much as the chunks, and so does it where the type is whole and two bytes of the code are left.
        // A size too small for a type was damaged too: what follows the list in its parent ends it.
        const Bytes type = source.ReadUpTo(chunk.position, 4);
        if (type.size() < 4) return std::nullopt;
        const uint32_t stated = ByteReader(type).U32();
        const int sameCode = SameBytes(chunk.id, kListId), sameType = SameBytes(stated, avi::kMovieList);
        const bool small = chunk.size < 4;
        if (!(sameCode == 3 && sameType == 4) &&
            !((sameType == 4 || (sameType >= 1 && sameCode + sameType >= 4)) &&
              StreamChunksAt(source, MovieCodes(streamCount), chunk.position + 4)) &&
            !(!small && sameCode + sameType >= 6 && sameCode >= 2 && sameType >= 3 &&
              EndsAsMovieList(source, chunk, parentEnd, streamCount)))
            return std::nullopt;
        chunk = {.id = kListId,
                 .type = avi::kMovieList,
                 .position = chunk.position + 4,
                 .size = small ? 0 : chunk.size - 4,
                 .truncated = chunk.truncated};
        open = open || small;
    }
    // A size damaged below that of the list's type: the type still stands, and the list is walked to find
    // its end. Its type is known as a damaged one is, below.
    if (chunk.type == 0 && chunk.size < 4) {
        const Bytes type = source.ReadUpTo(chunk.position, 4);
        if (type.size() < 4) return std::nullopt;
        chunk = {.id = kListId, .type = ByteReader(type).U32(), .position = chunk.position + 4};
        open = true;
    }
    // A damaged type, with one of its bytes whole, known by the chunks of the streams in it: a code of ours
    // or one byte off it. No other list begins so. With three bytes whole, a size that leads to what follows
    // such a list tells as much, though the first chunk's header is damaged too, and so do two where the
    // list's code is whole; with none, the whole code of a stream's chunk behind it and that size.
    if (const int same = SameBytes(chunk.type, avi::kMovieList); chunk.type != avi::kMovieList && same >= 1) {
        if (StreamChunksAt(source, MovieCodes(streamCount), chunk.position) ||
            ((same == 3 || (same == 2 && wholeCode)) && !open &&
             EndsAsMovieList(source, chunk, parentEnd, streamCount)))
            chunk.type = avi::kMovieList;
    } else if (chunk.type != avi::kMovieList && chunk.id == kListId && !open) {
        const Bytes first = source.ReadUpTo(chunk.position, 4);
        if (first.size() == 4 && MovieCodes(streamCount).IsWrittenCode(ByteReader(first).U32()) &&
            EndsAsMovieList(source, chunk, parentEnd, streamCount))
            chunk.type = avi::kMovieList;
    }
    if (chunk.type != avi::kMovieList) return std::nullopt;
    // A size that leads to nothing that follows such a list is damaged.
    if (!open && !FollowsMovieList(source, PaddedEnd(chunk.position, chunk.size), parentEnd, streamCount))
        open = true;
    // Zeros after the list's end, a word of them or what is left of the part, are room or the rest of a
    // stream's chunk whose size reaches over that end.
    if (const uint64_t end = PaddedEnd(chunk.position, chunk.size);
        !open && end < parentEnd &&
        std::ranges::all_of(source.ReadUpTo(end, static_cast<size_t>(std::min<uint64_t>(4, parentEnd - end))),
                            [](uint8_t c) { return c == 0; }) &&
        LastChunkOverruns(source, MovieCodes(streamCount), chunk.position, chunk.position + chunk.size,
                          parentEnd))
        open = true;
    if (open && parentEnd > chunk.position) {
        const MovieCodes codes(streamCount);
        std::vector<MovieChunk> ignored;
        const uint64_t end = MovieWalker(source, codes, true).Walk(chunk.position, parentEnd, true, ignored);
        // A part whose size ends it at the end of the file was not cut short, though the list reaches there.
        chunk.truncated = end >= source.Size() && parentCut;
        chunk.size = end - chunk.position;
    }
    return chunk;
}

// Whether a part's size leads on to the next part or to the end of the file, or a whole "movi" list begins
// it.
bool StandsAsPart(const ByteSource& source, const ChunkPlace& part) {
    if (!part.truncated) {
        const uint64_t end = PaddedEnd(part.position, part.size);
        const Bytes next = source.ReadUpTo(end, 4);
        if (end >= source.Size() || (next.size() == 4 && ByteReader(next).U32() == kRiffId)) return true;
    }
    const Bytes head = source.ReadUpTo(part.position, avi::kListHeaderSize);
    ByteReader reader(head);
    const uint32_t id = reader.U32();
    reader.U32();
    return reader.U32() == avi::kMovieList && reader.Ok() && id == kListId;
}

// An "AVIX" part, one byte of whose code or type may be damaged, or two of the eight where what stands there
// is a part all the same.
std::optional<ChunkPlace> AsLaterForm(const ByteSource& source, ChunkPlace chunk) {
    if (chunk.id == kRiffId && chunk.type == avi::kLaterForm) return chunk;
    if (chunk.id == kRiffId && chunk.type != avi::kForm && NearlyCode(chunk.type, avi::kLaterForm)) {
        chunk.type = avi::kLaterForm;
        return chunk;
    }
    ChunkPlace part = chunk;
    if (chunk.id != kRiffId) {
        const Bytes type = chunk.size < 4 ? Bytes() : source.ReadUpTo(chunk.position, 4);
        if (type.size() < 4) return std::nullopt;
        part = {.id = kRiffId,
                .type = ByteReader(type).U32(),
                .position = chunk.position + 4,
                .size = chunk.size - 4,
                .truncated = chunk.truncated};
    }
    const int same = SameBytes(chunk.id, kRiffId) + SameBytes(part.type, avi::kLaterForm);
    if (part.type == avi::kForm || same < 6) return std::nullopt;
    if (same == 6 && !StandsAsPart(source, part)) return std::nullopt;
    part.type = avi::kLaterForm;
    return part;
}

// A part whose size leads neither to the next part nor to `end` reaches `end`: the parts after it are found
// inside it.
bool ReachesOn(const ByteSource& source, ChunkPlace& part, uint64_t end) {
    const uint64_t stated = PaddedEnd(part.position, part.size);
    const Bytes next = stated + 4 <= end ? source.ReadUpTo(stated, 4) : Bytes();
    if (stated + 1 >= end || (next.size() == 4 && ByteReader(next).U32() == kRiffId)) return false;
    part.size = end - part.position;
    return true;
}

// A part whose size was damaged below that of its type still has one, where it stands.
ChunkPlace WithPartType(const ByteSource& source, ChunkPlace chunk) {
    if (chunk.id != kRiffId || chunk.type != 0 || chunk.size >= 4) return chunk;
    const Bytes type = source.ReadUpTo(chunk.position, 4);
    if (type.size() < 4) return chunk;
    return {.id = kRiffId, .type = ByteReader(type).U32(), .position = chunk.position + 4};
}

// A super index whose code is one byte off, known by its fields: four words an entry and the type of an
// index of indexes.
bool IsDamagedSuperIndex(const ByteSource& source, const ChunkPlace& chunk) {
    if (chunk.id == avi::kStreamIndex || !NearlyCode(chunk.id, avi::kStreamIndex)) return false;
    const Bytes head = source.ReadUpTo(chunk.position, 4);
    ByteReader fields(head);
    const uint16_t words = fields.U16();
    fields.Skip(1);
    const uint8_t type = fields.U8();
    return fields.Ok() && words == avi::kSuperEntrySize / 4 && type == avi::kIndexOfIndexes;
}

bool MapChunksOf(const ByteSource& source, const ChunkPlace& parent, int depth, size_t& budget,
                 AviChunkMap& map) {
    if (depth > kMaxDepth) return false;
    ChunkWalker walker(source, parent);
    while (auto chunk = walker.Next()) {
        if (chunk->id == 0) break;  // room that a capture reserved and never filled
        if (budget-- == 0) return false;
        if (depth == 0) *chunk = WithPartType(source, *chunk);
        if (depth == 0 && chunk->id == kRiffId && ReachesOn(source, *chunk, parent.position + parent.size))
            walker.SkipTo(parent.position + parent.size);
        if (const auto movie = AsMovieList(source, *chunk, parent.position + parent.size,
                                           map.All(avi::kStreamHeader).size(), parent.truncated)) {
            map.chunks[avi::kMovieList].push_back(*movie);
            if (movie->position != chunk->position || movie->size != chunk->size)
                walker.SkipTo(movie->position + movie->size);
            continue;
        }
        if (const auto later = depth <= 1 ? AsLaterForm(source, *chunk) : std::nullopt) {
            *chunk = *later;
            if (depth == 1 && ReachesOn(source, *chunk, parent.position + parent.size))
                walker.SkipTo(parent.position + parent.size);
        }
        if (IsDamagedSuperIndex(source, *chunk)) chunk->id = avi::kStreamIndex;
        const bool isList = chunk->id == kRiffId || chunk->id == kListId;
        // The old index, its code whole or damaged. Where its entries fill the rest of the part, so does
        // the index, whatever its size says.
        if (const bool named = chunk->id == avi::kOldIndex;
            depth == 1 && !isList && !map.First(avi::kOldIndex) && map.First(avi::kMovieList) &&
            (named ||
             IsDamagedOldIndex(source, chunk->id, chunk->position, static_cast<uint32_t>(chunk->size),
                               parent.position + parent.size, map.All(avi::kStreamHeader).size()))) {
            chunk->id = avi::kOldIndex;
            if (const uint64_t end = std::min(parent.position + parent.size, source.Size());
                (!named || chunk->position + chunk->size < end) &&
                EntriesToEnd(source, chunk->position, end)) {
                chunk->size = end - chunk->position;
                walker.SkipTo(end);
            }
        }
        if (!isList || chunk->type == avi::kLaterForm) {
            map.chunks[isList ? chunk->type : chunk->id].push_back(*chunk);
        } else if (!MapChunksOf(source, *chunk, depth + 1, budget, map)) {
            return false;
        }
    }
    return true;
}

const ChunkPlace* FirstBetween(std::span<const ChunkPlace> chunks, uint64_t from, uint64_t to) {
    const auto found = std::ranges::lower_bound(chunks, from, {}, &ChunkPlace::position);
    return found != chunks.end() && found->position < to ? &*found : nullptr;
}

// What turns an "idx1" offset into the position of the chunk's header. Writers count from the type of the
// "movi" list, from behind it or from the start of the file; the chunks that the first entries name tell
// which.
uint64_t OldIndexBase(const ByteSource& source, const ChunkPlace& movie,
                      std::span<const AviIndexEntry> entries) {
    // A damaged offset may name a chunk from the wrong base: the base that most of the probes agree on holds,
    // the first in this order where they split evenly.
    constexpr size_t kProbes = 8;
    const std::array<uint64_t, 3> bases{movie.position - 4, uint64_t{0}, movie.position};
    std::array<size_t, 3> named{};
    size_t probes = 0;
    for (const AviIndexEntry& probe : entries) {
        if (probe.id == avi::kGroupList || probe.size == 0) continue;
        for (size_t i = 0; i < bases.size(); ++i) {
            const Bytes head = source.ReadUpTo(bases[i] + probe.offset, kChunkHeaderSize);
            ByteReader reader(head);
            named[i] += reader.U32() == probe.id && reader.U32() == probe.size;
        }
        if (++probes == kProbes) break;
    }
    const auto best = static_cast<size_t>(std::ranges::max_element(named) - named.begin());
    if (named[best] > 0) return bases[best];
    return entries.empty() ? 0 : movie.position - entries.front().offset;
}

// Every entry of "idx1", of whichever stream, with the place of its chunk's body.
std::optional<std::vector<AviSample>> ReadOldIndex(const ByteSource& source, const AviChunkMap& map) {
    const ChunkPlace* const movie = map.First(avi::kMovieList);
    const ChunkPlace* const chunk = map.First(avi::kOldIndex);
    if (!movie || !chunk) return std::nullopt;

    const Bytes bytes = ReadChunkBody(source, chunk, kMaxSamples * avi::kOldEntrySize);
    std::vector<AviIndexEntry> entries(bytes.size() / avi::kOldEntrySize);
    ByteReader reader(bytes);
    for (AviIndexEntry& entry : entries) entry = {reader.U32(), reader.U32(), reader.U32(), reader.U32()};

    const uint64_t base = OldIndexBase(source, *movie, entries);
    const std::span<const ChunkPlace> lists = map.All(avi::kMovieList);
    const auto insideList = [&](uint64_t header) {
        const auto after = std::ranges::upper_bound(lists, header, {}, &ChunkPlace::position);
        return after != lists.begin() && header < (after - 1)->position + (after - 1)->size;
    };
    std::vector<AviSample> samples;
    samples.reserve(entries.size());
    for (const AviIndexEntry& entry : entries) {
        const uint32_t size = entry.size & ~avi::kNotKeyFrame;
        // Writers give a dropped frame offset 0. One of size 0 whose offset names a place outside every
        // "movi" list names nothing: damage wiped its size and moved its offset.
        const bool stray = size == 0 && entry.offset != 0 && !insideList(base + entry.offset);
        samples.push_back({stray ? kNamesNothing : base + kChunkHeaderSize + entry.offset, size, entry.id,
                           (entry.flags & avi::kKeyFrame) != 0});
    }
    return samples;
}

class OdmlIndexReader {
public:
    // `lists` are the "movi" lists of the file, and `indexes` the places of its standard indexes, header and
    // all, each in file order.
    // `walked` are the standard indexes that the walk of the lists passed.
    OdmlIndexReader(const ByteSource& source, std::span<const ChunkPlace> lists,
                    std::span<const std::pair<uint64_t, uint64_t>> indexes,
                    std::span<const ChunkPlace> walked)
        : source_(source), lists_(lists), indexes_(indexes), walked_(walked), budget_(source.Size()) {}

    // `stream` is the number of the stream whose header list holds the super index, or -1: its digits name
    // the stream's chunks, whatever damage did to those in the super index's fields.
    std::optional<AviStreamIndex> Read(const ChunkPlace& chunk, int stream = -1) {
        stream_ = stream;
        if (!ReadIndex(chunk, true, 0)) return std::nullopt;
        return Finish();
    }
    // Without a super index that can be read: the standard indexes of the stream that the walk passed.
    std::optional<AviStreamIndex> ReadWalked(int stream) {
        const uint32_t digits = StreamDigits(static_cast<size_t>(stream));
        bool any = false;
        for (const ChunkPlace& walked : walked_)
            any = (DigitsOf(walked) == digits && ReadIndex(walked, false, 0)) || any;
        if (!any) return std::nullopt;
        return Finish();
    }
    // Every standard index that the walk passed, each as it stands.
    std::vector<AviSample> ReadEveryWalked() {
        std::vector<AviSample> samples;
        for (const ChunkPlace& walked : walked_) {
            index_ = {};
            if (ReadIndex(walked, false, 0) && !index_.fieldIndex)
                samples.insert(samples.end(), index_.samples.begin(), index_.samples.end());
        }
        return samples;
    }

private:
    std::optional<AviStreamIndex> Finish() {
        // An entry whose chunk would lie inside an index names nothing.
        for (AviSample& sample : index_.samples) {
            const auto after = std::ranges::upper_bound(indexes_, std::pair{sample.position, UINT64_MAX});
            if (after != indexes_.begin() && sample.position < (after - 1)->second + kChunkHeaderSize)
                sample.position = kNamesNothing;
        }
        return std::move(index_);
    }

public:
    // Where the samples of the standard indexes that could not be read belong: before these samples.
    const std::vector<size_t>& Gaps() const { return gaps_; }

private:
    struct Header {
        uint16_t wordsPerEntry;
        uint8_t subType, type;
        uint32_t entryCount, id;
        uint64_t base;
    };

    // `statedSize` is what the super index entry that names a standard index says of its size, or 0.
    bool ReadIndex(const ChunkPlace& chunk, bool mayNest, uint64_t statedSize) {
        // Its fields, whatever its stated size says.
        const Bytes head = source_.ReadUpTo(chunk.position, avi::kIndexHeaderSize);
        ByteReader reader(head);
        Header header{reader.U16(), reader.U8(), reader.U8(), reader.U32(), reader.U32(), reader.U64()};
        if (head.size() < avi::kIndexHeaderSize) return false;
        // A super index's entries are of four words; one of its type or its word count may be damaged.
        // A super index is known by its type, its four words an entry and its size, as most of them say.
        const bool nested =
            mayNest && (header.type == avi::kIndexOfIndexes) +
                               (header.wordsPerEntry == avi::kSuperEntrySize / 4) +
                               (avi::kIndexHeaderSize + uint64_t{header.entryCount} * avi::kSuperEntrySize ==
                                chunk.size) >=
                           2;
        // A standard index is known by its type or by its code.
        if (!nested && header.type != avi::kIndexOfChunks && (mayNest || !HasStandardIndexLetters(chunk.id)))
            return false;

        size_t entrySize = avi::kSuperEntrySize;
        if (!nested) {
            // An index of fields has three words an entry: its sub-type, its word count and its size tell.
            const bool fieldWords = header.wordsPerEntry == 3 &&
                                    (header.subType == avi::kIndexOfFields ||
                                     avi::kIndexHeaderSize + uint64_t{header.entryCount} * 12 == chunk.size);
            entrySize = fieldWords ? 12 : 8;
            header.subType = fieldWords ? avi::kIndexOfFields : 0;
        }
        // The entries of one index do not reach into the next index that a super index names: its header's
        // fields are no entries, and its own entries name chunks as well as ours.
        const auto next =
            std::ranges::upper_bound(indexes_, std::pair{chunk.position - kChunkHeaderSize, UINT64_MAX});
        const uint64_t nextIndex = next == indexes_.end() || nested ? UINT64_MAX : next->first;
        // The count of entries, as most of the header's count, its chunk's size and the super index's entry
        // say. A size that reaches into the next index says none.
        const auto fromSize = [&](uint64_t size) -> uint64_t {
            if (size < avi::kIndexHeaderSize || (size - avi::kIndexHeaderSize) % entrySize != 0 ||
                chunk.position + size > nextIndex)
                return UINT64_MAX;
            return (size - avi::kIndexHeaderSize) / entrySize;
        };
        const uint64_t ofChunk = chunk.truncated ? UINT64_MAX : fromSize(chunk.size);
        const uint64_t ofEntry =
            statedSize >= kChunkHeaderSize ? fromSize(statedSize - kChunkHeaderSize) : UINT64_MAX;
        uint64_t count = header.entryCount;
        // Where the count agrees with neither, the super index's entry is the evidence that damage to the
        // chunk left whole.
        if (count != ofChunk && count != ofEntry && (ofChunk != UINT64_MAX || ofEntry != UINT64_MAX))
            count = ofEntry != UINT64_MAX ? ofEntry : ofChunk;
        // A count whose last entry names a chunk where the others disagree: the entries beyond a count that
        // is too large are bytes of what follows the index. Where the super index's entry agrees with the
        // header's count or the chunk's size, that count holds: the entries past it may be those of the next
        // index, which name chunks too. (The chunk's size alone may be the walk's, taken from the count.)
        const bool twoAgree = ofEntry != UINT64_MAX && (header.entryCount == ofEntry || ofChunk == ofEntry);
        uint64_t best = 0;
        if (!nested && !twoAgree) {
            for (const uint64_t candidate : {uint64_t{header.entryCount}, ofChunk, ofEntry}) {
                if (candidate == UINT64_MAX || candidate == 0 || candidate <= best ||
                    chunk.position + head.size() + candidate * entrySize >
                        std::min(source_.Size(), nextIndex))
                    continue;
                const Bytes last =
                    source_.ReadUpTo(chunk.position + head.size() + (candidate - 1) * entrySize, 8);
                if (NamesChunk(header, chunk.position, last)) best = candidate;
            }
            if (best != 0) count = best;
        }
        // Where no size says a count, one that reaches into the next index holds what fits before it.
        if (!nested && count != best && chunk.position + head.size() + count * entrySize > nextIndex)
            count = nextIndex > chunk.position + head.size()
                        ? (nextIndex - chunk.position - head.size()) / entrySize
                        : 0;
        // A super index's count that overruns it is damaged: its chunk holds what there is. Unless the
        // entries past its size name standard indexes of its stream: then the size was damaged.
        const uint32_t digits = stream_ < 0 ? LowHalf(header.id) : StreamDigits(static_cast<size_t>(stream_));
        const bool countHolds = nested && count * entrySize + head.size() > chunk.size &&
                                NamesOwnIndexesPast(chunk, digits, count);
        if (nested && !countHolds && count * entrySize + head.size() > chunk.size)
            count = chunk.size > head.size() ? (chunk.size - head.size()) / entrySize : 0;

        const uint64_t size = count * entrySize;
        // A count that the chunk's size or the super index's entry states, or whose last entry names a chunk,
        // holds whatever the chunk's size says.
        const bool stated =
            count == ofChunk || count == ofEntry || (best != 0 && count == best) || countHolds;
        // All indexes together cannot be larger than the file, unless one is named over and over.
        if ((!stated && size + head.size() > chunk.size) || size > budget_ ||
            chunk.position + head.size() + size > source_.Size() ||
            count + uint64_t{index_.samples.size()} > kMaxSamples) {
            return false;
        }
        budget_ -= size;
        Bytes entries(static_cast<size_t>(size));
        if (!source_.ReadAt(chunk.position + head.size(), entries)) return false;
        if (nested) return ReadIndexes(entries, Halves(digits, HighHalf(header.id)));
        header.base = BaseOf(header, chunk.position, entries, entrySize);
        return ReadSamples(header, entries);
    }

    // Whether the entries of a super index past its chunk's size, up to `count`, each name a standard index
    // whose code has `digits`, or are room reserved for more, and one at least names one.
    bool NamesOwnIndexesPast(const ChunkPlace& chunk, uint32_t digits, uint64_t count) const {
        const uint64_t fit = chunk.size > avi::kIndexHeaderSize
                                 ? (chunk.size - avi::kIndexHeaderSize) / avi::kSuperEntrySize
                                 : 0;
        if (count <= fit ||
            chunk.position + avi::kIndexHeaderSize + count * avi::kSuperEntrySize > source_.Size())
            return false;
        bool any = false;
        for (uint64_t k = fit; k < count; ++k) {
            const Bytes entry =
                source_.ReadUpTo(chunk.position + avi::kIndexHeaderSize + k * avi::kSuperEntrySize, 8);
            const uint64_t at = entry.size() == 8 ? ByteReader(entry).U64() : 0;
            if (at == 0) continue;
            const Bytes code = source_.ReadUpTo(at, 4);
            if (code.size() < 4) return false;
            const uint32_t id = ByteReader(code).U32();
            if (!HasStandardIndexLetters(id) || HighHalf(id) != digits) return false;
            any = true;
        }
        return any;
    }

    // Whether an entry names the header of a chunk of its size and its stream, from the index's base or
    // from that of the list that the index at `at` lies in.
    bool NamesChunk(const Header& header, uint64_t at, ByteSpan entry) const {
        ByteReader reader(entry);
        const uint32_t offset = reader.U32(), size = reader.U32() & ~avi::kNotKeyFrame;
        if (!reader.Ok()) return false;
        std::vector<uint64_t> bases{header.base};
        for (const ChunkPlace& list : lists_) {
            if (list.position >= 4 && at >= list.position && at < list.position + list.size)
                bases.push_back(list.position - 4);
        }
        return std::ranges::any_of(bases, [&](uint64_t base) {
            if (base + offset < kChunkHeaderSize) return false;
            const Bytes head = source_.ReadUpTo(base + offset - kChunkHeaderSize, kChunkHeaderSize);
            ByteReader chunk(head);
            const uint32_t id = chunk.U32(), stated = chunk.U32();
            return chunk.Ok() && stated == size && LowHalf(id) == LowHalf(header.id);
        });
    }

    // A standard index's base, where its entries name chunks of its size; where they name none there but
    // would at the start of a "movi" list, its base was damaged.
    uint64_t BaseOf(const Header& header, uint64_t at, ByteSpan entries, size_t entrySize) const {
        constexpr size_t kProbes = 4;
        const size_t probes = std::min(kProbes, entries.size() / entrySize);
        // A chunk at the entry's place matches where its code's digits or its letters are the stream's and
        // its size is the entry's, so that one damaged byte of a chunk's code or of an entry's size hides no
        // base. With `codeOnly`, a chunk of the stream's digits matches whatever its size.
        const auto matches = [&](uint64_t base, bool codeOnly = false) {
            int found = 0;
            for (size_t i = 0; i < probes; ++i) {
                ByteReader entry(entries.subspan(i * entrySize, 8));
                const uint32_t offset = entry.U32(), size = entry.U32() & ~avi::kNotKeyFrame;
                if (base + offset < kChunkHeaderSize) continue;
                const Bytes head = source_.ReadUpTo(base + offset - kChunkHeaderSize, kChunkHeaderSize);
                ByteReader chunk(head);
                const uint32_t id = chunk.U32(), stated = chunk.U32();
                const bool digits = LowHalf(id) == LowHalf(header.id);
                const bool letters = HighHalf(id) == HighHalf(header.id);
                found += chunk.Ok() && (codeOnly ? digits || (letters && stated == size)
                                                 : stated == size && (digits || letters));
            }
            return found;
        };
        // A base at the start of a list is hardly damaged: its entries are.
        const bool atList = std::ranges::any_of(
            lists_, [&](const ChunkPlace& list) { return list.position == header.base + 4; });
        const int own = atList ? 1 : matches(header.base);
        if (own > 0) return header.base;
        const auto home = std::ranges::find_if(lists_, [&](const ChunkPlace& list) {
            return list.position >= 4 && at >= list.position && at < list.position + list.size;
        });
        if (home != lists_.end() && matches(home->position - 4) > 0) return home->position - 4;
        // A base one byte off the start of one list, the one that holds the index or another whose size
        // damage may have cut short of it, had that byte damaged: a chunk that another base happens to name
        // is weaker evidence than seven of the base's eight bytes.
        const auto oneByteOff = [&](const ChunkPlace& list) {
            int off = 0;
            for (uint64_t diff = (list.position - 4) ^ header.base; diff != 0; diff >>= 8)
                off += (diff & 0xff) != 0;
            return list.position >= 4 && off == 1;
        };
        if (home != lists_.end() && oneByteOff(*home)) return home->position - 4;
        if (const auto near = std::ranges::find_if(lists_, oneByteOff);
            near != lists_.end() && std::ranges::count_if(lists_, oneByteOff) == 1)
            return near->position - 4;
        // Where every entry names a chunk of the stream in the list that holds the index, though damage to
        // their sizes or to the chunks' hides which, the base is that of the list: writers put a standard
        // index in the list whose chunks it names.
        const int homeCodes = home != lists_.end() && probes > 0 ? matches(home->position - 4, true) : 0;
        if (homeCodes == static_cast<int>(probes) && probes > 0) return home->position - 4;
        // Writers put a standard index in the list whose chunks it names: another list is its own only where
        // more of its entries name chunks there than name chunks of the stream's code in the list that holds
        // it.
        uint64_t best = homeCodes > own ? home->position - 4 : header.base;
        int bestFound = std::max(own, homeCodes);
        for (const ChunkPlace& list : lists_) {
            if (list.position < 4) continue;
            if (const int found = matches(list.position - 4); found > bestFound) {
                best = list.position - 4;
                bestFound = found;
            }
        }
        return best;
    }

    // A standard index that cannot be read costs only the chunks that it names: the map of the "movi" lists
    // stands in for them.
    // An entry whose place names no standard index that can be read stands for the next one of the stream
    // that the walk passed and no entry names; those of the stream after the last entry's are read too, for
    // a super index whose count is short.
    bool ReadIndexes(ByteReader entries, uint32_t id) {
        if (entries.AtEnd()) return false;
        struct Named {
            uint64_t position;
            uint32_t size;
        };
        std::vector<Named> named;
        while (!entries.AtEnd()) {
            const uint64_t position = entries.U64();
            const uint32_t size = entries.U32();
            entries.Skip(4);                                       // duration
            if (position != 0) named.push_back({position, size});  // room reserved for more
        }
        // One that a super index names, this one or another stream's, is not one that no entry names.
        const auto ofStream = [&](const ChunkPlace& walked) {
            const auto place = std::ranges::lower_bound(
                indexes_, std::pair{walked.position - kChunkHeaderSize, uint64_t{0}});
            return DigitsOf(walked) == LowHalf(id) &&
                   (place == indexes_.end() || place->first != walked.position - kChunkHeaderSize) &&
                   std::ranges::none_of(named, [&](const Named& each) {
                       return each.position == walked.position - kChunkHeaderSize;
                   });
        };
        uint64_t last = 0;  // behind the header of the standard index read last
        std::vector<bool> used(walked_.size());
        // A super index names its standard indexes in file order: one that stands in for an entry lies
        // before the index that the next entry names.
        const auto stand = [&](uint64_t after, uint32_t size, uint64_t before = UINT64_MAX) {
            for (size_t k = 0; k < walked_.size(); ++k) {
                if (used[k] || walked_[k].position <= after || walked_[k].position >= before ||
                    !ofStream(walked_[k]))
                    continue;
                used[k] = true;
                if (ReadIndex(walked_[k], false, size)) return walked_[k].position;
                return uint64_t{0};
            }
            return uint64_t{0};
        };
        for (size_t i = 0; i < named.size(); ++i) {
            const Named& entry = named[i];
            // Of two entries that name one index, the one whose size is not the index's was damaged into
            // the other's place; where their sizes tell nothing, the first.
            // An index's size is its stated size or the one that its fields give.
            const auto ofIndex = [&](const Named& each) {
                const Bytes head = source_.ReadUpTo(each.position + 4, 12);
                ByteReader fields(head);
                const uint32_t stated = fields.U32();
                const uint16_t words = fields.U16();
                fields.Skip(2);
                const uint32_t count = fields.U32();
                return fields.Ok() &&
                       (uint64_t{stated} + kChunkHeaderSize == each.size ||
                        kChunkHeaderSize + avi::kIndexHeaderSize + uint64_t{count} * 4 * words == each.size);
            };
            bool again = false;
            for (size_t j = 0; j < named.size() && !again; ++j) {
                again = j != i && named[j].position == entry.position &&
                        (ofIndex(named[j]) != ofIndex(entry) ? ofIndex(named[j]) : j > i);
            }
            const auto chunk = !again && entry.position < source_.Size()
                                   ? ChunkWalker(source_, {.position = entry.position,
                                                           .size = source_.Size() - entry.position})
                                         .Next()
                                   : std::nullopt;
            if (chunk && !OfAnotherStream(*chunk, id) && ReadIndex(*chunk, false, entry.size)) {
                last = chunk->position;
            } else if (const uint64_t instead =
                           stand(last, entry.size,
                                 i + 1 < named.size() && named[i + 1].position < source_.Size()
                                     ? named[i + 1].position + kChunkHeaderSize
                                     : UINT64_MAX)) {
                last = instead;
            } else {
                gaps_.push_back(index_.samples.size());
            }
        }
        while (const uint64_t more = stand(last, 0)) last = more;
        return true;
    }

    // The digits of the stream whose chunks a standard index that the walk passed names: its code's, unless
    // the code in its fields and that of the chunk that its first entry names both say another.
    uint32_t DigitsOf(const ChunkPlace& walked) const {
        const uint32_t own = HighHalf(walked.id);
        const uint32_t named = NamedDigits(walked);
        return named == own || named == 0 || FirstChunkDigits(walked) != named ? own : named;
    }
    // The digits of the code in a standard index's fields.
    uint32_t NamedDigits(const ChunkPlace& index) const {
        const Bytes head = source_.ReadUpTo(index.position + 8, 4);
        return head.size() == 4 ? LowHalf(ByteReader(head).U32()) : 0;
    }
    // The digits of the code of the chunk that a standard index's first entry names, from its base; 0 where
    // it names none.
    uint32_t FirstChunkDigits(const ChunkPlace& index) const {
        const Bytes head = source_.ReadUpTo(index.position + 12, avi::kIndexHeaderSize - 12 + 4);
        ByteReader fields(head);
        const uint64_t base = fields.U64();
        fields.Skip(4);
        const uint32_t offset = fields.U32();
        if (!fields.Ok() || base + offset < kChunkHeaderSize || base + offset >= source_.Size()) return 0;
        const Bytes chunk = source_.ReadUpTo(base + offset - kChunkHeaderSize, 4);
        return chunk.size() == 4 ? LowHalf(ByteReader(chunk).U32()) : 0;
    }

    // A standard index whose code and the code of the chunks that it names both name another stream than
    // `id` does is that stream's: the entry that names it here was damaged. Where the code in its fields
    // has our letters, a byte of it and one of the index's own code could have been damaged alike, so that
    // stream's super index must name it too; another stream's letters are evidence enough.
    bool OfAnotherStream(const ChunkPlace& chunk, uint32_t id) const {
        const Bytes head = source_.ReadUpTo(chunk.position + 8, 4);
        if (head.size() < 4) return false;
        const uint32_t own = HighHalf(chunk.id), named = ByteReader(head).U32();
        // Where the code in its fields was damaged, the chunk that its first entry names says it as well.
        if (own == LowHalf(id) || (own != LowHalf(named) && FirstChunkDigits(chunk) != own)) return false;
        const uint64_t at = chunk.position - kChunkHeaderSize;
        const auto [first, last] =
            std::equal_range(indexes_.begin(), indexes_.end(), std::pair{at, uint64_t{0}},
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        return last - first >= 2 || HighHalf(named) != HighHalf(id);
    }

    bool ReadSamples(const Header& header, ByteReader entries) {
        const bool fields = header.subType == avi::kIndexOfFields;
        if (!index_.samples.empty() && fields != index_.fieldIndex) return false;
        index_.fieldIndex = fields;
        while (!entries.AtEnd()) {
            const uint32_t offset = entries.U32(), marked = entries.U32(), size = marked & ~avi::kNotKeyFrame;
            const uint32_t firstSize = fields ? std::min(entries.U32() - offset, size) : size;
            const uint64_t position = header.base + offset;
            index_.samples.push_back({position, firstSize, header.id, marked == size});
            if (fields) index_.samples.push_back({position + firstSize, size - firstSize, header.id, false});
        }
        return true;
    }

    const ByteSource& source_;
    std::span<const ChunkPlace> lists_;
    std::span<const std::pair<uint64_t, uint64_t>> indexes_;
    std::span<const ChunkPlace> walked_;
    uint64_t budget_;
    int stream_ = -1;
    AviStreamIndex index_;
    std::vector<size_t> gaps_;
};

// Where a standard index that a super index names says its chunks lie, a "movi" list stands, though its
// header, or that of its part, is too damaged to be known: it is walked from there to what ends it.
void AddListsOfStandardIndexes(const ByteSource& source, const AviChunkMap& map, size_t streamCount,
                               std::vector<ChunkPlace>& lists) {
    const MovieCodes codes(streamCount);
    for (const ChunkPlace& super : map.All(avi::kStreamIndex)) {
        const Bytes head = ReadChunkBody(source, &super, avi::kIndexHeaderSize);
        ByteReader header(head);
        header.Skip(3);
        const uint8_t type = header.U8();
        const uint32_t count = header.U32();
        if (!header.Ok() || type != avi::kIndexOfIndexes) continue;
        // A count that overruns the chunk is damaged: the chunk holds what there is.
        const uint64_t held = super.size > avi::kIndexHeaderSize
                                  ? (super.size - avi::kIndexHeaderSize) / avi::kSuperEntrySize
                                  : 0;
        const Bytes entries =
            source.ReadUpTo(super.position + avi::kIndexHeaderSize,
                            static_cast<size_t>(std::min<uint64_t>(count, held)) * avi::kSuperEntrySize);
        for (ByteReader entry(entries); !entry.AtEnd();) {
            const uint64_t at = entry.U64();
            entry.Skip(8);
            const Bytes standard = at < source.Size() ? source.ReadUpTo(at, kChunkHeaderSize + 24) : Bytes();
            ByteReader reader(standard);
            reader.Skip(kChunkHeaderSize + 12);
            const uint64_t base = reader.U64();
            if (!reader.Ok() || base + 4 >= source.Size()) continue;
            const uint64_t first = base + 4;  // behind the list's type
            const auto known = std::ranges::find_if(lists, [&](const ChunkPlace& list) {
                return first >= list.position - 4 && first <= list.position + list.size;
            });
            // A base that damage moved names no list: one stands there only where its type does.
            const Bytes type = source.ReadUpTo(base, 4);
            if (type.size() < 4 || !NearlyCode(ByteReader(type).U32(), avi::kMovieList)) continue;
            std::vector<MovieChunk> ignored;
            // No "movi" list holds another. Where the place lies inside a list whose walk swallows the header
            // of the list there in a chunk, or finds no chunk of the streams from there on, damage to the
            // header of a later part let the walk run on into it: the list around ends at that chunk's
            // header, or at the header of the list there.
            if (known != lists.end()) {
                if (first <= known->position) continue;
                MovieWalker(source, codes, true)
                    .Walk(known->position, known->position + known->size, true, ignored);
                const auto swallows = std::ranges::find_if(ignored, [&](const MovieChunk& chunk) {
                    return chunk.position + kChunkHeaderSize <= base && base < chunk.position + chunk.size;
                });
                const bool beyond = std::ranges::any_of(
                    ignored, [&](const MovieChunk& chunk) { return chunk.position >= base; });
                if (swallows == ignored.end() && beyond) continue;
                known->size = (swallows != ignored.end() ? swallows->position : base) - kChunkHeaderSize -
                              known->position;
                known->truncated = false;
                ignored.clear();
            }
            const uint64_t end = MovieWalker(source, codes, true).Walk(first, source.Size(), true, ignored);
            if (end <= first) continue;
            lists.push_back({.id = kListId, .type = avi::kMovieList, .position = first, .size = end - first});
            std::ranges::sort(lists, {}, &ChunkPlace::position);
        }
    }
}

// The "movi" list of the first part, and that of each "AVIX" part.
std::vector<ChunkPlace> MovieLists(const ByteSource& source, const AviChunkMap& map) {
    std::vector<ChunkPlace> lists(map.All(avi::kMovieList).begin(), map.All(avi::kMovieList).end());
    const size_t streamCount = map.All(avi::kStreamHeader).size();
    std::vector<ChunkPlace> parts(map.All(avi::kLaterForm).begin(), map.All(avi::kLaterForm).end());
    for (size_t i = 0; i < parts.size() && i < kMaxStreams; ++i) {
        const ChunkPlace part = parts[i];
        ChunkWalker walker(source, part);
        while (auto chunk = walker.Next()) {
            // A part whose size was damaged holds the next one.
            if (auto later = AsLaterForm(source, *chunk)) {
                ReachesOn(source, *later, part.position + part.size);
                parts.push_back(*later);
                walker.SkipTo(later->position + later->size);
                continue;
            }
            if (const auto movie =
                    AsMovieList(source, *chunk, part.position + part.size, streamCount, part.truncated)) {
                lists.push_back(*movie);
                if (movie->position != chunk->position || movie->size != chunk->size)
                    walker.SkipTo(movie->position + movie->size);
            }
        }
    }
    std::ranges::sort(lists, {}, &ChunkPlace::position);
    AddListsOfStandardIndexes(source, map, streamCount, lists);
    return lists;
}

// The chunks of the streams in every "movi" list, in file order.
struct MovieMap {
    std::vector<ChunkPlace> lists;
    std::vector<MovieChunk> chunks;
    std::vector<std::pair<uint64_t, uint64_t>> indexes;  // each standard index, header and all
    std::vector<std::pair<uint64_t, uint64_t>> named;    // the same, as far as its super index entry says
    std::vector<AviSample> entries;                      // of every stream's OpenDML index, in file order
    std::vector<ChunkPlace> standard;                    // the standard indexes that the walk passed
};

// A chunk whose own evidence names no stream belongs to the stream that the interleave puts between its
// neighbours: that stream's chunks follow the one before and are followed by the one after more often than
// the two neighbours follow each other. One whose letters name a kind goes to no stream of another; one of a
// size that its stream's format cannot fit is lost in its place.
// `starts` are where the chunks of each list begin: neighbours are of one list.
void PlaceByInterleave(std::vector<MovieChunk>& chunks, std::span<const size_t> starts,
                       const MovieCodes& codes) {
    const size_t count = codes.StreamCount();
    if (count == 0) return;
    // A size that leads into zeros gives way to the one that reaches the code behind them where the
    // stream's other chunks have that size more often, or where they have neither: a size that ends among
    // zeros, with no header there, is in doubt, and the code behind them is whole.
    std::vector<std::map<uint32_t, size_t>> sizes(count);
    bool reaching = false;
    for (const MovieChunk& chunk : chunks) {
        reaching = reaching || chunk.reach != 0;
        // A size in doubt is no evidence for itself.
        if (chunk.stream >= 0 && !chunk.damaged && chunk.reach == 0)
            ++sizes[static_cast<size_t>(chunk.stream)][chunk.size];
    }
    const auto reach = [&](MovieChunk& chunk, int stream) {
        if (chunk.reach == 0 || stream < 0 || !codes.Fits(stream, chunk.reach)) return;
        const std::map<uint32_t, size_t>& seen = sizes[static_cast<size_t>(stream)];
        const auto often = [&](uint32_t size) {
            const auto found = seen.find(size);
            return found == seen.end() ? size_t{0} : found->second;
        };
        if (often(chunk.reach) > often(chunk.size) || (often(chunk.size) == 0 && !seen.empty())) {
            chunk.size = chunk.statedSize = chunk.reach;
            chunk.stream = stream;
        }
        chunk.reach = 0;
    };
    for (MovieChunk& chunk : chunks) {
        if (!reaching) break;
        reach(chunk, chunk.stream >= 0               ? chunk.stream
                     : codes.IsWrittenCode(chunk.id) ? codes.StreamOf(chunk.id)
                                                     : -1);
    }
    std::vector<size_t> follows(count * count), total(count);
    const MovieChunk* last = nullptr;
    for (const MovieChunk& chunk : chunks) {
        if (codes.IsPaletteChange(chunk.id, chunk.size)) continue;
        // Only whole chunks next to each other say which stream follows which: over a lost one they
        // would seem to follow their own.
        if (chunk.stream < 0 || chunk.damaged) {
            last = nullptr;
            continue;
        }
        ++total[static_cast<size_t>(chunk.stream)];
        if (last) ++follows[static_cast<size_t>(last->stream) * count + static_cast<size_t>(chunk.stream)];
        last = &chunk;
    }
    const auto pairs = [&](int a, int b) {
        if (a < 0) return total[static_cast<size_t>(b)];
        if (b < 0) return total[static_cast<size_t>(a)];
        return follows[static_cast<size_t>(a) * count + static_cast<size_t>(b)];
    };
    const auto place = [&](size_t i) {
        const size_t list =
            static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), i) - starts.begin());
        const size_t first = list > 0 ? starts[list - 1] : 0;
        const size_t end = list < starts.size() ? starts[list] : chunks.size();
        MovieChunk& chunk = chunks[i];
        if (chunk.stream >= 0 || codes.IsPaletteChange(chunk.id, chunk.size)) return;
        const int before = i > first ? chunks[i - 1].stream : -1;
        const int after = i + 1 < end ? chunks[i + 1].stream : -1;
        const size_t direct = before >= 0 && after >= 0 ? pairs(before, after) : 0;
        // Letters of a kind none of whose streams can fit the chunk's size, with its pad byte or without,
        // were damaged too, where the digits name no stream of that kind either.
        StreamShape::Kind letters = codes.KindOfLetters(chunk.id);
        const int named = codes.StreamOf(chunk.id);
        bool fitted =
            letters == StreamShape::Kind::kOther || (named >= 0 && codes.Shape(named).kind == letters);
        for (int stream = 0; stream < static_cast<int>(count) && !fitted; ++stream)
            fitted = codes.Shape(stream).kind == letters &&
                     (codes.Fits(stream, chunk.size) ||
                      (chunk.size % 2 != 0 && codes.Fits(stream, chunk.size + 1)));
        if (!fitted) letters = StreamShape::Kind::kOther;
        // At the end of the chunks one neighbour is not enough without letters; at the start the stream whose
        // chunks the one after follows must fit its size, one byte more or less: a size's low bit is damaged
        // as easily onto its pad byte as off its last byte.
        if ((before < 0 && after < 0) || (after < 0 && letters == StreamShape::Kind::kOther)) return;
        // Digits that name a declared stream of another kind than the letters speak as loud as they do: the
        // chunk is either stream's.
        const int digits = codes.StreamOf(chunk.id);
        const bool otherDigits = letters != StreamShape::Kind::kOther && digits >= 0 &&
                                 codes.Shape(digits).kind != StreamShape::Kind::kOther &&
                                 codes.Shape(digits).kind != letters;
        int best = -1;
        size_t bestVia = 0;
        bool split = false;
        for (int stream = 0; stream < static_cast<int>(count); ++stream) {
            if (letters != StreamShape::Kind::kOther && codes.Shape(stream).kind != letters &&
                !(otherDigits && stream == digits))
                continue;
            if (before < 0 && !codes.Fits(stream, chunk.size) &&
                !(chunk.size % 2 == 0 && chunk.size > 0 && codes.Fits(stream, chunk.size - 1)) &&
                !(chunk.size % 2 != 0 && codes.Fits(stream, chunk.size + 1)))
                continue;
            const size_t via = std::min(pairs(before, stream), pairs(stream, after));
            if (via > bestVia) {
                best = stream;
                bestVia = via;
                split = false;
            } else if (via == bestVia) {
                split = true;
            }
        }
        if (best < 0 || split || bestVia < 2 || bestVia <= direct) return;
        chunk.stream = best;
        if (codes.Fits(best, chunk.size) &&
            (codes.Shape(best).kind != StreamShape::Kind::kPictures || codes.Shape(best).pictureBytes == 0 ||
             codes.Shape(best).IsPictureSize(chunk.size)))
            return;
        // Its size leads on but is damaged: it is lost, as long as the room that it takes, or as the room
        // up to the code behind the zeros that it leads into.
        // A lost chunk whose odd size the stream cannot fit takes its pad byte too, where the next chunk
        // stands behind it.
        if (!chunk.damaged ||
            (chunk.size % 2 != 0 && !codes.Fits(best, chunk.size) &&
             (i + 1 == end || chunks[i + 1].position >= chunk.position + chunk.size + 1 + kChunkHeaderSize)))
            chunk.size += chunk.size % 2;
        chunk.damaged = true;
        reach(chunk, best);
    };
    for (size_t i = 0; i < chunks.size(); ++i) place(i);
    // Lost chunks side by side: the one that the interleave placed tells the one before it, as at the
    // start of a list, where nothing stands before the first.
    for (size_t i = chunks.size(); i-- > 0;)
        if (chunks[i].stream < 0 && i + 1 < chunks.size() && chunks[i + 1].stream >= 0) place(i);
    // A lost chunk that no evidence gives a stream, behind a lost sound chunk of just its size, is of that
    // sound too: a writer that puts sound in chunks of one length often puts two side by side, and damage in
    // a row takes both headers. Not where the list holds a stream that no header declares, two chunks or more
    // of one such code, whose chunk it may be.
    std::map<uint32_t, size_t> undeclared;
    for (const MovieChunk& chunk : chunks)
        if (codes.IsUndeclaredCode(chunk.id)) ++undeclared[chunk.id];
    const bool anyUndeclared =
        std::ranges::any_of(undeclared, [](const auto& code) { return code.second >= 2; });
    for (size_t i = 1; i < chunks.size() && !anyUndeclared; ++i) {
        MovieChunk& chunk = chunks[i];
        const MovieChunk& before = chunks[i - 1];
        if (chunk.stream < 0 && chunk.damaged && before.damaged && before.stream >= 0 &&
            before.size == chunk.size && codes.Shape(before.stream).kind == StreamShape::Kind::kSound &&
            !std::ranges::binary_search(starts, i))
            chunk.stream = before.stream;
    }
}

uint32_t OneChunkSize(std::span<const MovieChunk> chunks, int stream);

// A lost chunk of `first` that took in, at its end, a chunk of `second` of `taken` bytes, header and all: the
// walk lost its place over two chunks in a row and took both for one. It is known by the headers' lengths:
// sound that holds just a picture's header and body more than its header counts where the pictures are one
// short, or just a header and the sound that another sound stream is short by, or pictures whose count is
// right where the sound is short by a chunk that a lost picture has room for. The first chunk keeps its bytes
// and the second is lost in its place behind them, where the interleave has put `second` behind `first` and
// the next chunk's stream behind `second`. A chunk whose damaged size led on over the second to the next
// chunk is held to the same, where half the second's code is left. Only one such chunk may do, or of those
// that may, the one that keeps its stream's one size once the second is taken off.
template <typename Pairs>
bool SplitByLength(const ByteSource& source, std::vector<MovieChunk>& chunks, const MovieCodes& codes,
                   int first, int second, uint64_t taken, Pairs pairs) {
    if (taken <= kChunkHeaderSize || pairs(first, second) == 0) return false;
    // A picture of an odd size is followed by its pad byte.
    const auto fitted = [&](int stream, uint64_t room) -> uint64_t {
        return codes.Fits(stream, room)                                    ? room
               : room % 2 == 0 && room > 1 && codes.Fits(stream, room - 1) ? room - 1
                                                                           : 0;
    };
    uint64_t body = fitted(second, taken - kChunkHeaderSize);
    // Or the first is of an odd size, and its pad byte stands before the second's header.
    const uint64_t pad =
        body == 0 && taken > kChunkHeaderSize + 1 && codes.Fits(second, taken - kChunkHeaderSize - 1);
    if (pad != 0) body = taken - kChunkHeaderSize - 1;
    if (body == 0) return false;
    size_t found = chunks.size(), places = 0, foundOne = chunks.size(), placesOne = 0;
    const uint32_t one = OneChunkSize(chunks, first);
    for (size_t i = 0; i < chunks.size(); ++i) {
        const MovieChunk& chunk = chunks[i];
        if (chunk.stream != first || chunk.size <= taken || fitted(first, chunk.size - taken) == 0 ||
            (pad != 0 && (chunk.size - taken) % 2 == 0))
            continue;
        if (i + 1 < chunks.size() && (chunks[i + 1].stream < 0 || pairs(second, chunks[i + 1].stream) == 0))
            continue;
        // One whose header led on is held to what stands where the second would: two bytes of its code. It
        // is read last, as most chunks are whole. One whose stated size did not lead on is not.
        if (!chunk.damaged && chunk.statedSize == chunk.size) {
            const Bytes code = source.ReadUpTo(chunk.position + chunk.size - taken + pad, 4);
            if (code.size() != 4 || codes.LikenessTo(ByteReader(code).U32(), second) < 2) continue;
        }
        found = i;
        ++places;
        if (chunk.size - taken == one) {
            foundOne = i;
            ++placesOne;
        }
    }
    if (places != 1 && placesOne == 1) found = foundOne;
    if (places != 1 && placesOne != 1) return false;
    MovieChunk& chunk = chunks[found];
    const uint64_t room = chunk.size - taken, end = chunk.position + chunk.size;
    chunk.size = PaddedEnd(0, chunk.statedSize) == room && codes.Fits(first, chunk.statedSize)
                     ? chunk.statedSize
                     : static_cast<uint32_t>(fitted(first, room));
    // A whole header whose stated size reaches the second chunk was whole: the damaged one behind it stopped
    // the walk.
    if (codes.IsWrittenCode(chunk.id) && codes.StreamOf(chunk.id) == first && chunk.statedSize == chunk.size)
        chunk.damaged = false;
    MovieChunk lost{.position = chunk.position + room + pad + kChunkHeaderSize,
                    .size = static_cast<uint32_t>(body),
                    .stream = second,
                    .damaged = true};
    // A whole code of the second's stream there, whose size fills the room, is a whole chunk: only the size
    // of the first was damaged.
    const Bytes head = source.ReadUpTo(lost.position - kChunkHeaderSize, kChunkHeaderSize);
    ByteReader fields(head);
    const uint32_t id = fields.U32(), size = fields.U32();
    if (fields.Ok() && codes.IsWrittenCode(id) && codes.StreamOf(id) == second && codes.Fits(second, size) &&
        PaddedEnd(lost.position, size) == end)
        lost = {.position = lost.position, .id = id, .size = size, .statedSize = size, .stream = second};
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(found) + 1, lost);
    return true;
}

// A lost chunk of `first` that took in, at its start, a chunk of `second` of `taken` bytes, header and all:
// the walk lost its place at the second's damaged header and took the first's whole one for a code in its
// body. It is known as for a chunk taken in at the end, by the headers' lengths, where what is left of the
// chunk's code is more like the second's than the first's, and the interleave puts `second` behind the chunk
// before, `first` behind `second` and the chunk after behind `first`. Each is lost in its place. Only one
// such chunk may do.
template <typename Pairs>
bool SplitTakenAhead(std::vector<MovieChunk>& chunks, const MovieCodes& codes, int first, int second,
                     uint64_t taken, Pairs pairs) {
    if (taken <= kChunkHeaderSize || pairs(second, first) == 0) return false;
    const uint64_t body = taken - kChunkHeaderSize;
    if (!codes.Fits(second, body)) return false;
    size_t found = chunks.size(), places = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const MovieChunk& chunk = chunks[i];
        if (chunk.stream != first || !chunk.damaged || chunk.size <= taken ||
            !codes.Fits(first, chunk.size - taken) ||
            codes.LikenessTo(chunk.id, second) <= codes.LikenessTo(chunk.id, first) ||
            (i > 0 && (chunks[i - 1].stream < 0 || pairs(chunks[i - 1].stream, second) == 0)) ||
            (i + 1 < chunks.size() && (chunks[i + 1].stream < 0 || pairs(first, chunks[i + 1].stream) == 0)))
            continue;
        found = i;
        ++places;
    }
    if (places != 1) return false;
    MovieChunk& chunk = chunks[found];
    const MovieChunk rest{.position = chunk.position + taken,
                          .size = static_cast<uint32_t>(chunk.size - taken),
                          .stream = first,
                          .damaged = true};
    chunk.size = static_cast<uint32_t>(body);
    chunk.stream = second;
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(found) + 1, rest);
    return true;
}

// A lost chunk that no evidence gives a stream, where the pictures are one short of their header and the
// sound is short by `missing` bytes: the walk lost its place over a picture and a sound chunk in a row and
// took them for one. Where the room holds just `missing` bytes of sound and a picture that its stream can
// fit, with a header between them and each odd one's pad byte, in the order that the interleave allows
// between its neighbours, each is lost in its place. Only one such chunk, in one order, may do.
template <typename Pairs>
bool SplitLost(std::vector<MovieChunk>& chunks, const MovieCodes& codes, int pictures, int sound,
               uint64_t missing, Pairs pairs) {
    if (missing == 0 || !codes.Fits(sound, missing)) return false;
    const uint64_t soundRoom = PaddedEnd(0, missing);
    // The picture's size in `room` bytes, its pad byte and all; 0 for none.
    const auto picture = [&](uint64_t room) -> uint64_t {
        if (codes.Fits(pictures, room) && room != 0) return room;
        return room % 2 == 0 && room > 1 && codes.Fits(pictures, room - 1) ? room - 1 : 0;
    };
    size_t found = chunks.size(), places = 0;
    bool soundFirst = false;
    uint64_t pictureSize = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const MovieChunk& chunk = chunks[i];
        // A size that leads into zeros is in doubt: the room is up to the code behind them.
        const uint64_t room = chunk.reach != 0 ? chunk.reach : PaddedEnd(0, chunk.size);
        if (chunk.stream >= 0 || codes.IsUndeclaredCode(chunk.id) || room <= soundRoom + kChunkHeaderSize)
            continue;
        const uint64_t size = picture(room - soundRoom - kChunkHeaderSize);
        if (size == 0) continue;
        const int before = i > 0 ? chunks[i - 1].stream : -1;
        const int after = i + 1 < chunks.size() ? chunks[i + 1].stream : -1;
        if (before < 0 && after < 0) continue;
        const auto allows = [&](int a, int b) {
            return pairs(a, b) != 0 && (before < 0 || pairs(before, a) != 0) &&
                   (after < 0 || pairs(b, after) != 0);
        };
        const bool soundThenPicture = allows(sound, pictures);
        if (soundThenPicture == allows(pictures, sound)) continue;
        found = i;
        soundFirst = soundThenPicture;
        pictureSize = size;
        ++places;
    }
    if (places != 1) return false;
    const MovieChunk first{.position = chunks[found].position,
                           .size = static_cast<uint32_t>(soundFirst ? missing : pictureSize),
                           .stream = soundFirst ? sound : pictures,
                           .damaged = true};
    const MovieChunk second{.position = PaddedEnd(first.position, first.size) + kChunkHeaderSize,
                            .size = static_cast<uint32_t>(soundFirst ? pictureSize : missing),
                            .stream = soundFirst ? pictures : sound,
                            .damaged = true};
    chunks[found] = first;
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(found) + 1, second);
    return true;
}

// The bytes from a chunk's body to the end of the list that holds it; 0 where none does. `listEnds` are
// sorted.
uint64_t RoomToListEnd(const MovieChunk& chunk, std::span<const uint64_t> listEnds) {
    const auto end = std::ranges::upper_bound(listEnds, chunk.position);
    return end != listEnds.end() ? *end - chunk.position : 0;
}

// Sound short by just the zeros between one of its chunks and the header of the next chunk of the map: that
// chunk's size was damaged inside its silence, and it holds them. Only where one chunk of the stream has such
// zeros behind it.
bool HoldsTheZerosBehind(const ByteSource& source, std::vector<MovieChunk>& chunks, const MovieCodes& codes,
                         int sound, uint64_t missing) {
    if (missing == 0 || missing > UINT32_MAX) return false;
    MovieChunk* found = nullptr;
    for (size_t i = 0; i + 1 < chunks.size(); ++i) {
        MovieChunk& chunk = chunks[i];
        const uint64_t end = chunk.position + chunk.size;
        if (chunk.stream != sound || chunks[i + 1].position < end + kChunkHeaderSize ||
            chunks[i + 1].position - kChunkHeaderSize - end != missing ||
            !codes.Fits(sound, uint64_t{chunk.size} + missing))
            continue;
        const Bytes gap = source.ReadUpTo(end, missing);
        if (gap.size() != missing || std::ranges::any_of(gap, [](uint8_t b) { return b != 0; })) continue;
        if (found) return false;
        found = &chunk;
    }
    if (!found) return false;
    found->size += static_cast<uint32_t>(missing);
    found->damaged = true;
    return true;
}

// Whether a neighbour of chunk `i` that has a stream forbids `stream` at its place: the stream's chunks have
// never followed that neighbour's, or never been followed by it. Between two chunks of no stream nothing
// forbids it.
template <typename Pairs>
bool InterleaveForbids(std::span<const MovieChunk> chunks, size_t i, int stream, Pairs pairs) {
    const int before = i > 0 ? chunks[i - 1].stream : -1;
    const int after = i + 1 < chunks.size() ? chunks[i + 1].stream : -1;
    return (before >= 0 && pairs(before, stream) == 0) || (after >= 0 && pairs(stream, after) == 0);
}

// Whether the interleave allows `stream` at the place of chunk `i`: the stream's chunks have followed that of
// the chunk before and been followed by that of the chunk after, where each has a stream, and one has.
template <typename Pairs>
bool InterleaveAllows(std::span<const MovieChunk> chunks, size_t i, int stream, Pairs pairs) {
    const bool placed =
        (i > 0 && chunks[i - 1].stream >= 0) || (i + 1 < chunks.size() && chunks[i + 1].stream >= 0);
    return placed && !InterleaveForbids(chunks, i, stream, pairs);
}

// A chunk that no evidence gave a stream, whose digits name a stream of uncompressed pictures, where one of
// its letters left names pictures and its size, or an odd size with its pad byte, is that stream's one
// picture size: the picture, its other letter and its size's low bit damaged, lost in its place. Only where
// whole pictures have followed the chunk before and been followed by the chunk after: sound chunks side by
// side leave the interleave unable to tell a picture between them, but the picture's own evidence tells.
void PicturesByDigitsAndSize(std::vector<MovieChunk>& chunks, const MovieCodes& codes) {
    const size_t count = codes.StreamCount();
    std::vector<size_t> follows(count * count);
    for (size_t i = 1; i < chunks.size(); ++i)
        if (chunks[i - 1].stream >= 0 && chunks[i].stream >= 0 && !chunks[i - 1].damaged &&
            !chunks[i].damaged)
            ++follows[static_cast<size_t>(chunks[i - 1].stream) * count +
                      static_cast<size_t>(chunks[i].stream)];
    const auto pairs = [&](int a, int b) {
        return follows[static_cast<size_t>(a) * count + static_cast<size_t>(b)];
    };
    for (size_t i = 0; i < chunks.size(); ++i) {
        MovieChunk& chunk = chunks[i];
        const int stream = codes.StreamOf(chunk.id);
        if (chunk.stream >= 0 || stream < 0 ||
            MovieCodes::KindOfLetter(chunk.id) != StreamShape::Kind::kPictures)
            continue;
        const StreamShape& shape = codes.Shape(stream);
        const uint64_t size = chunk.size + uint64_t{chunk.size % 2};
        if (shape.kind != StreamShape::Kind::kPictures || shape.pictureBytes == 0 || size == 0 ||
            !shape.IsPictureSize(size) || !InterleaveAllows(chunks, i, stream, pairs))
            continue;
        chunk.stream = stream;
        chunk.size = static_cast<uint32_t>(size);
        chunk.damaged = true;
    }
}

// The size that most of a stream's whole chunks have; 0 where none does.
uint32_t OneChunkSize(std::span<const MovieChunk> chunks, int stream) {
    std::map<uint32_t, size_t> sizes;
    size_t whole = 0;
    for (const MovieChunk& chunk : chunks) {
        if (chunk.stream != stream || chunk.damaged) continue;
        ++whole;
        ++sizes[chunk.size];
    }
    const auto most =
        std::ranges::max_element(sizes, [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == sizes.end() || most->second * 2 <= whole ? 0 : most->first;
}

// A lost sound chunk, or one whose stated size did not lead on, as long as two or more chunks of its stream's
// one size with a header between each: the walk lost its place over chunks side by side, as a writer that
// puts sound in chunks of one length often puts them, and took them for one, headers and all. Where the
// stream's header counts just what its chunks hold without those headers, or more by whole chunks of that
// size, and its whole chunks have followed one another, each is lost in its place, and its silence leaves
// later sound at its time. The stream's last chunk may end the run shorter, where the header counts just what
// is left.
void SplitIntoOneSize(std::vector<MovieChunk>& chunks, const MovieCodes& codes) {
    for (int stream = 0; stream < static_cast<int>(codes.StreamCount()); ++stream) {
        const StreamShape& shape = codes.Shape(stream);
        const uint32_t one = OneChunkSize(chunks, stream);
        if (shape.kind != StreamShape::Kind::kSound || shape.block == 0 || shape.length == 0 || one == 0)
            continue;
        const uint64_t step = PaddedEnd(kChunkHeaderSize, one);
        // The stream's last chunk may be shorter: a run that ends the stream may end in one.
        size_t last = chunks.size();
        for (size_t i = 0; i < chunks.size(); ++i)
            if (chunks[i].stream == stream) last = i;
        uint64_t held = 0, headers = 0;
        bool followed = false, tail = false;
        std::vector<size_t> runs;
        for (size_t i = 0; i < chunks.size(); ++i) {
            const MovieChunk& chunk = chunks[i];
            if (chunk.stream != stream) continue;
            held += chunk.size;
            followed = followed ||
                       (i > 0 && !chunk.damaged && chunks[i - 1].stream == stream && !chunks[i - 1].damaged);
            if ((!chunk.damaged && chunk.statedSize == chunk.size) || chunk.size <= step) continue;
            const uint64_t pieces = (chunk.size + kChunkHeaderSize + step - 1) / step;
            const uint64_t rest = chunk.size - (pieces - 1) * step;
            if (rest != one && (i != last || rest % shape.block != 0)) continue;
            tail = tail || rest != one;
            runs.push_back(i);
            headers += (pieces - 1) * kChunkHeaderSize;
        }
        const uint64_t counted = uint64_t{shape.length} * shape.block;
        if (runs.empty() || !followed || held - headers > counted ||
            (tail ? held - headers != counted : (counted - (held - headers)) % one != 0))
            continue;
        for (size_t r = runs.size(); r-- > 0;) {
            const MovieChunk run = chunks[runs[r]];
            std::vector<MovieChunk> split;
            for (uint64_t at = run.position; at < run.position + run.size; at += step)
                split.push_back(
                    {.position = at,
                     .size = static_cast<uint32_t>(std::min<uint64_t>(one, run.position + run.size - at)),
                     .stream = stream,
                     .damaged = true});
            // The first keeps its header where its code and stated size are whole: the header behind it
            // stopped the walk.
            split.front().id = run.id;
            split.front().damaged =
                run.statedSize != one || !codes.IsWrittenCode(run.id) || codes.StreamOf(run.id) != stream;
            chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(runs[r]));
            chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(runs[r]), split.begin(), split.end());
        }
    }
}

// Sound short of its header's length by just as many chunks of the size that most of its whole chunks have
// as there are lost chunks of that size that no evidence gave a stream: those are the sound's chunks, each
// lost in its place. A code damaged next to a chunk of its own stream leaves the interleave unable to tell
// one chunk of the stream from two; the header's length tells. Picture letters are damaged too where the
// picture streams hold just what their headers count (`picturesWhole`). Only where the interleave allows the
// stream between each one's neighbours. Less than one chunk more is the stream's last, shorter chunk, lost at
// the end of the walk, where the last chunk that the walk gave the stream has its one size.
template <typename Pairs>
bool TakesTheMissingChunks(std::vector<MovieChunk>& chunks, const MovieCodes& codes, int sound,
                           uint64_t missing, Pairs pairs, bool picturesWhole) {
    const uint32_t size = OneChunkSize(chunks, sound);
    if (size == 0 || !codes.Fits(sound, size)) return false;
    if (const uint64_t tail = missing % size; tail != 0) {
        const auto last = std::ranges::find(chunks.rbegin(), chunks.rend(), sound, &MovieChunk::stream);
        if (last == chunks.rend() || last->size != size || last->damaged || !codes.Fits(sound, tail))
            return false;
        missing -= tail;
    }
    std::vector<size_t> found;
    for (size_t i = 0; i < chunks.size() && found.size() <= missing / size; ++i) {
        const MovieChunk& chunk = chunks[i];
        const bool pictureLetters = MovieCodes::KindOfLetters(chunk.id) == StreamShape::Kind::kPictures ||
                                    MovieCodes::KindOfLetter(chunk.id) == StreamShape::Kind::kPictures;
        if (chunk.stream >= 0 || chunk.size != size || (pictureLetters && !picturesWhole)) continue;
        if (!InterleaveAllows(chunks, i, sound, pairs)) continue;
        found.push_back(i);
    }
    if (found.empty() || found.size() * size != missing) return false;
    for (const size_t i : found) {
        chunks[i].stream = sound;
        chunks[i].damaged = true;
    }
    return true;
}

// What each stream's chunks hold against what its header counts, in the stream's own measure: bytes of sound,
// chunks of pictures and of any other kind. Palette changes are no stream's samples. What the walk left that
// is no count (which stream's chunks follow which, the code and the size most of a stream's whole chunks
// have) is taken once, before any chunk moves, and stays as the walk left it.
class LengthTally {
public:
    LengthTally(std::span<const MovieChunk> chunks, const MovieCodes& codes)
        : codes_(codes),
          count_(codes.StreamCount()),
          held_(count_),
          follows_(count_ * count_),
          ids_(count_),
          oneSize_(count_) {
        const MovieChunk* last = nullptr;
        for (const MovieChunk& chunk : chunks) {
            if (chunk.stream < 0 || codes.IsPaletteChange(chunk.id, chunk.size)) continue;
            held_[Index(chunk.stream)] += Measure(chunk.stream, chunk.size);
            if (last) ++follows_[Index(last->stream) * count_ + Index(chunk.stream)];
            last = &chunk;
        }
        for (const MovieChunk& chunk : chunks)
            if (chunk.stream >= 0 && !chunk.damaged) ++ids_[Index(chunk.stream)][chunk.id];
        for (int stream = 0; stream < Streams(); ++stream)
            if (IsSound(stream)) oneSize_[Index(stream)] = OneChunkSize(chunks, stream);
    }

    int Streams() const { return static_cast<int>(count_); }
    // What a chunk of `size` bytes adds to the stream.
    uint64_t Measure(int stream, uint64_t size) const { return IsSound(stream) ? size : 1; }
    uint64_t Holds(int stream) const { return held_[Index(stream)]; }
    uint64_t Counts(int stream) const {
        const StreamShape& shape = codes_.Shape(stream);
        return IsSound(stream) ? uint64_t{shape.length} * shape.block : uint64_t{shape.length};
    }
    // Whether the stream's header counts what its chunks can be held to: pictures, or sound whose sample
    // frames have a size.
    bool Known(int stream) const {
        const StreamShape& shape = codes_.Shape(stream);
        return shape.length != 0 && (shape.kind == StreamShape::Kind::kPictures ||
                                     (shape.kind == StreamShape::Kind::kSound && shape.block != 0));
    }
    // Short of what its header counts, one chunk short of it, over it, or just at it, where that is known.
    bool Short(int stream) const { return Known(stream) && Holds(stream) < Counts(stream); }
    bool OneShort(int stream) const { return Known(stream) && Holds(stream) + 1 == Counts(stream); }
    bool Over(int stream) const { return Known(stream) && Holds(stream) > Counts(stream); }
    bool Whole(int stream) const { return Known(stream) && Holds(stream) == Counts(stream); }
    // Whether every stream of a kind holds just what its header counts.
    bool WholeKind(StreamShape::Kind kind) const {
        for (int stream = 0; stream < Streams(); ++stream)
            if (codes_.Shape(stream).kind == kind && !Whole(stream)) return false;
        return true;
    }
    // How often a chunk of the second stream followed one of the first, as the interleave's checks ask it.
    auto Pairs() const {
        return [this](int a, int b) { return follows_[Index(a) * count_ + Index(b)]; };
    }
    // A writer gives all of a stream's chunks one code: a whole chunk whose code alone differs from that of
    // its stream's other whole chunks, which agree, was damaged into another code its writer may write.
    bool LoneCode(const MovieChunk& chunk) const {
        const std::map<uint32_t, size_t>& seen = ids_[Index(chunk.stream)];
        const auto own = seen.find(chunk.id);
        return seen.size() == 2 && own != seen.end() && own->second == 1 &&
               (own == seen.begin() ? std::next(own) : seen.begin())->second >= 2;
    }
    // The size that most of a sound stream's whole chunks have; 0 where none does, and for other kinds.
    uint32_t OneSize(int stream) const { return oneSize_[Index(stream)]; }

    // The chunk is `to`'s, `size` bytes long; the stream it had, if any, no longer holds it. A chunk whose
    // size changes is damaged.
    void Move(MovieChunk& chunk, int to, uint32_t size) {
        if (chunk.stream >= 0) held_[Index(chunk.stream)] -= Measure(chunk.stream, chunk.size);
        chunk.stream = to;
        if (size != chunk.size) {
            chunk.size = size;
            chunk.damaged = true;
        }
        held_[Index(to)] += Measure(to, size);
    }
    void Move(MovieChunk& chunk, int to) { Move(chunk, to, chunk.size); }
    // A chunk of `to`, `taken` bytes with its header, split off the end of one of `from`'s: sound loses those
    // bytes, pictures keep their chunk.
    void Split(int from, int to, uint64_t taken) {
        if (IsSound(from)) held_[Index(from)] -= taken;
        held_[Index(to)] += Measure(to, taken - kChunkHeaderSize);
    }
    // What a stream gains without a chunk moving to it, such as the lost chunks that its length gives it.
    void Add(int stream, uint64_t amount) { held_[Index(stream)] += amount; }

private:
    static size_t Index(int stream) { return static_cast<size_t>(stream); }
    bool IsSound(int stream) const { return codes_.Shape(stream).kind == StreamShape::Kind::kSound; }

    const MovieCodes& codes_;
    size_t count_;
    std::vector<uint64_t> held_;   // by stream, in its measure
    std::vector<size_t> follows_;  // by two streams: a chunk of the second followed the first's
    std::vector<std::map<uint32_t, size_t>> ids_;  // by stream: its whole chunks by code
    std::vector<uint32_t> oneSize_;                // by stream
};

// The one stream whose writer's code a chunk's code keeps more bytes of than of any other's, two at least; -1
// where none does.
int NearestStream(const MovieCodes& codes, uint32_t id) {
    int best = -1, bestLikeness = 0;
    for (int stream = 0; stream < static_cast<int>(codes.StreamCount()); ++stream) {
        const int likeness = codes.LikenessTo(id, stream);
        if (likeness > bestLikeness) {
            best = stream;
            bestLikeness = likeness;
        } else if (likeness == bestLikeness) {
            best = -1;
        }
    }
    return bestLikeness >= 2 ? best : -1;
}

// Chunks that no evidence gave a stream, each with two bytes or more left of the code that one stream's
// writer writes, more than of any other's, and a size that the stream can hold, where the stream's chunks
// fall short of its header by just those chunks: the header's length outvotes digits that name a stream no
// header declares. So is a chunk that its digits gave to a stream of another kind than its letters name,
// where that stream holds more than its header counts by just such chunks. The code and the length are
// evidence enough even between two chunks of no stream: the interleave need only not forbid the stream
// beside the chunk.
void TakeStrays(std::vector<MovieChunk>& chunks, const MovieCodes& codes, LengthTally& tally) {
    const auto pairs = tally.Pairs();
    for (int to = 0; to < tally.Streams(); ++to) {
        if (!tally.Short(to)) continue;
        std::vector<size_t> strays;
        std::vector<uint64_t> taken(codes.StreamCount());
        uint64_t found = 0;
        for (size_t i = 0; i < chunks.size(); ++i) {
            const MovieChunk& chunk = chunks[i];
            const bool stray =
                chunk.stream < 0 || (!codes.IsWrittenCode(chunk.id) && tally.Over(chunk.stream));
            if (chunk.stream == to || !stray || NearestStream(codes, chunk.id) != to ||
                !codes.Fits(to, chunk.size) || codes.IsPaletteChange(chunk.id, chunk.size) ||
                InterleaveForbids(chunks, i, to, pairs))
                continue;
            strays.push_back(i);
            found += tally.Measure(to, chunk.size);
            if (chunk.stream >= 0)
                taken[static_cast<size_t>(chunk.stream)] += tally.Measure(chunk.stream, chunk.size);
        }
        if (strays.empty() || tally.Holds(to) + found != tally.Counts(to)) continue;
        // Each stream that a stray leaves then holds just what its header counts.
        bool settles = true;
        for (int from = 0; from < tally.Streams(); ++from) {
            const uint64_t lost = taken[static_cast<size_t>(from)];
            settles = settles && (lost == 0 || tally.Holds(from) - lost == tally.Counts(from));
        }
        if (!settles) continue;
        for (const size_t i : strays) tally.Move(chunks[i], to);
    }
}

// A chunk that one stream gives back to another, and the size it has there.
struct GivenBack {
    MovieChunk* chunk = nullptr;
    uint32_t size = 0;
};

// The chunk of `from`, a stream over its header's length, that is `to`'s, a stream short of it, where the
// headers' lengths say so: with it `from` holds just what its header counts, and `to` does too, or falls
// short only by whole chunks of its sound's one size, lost ones that its length gives it later. Its code is
// one byte off the other's, or damaged, or has letters that no writer of its digits' stream writes, such as a
// sound letter and a picture letter: the two headers' lengths outvote what is left of it, and the interleave
// only has to allow the place, between two sound streams as between sound and pictures. A writer that puts
// two sound chunks behind most pictures follows a picture by sound more often than sound by sound. So does a
// chunk whose whole code is the other stream's, given to this one by its size alone. None where no chunk or
// more than one may be.
GivenBack ChunkToGiveBack(std::vector<MovieChunk>& chunks, const MovieCodes& codes,
                          std::span<const uint64_t> listEnds, const LengthTally& tally, int from, int to) {
    const uint32_t code = StreamDigits(static_cast<size_t>(to));
    const bool bothSound = codes.Shape(from).kind == StreamShape::Kind::kSound &&
                           codes.Shape(to).kind == StreamShape::Kind::kSound;
    GivenBack found;
    size_t places = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        MovieChunk& chunk = chunks[i];
        // An odd size that the other stream cannot fit, where its pad byte makes it fit: the size's low bit
        // was damaged off its last byte.
        uint32_t size =
            !codes.Fits(to, chunk.size) && chunk.size % 2 != 0 && codes.Fits(to, uint64_t{chunk.size} + 1)
                ? chunk.size + 1
                : chunk.size;
        // A lost chunk that the walk gave no bytes, the zeros behind its header taken for room that ends its
        // list, holds sound where its stated size, or the room up to the list's end, is just what the other
        // stream's chunks miss of its header's length: silence is zeros too.
        if (chunk.damaged && chunk.size == 0 && codes.Shape(to).kind == StreamShape::Kind::kSound &&
            tally.Counts(to) > tally.Holds(to))
            for (const uint64_t room : {uint64_t{chunk.statedSize}, RoomToListEnd(chunk, listEnds)})
                if (room == tally.Counts(to) - tally.Holds(to)) size = static_cast<uint32_t>(room);
        const uint64_t then = tally.Holds(to) + tally.Measure(to, size);
        const uint32_t one = tally.OneSize(to);
        const bool fills = then == tally.Counts(to) ||
                           (one != 0 && then < tally.Counts(to) && (tally.Counts(to) - then) % one == 0);
        if (chunk.stream != from ||
            tally.Holds(from) - tally.Measure(from, chunk.size) != tally.Counts(from) || !fills ||
            !codes.Fits(to, size) ||
            !(codes.Shape(from).kind != codes.Shape(to).kind
                  ? chunk.damaged || !codes.IsWrittenCode(chunk.id) || tally.LoneCode(chunk) ||
                        codes.StreamOf(chunk.id) == to
                  : bothSound && (chunk.damaged || NearlyCode(chunk.id, Halves(code, HighHalf(chunk.id))))))
            continue;
        if (!InterleaveAllows(chunks, i, to, tally.Pairs())) continue;
        found = {.chunk = &chunk, .size = size};
        ++places;
    }
    return places == 1 ? found : GivenBack{};
}

// Sound over its header's length by one picture, header and all, where the pictures are one short, or by a
// header and just the sound that another sound stream misses: a lost chunk of it took the other's chunk in
// at its end, and gives it back.
bool SplitsTheExcess(const ByteSource& source, std::vector<MovieChunk>& chunks, const MovieCodes& codes,
                     LengthTally& tally, int from, int to) {
    if (codes.Shape(from).kind != StreamShape::Kind::kSound) return false;
    const uint64_t excess = tally.Holds(from) - tally.Counts(from);
    const bool pictureShort = codes.Shape(to).kind == StreamShape::Kind::kPictures && tally.OneShort(to);
    const bool soundShort = codes.Shape(to).kind == StreamShape::Kind::kSound &&
                            excess == tally.Counts(to) - tally.Holds(to) + kChunkHeaderSize;
    if (!(pictureShort || soundShort) ||
        !(SplitByLength(source, chunks, codes, from, to, excess, tally.Pairs()) ||
          SplitTakenAhead(chunks, codes, from, to, excess, tally.Pairs())))
        return false;
    tally.Split(from, to, excess);
    return true;
}

// A stream over its header's length gives one chunk back to a stream short of its own, or splits its excess
// off as that stream's chunk: the first stream short of its length that it can give to takes it.
void GiveBackExcess(const ByteSource& source, std::vector<MovieChunk>& chunks, const MovieCodes& codes,
                    std::span<const uint64_t> listEnds, LengthTally& tally) {
    for (int from = 0; from < tally.Streams(); ++from) {
        if (!tally.Over(from)) continue;
        for (int to = 0; to < tally.Streams(); ++to) {
            if (to == from || !tally.Short(to)) continue;
            if (const GivenBack back = ChunkToGiveBack(chunks, codes, listEnds, tally, from, to);
                back.chunk) {
                tally.Move(*back.chunk, to, back.size);
                break;
            }
            if (SplitsTheExcess(source, chunks, codes, tally, from, to)) break;
        }
    }
}

// Sound still short of its header's length finds what it misses, the first of these that fits: lost chunks
// of its one size that no evidence gave a stream; a chunk taken in at the end of a picture where the pictures
// hold just what their header counts; zeros behind one of its own chunks; or a lost chunk that held both a
// picture and the sound, where the pictures are one short.
void FillShortSound(const ByteSource& source, std::vector<MovieChunk>& chunks, const MovieCodes& codes,
                    LengthTally& tally) {
    const auto pairs = tally.Pairs();
    const auto pictures = [&](int stream) {
        return codes.Shape(stream).kind == StreamShape::Kind::kPictures;
    };
    for (int sound = 0; sound < tally.Streams(); ++sound) {
        if (codes.Shape(sound).kind != StreamShape::Kind::kSound || !tally.Short(sound)) continue;
        const uint64_t missing = tally.Counts(sound) - tally.Holds(sound);
        if (TakesTheMissingChunks(chunks, codes, sound, missing, pairs,
                                  tally.WholeKind(StreamShape::Kind::kPictures))) {
            tally.Add(sound, missing);
            continue;
        }
        bool split = false;
        for (int first = 0; first < tally.Streams() && !split; ++first) {
            split = pictures(first) && tally.Whole(first) &&
                    SplitByLength(source, chunks, codes, first, sound, missing + kChunkHeaderSize, pairs);
            if (split) tally.Split(first, sound, missing + kChunkHeaderSize);
        }
        if (split) continue;
        if (HoldsTheZerosBehind(source, chunks, codes, sound, missing)) {
            tally.Add(sound, missing);
            continue;
        }
        for (int first = 0; first < tally.Streams(); ++first) {
            if (!pictures(first) || !tally.OneShort(first) ||
                !SplitLost(chunks, codes, first, sound, missing, pairs))
                continue;
            tally.Add(sound, missing);
            tally.Add(first, 1);
            break;
        }
    }
}

// Settles which stream the lost and doubtful chunks are by the stream headers' lengths, where the walk's
// evidence left a stream short of what its header counts or over it. Each step works on what the one before
// left.
void SettleByLength(const ByteSource& source, std::vector<MovieChunk>& chunks, const MovieCodes& codes,
                    std::span<const uint64_t> listEnds) {
    LengthTally tally(chunks, codes);
    TakeStrays(chunks, codes, tally);
    GiveBackExcess(source, chunks, codes, listEnds, tally);
    FillShortSound(source, chunks, codes, tally);
}

// Whether whole chunks of ours stand from `at` on over `to`, each size leading to the next code: a few at
// most, such as the standard indexes that end a part.
bool WholeChunksOver(const ByteSource& source, const MovieCodes& codes, uint64_t at, uint64_t to) {
    for (int count = 0; count < 4 && at < to; ++count) {
        const Bytes head = source.ReadUpTo(at, kChunkHeaderSize);
        ByteReader fields(head);
        const uint32_t id = fields.U32();
        const uint32_t size = fields.U32();
        if (!fields.Ok() || !codes.IsCode(id)) return false;
        at = PaddedEnd(at + kChunkHeaderSize, size);
    }
    return at >= to && at <= source.Size();
}

// A sound stream whose chunks hold more than its header counts, where one of them ends in room that reaches
// the end of its list: that chunk's size was damaged, and it holds what the header leaves for it, but no less
// than its bytes before the room, unless whole chunks of ours stand from there on over the room. Without such
// room, one chunk alone in whose body whole chunks of ours stand from what the header leaves it on over its
// end: a damaged size took them in.
void HoldToLength(const ByteSource& source, std::vector<MovieChunk>& chunks, const MovieCodes& codes) {
    for (int stream = 0; stream < static_cast<int>(codes.StreamCount()); ++stream) {
        const StreamShape& shape = codes.Shape(stream);
        if (shape.kind != StreamShape::Kind::kSound || shape.block == 0 || shape.length == 0) continue;
        uint64_t total = 0;
        MovieChunk* held = nullptr;
        for (MovieChunk& chunk : chunks) {
            if (chunk.stream != stream) continue;
            total += chunk.size;
            if (chunk.held != 0 && !held) held = &chunk;
        }
        const uint64_t counted = uint64_t{shape.length} * shape.block;
        if (total <= counted) continue;
        const uint64_t excess = total - counted;
        // Whether the chunk's bytes from what the header leaves it on to `to` are whole chunks of ours.
        const auto tookIn = [&](const MovieChunk& chunk, uint64_t to) {
            const uint64_t left = chunk.size - excess;
            return left % shape.block == 0 &&
                   WholeChunksOver(source, codes, PaddedEnd(chunk.position, left), chunk.position + to);
        };
        if (held) {
            if (excess >= held->size) continue;
            const uint64_t before = (uint64_t{held->held} + shape.block - 1) / shape.block * shape.block;
            const uint64_t size =
                tookIn(*held, held->held) ? held->size - excess : std::max(before, held->size - excess);
            if (size % shape.block == 0) held->size = static_cast<uint32_t>(size);
            continue;
        }
        MovieChunk* over = nullptr;
        int overs = 0;
        for (MovieChunk& chunk : chunks) {
            if (chunk.stream == stream && chunk.size > excess && tookIn(chunk, chunk.size)) {
                over = &chunk;
                ++overs;
            }
        }
        if (overs == 1) over->size -= static_cast<uint32_t>(excess);
    }
}

// A damaged chunk as lost sound holds whole sample frames: the room up to the next chunk, less a pad byte. A
// sample frame of two bytes or more leaves no room for the pad byte; of one byte, a last byte of zero was
// one, as sound of one byte a sample frame is seldom the zero that a pad byte is. `isZero` tells whether the
// byte at a place is zero.
template <typename IsZero>
uint32_t LostSize(const MovieChunk& chunk, uint32_t soundBlock, IsZero isZero) {
    uint32_t size = chunk.size;
    if (chunk.statedSize == chunk.size) return size;
    if (soundBlock > 1) {
        size -= size % soundBlock;
    } else if (size % 2 == 0 && size > 0 && soundBlock == 1) {
        if (isZero(chunk.position + size - 1)) --size;
    } else if (size % 2 == 0 && chunk.statedSize % 2 != 0 && size > 0) {
        --size;
    }
    return size;
}

// A sound stream of one-byte sample frames whose chunks hold one byte more or less than its header counts.
// One more: where one chunk alone has an even size that no other of its chunks has, one less than that is
// the size of others, and its last byte is the zero that writers pad with, its size's low bit was damaged
// onto its pad byte. One less: where one chunk alone has an odd size, the next chunk behind its pad byte and
// that byte no zero, the low bit was damaged off its last byte.
void PadToLength(const ByteSource& source, std::vector<MovieChunk>& chunks, const MovieCodes& codes) {
    for (int stream = 0; stream < static_cast<int>(codes.StreamCount()); ++stream) {
        const StreamShape& shape = codes.Shape(stream);
        if (shape.kind != StreamShape::Kind::kSound || shape.block != 1 || shape.length == 0) continue;
        // A lost chunk counts as the silence that stands for it.
        uint64_t total = 0;
        std::map<uint32_t, size_t> sizes;
        for (const MovieChunk& chunk : chunks) {
            if (chunk.stream != stream) continue;
            const uint32_t size = LostSize(chunk, shape.block, [&](uint64_t at) {
                const Bytes last = source.ReadUpTo(at, 1);
                return last.size() == 1 && last[0] == 0;
            });
            total += size;
            ++sizes[size];
        }
        const bool over = total == uint64_t{shape.length} + 1;
        if (!over && total + 1 != shape.length) continue;
        MovieChunk* found = nullptr;
        size_t places = 0;
        for (size_t i = 0; i < chunks.size(); ++i) {
            MovieChunk& chunk = chunks[i];
            if (chunk.stream != stream || chunk.size < 2 || chunk.size % 2 != (over ? 0 : 1)) continue;
            // A chunk lost by its code alone still holds the size it states.
            if (over && ((chunk.damaged && chunk.statedSize != chunk.size) || sizes.at(chunk.size) != 1 ||
                         !sizes.contains(chunk.size - 1)))
                continue;
            if (!over && i + 1 < chunks.size() &&
                chunks[i + 1].position != chunk.position + chunk.size + 1 + kChunkHeaderSize)
                continue;
            const Bytes last = source.ReadUpTo(chunk.position + chunk.size - (over ? 1 : 0), 1);
            if (last.size() != 1 || (last[0] == 0) != over) continue;
            found = &chunk;
            ++places;
        }
        if (places == 1) found->size = over ? found->size - 1 : found->size + 1;
    }
}

// Sound that holds more than its header counts by just the headers between chunks of its one size in chunks
// whose stated size led nowhere, each just so many of them, header and pad byte between each two: the walk
// lost its place over sound chunks side by side and took them for one. The stream's last chunk in the map may
// end in its last, shorter chunk. Each is lost in its own place, and later sound keeps its time.
void SplitJoinedSound(std::vector<MovieChunk>& chunks, const MovieCodes& codes) {
    for (int sound = 0; sound < static_cast<int>(codes.StreamCount()); ++sound) {
        if (codes.Shape(sound).kind != StreamShape::Kind::kSound) continue;
        const LengthTally tally(chunks, codes);
        const uint32_t one = tally.OneSize(sound);
        if (!tally.Over(sound) || one == 0) continue;
        const uint64_t step = PaddedEnd(0, one) + kChunkHeaderSize;
        const auto last = std::ranges::find(chunks.rbegin(), chunks.rend(), sound, &MovieChunk::stream);
        // The chunks of one size that a lost chunk holds beyond its last one; 0 where it is no such chunk.
        const auto joined = [&](const MovieChunk& chunk) -> uint64_t {
            if (chunk.stream != sound || (!chunk.damaged && chunk.statedSize == chunk.size) ||
                chunk.size <= step)
                return 0;
            const uint64_t rest = (chunk.size - 1) % step + 1;
            const bool shorter = &chunk == &*last && rest < one && codes.Fits(sound, rest);
            return rest == one || shorter ? (chunk.size - rest) / step : 0;
        };
        uint64_t between = 0;
        for (const MovieChunk& chunk : chunks) between += joined(chunk) * (step - one);
        if (between == 0 || between != tally.Holds(sound) - tally.Counts(sound)) continue;
        for (size_t i = 0; i < chunks.size(); ++i) {
            const uint64_t more = joined(chunks[i]);
            if (more == 0) continue;
            const uint64_t position = chunks[i].position;
            const auto rest = static_cast<uint32_t>(chunks[i].size - more * step);
            // The first keeps its header where its code and stated size are whole: the header behind it
            // stopped the walk.
            chunks[i].size = one;
            chunks[i].damaged = chunks[i].statedSize != one || !codes.IsWrittenCode(chunks[i].id) ||
                                codes.StreamOf(chunks[i].id) != sound;
            for (uint64_t k = 1; k <= more; ++k)
                chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(i + k),
                              MovieChunk{.position = position + k * step,
                                         .size = k == more ? rest : one,
                                         .stream = sound,
                                         .damaged = true});
            i += more;
        }
    }
}

// Chunks whose letters are a picture's but whose digits gave them to a sound stream, where the
// pictures fall short of their header by just those chunks and the sound without them holds what its
// header counts, or falls short of it by whole chunks of its one size that lost chunks may be: the letters
// and both headers' lengths outvote the digits, where the interleave allows pictures between each one's
// neighbours.
void PicturesByTheirLetters(std::vector<MovieChunk>& chunks, const MovieCodes& codes) {
    const int count = static_cast<int>(codes.StreamCount());
    const auto pairs = LengthTally(chunks, codes).Pairs();
    for (int pictures = 0; pictures < count; ++pictures) {
        if (codes.Shape(pictures).kind != StreamShape::Kind::kPictures) continue;
        const LengthTally tally(chunks, codes);
        if (!tally.Short(pictures)) continue;
        std::vector<size_t> found;
        std::vector<uint64_t> taken(static_cast<size_t>(count));
        for (size_t i = 0; i < chunks.size(); ++i) {
            const MovieChunk& chunk = chunks[i];
            if (chunk.stream < 0 || codes.Shape(chunk.stream).kind != StreamShape::Kind::kSound ||
                codes.IsWrittenCode(chunk.id) ||
                MovieCodes::KindOfLetters(chunk.id) != StreamShape::Kind::kPictures ||
                !codes.Fits(pictures, chunk.size) || !InterleaveAllows(chunks, i, pictures, pairs))
                continue;
            found.push_back(i);
            taken[static_cast<size_t>(chunk.stream)] += chunk.size;
        }
        if (found.empty() || tally.Holds(pictures) + found.size() != tally.Counts(pictures)) continue;
        bool settles = true;
        for (int sound = 0; sound < count && settles; ++sound) {
            if (taken[static_cast<size_t>(sound)] == 0) continue;
            const uint32_t one = tally.OneSize(sound);
            const uint64_t left = tally.Holds(sound) - taken[static_cast<size_t>(sound)];
            const uint64_t counted = tally.Counts(sound);
            settles = tally.Known(sound) && left <= counted &&
                      (left == counted || (one != 0 && (counted - left) % one == 0));
        }
        if (!settles) continue;
        for (const size_t i : found) chunks[i].stream = pictures;
    }
}

// A sound stream's whole code just behind the last chunk of the map, or behind the end of a list, whose size
// leads nowhere, where the sound falls short of its header by no more than its one size and the file holds
// that much behind the header: the stream's last, shorter chunk, whose damaged size the walk could not
// follow, or which damage to the list's size left outside it. It is lost in its place, and no chunk before
// it is taken apart for its sound.
void TakesTheChunkBehindTheList(const ByteSource& source, std::vector<MovieChunk>& chunks,
                                const MovieCodes& codes, std::span<const uint64_t> listEnds) {
    for (int sound = 0; sound < static_cast<int>(codes.StreamCount()); ++sound) {
        if (codes.Shape(sound).kind != StreamShape::Kind::kSound) continue;
        const LengthTally tally(chunks, codes);
        const uint32_t one = tally.OneSize(sound);
        if (!tally.Short(sound) || one == 0) continue;
        const uint64_t missing = tally.Counts(sound) - tally.Holds(sound);
        if (missing > one || !codes.Fits(sound, missing)) continue;
        std::vector<uint64_t> places(listEnds.begin(), listEnds.end());
        if (!chunks.empty()) places.push_back(PaddedEnd(chunks.back().position, chunks.back().size));
        for (const uint64_t end : places) {
            const Bytes head = source.ReadUpTo(end, kChunkHeaderSize);
            ByteReader fields(head);
            const uint32_t id = fields.U32(), size = fields.U32();
            const uint64_t body = end + kChunkHeaderSize;
            if (!fields.Ok() || !codes.IsWrittenCode(id) || codes.StreamOf(id) != sound ||
                body + missing > source.Size() || PaddedEnd(body, size) == source.Size() ||
                std::ranges::any_of(chunks, [&](const MovieChunk& chunk) { return chunk.position == body; }))
                continue;
            const auto after = std::ranges::upper_bound(chunks, body, {}, &MovieChunk::position);
            chunks.insert(after, MovieChunk{.position = body,
                                            .id = id,
                                            .size = static_cast<uint32_t>(missing),
                                            .statedSize = size,
                                            .stream = sound,
                                            .damaged = true});
            break;
        }
    }
}

// Lost chunks that no evidence gives a stream, where one stream falls short of its header by just what they
// hold and every other holds what its header counts: those are that stream's, each lost in its place, a
// dropped frame or silence. Only chunks whose letters name no other kind, whose size the stream can fit,
// where the interleave allows the stream between each one's neighbours. The interleave alone cannot tell a
// picture from sound between two sound chunks where a writer puts sound both behind sound and before
// pictures, nor a sound stream's last, shorter chunk from a picture at the end; the headers' lengths tell.
void LostChunksMakeUpTheShortfall(std::vector<MovieChunk>& chunks, const MovieCodes& codes) {
    const int count = static_cast<int>(codes.StreamCount());
    const LengthTally tally(chunks, codes);
    int to = -1;
    uint64_t shortfall = 0;
    for (int stream = 0; stream < count; ++stream) {
        if (!tally.Known(stream) || tally.Over(stream)) return;
        if (tally.Whole(stream)) continue;
        if (to >= 0) return;
        to = stream;
        shortfall = tally.Counts(stream) - tally.Holds(stream);
    }
    if (to < 0) return;
    const StreamShape::Kind kind = codes.Shape(to).kind;
    const auto pairs = tally.Pairs();
    std::vector<size_t> found;
    uint64_t held = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const MovieChunk& chunk = chunks[i];
        const auto named = {MovieCodes::KindOfLetters(chunk.id), MovieCodes::KindOfLetter(chunk.id)};
        const bool otherLetters = std::ranges::any_of(
            named, [&](StreamShape::Kind each) { return each != StreamShape::Kind::kOther && each != kind; });
        // A picture's size may have lost its low bit, onto its pad byte or off its last byte: it is dropped.
        const bool fits = codes.Fits(to, chunk.size) ||
                          (kind == StreamShape::Kind::kPictures && chunk.size % 2 != 0 &&
                           (codes.Fits(to, uint64_t{chunk.size} + 1) || codes.Fits(to, chunk.size - 1)));
        if (chunk.stream >= 0 || otherLetters || codes.IsUndeclaredCode(chunk.id) ||
            codes.IsPaletteChange(chunk.id, chunk.size) || !fits ||
            (kind == StreamShape::Kind::kSound && chunk.size == 0) || !InterleaveAllows(chunks, i, to, pairs))
            continue;
        found.push_back(i);
        held += kind == StreamShape::Kind::kSound ? chunk.size : 1;
    }
    if (found.empty() || held != shortfall) return;
    for (const size_t i : found) {
        chunks[i].stream = to;
        chunks[i].damaged = true;
    }
}

// The standard indexes that the super indexes name, each as far as its super index entry or its own size
// says, or with `asNamed` as far as its super index entry says, in file order.
std::vector<std::pair<uint64_t, uint64_t>> StandardIndexPlaces(const ByteSource& source,
                                                               const AviChunkMap& map, bool asNamed = false) {
    std::vector<std::pair<uint64_t, uint64_t>> places;
    for (const ChunkPlace& super : map.All(avi::kStreamIndex)) {
        const Bytes head = ReadChunkBody(source, &super, avi::kIndexHeaderSize);
        ByteReader header(head);
        header.Skip(4);
        const uint32_t count = header.U32();
        if (!header.Ok()) continue;
        const Bytes entries =
            source.ReadUpTo(super.position + avi::kIndexHeaderSize,
                            static_cast<size_t>(std::min<uint64_t>(count, super.size / avi::kSuperEntrySize) *
                                                avi::kSuperEntrySize));
        for (ByteReader entry(entries); !entry.AtEnd();) {
            const uint64_t at = entry.U64();
            const uint32_t size = entry.U32();
            entry.Skip(4);
            if (!entry.Ok() || at >= source.Size()) continue;
            const Bytes own = source.ReadUpTo(at + 4, 4);
            const uint64_t stated = own.size() == 4 ? ByteReader(own).U32() + kChunkHeaderSize : 0;
            // Of two sizes that disagree, the smaller: a damaged one swallows no chunk.
            places.emplace_back(at, at + (asNamed ? size : std::min<uint64_t>(size, stated)));
        }
    }
    std::ranges::sort(places);
    return places;
}

// An OpenDML entry that names a place inside a chunk of the map, where a header of its size stands, or one
// at a chunk's place that ends it early, says that the chunk's size was damaged where both lead on: the
// chunk ends there, and what it swallowed is walked again.
void CutAtEntries(const ByteSource& source, const MovieCodes& codes, MovieMap& movies) {
    std::vector<MovieChunk>& chunks = movies.chunks;
    MovieWalker walker(source, codes, false);
    std::vector<MovieChunk> found;
    for (const AviSample& entry : movies.entries) {
        if (entry.position < kChunkHeaderSize || entry.size == 0 || entry.position >= source.Size()) continue;
        const auto after = std::ranges::upper_bound(chunks, entry.position, {}, &MovieChunk::position);
        if (after == chunks.begin()) continue;
        MovieChunk& chunk = *(after - 1);
        const uint64_t header = entry.position - kChunkHeaderSize,
                       end = PaddedEnd(chunk.position, chunk.size);
        const auto list = std::ranges::find_if(movies.lists, [&](const ChunkPlace& each) {
            return chunk.position >= each.position && chunk.position < each.position + each.size;
        });
        if (list == movies.lists.end() || entry.position + entry.size > end) continue;
        const uint64_t listEnd = list->position + list->size;
        const auto leadsOn = [&](uint64_t at) {
            return walker.LeadsOn(entry.position, at, listEnd, MovieWalker::Follower::kCodeOrRoom);
        };
        const bool ends =
            leadsOn(PaddedEnd(entry.position, entry.size)) || leadsOn(entry.position + entry.size);
        if (!ends) continue;
        uint64_t from = 0;
        if (chunk.position == entry.position) {
            // One that ends where the chunk's pad byte would cuts off nothing: which size holds is the
            // merge's to tell.
            if (entry.size >= chunk.size || PaddedEnd(entry.position, entry.size) == end) continue;
            chunk.size = entry.size;
            from = PaddedEnd(entry.position, entry.size);
        } else {
            if (header < chunk.position + 1) continue;
            const auto own = walker.Reader().HeaderAt(header);
            if (!own || own->size != entry.size || codes.StreamOf(own->id) < 0) continue;
            chunk.size = static_cast<uint32_t>(header - chunk.position);
            chunk.damaged = true;
            from = header;
        }
        if (from < end) MovieWalker(source, codes, false).Walk(from, end, false, found);
    }
    // A standard index that a super index names inside a chunk of the map, its code whole and its size the
    // one that the super index gives it: the chunk's size was damaged where it leads on past the index, and
    // the chunk ends where the index begins.
    for (const auto& [at, indexEnd] : movies.indexes) {
        const auto after = std::ranges::upper_bound(chunks, at, {}, &MovieChunk::position);
        if (after == chunks.begin()) continue;
        MovieChunk& chunk = *(after - 1);
        const uint64_t end = PaddedEnd(chunk.position, chunk.size);
        if (at < chunk.position || at >= end) continue;
        const auto own = walker.Reader().HeaderAt(at);
        if (!own || !HasStandardIndexLetters(own->id) || codes.StreamOf(HighHalf(own->id)) < 0 ||
            at + kChunkHeaderSize + own->size != indexEnd)
            continue;
        chunk.size = static_cast<uint32_t>(at - chunk.position);
        chunk.damaged = true;
        MovieWalker(source, codes, false).Walk(at, end, false, found);
    }
    if (found.empty()) return;
    chunks.insert(chunks.end(), found.begin(), found.end());
    std::ranges::stable_sort(chunks, {}, &MovieChunk::position);
    chunks.erase(
        std::unique(chunks.begin(), chunks.end(),
                    [](const MovieChunk& a, const MovieChunk& b) { return a.position == b.position; }),
        chunks.end());
}

// Where a sound stream's chunks hold more than its header counts and another stream's fewer, the one chunk of
// that sound far larger than any other of its chunks may have swallowed the chunks behind it with a damaged
// size that happened to lead on to a code: its size is in doubt, and a whole header in its body whose size
// leads on ends it. So may the one picture far larger than any other of its stream, where its pictures are
// fewer than its header counts. The bodies of such chunks, in file order.
std::vector<uint64_t> SizesInDoubt(std::span<const MovieChunk> chunks, const MovieCodes& codes) {
    const size_t count = codes.StreamCount();
    std::vector<uint64_t> held(count), pictures(count);
    for (const MovieChunk& chunk : chunks) {
        if (chunk.stream < 0) continue;
        held[static_cast<size_t>(chunk.stream)] += chunk.size;
        ++pictures[static_cast<size_t>(chunk.stream)];
    }
    bool anyShort = false;
    for (size_t s = 0; s < count; ++s) {
        const StreamShape& shape = codes.Shape(static_cast<int>(s));
        anyShort = anyShort || (shape.kind == StreamShape::Kind::kPictures && shape.length > pictures[s]) ||
                   (shape.kind == StreamShape::Kind::kSound && shape.block != 0 &&
                    uint64_t{shape.length} * shape.block > held[s]);
    }
    std::vector<uint64_t> doubted;
    if (!anyShort) return doubted;
    for (size_t s = 0; s < count; ++s) {
        const StreamShape& shape = codes.Shape(static_cast<int>(s));
        const bool fewPictures = shape.kind == StreamShape::Kind::kPictures && shape.length > pictures[s];
        if (!fewPictures && (shape.kind != StreamShape::Kind::kSound || shape.block == 0 ||
                             shape.length == 0 || held[s] <= uint64_t{shape.length} * shape.block))
            continue;
        const MovieChunk* largest = nullptr;
        uint32_t second = 0;
        for (const MovieChunk& chunk : chunks) {
            if (chunk.stream != static_cast<int>(s)) continue;
            if (!largest || chunk.size > largest->size) {
                if (largest) second = largest->size;
                largest = &chunk;
            } else {
                second = std::max(second, chunk.size);
            }
        }
        if (largest && second != 0 && largest->size > 2 * uint64_t{second})
            doubted.push_back(largest->position);
    }
    std::ranges::sort(doubted);
    return doubted;
}

// A lost chunk that no evidence gives a stream, more than twice as large as every whole chunk of the map,
// where a stream falls short of its header: a damaged size that happened to lead on to a code took in the
// chunks behind it. Its size is in doubt, as that of the one far larger chunk of a stream is.
void AddLostSizesInDoubt(std::span<const MovieChunk> chunks, const MovieCodes& codes,
                         std::vector<uint64_t>& doubted) {
    const LengthTally tally(chunks, codes);
    bool anyShort = false;
    for (int stream = 0; stream < tally.Streams(); ++stream) anyShort = anyShort || tally.Short(stream);
    uint64_t largest = 0;
    for (const MovieChunk& chunk : chunks)
        if (chunk.stream >= 0 && !chunk.damaged) largest = std::max<uint64_t>(largest, chunk.size);
    if (!anyShort || largest == 0) return;
    for (const MovieChunk& chunk : chunks)
        if (chunk.stream < 0 && chunk.size > 2 * largest) doubted.push_back(chunk.position);
    std::ranges::sort(doubted);
    doubted.erase(std::unique(doubted.begin(), doubted.end()), doubted.end());
}

MovieMap MapMovieLists(const ByteSource& source, const AviChunkMap& map, const MovieCodes& codes) {
    MovieMap movies{MovieLists(source, map),
                    {},
                    StandardIndexPlaces(source, map),
                    StandardIndexPlaces(source, map, true)};
    // A standard index lies inside the list that holds it: where its stated size and its super index entry
    // both reach past the list's end, they were damaged, and the index swallows nothing of the next part.
    for (auto& [at, indexEnd] : movies.indexes) {
        const auto after = std::ranges::upper_bound(movies.lists, at, {}, &ChunkPlace::position);
        if (after == movies.lists.begin()) continue;
        const uint64_t listEnd = PaddedEnd((after - 1)->position, (after - 1)->size);
        if (at < listEnd) indexEnd = std::min(indexEnd, listEnd);
    }
    const auto walk = [&](std::span<const uint64_t> doubted) {
        movies.chunks.clear();
        movies.standard.clear();
        for (const ChunkPlace& list : movies.lists) {
            MovieWalker walker(source, codes, false);
            walker.KeepStandardIndexes(movies.standard);
            walker.KnowNamedIndexes(movies.named);
            walker.DoubtSizesAt(doubted);
            // The pad byte of a list of an odd size is walked too: a chunk in it reaches that byte only where
            // the list's size was damaged.
            const uint64_t end = list.truncated
                                     ? list.position + list.size
                                     : std::min(PaddedEnd(list.position, list.size), source.Size());
            walker.Walk(list.position, end, list.truncated, movies.chunks);
        }
    };
    walk({});
    std::vector<uint64_t> doubted = SizesInDoubt(movies.chunks, codes);
    AddLostSizesInDoubt(movies.chunks, codes, doubted);
    if (!doubted.empty()) walk(doubted);
    // A place that a super index names inside the body of a chunk of the map, or at the header of a "movi"
    // list, where neither the letters nor the type of a standard index stand, is one that damage moved the
    // entry to: no index stands there.
    std::erase_if(movies.indexes, [&](const std::pair<uint64_t, uint64_t>& place) {
        const auto after = std::ranges::upper_bound(movies.chunks, place.first, {}, &MovieChunk::position);
        const bool atList = std::ranges::any_of(movies.lists, [&](const ChunkPlace& list) {
            return list.position == place.first + kChunkHeaderSize + 4;
        });
        if (!atList &&
            (after == movies.chunks.begin() || place.first >= (after - 1)->position + (after - 1)->size))
            return false;
        const Bytes head = source.ReadUpTo(place.first, kChunkHeaderSize + 4);
        ByteReader fields(head);
        const uint32_t id = fields.U32();
        fields.Skip(7);
        const uint8_t type = fields.U8();
        return fields.Ok() && !HasStandardIndexLetters(id) && type != avi::kIndexOfChunks;
    });
    for (const ChunkPlace& super : map.All(avi::kStreamIndex)) {
        const auto index = OdmlIndexReader(source, movies.lists, movies.indexes, movies.standard).Read(super);
        if (index && !index->fieldIndex)
            movies.entries.insert(movies.entries.end(), index->samples.begin(), index->samples.end());
    }
    const std::vector<AviSample> walked =
        OdmlIndexReader(source, movies.lists, movies.indexes, movies.standard).ReadEveryWalked();
    movies.entries.insert(movies.entries.end(), walked.begin(), walked.end());
    std::ranges::sort(movies.entries, {}, &AviSample::position);
    CutAtEntries(source, codes, movies);
    // A damaged chunk whose header lies inside a standard index that a super index names, as far as its
    // sizes and its fields all say it reaches, is a code among that index's fields or entries, where a
    // damaged size led the walk.
    std::erase_if(movies.chunks, [&](const MovieChunk& chunk) {
        const uint64_t header = chunk.position - kChunkHeaderSize;
        const auto after = std::ranges::upper_bound(movies.indexes, std::pair{header, UINT64_MAX});
        if (!chunk.damaged || after == movies.indexes.begin() || header <= (after - 1)->first) return false;
        const auto [at, end] = *(after - 1);
        const Bytes head = source.ReadUpTo(at + kChunkHeaderSize, 8);
        ByteReader fields(head);
        const uint16_t words = fields.U16();
        fields.Skip(1);
        const uint8_t type = fields.U8();
        const uint32_t count = fields.U32();
        return fields.Ok() && type == avi::kIndexOfChunks && IsEntryWords(words) &&
               header <
                   std::min(end, at + kChunkHeaderSize + avi::kIndexHeaderSize + uint64_t{count} * 4 * words);
    });
    // Where the chunks of each list begin.
    std::vector<size_t> starts;
    for (const ChunkPlace& list : movies.lists) {
        starts.push_back(static_cast<size_t>(
            std::ranges::lower_bound(movies.chunks, list.position, {}, &MovieChunk::position) -
            movies.chunks.begin()));
    }
    PicturesByDigitsAndSize(movies.chunks, codes);
    PlaceByInterleave(movies.chunks, starts, codes);
    std::vector<uint64_t> listEnds;
    for (const ChunkPlace& list : movies.lists)
        listEnds.push_back(list.truncated ? list.position + list.size
                                          : std::min(PaddedEnd(list.position, list.size), source.Size()));
    std::ranges::sort(listEnds);
    PicturesByTheirLetters(movies.chunks, codes);
    LostChunksMakeUpTheShortfall(movies.chunks, codes);
    TakesTheChunkBehindTheList(source, movies.chunks, codes, listEnds);
    SplitIntoOneSize(movies.chunks, codes);
    SettleByLength(source, movies.chunks, codes, listEnds);
    SplitJoinedSound(movies.chunks, codes);
    HoldToLength(source, movies.chunks, codes);
    PadToLength(source, movies.chunks, codes);
    return movies;
}

// An entry that names no chunk of the stream keeps its place: sound as silence of its length, a picture as
// a dropped frame.
AviSample Missing(const AviSample& entry, bool sound) {
    return {.size = sound ? entry.size : 0, .id = entry.id, .keyFrame = entry.keyFrame, .missing = sound};
}

// Holds an index against the map of the chunks that are there, in one pass over both: an entry is kept where
// a chunk of its stream stands at its place, and the chunks of the stream that no kept entry names fill the
// gaps between kept entries, in place of the entries that name nothing.
class IndexMerge {
public:
    // `soundBlock` is the size of a sound stream's sample frame, or 0.
    IndexMerge(const ByteSource& source, const MovieMap& movies, const MovieCodes& codes, uint32_t soundBlock)
        : movies_(movies),
          codes_(codes),
          soundBlock_(soundBlock),
          fileSize_(source.Size()),
          walker_(source, codes, false),
          covered_(movies.chunks.size()),
          heldSize_(movies.chunks.size(), UINT32_MAX),
          movedTo_(movies.chunks.size()),
          namedAlike_(movies.chunks.size()),
          namedByCode_(movies.chunks.size()),
          namedNearly_(movies.chunks.size()),
          agrees_(codes.StreamCount()),
          exceeds_(codes.StreamCount()),
          soundBytes_(codes.StreamCount()),
          countedBytes_(codes.StreamCount()),
          mapBytes_(codes.StreamCount()),
          whole_(codes.StreamCount()) {
        for (const MovieChunk& chunk : movies.chunks) {
            if (chunk.stream >= 0) mapBytes_[static_cast<size_t>(chunk.stream)] += chunk.size;
            if (const int stream = codes.StreamOf(chunk.id); !chunk.damaged && codes.IsWrittenCode(chunk.id))
                whole_[static_cast<size_t>(stream)].Add({.size = chunk.size});
            if (codes.IsUndeclaredCode(chunk.id)) ++mapUndeclared_[chunk.id];
        }
        nextWhole_.resize(movies.chunks.size(), SIZE_MAX);
        for (size_t k = movies.chunks.size(); k-- > 1;)
            nextWhole_[k - 1] = movies.chunks[k].damaged ? nextWhole_[k] : k;
        walker_.KnowNamedIndexes(movies.named);
    }

    // `entries` are in the index's order. Those of an "idx1" index may belong to any stream; those of an
    // OpenDML index all name `stream`. Before the entries that `gaps` names lie chunks that no entry names.
    AviStreamIndex Merge(std::span<const AviSample> entries, std::span<const size_t> gaps, int stream,
                         bool sound, bool fieldIndex, bool anyStream) {
        if (fieldIndex) return MergeFields(entries, gaps, stream, sound);
        anyStream_ = anyStream;
        // The codes of streams that no header declares, as the index names them whole. An entry at a whole
        // chunk of its size whose code is a declared stream's counts for none: its digits were damaged.
        if (anyStream)
            for (const AviSample& entry : entries)
                if (codes_.IsUndeclaredCode(entry.id) && !NamesDeclaredChunk(entry)) ++undeclared_[entry.id];
        // An entry's digits name its stream, unless its letters are not of that stream's kind and the code
        // is one byte off one of another stream. One whose digits are damaged (no undeclared stream's), at
        // a whole chunk of its size whose code a stream's writer writes and is one byte off the entry's, is
        // that stream's: its place, its size and three bytes of its code agree with the chunk. Not where the
        // entry's code is as near another stream's, or an undeclared code that the index names: the damage
        // may have reached the chunk's digits too.
        const auto namedBy = [&](const AviSample& entry) {
            if (!anyStream) return stream;
            const int digits = codes_.StreamOf(entry.id);
            if (digits < 0 && entry.position >= kChunkHeaderSize)
                if (const size_t k = ChunkAt(entry.position); k != SIZE_MAX) {
                    const MovieChunk& chunk = movies_.chunks[k];
                    if (!codes_.IsUndeclaredCode(entry.id) && !chunk.damaged && chunk.size == entry.size &&
                        codes_.IsWrittenCode(chunk.id) && NearlyCode(chunk.id, entry.id) &&
                        codes_.NearlyWrittenStream(entry.id) == codes_.StreamOf(chunk.id) &&
                        !NearlyUndeclared(entry.id))
                        return codes_.StreamOf(chunk.id);
                    // So is one at a chunk of its size whose own code is damaged otherwise, where both codes
                    // are one byte off one stream's written code and no other's: two damages apart, each of
                    // which left three bytes of that code, even where the entry's digits look like an
                    // undeclared stream's that the map holds no chunk of. Not where the chunk's code stands
                    // in the map more than once: it is an undeclared stream's.
                    if (const int near = codes_.NearlyWrittenStream(entry.id);
                        near >= 0 && chunk.size == entry.size && !codes_.IsWrittenCode(chunk.id) &&
                        chunk.id != entry.id && codes_.NearlyWrittenStream(chunk.id) == near &&
                        (chunk.stream < 0 || chunk.stream == near) && !NearlyUndeclared(entry.id) &&
                        !NearlyUndeclared(chunk.id) && UndeclaredInMap(chunk.id) < 2 &&
                        UndeclaredInMap(entry.id) == 0)
                        return near;
                }
            if (digits < 0 || codes_.IsWrittenCode(entry.id)) return digits;
            // Where two streams' codes are as near, it names neither.
            const int near = codes_.NearlyWrittenStream(entry.id);
            return near >= 0 ? near : near == -2 ? -1 : digits;
        };
        CountAgreement(entries, namedBy);
        for (const AviSample& entry : entries) {
            const size_t k = entry.position >= kChunkHeaderSize ? ChunkAt(entry.position) : SIZE_MAX;
            if (k != SIZE_MAX && movies_.chunks[k].size == entry.size && movies_.chunks[k].id == entry.id)
                namedAlike_[k] = static_cast<uint8_t>(std::min(namedAlike_[k] + 1, 2));
            if (k != SIZE_MAX && movies_.chunks[k].id == entry.id)
                namedByCode_[k] = static_cast<uint8_t>(std::min(namedByCode_[k] + 1, 2));
            if (k != SIZE_MAX && movies_.chunks[k].size == entry.size &&
                NearlyCode(movies_.chunks[k].id, entry.id))
                namedNearly_[k] = static_cast<uint8_t>(std::min(namedNearly_[k] + 1, 2));
        }
        const std::vector<Between> between = Neighbours(entries);
        std::vector<Verdict> verdicts;
        verdicts.reserve(entries.size() + gaps.size());
        auto gapsBefore = [&, gap = gaps.begin()](size_t i) mutable {
            for (; gap != gaps.end() && *gap <= i; ++gap) verdicts.push_back({.stream = stream, .gap = true});
        };
        std::vector<size_t> dropped;
        // The lost verdict at each chunk, or where the index names more samples than the stream's header
        // counts, its dropped frame.
        std::vector<size_t> lostAt(movies_.chunks.size(), SIZE_MAX);
        Count named;
        size_t lostBefore = SIZE_MAX;  // the verdict of the entry before, where it was lost
        size_t ownBefore = SIZE_MAX;   // the verdict of the entry before, where it was one of the stream's
        for (size_t i = 0; i < entries.size(); ++i) {
            gapsBefore(i);
            AviSample next = i + 1 < entries.size() ? entries[i + 1] : AviSample{};
            // An OpenDML index names one stream's chunks: the next chunk in the file is that of the next
            // entry of any stream.
            if (!anyStream) {
                const auto after =
                    std::ranges::upper_bound(movies_.entries, entries[i].position, {}, &AviSample::position);
                if (after != movies_.entries.end()) next = *after;
            }
            Verdict verdict = Judge(entries[i], between[i], next, namedBy(entries[i]));
            if (!verdict.kept && verdict.chunk == SIZE_MAX && anyStream)
                if (const size_t k = UndeclaredChunkBetween(entries, i); k != SIZE_MAX)
                    verdict = {.stream = verdict.stream, .nothing = true, .sample = entries[i], .chunk = k};
            if (!verdict.kept && verdict.chunk == SIZE_MAX && anyStream)
                if (const size_t k = OwnChunkBetween(entries, i, verdict.stream); k != SIZE_MAX) {
                    verdict = {.stream = verdict.stream, .kept = true, .sample = entries[i], .chunk = k};
                    verdict.sample.position = movies_.chunks[k].position;
                }
            // A second entry for one chunk: where one of them is lost and the other kept, the chunk is the
            // kept one's sample alone. So is it where one is a dropped frame, and the index names more
            // samples than the header counts: the damage wiped that entry's size. A lost entry names the
            // chunk at its place, or the damaged chunk that its offset was damaged into.
            if (!verdict.nothing && !verdict.kept && verdict.sample.position >= kChunkHeaderSize)
                verdict.chunk = ChunkAt(verdict.sample.position);
            if (verdict.kept && verdict.sample.size != 0 && verdict.chunk != SIZE_MAX &&
                lostAt[verdict.chunk] != SIZE_MAX && verdicts[lostAt[verdict.chunk]].stream == verdict.stream)
                verdicts[lostAt[verdict.chunk]].repeated = true;
            // Where the index takes turns between streams, a lost entry just before a kept one of its code
            // and size, after one of another code, is a second entry for that chunk whose offset was damaged.
            if (verdict.kept && verdict.sample.size != 0 && i >= 2 && lostBefore != SIZE_MAX &&
                lostBefore + 1 == verdicts.size() && entries[i - 1].id == entries[i].id &&
                entries[i - 1].size == entries[i].size && entries[i - 2].id != entries[i].id &&
                verdicts[lostBefore].stream == verdict.stream)
                verdicts[lostBefore].repeated = true;
            // Two lost entries in a row of one code and offset are one chunk's, named twice.
            if (!verdict.kept && !verdict.nothing && i >= 1 && lostBefore != SIZE_MAX &&
                lostBefore + 1 == verdicts.size() && entries[i - 1].id == entries[i].id &&
                entries[i - 1].position == entries[i].position &&
                verdicts[lostBefore].stream == verdict.stream)
                verdict.repeated = true;
            // Two entries in a row at one place, both of the stream, are one chunk's, named twice, whatever
            // damage did to their codes and sizes, where the stream's entries are not as many as its header
            // counts: a writer names each chunk once, and one that drops a frame at the place of the frame
            // before counts it in the header. The one that keeps the chunk with a size holds, else the first.
            if (!verdict.nothing && i >= 1 && ownBefore != SIZE_MAX && ownBefore + 1 == verdicts.size() &&
                entries[i].position != kNamesNothing && entries[i - 1].position == entries[i].position &&
                verdict.stream == stream && verdicts[ownBefore].stream == stream && !Agrees(stream)) {
                const auto holds = [](const Verdict& v) { return v.kept && v.sample.size != 0; };
                if (holds(verdict) && !holds(verdicts[ownBefore]))
                    verdicts[ownBefore].repeated = true;
                else
                    verdict.repeated = true;
            }
            lostBefore = SIZE_MAX;
            ownBefore = SIZE_MAX;
            if (verdict.nothing) {
                // A chunk that an entry gives to no stream of ours is not filled in as one.
                if (verdict.chunk != SIZE_MAX) covered_[verdict.chunk] = true;
                // One of the stream that names no chunk still tells the size of the chunk that fills its gap.
                if (verdict.chunk == SIZE_MAX && verdict.stream == stream && verdict.sample.size != 0) {
                    verdict.stray = true;
                    verdicts.push_back(verdict);
                }
                continue;
            }
            if (verdict.kept && verdict.chunk != SIZE_MAX) {
                if (verdict.sample.size == 0) {
                    // One of no stream of ours hides nothing: it may have been any stream's.
                    if (verdict.stream >= 0) dropped.push_back(verdict.chunk);
                } else {
                    covered_[verdict.chunk] = true;
                    heldSize_[verdict.chunk] = verdict.sample.size;
                }
            }
            if (verdict.stream == stream && !codes_.IsPaletteChange(verdict.sample.id, verdict.sample.size)) {
                if ((!verdict.kept || (verdict.sample.size == 0 && Exceeds(stream))) &&
                    verdict.chunk != SIZE_MAX)
                    lostAt[verdict.chunk] = verdicts.size();
                if (!verdict.kept) lostBefore = verdicts.size();
                ownBefore = verdicts.size();
                verdicts.push_back(verdict);
                if (verdict.kept) named.Add(verdict.sample);
            }
        }
        // A dropped frame's chunk is not shown, unless an entry of its size names it.
        for (const size_t chunk : dropped) covered_[chunk] = true;
        // Where the stream's header counts more samples than the index names, the chunks that no entry names
        // are samples in their places; where they agree, the index holds alone.
        const bool short_ = named.Below(codes_.Shape(stream));
        gapsBefore(SIZE_MAX);
        std::erase_if(verdicts, [](const Verdict& verdict) { return verdict.repeated; });
        return Fill(verdicts, stream, sound, short_);
    }

private:
    struct Verdict {
        int stream = -1;  // to which the entry belongs
        bool kept = false;
        bool gap = false;       // chunks that no entry names
        bool nothing = false;   // it names no chunk, where the map is whole around its place
        bool repeated = false;  // lost, where another entry kept the chunk at its place
        bool stray = false;     // it names nothing, and is no sample, but its size may be a chunk's
        AviSample sample;
        size_t chunk = SIZE_MAX;  // the map's chunk that it names
    };

    // The samples of a stream that an index names, against what its header counts.
    struct Count {
        uint64_t entries = 0, bytes = 0;
        void Add(const AviSample& sample) {
            ++entries;
            bytes += sample.size;
        }
        bool Agrees(const StreamShape& shape) const {
            return shape.length != 0 &&
                   (entries == shape.length || (shape.block != 0 && bytes / shape.block == shape.length));
        }
        bool Below(const StreamShape& shape) const {
            return entries < shape.length && (shape.block == 0 || bytes / shape.block < shape.length);
        }
        bool Above(const StreamShape& shape) const {
            return shape.length != 0 && entries > shape.length &&
                   (shape.block == 0 || bytes / shape.block > shape.length);
        }
    };

    // Which streams' entries, as they name them, are as many as their headers count. An entry at a whole
    // chunk of the map counts that chunk's size: one damaged size does not outweigh every other entry.
    template <typename NamedBy>
    void CountAgreement(std::span<const AviSample> entries, NamedBy namedBy) {
        std::vector<Count> counts(codes_.StreamCount());
        std::vector<uint64_t> entryBytes(codes_.StreamCount());
        for (const AviSample& entry : entries) {
            const int named = namedBy(entry);
            if (named >= 0 && !codes_.IsPaletteChange(entry.id, entry.size)) {
                AviSample counted = entry;
                if (const size_t k = entry.position >= kChunkHeaderSize ? ChunkAt(entry.position) : SIZE_MAX;
                    entry.size != 0 && k != SIZE_MAX && !movies_.chunks[k].damaged)
                    counted.size = movies_.chunks[k].size;
                counts[static_cast<size_t>(named)].Add(counted);
                entryBytes[static_cast<size_t>(named)] += entry.size;
            }
        }
        for (size_t i = 0; i < counts.size(); ++i) {
            agrees_[i] = counts[i].Agrees(codes_.Shape(static_cast<int>(i)));
            exceeds_[i] = counts[i].Above(codes_.Shape(static_cast<int>(i)));
            soundBytes_[i] = entryBytes[i];
            countedBytes_[i] = counts[i].bytes;
        }
    }
    bool Agrees(int stream) const { return stream >= 0 && agrees_[static_cast<size_t>(stream)]; }
    // Whether the index names chunks of a stream that no header declares by this code: damage seldom makes
    // one code twice.
    bool IsUndeclaredStream(uint32_t id) const {
        const auto found = undeclared_.find(id);
        return found != undeclared_.end() && found->second >= 2;
    }
    // Whether a chunk's code, one that a declared stream's writer writes, outvotes the undeclared code of
    // the entry at its place where no chunk of the map bears that code: the same damage to two entries'
    // digits made the undeclared stream, and the file holds none of its chunks.
    bool DeclaredCodeAgainstIndex(uint32_t chunkId, uint32_t entryId) const {
        return codes_.IsWrittenCode(chunkId) && !mapUndeclared_.contains(entryId);
    }
    // The chunks of the map that bear a code of a stream that no header declares.
    size_t UndeclaredInMap(uint32_t id) const {
        const auto found = mapUndeclared_.find(id);
        return found == mapUndeclared_.end() ? 0 : found->second;
    }
    // Whether a code is one byte off that of a stream that no header declares but the index names.
    bool NearlyUndeclared(uint32_t id) const {
        return std::ranges::any_of(undeclared_, [&](const auto& counted) {
            return counted.second >= 2 && NearlyCode(id, counted.first);
        });
    }
    bool Exceeds(int stream) const { return stream >= 0 && exceeds_[static_cast<size_t>(stream)]; }
    // Whether the whole chunks of a stream's code are as many as its header counts without `chunk`, one of
    // them, and more with it.
    bool WholeAgreeWithout(int stream, const MovieChunk& chunk) const {
        const StreamShape& shape = codes_.Shape(stream);
        Count without = whole_[static_cast<size_t>(stream)];
        if (without.Agrees(shape) || without.entries == 0 || without.bytes < chunk.size) return false;
        --without.entries;
        without.bytes -= chunk.size;
        return without.Agrees(shape);
    }
    // Whether the chunks that the map gives a sound stream hold just the sound that its header counts.
    bool HoldsItsLength(int stream) const {
        if (stream < 0) return false;
        const StreamShape& shape = codes_.Shape(stream);
        return shape.kind == StreamShape::Kind::kSound && shape.block != 0 && shape.length != 0 &&
               mapBytes_[static_cast<size_t>(stream)] == uint64_t{shape.length} * shape.block;
    }
    // Whether a sound stream's entries name more sample frames than its header counts, or fewer.
    bool NamesMoreSound(int stream) const { return SoundAgainstHeader(stream) > 0; }
    // The bytes that a sound stream's entries name past what its header counts, or 0.
    uint64_t ExcessSound(int stream) const {
        if (!NamesMoreSound(stream)) return 0;
        const StreamShape& shape = codes_.Shape(stream);
        return soundBytes_[static_cast<size_t>(stream)] - uint64_t{shape.length} * shape.block;
    }
    bool NamesLessSound(int stream) const { return SoundAgainstHeader(stream) < 0; }
    // Whether a stream's entries name more than its header counts by at least about one entry's: pictures
    // by one or more, sound by more than half its bytes.
    bool NamesMoreBy(int stream, const AviSample& entry) const {
        const StreamShape& shape = codes_.Shape(stream);
        if (shape.kind != StreamShape::Kind::kSound) return Exceeds(stream);
        const uint64_t counted = countedBytes_[static_cast<size_t>(stream)];
        const uint64_t stated = uint64_t{shape.length} * shape.block;
        return stated != 0 && counted > stated + entry.size / 2;
    }
    int SoundAgainstHeader(int stream) const {
        if (stream < 0) return 0;
        const StreamShape& shape = codes_.Shape(stream);
        if (shape.kind != StreamShape::Kind::kSound || shape.block == 0 || shape.length == 0) return 0;
        const uint64_t frames = soundBytes_[static_cast<size_t>(stream)] / shape.block;
        return frames > shape.length ? 1 : frames < shape.length ? -1 : 0;
    }

    // The stream of the chunk at an entry's place: where the index agrees with the stream's header the entry
    // says it, else the chunk's evidence with the entry's vote among it. So does the chunk's evidence where
    // the stream cannot hold the size: one entry's digits damaged off the stream and another's onto it make
    // the count agree as well, and a whole code of another stream that its size fits outvotes them.
    int OwnerOf(const MovieChunk& chunk, int named, uint64_t size) const {
        if (Agrees(named) && codes_.Fits(named, size)) return named;
        if (Agrees(named) && (chunk.damaged || !codes_.IsWrittenCode(chunk.id))) return -1;
        // In an index of every stream, a whole code of another sound stream whose entries name less sound
        // than its header counts, where the entry's stream's name more: the entry's digits were damaged. A
        // damaged size does not make the code less whole.
        if (const int digits = codes_.StreamOf(chunk.id); anyStream_ && codes_.IsWrittenCode(chunk.id) &&
                                                          digits != named && NamesMoreSound(named) &&
                                                          NamesLessSound(digits) && codes_.Fits(digits, size))
            return digits;
        const int owner = codes_.Vote(chunk.id, size, named);
        return owner != named && Agrees(owner) ? -1 : owner;
    }

    // The code of a sample of `stream`: the chunk's own where it is one that the stream's writer writes.
    uint32_t CodeOf(uint32_t chunkId, uint32_t entryId, int stream) const {
        if (codes_.IsWrittenCode(chunkId) && codes_.StreamOf(chunkId) == stream) return chunkId;
        if (codes_.IsWrittenCode(entryId) && codes_.StreamOf(entryId) == stream) return entryId;
        const uint32_t digits = StreamDigits(static_cast<size_t>(stream));
        return digits |
               (codes_.Shape(stream).kind == StreamShape::Kind::kSound ? FourCc("00wb") : FourCc("00dc")) >>
                   16 << 16;
    }

    // The places that the nearest entries before and after an entry of an "idx1" index name, of those that
    // name a chunk of the map; 0 where there is none.
    struct Between {
        uint64_t before = 0, after = 0;
    };
    std::vector<Between> Neighbours(std::span<const AviSample> entries) {
        std::vector<Between> between(entries.size());
        if (!anyStream_ || entries.empty()) return between;
        std::vector<bool> namesChunk(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) namesChunk[i] = ChunkAt(entries[i].position) != SIZE_MAX;
        for (size_t i = 1; i < entries.size(); ++i)
            between[i].before = namesChunk[i - 1] ? entries[i - 1].position : between[i - 1].before;
        for (size_t i = entries.size() - 1; i-- > 0;)
            between[i].after = namesChunk[i + 1] ? entries[i + 1].position : between[i + 1].after;
        return between;
    }

    // `named` is the stream that the entry names; `next` is the entry of the next chunk in the file, or
    // none at place 0.
    Verdict Judge(AviSample entry, Between between, const AviSample& next, int named) {
        const uint64_t nextEntry = next.position;
        const Verdict lost{.stream = named, .sample = entry};
        const Verdict none{.stream = named, .nothing = true, .sample = entry};
        if (entry.position >= fileSize_ && entry.size != 0) return none;
        // Nor does one whose place lies outside every "movi" list, as in the index itself: no chunk of a
        // stream stands there. Where it was a chunk's own entry, the stream's header counts that chunk.
        if (entry.size != 0 && !ListOf(entry.position, 0)) return none;
        size_t found = entry.position >= kChunkHeaderSize ? ChunkAt(entry.position) : SIZE_MAX;
        // An entry whose place is the header of a damaged chunk of the map, of that chunk's size and stream,
        // and between the chunks that its neighbours name, names that chunk: a body never begins on a header,
        // so damage took one header's length off its offset.
        if (found == SIZE_MAX && entry.size != 0 && entry.position > between.before &&
            (between.after == 0 || entry.position < between.after))
            if (const size_t k = ChunkAt(entry.position + kChunkHeaderSize); k != SIZE_MAX) {
                const MovieChunk& chunk = movies_.chunks[k];
                if (chunk.damaged && !covered_[k] && chunk.size == entry.size && chunk.stream == named &&
                    named >= 0) {
                    entry.position += kChunkHeaderSize;
                    found = k;
                }
            }
        // The index orders: an entry of "idx1" at a chunk past the one that the entry after it names, where
        // another entry names that chunk by its size and its code, or one byte off that code, had its offset
        // damaged onto it and names no sample. The chunk is the other entry's, whole or with its code
        // damaged; the one that this entry named is in the map. So is one at a whole chunk there whose sizes
        // are not the entry's: its place, its size and the index's order all say it is another's. So is one
        // of the chunk's code where another entry of that code names it, whatever that one's size says.
        if (anyStream_ && found != SIZE_MAX && between.after != 0 && entry.position > between.after &&
            (namedNearly_[found] > (NearlyCode(movies_.chunks[found].id, entry.id) &&
                                    movies_.chunks[found].size == entry.size) ||
             (namedByCode_[found] > 1 && movies_.chunks[found].id == entry.id) ||
             (!movies_.chunks[found].damaged && entry.size != 0 && movies_.chunks[found].size != entry.size &&
              movies_.chunks[found].statedSize != entry.size)))
            return none;
        // The index orders: an entry of "idx1" that names no chunk of the map, whose place lies before the
        // chunk that an entry before it names or past one that an entry after it names, was damaged, and
        // hides nothing there. Where it was a chunk's own entry, the stream's header counts that chunk.
        if (found == SIZE_MAX && entry.size != 0 &&
            (entry.position < between.before || (between.after != 0 && entry.position > between.after)))
            return none;
        // Nor one longer than the file where no chunk of the map stands at its place: no chunk of its size is
        // stored anywhere, and its length as silence would put every later sample of the stream past what
        // the stream's stored bytes can hold.
        if (entry.size > fileSize_ && found == SIZE_MAX) return none;
        // Nor an OpenDML entry at a chunk that another stream's entry names with the chunk's size, where its
        // own size is another: its offset was damaged onto that chunk, and the chunk that it named is in the
        // map.
        if (!anyStream_ && found != SIZE_MAX && entry.size != 0 && entry.size != movies_.chunks[found].size &&
            NamedBy(movies_.chunks[found], named, false))
            return none;
        // Nor one at no chunk's place where the index names more samples than the stream's header counts:
        // damage wiped a size and moved an offset, and the header's count leaves no room for a dropped frame.
        // Nor one inside a chunk of the map, or whose header would lie inside one: its offset was damaged.
        if (entry.size == 0 && found == SIZE_MAX &&
            (entry.position >= fileSize_ || InsideChunk(entry.position) ||
             (entry.position >= kChunkHeaderSize && InsideChunk(entry.position - kChunkHeaderSize)) ||
             Exceeds(named)))
            return none;
        // Nor one of any size whose code no writer writes, at a damaged chunk that its evidence gives to
        // another stream, where the index names more samples than the stream's header counts: its code was
        // damaged, and only its digits speak for the stream.
        if (entry.size != 0 && found != SIZE_MAX && Exceeds(named) && !codes_.IsWrittenCode(entry.id) &&
            movies_.chunks[found].damaged && movies_.chunks[found].stream >= 0 &&
            movies_.chunks[found].stream != named)
            return none;
        // Where the index names more samples than the stream's header counts, one of size 0 at a chunk that
        // an entry named already is a second entry for that chunk.
        if (entry.size == 0 && found != SIZE_MAX && covered_[found] && Exceeds(named)) return none;
        if (entry.size == 0) {
            // A dropped frame: the chunk at its place, if there is one, is not shown. A whole chunk of the
            // stream is not hidden by a size that damage wiped.
            // An entry whose code no writer writes, at a whole chunk whose code is another stream's, is that
            // chunk's entry: only its digits speak for the stream that they name, and damage that wiped its
            // size reached its code too.
            if (found != SIZE_MAX && !covered_[found] && named >= 0 && !codes_.IsWrittenCode(entry.id) &&
                codes_.NearlyWrittenStream(entry.id) < 0 && !movies_.chunks[found].damaged &&
                movies_.chunks[found].size != 0 && codes_.IsWrittenCode(movies_.chunks[found].id) &&
                codes_.StreamOf(movies_.chunks[found].id) != named) {
                named = codes_.StreamOf(movies_.chunks[found].id);
                if (!codes_.Fits(named, movies_.chunks[found].size)) return none;
            }
            // Nor is a whole chunk hidden by an entry whose code names none of our streams. A whole chunk
            // that another stream's OpenDML entry names with its size is that stream's: the damage wiped this
            // entry's size and moved its offset onto it, and the entry is a dropped frame in its place.
            const bool whole =
                found != SIZE_MAX && !covered_[found] && !movies_.chunks[found].damaged &&
                movies_.chunks[found].size != 0 &&
                (named >= 0 ? OwnerOf(movies_.chunks[found], named, movies_.chunks[found].size) == named
                            : movies_.chunks[found].stream >= 0) &&
                !(!anyStream_ && NamedBy(movies_.chunks[found], named, false));
            // A damaged chunk that its evidence gives to a sound stream keeps its time: it is lost as long
            // as the map says, not dropped. So does one that its evidence gives no stream, whose letters
            // are the entry's and whose size the stream can hold.
            if (!whole && found != SIZE_MAX && !covered_[found] && movies_.chunks[found].damaged &&
                named >= 0 &&
                (movies_.chunks[found].stream == named ||
                 (movies_.chunks[found].stream < 0 &&
                  HighHalf(movies_.chunks[found].id) == HighHalf(entry.id) &&
                  codes_.Fits(named, movies_.chunks[found].size))) &&
                codes_.Shape(named).kind == StreamShape::Kind::kSound) {
                movedTo_[found] = true;
                Verdict silence = lost;
                silence.sample.size = movies_.chunks[found].size;
                return silence;
            }
            if (!whole) {
                // A dropped frame at a damaged chunk stands for it: an entry into its payload is a stray one.
                if (found != SIZE_MAX && movies_.chunks[found].damaged) movedTo_[found] = true;
                return {.stream = named, .kept = true, .sample = entry, .chunk = found};
            }
            entry.size = movies_.chunks[found].size;
        }
        if (found != SIZE_MAX && covered_[found]) return none;  // a second entry for one chunk
        // Inside a damaged chunk that a lost entry stands for already, where no header like the entry's own
        // stands: a stray entry into its payload.
        if (found == SIZE_MAX && entry.position >= kChunkHeaderSize) {
            const auto around =
                std::ranges::upper_bound(movies_.chunks, entry.position, {}, &MovieChunk::position);
            const auto k = static_cast<size_t>(around - movies_.chunks.begin());
            const auto header = walker_.Reader().HeaderAt(entry.position - kChunkHeaderSize);
            if (k > 0 && movedTo_[k - 1] &&
                entry.position < PaddedEnd(movies_.chunks[k - 1].position, movies_.chunks[k - 1].size) &&
                !(header && NearlyCode(header->id, entry.id)))
                return none;
        }
        // OpenDML entries name chunks that do not overlap: one inside the chunk that another entry names at
        // its place, with its size, had its offset damaged, and is no sample: the chunk that it named is in
        // the map.
        if (!anyStream_ && found == SIZE_MAX && InsideNamedChunk(entry.position)) return none;
        const ChunkPlace* list = ListOf(entry.position, entry.size);
        // Inside the payload of a chunk where the map is whole around it, whatever its size says.
        if (!list && found == SIZE_MAX && entry.position >= kChunkHeaderSize && ListOf(entry.position, 0) &&
            !MayHideChunk(entry.position - kChunkHeaderSize))
            return none;
        // A whole chunk at its place outvotes a size that overruns the list, unless another entry names
        // the chunk by its code where this one's code is another: this entry's offset and its size were
        // damaged, and the chunk is the other's.
        if (!list && found != SIZE_MAX && !movies_.chunks[found].damaged &&
            !(namedByCode_[found] && movies_.chunks[found].id != entry.id)) {
            entry.size = movies_.chunks[found].size;
            list = ListOf(entry.position, entry.size);
        }
        if (!list) {
            // Nor does one whose code no writer writes and whose size its digits' stream cannot hold, at a
            // damaged chunk that its evidence gives to another stream: the damage reached the entry's digits
            // and its size, and the chunk is the other stream's.
            if (found != SIZE_MAX && movies_.chunks[found].damaged && named >= 0 &&
                movies_.chunks[found].stream >= 0 && movies_.chunks[found].stream != named &&
                !codes_.IsWrittenCode(entry.id) && !codes_.Fits(named, entry.size))
                return none;
            // A lost entry at a damaged chunk stands for it: it is lost in its place.
            if (found != SIZE_MAX && movies_.chunks[found].damaged) movedTo_[found] = true;
            return lost;
        }

        if (found != SIZE_MAX) {
            if (covered_[found]) return none;  // a second entry for one chunk
            const MovieChunk& chunk = movies_.chunks[found];
            // A whole chunk of another size than the entry's, that another entry of the stream names with
            // its own size, or by its code and its size: this entry's offset was damaged onto that chunk,
            // and the other is its entry. Where the index names more samples than the stream's header
            // counts, it was a stray entry, and names no sample.
            if (!chunk.damaged && chunk.size != entry.size && chunk.statedSize != entry.size &&
                (namedAlike_[found] || (!anyStream_ && NamedBy(chunk, named, true))))
                return Exceeds(named) ? none : lost;
            // A whole chunk that its code and its size give to another stream is not that of an entry of
            // another size. Where the index names more samples than the entry's stream's header counts, the
            // entry was a stray one whose offset or code was damaged, and names no sample. So was one whose
            // code no writer writes and whose size the stream that its digits name cannot hold: the damage
            // reached the chunk's own entry, its code and its size, and left no sample of that stream.
            if (!chunk.damaged && named >= 0 && chunk.size != entry.size && chunk.statedSize != entry.size &&
                codes_.IsWrittenCode(chunk.id) && codes_.StreamOf(chunk.id) != named &&
                codes_.Fits(codes_.StreamOf(chunk.id), chunk.size))
                return Exceeds(named) || (!codes_.IsWrittenCode(entry.id) && !codes_.Fits(named, entry.size))
                           ? none
                           : lost;
            // An entry of an undeclared stream at a chunk whose code is damaged one byte off the entry's, or,
            // where their sizes agree, with the entry's letters and no digits left or, behind a whole size,
            // two bytes of the entry's code and no more of a declared stream's: the chunk is that stream's,
            // whatever the entry's size. So is a
            // chunk of the entry's size where each code is one byte off that stream's: two damages seldom
            // leave three bytes of one code in both.
            if (const uint32_t undeclared = named < 0 ? UndeclaredCodeOf(entry.id) : 0;
                named < 0 && (chunk.damaged || !codes_.IsWrittenCode(chunk.id)) &&
                ((IsUndeclaredStream(entry.id) &&
                  ((NearlyCode(chunk.id, entry.id) && !DeclaredCodeAgainstIndex(chunk.id, entry.id)) ||
                   (chunk.size == entry.size && !IsDigit(chunk.id & 0xFF) && !IsDigit(chunk.id >> 8 & 0xFF) &&
                    HighHalf(chunk.id) == HighHalf(entry.id)) ||
                   (chunk.size == entry.size && chunk.statedSize == chunk.size &&
                    SameBytes(chunk.id, entry.id) >= std::max(2, codes_.Likeness(chunk.id)) &&
                    !codes_.IsWrittenCode(chunk.id)))) ||
                 (undeclared != 0 && chunk.size == entry.size && NearlyCode(chunk.id, undeclared) &&
                  !DeclaredCodeAgainstIndex(chunk.id, undeclared))))
                return {.stream = named, .nothing = true, .sample = entry, .chunk = found};
            // So is one where the entry's code and the chunk's, of one size, are each one byte off that
            // stream's and off a declared stream's alike, where the whole chunks of the declared stream's
            // code are as many as its header counts already: two damages seldom leave three bytes of one
            // code in both, and the declared stream has no room for the chunk.
            if (const int near = codes_.NearlyWrittenStream(chunk.id);
                near >= 0 && !codes_.IsWrittenCode(entry.id) && !codes_.IsWrittenCode(chunk.id) &&
                chunk.size == entry.size && NearlyUndeclared(entry.id) && NearlyUndeclared(chunk.id) &&
                whole_[static_cast<size_t>(near)].Agrees(codes_.Shape(near)))
                return {.stream = named, .nothing = true, .sample = entry, .chunk = found};
            // So is a whole chunk of a declared stream's code one byte off the entry's, of the entry's size,
            // where the declared stream's whole chunks are more than its header counts by just this one: its
            // digits were damaged, and the index names the undeclared stream's code often.
            if (const int digits = codes_.StreamOf(chunk.id);
                named < 0 && !chunk.damaged && codes_.IsWrittenCode(chunk.id) && chunk.size == entry.size &&
                IsUndeclaredStream(entry.id) && NearlyCode(chunk.id, entry.id) &&
                WholeAgreeWithout(digits, chunk))
                return {.stream = named, .nothing = true, .sample = entry, .chunk = found};
            // A whole chunk of an undeclared stream that the index names elsewhere is that stream's, whatever
            // the code of the entry at its place, where the entry's stream names more than its header
            // counts, by about this entry, or cannot hold its size: else the chunk's digits were damaged. So
            // is one whose code, none that a declared stream's writer writes, is one byte off that stream's
            // and further off the entry's stream's: the damage reached the code and the entry's digits.
            if (named >= 0 && (NamesMoreBy(named, entry) || !codes_.Fits(named, entry.size)) &&
                chunk.statedSize == chunk.size && chunk.size == entry.size &&
                ((codes_.IsUndeclaredCode(chunk.id) && IsUndeclaredStream(chunk.id)) ||
                 (!codes_.IsWrittenCode(chunk.id) && NearlyUndeclared(chunk.id) &&
                  codes_.LikenessTo(chunk.id, named) < 3)))
                return {.stream = named, .nothing = true, .sample = entry, .chunk = found};
            // A stated size that fits no stream of its code is as doubtful as a damaged one.
            const int digits = codes_.StreamOf(chunk.id);
            const bool fits = digits >= 0 && codes_.Fits(digits, chunk.size);
            int owner = OwnerOf(chunk, named, chunk.damaged || !fits ? entry.size : chunk.size);
            // A damaged chunk whose stated size leads on and is its entry's, where the entry's code is none
            // that a writer writes and its digits name a stream that cannot hold that size: the damage
            // reached the entry's digits too, and the chunk is that of the stream that its evidence gives it.
            if (owner < 0 && named >= 0 && chunk.damaged && chunk.stream >= 0 && chunk.stream != named &&
                chunk.statedSize == chunk.size && chunk.size == entry.size &&
                !codes_.IsWrittenCode(entry.id) && !codes_.Fits(named, entry.size) &&
                codes_.Fits(chunk.stream, entry.size))
                owner = chunk.stream;
            // Where the index names more samples than the stream's header counts, a whole chunk that agrees
            // with its entry on a size that the stream's format cannot fit is none of its samples, whatever
            // the codes say. So is one whose whole code is another stream's that fits the size, where the
            // entry's code is damaged: its digits were.
            if (owner < 0 && named >= 0 && !chunk.damaged && chunk.size == entry.size &&
                !codes_.Fits(named, chunk.size) &&
                (Exceeds(named) || (codes_.IsWrittenCode(chunk.id) && !codes_.IsWrittenCode(entry.id) &&
                                    codes_.Fits(codes_.StreamOf(chunk.id), chunk.size))))
                return none;
            if (owner < 0) {
                // A lost entry at a damaged chunk stands for it: an entry into its payload is a stray one.
                if (chunk.damaged) movedTo_[found] = true;
                return lost;
            }
            Verdict kept{.stream = owner, .kept = true, .sample = entry, .chunk = found};
            kept.sample.id = CodeOf(chunk.id, entry.id, owner);
            // A palette change of the one size of the stream's pictures, whose entry names a picture: one
            // letter of the picture's code was damaged.
            if (codes_.IsPaletteChange(chunk.id, chunk.size) && codes_.IsWrittenCode(entry.id) &&
                !codes_.IsPaletteChange(entry.id, entry.size) && codes_.StreamOf(entry.id) == owner &&
                codes_.Shape(owner).IsPictureSize(chunk.size))
                kept.sample.id = entry.id;
            const uint64_t listEnd = list->position + list->size;
            // Where the map's chunks of a sound stream hold just the sound that its header counts, an entry
            // longer than its chunk that ends in the room behind it, room that reaches the end of the list,
            // takes in none of the chunk's: the map's size holds, as that of a chunk whose code is damaged.
            if (owner == named && entry.size > chunk.size && HoldsItsLength(named) &&
                codes_.Fits(owner, chunk.size) && entry.position + entry.size <= listEnd &&
                walker_.OnlyZeros(chunk.position + chunk.size, listEnd)) {
                kept.sample.size = chunk.size;
                return kept;
            }
            if (chunk.damaged) {
                // Only an entry of the stream whose size leads on settles a damaged chunk; against a chunk
                // whose own size led on to a code, it must lead on to a code too, not into zeros.
                const auto follower = chunk.statedSize == chunk.size ? MovieWalker::Follower::kCode
                                                                     : MovieWalker::Follower::kAnyChunk;
                // A damaged size before room that reaches the end of the list, where the stream's entries
                // name more sound than its header counts: an entry that ends just that much into the room
                // is that much too long.
                if (const uint64_t excess = ExcessSound(named);
                    owner == named && excess != 0 && excess < entry.size && chunk.statedSize != chunk.size &&
                    codes_.Fits(owner, entry.size - excess) &&
                    walker_.OnlyZeros(entry.position + entry.size - excess, listEnd)) {
                    kept.sample.size = static_cast<uint32_t>(entry.size - excess);
                    return kept;
                }
                // An entry that takes in the next chunk of the map, whole or named by its own entry at its
                // place with its size, or a standard index that a super index names there, is outvoted by
                // that chunk's own code and size: the damaged chunk is lost in the room up to it. So is one
                // that takes in the header of a list or of room that the chunk's size leads to, stated or
                // found by the walk, where that header's size leads on.
                if (const size_t k = found + 1;
                    entry.size != chunk.size &&
                    ((k < movies_.chunks.size() && (!movies_.chunks[k].damaged || namedNearly_[k]) &&
                      movies_.chunks[k].position < listEnd &&
                      movies_.chunks[k].position - kChunkHeaderSize < entry.position + entry.size) ||
                     SwallowsNamedIndex(chunk, entry) ||
                     SwallowsHeaderBehind(chunk, entry.position + entry.size, listEnd, true))) {
                    movedTo_[found] = true;
                    Verdict room = lost;
                    room.sample.size = chunk.size;
                    return room;
                }
                // An entry that differs from the chunk's own size, one that led on, only by the pad byte
                // ends where that size does: the damage reached the code and one of the sizes, and the pad
                // byte is no payload, whichever of them counts it. So against the room up to the next chunk
                // where the chunk's size led nowhere: a byte that is not zero is no pad byte but the last
                // of the chunk's payload, so an entry one byte short of the room was damaged.
                if (entry.size != chunk.size && PaddedEnd(0, entry.size) == PaddedEnd(0, chunk.size)) {
                    kept.sample.size = WithoutPadByte(chunk, entry.size, listEnd);
                    if (codes_.Fits(owner, kept.sample.size)) return kept;
                }
                const bool settles = chunk.size == entry.size ||
                                     (owner == named && EntryLeadsOn(entry, nextEntry, listEnd, follower) &&
                                      !SwallowsNextChunk(chunk, entry));
                // A damaged size whose room reaches just the chunk that the next entry names holds the
                // chunk's place; an entry that ends short of that room was damaged too. So does one whose
                // room reaches just the next chunk of the map, a whole one, where the entry ends at no code.
                const uint64_t roomEnd = PaddedEnd(chunk.position, chunk.size) + kChunkHeaderSize;
                const bool roomMeetsNext =
                    chunk.statedSize != chunk.size && PaddedEnd(0, entry.size) < PaddedEnd(0, chunk.size) &&
                    (roomEnd == nextEntry ||
                     (found + 1 < movies_.chunks.size() && !movies_.chunks[found + 1].damaged &&
                      movies_.chunks[found + 1].position == roomEnd &&
                      !EntryLeadsOn(entry, nextEntry, listEnd, MovieWalker::Follower::kCode)));
                // An entry that names just the room of a damaged chunk of sound of one-byte sample frames,
                // where the chunk's stated size is odd and the room ends in a zero: that zero is the pad
                // byte that writers add, as the stated size's low bit says, and the entry's was damaged.
                if (settles && !roomMeetsNext && owner == named && soundBlock_ == 1 &&
                    chunk.size == entry.size && entry.size % 2 == 0 && chunk.statedSize % 2 != 0 &&
                    codes_.Shape(owner).kind == StreamShape::Kind::kSound) {
                    kept.sample.size = Lost(chunk).size;
                    return kept;
                }
                if (settles && !roomMeetsNext && codes_.Fits(owner, entry.size)) return kept;
                movedTo_[found] = true;  // lost in its place
                if (roomMeetsNext && owner == named) {
                    Verdict room = lost;
                    room.sample.size = chunk.size;
                    return room;
                }
                return lost;
            }
            // Where the header and the entry agree, nothing better is known, unless they say more than the
            // stream's pictures can hold: then the picture's own size holds where it leads on. A chunk that
            // holds less than a picture is a writer's short one.
            if (chunk.size == entry.size || chunk.statedSize == entry.size) {
                // Unless the size led nowhere and takes in the next chunk of the map, whole: the same damage
                // reached the header and the entry, and the chunk is lost in the room up to that chunk.
                if (chunk.statedSize != chunk.size && SwallowsNextChunk(chunk, entry)) {
                    movedTo_[found] = true;
                    Verdict room = lost;
                    room.sample.size = chunk.size;
                    return room;
                }
                if (codes_.Fits(owner, entry.size)) return kept;
                // Sound that holds no whole number of sample frames, where the size that the walk found
                // does: both stated sizes were damaged alike.
                if (codes_.Shape(owner).kind == StreamShape::Kind::kSound && chunk.size != entry.size &&
                    codes_.Fits(owner, chunk.size)) {
                    kept.sample.size = chunk.size;
                    return kept;
                }
                bool over = false;
                for (const uint32_t size : codes_.Shape(owner).PictureSizes()) {
                    if (size == 0 || size >= entry.size) continue;
                    over = true;
                    if (walker_.LeadsOn(chunk.position, PaddedEnd(chunk.position, size), listEnd,
                                        MovieWalker::Follower::kCode)) {
                        kept.sample.size = size;
                        return kept;
                    }
                }
                return over ? lost : kept;
            }
            if (owner != named) return lost;
            kept.sample.size = SizeOf(chunk, entry, next, listEnd, named);
            return codes_.Fits(owner, kept.sample.size) ? kept : lost;
        }
        if (!MayHideChunk(entry.position - kChunkHeaderSize)) return none;  // inside a chunk's body
        // Chunks do not overlap: an entry whose header or body would take in the header of the next whole
        // chunk of the map had its offset damaged, and names nothing there.
        if (TakesInWholeHeader(entry)) return none;
        // No chunk of the map begins here: a damaged code or the damaged size of a chunk before hid it.
        // Lost, it is as long as the room up to the next chunk of the map, where the entry's size is damaged
        // too.
        // Inside a damaged chunk of the map that the stream's evidence gives it, of the entry's size or of
        // that and its pad byte: the entry's offset was damaged, and it names that chunk.
        if (const auto around =
                std::ranges::upper_bound(movies_.chunks, entry.position, {}, &MovieChunk::position);
            around != movies_.chunks.begin()) {
            const MovieChunk& chunk = *(around - 1);
            const auto k = static_cast<size_t>(around - movies_.chunks.begin()) - 1;
            if (chunk.damaged && !covered_[k] && named >= 0 && chunk.stream == named &&
                PaddedEnd(0, chunk.size) == PaddedEnd(0, entry.size) &&
                entry.position < chunk.position + chunk.size) {
                // A second such entry is a stray one.
                if (movedTo_[k]) return none;
                movedTo_[k] = true;
                Verdict moved = lost;
                moved.sample.position = chunk.position;
                return moved;
            }
        }
        Verdict hidden = lost;
        if (const uint64_t room = RoomAt(entry.position);
            room != entry.size && named >= 0 && room > 0 && room < UINT32_MAX && codes_.Fits(named, room))
            hidden.sample.size = static_cast<uint32_t>(room);
        const auto header = walker_.Reader().HeaderAt(entry.position - kChunkHeaderSize);
        if (!header) return hidden;
        // Eight zeros inside a chunk of the map are its content, not a hidden chunk's header.
        if (header->id == 0 && header->size == 0 && InsideChunk(entry.position)) return none;
        // Room that reaches the end of the list holds no chunk.
        if (header->id == 0 &&
            walker_.OnlyZeros(entry.position - kChunkHeaderSize, list->position + list->size))
            return none;
        // Where no header like the entry's own stands at its place and its end meets a whole chunk of the
        // entry's code and size that no entry names, the entry's offset was damaged: that chunk is the one
        // it names, and the bytes at its place are another chunk's.
        if (!NearlyCode(header->id, entry.id) && header->size != entry.size)
            if (const size_t k = ChunkAt(PaddedEnd(entry.position, entry.size) + kChunkHeaderSize);
                k != SIZE_MAX && NamesUnnamedChunk(entry, k)) {
                Verdict moved{.stream = named, .kept = true, .sample = entry, .chunk = k};
                moved.sample.position = movies_.chunks[k].position;
                return moved;
            }
        const int owner = Agrees(named) ? named : codes_.Vote(header->id, entry.size, named);
        if (owner < 0 || !codes_.Fits(owner, entry.size) || (owner != named && Agrees(owner))) return hidden;
        Verdict kept{.stream = owner, .kept = true, .sample = entry};
        kept.sample.id = CodeOf(header->id, entry.id, owner);
        if (header->size == entry.size) return kept;
        if (owner == named && EntryLeadsOn(entry, nextEntry, list->position + list->size)) return kept;
        return hidden;
    }

    // The code of a stream that no header declares that an entry's code is, or is one byte off where it is
    // one byte off no other code that we know; 0 where there is none.
    uint32_t UndeclaredCodeOf(uint32_t id) const {
        if (undeclared_.empty()) return 0;
        if (IsUndeclaredStream(id)) return id;
        if (codes_.NearlyWrittenStream(id) != -1) return 0;
        uint32_t found = 0;
        for (const auto& [code, count] : undeclared_) {
            if (count < 2 || !NearlyCode(id, code)) continue;
            if (found != 0) return 0;
            found = code;
        }
        return found;
    }

    // An entry of a stream that no header declares, its code whole or one byte off, that names no chunk,
    // whose neighbours in the index name the chunks on either side of one damaged chunk with that code's
    // letters and no code of ours: the index orders, so that chunk is the entry's, and no declared stream
    // takes it as lost.
    size_t UndeclaredChunkBetween(std::span<const AviSample> entries, size_t i) {
        if (i == 0 || i + 1 >= entries.size()) return SIZE_MAX;
        const uint32_t code = UndeclaredCodeOf(entries[i].id);
        if (code == 0) return SIZE_MAX;
        const size_t before = ChunkAt(entries[i - 1].position);
        const size_t after = ChunkAt(entries[i + 1].position);
        if (before == SIZE_MAX || after != before + 2) return SIZE_MAX;
        const size_t k = before + 1;
        const MovieChunk& chunk = movies_.chunks[k];
        if (!chunk.damaged || covered_[k] || codes_.IsWrittenCode(chunk.id) ||
            HighHalf(chunk.id) != HighHalf(code))
            return SIZE_MAX;
        return k;
    }

    // An entry whose place is no chunk's, whose neighbours in the index name the chunks on either side of
    // one chunk that no entry names, or the chunk behind the first one: the index orders, so the chunk is the
    // entry's, and its offset was damaged. For a picture's entry, a whole chunk of its stream, code and size.
    // For any, a damaged one whose stated size is the entry's and leads on, whose letters are the entry's,
    // and that the map gives no other stream, or a whole one so that its stream is in doubt: its digits
    // were damaged, and its letters, its size and its place in the index's order agree. Not one whose code
    // other chunks of the map bear, of a stream that no header declares: it is that stream's. A place that is
    // that of a chunk that an earlier entry named with another code or size is no chunk's either.
    size_t OwnChunkBetween(std::span<const AviSample> entries, size_t i, int named) {
        if (named < 0 || i + 1 >= entries.size()) return SIZE_MAX;
        const AviSample& entry = entries[i];
        if (entry.size == 0) return SIZE_MAX;
        if (const size_t at = entry.position >= kChunkHeaderSize && entry.position < fileSize_
                                  ? ChunkAt(entry.position)
                                  : SIZE_MAX;
            at != SIZE_MAX &&
            (!covered_[at] || (movies_.chunks[at].id == entry.id && movies_.chunks[at].size == entry.size)))
            return SIZE_MAX;
        const size_t after = ChunkAt(entries[i + 1].position);
        if (after == SIZE_MAX || after == 0) return SIZE_MAX;
        const size_t k = after - 1;
        if (i > 0 ? ChunkAt(entries[i - 1].position) != k - 1 || k == 0 : k != 0) return SIZE_MAX;
        const MovieChunk& chunk = movies_.chunks[k];
        if (covered_[k] || namedAlike_[k] || chunk.size != entry.size) return SIZE_MAX;
        if (chunk.damaged || chunk.stream < 0)
            return chunk.statedSize == chunk.size && HighHalf(chunk.id) == HighHalf(entry.id) &&
                           (chunk.stream < 0 || chunk.stream == named) && UndeclaredInMap(chunk.id) < 2
                       ? k
                       : SIZE_MAX;
        if (codes_.Shape(named).kind != StreamShape::Kind::kPictures || chunk.stream != named ||
            chunk.id != entry.id)
            return SIZE_MAX;
        return k;
    }

    // Whether the map's chunk `k` is a whole one of the entry's code and size that no entry names yet.
    bool NamesUnnamedChunk(const AviSample& entry, size_t k) const {
        const MovieChunk& chunk = movies_.chunks[k];
        if (chunk.damaged || covered_[k] || namedAlike_[k] || chunk.id != entry.id ||
            chunk.size != entry.size)
            return false;
        const auto named =
            std::ranges::lower_bound(movies_.entries, chunk.position, {}, &AviSample::position);
        return named == movies_.entries.end() || named->position != chunk.position;
    }

    // Whether an OpenDML entry names the chunk, place and size: one of another stream than `stream` (its
    // digits were damaged) or, with `own`, one of `stream` itself.
    bool NamedBy(const MovieChunk& chunk, int stream, bool own) const {
        for (auto entry = std::ranges::lower_bound(movies_.entries, chunk.position, {}, &AviSample::position);
             entry != movies_.entries.end() && entry->position == chunk.position; ++entry) {
            const int named = codes_.StreamOf(entry->id);
            if (entry->size == chunk.size && named >= 0 && (named == stream) == own) return true;
        }
        return false;
    }

    // Whether the next chunk of the map behind an entry's place is whole and its header begins inside the
    // entry's header or body.
    bool TakesInWholeHeader(const AviSample& entry) const {
        const std::vector<MovieChunk>& chunks = movies_.chunks;
        const auto after = std::ranges::upper_bound(chunks, entry.position, {}, &MovieChunk::position);
        return after != chunks.end() && !after->damaged &&
               after->position < entry.position + entry.size + kChunkHeaderSize;
    }

    // Whether `position` lies inside the header or the body of a chunk of the map, past its start: no
    // dropped frame's entry names such a place.
    bool InsideChunk(uint64_t position) const {
        const std::vector<MovieChunk>& chunks = movies_.chunks;
        const auto after = std::ranges::upper_bound(chunks, position, {}, &MovieChunk::position);
        if (after != chunks.end() && after->position - kChunkHeaderSize < position) return true;
        return after != chunks.begin() && position < (after - 1)->position + (after - 1)->size;
    }

    // The room from a body at `position` that no chunk of the map begins in to the next one that does, less
    // its header; 0 where the map says nothing.
    uint64_t RoomAt(uint64_t position) const {
        const std::vector<MovieChunk>& chunks = movies_.chunks;
        const auto after = std::ranges::upper_bound(chunks, position, {}, &MovieChunk::position);
        if (after == chunks.end()) return 0;
        uint64_t end = after->position - kChunkHeaderSize;
        if (after != chunks.begin()) {
            const MovieChunk& before = *(after - 1);
            // A damaged chunk before reaches no further than the next chunk of the map.
            if (!before.damaged && PaddedEnd(before.position, before.size) > position - kChunkHeaderSize)
                return 0;
            if (before.damaged) end = std::min(end, PaddedEnd(before.position, before.size));
        }
        return end > position ? end - position : 0;
    }

    // Of a chunk's size and an entry's that give it the same padded room, the one that leaves out the pad
    // byte: the byte after the shorter is a pad byte only if it is zero, and none of the chunk's where the
    // next chunk's header stands on it (its writer left out pad bytes): one whose size leads on, or a code
    // that a writer of ours writes, whatever damage did to the size behind it.
    uint32_t WithoutPadByte(const MovieChunk& chunk, uint32_t entrySize, uint64_t listEnd) {
        const uint32_t shorter = std::min(entrySize, chunk.size);
        const uint64_t after = chunk.position + shorter;
        const ByteSpan pad = walker_.Reader().At(after, 1);
        const bool padByte = pad.size() == 1 && pad[0] == 0;
        const auto next =
            after + kChunkHeaderSize <= listEnd ? walker_.Reader().HeaderAt(after) : std::nullopt;
        return padByte || walker_.ChunkLeadsOn(after, listEnd) || (next && codes_.IsWrittenCode(next->id))
                   ? shorter
                   : shorter + 1;
    }

    // The size of a whole chunk whose header and entry disagree. A whole entry beats a damaged header;
    // where both give the chunk the same room, the pad byte is left out.
    uint32_t SizeOf(const MovieChunk& chunk, const AviSample& entry, const AviSample& next, uint64_t listEnd,
                    int stream) {
        const uint64_t nextEntry = next.position;
        if (PaddedEnd(0, entry.size) == PaddedEnd(0, chunk.size))
            return WithoutPadByte(chunk, entry.size, listEnd);
        // An entry's size that ends inside a standard index, or swallows the next whole chunk of the map, is
        // damaged.
        const uint64_t entryEnd = chunk.position + entry.size;
        const auto index = std::ranges::upper_bound(movies_.standard, entryEnd, {}, &ChunkPlace::position);
        if (entry.size > chunk.size && index != movies_.standard.begin() &&
            entryEnd <= PaddedEnd((index - 1)->position, (index - 1)->size) &&
            entryEnd > (index - 1)->position - kChunkHeaderSize)
            return chunk.size;
        // So is one that ends inside a standard index that a super index names, whose fields the walk could
        // not read.
        const auto named = std::ranges::upper_bound(movies_.indexes, std::pair{entryEnd, UINT64_MAX});
        if (entry.size > chunk.size && named != movies_.indexes.begin() && entryEnd > (named - 1)->first &&
            entryEnd <= (named - 1)->second && (named - 1)->first >= PaddedEnd(chunk.position, chunk.size))
            return chunk.size;
        if (SwallowsNextChunk(chunk, entry)) return chunk.size;
        // So is one that takes in the header of the chunk that the next entry in the file names, behind a
        // whole header whose size ends short of it.
        if (entry.size > chunk.size && !chunk.damaged && chunk.statedSize == chunk.size &&
            nextEntry >= chunk.position + chunk.size + kChunkHeaderSize &&
            nextEntry - kChunkHeaderSize < chunk.position + entry.size)
            return chunk.size;
        // So is one that swallows the header of a list or of room that the chunk's whole header leads to.
        if (entry.size > chunk.size && SwallowsHeaderBehind(chunk, entryEnd, listEnd)) return chunk.size;
        // A shorter entry against a whole header holds only where a code stands at its end, or room that
        // reaches the end of the list: other zeros there are silence or a black picture that the entry's
        // damaged size cut. So against a size that the walk found leading on where the header's did not.
        if (entry.size < chunk.size && !chunk.damaged) {
            for (const uint64_t end : {PaddedEnd(entry.position, entry.size), entry.position + entry.size}) {
                if (end + kChunkHeaderSize <= listEnd &&
                    (walker_.LeadsOn(entry.position, end, listEnd, MovieWalker::Follower::kCode) ||
                     walker_.OnlyZeros(end, listEnd)))
                    return entry.size;
            }
            // So where the stated size led nowhere and the walk took the room up to the end of the list or
            // to the next chunk: an entry that ends at the header of the next entry's chunk, where that
            // entry ends the room, holds, as the index tiles the room and the header between was damaged.
            if (chunk.statedSize != chunk.size && next.size != 0 &&
                (nextEntry == PaddedEnd(entry.position, entry.size) + kChunkHeaderSize ||
                 nextEntry == entry.position + entry.size + kChunkHeaderSize) &&
                (PaddedEnd(nextEntry, next.size) == PaddedEnd(chunk.position, chunk.size) ||
                 nextEntry + next.size == chunk.position + chunk.size))
                return entry.size;
            return chunk.size;
        }
        // A longer entry against a whole header whose size leads on holds only where it ends at a code: one
        // that ends inside the zeros behind the chunk reaches into room. So does one that ends where the room
        // does, where the stream's entries name more sound than its header counts.
        if (entry.size > chunk.size && !chunk.damaged && chunk.statedSize == chunk.size &&
            (!EntryLeadsOn(entry, nextEntry, listEnd, MovieWalker::Follower::kCode) ||
             NamesMoreSound(stream)) &&
            walker_.OnlyZeros(chunk.position + chunk.size + chunk.size % 2,
                              std::min(listEnd, chunk.position + entry.size)))
            return chunk.size;
        // A longer entry that leads on to no code, against a whole header whose size leads on to a chunk,
        // even one whose own header is damaged: the header holds.
        if (entry.size > chunk.size && !chunk.damaged && chunk.statedSize == chunk.size &&
            !EntryLeadsOn(entry, nextEntry, listEnd, MovieWalker::Follower::kCode) &&
            walker_.LeadsOn(chunk.position, PaddedEnd(chunk.position, chunk.size), listEnd,
                            MovieWalker::Follower::kAnyChunk))
            return chunk.size;
        return EntryLeadsOn(entry, nextEntry, listEnd, MovieWalker::Follower::kCodeOrRoom) ? entry.size
                                                                                           : chunk.size;
    }

    // Whether an entry longer than its chunk in the map reaches into the header of the next whole chunk,
    // past any damaged ones between: a byte of a whole header is no payload.
    bool SwallowsNextChunk(const MovieChunk& chunk, const AviSample& entry) const {
        const size_t k = nextWhole_[static_cast<size_t>(&chunk - movies_.chunks.data())];
        return entry.size > chunk.size && k != SIZE_MAX &&
               movies_.chunks[k].position - kChunkHeaderSize < chunk.position + entry.size;
    }

    // Whether `position` lies inside the body of a chunk of the map that the entry before it in the file, of
    // any stream, names at its place and with its size, or with that and its pad byte.
    bool InsideNamedChunk(uint64_t position) {
        const auto after = std::ranges::lower_bound(movies_.entries, position, {}, &AviSample::position);
        if (after == movies_.entries.begin()) return false;
        const AviSample& before = *(after - 1);
        if (before.position < kChunkHeaderSize || position >= before.position + before.size) return false;
        const auto k = std::ranges::lower_bound(movies_.chunks, before.position, {}, &MovieChunk::position);
        return k != movies_.chunks.end() && k->position == before.position &&
               (PaddedEnd(0, k->size) == PaddedEnd(0, before.size) || k->statedSize == before.size);
    }

    // Whether an entry longer than its chunk in the map takes in the header of a standard index that a super
    // index names behind the chunk.
    bool SwallowsNamedIndex(const MovieChunk& chunk, const AviSample& entry) const {
        const uint64_t after = PaddedEnd(chunk.position, chunk.size);
        const auto index = std::ranges::lower_bound(movies_.indexes, std::pair{after, uint64_t{0}});
        return entry.size > chunk.size && index != movies_.indexes.end() &&
               index->first < chunk.position + entry.size;
    }

    // Whether `entryEnd` lies past the code of a list, of room or of a standard index of one of our streams
    // that stands where a chunk's size, one that led on, leads, and whose own size leads on to a code: the
    // map holds no such chunk, but it stands whole. With `found`, the size may be one that the walk found for
    // a damaged chunk: the whole header behind it is the evidence.
    bool SwallowsHeaderBehind(const MovieChunk& chunk, uint64_t entryEnd, uint64_t listEnd,
                              bool found = false) {
        const uint64_t after = PaddedEnd(chunk.position, chunk.size);
        if ((!found && chunk.statedSize != chunk.size) || entryEnd <= after ||
            after + kChunkHeaderSize > listEnd)
            return false;
        const auto header = walker_.Reader().HeaderAt(after);
        const uint64_t body = after + kChunkHeaderSize;
        // A "rec " list is known by its whole type where its code is one byte off; room by its size that
        // leads on.
        const auto isGroup = [&](uint64_t at) {
            const auto list = walker_.Reader().HeaderAt(at);
            const ByteSpan type = walker_.Reader().At(at + kChunkHeaderSize, 4);
            return list && NearlyCode(list->id, kListId) && type.size() == 4 &&
                   ByteReader(type).U32() == avi::kGroupList;
        };
        if (!header || (header->id != kListId && !NearlyCode(header->id, avi::kJunk) && !isGroup(after) &&
                        !(HasStandardIndexLetters(header->id) && codes_.StreamOf(HighHalf(header->id)) >= 0)))
            return false;
        // Room may lead on to the next "rec " list whose code is one byte off.
        const uint64_t next = PaddedEnd(body, header->size);
        return walker_.LeadsOn(body, next, listEnd, MovieWalker::Follower::kCode) ||
               (header->id != kListId && isGroup(next));
    }

    // Whether chunk `k` of the map, its code one byte off a code of the stream that its evidence gives it,
    // ends by its stated size just where the next chunk of the map, a whole one, begins.
    bool LeadsOnToWholeChunk(size_t k) const {
        const std::vector<MovieChunk>& chunks = movies_.chunks;
        const MovieChunk& chunk = chunks[k];
        if (chunk.statedSize != chunk.size || chunk.stream < 0 || k + 1 >= chunks.size() ||
            chunks[k + 1].damaged || codes_.LikenessTo(chunk.id, chunk.stream) < 3)
            return false;
        const uint64_t next = chunks[k + 1].position - kChunkHeaderSize;
        return next == PaddedEnd(chunk.position, chunk.size) || next == chunk.position + chunk.size;
    }

    // Whether a chunk header at `header` could have been missed by the map: it lies outside every chunk of
    // the map, or beyond the end that an entry gave a chunk whose stated size was too large.
    bool MayHideChunk(uint64_t header) const {
        const std::vector<MovieChunk>& chunks = movies_.chunks;
        const auto after =
            std::ranges::upper_bound(chunks, header + kChunkHeaderSize, {}, &MovieChunk::position);
        if (after == chunks.begin()) return true;
        const auto k = static_cast<size_t>(after - chunks.begin()) - 1;
        if (header >= PaddedEnd(chunks[k].position, chunks[k].size)) return true;
        // A damaged chunk that an entry gave to no stream of ours, such as one that no header declares,
        // hides no other chunk. Nor does a chunk of a stream that no header declares but the index names,
        // whose code is whole and whose size leads on: an entry into its payload had its offset damaged.
        // Nor does one whose code is one byte off that of the stream that its evidence gives it, and whose
        // stated size leads on to a whole chunk of the map: the size holds.
        if (chunks[k].damaged && heldSize_[k] == UINT32_MAX)
            return !covered_[k] &&
                   !(chunks[k].statedSize == chunks[k].size && codes_.IsUndeclaredCode(chunks[k].id) &&
                     IsUndeclaredStream(chunks[k].id)) &&
                   !LeadsOnToWholeChunk(k);
        return heldSize_[k] < chunks[k].size && header >= chunks[k].position + heldSize_[k];
    }

    // Whether an entry's size ends its chunk where the list, the next entry's chunk or another chunk begins.
    // Where the chunk's own header is damaged, the entry's size may lead on to another damaged header.
    bool EntryLeadsOn(const AviSample& entry, uint64_t nextEntry, uint64_t listEnd,
                      MovieWalker::Follower follower = MovieWalker::Follower::kAnyChunk) {
        for (const uint64_t end : {PaddedEnd(entry.position, entry.size), entry.position + entry.size}) {
            if (end == listEnd ||
                (end + kChunkHeaderSize == nextEntry && NextEntryLeadsOn(nextEntry, listEnd)))
                return true;
            if (end + kChunkHeaderSize <= listEnd && walker_.LeadsOn(entry.position, end, listEnd, follower))
                return true;
        }
        return false;
    }

    // Whether the OpenDML entries at `position` name a chunk whose size leads on from there, or none of them
    // names one of a size: an entry whose offset was damaged names a place inside another chunk, and an
    // entry that ends there by chance is no more right for that.
    bool NextEntryLeadsOn(uint64_t position, uint64_t listEnd) {
        bool sized = false;
        for (auto next = std::ranges::lower_bound(movies_.entries, position, {}, &AviSample::position);
             next != movies_.entries.end() && next->position == position; ++next) {
            if (next->size == 0) continue;
            sized = true;
            for (const uint64_t end : {PaddedEnd(position, next->size), position + next->size}) {
                if (end == listEnd ||
                    (end + kChunkHeaderSize <= listEnd && walker_.LeadsOn(position, end, listEnd)))
                    return true;
            }
        }
        return !sized;
    }

    // `short_` says that the index names fewer samples than the stream's header counts.
    AviStreamIndex Fill(std::span<const Verdict> verdicts, int stream, bool sound, bool short_) {
        AviStreamIndex index;
        std::vector<AviSample>& samples = index.samples;
        std::vector<const AviSample*> lost;
        std::vector<const AviSample*> strays;  // entries of the gap that name nothing
        bool gap = false;
        bool shown = false;  // a chunk that no entry names has been shown
        // Chunks that no entry names whose code is damaged, lost in their places, or none that the stream's
        // writer writes.
        std::vector<Unnamed> unnamed, doubtfulNamed;
        uint64_t after = 0;
        size_t next = 0;
        // Where entries name nothing, the chunks of the stream that no kept entry names, from `after` to
        // `before`, each in place of such an entry; the entries left over keep their places as missing.
        const auto fill = [&](uint64_t before) {
            size_t taken = 0;
            for (; next < movies_.chunks.size() && movies_.chunks[next].position < before; ++next) {
                const MovieChunk& chunk = movies_.chunks[next];
                if ((lost.empty() && !gap && !short_) || covered_[next] || chunk.position < after ||
                    chunk.stream != stream || codes_.IsPaletteChange(chunk.id, chunk.size) ||
                    NamedBy(chunk, stream, false))
                    continue;
                if (chunk.damaged) {
                    // Lost in its place: as long as it reaches where the entry that it stands for is placed
                    // there, else as long as that entry says.
                    // Sound: an entry longer than the room that this one takes is not this one's. A dropped
                    // frame has no length to tell. An entry into its body names it, its offset damaged: it is
                    // as long as its room.
                    const bool placed = taken < lost.size() && lost[taken]->position >= chunk.position &&
                                        lost[taken]->position < chunk.position + std::max(chunk.size, 1U);
                    const bool longer = sound && taken < lost.size() && !placed &&
                                        lost[taken]->size > PaddedEnd(0, chunk.size);
                    // Silence shorter than the room of the chunk that it stands for would bring later sound
                    // early: the room holds.
                    const bool shorter =
                        taken < lost.size() && !placed && lost[taken]->size < Lost(chunk).size;
                    if (taken >= lost.size()) unnamed.push_back({samples.size(), true, chunk.id});
                    samples.push_back(Missing(
                        taken < lost.size() && !placed && !longer && !shorter ? *lost[taken] : Lost(chunk),
                        sound));
                    taken += taken < lost.size() && !longer ? 1 : 0;
                    samples.back().id = CodeOf(samples.back().id, chunk.id, stream);
                    continue;
                }
                // One whose code the stream's writer does not write is the map's guess, as doubtful as a
                // damaged one.
                if (taken >= lost.size() && !codes_.IsWrittenCode(chunk.id))
                    unnamed.push_back({samples.size(), false, chunk.id});
                // A picture's entry alone in the gap whose offset was damaged, of a size that gives the chunk
                // the same padded room, tells whether its last byte is payload or the pad byte. Not sound,
                // whose silence ends in zeros as a pad byte does.
                uint32_t size = chunk.size;
                if (const AviSample* stray = strays.size() == 1 ? strays.front() : nullptr;
                    stray && !sound && taken >= lost.size() && stray->size != chunk.size &&
                    PaddedEnd(0, stray->size) == PaddedEnd(0, chunk.size))
                    if (const ChunkPlace* list = ListOf(chunk.position, chunk.size))
                        size = WithoutPadByte(chunk, stray->size, list->position + list->size);
                // Without an entry nothing says which pictures stand alone; decoding from the first is safe.
                const bool keyFrame =
                    taken < lost.size() ? lost[taken++]->keyFrame : samples.empty() || !shown;
                samples.push_back({chunk.position, size, CodeOf(chunk.id, chunk.id, stream), keyFrame});
                shown = true;
            }
            for (; taken < lost.size(); ++taken) {
                samples.push_back(Missing(*lost[taken], sound));
                samples.back().id = CodeOf(samples.back().id, samples.back().id, stream);
            }
            lost.clear();
            strays.clear();
            gap = false;
        };
        // A dropped frame has no place of its own, unless its entry names a chunk of the map: the gap before
        // it reaches to the next entry that has.
        const auto placed = [&](const Verdict& verdict) {
            return verdict.kept && (verdict.sample.size != 0 || verdict.chunk != SIZE_MAX);
        };
        // Dropped frames at no chunk's place, each right behind a whole chunk of its gap that no entry names.
        std::vector<uint64_t> yielding;
        std::vector<uint64_t> nextPlace(verdicts.size() + 1, UINT64_MAX);
        for (size_t i = verdicts.size(); i-- > 1;) {
            nextPlace[i - 1] = placed(verdicts[i]) ? verdicts[i].sample.position : nextPlace[i];
        }
        for (size_t i = 0; i < verdicts.size(); ++i) {
            const Verdict& verdict = verdicts[i];
            if (verdict.gap) {
                gap = true;
                continue;
            }
            if (verdict.stray) {
                strays.push_back(&verdict.sample);
                continue;
            }
            if (!verdict.kept) {
                lost.push_back(&verdict.sample);
                continue;
            }
            if (verdict.sample.size == 0) {
                const size_t before = samples.size();
                fill(placed(verdict) ? verdict.sample.position : nextPlace[i]);
                if (!sound && !placed(verdict) && samples.size() > before && samples.back().size != 0)
                    yielding.push_back(verdict.sample.position);
                samples.push_back(verdict.sample);
                continue;
            }
            fill(verdict.sample.position);
            // Sound that an entry names at a chunk whose code is not one that the stream's writer writes.
            if (const uint32_t id = verdict.chunk != SIZE_MAX ? movies_.chunks[verdict.chunk].id : 0;
                sound && id != 0 && !(codes_.IsWrittenCode(id) && codes_.StreamOf(id) == stream))
                doubtfulNamed.push_back({samples.size(), false, id});
            samples.push_back(verdict.sample);
            after = verdict.sample.position + verdict.sample.size;
        }
        fill(UINT64_MAX);
        DropUncounted(samples, unnamed, stream);
        // Where a dropped frame gave way, the places of the chunks that no entry names have moved, and the
        // count is settled by that.
        if (!YieldDroppedFrames(samples, yielding, stream)) {
            // Of those and the sound chunks that entries name whose codes are not the stream's, one alone.
            unnamed.insert(unnamed.end(), doubtfulNamed.begin(), doubtfulNamed.end());
            DropOneUncounted(samples, unnamed, codes_.Shape(stream), stream);
        }
        if (sound) HoldSilenceToLength(samples, stream);
        return index;
    }

    // A dropped frame at no chunk's place, right behind a whole chunk of its gap that no entry names, where
    // the stream's samples are more than its header counts: damage wiped the size of that chunk's entry and
    // moved its offset, so the chunk stands for it. Whether any gave way.
    bool YieldDroppedFrames(std::vector<AviSample>& samples, std::vector<uint64_t>& yielding,
                            int stream) const {
        const StreamShape& shape = codes_.Shape(stream);
        if (yielding.empty() || shape.length == 0) return false;
        uint64_t count = 0;
        for (const AviSample& sample : samples) count += !codes_.IsPaletteChange(sample.id, sample.size);
        if (count <= shape.length) return false;
        uint64_t excess = count - shape.length;
        std::ranges::sort(yielding);
        size_t kept = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (excess > 0 && kept > 0 && samples[i].size == 0 && samples[kept - 1].size != 0 &&
                std::ranges::binary_search(yielding, samples[i].position)) {
                --excess;
                continue;
            }
            samples[kept++] = samples[i];
        }
        const bool gave = kept < samples.size();
        samples.resize(kept);
        return gave;
    }

    // Sound whose samples hold more than its header counts, by a chunk's header or more, where one of them
    // alone is silence: the room that the silence stands for took in another stream's chunk, and the
    // silence is what the header leaves for it, so that the sound after it stays at its time. Where it
    // leaves nothing, the silence stood for another stream's chunk alone, and is none of this one's.
    void HoldSilenceToLength(std::vector<AviSample>& samples, int stream) const {
        const StreamShape& shape = codes_.Shape(stream);
        if (shape.block == 0 || shape.length == 0) return;
        uint64_t total = 0;
        AviSample* silence = nullptr;
        for (AviSample& sample : samples) {
            total += sample.size;
            if (!sample.missing) continue;
            if (silence) return;
            silence = &sample;
        }
        const uint64_t counted = uint64_t{shape.length} * shape.block;
        if (!silence || total < counted + kChunkHeaderSize) return;
        const uint64_t excess = total - counted;
        if (excess > silence->size || excess % shape.block != 0) return;
        if (excess == silence->size)
            samples.erase(samples.begin() + (silence - samples.data()));
        else
            silence->size -= static_cast<uint32_t>(excess);
    }

    // A chunk that no entry names, in the stream's samples at `sample`: lost in its place for its damaged
    // code, or whole with a code that the stream's writer does not write. Also sound that an entry names at a
    // chunk of such a code.
    struct Unnamed {
        size_t sample;
        bool damaged;
        uint32_t id;  // the chunk's own code
    };

    // Chunks that no entry names, damaged or of a code that the stream's writer does not write, are not the
    // stream's where they make its samples more than its header counts and its other samples are just as
    // many: the damage made the code of another stream, such as one that no header declares, look like this
    // one's. Where the stream's other samples are then too few, a whole chunk of its digits whose letters
    // its writer does not write is more surely its own than one whose damaged code the map could not read:
    // the damaged ones alone may be the extra.
    void DropUncounted(std::vector<AviSample>& samples, std::span<const Unnamed> unnamed, int stream) const {
        const StreamShape& shape = codes_.Shape(stream);
        if (unnamed.empty()) return;
        for (const bool damagedOnly : {false, true}) {
            const auto doubtful = [&](const Unnamed& u) { return !damagedOnly || u.damaged; };
            if (damagedOnly &&
                (std::ranges::none_of(unnamed, doubtful) || std::ranges::all_of(unnamed, doubtful)))
                break;
            // Marks, in the order of the samples, whether each is one of the doubtful ones.
            std::vector<bool> drop(samples.size(), false);
            for (const Unnamed& u : unnamed) {
                if (doubtful(u)) drop[u.sample] = true;
            }
            Count all, others;
            for (size_t i = 0; i < samples.size(); ++i) {
                if (codes_.IsPaletteChange(samples[i].id, samples[i].size)) continue;
                all.Add(samples[i]);
                if (!drop[i]) others.Add(samples[i]);
            }
            if (all.Agrees(shape)) return;
            if (!others.Agrees(shape)) continue;
            size_t kept = 0;
            for (size_t i = 0; i < samples.size(); ++i) {
                if (!drop[i]) samples[kept++] = samples[i];
            }
            samples.resize(kept);
            return;
        }
    }

    // Where no group of such chunks is the extra, one of them alone may be: the one whose sample is just what
    // the stream holds past its header's count, or of several such, the one whose code its writer does not
    // write.
    void DropOneUncounted(std::vector<AviSample>& samples, std::span<const Unnamed> unnamed,
                          const StreamShape& shape, int stream) const {
        Count all;
        for (const AviSample& sample : samples) {
            if (!codes_.IsPaletteChange(sample.id, sample.size)) all.Add(sample);
        }
        const bool more = shape.kind == StreamShape::Kind::kSound && shape.block != 0
                              ? all.bytes / shape.block > shape.length
                              : all.entries > shape.length;
        if (shape.length == 0 || !more) return;
        const Unnamed* extra = nullptr;
        bool several = false, severalForeign = false;
        const Unnamed* foreign = nullptr;  // of a code that the stream's writer does not write
        for (const Unnamed& u : unnamed) {
            Count others = all;
            --others.entries;
            others.bytes -= samples[u.sample].size;
            if (!others.Agrees(shape)) continue;
            several = several || extra;
            extra = &u;
            if (!codes_.IsWrittenCode(u.id) || codes_.StreamOf(u.id) != stream) {
                severalForeign = severalForeign || foreign;
                foreign = &u;
            }
        }
        if (several) extra = severalForeign ? nullptr : foreign;
        if (extra) samples.erase(samples.begin() + static_cast<ptrdiff_t>(extra->sample));
    }

    // Silence is whole sample frames, so that the sound after it stays at its time.
    AviSample Missing(const AviSample& entry, bool sound) const {
        AviSample missing = media::Missing(entry, sound);
        if (soundBlock_ > 1) missing.size -= missing.size % soundBlock_;
        return missing;
    }

    AviSample Lost(const MovieChunk& chunk) {
        const uint32_t size = LostSize(chunk, soundBlock_, [&](uint64_t at) {
            const ByteSpan last = walker_.Reader().At(at, 1);
            return last.size() == 1 && last[0] == 0;
        });
        return {.position = chunk.position, .size = size, .id = chunk.id, .keyFrame = false};
    }

    // Each pair of fields must name one whole chunk. Where the chunks of an index that could not be read lie,
    // nothing says where their second fields begin: each is a dropped frame, so that the frames after it keep
    // their places.
    AviStreamIndex MergeFields(std::span<const AviSample> entries, std::span<const size_t> gaps, int stream,
                               bool sound) {
        AviStreamIndex index{.fieldIndex = true};
        uint64_t after = 0;
        size_t next = 0;
        auto gap = gaps.begin();
        for (size_t i = 0; i <= entries.size(); i += 2) {
            if (gap != gaps.end() && *gap <= i) {
                while (gap != gaps.end() && *gap <= i) ++gap;
                const uint64_t before = i < entries.size() ? entries[i].position : UINT64_MAX;
                for (; next < movies_.chunks.size() && movies_.chunks[next].position < before; ++next) {
                    const MovieChunk& chunk = movies_.chunks[next];
                    if (chunk.position < after || codes_.StreamOf(chunk.id) != stream) continue;
                    const AviSample lost{
                        .position = chunk.position, .id = chunk.id, .keyFrame = index.samples.empty()};
                    index.samples.insert(index.samples.end(), 2, Missing(lost, sound));
                }
            }
            if (i + 1 >= entries.size()) break;
            const AviSample &first = entries[i], &second = entries[i + 1];
            const uint64_t size = uint64_t{first.size} + second.size;
            bool whole = size == 0;
            if (!whole && ListOf(first.position, size)) {
                const size_t found = ChunkAt(first.position);
                const auto header = found == SIZE_MAX
                                        ? walker_.Reader().HeaderAt(first.position - kChunkHeaderSize)
                                        : std::nullopt;
                whole = found != SIZE_MAX
                            ? movies_.chunks[found].size == size
                            : header && codes_.StreamOf(header->id) >= 0 && header->size == size;
            }
            index.samples.push_back(whole ? first : Missing(first, sound));
            index.samples.push_back(whole ? second : Missing(second, sound));
            if (whole && size != 0) after = first.position + size;
        }
        return index;
    }

    // The list that holds a body of `size` bytes at `position`.
    const ChunkPlace* ListOf(uint64_t position, uint64_t size) const {
        if (position < kChunkHeaderSize) return nullptr;
        const auto after =
            std::ranges::upper_bound(movies_.lists, position - kChunkHeaderSize, {}, &ChunkPlace::position);
        if (after == movies_.lists.begin()) return nullptr;
        const ChunkPlace& list = *(after - 1);
        return position + size <= list.position + list.size ? &list : nullptr;
    }

    // Whether an entry names a whole chunk of its size whose code a declared stream's writer writes.
    bool NamesDeclaredChunk(const AviSample& entry) {
        const size_t k = entry.position >= kChunkHeaderSize ? ChunkAt(entry.position) : SIZE_MAX;
        if (k == SIZE_MAX) return false;
        const MovieChunk& chunk = movies_.chunks[k];
        return !chunk.damaged && chunk.size == entry.size && codes_.IsWrittenCode(chunk.id);
    }
    // The map's chunk whose body begins at `position`, or SIZE_MAX. Entries mostly come in file order, so the
    // look starts where the last one ended; a jump costs a binary search.
    size_t ChunkAt(uint64_t position) {
        const std::vector<MovieChunk>& chunks = movies_.chunks;
        constexpr size_t kSteps = 8;
        for (size_t steps = 0;
             steps < kSteps && cursor_ < chunks.size() && chunks[cursor_].position < position; ++steps)
            ++cursor_;
        const bool placed = (cursor_ == chunks.size() || chunks[cursor_].position >= position) &&
                            (cursor_ == 0 || chunks[cursor_ - 1].position < position);
        if (!placed) {
            cursor_ = static_cast<size_t>(
                std::ranges::lower_bound(chunks, position, {}, &MovieChunk::position) - chunks.begin());
        }
        return cursor_ < chunks.size() && chunks[cursor_].position == position ? cursor_ : SIZE_MAX;
    }

    const MovieMap& movies_;
    const MovieCodes& codes_;
    uint32_t soundBlock_;
    uint64_t fileSize_;
    MovieWalker walker_;
    std::vector<bool> covered_;
    std::vector<size_t> nextWhole_;       // by chunk: the next chunk of the map that is not damaged
    std::vector<uint32_t> heldSize_;      // what a kept entry gave a chunk
    std::vector<bool> movedTo_;           // a damaged chunk that a lost entry names
    std::vector<uint8_t> namedAlike_;     // by chunk: the entries that name it by its code and size, to 2
    std::vector<uint8_t> namedByCode_;    // by chunk: the entries at its place that bear its code, to 2
    std::vector<uint8_t> namedNearly_;    // by chunk: as `namedAlike_`, with codes one byte off too
    std::vector<bool> agrees_;            // by stream: the index names as many samples as its header counts
    std::vector<bool> exceeds_;           // by stream: the index names more samples than its header counts
    std::vector<uint64_t> soundBytes_;    // by stream: the bytes that its entries name, as they state them
    std::vector<uint64_t> countedBytes_;  // by stream: the same, where whole chunks stand as their sizes say
    std::vector<uint64_t> mapBytes_;      // by stream: the bytes of the chunks that the map gives it
    std::vector<Count> whole_;            // by stream: the whole chunks of its code in the map
    bool anyStream_ = false;              // the index names every stream's chunks, as "idx1" does
    std::map<uint32_t, size_t> undeclared_;  // the entries of each code of a stream that no header declares
    std::map<uint32_t, size_t> mapUndeclared_;  // the chunks of each code of a stream that no header
                                                // declares in the map
    size_t cursor_ = 0;
};

}  // namespace

std::span<const ChunkPlace> AviChunkMap::All(uint32_t code) const {
    const auto found = chunks.find(code);
    return found == chunks.end() ? std::span<const ChunkPlace>() : found->second;
}

const ChunkPlace* AviChunkMap::First(uint32_t code) const {
    return All(code).data();
}

bool MapAviChunks(const ByteSource& source, uint64_t length, AviChunkMap& map) {
    const ChunkPlace whole{.size = std::min(length, source.Size())};
    auto form = ChunkWalker(source, whole).Next();
    if (form) form = WithPartType(source, *form);
    size_t budget = kMaxChunks;
    return form && form->id == kRiffId && form->type == avi::kForm &&
           MapChunksOf(source, whole, 0, budget, map);
}

Bytes ReadChunkBody(const ByteSource& source, const ChunkPlace* chunk, size_t limit) {
    if (!chunk) return {};
    return source.ReadUpTo(chunk->position, static_cast<size_t>(std::min<uint64_t>(chunk->size, limit)));
}

std::optional<AviFile> ReadAviFile(const ByteSource& source, const AviChunkMap& map) {
    const Bytes mainBytes = ReadChunkBody(source, map.First(avi::kMainHeader), kMaxHeaderBytes);
    const auto mainHeader = ParseAviMainHeader(mainBytes);
    const std::span<const ChunkPlace> headers = map.All(avi::kStreamHeader);
    if (!mainHeader || headers.size() > kMaxStreams) return std::nullopt;

    AviFile file{*mainHeader};
    for (size_t i = 0; i < headers.size(); ++i) {
        const uint64_t end = i + 1 < headers.size() ? headers[i + 1].position : UINT64_MAX;
        const auto own = [&](uint32_t code) { return FirstBetween(map.All(code), headers[i].position, end); };
        const Bytes headerBytes = ReadChunkBody(source, &headers[i], kMaxHeaderBytes);
        const auto header = ParseAviStreamHeader(headerBytes);
        if (!header || !own(avi::kStreamFormat)) return std::nullopt;

        AviStream& stream = file.streams.emplace_back(AviStream{
            static_cast<int>(i), *header, ReadChunkBody(source, own(avi::kStreamFormat), kMaxFormatBytes)});
        if (const ChunkPlace* index = own(avi::kStreamIndex)) stream.index = *index;
    }
    return file;
}

namespace {

std::optional<AviStreamIndex> ReadStreamIndex(const ByteSource& source, const AviChunkMap& map,
                                              const MovieCodes& codes, const MovieMap& movies,
                                              const AviStream& stream) {
    if (movies.lists.empty()) return std::nullopt;
    const bool sound = stream.header.type == avi::kAudioStream;
    const auto wave = sound ? ParseWaveFormat(ByteReader(stream.format)) : std::nullopt;
    IndexMerge merge(source, movies, codes, wave ? wave->blockAlign : 0);
    if (stream.index) {
        OdmlIndexReader reader(source, movies.lists, movies.indexes, movies.standard);
        if (const auto index = reader.Read(*stream.index, stream.number); index && !index->samples.empty())
            return merge.Merge(index->samples, reader.Gaps(), stream.number, sound, index->fieldIndex, false);
    }
    // An OpenDML index that cannot be read leaves the old one.
    if (const auto entries = ReadOldIndex(source, map); entries && !entries->empty()) {
        // An index that the end of the file cut short names none of the chunks after its last entry.
        const size_t cut[] = {entries->size()};
        const bool whole = !map.First(avi::kOldIndex)->truncated;
        return merge.Merge(*entries, whole ? std::span<const size_t>() : cut, stream.number, sound, false,
                           true);
    }
    // Without either, the stream's own standard indexes that the walk passed.
    {
        OdmlIndexReader reader(source, movies.lists, movies.indexes, movies.standard);
        if (const auto index = reader.ReadWalked(stream.number); index && !index->samples.empty())
            return merge.Merge(index->samples, reader.Gaps(), stream.number, sound, index->fieldIndex, false);
    }
    // A file cut short before its index, or one without: the chunks that are there.
    const size_t all[] = {0};
    return merge.Merge({}, all, stream.number, sound, false, true);
}

}  // namespace

namespace {

// What the headers of every stream, damaged or not, say of its chunks.
MovieCodes MovieCodesOf(const ByteSource& source, const AviChunkMap& map) {
    const std::span<const ChunkPlace> headers = map.All(avi::kStreamHeader);
    std::vector<StreamShape> shapes(headers.size());
    for (size_t i = 0; i < headers.size(); ++i) {
        const Bytes headerBytes = ReadChunkBody(source, &headers[i], kMaxHeaderBytes);
        const auto header = ParseAviStreamHeader(headerBytes);
        if (!header) continue;
        const uint64_t end = i + 1 < headers.size() ? headers[i + 1].position : UINT64_MAX;
        const Bytes format = ReadChunkBody(
            source, FirstBetween(map.All(avi::kStreamFormat), headers[i].position, end), kMaxFormatBytes);
        StreamShape& shape = shapes[i];
        shape.length = header->length;
        if (header->type == avi::kVideoStream) {
            shape.kind = StreamShape::Kind::kPictures;
            const auto bitmap = ParseBitmapFormat(format);
            shape.paletted = !bitmap || bitmap->bitCount <= 8;
            shape.jpeg = bitmap && bitmap->compression == FourCc("MJPG");
            // RGB, and the packed YUV layouts that are stored as they are.
            const bool asStored =
                bitmap && (bitmap->compression == 0 || ((bitmap->compression == FourCc("YUY2") ||
                                                         bitmap->compression == FourCc("UYVY")) &&
                                                        bitmap->bitCount == 16));
            if (asStored && bitmap->bitCount >= 8 && bitmap->width > 0 && bitmap->width < 1 << 16 &&
                bitmap->height != 0 && std::abs(bitmap->height) < 1 << 16) {
                const uint64_t row =
                    (uint64_t{static_cast<uint32_t>(bitmap->width)} * bitmap->bitCount + 31) / 32 * 4;
                const uint64_t rows = static_cast<uint64_t>(std::abs(bitmap->height));
                shape.pictureBytes = static_cast<uint32_t>(row * rows);
                shape.tightBytes = static_cast<uint32_t>(
                    (uint64_t{static_cast<uint32_t>(bitmap->width)} * bitmap->bitCount + 7) / 8 * rows);
            }
        } else if (header->type == avi::kAudioStream) {
            shape.kind = StreamShape::Kind::kSound;
            // Sound has no palette for a chunk to change.
            shape.paletted = false;
            if (const auto wave = ParseWaveFormat(ByteReader(format))) shape.block = wave->blockAlign;
        }
    }
    return MovieCodes(std::move(shapes));
}

}  // namespace

std::optional<AviStreamIndex> ReadAviIndex(const ByteSource& source, const AviChunkMap& map,
                                           const AviStream& stream) {
    const MovieCodes codes = MovieCodesOf(source, map);
    return ReadStreamIndex(source, map, codes, MapMovieLists(source, map, codes), stream);
}

std::vector<std::optional<AviStreamIndex>> ReadAviIndexes(const ByteSource& source, const AviChunkMap& map,
                                                          const AviFile& file) {
    const MovieCodes codes = MovieCodesOf(source, map);
    const MovieMap movies = MapMovieLists(source, map, codes);
    std::vector<std::optional<AviStreamIndex>> indexes;
    indexes.reserve(file.streams.size());
    for (const AviStream& stream : file.streams)
        indexes.push_back(ReadStreamIndex(source, map, codes, movies, stream));
    return indexes;
}

bool LiesInside(const AviSample& sample, uint64_t fileSize) {
    return sample.position <= fileSize && sample.size <= fileSize - sample.position;
}

AviByteTrack::AviByteTrack(std::vector<AviSample> samples) : samples_(std::move(samples)) {
    uint64_t end = 0;
    for (const AviSample& sample : samples_) ends_.push_back(end += sample.size);
}

bool AviByteTrack::Read(const ByteSource& source, uint64_t position, MutableByteSpan target,
                        uint8_t filler) const {
    auto i = static_cast<size_t>(std::ranges::upper_bound(ends_, position) - ends_.begin());
    for (; i < samples_.size() && !target.empty(); ++i) {
        const uint64_t left = ends_[i] - position;
        const auto count = static_cast<size_t>(std::min<uint64_t>(left, target.size()));
        if (samples_[i].missing) {
            std::ranges::fill(target.first(count), filler);
        } else if (count &&
                   !source.ReadAt(samples_[i].position + samples_[i].size - left, target.first(count))) {
            return false;
        }
        position += count;
        target = target.subspan(count);
    }
    std::ranges::fill(target, filler);
    return true;
}

}  // namespace media
