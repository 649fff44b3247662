// Baseline JPEG for video. Pictures go in and come out in any layout; JPEG's full range stays inside.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "libs/media/picture.h"

namespace media {

// The rows of a frame that one JPEG picture holds.
enum class JpegRows { All = 0, BottomField = 1, TopField = 2 };

// Decodes grey or Y'CbCr pictures of any common subsampling, with or without Huffman tables. A picture larger
// than the selected rows is cropped. False for a smaller or damaged one; the target may then be partly
// written.
bool DecodeJpeg(std::span<const uint8_t> jpeg, const PictureShape& to, std::span<uint8_t> target,
                JpegRows rows = JpegRows::All);

// Where the pictures of a Motion-JPEG frame start.
struct JpegFrameLayout {
    size_t first = 0;
    size_t second = 0;  // 0 when the frame is one picture
};
// Nothing when the frame does not hold the headers of a baseline picture.
std::optional<JpegFrameLayout> LocateJpegPictures(std::span<const uint8_t> frame);

// The record by which a Motion-JPEG picture tells its size: "AVI1" in APP0 or "mjpg" in APP1.
enum class JpegFieldRecord { Avi1, Mjpg };

// Makes two pictures of a JpegEncoder, stored one after the other, the fields of one frame.
void LinkJpegFields(std::span<uint8_t> first, std::span<uint8_t> second, bool topFirst);

// Encodes 4:2:2 pictures of close to a given size, or smaller where even the finest quantisation needs less.
// Each picture starts from the quantisation of the one before, so steady video takes a single pass.
class JpegEncoder {
public:
    JpegEncoder(JpegFieldRecord record, size_t targetBytes) : record_(record), targetBytes_(targetBytes) {}

    // The picture, valid until the next call; empty when the source is too short or too large for JPEG.
    std::span<const uint8_t> Encode(const PictureShape& from, std::span<const uint8_t> source,
                                    JpegRows rows = JpegRows::All);

private:
    void Transform(const PictureShape& from, const uint8_t* source, JpegRows rows);
    void EncodeAt(double coarseness);

    JpegFieldRecord record_;
    size_t targetBytes_;
    double coarseness_ = 0.25;  // multiplies the standard quantisation tables
    int width_ = 0;
    int height_ = 0;
    std::vector<int16_t> coefficients_;  // blocks in scan order, each in zigzag order, in eighths
    std::vector<uint8_t> codes_;
    std::vector<uint8_t> picture_;
};

}  // namespace media
