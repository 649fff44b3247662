// Converts each frame into video memory, and has the display hardware stretch it into the window.
#pragma once

#include "plugins/dv/dvoutput/display_driver.h"
#include "plugins/dv/dvoutput/gdi_display.h"

namespace dv {

class DDBlitSink final : public DrawDibSink {
public:
    // Not OK without a driver.
    DDBlitSink(CDVFramePool& pool, const OpenSinkStruct& request, bool invertedFieldOrder,
               std::unique_ptr<DisplayDriver> driver);

    bool ShowNext(int64_t& nextUs) override;
    bool Stop() override;

private:
    void PrepareNext() override;
    void FindWorkingKinds(SIZE size);
    std::optional<SurfaceKind> ChooseSurfaceKind(std::string_view guid) const;
    bool HaveSurfaceFor(const ImageFormatStruct& format);

    const std::unique_ptr<DisplayDriver> driver_;
    std::set<SurfaceKind> workingKinds_;
    std::unique_ptr<OffscreenSurface> surface_;
    std::optional<SinkBufferStruct> prepared_;  // as it was queued; its pixels are in the surface
};

}  // namespace dv
