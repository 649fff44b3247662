// The procedures of the frame's children, for RegisterCompositionClasses.
#pragma once

#include <windows.h>

namespace corvel {

inline constexpr char kVideoSectionClass[] = "MediaMain";
inline constexpr char kAudioSectionClass[] = "SoundsMain";
inline constexpr char kVideoItemClass[] = "MediaWnd";
inline constexpr char kAudioItemClass[] = "SoundsWnd";
inline constexpr char kTimeRulerClass[] = "TimeLineWnd";

extern const WNDPROC SectionProc;    // the creation parameter is the Section
extern const WNDPROC VideoItemProc;  // for these two it is the ItemStruct
extern const WNDPROC AudioItemProc;
extern const WNDPROC TimeRulerProc;
extern const WNDPROC PasteMarkerProc;

}  // namespace corvel
