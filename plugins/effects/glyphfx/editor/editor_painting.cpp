/*
 * Converts between image and client coordinates and paints the two hooked windows through a
 * buffer. PaintProgram stretches the host's frame into the monitor window, while PaintEdit draws
 * the glyph tree into the preview agent and presents it at the picture's corner. Both put the
 * selection frames on top when showTrackers_ is set. Mouse handling uses the same conversions, so
 * frames are hit where they are drawn. All of it rests on the origin and view in the Hooked
 * record, which must be current before painting.
 */
#include "plugins/effects/glyphfx/editor/title_editor.h"

#include <algorithm>

#include "libs/win/gdi.h"
#include "plugins/effects/glyphfx/text_glyph.h"

namespace glyphfx {
namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

RECT Offset(RECT rect, POINT by) {
    OffsetRect(&rect, by.x, by.y);
    return rect;
}

}  // namespace

// Drawing

// A hooked window shows the frame stretched over its picture: image and client coordinates by its scale.
RECT TitleEditor::ImageToClient(const Hooked& hooked, const RECT& image) const {
    // The lower bound of 1 keeps a title without a size from dividing by zero. With a 720-pixel
    // title in a 360-pixel view the scale is 0.5, so a left edge at 101 becomes 50.5, plus 0.5
    // makes 51, and the origin is added to that.
    const double x = hooked.view.cx / static_cast<double>(std::max(title_.GetWidth(), 1));
    const double y = hooked.view.cy / static_cast<double>(std::max(title_.GetHeight(), 1));
    return {hooked.origin.x + static_cast<LONG>(image.left * x + 0.5),
            hooked.origin.y + static_cast<LONG>(image.top * y + 0.5),
            hooked.origin.x + static_cast<LONG>(image.right * x + 0.5),
            hooked.origin.y + static_cast<LONG>(image.bottom * y + 0.5)};
}

// Scales a distance, so the window's origin plays no part here; ClientToImage takes the origin off
// before it calls this. In a 360-pixel view of a 720-pixel title, a drag of 10 gives 20.
POINT TitleEditor::ClientToImageOffset(const Hooked& hooked, POINT offset) const {
    const double x = title_.GetWidth() / static_cast<double>(std::max<LONG>(hooked.view.cx, 1));
    const double y = title_.GetHeight() / static_cast<double>(std::max<LONG>(hooked.view.cy, 1));
    return {RoundHalfAway(static_cast<float>(offset.x * x)), RoundHalfAway(static_cast<float>(offset.y * y))};
}

RECT TitleEditor::ClientToImage(const Hooked& hooked, const RECT& client) const {
    const POINT topLeft =
        ClientToImageOffset(hooked, {client.left - hooked.origin.x, client.top - hooked.origin.y});
    const POINT bottomRight =
        ClientToImageOffset(hooked, {client.right - hooked.origin.x, client.bottom - hooked.origin.y});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

RECT TitleEditor::ClientRectOf(const Hooked& hooked, const CGlyph& glyph) const {
    const FloatPair location = glyph.GetLocation();
    const FloatPair size = glyph.GetSize();
    const int left = RoundHalfAway(location.first);
    const int top = RoundHalfAway(location.second);
    // The size is rounded apart from the position, so a glyph's frame keeps its image width as it
    // moves by fractions. A left of 10.4 and a width of 50.4 give 10 and 60, where rounding the
    // sum of 60.8 would give 61.
    return ImageToClient(hooked,
                         {left, top, left + RoundHalfAway(size.first), top + RoundHalfAway(size.second)});
}

void TitleEditor::PrepareTracker(CSelectionTracker& tracker, const Hooked& hooked, const CGlyph& glyph,
                                 bool primary) const {
    tracker.SetRect(ClientRectOf(hooked, glyph));
    // Eight bits for the eight handles: the primary shows them all, other selected glyphs show
    // none.
    tracker.SetHandleMask(primary ? 0xFF : 0);
}

void TitleEditor::DrawTrackers(const Hooked& hooked, HDC dc) const {
    const CGlyphTree& tree = title_.Tree();
    const CGlyph* primary = title_.GetPrimarySelection();
    for (int index = 0; index < tree.Count(); ++index) {
        const CGlyph& glyph = *tree.At(index);
        if (!glyph.IsSelected()) continue;
        CSelectionTracker tracker(title_.ShowSelectionBorder());
        PrepareTracker(tracker, hooked, glyph, &glyph == primary);
        tracker.Draw(dc);
    }
}

// The composited program from the host's frame, with the selection over it.
void TitleEditor::PaintProgram(const PreviewToolsNotifyStruct& notification) {
    const HWND window = notification.Window;
    const ImageFormatStruct& format = notification.Format;
    const win::ClientDc dc(window);
    const RECT client = win::ClientRect(window);
    const RECT picture =
        win::MakeRect(monitor_.origin.x, monitor_.origin.y, monitor_.view.cx, monitor_.view.cy);
    const win::BufferedDc buffer(dc, client);
    win::FillSolid(buffer, client, GetSysColor(COLOR_BTNSHADOW));
    // The notification's depth is worked out from its sizes: 1382400 bytes for 720 by 480 pixels
    // make 32 bits. The product is taken in 64 bits so that it cannot overflow an int, and an
    // empty frame yields 0, which skips the stretch below and leaves the background.
    const int64_t pixels = static_cast<int64_t>(format.Width) * format.Height;
    const int bits = pixels > 0 ? static_cast<int>(format.ImageSize * 8 / pixels) : 0;
    if (notification.Pixels && (bits == 16 || bits == 24 || bits == 32)) {
        const BITMAPINFO info = win::DibInfo(format.Width, format.Height, bits);
        SetStretchBltMode(buffer, COLORONCOLOR);
        StretchDIBits(buffer, picture.left, picture.top, win::Width(picture), win::Height(picture), 0, 0,
                      format.Width, format.Height, notification.Pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    }
    const TitleLock lock(title_);
    if (showTrackers_) DrawTrackers(monitor_, buffer);
}

void TitleEditor::PaintEdit(HWND window, HDC dc) {
    const TitleLock lock(title_);
    CAlphaAgent& agent = title_.PreviewAgent();
    if (!agent.IsCreated()) return;
    title_.RefreshObjects();
    // The agent still holds the last drawing; without the fill, moved glyphs would leave their old
    // image behind.
    agent.Fill(kOpaqueWhite);
    title_.Tree().DrawAll(agent, title_.UseSubpixelMovement());

    const RECT client = win::ClientRect(window);
    const POINT origin = edit_.origin;
    const RECT picture = win::MakeRect(origin.x, origin.y, edit_.view.cx, edit_.view.cy);
    const win::BufferedDc buffer(dc, client);
    {
        // Excluding the picture limits the fill to the border around it. The saved state must be
        // restored at the end of this block, or the clipping would also keep Present out of the
        // picture.
        const win::SavedDc saved(buffer);
        ExcludeClipRect(buffer, picture.left, picture.top, picture.right, picture.bottom);
        win::FillSolid(buffer, client, GetSysColor(COLOR_BTNSHADOW));
    }
    SetViewportOrgEx(buffer, origin.x, origin.y, nullptr);
    agent.Present(buffer);
    // The shift was for the agent, which draws from 0,0. Tracker rectangles already contain the
    // origin and would be moved twice if it stayed.
    SetViewportOrgEx(buffer, 0, 0, nullptr);
    if (!showTrackers_) return;
    DrawTrackers(edit_, buffer);
    if (title_.ShowSafeTitleArea()) {
        // A tenth is taken off each side: a picture of 360 by 240 gets insets of 36 and 24, which
        // leaves a frame of 288 by 192.
        const int insetX = win::Width(picture) / 10;
        const int insetY = win::Height(picture) / 10;
        const RECT safe{picture.left + insetX, picture.top + insetY, picture.right - insetX,
                        picture.bottom - insetY};
        const win::Pen pen(CreatePen(PS_DASH, 0, RGB(0, 0, 0)));
        const win::Selection selection(buffer, pen.Get());
        SetBkMode(buffer, TRANSPARENT);
        win::DrawLine(buffer, {safe.left, safe.top}, {safe.right, safe.top});
        win::DrawLine(buffer, {safe.right, safe.top}, {safe.right, safe.bottom});
        win::DrawLine(buffer, {safe.right, safe.bottom}, {safe.left, safe.bottom});
        win::DrawLine(buffer, {safe.left, safe.bottom}, {safe.left, safe.top});
    }
    if (CTextGlyph* text = EditedText(); text && editingAgent_ == &agent) {
        // Posted rather than done here, so the caret is placed after this painting has finished;
        // the handler takes the title's lock for itself.
        PostMessageA(window, kPlaceCaretMessage, 0, 0);
    }
}

void TitleEditor::DrawDragFeedback(HDC dc, POINT offset) {
    CGlyphTree& tree = title_.Tree();
    for (int index = 0; index < tree.Count(); ++index) {
        const CGlyph& glyph = *tree.At(index);
        if (!glyph.IsSelected()) continue;
        // The offset is in client pixels, so it is added after the conversion. Outside a drag the
        // edit window's scale is used.
        const RECT rect = Offset(ClientRectOf(tracking_ ? *tracking_ : edit_, glyph), offset);
        kit::DrawDragFrame(dc, rect, {1, 1});
    }
}

}  // namespace glyphfx
