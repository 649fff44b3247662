/*
 * Turns the clip list into an aligned plain-text table and adds it to the user's log file.
 * ClipLogReport first measures the widest tape, file and notes texts, then writes the heading and
 * the rows to those widths. ClipLog holds the open file and puts each report into it; Open has to
 * come before Write, which does nothing without a file.
 */
#include "tapelog/clip_log.h"

#include <algorithm>

#include "tapelog/timecode_text.h"

namespace tape {
namespace {

constexpr size_t kTapeWidthLimit = 63;
constexpr size_t kTextWidthLimit = 999;

const char* Heading(int reason) {
    switch (reason) {
        case 0: return " Settings Dialog Box:";
        case 1: return " Preview Clips:";
        case 2: return " Capture or Record Clips:";
        case 3: return " Goto:";
        case 4: return " Close Batch Capture:";
        default: return "";
    }
}

// The width of the number column, from the row count: 9 rows give 1, 10 give 2, and it stops at 5.
size_t DigitsOf(size_t count) {
    size_t digits = 1;
    for (size_t limit = 10; count >= limit && digits < 5; limit *= 10) ++digits;
    return digits;
}

std::string Padded(std::string_view text, size_t width) {
    std::string padded(text);
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    return padded;
}

std::string_view Cut(const std::string& text, size_t limit) {
    return std::string_view(text).substr(0, limit);
}

}  // namespace

std::string ClipLogReport(int reason, const std::vector<ClipRow>& rows, int frameRate) {
    const size_t numberWidth = DigitsOf(rows.size());
    // The starting widths keep tapeWidth - 5 and nameWidth - 9 in the heading from wrapping below
    // zero, as both are unsigned.
    size_t tapeWidth = 9;
    size_t nameWidth = 13;
    size_t notesWidth = 0;
    for (const ClipRow& row : rows) {
        tapeWidth = std::max(tapeWidth, Cut(row.tape, kTapeWidthLimit).size());
        nameWidth = std::max(nameWidth, Cut(row.file, kTextWidthLimit).size());
        notesWidth = std::max(notesWidth, Cut(row.notes, kTextWidthLimit).size());
    }

    std::string report = "\n";
    report.append(Heading(reason)).append(" \n");
    report.append("N   ").append(numberWidth, ' ');
    report.append("Time In: \t  Time Out: \t V A\tTape:    ").append(tapeWidth - 5, ' ');
    report.append("FileName:   ").append(nameWidth - 9, ' ').append("Notes:    \n\n");
    for (size_t i = 0; i < rows.size(); ++i) {
        const ClipRow& row = rows[i];
        report.append(Padded(std::to_string(i + 1), numberWidth));
        report.append("   ").append(TimecodeText(row.in, frameRate, row.dropFrame != 0));
        report.append("   ").append(TimecodeText(row.out, frameRate, row.dropFrame != 0));
        report.append("\t");
        // A value other than 0 and 1 writes no letter, so the columns after it move left.
        if (row.video == 1 || row.video == 0) report.append(row.video ? "v " : "n ");
        if (row.audio == 1 || row.audio == 0) report.append(row.audio ? "a    " : "n    ");
        report.append(Padded(Cut(row.tape, kTapeWidthLimit), tapeWidth)).append("    ");
        report.append(Padded(Cut(row.file, kTextWidthLimit), nameWidth)).append("   ");
        report.append(Padded(Cut(row.notes, kTextWidthLimit), notesWidth)).append("    \n");
    }
    return report;
}

std::string ClipLog::FileName(const std::string& user, const std::string& deckName) {
    return "BC_" + user + "_" + deckName + ".txt";
}

void ClipLog::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "w");
}

void ClipLog::Write(LogReason reason, const std::vector<ClipRow>& rows, int frameRate) {
    if (!file_) return;
    std::fputs(ClipLogReport(static_cast<int>(reason), rows, frameRate).c_str(), file_);
    // Flushed after each report, so the text does not wait in the program's buffer until Close.
    std::fflush(file_);
}

void ClipLog::Close() {
    if (file_) std::fclose(file_);
    // Cleared so that the destructor or a second Close does not close the file twice.
    file_ = nullptr;
}

}  // namespace tape
