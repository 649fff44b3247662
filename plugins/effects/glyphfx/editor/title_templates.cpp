#include "plugins/effects/glyphfx/editor/title_editor.h"

#include "callback/include/texts.h"
#include "callback/texts/engine.h"
#include "callback/texts/title_editor.h"
#include "libs/win/file.h"
#include "plugins/effects/glyphfx/text_glyph.h"

namespace glyphfx {
namespace {

constexpr char kTemplateFilter[] = "VLCG Files (*.ist)\0*.ist;\0All Files (*.*)\0*.*\0";

}  // namespace

// Templates lie in the program's "vlcg" folder, made when it is missing.
kit::FileDialog TitleEditor::TemplateDialog() const {
    const std::string folder = title_.GetProgramDir() + "vlcg";
    CreateDirectoryA(folder.c_str(), nullptr);
    return {.filter = std::string(kTemplateFilter, sizeof kTemplateFilter),
            .defaultExtension = "ist",
            .folder = folder,
            .name = folder + "\\Default.ist"};
}

void TitleEditor::OpenTemplate(HWND owner) {
    bool any = false;
    {
        const TitleLock lock(title_);
        any = title_.Tree().Count() > 0;
    }
    if (any && MyMessageBox(Text::TitleOpenTemplateQuestion, nullptr, nullptr,
                            kTaskBox | MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    const auto path = TemplateDialog().Open(owner);
    if (!path) return;
    // The title stays as it is unless the whole file reads.
    const auto bytes = win::ReadWholeFile(*path);
    bool read = false;
    if (bytes) {
        const TitleLock lock(title_);
        if (CTextGlyph* text = EditedText()) text->SetEditing(false);
        read = title_.LoadTemplate(*bytes) == FlowError::kNone;
    }
    if (!read) {
        MyMessageBox(Text::CannotWriteFile, path->c_str(), nullptr, kErrorBox);
        return;
    }
    TellKeeper();
    title_.TitleChanged(true);
}

void TitleEditor::SaveTemplate(HWND owner) {
    const auto path = TemplateDialog().Save(owner);
    if (!path) return;
    media::Bytes bytes;
    {
        const TitleLock lock(title_);
        bytes = title_.SaveTitle();
    }
    if (!win::ReplaceFileContents(*path, bytes))
        MyMessageBox(Text::CannotWriteFile, path->c_str(), nullptr, kErrorBox);
}

}  // namespace glyphfx
