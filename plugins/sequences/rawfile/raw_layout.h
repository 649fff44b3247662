// How the pixels of a headerless file lie, and the dialogs in which the user says so.
#pragma once

#include <string>

#include "libs/media/bytes.h"
#include "plugins/sequences/common/options.h"

namespace plugin::sequence {

struct RawLayout {
    StillShape shape = kDefaultShape;
    bool redFirst = false;
    bool bottomUp = true;

    friend bool operator==(const RawLayout&, const RawLayout&) = default;
};

// The extra data of every format of this module: byte order, row order and depth, a word each.
inline constexpr size_t kRawSettingsBytes = 12;

// Nothing for a format without such extra data.
std::optional<RawLayout> LayoutIn(const ImageFormatStruct& format);
// With the orders of `layout` and the format's own depth.
void AttachRawSettings(ImageFormatStruct& format, const RawLayout& layout);

// From a file's order to a frame's, or back. Both hold layout.shape.Bytes().
void Rearrange(const RawLayout& layout, media::ByteSpan source, media::MutableByteSpan target);

// Nothing when the user cancels or states no size.
std::optional<RawLayout> AskForLayout(const std::string& path, uint64_t fileBytes);
void EditWritingLayout(RawLayout& layout, HWND owner);

}  // namespace plugin::sequence
