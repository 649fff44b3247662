#pragma once

#include <string>

#include "callback/include/texts.h"
#include "callback/texts/audio_device.h"

namespace audio {

// Does nothing for Text::None. Hold no lock: the box runs a message loop, whose timers call the device.
inline void Complain(TextId caption, TextId text) {
    if (text != Text::None) MyMessageBox(text, MyLoadString(caption), "", kWarningBox);
}

// Names the file after the text.
inline void ComplainAbout(const std::string& path, TextId text) {
    if (text != Text::None) MyMessageBox(text, path.c_str(), "", kWarningBox);
}

}  // namespace audio
