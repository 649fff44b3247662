// What the windows of one key-frame dialog work on together: the rows, the frame and the three pictures.
#pragma once

#include <windows.h>

#include "callback/include/parameter_form.h"
#include "editor/model/item.h"
#include "libs/media/bytes.h"

namespace corvel {

// The values are bits of a block's view flags.
enum class Overlay : uint32_t { Nothing = 0, White = 1, Black = 2, Composition = 4, Mask = 0x40 };

struct PreviewPicture {
    HWND window = nullptr;
    media::PictureSize full;
    media::PictureSize size;       // reduced by the zoom divisor
    std::vector<uint32_t> pixels;  // bottom row first
};

class Workbench {
public:
    static constexpr int kMostZoom = 32;
    enum Picture { kResult, kSource1, kSource2, kPictureCount };

    ItemStruct* item = nullptr;
    std::string description;
    media::ParameterRows rows;
    media::ParameterBlock loaded;     // supplies the records beyond the rows
    std::vector<bool> positionShown;  // by row
    media::ColorGroup picked = media::kNoColorGroup;

    int frame = -1;  // in the item; -1 until the first one is fetched
    int lastFrame = 0;
    int zoom = 1;
    int quality = 0;
    Overlay overlay = Overlay::Nothing;
    bool autoRender = false;
    bool sourceLock = false;

    HWND dialog = nullptr;
    ParameterForm* pane = nullptr;
    PreviewPicture pictures[kPictureCount];
    std::optional<int> closeCode;

    int GraphTime() const;
    media::Bytes BuildBlock(uint32_t viewFlags, const std::string& name);
    // With the view state and the preset name that the dialog shows.
    media::Bytes AcceptedBlock();
    // Reports a block that does not fit the rows, and leaves them as they are.
    bool ApplyBlock(media::ByteSpan bytes);

    // Makes the pictures anew, and blank, at that divisor.
    void SetZoom(int divisor);
    void FetchSourceFrames();
    void Render();
    // Renders when that is automatic; the handles on the pictures follow in any case.
    void UpdatePreviews();
    // After any change of the rows.
    void ShowEdit(bool finished = true);

    // The windows of the pictures that the item has, and the dialog's.
    std::vector<HWND> Windows() const;
    void SnapToOtherWindows(WINDOWPOS& proposed) const;

private:
    void RepaintPreviews() const;
    void LayOver();

    std::vector<uint32_t> composition_;
};

// Each is created with the Workbench as its parameter. The pane, a ParameterForm, holds a graph for each row;
// a graph with the id IDC_KEYS_TIME_STRIP edits the key times of all rows at once.
inline constexpr char kGraphsPaneClass[] = "EffectParamsGraphsDia";
inline constexpr char kGraphClass[] = "ODGraphWindow";
inline constexpr char kEffectPreviewClass[] = "BlankImageWindow";
// What a graph answers. A value travels as the bits of an f32, as the user sees it (in pixels for a
// position); a time runs from 0 to kLastKeyTime. The time strip, which has no curve of its own, answers only
// kGraphTime. The parent is told of changes with wParam the graph's id and lParam the value.
inline constexpr UINT kGraphValueChanged = WM_USER + 1;  // to the parent, after each edit
inline constexpr UINT kGraphLock = WM_USER + 2;          // wParam 1 locks, 0 unlocks
inline constexpr UINT kGraphSetKey = WM_USER + 3;        // wParam time, lParam value
inline constexpr UINT kGraphSetValue = WM_USER + 4;      // lParam value, at the current time
inline constexpr UINT kGraphLoadPoints = WM_USER + 5;    // lParam a record as a block holds it, count first
inline constexpr UINT kGraphStorePoints = WM_USER + 6;   // lParam room for kGraphPointCount points
inline constexpr UINT kGraphPointCount = WM_USER + 7;
inline constexpr UINT kGraphSetTime = WM_USER + 8;   // lParam time
inline constexpr UINT kGraphSetRange = WM_USER + 9;  // wParam minimum (i16), lParam maximum, as stored
inline constexpr UINT kGraphValueAt = WM_USER + 10;  // lParam time; answers a whole number
inline constexpr UINT kGraphMinimum = WM_USER + 11;
inline constexpr UINT kGraphMaximum = WM_USER + 12;
inline constexpr UINT kGraphTime = WM_USER + 13;
inline constexpr UINT kGraphLocked = WM_USER + 15;
inline constexpr UINT kGraphTimeChanged = WM_USER + 16;  // to the parent, with the value at the new time
inline constexpr UINT kGraphReset = WM_USER + 17;        // keeps the value at the start only
inline constexpr UINT kGraphSetFlags = WM_USER + 18;     // lParam the parameter's ParamFlags
extern const WNDPROC EffectParamsDiaProc;
extern const WNDPROC EffectParamsGraphsDiaProc;
extern const WNDPROC GraphWindowProc;
extern const WNDPROC PreviewWindowProc;

inline Workbench& WorkbenchOf(const CREATESTRUCTA& creation) {
    return *static_cast<Workbench*>(creation.lpCreateParams);
}

// Kept from one opening of the dialog to the next.
inline int GraphHeight = 0;

// The layout that the dialog's upper area and the rows share.
inline constexpr int kGraphLeft = 12;
int NumberFieldWidth();
int GraphWidthIn(int paneWidth);

// Drawing that graphs and previews share.
void DrawKeySquare(HDC dc, POINT centre, COLORREF color);
// Calls `draw` for the shadow and then for the curve, each with its pen.
template <typename Draw>
void DrawShadowed(HDC dc, COLORREF color, Draw draw) {
    const HGDIOBJ pen = SelectObject(dc, GetStockObject(DC_PEN));
    for (const int drop : {1, 0}) {
        SetDCPenColor(dc, drop ? RGB(0, 0, 0) : color);
        draw(drop);
    }
    SelectObject(dc, pen);
}

}  // namespace corvel
