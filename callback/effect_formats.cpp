/*
 * Builds, frees, compares and shows lists of image formats for effects. A selector picks how many
 * entries of one fixed table go into a new array, which then belongs to the caller until
 * FreeAvailbleImageFormats takes it back.
 */
#include "callback/include/effect_formats.h"

#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "callback/include/texts.h"
#include "callback/texts/builtin_effects.h"
#include "libs/media/text.h"
#include "pluginhost/include/format_catalogue.h"

namespace {

// The order matters: a selector takes the first entries, so a count of 2 means RGBA and YUVA.
constexpr const char* kEffectFormats[] = {FormatId::kRgba, FormatId::kYuva, FormatId::kUyva};

int FormatCountFor(int selector) {
    switch (selector) {
        case kAllFormats:
        case kAllAlphaFormats: return std::size(kEffectFormats);
        case kScalerFormats:
        case kPlacementFormats: return 2;
        // An unknown selector is treated like kRgbaOnly.
        default: return 1;
    }
}

}  // namespace

int GetAvailbleImageFormats(ImageFormatStruct** list, int* count, int selector) try {
    const int wanted = FormatCountFor(selector);
    auto formats = std::make_unique<ImageFormatStruct[]>(wanted);
    for (int at = 0; at < wanted; ++at) formats[at] = MakeImageFormat(kEffectFormats[at], 0, 0);
    *list = formats.release();
    *count = wanted;
    return 1;
} catch (const std::bad_alloc&) {
    *list = nullptr;
    *count = 0;
    return 0;
}

void FreeAvailbleImageFormats(ImageFormatStruct** list, int count) {
    // What hangs on each entry must go before the array that holds the entries.
    for (ImageFormatStruct& format : FormatList(*list, count)) ReleaseImageFormatExtra(format);
    delete[] std::exchange(*list, nullptr);
}

int SameFormats(const ImageFormatStruct* first, const ImageFormatStruct* second) {
    // Two null pointers do not count as the same, and differences in other fields, such as the
    // rate, are ignored.
    return first && second && first->Is(second->Guid) && first->Width == second->Width &&
           first->Height == second->Height;
}

void AboutEffectMessageBox(const char* name, const char* title, const ImageFormatStruct* formats, int count) {
    std::string text(media::TextOrEmpty(title));
    const auto listed = FormatList(formats, count);
    if (!listed.empty()) text += media::Format("\n\n%s", MyLoadString(Text::EffectImageFormats));
    for (const ImageFormatStruct& format : listed) text += media::Format("\n    %s", format.Description);
    // The name becomes the caption, while the title opens the text.
    MessageBoxA(GetActiveWindow(), text.c_str(), name, kTaskBox | MB_ICONINFORMATION);
}
