// Who a module is. Its devices and its estimate of free time follow from this.
#pragma once

#include <vector>

#include "callback/include/texts.h"
#include "libs/media/still_shape.h"
#include "pluginhost/include/formats.h"

namespace plugin::sequence {

using media::Depth;
using media::StillShape;

struct Extension {
    const char* text;
    TextId description;
};

struct FileFormat {
    const char* id;
    const char* iid;
    TextId name;
    int readingPriority = 0;
    std::vector<Extension> extensions;  // the writing device lists the first
    std::vector<Depth> depths;          // of the image formats that the module knows
    int headerAllowance = 54;           // bytes a file, for the estimate of free time

    TextId caption;
    UINT messageFlags = kTaskBox;
    TextId overwriteQuestion;
    UINT overwriteFlags = kYesNoBox;
    bool reportsMisuse = true;  // a short record with a message, a missing handle with a result of its own
    bool (*recognisesExtra)(const ImageFormatStruct&) = nullptr;  // see DeviceDescription
};

// Each module defines it.
const FileFormat& ThisFormat();

// None for a format that the module does not know.
Depth KnownDepth(const ImageFormatStruct& format);
StillShape ShapeOfFormat(const ImageFormatStruct& format);

// Show a message under the module's caption. Ask answers the pressed button, Complain false.
int Ask(TextId question, UINT flags);
bool Complain(TextId text);

}  // namespace plugin::sequence
