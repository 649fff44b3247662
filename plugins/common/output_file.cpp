/*
 * Completes the path of a file to be written, asks before replacing an existing one, and creates
 * it. A No makes the claim fail like any other refusal, and a flag lets the opening call tell the
 * two apart afterwards.
 */
#include "plugins/common/output_file.h"

#include <utility>

#include "callback/include/texts.h"
#include "callback/texts/common.h"
#include "libs/media/path.h"

namespace plugin {
namespace {

// Kept per thread, so a No given on one thread does not answer an opening call on another.
thread_local bool declined = false;

}  // namespace

bool AskToWriteOver(TextId question, const char* subject, const char* extra, UINT flags) {
    if (MyMessageBox(question, subject, extra, flags) == IDYES) return true;
    declined = true;
    return false;
}

bool TakeDeclinedWriteOver() {
    // Reading also clears the flag, so one No is reported once.
    return std::exchange(declined, false);
}

std::string WithDefaultExtension(const PluginPath& path, std::string_view extension) {
    return media::ExtensionOf(path.Text()).empty() ? media::WithExtension(path.Text(), extension)
                                                   : path.Text();
}

bool ClaimOutputPath(OpenFileForWriteStruct& request, std::string_view extension) {
    const std::string path = WithDefaultExtension(*request.Path, extension);
    // The length is tested with the extension added, since that can push a path over the limit.
    // The request keeps its original path until the checks have passed.
    if (request.Path->Empty() || path.size() > PluginPath::kLongest) return false;
    if ((request.Flags & OpenWriteFlag::kAskBeforeOverwrite) && win::FileExists(path) &&
        !AskToWriteOver(Text::OverwriteFile, path.c_str(), "", kYesNoBox)) {
        return false;
    }
    return request.Path->Assign(path);
}

win::File CreateOutputFile(OpenFileForWriteStruct& request, std::string_view extension) {
    return ClaimOutputPath(request, extension) ? win::File::Create(request.Path->Text()) : win::File();
}

}  // namespace plugin
