/*
 * Checks the reading and writing of CMX 3600 edit lists. Text is parsed into an EditList, and
 * Describe turns its edits into sorted lines that name an effect's inputs, so lists can be
 * compared without depending on the order of their edits. Clip and Effect build lists by hand for
 * the writing tests, where inputs are positions in the edits vector. Timecodes become frame
 * numbers at the given rate: at 25 frames a second 00:00:04:00 is frame 100.
 */
#include "libs/media/cmx3600.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "libs/media/text.h"

namespace media {
namespace {

using Lines = std::vector<std::string>;

// A clip without a file name goes by its tape name; an effect goes by its kind.
std::string NameOf(const Edit& edit) {
    if (edit.kind != EditKind::Clip) return edit.kind == EditKind::Key ? "key" : "dissolve";
    return edit.fileName.empty() ? edit.tapeName : edit.fileName;
}

// Sorted lines such as "ONE V12 row 0 0-50 from 100-150"; an effect names its inputs instead of its source.
Lines Describe(const EditList& list) {
    Lines lines;
    for (const Edit& edit : list.edits) {
        std::string line = NameOf(edit) + (edit.video ? " V" : " ");
        for (int track = 0; track < 4; ++track) line += edit.audio[track] ? std::to_string(track + 1) : "";
        line += Format(" row %d %d-%d", edit.row, edit.recordIn, edit.recordOut);
        if (edit.kind == EditKind::Clip) line += Format(" from %d-%d", edit.sourceIn, edit.sourceOut);
        for (const int a : edit.inputsA) line += " A=" + NameOf(list.edits.at(a));
        for (const int b : edit.inputsB) line += " B=" + NameOf(list.edits.at(b));
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The source range follows from the record range and the speed: record 40 to 130 at speed 2 from
// source frame 200 ends at 200 + 90 * 2 = 380.
Edit Clip(const char* file, int row, int in, int out, int sourceIn, double speed = 1) {
    return {.fileName = file,
            .recordIn = in,
            .recordOut = out,
            .sourceIn = sourceIn,
            .sourceOut = sourceIn + static_cast<int>((out - in) * speed),
            .row = row};
}

Edit Effect(EditKind kind, int row, int in, int out, std::vector<int> a, std::vector<int> b) {
    return {.kind = kind, .recordIn = in, .recordOut = out, .row = row, .inputsA = a, .inputsB = b};
}

TEST(Cmx3600, ListsOfOtherSystemsGiveTheFramesTheyState) {
    // In the dissolve case the ten frames from record frame 50 need both pictures, so ONE runs on
    // to frame 60 (source 160), while its sound stops at 50 as an edit of its own. Black yields no
    // edit, so a fade from or to it has just one input. The wipe W001 is read as a dissolve. The
    // M2 speed is in frames per second: at 050.0, 50 record frames use 100 source frames, 100-200,
    // whatever the event's out point says.
    const struct {
        const char* what;
        const char* text;
        Lines expected;
    } cases[] = {
        {"cuts, odd spacing, black and unknown notes",
         "TITLE: x\r\n\r\n  1 ONE\tAA/V c 00:00:04:00 00:00:06:00   00:00:00:00 00:00:02:00\r\n* GRADE: "
         "warm\r\n"
         "002  BL  V  C  00:00:00:00 00:00:01:00 00:00:02:00 00:00:03:00\nSPLIT: whatever\n"
         "003  AX  A2  C  00:00:00:10 00:00:01:10 00:00:03:00 00:00:04:00\nAUD 4\n* FROM CLIP NAME:  a "
         "b.wav\n\x1A",
         {"ONE V12 row 0 0-50 from 100-150", "a b.wav 24 row 0 75-100 from 10-35"}},
        {"a dissolve extends the outgoing pictures, but not their sound",
         "001 ONE B C 00:00:04:00 00:00:06:00 00:00:00:00 00:00:02:00\r"
         "002 ONE V C 00:00:06:00 00:00:06:00 00:00:02:00 00:00:02:00\r"
         "002 TWO V D 010 00:00:08:00 00:00:10:00 00:00:02:00 00:00:04:00\r",
         {"ONE 1 row 0 0-50 from 100-150", "ONE V row 0 0-60 from 100-160", "TWO V row 2 50-100 from 200-250",
          "dissolve V row 1 50-60 A=ONE B=TWO"}},
        {"up from black and down again",
         "001 BL V C 00:00:00:00 00:00:00:00 00:00:00:00 00:00:00:00\n"
         "001 ONE V D 005 00:00:04:00 00:00:06:00 00:00:00:00 00:00:02:00\n"
         "002 ONE V C 00:00:06:00 00:00:06:00 00:00:02:00 00:00:02:00\n"
         "002 BL V W001 025 00:00:00:00 00:00:01:00 00:00:02:00 00:00:03:00\n",
         {"ONE V row 0 0-75 from 100-175", "dissolve V row 1 0-5 B=ONE", "dissolve V row 1 50-75 A=ONE"}},
        {"a key",
         "001 ONE V K B 00:00:04:00 00:00:06:00 00:00:00:00 00:00:02:00\n"
         "001 TWO V K 000 00:00:00:00 00:00:01:00 00:00:01:00 00:00:02:00\n",
         {"ONE V row 0 0-50 from 100-150", "TWO V row 1 25-50 from 0-25", "key V row 2 25-50 A=ONE B=TWO"}},
        {"a speed line overrules the source out point",
         "001 ONE V C 00:00:04:00 00:00:06:00 00:00:00:00 00:00:02:00\nM2 ONE 050.0 00:00:04:00\n",
         {"ONE V row 0 0-50 from 100-200"}},
    };
    for (const auto& [what, text, expected] : cases)
        EXPECT_EQ(Describe(ParseCmx3600(text, 25)), expected) << what;
}

// The editor cannot hold a clip at one frame: such an event goes on as over black, and says so.
TEST(Cmx3600, AFreezeFrameIsNamedAndNotRead) {
    // Event 3 dissolves into a frozen clip, so TWO is still extended to frame 60, but the dissolve
    // has no B input. A speed of -000.0 counts as frozen too. Event 4 runs at half speed: 25
    // record frames take 12.5 source frames, rounded to 13, hence 200-213.
    const EditList list = ParseCmx3600(
        "001 ONE V C 00:00:04:00 00:00:05:00 00:00:00:00 00:00:01:00\nM2 ONE 000.0 00:00:04:00\n"
        "002 TWO V C 00:00:00:00 00:00:01:00 00:00:01:00 00:00:02:00\n"
        "003 TWO V C 00:00:01:00 00:00:01:00 00:00:02:00 00:00:02:00\n"
        "003 ONE V D 010 00:00:06:00 00:00:07:00 00:00:02:00 00:00:03:00\nM2 ONE -000.0 00:00:06:00\n"
        "004 ONE V C 00:00:08:00 00:00:09:00 00:00:03:00 00:00:04:00\nM2 ONE 012.5 00:00:08:00\n",
        25);
    EXPECT_EQ(Describe(list), (Lines{"ONE V row 0 75-100 from 200-213", "TWO V row 0 25-60 from 0-35",
                                     "dissolve V row 1 50-60 A=TWO"}));
    EXPECT_EQ(list.frozenEvents, (std::vector<int>{1, 3}));
}

TEST(Cmx3600, RecordTimesCountAsTheFirstModeLineSaysAndSourceTimesAsTheLast) {
    const EditList list = ParseCmx3600(
        "FCM: DROP FRAME\nFCM: NON-DROP FRAME\n001 ONE V C 01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\n",
        29.97);
    EXPECT_TRUE(list.dropFrame);
    // Drop-frame counting skips two numbers a minute except in every tenth: 54 * 2 = 108 in an
    // hour, so record 01:00:00:00 is 108000 - 108 = 107892. The source, counted without drops,
    // stays at 108000.
    EXPECT_EQ(Describe(list), Lines{"ONE V row 0 107892-107922 from 108000-108030"});
    EXPECT_EQ(ParseCmx3600(WriteCmx3600(list, "", 29.97), 29.97).edits, list.edits);
}

TEST(Cmx3600, ABadLineIsNamedAndNothingIsImported) {
    for (const char* bad :
         {"002 ONE V C 00:00:00:00 00:00:01:00 00:00:01:00",
          "002 ONE V C 00:00:00:25 00:00:01:00 00:00:01:00 00:00:02:00",
          "002 ONE V C 00:00:00:00 00:00:01:00 00:00:03:00 00:00:02:00",
          "002 ONE Q C 00:00:00:00 00:00:01:00 00:00:01:00 00:00:02:00",
          "002 ONE V D 00:00:00:00 00:00:01:00 00:00:01:00 00:00:02:00", "M2 ONE fast 00:00:00:00"}) {
        const EditList list = ParseCmx3600(
            Format("TITLE: x\n\n001 ONE V C 00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n%s", bad), 25);
        EXPECT_EQ(list.badLine, 4) << bad;
        EXPECT_TRUE(list.edits.empty()) << bad;
    }
}

TEST(Cmx3600, OverlappingClipsAreWrittenAsEventsThatFollowOneAnother) {
    const EditList list{{Clip("C:\\a.avi", 0, 0, 60, 100), Clip("C:\\b.avi", 2, 50, 100, 200),
                         Effect(EditKind::Dissolve, 1, 50, 60, {0}, {1})}};
    // The overlap of frames 50 to 60 shows up as the dissolve length 010: a.avi is written up to
    // frame 50, then as a zero-length cut at source frame 150, from which the dissolve starts.
    const std::string text = WriteCmx3600(list, "Two\nlines", 25);
    Lines standard;
    for (const std::string_view line : Split(text, '\n')) {
        // Splitting at the line feed leaves a carriage return on each line, so a blank line has
        // size 1. Lines that start with an asterisk are notes.
        if (line.size() > 1 && line[0] != '*') standard.emplace_back(line);
    }
    EXPECT_EQ(standard,
              (Lines{"TITLE: Two lines\r", "FCM: NON-DROP FRAME\r",
                     "001  AX       V     C        00:00:04:00 00:00:06:00 00:00:00:00 00:00:02:00\r",
                     "002  AX       V     C        00:00:06:00 00:00:06:00 00:00:02:00 00:00:02:00\r",
                     "002  AX       V     D    010 00:00:08:00 00:00:10:00 00:00:02:00 00:00:04:00\r"}));
}

TEST(Cmx3600, AWrittenListReadsBackToTheSameEdits) {
    // The inputs in braces are positions that count effects as well as clips: {3} is the clip with
    // the empty file name. Inserting an edit shifts those after it.
    EditList list{{Clip("C:\\a.avi", 0, 0, 70, 100), Clip("C:\\b.avi", 3, 40, 130, 200, 2),
                   Effect(EditKind::Dissolve, 1, 50, 60, {0}, {1}), Clip("", 0, 120, 300, 90000),
                   Effect(EditKind::Dissolve, 2, 120, 130, {1}, {3}), Clip("C:\\title.tga", 4, 150, 200, 0),
                   Effect(EditKind::Key, 5, 160, 190, {3}, {5}),
                   Effect(EditKind::Dissolve, 1, 290, 300, {3}, {}), Clip("C:\\music.wav", 2, 10, 280, 5)}};
    list.edits[0].audio = {true, true, false, false};
    list.edits[3].tapeName = "Interview, day 2";
    list.edits[8].video = false;
    list.edits[8].audio = {false, false, true, true};
    for (const double fps : {25.0, 29.97}) {
        list.dropFrame = fps != 25;
        const std::string text = WriteCmx3600(list, "All", fps);
        // Comparing descriptions leaves the order of the edits, and so their indexes, free to
        // differ.
        EXPECT_EQ(Describe(ParseCmx3600(text, fps)), Describe(list)) << text;
    }
}

}  // namespace
}  // namespace media
