// The horizontal geometry of the timeline: zoom level, origin, and times to pixels and back. No windows.
#pragma once

namespace corvel {

inline constexpr int kMaxZoomLevel = 20;
inline constexpr int kMaxPixel = 32000;     // window coordinates are 16-bit
inline constexpr int kScrollRange = 10000;  // of the time and row scroll bars

inline int FramesPerStep = 1;  // between two ticks of the ruler
inline int PixelsPerStep = 3;
inline int TimeOrigin = 0;     // the first visible frame
inline int VisibleFrames = 0;  // frames from TimeOrigin to the ruler's right end
inline int RulerWidth = 0;     // the ruler's client width

// Stores the level, limited to 0...20, and recomputes FramesPerStep, PixelsPerStep and VisibleFrames.
// Returns the number of steps across the ruler. Nothing is redrawn: see RefreshTimeView.
int SetZoomLevel(int level);

// The seconds between two labels of the ruler; one frame at level 0.
double SecondsPerLabel(int level);

// The smallest level that shows a span of time across the ruler, or across the whole label distances
// that fit into it.
int ZoomLevelToFit(int spanMs, bool wholeLabels = false);

int TimeToPixel(int ms);
int DurationToPixels(int ms);
int PixelToTime(int x);

struct RulerTick {
    int x;
    int frame;
};
// The tick nearest x, never before frame 0.
RulerTick SnapToRulerTick(int x);
// The time of that tick.
int TickTimeAt(int x);

// The frames covered by the whole steps that fit across the ruler.
int FramesAcrossRuler();

// Sets TimeOrigin so that the frame is in the middle of the ruler, as far as frame 0 allows.
void CenterViewOn(int frame);

// TimeOrigin after a line, page, top or bottom scroll-bar code, in a composition that ends at endFrame.
int ScrolledOrigin(int code, int endFrame);

// The later end of the video and the audio items.
int CompositionEndFrame();

}  // namespace corvel
