/*
 * Registers the window classes of the bins in one call: bin window, list, picture and text cells
 * first, then the monitor and the level meter. A failure stops the chain, so later classes stay
 * unregistered and the result is false.
 */
#include "editor/bins/window_classes.h"

#include "editor/bins/bin_frame.h"
#include "editor/bins/bin_list.h"
#include "editor/bins/item_picture.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/bins/monitors/vu_meter.h"
#include "editor/bins/text_cell.h"
#include "editor/settings/scheme.h"
#include "editor/ui/window_class.h"

namespace corvel {

bool RegisterBinWindowClasses() {
    using win::Window;
    // The four cell classes share this procedure and the "Edit" base. Their names tell them apart,
    // and CreateTextCell and IsBinTextField go by those names.
    constexpr WNDPROC kTextCell = Window::Procedure<TextCell>;
    return RegisterClasses({
               {.name = kBinWindowClass, .procedure = Window::Procedure<BinFrame>, .hasIcon = true},
               {.name = kBinListClass,
                .procedure = Window::Procedure<BinList>,
                .background = &MainWindowsRGB},
               {.name = kItemPictureClass, .procedure = Window::Procedure<ItemPicture>, .style = CS_DBLCLKS},
               {.name = kItemTitleClass, .procedure = kTextCell, .base = "Edit"},
               {.name = kItemStatsClass, .procedure = kTextCell, .base = "Edit"},
               {.name = kItemNotesClass, .procedure = kTextCell, .base = "Edit"},
               {.name = kItemTapeNameClass, .procedure = kTextCell, .base = "Edit"},
           }) &&
           RegisterMonitorClass() && RegisterVuMeterClass();
}

}  // namespace corvel
