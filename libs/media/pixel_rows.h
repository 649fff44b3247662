// Row-by-row access to pictures of any layout, through two working forms: B, G, R, A bytes and planar Y'CbCr.
#pragma once

#include <cstdint>
#include <vector>

#include "libs/media/picture.h"

namespace media {

// One row in transit. Loading keeps it in the colour family of its source; it is converted only when the
// other family is asked for.
class PixelRow {
public:
    // Each plane has full width, and room to be processed in whole blocks of kBlock pixels.
    struct Planes {
        uint8_t *y, *u, *v, *alpha;
    };
    static constexpr int kBlock = 32;

    explicit PixelRow(int width);

    // Rows are counted as they lie in memory.
    void Load(const PictureShape& shape, const uint8_t* pixels, int storedRow);
    // The rows of a 4:2:0 picture must be stored in order: the second of a pair blends into the first's
    // chroma.
    void Store(const PictureShape& shape, uint8_t* pixels, int storedRow);

    // What Load and a Store into B, G, R, A bytes give, straight into that row, for the RGB layouts.
    static void LoadRgbAsBgra(PixelLayout layout, const uint8_t* row, uint8_t* bgra, int width);
    // What Load from B, G, R, A bytes and Store give, straight from that row, for the RGB layouts.
    static void StoreBgraAsRgb(const uint8_t* bgra, PixelLayout layout, uint8_t* row, int width);

    // Whether Convert422ToRgb serves these layouts at this width.
    static bool Converts422ToRgb(PixelLayout from, PixelLayout to, int width);
    // What Load of a YUY2 or UYVY row and a Store into B, G, R or B, G, R, A bytes give, with no working
    // rows.
    static void Convert422ToRgb(PixelLayout from, const uint8_t* row, PixelLayout to, uint8_t* target,
                                int width);

    Planes AsYuv();
    // The planes, for the caller to fill. Alpha is opaque unless a row with alpha was loaded before.
    Planes NewYuv();

private:
    uint8_t* AsBgra();
    void LoadRgb(PixelLayout layout, const uint8_t* row);
    void StoreRgb(PixelLayout layout, uint8_t* row);
    void LoadPlanar(const PictureShape& shape, const uint8_t* pixels, int storedRow);
    void StorePlanar(const PictureShape& shape, uint8_t* pixels, int storedRow);
    Planes YuvPlanes();
    uint8_t* Bgra() { return storage_.data() + 4 * stride_; }
    uint8_t* Spare() { return storage_.data() + 8 * stride_; }

    int width_;
    size_t stride_;
    std::vector<uint8_t> storage_;
    bool isYuv_ = false;
};

// Between the place of a row in memory and its place in the picture, counted from the top.
int StoredRow(const PictureShape& shape, int pictureRow);
int PictureRow(const PictureShape& shape, int storedRow);

// The size of each chroma plane of a planar picture.
struct ChromaPlane {
    size_t pitch;
    size_t rows;
};
ChromaPlane ChromaPlaneOf(const PictureShape& shape);

// Writes each of `count` samples twice. Both rows need room for `count` rounded up to 16 samples.
void DoubleSamples(const uint8_t* samples, uint8_t* doubled, int count);
// Averages neighbours into `count` samples, with the same need for room. May work in place.
void HalveSamples(const uint8_t* samples, uint8_t* halved, int count);

}  // namespace media
