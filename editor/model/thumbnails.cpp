/*
 * Builds the small pictures of bin items. LoadItemIcons starts from an opaque black picture and
 * then puts over it either a stock bitmap for the item's kind or state, or a frame read through
 * the source's open reader. Both ways end in ScaleInto, which fits the picture to the thumbnail. A
 * step that fails leaves what was there before, so a picture that cannot be read shows as black.
 */
#include "editor/model/thumbnails.h"

#include <algorithm>

#include "callback/include/reader_lock.h"
#include "callback/texts/common.h"
#include "editor/base/program.h"
#include "editor/model/hooks.h"
#include "editor/model/source_change.h"
#include "editor/model/source_opening.h"
#include "editor/settings/messages.h"
#include "libs/media/bmp.h"
#include "libs/media/text.h"
#include "libs/render/pixels.h"
#include "libs/win/file.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr int kStrongestFieldReduction = 8;

void ScaleInto(const render::Pixels& target, const render::Pixels& picture) {
    render::ScaleImageRect(target, target.Bounds(), picture);
}

// The result of ReadPictureFile is ignored on purpose of the fallback: the thumbnail then stays as
// LoadItemIcons prepared it. Its buffer must already have its full size.
void ShowKindPicture(ItemStruct* item, const char* fileName) {
    ReadPictureFile(item->Thumbnail.data(), ProgramDirectory() + fileName, kThumbnailWidth, kThumbnailHeight);
}

// The reader's format, reduced to about the size of a thumbnail.
ImageFormatStruct ReducedFormat(const ImageFormatStruct& full) {
    ImageFormatStruct format = full;
    // Whole division rounds down, so a frame 3.5 times as high as a thumbnail is divided by 3 and
    // stays a little larger than needed. A frame lower than a thumbnail gives 0, which the size
    // lines below must not divide by.
    int divisor = full.Height / kThumbnailHeight;
    // A single field that is to be reduced stays a single field, with the other layout flags
    // cleared. Everything else is requested as progressive.
    if ((full.Flags & ImageFlag::kSingleField) && divisor > 1) {
        format.Flags &= ~(ImageFlag::kProgressive | ImageFlag::kInterleaved | ImageFlag::kSecondField |
                          ImageFlag::kStacked);
        divisor = std::min(divisor, kStrongestFieldReduction);
    } else {
        format.Flags &= ~(ImageFlag::kFieldLayouts | ImageFlag::kSecondField);
        format.Flags |= ImageFlag::kProgressive;
    }
    format.Width = divisor > 0 ? std::max(full.Width / divisor, 1) : kThumbnailWidth;
    format.Height = divisor > 0 ? full.Height / divisor : kThumbnailHeight;
    format.ImageSize = format.Width * format.Height * kBytesPerPixel;
    return format;
}

void ShowSourceFrame(ItemStruct* item, int quality) {
    const SourceStruct& source = *item->Source;
    const auto& formats = source.ImageFormats[quality];
    const auto rgba = std::find_if(formats.begin(), formats.end(), [](const ImageFormatStruct& format) {
        return media::EqualNoCase(media::FieldText(format.Guid), FormatId::kRgba);
    });
    if (rgba == formats.end()) return;

    // ThumbnailMode serves as the frame number here, and the limited value is stored back in the
    // item. Taking the maximum last gives frame 0, not -1, when the length is 0.
    item->ThumbnailMode = std::max(std::min(item->ThumbnailMode, source.VideoLength[quality] - 1), 0);
    ReadImageFrameStruct request{.Frame = item->ThumbnailMode, .Requested = ReducedFormat(*rgba)};
    // A reader that cannot reduce delivers the whole frame.
    request.BufferSize = std::max(rgba->ImageSize, request.Requested.ImageSize);
    // Kept, since a project's pictures are built one after another.
    static std::vector<uint8_t> frame;
    frame.resize(request.BufferSize);
    request.Buffer = frame.data();
    // Held until the function returns, so that reading, scaling and releasing the format all
    // happen under one lock on this reader.
    const ReaderLock lock(source.Reader[quality]);
    if (EXAVFILE_ReadImageFrame(source.ReaderModule[quality], source.Reader[quality], &request) <= 0) return;

    const int width = request.Delivered.Width;
    const int height = request.Delivered.Height;
    // The delivered size may differ from the requested one, so it is checked against the buffer
    // before any pixel is used. The product is taken in 64 bits because two large int values could
    // overflow.
    if (width > 0 && height > 0 && int64_t{width} * height <= request.BufferSize / kBytesPerPixel) {
        ScaleInto({item->Thumbnail.data(), kThumbnailWidth, kThumbnailHeight}, {frame.data(), width, height});
    }
    // Runs after each successful read, even when the size was refused above.
    EXAVFILE_ReleaseFormatFromReadImageFrame(source.ReaderModule[quality], source.Reader[quality], &request);
}

}  // namespace

void LoadItemIcons(ItemStruct* item) {
    hooks::StopPlayback();
    if (item->OnComposition) return;
    item->Thumbnail.assign(kThumbnailBytes, 0);
    render::FillAlphaOpaque(item->Thumbnail.data(), kThumbnailWidth, kThumbnailHeight);

    const SourceStruct& source = *item->Source;
    // The order of these tests matters: bins and effects get their pictures before the test for an
    // open reader, and a closed source shows the missing-file picture even for an audio item.
    if (source.IsBin()) {
        ShowKindPicture(item, "Folder.dat");
    } else if (source.IsEffectOrTransition()) {
        // An effect with an icon of its own draws over this.
        ShowKindPicture(item, source.Kind == SourceKind::Effect ? "pi_vfx.dat" : "pi_tra.dat");
        if (!source.IsFilterModule()) hooks::GetEffectInfo(item);
    } else if (!source.Open[source.OpenQuality()]) {
        ShowKindPicture(item, "nofile.dat");
    } else if (item->IsAudio() || !source.HasVideo) {
        ShowKindPicture(item, "audio.dat");
    } else {
        ShowSourceFrame(item, source.OpenQuality());
    }
}

void RefreshItemsIcons(const SourceStruct* source) {
    for (ItemStruct* item : source->Items) LoadItemIcons(item);
}

void RefreshAllThumbnails() {
    // Lets questions about missing files appear again, even if the user turned them off during an
    // earlier batch.
    AskForMissingFiles = true;
    for (const SourceStruct* source : Library) {
        // Reopening rebuilds the pictures.
        ReopenItemReaders(ItemListAt(source->Items, 0), source->ReaderDeviceID[CurrentQuality],
                          source->FileName[CurrentQuality]);
    }
}

// Both failures return before the pixels are touched. Only a file that cannot be read brings a
// message; one that does not decode as BMP fails silently.
bool ReadPictureFile(uint8_t* pixels, const std::string& path, int width, int height) {
    const auto file = win::ReadWholeFile(path);
    if (!file) {
        ShowMessage(Text::TroubleReadingFile, path);
        return false;
    }
    auto picture = media::DecodeBmp(*file);
    if (!picture) return false;
    ScaleInto({pixels, width, height},
              {picture->pixels.data(), picture->header.width, picture->header.height});
    return true;
}

}  // namespace corvel
