// The video of an AVI file whose frames each stand alone: uncompressed or Motion-JPEG.
#pragma once

#include "libs/media/avi_file.h"
#include "libs/media/picture.h"

namespace media {

struct AviVideo {
    // The second half is empty unless the index lists fields.
    struct Frame {
        AviSample first, second;

        size_t Size() const { return size_t{first.size} + second.size; }
    };

    int width = 0;
    int height = 0;
    int rate = 1;
    int scale = 1;
    std::optional<PixelLayout> layout;  // nothing for Motion-JPEG
    bool flipped = false;
    bool fieldPairs = false;
    bool fielded = false;          // by its index, or by two JPEG pictures in a frame
    std::optional<bool> topFirst;  // where the file tells
    std::string timecode;
    std::string reelName;
    std::vector<Frame> frames;  // never empty; a dropped frame repeats the one before
    uint64_t fileSize = 0;

    // Whether the frame's data lies inside the file. Ask before making room for it.
    bool IsPresent(const Frame& frame) const;
    // How an uncompressed frame of that many bytes is stored. Only its size tells whether its rows are
    // padded.
    PictureShape StoredShape(size_t frameBytes, FieldStorage fields) const;
};

// Nothing for another codec, for a damaged file, and for one with sound (but for "mjpa" files, whose sound is
// passed over), which is left to a reader that can deliver it.
std::optional<AviVideo> ReadAviVideo(const ByteSource& source, const AviChunkMap& map);

// `target` has exactly the frame's size.
bool ReadAviFrame(const ByteSource& source, const AviVideo::Frame& frame, MutableByteSpan target);

// Reads an uncompressed frame stored as `stored` and converts it as ConvertPicture does, a band of rows at a
// time through `band`, so that each band is converted while it is still in the processor's cache. Nothing
// when the frame does not lie in one piece, or either shape has fields or planes: ConvertPicture does those.
std::optional<bool> ReadConvertedAviFrame(const ByteSource& source, const AviVideo::Frame& frame,
                                          const PictureShape& stored, const PictureShape& shape,
                                          MutableByteSpan target, MutableByteSpan band);

// What the file's video properties tell of its fields; the defaults when it has none, nothing when they are
// damaged.
std::optional<AviFieldInfo> ReadAviFieldInfo(const ByteSource& source, const AviChunkMap& map);

// Whether frames with this handler code are Motion-JPEG pictures.
bool IsMotionJpeg(uint32_t handler);

// The layout of uncompressed frames with this handler code and bit count.
std::optional<PixelLayout> AviPixelLayout(uint32_t handler, int bitCount);
// The format of a stream of such frames; nothing for a layout that AVI files do not hold.
std::optional<BitmapFormat> AviBitmapFormat(PixelLayout layout, int width, int height);

// A picture as bitmaps and AVI files store it, with padded rows.
PictureShape PaddedShape(PixelLayout layout, int width, int height);

}  // namespace media
