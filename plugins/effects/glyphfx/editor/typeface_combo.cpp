#include "plugins/effects/glyphfx/editor/typeface_combo.h"

#include "libs/win/gdi.h"

namespace glyphfx {
namespace {

int CALLBACK AddFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM list) {
    const HWND combo = reinterpret_cast<HWND>(list);
    if (!(type & TRUETYPE_FONTTYPE) || font->lfCharSet == SYMBOL_CHARSET) return 1;
    if (SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(font->lfFaceName)) != CB_ERR) {
        return 1;
    }
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    return 1;
}

}  // namespace

void CTypeFaceComboBox::FillWithFonts() {
    const win::ClientDc dc(Hwnd());
    LOGFONTA all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &all, AddFamily, reinterpret_cast<LPARAM>(Hwnd()), 0);
}

std::string CTypeFaceComboBox::GetSelectedFace() const {
    const auto index = SendMessageA(Hwnd(), CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return {};
    std::string face(static_cast<size_t>(SendMessageA(Hwnd(), CB_GETLBTEXTLEN, index, 0)), '\0');
    SendMessageA(Hwnd(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(face.data()));
    return face;
}

std::string CTypeFaceComboBox::FaceDrawnFor(const std::string& face) const {
    LOGFONTA logical{};
    lstrcpynA(logical.lfFaceName, face.c_str(), LF_FACESIZE);
    const win::Font font(CreateFontIndirectA(&logical));
    const win::ClientDc dc(Hwnd());
    const win::Selection selection(dc, font.Get());
    char drawn[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof drawn, drawn);
    return drawn;
}

bool CTypeFaceComboBox::OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (!(item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return true;
    COLORREF background = GetSysColor(COLOR_WINDOW);
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    if (item.itemState & ODS_SELECTED) {
        background = GetSysColor(COLOR_HIGHLIGHT);
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else if (item.itemState & ODS_DISABLED) {
        background = GetSysColor(COLOR_BTNFACE);
        text = GetSysColor(COLOR_GRAYTEXT);
    }
    win::FillSolid(item.hDC, item.rcItem, background);
    if (item.itemID != static_cast<UINT>(-1)) {
        std::string face(static_cast<size_t>(SendMessageA(Hwnd(), CB_GETLBTEXTLEN, item.itemID, 0)), '\0');
        SendMessageA(Hwnd(), CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(face.data()));
        // Eleven points of the face itself.
        LOGFONTA logical{};
        logical.lfHeight = -MulDiv(11, GetDeviceCaps(item.hDC, LOGPIXELSY), 72);
        lstrcpynA(logical.lfFaceName, face.c_str(), LF_FACESIZE);
        const win::Font font(CreateFontIndirectA(&logical));
        const win::Selection selection(item.hDC, font.Get());
        SetTextColor(item.hDC, text);
        SetBkColor(item.hDC, background);
        RECT place = item.rcItem;
        place.left += 3;
        DrawTextA(item.hDC, face.c_str(), -1, &place, 0);
    }
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
    return true;
}

}  // namespace glyphfx
