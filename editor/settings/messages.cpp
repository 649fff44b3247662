#include "editor/settings/messages.h"

#include "callback/texts/dialog_words.h"
#include "editor/base/program.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/dialogs_ids.h"
#include "editor/ui/app_windows.h"

namespace corvel {
namespace {

static_assert(IDC_QUESTION_YES_TO_ALL == kYesToAll);

// Serves all three templates: every button ends the dialog with its id.
class QuestionDialog final : public AppDialog {
public:
    explicit QuestionDialog(const std::string& text) : text_(text) {}

private:
    void OnInit() override {
        SetTitle(kEditionName);
        SetCaptions({{IDYES, Text::Yes}, {IDC_QUESTION_YES_TO_ALL, Text::YesToAll}, {IDNO, Text::No}});
        SetText(IDC_QUESTION_TEXT, text_);
    }

    INT_PTR OnMessage(const win::Message& message) override {
        if (message.id != WM_PAINT) return AppDialog::OnMessage(message);
        const win::PaintDc dc(Hwnd());
        DrawIcon(dc, 10, win::ClientRect(Hwnd()).bottom / 2 - 20, LoadIconA(nullptr, IDI_QUESTION));
        return TRUE;
    }

    void Answer(int button) {
        if (Item(button)) End(button);
    }
    void OnCommand(const win::Command& command) override { Answer(command.id); }
    void OnOk() override { Answer(IDOK); }
    void OnCancel() override { Answer(IDCANCEL); }

    std::string text_;
};

}  // namespace

int AppMessageBox(TextId text, const std::string& subject, const std::string& extra, UINT flags) {
    ++ShownMessageCount;
    return MyMessageBox(text, subject.c_str(), extra.c_str(), flags);
}

int AskYesToAll(const std::string& question) {
    const int answer = QuestionDialog(question).Run("YESTOALL", MainWindow);
    return answer > 0 ? answer : IDCANCEL;
}

bool AskYesNo(const std::string& question) {
    return QuestionDialog(question).Run("YESNO", MainWindow) == IDYES;
}

void ShowOkDialog(const std::string& message) {
    QuestionDialog(message).Run("OK", MainWindow);
}

}  // namespace corvel
