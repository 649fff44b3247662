// Turns the chunks of a video stream into pictures, through the stream's codec if it has one. Motion-JPEG
// needs none.
#pragma once

#include <memory>

#include "libs/media/avi_file.h"
#include "plugins/avi/aviio/codec.h"

namespace plugin::avi {

struct DecodedPicture {
    media::PictureShape shape;
    media::ByteSpan pixels;  // valid until the next call
};

// Used under LockCodecs.
class FrameDecoder : win::Pinned {
public:
    // Null when the stream's size is unsound or nothing installed decodes it (Motion-JPEG aside). `chunks`
    // is not empty.
    static std::unique_ptr<FrameDecoder> Open(const media::AviStream& stream,
                                              std::vector<media::AviSample> chunks);
    ~FrameDecoder() { CloseCodec(); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitCount() const { return source_->biBitCount; }
    int FrameCount() const { return static_cast<int>(chunks_.size()); }
    uint32_t Handler() const { return handler_; }
    const std::string& Description() const { return description_; }
    // What it is best asked for, best first.
    std::span<const media::PixelLayout> Layouts() const { return layouts_; }

    // Which of a Motion-JPEG frame's two pictures holds the top field, where we decode them ourselves.
    void SetTopFieldFirst(bool topFirst) { topFirst_ = topFirst; }

    // The picture has the wanted layout and size only where the codec can make them.
    std::optional<DecodedPicture> Decode(const media::ByteSource& file, int frame,
                                         const media::PictureShape& wanted);

private:
    FrameDecoder() = default;

    bool Probe();
    const media::AviSample& ShownChunk(int frame) const;
    std::optional<DecodedPicture> ReadUncompressed(const media::ByteSource& file, int frame);
    std::optional<DecodedPicture> DecodeJpeg(const media::ByteSource& file, int frame,
                                             media::PixelLayout wanted);
    std::optional<DecodedPicture> ExpandPalette(size_t rowBytes);
    bool Negotiate(const media::PictureShape& wanted);
    bool DecodeChunk(const media::ByteSource& file, const media::AviSample& chunk);
    bool LoadChunk(const media::ByteSource& file, const media::AviSample& chunk);
    void CloseCodec();

    std::vector<media::AviSample> chunks_;
    DibFormat source_;
    uint32_t handler_ = 0;
    int width_ = 0, height_ = 0;
    std::string description_;
    std::vector<media::PixelLayout> layouts_;

    bool ownJpeg_ = false;  // Motion-JPEG without an installed codec
    bool topFirst_ = false;
    Codec codec_;
    bool begun_ = false;
    media::PictureShape wanted_;  // what `shape_` was agreed for
    media::PictureShape shape_;
    DibFormat output_;
    media::Bytes chunk_;
    media::Bytes picture_;  // the codec builds each frame on the one before
    int pictureFrame_ = -1;
};

}  // namespace plugin::avi
