// The window of a clip on an audio row.
#include <algorithm>

#include "editor/composition/envelope.h"
#include "editor/composition/graph_editing.h"
#include "editor/composition/item_window.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_view.h"
#include "editor/composition/waveform.h"
#include "editor/composition/window_classes.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/drawing.h"
#include "editor/ui/skin.h"

namespace corvel {
namespace {

int LanesOf(const ItemStruct* item) {
    return IsStereoItem(item, CurrentQuality) ? 2 : 1;
}

bool IsLaneOn(const ItemStruct* item, int lane) {
    return item->GraphOn[lane] && AudioOn[CurrentQuality];
}

COLORREF Face(bool on) {
    return on ? AudioBackRGB : BlendColor(AudioBackRGB, AudioWindowBackRGB, 128);
}

// Bounds the cost of a column, so that an hour of sound draws as fast as a second and needs no cache.
constexpr int64_t kMostSamplesInColumn = 64;

class AudioItemWindow final : public ItemWindow {
public:
    using ItemWindow::ItemWindow;

private:
    int LaneCount() const { return LanesOf(item); }

    RECT Lane(int lane) const {
        const RECT client = Client();
        const int count = LaneCount();
        return {0, client.bottom * lane / count, client.right, client.bottom * (lane + 1) / count};
    }

    bool IsChannelOn(int lane) const { return IsLaneOn(item, lane); }

    COLORREF FaceColor() const override { return AudioItemFace(item); }

    void PaintBody(HDC dc, const RECT& dirty) override {
        for (int lane = 0; lane < LaneCount(); ++lane) {
            const RECT area = Lane(lane);
            win::FillSolid(dc, area, Face(IsChannelOn(lane)));
            if (lane > 0)
                win::FillSolid(dc, {0, area.top, area.right, area.top + 1}, ShadeColor(FaceColor(), -0.25f));
            if (IsChannelOn(lane)) DrawWaveform(dc, lane, {dirty.left, area.top, dirty.right, area.bottom});
        }
        PaintName(dc, 4, true);
    }

    void DrawWaveform(HDC dc, int channel, const RECT& area) const {
        const auto& [lowest, highest] = item->Source->Waveforms;
        const int channels = WaveformChannels(item->Source);
        if (lowest.empty() || highest.size() != lowest.size() || channel >= channels) return;
        const int middle = (area.top + area.bottom) / 2;
        const int reach = win::Height(area) / 2;
        const auto rowOf = [&](int value) { return middle + (kEnvelopeSilence - value) * reach / 128; };
        win::FillSolid(dc, {area.left, middle, area.right, middle + 1},
                       BlendColor(WaveFormRGB, AudioBackRGB, 128));

        const double perPixel = kEnvelopeRate * FramesPerStep / ProjectFrameRate() / PixelsPerStep;
        const double first = (item->In + state.clippedLeft) * (kEnvelopeRate / 1000.0);
        const int64_t stride = static_cast<int64_t>(perPixel) / kMostSamplesInColumn + 1;
        const int64_t count = std::ssize(lowest) / channels;
        std::vector<POINT> ends;
        for (int x = area.left; x < area.right; ++x) {
            // On a grid of the source's own, so that the shape does not shimmer while an edge is dragged.
            const int64_t from = static_cast<int64_t>(first + x * perPixel) / stride * stride;
            const int64_t to =
                std::min(std::max(static_cast<int64_t>(first + (x + 1) * perPixel), from + 1), count);
            if (from < 0 || from >= to) continue;
            uint8_t low = UINT8_MAX;
            uint8_t high = 0;
            for (int64_t at = from; at < to; at += stride) {
                low = std::min(low, lowest[at * channels + channel]);
                high = std::max(high, highest[at * channels + channel]);
            }
            ends.insert(ends.end(), {{x, rowOf(high)}, {x, rowOf(low) + 1}});
        }
        const std::vector<DWORD> counts(ends.size() / 2, 2);
        const win::Selection pen(dc, InterfacePen(WaveFormRGB));
        if (!ends.empty()) PolyPolyline(dc, ends.data(), counts.data(), static_cast<DWORD>(counts.size()));
    }

    void PaintGraphs(HDC dc) const override {
        if (!ShowVolumeOn) return;
        for (const int slot : ShownGraphs(item)) {
            const RECT area = Lane(slot % LaneCount());
            PaintGraph(dc, slot, area.top, win::Height(area));
        }
    }

    void ShowHoverHelp(ItemZone zone) const override {
        constexpr int kHelpOfZone[] = {Help::InEdge, Help::OutEdge, Help::ClipLeftHalf, Help::ClipRightHalf};
        ShowStatusHelp(kHelpOfZone[static_cast<int>(zone)]);
    }
};

}  // namespace

COLORREF AudioItemFace(const ItemStruct* item) {
    return Face(IsLaneOn(item, 0) || IsLaneOn(item, LanesOf(item) - 1));
}

const WNDPROC AudioItemProc = win::Window::Procedure<AudioItemWindow>;

}  // namespace corvel
