// Shows the frames on a hardware overlay that lies over the window: one conversion and one flip for each.
#pragma once

#include "plugins/dv/dvoutput/display_driver.h"
#include "plugins/dv/dvoutput/gdi_display.h"

namespace dv {

struct OverlayPlacement {
    RECT client;       // where the window's client area has to be, on the screen
    RECT source;       // the part of the frame that lies on the monitor
    RECT destination;  // where that part goes, from the monitor's corner
};

// Keeps the stretch within what the hardware can do, and the window on its monitor. `borders` holds the
// widths of the window's four borders.
OverlayPlacement ComputeOverlayRects(SIZE frame, const RECT& client, const RECT& borders,
                                     const DriverCapabilities& driver);

class DDoverlaySink final : public DrawDibSink {
public:
    // Not OK without a driver.
    DDoverlaySink(CDVFramePool& pool, const OpenSinkStruct& request, bool invertedFieldOrder,
                  std::unique_ptr<DisplayDriver> driver);

    // A frame of this size is never shrunk by more than the hardware can.
    SIZE GetFitSize() const override;

    bool Queue() override;
    bool Start(int64_t& nextUs) override;
    bool ShowNext(int64_t& nextUs) override;
    bool Stop() override;

private:
    void PrepareNext() override;
    void CreateOverlay(std::span<const ImageFormatStruct> offered);
    void CreateOverlaySurface(SurfaceKind kind);
    void FlipToPrepared();
    OverlayPlacement PlaceWindow();

    const std::unique_ptr<DisplayDriver> driver_;
    DriverCapabilities capabilities_;
    std::unique_ptr<OverlaySurface> overlay_;

    int64_t preparedUs_ = kNoFrameTime;     // of the frame in the back buffer, while `prepared_`
    bool prepared_ = false;                 // and not yet flipped
    std::optional<SinkBufferStruct> last_;  // keeps its buffer, to be drawn when the overlay goes
    SIZE frontSize_{};
    std::optional<OverlayPlacement> shown_;
};

}  // namespace dv
