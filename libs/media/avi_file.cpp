#include "libs/media/avi_file.h"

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
// "movi" list, from behind it or from the start of the file; the chunk that an entry names tells which.
uint64_t OldIndexBase(const ByteSource& source, const ChunkPlace& movie,
                      std::span<const AviIndexEntry> entries) {
    const auto probe = std::ranges::find_if(
        entries, [](const AviIndexEntry& entry) { return entry.id != avi::kGroupList && entry.size != 0; });
    if (probe != entries.end()) {
        for (const uint64_t base : {movie.position - 4, uint64_t{0}, movie.position}) {
            const Bytes head = source.ReadUpTo(base + probe->offset, kChunkHeaderSize);
            ByteReader reader(head);
            if (reader.U32() == probe->id && reader.U32() == probe->size) return base;
        }
    }
    return entries.empty() ? 0 : movie.position - entries.front().offset;
}

std::optional<AviStreamIndex> ReadOldIndex(const ByteSource& source, const AviChunkMap& map, int stream) {
    const ChunkPlace* const movie = map.First(avi::kMovieList);
    const ChunkPlace* const chunk = map.First(avi::kOldIndex);
    if (!movie || !chunk) return std::nullopt;

    const Bytes bytes = ReadChunkBody(source, chunk, kMaxSamples * avi::kOldEntrySize);
    std::vector<AviIndexEntry> entries(bytes.size() / avi::kOldEntrySize);
    ByteReader reader(bytes);
    for (AviIndexEntry& entry : entries) entry = {reader.U32(), reader.U32(), reader.U32(), reader.U32()};

    const uint64_t base = OldIndexBase(source, *movie, entries) + kChunkHeaderSize;
    AviStreamIndex index;
    for (const AviIndexEntry& entry : entries) {
        if (!IsSampleOf(entry.id, stream)) continue;
        index.samples.push_back({base + entry.offset, entry.size & ~avi::kNotKeyFrame, entry.id,
                                 (entry.flags & avi::kKeyFrame) != 0});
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

// Whether a chunk of the stream, of that size, stands at `position` (its body) inside one of `lists`.
bool IsChunkOf(const ByteSource& source, std::span<const ChunkPlace> lists, int stream, uint64_t position,
               uint64_t size) {
    if (position < kChunkHeaderSize) return false;
    const uint64_t start = position - kChunkHeaderSize;
    const bool inside = std::ranges::any_of(lists, [&](const ChunkPlace& list) {
        return start >= list.position && position <= list.position + list.size &&
               size <= list.position + list.size - position;
    });
    if (!inside) return false;
    uint8_t head[kChunkHeaderSize];
    if (!source.ReadAt(start, head)) return false;
    ByteReader reader(head);
    return IsSampleOf(reader.U32(), stream) && reader.U32() == size;
}

// An index holds when each of its entries names a whole chunk of the stream. Empty entries mark dropped
// frames and name nothing.
bool IndexHolds(const ByteSource& source, std::span<const ChunkPlace> lists, const AviStreamIndex& index,
                int stream) {
    const size_t step = index.fieldIndex ? 2 : 1;
    const std::span<const AviSample> samples = index.samples;
    for (size_t i = 0; i + step <= samples.size(); i += step) {
        const uint64_t size = samples[i].size + (index.fieldIndex ? samples[i + 1].size : 0);
        if (size != 0 && !IsChunkOf(source, lists, stream, samples[i].position, size)) return false;
    }
    return samples.size() % step == 0;
}

void CollectChunks(const ByteSource& source, const ChunkPlace& list, int stream, int depth,
                   AviStreamIndex& index) {
    ChunkWalker walker(source, list);
    while (const auto chunk = walker.Next()) {
        if (chunk->id == 0 || index.samples.size() >= kMaxSamples) return;
        if (chunk->id == kListId && chunk->type == avi::kGroupList && depth < kMaxDepth) {
            CollectChunks(source, *chunk, stream, depth + 1, index);
        } else if (!chunk->truncated && IsSampleOf(chunk->id, stream)) {
            // Without an index nothing says which pictures stand alone; decoding from the first is safe.
            index.samples.push_back(
                {chunk->position, static_cast<uint32_t>(chunk->size), chunk->id, index.samples.empty()});
        }
    }
}

// What an index would have said: every whole chunk of the stream, in file order.
AviStreamIndex IndexFromChunks(const ByteSource& source, std::span<const ChunkPlace> lists, int stream) {
    AviStreamIndex index;
    for (const ChunkPlace& list : lists) CollectChunks(source, list, stream, 0, index);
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
    auto index =
        stream.index ? OdmlIndexReader(source).Read(*stream.index) : ReadOldIndex(source, map, stream.number);
    if (index && IndexHolds(source, lists, *index, stream.number)) return index;
    // A file cut short before its index, or an index that names the wrong bytes: take the chunks that are
    // there.
    if (lists.empty()) return std::nullopt;
    return IndexFromChunks(source, lists, stream.number);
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
        if (count && !source.ReadAt(samples_[i].position + samples_[i].size - left, target.first(count)))
            return false;
        position += count;
        target = target.subspan(count);
    }
    std::ranges::fill(target, filler);
    return true;
}

}  // namespace media
