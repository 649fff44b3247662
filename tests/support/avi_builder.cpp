/*
 * Queues chunks and then writes them as a RIFF file in one forward pass. Picture, Sound and Chunk
 * append to pending_, and a chunk's place there is the number by which the other methods and the
 * public lists know it. Build writes the stream headers, the "movi" lists and the index, noting
 * positions as it goes. What an earlier part of the file needs from a later one is counted
 * beforehand, like the room for super index entries, or patched afterwards, like the sizes. The
 * queue outlives Build, so more chunks can be appended and Build called again.
 */
#include "tests/support/avi_builder.h"

#include <algorithm>

namespace test {
namespace {

using media::Bytes;
using media::ByteWriter;
using media::FourCc;

// The first character lands in the lowest byte, so that a little-endian write puts the text in the
// file in reading order. The casts to uint8_t keep a negative char from spreading its sign over
// the other bytes.
uint32_t Code(const char* text) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0]) | static_cast<uint8_t>(text[1]) << 8 |
                                 static_cast<uint8_t>(text[2]) << 16 | static_cast<uint8_t>(text[3]) << 24);
}

// Opens a chunk and fills in its size when it closes; a list has its type.
class Scope {
public:
    Scope(ByteWriter& out, const char* id, const char* type = nullptr) : out_(out) {
        out.U32(Code(id));
        // The size word is written as zero and its place kept, since the content's length is not
        // known yet.
        sizeAt_ = out.Size();
        out.U32(0);
        if (type) out.U32(Code(type));
    }
    // The size leaves out the id and the size word itself but counts a list's type. Nested scopes
    // close from the inside out, so the braces around them in the writers decide which bytes a
    // chunk owns.
    ~Scope() { out_.PatchU32(sizeAt_, static_cast<uint32_t>(out_.Size() - sizeAt_ - 4)); }

private:
    ByteWriter& out_;
    size_t sizeAt_;
};

// Bytes that tell every place from its neighbours, so that a shift by one byte shows.
Bytes Noise(size_t count, uint32_t seed) {
    Bytes bytes(count);
    uint32_t state = seed * 2654435761u + 12345;
    // The state wraps at 32 bits, and its top byte is taken because the low bits of such a
    // generator repeat after short periods. The same seed gives the same bytes again.
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>((state = state * 1664525 + 1013904223) >> 24);
    return bytes;
}

// The number that a code's two digits give, declared or not; -1 for none.
int DigitsOf(uint32_t id) {
    // The first character is the lowest byte: "01wb" gives tens 0 and ones 1, so 1, while "JUNK"
    // gives -1.
    const int tens = static_cast<int>(id & 0xFF) - '0', ones = static_cast<int>(id >> 8 & 0xFF) - '0';
    if (tens < 0 || tens > 9 || ones < 0 || ones > 9) return -1;
    return tens * 10 + ones;
}

bool Contains(const std::vector<size_t>& list, size_t value) {
    return std::ranges::find(list, value) != list.end();
}

}  // namespace

AviBuilder::AviBuilder(Options options) : options_(options) {
    // Without a sample rate there is no sound track, and StreamCount and the header writers follow
    // from this vector's size.
    soundOf.resize(options_.sampleRate > 0 ? static_cast<size_t>(std::max(options_.soundStreams, 1)) : 0);
}

size_t AviBuilder::FrameBytes() const {
    // Rows are rounded up to 4 bytes: a width of 5 has 15 bytes of pixels, stored as 16, so a
    // height of 4 gives 64.
    return (static_cast<size_t>(options_.width) * 3 + 3) / 4 * 4 * static_cast<size_t>(options_.height);
}

int AviBuilder::StreamCount() const {
    return 1 + static_cast<int>(soundOf.size());
}

int AviBuilder::SoundStream(int k) const {
    // Skips the video stream's number. With the sound first, video is 1 and the tracks are 0 and
    // 2; otherwise video is 0 and the tracks are 1 and 2.
    return k < VideoStream() ? k : k + 1;
}

uint32_t AviBuilder::StreamCode(int stream, const char* letters) {
    // Two decimal digits hold the number, so it must stay below 100. Stream 1 with "wb" gives
    // "01wb".
    return static_cast<uint32_t>('0' + stream / 10) | static_cast<uint32_t>('0' + stream % 10) << 8 |
           static_cast<uint32_t>(letters[0]) << 16 | static_cast<uint32_t>(letters[1]) << 24;
}

int AviBuilder::StreamOf(uint32_t id) const {
    const int stream = DigitsOf(id);
    // A code with digits beyond the declared streams gives -1, just as one without digits does.
    return stream < StreamCount() ? stream : -1;
}

bool AviBuilder::IsSound(int stream) const {
    return stream >= 0 && stream < StreamCount() && stream != VideoStream();
}

size_t AviBuilder::Picture(std::optional<Bytes> pixels) {
    const auto place = static_cast<uint32_t>(frames.size() + 1);
    if (!pixels && options_.compressed) {
        // As a coder's pictures: every one of its own size, odd ones among them.
        const size_t half = FrameBytes() / 2;
        // Sizes run from half a frame to just under a whole one. At 8 by 4 pixels a frame has 96
        // bytes, half is 48, and the first three pictures get 55, 90 and 77 bytes.
        pixels = Noise(half + (frames.size() * 131 + 7) % half, place);
    }
    Bytes body = pixels ? std::move(*pixels) : Noise(FrameBytes(), place);
    // The copy is taken before the body moves into the queue; it is the truth that tests compare
    // with.
    frames.push_back(body);
    return Chunk(StreamCode(VideoStream(), "dc"), std::move(body));
}

size_t AviBuilder::Sound(size_t sampleFrames, int k, bool silent) {
    // Throws when there is no such track, as with a sample rate of 0.
    Bytes& track = soundOf.at(static_cast<size_t>(k));
    const size_t count = sampleFrames * SampleBytes();
    // 8-bit PCM is unsigned, so its silence is the middle value; wider samples are signed and rest
    // at zero. The seed for noise joins the track's length so far with its number, so that tracks
    // of equal length still differ.
    Bytes body = silent ? Bytes(count, options_.bitsPerSample == 8 ? 0x80 : 0)
                        : Noise(count, static_cast<uint32_t>(track.size() + 7919 * (k + 1)));
    track.insert(track.end(), body.begin(), body.end());
    if (k == 0) sound = track;
    return Chunk(StreamCode(SoundStream(k), "wb"), std::move(body));
}

size_t AviBuilder::Chunk(uint32_t id, Bytes body) {
    pending_.push_back({id, std::move(body), openGroup_});
    // Only the first chunk after BeginGroup carries the opening mark.
    openGroup_ = 0;
    return pending_.size() - 1;
}

void AviBuilder::BeginGroup() {
    openGroup_ = 1;
}

void AviBuilder::EndGroup() {
    // The list's end is a mark on the chunk appended last, so EndGroup comes after that chunk and
    // before the next.
    pending_.back().group = -1;
}

// Writes the "hdrl" list. It precedes the chunks in the file, so their counts come from the queue
// and the number of standard indexes from indexesByPart.
void AviBuilder::WriteStreams(ByteWriter& out, std::span<const std::vector<size_t>> indexesByPart) {
    const auto frameCount = static_cast<uint32_t>(std::ranges::count_if(
        pending_, [&](const Pending& each) { return StreamOf(each.id) == VideoStream(); }));
    const auto blockAlign = static_cast<uint32_t>(SampleBytes());
    superIndexEntries.assign(static_cast<size_t>(StreamCount()), 0);
    const auto superIndex = [&](int stream, const char* letters) {
        if (options_.index != Index::kOpenDml) return;
        size_t count = 0;
        for (const size_t each : indexesByPart[static_cast<size_t>(stream)]) count += each;
        // Noted before the scope opens, so that the position is that of the chunk's id. The 32
        // bytes are id and size, 8, and the fixed fields, 24.
        structure.push_back({out.Size(), 32});
        const Scope indx(out, "indx");
        out.U16(4);
        out.U8(0);
        out.U8(0);  // an index of indexes
        out.U32(static_cast<uint32_t>(count));
        out.U32(StreamCode(stream, letters));
        out.Zeros(12);
        // Build fills these entries once the standard indexes have their places. Until then they
        // are zeros, which only hold the room.
        superIndexEntries[static_cast<size_t>(stream)] = out.Size();
        for (size_t i = 0; i < count; ++i) structure.push_back({out.Size() + 16 * i, 16});
        out.Zeros(16 * count);
    };
    const auto video = [&] {
        const Scope strl(out, "LIST", "strl");
        const uint32_t handler = options_.compressed ? FourCc("MJPG") : FourCc("DIB ");
        {
            const Scope strh(out, "strh");
            for (const uint32_t word :
                 {FourCc("vids"), handler, 0u, 0u, 0u, 1u, static_cast<uint32_t>(options_.framesPerSecond),
                  0u, frameCount, static_cast<uint32_t>(FrameBytes()), UINT32_MAX, 0u})
                out.U32(word);
            // The frame rectangle, as 16-bit left, top, right and bottom.
            out.U16(0);
            out.U16(0);
            out.U16(static_cast<uint16_t>(options_.width));
            out.U16(static_cast<uint16_t>(options_.height));
        }
        {
            const Scope strf(out, "strf");
            // A BITMAPINFOHEADER of 40 bytes; the positive height means that the bottom row comes
            // first.
            for (const uint32_t word :
                 {40u, static_cast<uint32_t>(options_.width), static_cast<uint32_t>(options_.height)})
                out.U32(word);
            out.U16(1);
            out.U16(24);
            for (const uint32_t word :
                 {options_.compressed ? handler : 0u, static_cast<uint32_t>(FrameBytes()), 0u, 0u, 0u, 0u})
                out.U32(word);
        }
        superIndex(VideoStream(), "dc");
    };
    const auto audio = [&](int k) {
        const Scope strl(out, "LIST", "strl");
        const auto rate = static_cast<uint32_t>(options_.sampleRate);
        // Counted in sample frames, not bytes: 1600 bytes of 16-bit mono have a block of 2 and a
        // length of 800. It matches the scale of 1 and the rate in the stream header.
        const auto length = static_cast<uint32_t>(soundOf[static_cast<size_t>(k)].size() / blockAlign);
        {
            const Scope strh(out, "strh");
            for (const uint32_t word : {FourCc("auds"), 0u, 0u, 0u, 0u, 1u, rate, 0u, length,
                                        rate * blockAlign, UINT32_MAX, blockAlign})
                out.U32(word);
            out.Zeros(8);
        }
        {
            const Scope strf(out, "strf");
            // Format 1 is PCM, and the closing zero says that no extra format bytes follow.
            out.U16(1);
            out.U16(static_cast<uint16_t>(options_.channels));
            out.U32(rate);
            out.U32(rate * blockAlign);
            out.U16(static_cast<uint16_t>(blockAlign));
            out.U16(static_cast<uint16_t>(options_.bitsPerSample));
            out.U16(0);
        }
        superIndex(SoundStream(k), "wb");
    };

    const Scope hdrl(out, "LIST", "hdrl");
    {
        const Scope avih(out, "avih");
        // Begins with the microseconds per picture, 100000 at 10 pictures a second, so the rate
        // must not be 0. The flags say interleaved, 0x100, and with an index also 0x10.
        for (const uint32_t word :
             {1'000'000u / static_cast<uint32_t>(options_.framesPerSecond), 0u, 0u,
              options_.index == Index::kNone ? 0x100u : 0x110u, frameCount, 0u,
              static_cast<uint32_t>(StreamCount()), static_cast<uint32_t>(FrameBytes()),
              static_cast<uint32_t>(options_.width), static_cast<uint32_t>(options_.height), 0u, 0u, 0u, 0u})
            out.U32(word);
    }
    // A reader numbers streams by the order of their "strl" lists, so the lists must follow the
    // numbers in the chunk codes.
    for (int stream = 0; stream < StreamCount(); ++stream) {
        if (stream == VideoStream()) {
            video();
        } else {
            // Undoes SoundStream to get back from the stream's number to the track's.
            audio(stream < VideoStream() ? stream : stream - 1);
        }
    }
    if (options_.index == Index::kOpenDml) {
        const Scope odml(out, "LIST", "odml");
        const Scope dmlh(out, "dmlh");
        out.U32(frameCount);
        out.Zeros(244);
    }
}

// Writes one part's "movi" list with the chunks from `first` up to but not including `last`.
// OpenDML indexes follow the chunks inside the same list, because their entries need the chunks'
// positions.
void AviBuilder::WriteMovie(ByteWriter& out, size_t first, size_t last, const std::vector<bool>& keys,
                            std::vector<std::vector<size_t>>& standardIndexes) {
    structure.push_back({out.Size(), 12});
    out.U32(FourCc("LIST"));
    const size_t moviSize = out.Size();
    out.U32(0);
    moviOfPart.push_back(out.Size());
    // The place of the list's type; the standard indexes below count their offsets from it.
    const size_t here = out.Size();
    out.U32(FourCc("movi"));
    // Places of the size words of open "rec " lists. A list opens and closes in different turns of
    // the loop, so a Scope cannot hold it.
    std::vector<size_t> groups;
    for (size_t i = first; i < last; ++i) {
        const Pending& chunk = pending_[i];
        if (chunk.group > 0) {
            structure.push_back({out.Size(), 12});
            out.U32(FourCc("LIST"));
            groups.push_back(out.Size());
            out.U32(0);
            out.U32(FourCc("rec "));
        }
        chunks[i].header = out.Size();
        structure.push_back({out.Size(), 8, static_cast<ptrdiff_t>(i)});
        out.U32(chunk.id);
        out.U32(static_cast<uint32_t>(chunk.body.size()));
        out.Write(chunk.body);
        // RIFF aligns chunks to even places. The pad byte is not in the chunk's own size but does
        // count in the lists around it, so it is written before a "rec " list closes.
        if (chunk.body.size() % 2 != 0 && !options_.padOmitted) out.U8(0);
        if (chunk.group < 0 && !groups.empty()) {
            out.PatchU32(groups.back(), static_cast<uint32_t>(out.Size() - groups.back() - 4));
            groups.pop_back();
        }
    }
    if (options_.index == Index::kOpenDml) {
        for (int stream = 0; stream < StreamCount(); ++stream) {
            std::vector<size_t> own;
            for (size_t i = first; i < last; ++i) {
                if (StreamOf(pending_[i].id) == stream) own.push_back(i);
            }
            // A stream without any chunk still gets one empty index, in the first part. Build
            // counts by the same rule, and the two must agree, or the super index would have too
            // much or too little room.
            const bool none =
                std::ranges::none_of(pending_, [&](const Pending& p) { return StreamOf(p.id) == stream; });
            if (own.empty() && !(none && first == 0)) continue;
            const size_t per = options_.entriesPerIndex > 0 ? static_cast<size_t>(options_.entriesPerIndex)
                                                            : std::max<size_t>(own.size(), 1);
            const bool video = stream == VideoStream();
            const char* letters = video ? "dc" : "wb";
            // The upper bound is at least 1, so that the empty index gets its turn. With 5 chunks
            // and 2 entries per index the turns cover 0 to 2, 2 to 4 and 4 to 5.
            for (size_t from = 0; from < std::max<size_t>(own.size(), 1); from += per) {
                const size_t to = std::min(own.size(), from + per);
                const size_t header = out.Size();
                structure.push_back({header, 32});
                {
                    // Here the digits come last, as in "ix00": the low half of the stream code
                    // moves up behind the two letters, and the mask drops the code's own letters.
                    out.U32(('i' | 'x' << 8) | (StreamCode(stream, "ix") & 0xFFFF) << 16);
                    const size_t sizeAt = out.Size();
                    out.U32(0);
                    const bool fields = options_.fieldIndex && video;
                    // The 32-bit words per entry: offset and size, and for fields also the offset
                    // of the second field.
                    out.U16(fields ? 3 : 2);
                    out.U8(fields ? 1 : 0);
                    out.U8(1);  // an index of chunks
                    out.U32(static_cast<uint32_t>(to - from));
                    out.U32(StreamCode(stream, letters));
                    // The low half of the 64-bit base; the zeros after it are the high half and a
                    // reserved word.
                    out.U32(static_cast<uint32_t>(here));
                    out.U32(0);
                    out.U32(0);
                    for (size_t k = from; k < to; ++k) {
                        chunks[own[k]].entry = out.Size();
                        structure.push_back({out.Size(), fields ? 12u : 8u, static_cast<ptrdiff_t>(own[k])});
                        // Points at the payload, past the 8-byte chunk header. The first chunk of
                        // a part, without a "rec " list, starts 4 bytes after the base and so gets
                        // 12.
                        const auto offset = static_cast<uint32_t>(chunks[own[k]].header + 8 - here);
                        out.U32(offset);
                        const auto size = static_cast<uint32_t>(pending_[own[k]].body.size());
                        // The top bit marks a picture that is not a key frame, the reverse of the
                        // 0x10 flag in "idx1", which marks one that is.
                        out.U32(size | (keys[own[k]] ? 0 : 1u << 31));
                        if (fields) out.U32(offset + size / 2);
                    }
                    out.PatchU32(sizeAt, static_cast<uint32_t>(out.Size() - sizeAt - 4));
                }
                // Parts are written in order, so each stream's list matches the order of its super
                // index entries.
                standardIndexes[static_cast<size_t>(stream)].push_back(header);
            }
        }
    }
    // Only the last part has the reserved bytes, and they come before the size is patched, so they
    // belong to the list.
    if (last == pending_.size()) out.Zeros(room_);
    out.PatchU32(moviSize, static_cast<uint32_t>(out.Size() - moviSize - 4));
}

void AviBuilder::WriteOldIndex(ByteWriter& out) {
    structure.push_back({out.Size(), 8});
    const Scope idx1(out, "idx1");
    // Offsets count from the "movi" type or from the start of the file. They name the chunk's
    // header, not its payload, so with the first base a first chunk outside a "rec " list gets 4.
    const size_t base = options_.index == Index::kOld ? movi : 0;
    const auto entry = [&](uint32_t id, uint32_t flags, size_t header, size_t size, ptrdiff_t chunk) {
        structure.push_back({out.Size(), 16, chunk});
        out.U32(id);
        out.U32(flags);
        out.U32(static_cast<uint32_t>(header - base));
        out.U32(static_cast<uint32_t>(size));
    };
    std::vector<bool> keys(pending_.size(), true);
    for (size_t i = 0, picture = 0; i < pending_.size(); ++i) {
        if (StreamOf(pending_[i].id) == VideoStream())
            keys[i] = picture++ % static_cast<size_t>(options_.keyFrameEvery) == 0;
    }
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Placed& chunk = chunks[i];
        // Chunks such as JUNK get no entry, but a code with digits of an undeclared stream does. A
        // skipped chunk keeps an entry place of 0.
        if (DigitsOf(chunk.id) < 0 || Contains(unnamed_, i)) continue;
        chunks[i].entry = out.Size();
        const uint32_t flags = keys[i] ? 0x10 : 0;
        entry(chunk.id, flags, chunk.header, chunk.size, static_cast<ptrdiff_t>(i));
        // The extra entries carry -1 in structure, so that the chunk's number stays with its first
        // entry alone.
        if (Contains(repeated_, i)) entry(chunk.id, flags, chunk.header, chunk.size, -1);
        if (Contains(intoPayload_, i))
            entry(chunk.id, flags, chunk.header + 8 + chunk.size / 2, chunk.size, -1);
    }
    // Adding the base cancels the subtraction in `entry`, so the stored offset is 0x7FFF0000 with
    // either base.
    if (pastTheEnd_) entry(StreamCode(VideoStream(), "dc"), 0x10, 0x7FFF0000 + base, FrameBytes(), -1);
}

// Works in a fixed order: place each chunk in its stream, share the chunks among the parts, count
// the standard indexes, write the parts, and last fill the super indexes.
Bytes AviBuilder::Build() {
    const size_t n = pending_.size();
    chunks.assign(n, {});
    structure.clear();
    moviOfPart.clear();
    std::vector<size_t> counts(static_cast<size_t>(StreamCount())), offsets(counts.size());
    for (size_t i = 0; i < n; ++i) {
        const int stream = StreamOf(pending_[i].id);
        chunks[i] = {.id = pending_[i].id, .size = pending_[i].body.size(), .stream = stream};
        // Chunks of no stream keep sample and offset at 0 and do not advance the counts.
        if (stream < 0) continue;
        const auto s = static_cast<size_t>(stream);
        chunks[i].sample = counts[s]++;
        chunks[i].offset = offsets[s];
        offsets[s] += pending_[i].body.size();
    }
    std::vector<bool> keys(n, true);
    for (size_t i = 0, picture = 0; i < n; ++i) {
        if (StreamOf(pending_[i].id) == VideoStream())
            keys[i] = picture++ % static_cast<size_t>(options_.keyFrameEvery) == 0;
    }
    // The parts share the chunks evenly; a "rec " list stays in one.
    const size_t parts =
        options_.index == Index::kOpenDml ? static_cast<size_t>(std::clamp(options_.parts, 1, 3)) : 1;
    std::vector<size_t> bounds{0};
    for (size_t p = 1; p < parts; ++p) {
        // An even share, but never before the previous bound, which a "rec " list may have pushed
        // back: 10 chunks in 3 parts are cut at 3 and 6.
        size_t at = std::max(bounds.back(), p * n / parts);
        bool open = false;
        // The last mark before the cut tells whether it falls inside a "rec " list. If so, the
        // next loop moves the cut to just after the closing chunk.
        for (size_t i = 0; i < at; ++i) open = pending_[i].group != 0 ? pending_[i].group > 0 : open;
        for (; open && at < n; ++at) open = pending_[at].group >= 0;
        bounds.push_back(at);
    }
    bounds.push_back(n);
    // The standard indexes that each stream has in each part, for the super indexes written before them.
    std::vector<std::vector<size_t>> indexesByPart(counts.size(), std::vector<size_t>(parts));
    for (size_t s = 0; s < counts.size(); ++s) {
        for (size_t p = 0; p < parts; ++p) {
            const auto own = static_cast<size_t>(
                std::count_if(pending_.begin() + static_cast<ptrdiff_t>(bounds[p]),
                              pending_.begin() + static_cast<ptrdiff_t>(bounds[p + 1]),
                              [&](const Pending& each) { return StreamOf(each.id) == static_cast<int>(s); }));
            const size_t per = options_.entriesPerIndex > 0 ? static_cast<size_t>(options_.entriesPerIndex)
                                                            : std::max<size_t>(own, 1);
            // Rounds up as the loop in WriteMovie does: 5 chunks at 2 per index need 3 indexes,
            // and no chunks need none.
            indexesByPart[s][p] = (own + per - 1) / per;
        }
        // Room for the empty index that WriteMovie writes for a stream without chunks.
        if (counts[s] == 0) indexesByPart[s][0] = 1;
    }
    std::vector<std::vector<size_t>> standardIndexes(counts.size());
    ByteWriter out;
    {
        structure.push_back({0, 12});
        const Scope riff(out, "RIFF", "AVI ");
        riffSize = 4;
        WriteStreams(out, indexesByPart);
        // The list's id and size take 8 bytes before its type. Set after the headers, whose length
        // decides the place, and before WriteOldIndex, which uses it as a base.
        movi = out.Size() + 8;
        WriteMovie(out, bounds[0], bounds[1], keys, standardIndexes);
        // Follows the "movi" list, as it needs the chunk positions noted there, and stays within
        // the RIFF scope so that the form's size includes it.
        if (options_.index == Index::kOld || options_.index == Index::kOldAbsolute) WriteOldIndex(out);
    }
    for (size_t p = 1; p < parts; ++p) {
        structure.push_back({out.Size(), 12});
        // A further part holds nothing but its "movi" list; the headers in the first part serve
        // them all.
        const Scope riff(out, "RIFF", "AVIX");
        WriteMovie(out, bounds[p], bounds[p + 1], keys, standardIndexes);
    }
    Bytes bytes = out.Take();
    for (size_t s = 0; s < standardIndexes.size() && options_.index == Index::kOpenDml; ++s) {
        for (size_t j = 0; j < standardIndexes[s].size(); ++j) {
            const size_t header = standardIndexes[s][j];
            // Super index entries are 16 bytes each, and the j-th belongs to the stream's j-th
            // standard index across all parts.
            const size_t entry = superIndexEntries[s] + 16 * j;
            media::ByteReader reader(media::ByteSpan(bytes).subspan(header + 4, 4));
            // The stored size lacks the id and size word, so 8 is added to cover the whole index
            // chunk.
            const uint32_t size = reader.U32() + 8;
            media::ByteReader count(media::ByteSpan(bytes).subspan(header + 12, 4));
            const uint32_t duration = count.U32();
            // Only the low half of the 64-bit offset is written; the high half, at entry + 4,
            // keeps its zeros.
            for (const auto& [at, value] : {std::pair{entry, static_cast<uint32_t>(header)},
                                            {entry + 8, size},
                                            {entry + 12, duration}}) {
                for (size_t b = 0; b < 4; ++b) bytes[at + b] = static_cast<uint8_t>(value >> 8 * b);
            }
        }
    }
    return bytes;
}

}  // namespace test
