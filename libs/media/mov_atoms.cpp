#include "libs/media/mov_atoms.h"

#include <functional>

namespace media {
namespace {

constexpr uint32_t kFixedOne = 0x10000;
constexpr uint32_t kSelfReference = 1;
constexpr uint32_t kTrackEnabledInMovieAndPreview = 0x7;
constexpr uint16_t kLosslessQuality = 0x400;
constexpr int16_t kNoColourTable = -1;

class AtomWriter {
public:
    void Code(const char (&code)[5]) { out_.Write(AsBytes(code, 4)); }

    // An atom whose size is patched once `body` has written its content.
    void Atom(const char (&code)[5], const std::function<void()>& body) {
        const size_t start = out_.Size();
        out_.U32(0);
        Code(code);
        body();
        out_.PatchU32(start, static_cast<uint32_t>(out_.Size() - start));
    }

    void FullAtom(const char (&code)[5], uint32_t flags, const std::function<void()>& body) {
        Atom(code, [&] {
            out_.U32(flags);
            body();
        });
    }

    void Matrix() {
        for (const uint32_t value : {kFixedOne, 0u, 0u, 0u, kFixedOne, 0u, 0u, 0u, 0x40000000u})
            out_.U32(value);
    }

    ByteWriter& out() { return out_; }
    Bytes Take() { return out_.Take(); }

private:
    ByteWriter out_{std::endian::big};
};

void WritePascalName(ByteWriter& out, std::string_view name, size_t width) {
    name = name.substr(0, width - 1);
    out.U8(static_cast<uint8_t>(name.size()));
    out.Write(AsBytes(name));
    out.Zeros(width - 1 - name.size());
}

void WriteImageDescription(ByteWriter& out, const MovVideoTrack& track) {
    out.U32(86);
    out.Write(AsBytes(track.codec, 4));
    out.Zeros(6);
    out.U16(0);  // data reference: the movie's own file
    out.U16(1);  // version
    out.U16(0);
    out.Write(AsBytes(track.vendor, 4));
    out.U32(0);
    out.U32(kLosslessQuality);
    out.U16(static_cast<uint16_t>(track.width));
    out.U16(static_cast<uint16_t>(track.height));
    out.U32(72 * kFixedOne);
    out.U32(72 * kFixedOne);
    out.U32(0);
    out.U16(1);
    WritePascalName(out, track.compressorName, 32);
    out.U16(track.depth);
    out.I16(kNoColourTable);
}

void WriteHandler(AtomWriter& atoms, const char (&kind)[5], const char (&subtype)[5]) {
    atoms.FullAtom("hdlr", 0, [&] {
        atoms.Code(kind);
        atoms.Code(subtype);
        atoms.out().Zeros(12);
        atoms.out().U8(0);
    });
}

void WriteSampleTable(AtomWriter& atoms, const MovVideoTrack& track) {
    ByteWriter& out = atoms.out();
    atoms.Atom("stbl", [&] {
        atoms.FullAtom("stsd", 0, [&] {
            out.U32(1);
            WriteImageDescription(out, track);
        });
        atoms.FullAtom("stts", 0, [&] {
            out.U32(1);
            out.U32(track.frameCount);
            out.U32(track.sampleDuration);
        });
        atoms.FullAtom("stsc", 0, [&] {
            out.U32(1);
            for (const uint32_t value : {1, 1, 1}) out.U32(value);
        });
        atoms.FullAtom("stsz", 0, [&] {
            out.U32(track.sampleBytes);
            out.U32(track.frameCount);
        });
        atoms.FullAtom("co64", 0, [&] {
            out.U32(track.frameCount);
            for (uint32_t i = 0; i < track.frameCount; ++i) out.U64(track.firstOffset + i * track.stride);
        });
    });
}

}  // namespace

Bytes BuildImageDescription(const MovVideoTrack& track) {
    ByteWriter out(std::endian::big);
    WriteImageDescription(out, track);
    return out.Take();
}

Bytes BuildMovieAtom(const MovVideoTrack& track) {
    const auto duration = static_cast<uint32_t>(uint64_t{track.frameCount} * track.sampleDuration);
    const uint32_t width = static_cast<uint32_t>(track.width) * kFixedOne;
    const uint32_t height = static_cast<uint32_t>(track.height) * kFixedOne;
    AtomWriter atoms;
    ByteWriter& out = atoms.out();
    atoms.Atom("moov", [&] {
        atoms.FullAtom("mvhd", 0, [&] {
            for (const uint32_t value : {0u, 0u, track.timeScale, duration, kFixedOne}) out.U32(value);
            out.U16(0x100);
            out.Zeros(10);
            atoms.Matrix();
            out.Zeros(24);
            out.U32(2);  // the next track's number
        });
        atoms.Atom("trak", [&] {
            atoms.FullAtom("tkhd", kTrackEnabledInMovieAndPreview, [&] {
                for (const uint32_t value : {0u, 0u, 1u, 0u, duration}) out.U32(value);
                out.Zeros(16);
                atoms.Matrix();
                out.U32(width);
                out.U32(height);
            });
            atoms.Atom("mdia", [&] {
                atoms.FullAtom("mdhd", 0, [&] {
                    for (const uint32_t value : {0u, 0u, track.timeScale, duration}) out.U32(value);
                    out.U16(0);
                    out.U16(0);
                });
                WriteHandler(atoms, "mhlr", "vide");
                atoms.Atom("minf", [&] {
                    atoms.FullAtom("vmhd", 1, [&] { out.Zeros(8); });
                    WriteHandler(atoms, "dhlr", "alis");
                    atoms.Atom("dinf", [&] {
                        atoms.FullAtom("dref", 0, [&] {
                            out.U32(1);
                            atoms.FullAtom("alis", kSelfReference, [] {});
                        });
                    });
                    WriteSampleTable(atoms, track);
                });
            });
        });
    });
    return atoms.Take();
}

Bytes MediaDataHeader(uint64_t mediaEnd) {
    ByteWriter out(std::endian::big);
    if (mediaEnd - 8 <= UINT32_MAX) {
        out.U32(8);
        out.Write(AsBytes("wide"));
        out.U32(static_cast<uint32_t>(mediaEnd - 8));
        out.Write(AsBytes("mdat"));
    } else {
        out.U32(1);
        out.Write(AsBytes("mdat"));
        out.U64(mediaEnd);
    }
    return out.Take();
}

}  // namespace media
