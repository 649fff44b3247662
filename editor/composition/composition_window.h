// The floating frame of the timeline and its children.
#pragma once

#include <windows.h>

namespace corvel {

inline constexpr char kCompositionClass[] = "CompositorClass";
inline constexpr char kPasteClass[] = "PasteWnd";

// Registers the frame, the sections, the item windows, the ruler and the paste markers. They paint their
// own backgrounds from the scheme, so a scheme change needs only LayoutCompositionStatus.
bool RegisterCompositionClasses(HINSTANCE instance);

// Creates the frame's children and lays them out. CompositionWindow must already hold `frame`.
void CreateCompositionChildren(HWND frame);

// Lays out the button strip, the status line, the ruler and the sections, and repaints them all.
void LayoutCompositionStatus();

// Shows a position in the timecode box of the button strip.
void DrawPositionTimecode(int ms, bool force = true);

// The height that the status line takes at the bottom of the frame when it is shown there.
int StatusLineHeight();

// Moves the split so that the video section, the audio section or both in equal parts fill the frame.
enum class SectionSplit { VideoOnly, AudioOnly, Both, MostlyVideo };
void SplitSections(SectionSplit split);

// Finishes any drag on the timeline where it stands. A dragged item is out of its list, so call this
// before every command, save and autosave.
void EndTimelineDrag();

}  // namespace corvel
