// What the engine needs of the layers above it, each of which defines its share in an engine_hooks.cpp.
#pragma once

#include <windows.h>

#include <array>
#include <string>

struct HostCallbackTable;
struct ImageFormatStruct;

namespace corvel {

struct ItemStruct;

namespace hooks {

// The composition window.
enum class EngineStatus { Idle, RenderingBackground, AutoSaving };
void ShowEngineStatus(EngineStatus status);
HWND TimeRuler();
int TimeToPixel(int ms);
void DrawPositionCursor(int ms);
void GotoPosition(int frame);
void StopShuttle();

// The bins and monitors. The first two may be called from any thread.
enum class EffectMonitor { Source1, Source2, Result };
void ShowInMonitor(EffectMonitor monitor, const ImageFormatStruct& format, const void* pixels,
                   const std::string& title);
HWND PlaybackMonitor();
void RepaintEffectMonitors();
void NoteDevicePicture();  // the video device is about to play into the playback monitor
void PreviewAtPosition(int ms);
// Once the edit in hand is done, the playback monitor shows the frame at the cursor again.
void ShowCursorPictureSoon();
void RepaintBinRow(const ItemStruct* item);
void FocusFrontmostBin();

// The VU meter. Left and right, from 0 to 1.
void ResetVuMeter();
void ShowVuLevels(std::array<float, 2> levels, std::array<float, 2> peaks);
void SetVuScale(bool stereo, const float* table);

// The floater.
void FloaterShowPosition(int sourceMs);
void FloaterShowOwnPosition();
void LayoutItemFloater();
void SetParamsDialogEntries(HostCallbackTable& table);

// The project file.
void SaveProjectCopy(const std::string& path);

}  // namespace hooks
}  // namespace corvel
