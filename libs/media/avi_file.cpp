#include "libs/media/avi_file.h"

#include <cctype>

namespace media {
namespace {

constexpr int kMaxDepth = 8;
constexpr size_t kMaxChunks = 100'000;
constexpr size_t kMaxStreams = 100;
constexpr size_t kMaxHeaderBytes = 64;
constexpr size_t kMaxFormatBytes = 64 << 10;
// More than a week of fields.
constexpr size_t kMaxSamples = 40'000'000;

bool MapChunksOf(const ByteSource& source, const ChunkPlace& parent, int depth, size_t& budget,
                 AviChunkMap& map) {
    if (depth > kMaxDepth) return false;
    ChunkWalker walker(source, parent);
    while (const auto chunk = walker.Next()) {
        if (chunk->id == 0) break;  // room that a capture reserved and never filled
        if (budget-- == 0) return false;
        const bool isList = chunk->id == kRiffId || chunk->id == kListId;
        if (!isList || chunk->type == avi::kMovieList || chunk->type == avi::kLaterForm) {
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
bool IsSampleOf(uint32_t id, int stream) {
    const auto digits = static_cast<uint32_t>(('0' + stream / 10) | ('0' + stream % 10) << 8);
    return (id & 0xFFFF) == digits && id >> 16 != FourCc("00pc") >> 16;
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

bool NamesAStream(uint32_t id, size_t streamCount) {
    const auto digit = [id](int i) { return static_cast<int>((id >> 8 * i) & 0xFF) - '0'; };
    return digit(0) >= 0 && digit(0) <= 9 && digit(1) >= 0 && digit(1) <= 9 &&
           static_cast<size_t>(digit(0) * 10 + digit(1)) < streamCount;
}

std::optional<AviStreamIndex> ReadOldIndex(const ByteSource& source, const AviChunkMap& map, int stream) {
    const ChunkPlace* const movie = map.First(avi::kMovieList);
    const ChunkPlace* const chunk = map.First(avi::kOldIndex);
    if (!movie || !chunk) return std::nullopt;

    const Bytes bytes = ReadChunkBody(source, chunk, kMaxSamples * avi::kOldEntrySize);
    std::vector<AviIndexEntry> entries(bytes.size() / avi::kOldEntrySize);
    ByteReader reader(bytes);
    for (AviIndexEntry& entry : entries) entry = {reader.U32(), reader.U32(), reader.U32(), reader.U32()};

    const uint64_t base = OldIndexBase(source, *movie, entries);
    const size_t streamCount = map.All(avi::kStreamHeader).size();
    // An entry whose code no longer names a stream belongs to the one whose chunk stands at its place.
    const auto isOfStream = [&](const AviIndexEntry& entry) {
        if (NamesAStream(entry.id, streamCount)) return IsSampleOf(entry.id, stream);
        const Bytes head = source.ReadUpTo(base + entry.offset, 4);
        return head.size() == 4 && IsSampleOf(ByteReader(head).U32(), stream);
    };
    AviStreamIndex index;
    for (const AviIndexEntry& entry : entries) {
        if (!isOfStream(entry)) continue;
        index.samples.push_back({base + kChunkHeaderSize + entry.offset, entry.size & ~avi::kNotKeyFrame,
                                 entry.id, (entry.flags & avi::kKeyFrame) != 0});
    }
    return index;
}

class OdmlIndexReader {
public:
    explicit OdmlIndexReader(const ByteSource& source) : source_(source), budget_(source.Size()) {}

    std::optional<AviStreamIndex> Read(const ChunkPlace& chunk) {
        if (!ReadIndex(chunk, true)) return std::nullopt;
        return std::move(index_);
    }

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

    bool ReadIndexes(ByteReader entries) {
        if (entries.AtEnd()) return false;
        while (!entries.AtEnd()) {
            const uint64_t position = entries.U64();
            entries.Skip(8);  // size and duration
            if (position >= source_.Size()) return false;
            const auto chunk =
                ChunkWalker(source_, {.position = position, .size = source_.Size() - position}).Next();
            if (!chunk || !ReadIndex(*chunk, false)) return false;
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
};

// The "movi" list of the first part, and that of each "AVIX" part.
std::vector<ChunkPlace> MovieLists(const ByteSource& source, const AviChunkMap& map) {
    std::vector<ChunkPlace> lists(map.All(avi::kMovieList).begin(), map.All(avi::kMovieList).end());
    for (const ChunkPlace& part : map.All(avi::kLaterForm)) {
        ChunkWalker walker(source, part);
        while (const auto chunk = walker.Next()) {
            if (chunk->id == kListId && chunk->type == avi::kMovieList) lists.push_back(*chunk);
        }
    }
    return lists;
}

// The codes that chunks inside "movi" lists carry: a stream's number and two letters, a standard index, a
// list or room left free.
bool IsMovieCode(uint32_t id) {
    const auto at = [id](int i) { return static_cast<char>(id >> 8 * i); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLetter = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_';
    };
    return (isDigit(at(0)) && isDigit(at(1)) && isLetter(at(2)) && isLetter(at(3))) ||
           (at(0) == 'i' && at(1) == 'x' && isDigit(at(2)) && isDigit(at(3))) || id == kListId ||
           id == avi::kJunk;
}

// Any code that a writer may have given a chunk.
bool IsAnyCode(uint32_t id) {
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<uint8_t>(id >> 8 * i);
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// Whether `head` could be the header of a chunk at `position` of a list that ends at `end`.
bool IsChunkHeader(ByteSpan head, uint64_t position, uint64_t end, bool (*isCode)(uint32_t)) {
    ByteReader reader(head);
    const uint32_t id = reader.U32(), size = reader.U32();
    return reader.Ok() && isCode(id) && position + kChunkHeaderSize + size <= end;
}

// Whether a chunk that ends at `next` (behind its padding) is followed by another chunk or by the end of its
// list.
bool LeadsOn(const ByteSource& source, uint64_t next, uint64_t end) {
    if (next > end) return false;
    if (end - next < kChunkHeaderSize) return true;
    return IsChunkHeader(source.ReadUpTo(next, kChunkHeaderSize), next, end, IsAnyCode);
}

uint64_t PaddedEnd(uint64_t body, uint64_t size) {
    return body + size + size % 2;
}

// The first place from `from` on where a chunk starts that leads on in its turn, for when a damaged size has
// lost the walk its place.
std::optional<uint64_t> FindNextChunk(const ByteSource& source, uint64_t from, uint64_t end) {
    constexpr size_t kBlock = 64 << 10;
    for (uint64_t block = from; block + kChunkHeaderSize <= end; block += kBlock) {
        const Bytes bytes = source.ReadUpTo(
            block, static_cast<size_t>(std::min<uint64_t>(kBlock + kChunkHeaderSize, end - block)));
        for (size_t i = 0; i < kBlock && i + kChunkHeaderSize <= bytes.size(); ++i) {
            const ByteSpan head = ByteSpan(bytes).subspan(i, kChunkHeaderSize);
            if (!IsChunkHeader(head, block + i, end, IsMovieCode)) continue;
            const uint32_t size = ByteReader(head.subspan(4)).U32();
            if (LeadsOn(source, PaddedEnd(block + i + kChunkHeaderSize, size), end)) return block + i;
        }
        if (bytes.size() < kBlock + kChunkHeaderSize) break;
    }
    return std::nullopt;
}

struct FoundChunk {
    uint32_t id;
    uint32_t size;
};

// The chunk of the stream whose body an index entry of `size` bytes places at `position`. When the chunk's
// stated size disagrees, the one that leads on to the next chunk holds, the stated one first. Nothing when no
// whole chunk of the stream stands there.
std::optional<FoundChunk> ChunkAt(const ByteSource& source, std::span<const ChunkPlace> lists, int stream,
                                  uint64_t position, uint32_t size) {
    if (position < kChunkHeaderSize) return std::nullopt;
    const uint64_t start = position - kChunkHeaderSize;
    const auto list = std::ranges::find_if(lists, [&](const ChunkPlace& each) {
        return start >= each.position && position <= each.position + each.size;
    });
    if (list == lists.end()) return std::nullopt;
    const uint64_t end = list->position + list->size;
    uint8_t head[kChunkHeaderSize];
    if (!source.ReadAt(start, head)) return std::nullopt;
    ByteReader reader(head);
    const uint32_t id = reader.U32(), stated = reader.U32();
    if (!IsSampleOf(id, stream)) return std::nullopt;
    for (const uint32_t candidate : {stated, size}) {
        if (position + candidate > end) continue;
        if (candidate == stated && candidate == size) return FoundChunk{id, size};
        if (LeadsOn(source, PaddedEnd(position, candidate), end)) return FoundChunk{id, candidate};
    }
    return std::nullopt;
}

// Walks a list chunk by chunk. Where a stated size does not lead on to the next chunk, the walk searches for
// the next one from the chunk's body on, and the body ends there.
void CollectChunks(const ByteSource& source, const ChunkPlace& list, int stream, int depth,
                   AviStreamIndex& index) {
    const uint64_t end = list.position + list.size;
    uint64_t position = list.position;
    while (position + kChunkHeaderSize <= end && index.samples.size() < kMaxSamples) {
        const Bytes head = source.ReadUpTo(position, kChunkHeaderSize + 4);
        ByteReader reader(head);
        const uint32_t id = reader.U32(), stated = reader.U32();
        if (!reader.Ok() || id == 0) return;  // room that a capture reserved and never filled
        const uint64_t body = position + kChunkHeaderSize;
        uint64_t size = stated, next = PaddedEnd(body, stated);
        if (!LeadsOn(source, next, end)) {
            // Nothing further on can be trusted when no chunk is found there; a chunk that the end of the
            // file cuts off is not whole.
            const auto found = FindNextChunk(source, body, end);
            if (!found && next > end) return;
            if (found) size = *found - body;
            next = found.value_or(end);
        }
        if (id == kListId && size >= 4 && reader.U32() == avi::kGroupList && depth < kMaxDepth) {
            CollectChunks(source, {.position = body + 4, .size = size - 4}, stream, depth + 1, index);
        } else if (IsSampleOf(id, stream) && size <= UINT32_MAX) {
            // Without an index nothing says which pictures stand alone; decoding from the first is safe.
            index.samples.push_back({body, static_cast<uint32_t>(size), id, index.samples.empty()});
        }
        position = next;
    }
}

// What an index would have said: every whole chunk of the stream, in file order.
AviStreamIndex IndexFromChunks(const ByteSource& source, std::span<const ChunkPlace> lists, int stream) {
    AviStreamIndex index;
    for (const ChunkPlace& list : lists) CollectChunks(source, list, stream, 0, index);
    return index;
}

// An entry that names no chunk of the stream keeps its place: sound as silence of its length, a picture as
// a dropped frame.
AviSample Missing(const AviSample& entry, bool sound) {
    return {.size = sound ? entry.size : 0, .id = entry.id, .keyFrame = entry.keyFrame, .missing = sound};
}

// Keeps the entries that name whole chunks of the stream. A run of entries that do not is replaced by the
// chunks that the walk finds between the entries around it, and, where it finds fewer, by missing ones.
AviStreamIndex MendIndex(const ByteSource& source, std::span<const ChunkPlace> lists, AviStreamIndex index,
                         const AviStream& stream) {
    const bool sound = stream.header.type == avi::kAudioStream;
    std::vector<AviSample>& samples = index.samples;
    std::vector<bool> whole(samples.size(), true);
    bool allWhole = true;
    if (index.fieldIndex) {
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            const uint64_t size = uint64_t{samples[i].size} + samples[i + 1].size;
            if (size == 0 || size > UINT32_MAX) continue;
            const auto chunk =
                ChunkAt(source, lists, stream.number, samples[i].position, static_cast<uint32_t>(size));
            if (chunk && chunk->size == size) continue;
            samples[i] = Missing(samples[i], sound);
            samples[i + 1] = Missing(samples[i + 1], sound);
        }
        return index;
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].size == 0) continue;
        const auto chunk = ChunkAt(source, lists, stream.number, samples[i].position, samples[i].size);
        if (chunk) {
            samples[i].id = chunk->id;
            samples[i].size = chunk->size;
        }
        whole[i] = chunk.has_value();
        allWhole = allWhole && whole[i];
    }
    if (allWhole) return index;

    const AviStreamIndex walked = IndexFromChunks(source, lists, stream.number);
    std::vector<AviSample> mended;
    uint64_t after = 0;
    for (size_t i = 0; i < samples.size();) {
        if (whole[i]) {
            mended.push_back(samples[i]);
            if (samples[i].size != 0) after = samples[i].position + samples[i].size;
            ++i;
            continue;
        }
        size_t next = i;
        while (next < samples.size() && !whole[next]) ++next;
        size_t following = next;
        while (following < samples.size() && (samples[following].size == 0 || !whole[following])) ++following;
        const uint64_t before = following < samples.size() ? samples[following].position : UINT64_MAX;
        size_t placed = i;
        for (const AviSample& chunk : walked.samples) {
            if (chunk.position <= after || chunk.position >= before) continue;
            AviSample found = chunk;
            if (placed < next) found.keyFrame = samples[placed++].keyFrame;
            mended.push_back(found);
        }
        for (; placed < next; ++placed) mended.push_back(Missing(samples[placed], sound));
        i = next;
    }
    samples = std::move(mended);
    return index;
}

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

std::optional<AviStreamIndex> ReadAviIndex(const ByteSource& source, const AviChunkMap& map,
                                           const AviStream& stream) {
    const std::vector<ChunkPlace> lists = MovieLists(source, map);
    if (lists.empty()) return std::nullopt;
    auto index =
        stream.index ? OdmlIndexReader(source).Read(*stream.index) : ReadOldIndex(source, map, stream.number);
    // A file cut short before its index, or an index that names the wrong bytes throughout: take the chunks
    // that are there.
    if (!index || index->samples.empty()) return IndexFromChunks(source, lists, stream.number);
    return MendIndex(source, lists, std::move(*index), stream);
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
