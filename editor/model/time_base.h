// Model times are whole milliseconds. This is where they meet frames, samples and timecode text.
// Everything rounds halves away from zero unless it says otherwise, and is safe on any thread.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "libs/media/timecode.h"

struct AudioFormatStruct;
struct ImageFormatStruct;

namespace corvel {

struct ItemStruct;

// Stands for "no end" wherever a length or an out point is stored.
inline constexpr int kOpenEnd = 30'000'000;

using media::RoundHalfAway;

// Frames per second of the current video writing format; 30 while that format is empty.
double ProjectFrameRate();

int FramesToMs(int frames);
int MsToFrames(int ms);
int FramesToMsAt(const ImageFormatStruct& format, int frames);
int MsToFramesAt(const ImageFormatStruct& format, int ms);

// While an export counts in its file's frames, the rate that the project's items were placed and trimmed at;
// 0 otherwise.
inline std::atomic<double> PlacementFrameRate = 0;

// The first frame of an item that starts at `ms`, or the one after an item that ends there: the first frame
// whose time is not before the placement frame boundary that the time stands for (a stored out point lies a
// quarter frame before one). At the placement rate itself, the nearest frame.
int FirstFrameOfEdge(int ms);

// The time of the nearest frame.
int SnapToFrame(int ms);

// A stored out point lies this many ms before a frame boundary.
int QuarterFrame();

// The Ms-to-samples conversions snap the time to a whole frame first. Results saturate at the int range.
int SamplesToMs(int samples);
int MsToSamples(int ms);
int SamplesToMsAt(const AudioFormatStruct& format, int samples);
int MsToSamplesAt(const ImageFormatStruct& image, const AudioFormatStruct& audio, int ms);

// True when times are shown as timecode and the project runs at about 29.97 frames per second.
bool IsDropFrameTimecode();

// "0:01:00,02 " (with the closing blank), or a frame count while VideoInSMPTE is off.
// nonDrop: the material is counted without dropping frame numbers.
std::string FormatTimecode(int ms, bool nonDrop);
int ParseTimecode(std::string_view text, bool nonDrop);

// Whether the ruler tick at `frame` carries a label.
bool DropFrameTimecode(int frame, bool nonDrop, int framesPerStep, double secondsPerLabel);

enum class SourceUnit { Frames = 1, Samples = 2 };
enum class SpeedMode { Ignore = 1, Apply = 2 };

// Between a time inside an item's source and the source's own frames or samples. An audio item counts
// frames through its partner. SourceUnitsToMs truncates when the source has a rate of its own.
int MsToSourceUnits(const ItemStruct* item, int ms, SourceUnit unit, SpeedMode speed);
int SourceUnitsToMs(const ItemStruct* item, int units, SourceUnit unit, SpeedMode speed);

using media::SourceFrame;
SourceFrame MsToSourceFrame(const ItemStruct* item, int ms);

// Length in ms of the item's source at the item's speed; kOpenEnd when no quality is open.
int SourceLength(const ItemStruct* item);

// Brings In and Out into their stored form: inside MaterialLength, In on a frame, Out a quarter frame short
// of one, and at least a frame long. Does not invalidate any list index.
void SnapItemTimes(ItemStruct* item);

}  // namespace corvel
