/*
 * Keeps the state of a key-frame dialog and produces its pictures. SetZoom sizes the buffers,
 * FetchSourceFrames fills the inputs, and Render runs the effect on copies of them with a block
 * built from the rows, then lays the result over the chosen background. Edits arrive through
 * ShowEdit, which redraws at once and renders only for a finished edit with automatic rendering
 * on. SetZoom has to come before fetching or rendering, and the pane must exist before a block is
 * built.
 */
#include "editor/floater/keyframes/workbench.h"

#include <algorithm>

#include "callback/texts/engine.h"
#include "editor/base/abort.h"
#include "editor/bins/snap_edges.h"
#include "editor/engine/effect_calls.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/host_callbacks.h"
#include "editor/floater/keyframes/params_dialog.h"
#include "editor/floater/page.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "libs/media/scope_exit.h"
#include "libs/win/gdi.h"
#include "libs/win/wait_cursor.h"
#include "pluginhost/include/format_catalogue.h"

namespace corvel {
namespace {

// Shares one word with the values of Overlay, so the bits must stay distinct from those.
constexpr uint32_t kViewAutoRender = 0x8;
constexpr uint32_t kViewSourceLock = 0x80;
constexpr uint32_t kAlphaBits = 0xFF000000;
// Multiplying copies a byte into three channels: 0x80 becomes 0x808080.
constexpr uint32_t kEveryChannel = 0x010101;

uint32_t BackgroundPixel(bool opaque) {
    // A COLORREF has red in its lowest byte and a pixel has blue there, so the two are swapped.
    return RGB(GetBValue(BackgroundColor), GetGValue(BackgroundColor), GetRValue(BackgroundColor)) |
           (opaque ? kAlphaBits : 0);
}

// All four channels; `weight` is in 256ths.
uint32_t Mix(uint32_t over, uint32_t under, uint32_t weight) {
    // Works on two channels at once, with eight free bits above each: 255 * 256 still fits into 16
    // bits, so nothing spills over. At weight 128, 200 over 100 gives 150. The weight must not
    // exceed 256.
    const auto pair = [=](int shift) {
        constexpr uint32_t kPair = 0x00FF00FF;
        return (((over >> shift & kPair) * weight + (under >> shift & kPair) * (256 - weight)) >> 8 & kPair)
               << shift;
    };
    return pair(0) | pair(8);
}

ImageFormatStruct FormatOf(const PreviewPicture& picture) {
    ImageFormatStruct format = MakeImageFormat(FormatId::kRgba, picture.size.width, picture.size.height);
    format.Rate = EffectRate();
    format.Scale = kEffectRateScale;
    return format;
}

}  // namespace

int NumberFieldWidth() {
    return InterfaceTextSize(" 0000.0000 ").cx + 4;
}

int GraphWidthIn(int paneWidth) {
    return std::max(paneWidth - 44 - NumberFieldWidth(), 2);
}

void DrawKeySquare(HDC dc, POINT centre, COLORREF color) {
    win::FillSolid(dc, win::MakeRect(centre.x - 2, centre.y - 2, 5, 5), color);
}

int Workbench::GraphTime() const {
    // Widened because the product may overflow an int. Frame -1 counts as 0, and the last frame
    // falls exactly on kLastKeyTime.
    return lastFrame > 0 ? static_cast<int>(int64_t{std::max(frame, 0)} * media::kLastKeyTime / lastFrame)
                         : 0;
}

media::Bytes Workbench::BuildBlock(uint32_t viewFlags, const std::string& name) {
    pane->ReadCustomControls();
    media::ParameterBlock block{viewFlags, loaded.records, name};
    // Starts from the loaded records, so those beyond the rows are carried over into the new
    // block.
    media::StoreRows(rows, block);
    return media::WriteParameterBlock(block);
}

media::Bytes Workbench::AcceptedBlock() {
    return BuildBlock(static_cast<uint32_t>(overlay) | (autoRender ? kViewAutoRender : 0) |
                          (sourceLock ? kViewSourceLock : 0),
                      win::Controls(dialog).GetText(IDC_KEYS_PRESET));
}

bool Workbench::ApplyBlock(media::ByteSpan bytes) {
    const auto block = media::ParseParameterBlock(bytes);
    if (!block || !media::LoadRows(rows, *block)) {
        ShowMessage(Text::BadParameterBlock);
        return false;
    }
    if (pane) {
        pane->Reload();
    } else {
        loaded = *block;
    }
    return true;
}

void Workbench::SetZoom(int divisor) {
    zoom = std::clamp(divisor, 1, kMostZoom);
    for (PreviewPicture& picture : pictures) {
        // 1920x1080 at divisor 4 becomes 480x270; a side never falls below one pixel.
        picture.size = {std::max(picture.full.width / zoom, 1), std::max(picture.full.height / zoom, 1)};
        picture.pixels.assign(static_cast<size_t>(picture.size.width) * picture.size.height,
                              BackgroundPixel(false));
    }
    // Must have as many pixels as the result, since LayOver uses one index for both.
    composition_ = pictures[kResult].pixels;
}

void Workbench::FetchSourceFrames() {
    const win::WaitCursor waiting;
    const media::ScopedValue current(CurrentEffectItem, item);
    AbortFlag = false;
    // From here on the previews draw their picture, as they wait for a frame that is not negative.
    frame = std::max(frame, 0);
    const auto fetch = [&](int input, std::vector<uint32_t>& pixels, media::PictureSize size) {
        if (!HostGetCurrentFrame(frame, input, pixels.data(), size.width, size.height, 0))
            std::ranges::fill(pixels, BackgroundPixel(!NoBackgroundColor));
    };
    for (int input = 0; input < std::min(item->InputCount, 2); ++input) {
        fetch(input, pictures[kSource1 + input].pixels, pictures[kSource1 + input].size);
    }
    // Fetched for this overlay alone; for the others the buffer keeps its former content.
    if (overlay == Overlay::Composition) fetch(kWholeComposition, composition_, pictures[kResult].size);
    RepaintPreviews();
}

void Workbench::Render() {
    // Fetches just the first time. After a change of frame, FetchSourceFrames has to be called
    // before this.
    if (frame < 0) FetchSourceFrames();
    const win::WaitCursor waiting;
    const media::ScopedValue wanted(RenderQuality, quality);
    AbortFlag = false;
    media::Bytes block = BuildBlock(0, {});
    VideoEffectStruct record;
    InitVideoEffectRecord(record);
    DescribeItem(record, item);
    // The record points into the block, inputs and formats, which are locals and so must live
    // until the effect has run.
    record.Params = block.data();
    record.ParamsSize = static_cast<int32_t>(block.size());
    record.Position = frame;

    // Copies, since an effect may overwrite its inputs.
    std::vector<uint32_t> inputs[] = {pictures[kSource1].pixels, pictures[kSource2].pixels};
    ImageFormatStruct formats[] = {FormatOf(pictures[kSource1]), FormatOf(pictures[kSource2])};
    record.InputFormats = formats;
    record.InputCount = std::clamp(item->InputCount, 0, 2);
    for (int input = 0; input < record.InputCount; ++input) {
        record.Inputs[input] = inputs[input].data();
        record.InputSizes[input] = formats[input].ImageSize;
    }
    record.OutputFormat = FormatOf(pictures[kResult]);
    record.Output = pictures[kResult].pixels.data();
    record.OutputSize = record.OutputFormat.ImageSize;
    ExecuteVideoEffect(item, record);
    // Overwrites the result in place, so it belongs once after each run of the effect.
    LayOver();
    RepaintPreviews();
}

void Workbench::LayOver() {
    if (overlay == Overlay::Nothing) return;
    std::vector<uint32_t>& pixels = pictures[kResult].pixels;
    for (size_t at = 0; at < pixels.size(); ++at) {
        const uint32_t pixel = pixels[at];
        const uint32_t alpha = pixel >> 24;
        uint32_t under = overlay == Overlay::White ? ~0u : 0;
        if (overlay == Overlay::Composition) {
            under = composition_[at];
            // Where the composition is transparent, the effect's own pixel shows through instead.
            if (NoBackgroundColor) under = Mix(under, pixel, under >> 24);
        }
        pixels[at] = overlay == Overlay::Mask ? alpha * kEveryChannel : Mix(pixel, under, alpha);
    }
}

void Workbench::RepaintPreviews() const {
    for (const PreviewPicture& picture : pictures) {
        if (picture.window) InvalidateRect(picture.window, nullptr, FALSE);
    }
}

void Workbench::UpdatePreviews() {
    autoRender ? Render() : RepaintPreviews();
}

void Workbench::ShowEdit(bool finished) {
    pane->ShowRows();
    InvalidateRect(GetDlgItem(dialog, IDC_KEYS_TIME_STRIP), nullptr, FALSE);
    finished ? UpdatePreviews() : RepaintPreviews();
}

std::vector<HWND> Workbench::Windows() const {
    std::vector<HWND> windows{dialog};
    // Runs up to and including the input count because the result comes first: one input gives
    // pictures 0 and 1.
    for (int at = 0; at <= std::min(item->InputCount, 2); ++at) windows.push_back(pictures[at].window);
    std::erase(windows, nullptr);
    return windows;
}

void Workbench::SnapToOtherWindows(WINDOWPOS& proposed) const {
    SnapToWindows(proposed, Windows());
}

}  // namespace corvel
