#include "tests/support/avi_builder.h"

#include <algorithm>

namespace test {
namespace {

using media::Bytes;
using media::ByteWriter;
using media::FourCc;

uint32_t Code(const char* text) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0]) | static_cast<uint8_t>(text[1]) << 8 |
                                 static_cast<uint8_t>(text[2]) << 16 | static_cast<uint8_t>(text[3]) << 24);
}

// Opens a chunk and fills in its size when it closes; a list has its type.
class Scope {
public:
    Scope(ByteWriter& out, const char* id, const char* type = nullptr) : out_(out) {
        out.U32(Code(id));
        sizeAt_ = out.Size();
        out.U32(0);
        if (type) out.U32(Code(type));
    }
    ~Scope() { out_.PatchU32(sizeAt_, static_cast<uint32_t>(out_.Size() - sizeAt_ - 4)); }

private:
    ByteWriter& out_;
    size_t sizeAt_;
};

// Bytes that tell every place from its neighbours, so that a shift by one byte shows.
Bytes Noise(size_t count, uint32_t seed) {
    Bytes bytes(count);
    uint32_t state = seed * 2654435761u + 12345;
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>((state = state * 1664525 + 1013904223) >> 24);
    return bytes;
}

uint32_t StreamCode(int stream, const char* letters) {
    return static_cast<uint32_t>('0' + stream / 10) | static_cast<uint32_t>('0' + stream % 10) << 8 |
           static_cast<uint32_t>(letters[0]) << 16 | static_cast<uint32_t>(letters[1]) << 24;
}

int StreamOf(uint32_t id) {
    const int tens = static_cast<int>(id & 0xFF) - '0', ones = static_cast<int>(id >> 8 & 0xFF) - '0';
    if (tens < 0 || tens > 9 || ones < 0 || ones > 9) return -1;
    return tens * 10 + ones;
}

}  // namespace

AviBuilder::AviBuilder(Options options) : options_(options) {}

size_t AviBuilder::FrameBytes() const {
    return (static_cast<size_t>(options_.width) * 3 + 3) / 4 * 4 * static_cast<size_t>(options_.height);
}

size_t AviBuilder::Picture(std::optional<Bytes> pixels) {
    Bytes body = pixels ? std::move(*pixels) : Noise(FrameBytes(), static_cast<uint32_t>(frames.size() + 1));
    frames.push_back(body);
    return Chunk(StreamCode(kVideo, "dc"), std::move(body));
}

size_t AviBuilder::Sound(size_t sampleFrames) {
    Bytes body = Noise(sampleFrames * SampleBytes(), static_cast<uint32_t>(sound.size() + 7919));
    sound.insert(sound.end(), body.begin(), body.end());
    return Chunk(StreamCode(kSound, "wb"), std::move(body));
}

size_t AviBuilder::Chunk(uint32_t id, Bytes body) {
    pending_.push_back({id, std::move(body), openGroup_});
    openGroup_ = 0;
    return pending_.size() - 1;
}

void AviBuilder::BeginGroup() {
    openGroup_ = 1;
}

void AviBuilder::EndGroup() {
    pending_.back().group = -1;
}

void AviBuilder::WriteStreams(ByteWriter& out, std::vector<size_t>& superIndexes) const {
    const bool hasSound = options_.sampleRate > 0;
    const auto count = [&](int stream) {
        return std::ranges::count_if(pending_,
                                     [&](const Pending& each) { return StreamOf(each.id) == stream; });
    };
    const auto frameCount = static_cast<uint32_t>(count(kVideo));
    const auto blockAlign = static_cast<uint32_t>(SampleBytes());
    const auto indexesOf = [&](int stream) {
        const auto chunksOf = static_cast<size_t>(count(stream));
        const auto per =
            static_cast<size_t>(options_.entriesPerIndex > 0 ? options_.entriesPerIndex : 1 << 30);
        return std::max<size_t>((chunksOf + per - 1) / per, 1);
    };
    const auto superIndex = [&](int stream, const char* letters) {
        if (options_.index != Index::kOpenDml) return;
        const Scope indx(out, "indx");
        out.U16(4);
        out.U8(0);
        out.U8(0);  // an index of indexes
        out.U32(static_cast<uint32_t>(indexesOf(stream)));
        out.U32(StreamCode(stream, letters));
        out.Zeros(12);
        superIndexes.push_back(out.Size());
        out.Zeros(16 * indexesOf(stream));
    };

    const Scope hdrl(out, "LIST", "hdrl");
    {
        const Scope avih(out, "avih");
        for (const uint32_t word :
             {1'000'000u / static_cast<uint32_t>(options_.framesPerSecond), 0u, 0u,
              options_.index == Index::kNone ? 0x100u : 0x110u, frameCount, 0u, hasSound ? 2u : 1u,
              static_cast<uint32_t>(FrameBytes()), static_cast<uint32_t>(options_.width),
              static_cast<uint32_t>(options_.height), 0u, 0u, 0u, 0u})
            out.U32(word);
    }
    {
        const Scope strl(out, "LIST", "strl");
        {
            const Scope strh(out, "strh");
            for (const uint32_t word : {FourCc("vids"), FourCc("DIB "), 0u, 0u, 0u, 1u,
                                        static_cast<uint32_t>(options_.framesPerSecond), 0u, frameCount,
                                        static_cast<uint32_t>(FrameBytes()), UINT32_MAX, 0u})
                out.U32(word);
            out.U16(0);
            out.U16(0);
            out.U16(static_cast<uint16_t>(options_.width));
            out.U16(static_cast<uint16_t>(options_.height));
        }
        {
            const Scope strf(out, "strf");
            for (const uint32_t word :
                 {40u, static_cast<uint32_t>(options_.width), static_cast<uint32_t>(options_.height)})
                out.U32(word);
            out.U16(1);
            out.U16(24);
            for (const uint32_t word : {0u, static_cast<uint32_t>(FrameBytes()), 0u, 0u, 0u, 0u})
                out.U32(word);
        }
        superIndex(kVideo, "dc");
    }
    if (hasSound) {
        const Scope strl(out, "LIST", "strl");
        const auto rate = static_cast<uint32_t>(options_.sampleRate);
        {
            const Scope strh(out, "strh");
            for (const uint32_t word : {FourCc("auds"), 0u, 0u, 0u, 0u, 1u, rate, 0u,
                                        static_cast<uint32_t>(sound.size() / blockAlign), rate * blockAlign,
                                        UINT32_MAX, blockAlign})
                out.U32(word);
            out.Zeros(8);
        }
        {
            const Scope strf(out, "strf");
            out.U16(1);
            out.U16(1);
            out.U32(rate);
            out.U32(rate * blockAlign);
            out.U16(static_cast<uint16_t>(blockAlign));
            out.U16(static_cast<uint16_t>(options_.bitsPerSample));
            out.U16(0);
        }
        superIndex(kSound, "wb");
    }
    if (options_.index == Index::kOpenDml) {
        const Scope odml(out, "LIST", "odml");
        const Scope dmlh(out, "dmlh");
        out.U32(frameCount);
        out.Zeros(244);
    }
}

Bytes AviBuilder::Build() {
    chunks.assign(pending_.size(), {});
    std::vector<bool> keys(pending_.size(), true);
    for (size_t i = 0, picture = 0; i < pending_.size(); ++i) {
        if (StreamOf(pending_[i].id) == kVideo)
            keys[i] = picture++ % static_cast<size_t>(options_.keyFrameEvery) == 0;
    }
    ByteWriter out;
    std::vector<size_t> superIndexes;
    {
        const Scope riff(out, "RIFF", "AVI ");
        riffSize = 4;
        WriteStreams(out, superIndexes);
        {
            out.U32(FourCc("LIST"));
            const size_t moviSize = out.Size();
            out.U32(0);
            movi = out.Size();
            out.U32(FourCc("movi"));
            std::vector<size_t> groups;
            for (size_t i = 0; i < pending_.size(); ++i) {
                const Pending& chunk = pending_[i];
                if (chunk.group > 0) {
                    out.U32(FourCc("LIST"));
                    groups.push_back(out.Size());
                    out.U32(0);
                    out.U32(FourCc("rec "));
                }
                chunks[i] = {chunk.id, out.Size(), 0};
                out.U32(chunk.id);
                out.U32(static_cast<uint32_t>(chunk.body.size()));
                out.Write(chunk.body);
                if (chunk.body.size() % 2 != 0 && !options_.padOmitted) out.U8(0);
                if (chunk.group < 0 && !groups.empty()) {
                    out.PatchU32(groups.back(), static_cast<uint32_t>(out.Size() - groups.back() - 4));
                    groups.pop_back();
                }
            }
            if (options_.index == Index::kOpenDml) {
                for (const int stream : {kVideo, kSound}) {
                    std::vector<size_t> own;
                    for (size_t i = 0; i < pending_.size(); ++i) {
                        if (StreamOf(pending_[i].id) == stream) own.push_back(i);
                    }
                    if (stream == kSound && options_.sampleRate == 0) break;
                    const size_t per = options_.entriesPerIndex > 0
                                           ? static_cast<size_t>(options_.entriesPerIndex)
                                           : std::max<size_t>(own.size(), 1);
                    for (size_t first = 0; first < std::max<size_t>(own.size(), 1); first += per) {
                        const size_t last = std::min(own.size(), first + per);
                        const size_t header = out.Size();
                        {
                            const Scope ix(out, stream == kVideo ? "ix00" : "ix01");
                            const bool fields = options_.fieldIndex && stream == kVideo;
                            out.U16(fields ? 3 : 2);
                            out.U8(fields ? 1 : 0);
                            out.U8(1);  // an index of chunks
                            out.U32(static_cast<uint32_t>(last - first));
                            out.U32(StreamCode(stream, stream == kVideo ? "dc" : "wb"));
                            out.U32(static_cast<uint32_t>(movi));
                            out.U32(0);
                            out.U32(0);
                            for (size_t k = first; k < last; ++k) {
                                chunks[own[k]].entry = out.Size();
                                const auto offset = static_cast<uint32_t>(chunks[own[k]].header + 8 - movi);
                                out.U32(offset);
                                const auto size = static_cast<uint32_t>(pending_[own[k]].body.size());
                                out.U32(size | (keys[own[k]] ? 0 : 1u << 31));
                                if (fields) out.U32(offset + size / 2);
                            }
                        }
                        const size_t entry = superIndexes[static_cast<size_t>(stream)] + (first / per) * 16;
                        out.PatchU32(entry, static_cast<uint32_t>(header));
                        out.PatchU32(entry + 8, static_cast<uint32_t>(out.Size() - header));
                        out.PatchU32(entry + 12, static_cast<uint32_t>(last - first));
                    }
                }
            }
            out.Zeros(room_);
            out.PatchU32(moviSize, static_cast<uint32_t>(out.Size() - moviSize - 4));
        }
        if (options_.index == Index::kOld || options_.index == Index::kOldAbsolute) {
            const Scope idx1(out, "idx1");
            for (size_t i = 0; i < pending_.size(); ++i) {
                if (StreamOf(pending_[i].id) < 0) continue;
                chunks[i].entry = out.Size();
                out.U32(pending_[i].id);
                out.U32(keys[i] ? 0x10 : 0);
                out.U32(static_cast<uint32_t>(chunks[i].header - (options_.index == Index::kOld ? movi : 0)));
                out.U32(static_cast<uint32_t>(pending_[i].body.size()));
            }
        }
    }
    return out.Take();
}

}  // namespace test
