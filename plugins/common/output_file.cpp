#include "plugins/common/output_file.h"

#include "callback/include/texts.h"
#include "callback/texts/common.h"
#include "libs/media/path.h"

namespace plugin {

std::string WithDefaultExtension(const PluginPath& path, std::string_view extension) {
    return media::ExtensionOf(path.Text()).empty() ? media::WithExtension(path.Text(), extension)
                                                   : path.Text();
}

bool ClaimOutputPath(OpenFileForWriteStruct& request, std::string_view extension) {
    const std::string path = WithDefaultExtension(*request.Path, extension);
    if (request.Path->Empty() || path.size() > PluginPath::kLongest) return false;
    if ((request.Flags & OpenWriteFlag::kAskBeforeOverwrite) && win::FileExists(path) &&
        MyMessageBox(Text::OverwriteFile, path.c_str(), "", kYesNoBox) != IDYES) {
        return false;
    }
    return request.Path->Assign(path);
}

win::File CreateOutputFile(OpenFileForWriteStruct& request, std::string_view extension) {
    return ClaimOutputPath(request, extension) ? win::File::Create(request.Path->Text()) : win::File();
}

}  // namespace plugin
