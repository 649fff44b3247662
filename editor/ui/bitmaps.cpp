/*
 * Decodes bitmap resources and .bmp files and turns them into bitmaps for a given display context.
 * Both loaders decode to 32-bit pixels first and meet in MakeBitmap, which also replaces the one
 * shared palette. SharedPalette therefore speaks for the latest picture made, whichever loader
 * made it. A load that fails before MakeBitmap leaves the palette as it was.
 */
#include "editor/ui/bitmaps.h"

#include "callback/texts/common.h"
#include "editor/base/program.h"
#include "editor/settings/messages.h"
#include "libs/media/bmp.h"
#include "libs/win/file.h"

namespace corvel {
namespace {

constexpr size_t kLargestPictureFile = 256 << 20;

win::Palette Palette;

// The local struct has the layout of a LOGPALETTE with room for 256 entries; colours beyond that
// are dropped. A colour of 0x00FF8000 becomes red 255, green 128, blue 0.
win::Palette CreateDibPalette(const std::vector<uint32_t>& colors) {
    if (colors.empty()) return {};
    struct {
        WORD version = 0x300;
        WORD count = 0;
        PALETTEENTRY entries[256];
    } table;
    for (const uint32_t color : std::span(colors).first(std::min(colors.size(), std::size(table.entries)))) {
        table.entries[table.count++] = {BYTE(color >> 16), BYTE(color >> 8), BYTE(color), 0};
    }
    return win::Palette(CreatePalette(reinterpret_cast<const LOGPALETTE*>(&table)));
}

win::Bitmap MakeBitmap(HDC dc, const media::BmpPicture& picture) {
    Palette = CreateDibPalette(picture.header.palette);
    const BITMAPINFO info = win::DibInfo(picture.header.width, picture.header.height, 32);
    return win::Bitmap(
        CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, picture.pixels.data(), &info, DIB_RGB_COLORS));
}

// Empty when the editor has no bitmap of that name.
std::span<const uint8_t> DibResourceBytes(const char* name) {
    const HRSRC resource = FindResourceA(AppInstance, name, RT_BITMAP);
    if (!resource) return {};
    // Resource memory stays mapped as long as its module and is not freed, so the span may outlive
    // this call.
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(AppInstance, resource)));
    return {bytes, SizeofResource(AppInstance, resource)};
}

}  // namespace

HPALETTE SharedPalette() {
    return Palette.Get();
}

void FreeDibPalette() {
    Palette.Reset();
}

win::Bitmap LoadDibResource(HDC dc, const char* name) {
    const auto picture = media::DecodeDib(DibResourceBytes(name));
    return picture ? MakeBitmap(dc, *picture) : win::Bitmap();
}

SIZE DibResourceSize(const char* name) {
    media::BmpHeader header;
    if (media::ParseDibHeader(DibResourceBytes(name), header) != media::BmpError::None) return {};
    return {header.width, header.height};
}

win::Bitmap LoadDibFile(HDC dc, const std::string& path) {
    const auto bytes = win::ReadWholeFile(path, kLargestPictureFile);
    if (!bytes) {
        ShowMessage(Text::TroubleReadingFile, path);
        return {};
    }
    const auto picture = media::DecodeBmp(*bytes);
    // Files of fewer than 8 bits per pixel are refused here even if they decode; resources have no
    // such limit.
    return picture && picture->header.bitCount >= 8 ? MakeBitmap(dc, *picture) : win::Bitmap();
}

}  // namespace corvel
