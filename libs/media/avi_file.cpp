#include "libs/media/avi_file.h"

#include <algorithm>

namespace media {
namespace {

constexpr int kMaxDepth = 8;
constexpr size_t kMaxChunks = 100'000;
constexpr size_t kMaxStreams = 100;
constexpr size_t kMaxHeaderBytes = 64;
constexpr size_t kMaxFormatBytes = 64 << 10;
// More than a week of fields.
constexpr size_t kMaxSamples = 40'000'000;

// What a writer puts in a "movi" list: a declared stream's two digits and two letters, a standard index of a
// declared stream, a "rec " list, or room left free.
class MovieCodes {
public:
    explicit MovieCodes(size_t streamCount) : streamCount_(streamCount) {}

    // The stream that a code's two digits name, whatever its letters; -1 for none.
    int StreamOf(uint32_t id) const {
        const int tens = Digit(id, 0), ones = Digit(id, 1);
        if (tens < 0 || ones < 0 || static_cast<size_t>(tens * 10 + ones) >= streamCount_) return -1;
        return tens * 10 + ones;
    }
    bool IsStreamCode(uint32_t id) const {
        return StreamOf(id) >= 0 && IsLetter(id >> 16) && IsLetter(id >> 24);
    }
    bool IsCode(uint32_t id) const {
        const bool standardIndex = (id & 0xFFFF) == ('i' | 'x' << 8) && StreamOf(id >> 16) >= 0;
        return IsStreamCode(id) || standardIndex || id == kListId || id == avi::kJunk;
    }

private:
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

    size_t streamCount_;
};

// Reads chunk headers through a small block, as a walk reads them one after another.
class HeaderReader {
public:
    explicit HeaderReader(const ByteSource& source) : source_(source) {}

    // Up to `count` bytes; fewer at the end of the source.
    ByteSpan At(uint64_t position, size_t count) {
        if (position < start_ || position - start_ + count > block_.size()) {
            start_ = position;
            block_ = source_.ReadUpTo(position, std::max(kBlock, count));
        }
        const auto offset = static_cast<size_t>(position - start_);
        return ByteSpan(block_).subspan(offset, std::min(count, block_.size() - offset));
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

private:
    static constexpr size_t kBlock = 4096;
    const ByteSource& source_;
    uint64_t start_ = 0;
    Bytes block_;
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
    // Its code or its size is damaged: it is lost unless an index entry settles it. One of a damaged size
    // reaches to where the next chunk was found.
    bool damaged = false;
};

// Walks a "movi" list in file order. A chunk whose size does not lead on to the next chunk is damaged: the
// chunk before it keeps its size, the next chunk is searched for from behind the damaged header on, and the
// damaged chunk is lost.
class MovieWalker {
public:
    // An open list is one whose own size cannot be trusted: what follows it in its parent ends it.
    MovieWalker(const ByteSource& source, const MovieCodes& codes, bool open)
        : reader_(source), codes_(codes), open_(open) {}

    // Walks [from, end) and answers where the walk ended. `cutOff` says that the end of the file cut the list
    // short, so that a chunk which overruns it is not whole.
    uint64_t Walk(uint64_t from, uint64_t end, bool cutOff, std::vector<MovieChunk>& chunks, int depth = 0) {
        uint64_t position = from;
        while (position + kChunkHeaderSize <= end && chunks.size() < kMaxSamples) {
            const auto header = reader_.HeaderAt(position);
            if (!header || Ends(header->id)) return position;
            const uint64_t body = position + kChunkHeaderSize;
            if (!codes_.IsCode(header->id)) {
                // A damaged code with a size that leads on costs only its own chunk.
                const auto next = SizeLeadsOn(body, header->size, end);
                const auto found = next ? next : Search(body, end);
                if (!found) return end;
                if (next) Lose(*header, body, header->size, chunks);
                position = *found;
                continue;
            }
            uint64_t size = header->size;
            auto next = SizeLeadsOn(body, size, end);
            if (!next) {
                next = Search(body, end);
                if (next && header->id != kListId) {
                    LoseUpTo(*header, body, *next, chunks);
                    position = *next;
                    continue;
                }
                if (next) {
                    size = *next - body;  // the chunks of a "rec " list stand on their own
                } else if (body + size <= end) {
                    next = end;  // nothing whole follows it
                } else if (cutOff) {
                    return end;  // the end of the file cut it off
                } else {
                    size = end - body;
                    next = end;
                }
            }
            Record(*header, body, size, end, cutOff && *next >= end, chunks, depth);
            position = *next;
        }
        return std::min(position, end);
    }

    // What may follow a chunk whose size is believed.
    enum class Follower {
        kCode,        // a chunk code, or the end of the list
        kCodeOrRoom,  // also reserved room
        kAnyChunk,    // also a chunk with a damaged code whose size leads on to a code in its turn
    };
    bool LeadsOn(uint64_t next, uint64_t end, Follower follower = Follower::kAnyChunk) {
        if (next > end) return false;
        if (end - next < kChunkHeaderSize) return true;
        const auto header = reader_.HeaderAt(next);
        if (!header) return true;
        if (codes_.IsCode(header->id)) return true;
        if (follower != Follower::kCode && Ends(header->id)) return true;
        return follower == Follower::kAnyChunk &&
               SizeLeadsOn(next + kChunkHeaderSize, header->size, end, Follower::kCode).has_value();
    }

    HeaderReader& Reader() { return reader_; }

private:
    bool Ends(uint32_t id) const { return id == 0 || (open_ && (id == avi::kOldIndex || id == kRiffId)); }

    // Where a chunk with this body ends, when that leads on; writers that leave out pad bytes are allowed.
    std::optional<uint64_t> SizeLeadsOn(uint64_t body, uint64_t size, uint64_t end,
                                        Follower follower = Follower::kAnyChunk) {
        if (LeadsOn(PaddedEnd(body, size), end, follower)) return PaddedEnd(body, size);
        if (size % 2 != 0 && LeadsOn(body + size, end, follower)) return body + size;
        return std::nullopt;
    }

    void Record(HeaderReader::Header header, uint64_t body, uint64_t size, uint64_t end, bool cutOff,
                std::vector<MovieChunk>& chunks, int depth) {
        if (header.id == kListId) {
            const ByteSpan type = reader_.At(body, 4);
            if (size >= 4 && type.size() == 4 && ByteReader(type).U32() == avi::kGroupList &&
                depth < kMaxDepth)
                Walk(body + 4, std::min(body + size, end), cutOff, chunks, depth + 1);
        } else if (codes_.IsStreamCode(header.id) && size <= UINT32_MAX) {
            chunks.push_back({body, header.id, static_cast<uint32_t>(size), header.size});
        }
    }

    // A chunk of a stream whose code or size is damaged, `size` bytes at `body`, kept in its place as lost.
    void Lose(HeaderReader::Header header, uint64_t body, uint64_t size, std::vector<MovieChunk>& chunks) {
        if (codes_.StreamOf(header.id) >= 0 && size <= UINT32_MAX && chunks.size() < kMaxSamples)
            chunks.push_back({body, header.id, static_cast<uint32_t>(size), header.size, true});
    }

    // A chunk of a damaged size at `body`, whose search found the next chunk at `next`. A chunk of a damaged
    // code may stand between them, found by digits that name a stream and a size that ends where the next
    // chunk begins; the first such place holds it, and each is lost.
    void LoseUpTo(HeaderReader::Header header, uint64_t body, uint64_t next,
                  std::vector<MovieChunk>& chunks) {
        const auto inner = FirstHeader(body, next, [&](uint64_t at, HeaderReader::Header inner) {
            // Its digits name a stream, as in no run of silence.
            const uint64_t innerBody = at + kChunkHeaderSize;
            return codes_.StreamOf(inner.id) >= 0 && inner.size != 0 &&
                   (innerBody + inner.size == next || PaddedEnd(innerBody, inner.size) == next);
        });
        Lose(header, body, (inner ? *inner : next) - body, chunks);
        if (const auto found = inner ? reader_.HeaderAt(*inner) : std::nullopt)
            Lose(*found, *inner + kChunkHeaderSize, found->size, chunks);
    }

    // The first place from `from` on where a chunk stands whose size leads on, as far as the list goes.
    std::optional<uint64_t> Search(uint64_t from, uint64_t end) {
        return FirstHeader(from, end, [&](uint64_t at, HeaderReader::Header header) {
            const uint64_t body = at + kChunkHeaderSize;
            return codes_.IsCode(header.id) && body + header.size <= end &&
                   SizeLeadsOn(body, header.size, end, Follower::kCodeOrRoom).has_value();
        });
    }

    // The first place in [from, end) where the eight bytes read as a header that `fits`, byte by byte.
    template <typename Fits>
    std::optional<uint64_t> FirstHeader(uint64_t from, uint64_t end, Fits fits) {
        constexpr size_t kBlock = 64 << 10;
        for (uint64_t block = from; block + kChunkHeaderSize <= end; block += kBlock) {
            const Bytes bytes = reader_.Source().ReadUpTo(
                block, static_cast<size_t>(std::min<uint64_t>(kBlock + kChunkHeaderSize, end - block)));
            for (size_t i = 0; i < kBlock && i + kChunkHeaderSize <= bytes.size(); ++i) {
                ByteReader head(ByteSpan(bytes).subspan(i, kChunkHeaderSize));
                const HeaderReader::Header header{head.U32(), head.U32()};
                if (fits(block + i, header)) return block + i;
            }
            if (bytes.size() < kBlock + kChunkHeaderSize) break;
        }
        return std::nullopt;
    }

    HeaderReader reader_;
    const MovieCodes& codes_;
    bool open_;
};

// A "movi" list as `chunk`, the place of a chunk in a parent that ends at `parentEnd`. A list of size 0, or
// one that overruns its parent, is walked to find where it ends.
std::optional<ChunkPlace> AsMovieList(const ByteSource& source, ChunkPlace chunk, uint64_t parentEnd,
                                      size_t streamCount) {
    if (chunk.id != kListId) return std::nullopt;
    bool open = chunk.truncated;
    if (chunk.type == 0 && chunk.size < 4) {
        const Bytes type = source.ReadUpTo(chunk.position, 4);
        if (type.size() < 4 || ByteReader(type).U32() != avi::kMovieList) return std::nullopt;
        chunk = {.id = kListId, .type = avi::kMovieList, .position = chunk.position + 4};
        open = true;
    }
    if (chunk.type != avi::kMovieList) return std::nullopt;
    if (open && parentEnd > chunk.position) {
        const MovieCodes codes(streamCount);
        std::vector<MovieChunk> ignored;
        const uint64_t end = MovieWalker(source, codes, true).Walk(chunk.position, parentEnd, true, ignored);
        chunk.truncated = end >= source.Size();
        chunk.size = end - chunk.position;
    }
    return chunk;
}

bool MapChunksOf(const ByteSource& source, const ChunkPlace& parent, int depth, size_t& budget,
                 AviChunkMap& map) {
    if (depth > kMaxDepth) return false;
    ChunkWalker walker(source, parent);
    while (auto chunk = walker.Next()) {
        if (chunk->id == 0) break;  // room that a capture reserved and never filled
        if (budget-- == 0) return false;
        if (const auto movie = AsMovieList(source, *chunk, parent.position + parent.size,
                                           map.All(avi::kStreamHeader).size())) {
            map.chunks[avi::kMovieList].push_back(*movie);
            if (movie->position != chunk->position || movie->size != chunk->size)
                walker.SkipTo(movie->position + movie->size);
            continue;
        }
        const bool isList = chunk->id == kRiffId || chunk->id == kListId;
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

// Palette changes carry their stream's number but are not samples of it.
bool IsPaletteChange(uint32_t id) {
    return id >> 16 == FourCc("00pc") >> 16;
}

// What turns an "idx1" offset into the position of the chunk's header. Writers count from the type of the
// "movi" list, from behind it or from the start of the file; the chunks that the first entries name tell
// which.
uint64_t OldIndexBase(const ByteSource& source, const ChunkPlace& movie,
                      std::span<const AviIndexEntry> entries) {
    constexpr size_t kProbes = 8;
    size_t probes = 0;
    for (const AviIndexEntry& probe : entries) {
        if (probe.id == avi::kGroupList || probe.size == 0) continue;
        for (const uint64_t base : {movie.position - 4, uint64_t{0}, movie.position}) {
            const Bytes head = source.ReadUpTo(base + probe.offset, kChunkHeaderSize);
            ByteReader reader(head);
            if (reader.U32() == probe.id && reader.U32() == probe.size) return base;
        }
        if (++probes == kProbes) break;
    }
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
    std::vector<AviSample> samples;
    samples.reserve(entries.size());
    for (const AviIndexEntry& entry : entries) {
        samples.push_back({base + kChunkHeaderSize + entry.offset, entry.size & ~avi::kNotKeyFrame, entry.id,
                           (entry.flags & avi::kKeyFrame) != 0});
    }
    return samples;
}

class OdmlIndexReader {
public:
    explicit OdmlIndexReader(const ByteSource& source) : source_(source), budget_(source.Size()) {}

    std::optional<AviStreamIndex> Read(const ChunkPlace& chunk) {
        if (!ReadIndex(chunk, true)) return std::nullopt;
        return std::move(index_);
    }
    // Where the samples of the standard indexes that could not be read belong: before these samples.
    const std::vector<size_t>& Gaps() const { return gaps_; }

private:
    struct Header {
        uint16_t wordsPerEntry;
        uint8_t subType, type;
        uint32_t entryCount, id;
        uint64_t base;
    };

    bool ReadIndex(const ChunkPlace& chunk, bool mayNest) {
        const Bytes head = ReadChunkBody(source_, &chunk, avi::kIndexHeaderSize);
        ByteReader reader(head);
        const Header header{reader.U16(), reader.U8(), reader.U8(), reader.U32(), reader.U32(), reader.U64()};
        const bool nested = mayNest && header.type == avi::kIndexOfIndexes;
        if (head.size() < avi::kIndexHeaderSize || (!nested && header.type != avi::kIndexOfChunks))
            return false;

        // All indexes together cannot be larger than the file, unless one is named over and over.
        const size_t entrySize = nested                                  ? avi::kSuperEntrySize
                                 : header.subType == avi::kIndexOfFields ? 12
                                                                         : 8;
        const uint64_t size = uint64_t{header.entryCount} * entrySize;
        if (size > chunk.size - head.size() || size > budget_ ||
            header.entryCount + uint64_t{index_.samples.size()} > kMaxSamples) {
            return false;
        }
        budget_ -= size;
        Bytes entries(static_cast<size_t>(size));
        if (!source_.ReadAt(chunk.position + head.size(), entries)) return false;
        return nested ? ReadIndexes(entries) : ReadSamples(header, entries);
    }

    // A standard index that cannot be read costs only the chunks that it names: the map of the "movi" lists
    // stands in for them.
    bool ReadIndexes(ByteReader entries) {
        if (entries.AtEnd()) return false;
        while (!entries.AtEnd()) {
            const uint64_t position = entries.U64();
            entries.Skip(8);  // size and duration
            const auto chunk =
                position < source_.Size()
                    ? ChunkWalker(source_, {.position = position, .size = source_.Size() - position}).Next()
                    : std::nullopt;
            if (!chunk || !ReadIndex(*chunk, false)) gaps_.push_back(index_.samples.size());
        }
        return true;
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
    uint64_t budget_;
    AviStreamIndex index_;
    std::vector<size_t> gaps_;
};

// The "movi" list of the first part, and that of each "AVIX" part.
std::vector<ChunkPlace> MovieLists(const ByteSource& source, const AviChunkMap& map) {
    std::vector<ChunkPlace> lists(map.All(avi::kMovieList).begin(), map.All(avi::kMovieList).end());
    const size_t streamCount = map.All(avi::kStreamHeader).size();
    for (const ChunkPlace& part : map.All(avi::kLaterForm)) {
        ChunkWalker walker(source, part);
        while (const auto chunk = walker.Next()) {
            if (const auto movie = AsMovieList(source, *chunk, part.position + part.size, streamCount)) {
                lists.push_back(*movie);
                if (movie->position != chunk->position || movie->size != chunk->size)
                    walker.SkipTo(movie->position + movie->size);
            }
        }
    }
    return lists;
}

// The chunks of the streams in every "movi" list, in file order.
struct MovieMap {
    std::vector<ChunkPlace> lists;
    std::vector<MovieChunk> chunks;
};

MovieMap MapMovieLists(const ByteSource& source, const AviChunkMap& map, const MovieCodes& codes) {
    MovieMap movies{MovieLists(source, map)};
    for (const ChunkPlace& list : movies.lists) {
        MovieWalker(source, codes, false)
            .Walk(list.position, list.position + list.size, list.truncated, movies.chunks);
    }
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
          walker_(source, codes, false),
          covered_(movies.chunks.size()),
          heldSize_(movies.chunks.size(), UINT32_MAX) {}

    // `entries` are in the index's order. Those of an "idx1" index may belong to any stream; those of an
    // OpenDML index all name `stream`. Before the entries that `gaps` names lie chunks that no entry names.
    AviStreamIndex Merge(std::span<const AviSample> entries, std::span<const size_t> gaps, int stream,
                         bool sound, bool fieldIndex, bool anyStream) {
        if (fieldIndex) return MergeFields(entries, gaps, stream, sound);
        std::vector<Verdict> verdicts;
        verdicts.reserve(entries.size() + gaps.size());
        auto gapsBefore = [&, gap = gaps.begin()](size_t i) mutable {
            for (; gap != gaps.end() && *gap <= i; ++gap) verdicts.push_back({.stream = stream, .gap = true});
        };
        std::vector<size_t> dropped;
        for (size_t i = 0; i < entries.size(); ++i) {
            gapsBefore(i);
            const uint64_t next = i + 1 < entries.size() ? entries[i + 1].position : 0;
            const int named = anyStream ? codes_.StreamOf(entries[i].id) : stream;
            const Verdict verdict = Judge(entries[i], next, named);
            if (verdict.kept && verdict.chunk != SIZE_MAX) {
                if (verdict.sample.size == 0) {
                    dropped.push_back(verdict.chunk);
                } else {
                    covered_[verdict.chunk] = true;
                    heldSize_[verdict.chunk] = verdict.sample.size;
                }
            }
            if (verdict.stream == stream && !IsPaletteChange(verdict.sample.id)) verdicts.push_back(verdict);
        }
        // A dropped frame's chunk is not shown, unless an entry of its size names it.
        for (const size_t chunk : dropped) covered_[chunk] = true;
        gapsBefore(SIZE_MAX);
        return Fill(verdicts, stream, sound);
    }

private:
    struct Verdict {
        int stream = -1;  // to which the entry belongs
        bool kept = false;
        bool gap = false;  // chunks that no entry names
        AviSample sample;
        size_t chunk = SIZE_MAX;  // the map's chunk that it names
    };

    // `named` is the stream that the entry names.
    Verdict Judge(const AviSample& entry, uint64_t nextEntry, int named) {
        const Verdict lost{.stream = named, .sample = entry};
        if (entry.size == 0) {
            // A dropped frame: the chunk at its place, if there is one, is not shown.
            const size_t found = entry.position >= kChunkHeaderSize ? ChunkAt(entry.position) : SIZE_MAX;
            return {.stream = named, .kept = true, .sample = entry, .chunk = found};
        }
        const ChunkPlace* const list = ListOf(entry.position, entry.size);
        if (!list) return lost;

        const size_t found = ChunkAt(entry.position);
        if (found != SIZE_MAX && !covered_[found]) {
            const MovieChunk& chunk = movies_.chunks[found];
            const int owner = codes_.StreamOf(chunk.id);
            Verdict kept{.stream = owner, .kept = true, .sample = entry, .chunk = found};
            kept.sample.id = chunk.id;
            if (chunk.damaged) {
                if (!codes_.IsStreamCode(chunk.id) && owner == named) kept.sample.id = entry.id;
                // Only an entry of the stream whose size leads on settles a damaged chunk.
                const bool settles =
                    chunk.size == entry.size ||
                    (owner == named && EntryLeadsOn(entry, nextEntry, list->position + list->size));
                return settles ? kept : lost;
            }
            // Where the header and the entry agree, nothing better is known.
            if (chunk.size == entry.size || chunk.statedSize == entry.size) return kept;
            if (owner != named) return lost;
            // A whole entry beats a damaged header, unless both give the chunk the same room.
            const bool entryHolds = PaddedEnd(0, entry.size) != PaddedEnd(0, chunk.size) &&
                                    EntryLeadsOn(entry, nextEntry, list->position + list->size);
            kept.sample.size = entryHolds ? entry.size : chunk.size;
            return kept;
        }
        if (found != SIZE_MAX || !MayHideChunk(entry.position - kChunkHeaderSize)) return lost;
        // No chunk of the map begins here: a damaged code or the damaged size of a chunk before hid it.
        const auto header = walker_.Reader().HeaderAt(entry.position - kChunkHeaderSize);
        const int owner = header ? codes_.StreamOf(header->id) : -1;
        if (owner < 0) return lost;
        Verdict kept{.stream = owner, .kept = true, .sample = entry};
        kept.sample.id = codes_.IsStreamCode(header->id) || owner != named ? header->id : entry.id;
        if (header->size == entry.size) return kept;
        if (owner == named && EntryLeadsOn(entry, nextEntry, list->position + list->size)) return kept;
        return lost;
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
        if (chunks[k].damaged && heldSize_[k] == UINT32_MAX) return true;
        return heldSize_[k] < chunks[k].size && header >= chunks[k].position + heldSize_[k];
    }

    // Whether an entry's size ends its chunk where the list, the next entry's chunk or another chunk begins.
    bool EntryLeadsOn(const AviSample& entry, uint64_t nextEntry, uint64_t listEnd) {
        for (const uint64_t end : {PaddedEnd(entry.position, entry.size), entry.position + entry.size}) {
            if (end == listEnd || end + kChunkHeaderSize == nextEntry) return true;
            if (end + kChunkHeaderSize <= listEnd &&
                walker_.LeadsOn(end, listEnd, MovieWalker::Follower::kCodeOrRoom))
                return true;
        }
        return false;
    }

    AviStreamIndex Fill(std::span<const Verdict> verdicts, int stream, bool sound) {
        AviStreamIndex index;
        std::vector<AviSample>& samples = index.samples;
        std::vector<const AviSample*> lost;
        bool gap = false;
        bool shown = false;  // a chunk that no entry names has been shown
        uint64_t after = 0;
        size_t next = 0;
        // Where entries name nothing, the chunks of the stream that no kept entry names, from `after` to
        // `before`, each in place of such an entry; the entries left over keep their places as missing.
        const auto fill = [&](uint64_t before) {
            size_t taken = 0;
            for (; next < movies_.chunks.size() && movies_.chunks[next].position < before; ++next) {
                const MovieChunk& chunk = movies_.chunks[next];
                if ((lost.empty() && !gap) || covered_[next] || chunk.position < after ||
                    codes_.StreamOf(chunk.id) != stream || IsPaletteChange(chunk.id))
                    continue;
                if (chunk.damaged) {
                    // Lost in its place: as long as the entry that it stands for says, or as it reaches.
                    samples.push_back(taken < lost.size() ? Missing(*lost[taken++], sound)
                                                          : Missing(Lost(chunk), sound));
                    continue;
                }
                // Without an entry nothing says which pictures stand alone; decoding from the first is safe.
                const bool keyFrame =
                    taken < lost.size() ? lost[taken++]->keyFrame : samples.empty() || !shown;
                samples.push_back({chunk.position, chunk.size, chunk.id, keyFrame});
                shown = true;
            }
            for (; taken < lost.size(); ++taken) samples.push_back(Missing(*lost[taken], sound));
            lost.clear();
            gap = false;
        };
        // A dropped frame has no place of its own: the gap before it reaches to the next entry that has.
        std::vector<uint64_t> nextPlace(verdicts.size() + 1, UINT64_MAX);
        for (size_t i = verdicts.size(); i-- > 1;) {
            const bool placed = verdicts[i].kept && verdicts[i].sample.size != 0;
            nextPlace[i - 1] = placed ? verdicts[i].sample.position : nextPlace[i];
        }
        for (size_t i = 0; i < verdicts.size(); ++i) {
            const Verdict& verdict = verdicts[i];
            if (verdict.gap) {
                gap = true;
                continue;
            }
            if (!verdict.kept) {
                lost.push_back(&verdict.sample);
                continue;
            }
            if (verdict.sample.size == 0) {
                fill(nextPlace[i]);
                samples.push_back(verdict.sample);
                continue;
            }
            fill(verdict.sample.position);
            samples.push_back(verdict.sample);
            after = verdict.sample.position + verdict.sample.size;
        }
        fill(UINT64_MAX);
        return index;
    }

    // A damaged chunk as lost sound holds whole sample frames: the room up to the next chunk, less a pad
    // byte. A sample frame of two bytes or more leaves no room for the pad byte; of one byte, a damaged size
    // mostly keeps its low bit, which tells whether one was written.
    AviSample Lost(const MovieChunk& chunk) const {
        uint32_t size = chunk.size;
        if (chunk.statedSize != chunk.size) {
            if (soundBlock_ > 1) {
                size -= size % soundBlock_;
            } else if (size % 2 == 0 && chunk.statedSize % 2 != 0 && size > 0) {
                --size;
            }
        }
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
    MovieWalker walker_;
    std::vector<bool> covered_;
    std::vector<uint32_t> heldSize_;  // what a kept entry gave a chunk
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
    const auto form = ChunkWalker(source, whole).Next();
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
        OdmlIndexReader reader(source);
        if (const auto index = reader.Read(*stream.index); index && !index->samples.empty())
            return merge.Merge(index->samples, reader.Gaps(), stream.number, sound, index->fieldIndex, false);
    } else if (const auto entries = ReadOldIndex(source, map); entries && !entries->empty()) {
        // An index that the end of the file cut short names none of the chunks after its last entry.
        const size_t cut[] = {entries->size()};
        const bool whole = !map.First(avi::kOldIndex)->truncated;
        return merge.Merge(*entries, whole ? std::span<const size_t>() : cut, stream.number, sound, false,
                           true);
    }
    // A file cut short before its index, or one without: the chunks that are there.
    const size_t all[] = {0};
    return merge.Merge({}, all, stream.number, sound, false, true);
}

}  // namespace

std::optional<AviStreamIndex> ReadAviIndex(const ByteSource& source, const AviChunkMap& map,
                                           const AviStream& stream) {
    const MovieCodes codes(map.All(avi::kStreamHeader).size());
    return ReadStreamIndex(source, map, codes, MapMovieLists(source, map, codes), stream);
}

std::vector<std::optional<AviStreamIndex>> ReadAviIndexes(const ByteSource& source, const AviChunkMap& map,
                                                          const AviFile& file) {
    const MovieCodes codes(map.All(avi::kStreamHeader).size());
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
