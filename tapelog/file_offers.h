// Offers the captured files of clip rows that go for deletion, with "Yes to all" for one removal.
#pragma once

#include "tapelog/clip_rows.h"

namespace tape {

class FileOffers {
public:
    void Offer(const ClipRow& row);

private:
    enum class Answer { Keep, Delete, KeepRow };
    Answer Ask(const char* question, const std::string& name, bool cancelKeepsRow);
    bool Delete(const std::string& writerId, const std::string& writerIid,
                const std::vector<std::string>& folders, const std::string& name);

    bool yesToAll_ = false;
};

// The answers of the Yes / Yes to all / Rename / Cancel / No dialogs.
enum FileChoice { kChoiceNo = 0, kChoiceYes = 1, kChoiceYesToAll = 2, kChoiceRename = 3, kChoiceCancel = 4 };

// "YESNOALL", "YESNOALLRENAME" or "YESTOALL", with the question in its text field.
int AskFileChoice(HWND owner, const char* dialog, const std::string& question);

}  // namespace tape
