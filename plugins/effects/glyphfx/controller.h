// What every object of a title reaches its controller through. The controller is CTitleFx.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace glyphfx {

class CCommandStack;
class CGlyph;

// A frame within the effect, and the effect's length, both in frames.
struct FramePosition {
    int frame = 0;
    int count = 0;
};

// The time of `frame` as a share of the effect, 0 for an effect of one frame or none.
double NormalizedTime(double frame, int count);
// `position` taken at another length, moved to a length of `count`; the frame itself when the lengths agree.
int RescaledFrame(FramePosition position, int count);

// The effect's time and the working frame size.
class IFrameCounter {
public:
    virtual double GetTime() const = 0;
    virtual double GetSecondFieldTime() const = 0;
    virtual int GetFrame() const = 0;
    virtual int GetFrameCount() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual FramePosition GetFramePosition() const = 0;
    // Rescales a position taken at another length and makes it the current frame.
    virtual void SetFramePosition(FramePosition position) = 0;
    virtual bool IsFielded() const = 0;
    // The rows (0 even, 1 odd) on which the field at the frame's own time is drawn.
    virtual int GetFieldParity() const = 0;

protected:
    ~IFrameCounter() = default;
};

// Asked between the rows of a long raster whether to give it up.
class ISamplerCallback {
public:
    virtual bool ShouldAbort() = 0;

protected:
    ~ISamplerCallback() = default;
};

enum class ColorSpace { Rgb = 0, YCbCr = 1 };

// Anti-Alias, Subpixel Movement, Subpixel Size, Instant Feedback, Selection Border, Safe Title Area.
using Prefs = std::array<uint8_t, 6>;
namespace Pref {
inline constexpr int kAntiAlias = 0;
inline constexpr int kSubpixelMovement = 1;
inline constexpr int kSubpixelSize = 2;
inline constexpr int kInstantFeedback = 3;
inline constexpr int kSelectionBorder = 4;
inline constexpr int kSafeTitleArea = 5;
}  // namespace Pref

// The kinds of change a property page reports.
namespace PropertyKind {
inline constexpr int kFrame = 1;
inline constexpr int kLocation = 2;
inline constexpr int kSize = 3;
inline constexpr int kKerning = 4;
inline constexpr int kAnimation = 5;
inline constexpr int kShape = 6;
inline constexpr int kShadow = 7;
inline constexpr int kFont = 9;
inline constexpr int kText = 10;
inline constexpr int kColors = 11;
inline constexpr int kColorReset = 12;
}  // namespace PropertyKind

// Callers hold the controller's lock.
class IGlyphController {
public:
    virtual ISamplerCallback* GetSamplerCallback() = 0;
    virtual void RequestRender() = 0;
    virtual bool IsBackgroundRendering() const = 0;
    virtual CCommandStack& GetCommandStack() = 0;
    virtual IFrameCounter& GetFrameCounter() = 0;
    virtual ColorSpace GetColorSpace() const = 0;
    virtual bool UseAntiAlias() const = 0;
    virtual bool UseSubpixelMovement() const = 0;
    virtual bool UseSubpixelSize() const = 0;
    virtual bool RenderFullQuality() const = 0;
    virtual bool ShowSelectionBorder() const = 0;
    virtual bool ShowSafeTitleArea() const = 0;
    virtual void DeselectAll() = 0;
    // Makes `glyph` the only selection and the primary one; null selects nothing.
    virtual void Select(CGlyph* glyph) = 0;
    virtual CGlyph* GetPrimarySelection() const = 0;
    virtual Prefs GetPrefs() const = 0;
    virtual const std::string& GetProgramDir() const = 0;

protected:
    ~IGlyphController() = default;
};

}  // namespace glyphfx
