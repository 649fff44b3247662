// The windows of a key-frame dialog over one workbench, without the dialog itself: the pane with a graph for
// each row, the time strip and the result picture. A graph has a pixel for each key time and for each value
// from 0 to 100; the pictures are 200 x 100.
#pragma once

#include <gtest/gtest.h>

#include "editor/floater/keyframes/params_dialog.h"
#include "editor/floater/keyframes/workbench.h"
#include "libs/win/gdi.h"

namespace corvel {

inline POINT KeyGraphPoint(int time, int value = 100) {
    return {time + 3, 105 - value};
}

class KeyDialogWindows {
protected:
    ~KeyDialogWindows() { DestroyWindow(bench.dialog); }

    void Open(media::ParameterRows rows) {
        static const bool registered = RegisterEffectDialogClasses();
        ASSERT_TRUE(registered);
        item.Source = &source;
        bench.item = &item;
        bench.rows = std::move(rows);
        for (media::ParameterRow& row : bench.rows) row.FitTo({200, 100}, {200, 100});
        for (PreviewPicture& each : bench.pictures) each.full = {200, 100};
        bench.positionShown.assign(bench.rows.size(), true);
        bench.SetZoom(1);
        bench.frame = 0;
        bench.lastFrame = media::kLastKeyTime;
        bench.dialog =
            CreateWindowA("Static", "", WS_POPUP, 0, 0, 1100, 500, nullptr, nullptr, nullptr, nullptr);
        const auto add = [&](const char* className, int id, RECT rect) {
            return win::CreateChild(bench.dialog, className, id, 0, rect, "", &bench);
        };
        pane = add(kGraphsPaneClass, IDC_KEYS_PANE, {0, 0, 500, 500});
        strip = add(kGraphClass, IDC_KEYS_TIME_STRIP, {0, 0, 1006, 10});
        picture = add(kEffectPreviewClass, 0, {0, 0, 200, 100});
        for (int row = 0; row < std::ssize(bench.rows); ++row) win::Place(Graph(row), {0, 0, 1006, 110});
    }

    HWND Graph(int row) const { return GetDlgItem(pane, RowControl::kGraph + row); }
    static POINT At(int time, int value = 100) { return KeyGraphPoint(time, value); }

    std::remove_pointer_t<decltype(ItemStruct::Source)> source{};
    ItemStruct item{};
    Workbench bench;
    HWND pane = nullptr;
    HWND strip = nullptr;
    HWND picture = nullptr;
};

}  // namespace corvel
