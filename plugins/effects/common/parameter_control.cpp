#include "plugins/effects/common/parameter_control.h"

#include "callback/include/effect_parameters.h"
#include "libs/media/scope_exit.h"
#include "libs/win/module.h"

namespace plugin {
namespace {

using media::ParameterRecord;

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShade = RGB(128, 128, 128);
constexpr COLORREF kSunkenEdge = RGB(160, 160, 164);

media::ByteSpan RecordAt(const void* record) {
    const size_t count = media::ByteReader(media::AsBytes(record, ParameterRecord::kCountBytes)).U32();
    return media::AsBytes(record, ParameterRecord::kCountBytes + count * ParameterRecord::kPointBytes);
}

}  // namespace

ParameterControl::RegisteredClass::RegisteredClass(const char* name, WNDPROC procedure) : name_(name) {
    win::Register({.name = name, .procedure = procedure, .background = GetSysColorBrush(COLOR_BTNFACE)});
}

ParameterControl::RegisteredClass::~RegisteredClass() {
    UnregisterClassA(name_, win::ThisModule());
}

LRESULT ParameterControl::OnMessage(const win::Message& message) {
    switch (message.id) {
        case kCustomControlLoad:
        case kCustomControlStore:
        case kCustomControlGetCount:
        case kCustomControlReset: return Exchange(message);
        case WM_DRAWITEM: DrawButton(*message.Pointer<DRAWITEMSTRUCT>()); return TRUE;
        default: return Window::OnMessage(message);
    }
}

LRESULT ParameterControl::Exchange(const win::Message& message) {
    const media::ScopedValue quiet(exchanging_, true);
    auto* const record = message.Pointer<uint8_t>();
    if (message.id == kCustomControlReset) {
        Reset();
    } else if (message.id == kCustomControlLoad) {
        if (record) Load(RecordAt(record));
    } else {
        const media::Bytes stored = Store();
        if (message.id == kCustomControlGetCount) return media::ByteReader(stored).U32();
        if (record) std::copy(stored.begin(), stored.end(), record);
    }
    return 0;
}

void ParameterControl::AddChild(const char* className, int id, DWORD style) const {
    win::SetFont(win::CreateChild(Hwnd(), className, id, style, kUnplaced),
                 static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

void ParameterControl::PlaceChild(int id, int x, int y, int width, int height) const {
    win::Place(Child(id), win::MakeRect(x, y, width, height));
    win::Invalidate(Child(id));
}

void ParameterControl::TellPage() const {
    if (!exchanging_) win::SendCommand(GetParent(GetParent(Hwnd())), kCustomControlChanged, 1);
}

void ParameterControl::DrawButton(const DRAWITEMSTRUCT& item) const {
    const bool disabled = item.itemState & ODS_DISABLED;
    const bool sunken = disabled || (item.itemState & ODS_SELECTED);
    const HDC dc = item.hDC;
    const RECT& outer = item.rcItem;
    win::FillSolid(dc, outer, kFace);

    const win::Bitmap face(LoadBitmapA(win::ThisModule(), MAKEINTRESOURCEA(BitmapOf(item.CtlID))));
    if (BITMAP size; GetObjectA(face.Get(), sizeof size, &size)) {
        BitBlt(dc, outer.left + (win::Width(outer) - size.bmWidth) / 2 + sunken,
               outer.top + (win::Height(outer) - size.bmHeight) / 2 + sunken, size.bmWidth, size.bmHeight,
               win::BitmapDc(face.Get()), 0, 0, SRCCOPY);
    }
    win::FrameSolid(dc, outer, disabled ? kWhite : RGB(0, 0, 0));
    const RECT inner = {outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
    const COLORREF lit = sunken ? kShade : kWhite;
    win::FrameSolid(dc, inner, sunken ? kSunkenEdge : kShade);
    win::FillSolid(dc, {inner.left, inner.top, inner.right - 1, inner.top + 1}, lit);
    win::FillSolid(dc, {inner.left, inner.top, inner.left + 1, inner.bottom - 1}, lit);
}

}  // namespace plugin
