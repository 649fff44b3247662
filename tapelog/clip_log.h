// A plain-text record of the clip list for the user, appended whenever the list is put to use.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tapelog/clip_rows.h"

namespace tape {

enum class LogReason { Settings = 0, Preview = 1, Record = 2, Goto = 3, Close = 4 };

// The report for the rows, heading and all.
std::string ClipLogReport(int reason, const std::vector<ClipRow>& rows, int frameRate);

// "BC_<user>_<deck name>.txt" in `folder`, emptied when it is opened. A file that cannot be opened logs
// nothing.
class ClipLog {
public:
    ClipLog() = default;
    ClipLog(const ClipLog&) = delete;
    ClipLog& operator=(const ClipLog&) = delete;
    ~ClipLog() { Close(); }

    static std::string FileName(const std::string& user, const std::string& deckName);

    void Open(const std::string& path);
    void Write(LogReason reason, const std::vector<ClipRow>& rows, int frameRate);
    void Close();

private:
    std::FILE* file_ = nullptr;
};

}  // namespace tape
