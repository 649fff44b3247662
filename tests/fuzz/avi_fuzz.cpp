/*
 * Runs the input through the AVI readers: the chunk map first, then the sound of each stream, then
 * the last video frame. Each stage needs the one before it, and a failed one ends the run. The
 * results are not compared, so only a crash or a sanitizer report counts.
 */
#include "libs/media/avi_video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace media;
    const MemorySource source({data, size});
    AviChunkMap chunks;
    if (!MapAviChunks(source, size, chunks)) return 0;

    for (const AviStream& stream : ReadAviFile(source, chunks).value_or(AviFile{}).streams) {
        ParsePcmFormat(stream.format);
        if (const auto wave = ParseWaveFormat(stream.format); wave && wave->BlockAlignmentAgrees())
            wave->Stored();
        uint8_t sound[300];
        if (const auto index = ReadAviIndex(source, chunks, stream))
            AviByteTrack(index->samples).Read(source, 7, sound, 0);
    }

    const auto video = ReadAviVideo(source, chunks);
    // `back()` needs a frame list that is not empty, which this relies on `ReadAviVideo` for.
    if (!video || !video->layout || !video->IsPresent(video->frames.back())) return 0;
    Bytes frame(video->frames.back().Size());
    const PictureShape shape{PixelLayout::Yv12, video->width, video->height};
    // The header's dimensions can claim far more than the input holds, so the picture is limited
    // to twice the input size before it is allocated.
    if (!ReadAviFrame(source, video->frames.back(), frame) || shape.Bytes() > 2 * size) return 0;
    Bytes picture(shape.Bytes());
    const FieldStorage fields = video->fielded ? FieldStorage::StackedTopFirst : FieldStorage::Woven;
    const PictureShape stored = video->StoredShape(frame.size(), fields);
    ConvertPicture(stored, frame, shape, picture);
    const PictureShape rgba{PixelLayout::Bgra32, video->width, video->height};
    if (rgba.Bytes() > 4 * size) return 0;
    // A band of 997 bytes is no multiple of a four-byte pixel, so it cannot end evenly on an RGBA
    // row.
    Bytes converted(rgba.Bytes()), band(997);
    ReadConvertedAviFrame(source, video->frames.back(), stored, rgba, converted, band);
    return 0;
}
