#include <gtest/gtest.h>

#include <cstring>

#include "tapelog/clip_log.h"
#include "tapelog/clip_rows.h"
#include "tapelog/timecode_text.h"

namespace tape {
namespace {

TEST(TapeTimecode, ReadsAsTheDeckCounts) {
    struct Case {
        int frames;
        int rate;
        bool drop;
        const char* text;
    };
    for (const Case& c : {
             Case{90000, 25, false, " 01:00:00:00"},
             Case{0, 25, false, " 00:00:00:00"},
             Case{-5, 25, false, "-00:00:00:05"},
             Case{-90001, 25, false, "-01:00:00:01"},
             Case{1800, 30, true, " 00:01:00,02"},
             Case{17982, 30, true, " 00:10:00,00"},
             Case{1799, 30, false, " 00:00:59.29"},
             Case{1801, 24, false, " 00:01:15:01"},
         }) {
        EXPECT_EQ(TimecodeText(c.frames, c.rate, c.drop), c.text) << c.frames << " at " << c.rate;
    }
}

ClipRow Row(std::string tape, int in, int out, std::string file = "", int captured = 0) {
    ClipRow row;
    row.tape = std::move(tape);
    row.in = in;
    row.out = out;
    row.file = std::move(file);
    row.captured = captured;
    return row;
}

std::vector<std::string> Order(const std::vector<ClipRow>& rows) {
    std::vector<std::string> order;
    for (const ClipRow& row : rows) order.push_back(row.tape + " " + std::to_string(row.in));
    return order;
}

TEST(ClipRows, SortByTapeThenInThenOutAndDropThoseWithoutPoints) {
    std::vector<ClipRow> rows{Row("B", 100, 150), Row("A", 500, 550), Row("", 0, 0), Row("A", 200, 260),
                              Row("A", 200, 250)};
    int removed = 0;
    SortClipRows(rows, [&](const ClipRow&) { ++removed; });
    EXPECT_EQ(Order(rows), (std::vector<std::string>{"A 200", "A 200", "A 500", "B 100"}));
    EXPECT_EQ(rows[0].out, 250);
    EXPECT_EQ(removed, 1);
}

TEST(ClipRows, EqualRowsMergeIntoTheCapturedOneWithTheUnionOfTheirTracks) {
    ClipRow first = Row("T", 10, 20, "first");
    first.video = 1;
    first.tracks = {1, 0, 0, 0};
    ClipRow second = Row("T", 10, 20, "second");
    second.audio = 1;
    second.tracks = {0, 1, 0, 1};

    std::vector<ClipRow> neither{first, second};
    SortClipRows(neither, {});
    ASSERT_EQ(neither.size(), 1u);
    EXPECT_EQ(neither[0].video, 1);
    EXPECT_EQ(neither[0].audio, 1);
    EXPECT_EQ(neither[0].tracks, (std::array{1, 1, 0, 1}));

    second.captured = 1;
    std::vector<ClipRow> one{second, first};
    SortClipRows(one, {});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].file, "second");

    first.captured = 1;
    std::vector<ClipRow> both{first, second};
    SortClipRows(both, {});
    EXPECT_EQ(both.size(), 2u);
}

TEST(ClipRows, AMergeKeepsTheSoundWhicheverRowSurvives) {
    // The picture's row survives: as the later of two uncaptured rows, or as the captured one before or
    // after.
    ClipRow picture = Row("T", 10, 20, "picture");
    picture.video = 1;
    ClipRow sound = Row("T", 10, 20, "sound");
    sound.audio = 1;
    sound.tracks = {1, 1, 0, 0};
    ClipRow captured = picture;
    captured.captured = 1;
    for (const auto& rows :
         {std::vector{sound, picture}, std::vector{sound, captured}, std::vector{captured, sound}}) {
        std::vector<ClipRow> merged = rows;
        SortClipRows(merged, {});
        ASSERT_EQ(merged.size(), 1u) << rows[0].file << rows[0].captured;
        EXPECT_EQ(merged[0].file, "picture");
        EXPECT_EQ((std::array{merged[0].video, merged[0].audio}), (std::array{1, 1}))
            << rows[0].file << rows[0].captured;
        EXPECT_EQ(merged[0].tracks, (std::array{1, 1, 0, 0}));
    }
}

TEST(ClipRows, HighestNumberOfTheSameStem) {
    const std::vector<ClipRow> rows{Row("", 0, 0, "clip3"), Row("", 0, 0, "C:\\v\\clip12.avi"),
                                    Row("", 0, 0, "other5")};
    EXPECT_EQ(HighestNameNumber(rows, "clip"), 12);
    EXPECT_EQ(HighestNameNumber(rows, "other1"), 5);
    EXPECT_EQ(HighestNameNumber({}, "clip"), -1);
}

TEST(ClipRows, RecordsComeBackAsTheyWentWithTheAudioToggleOnTheFirstTwoTracks) {
    BatchCaptureRecord record;
    std::strcpy(record.FileName, "shore");
    std::strcpy(record.TapeName, "tape1");
    std::strcpy(record.Notes, "100% grey");
    record.AudioTracks[3] = 1;
    record.VideoTrack = 1;
    record.FileStart = 89995;
    record.ClipIn = 90000;
    record.ClipOut = 90045;
    record.FileEnd = 90050;
    record.TapeFlag2 = 1;
    record.Reserved = 77;
    record.Flags = 0;
    const ClipRow row = RowFromRecord(record);
    EXPECT_TRUE(row.locked);
    EXPECT_EQ(row.audio, 1);

    const BatchCaptureRecord back = RecordFromRow(row);
    EXPECT_STREQ(back.FileName, "shore");
    EXPECT_STREQ(back.Notes, "100% grey");
    EXPECT_EQ(std::to_array(back.AudioTracks), (std::array{1u, 1u, 0u, 1u}));
    EXPECT_EQ((std::array{back.FileStart, back.ClipIn, back.ClipOut, back.FileEnd}),
              (std::array{89995, 90000, 90045, 90050}));
    EXPECT_EQ(back.TapeFlag2, 1u);
    EXPECT_EQ(back.Reserved, 77u);
    EXPECT_EQ(back.Flags, 0u);
}

TEST(ClipLog, ColumnsLineUpUnderTheHeading) {
    ClipRow logged = Row("tape1", 90000, 90045, "shore");
    logged.video = logged.audio = 1;
    ClipRow empty = Row("tape1", 0, 0);
    empty.video = empty.audio = 1;
    EXPECT_EQ(ClipLogReport(4, {logged, empty}, 25),
              "\n Close Batch Capture: \n"
              "N    Time In: \t  Time Out: \t V A\tTape:        FileName:       Notes:    \n\n"
              "1    01:00:00:00    01:00:01:20\tv a    tape1        shore               \n"
              "2    00:00:00:00    00:00:00:00\tv a    tape1                            \n");
}

TEST(ClipLog, WidthsGrowWithTheLongestTextsAndTheRowCount) {
    std::vector<ClipRow> rows(10, Row("a-long-tape-name", 0, 0, "f"));
    rows[0].notes = "50% off";
    rows[0].video = 2;  // neither flag: nothing is written
    const std::string report = ClipLogReport(1, rows, 25);
    const std::string blanks(15, ' ');
    EXPECT_TRUE(report.starts_with("\n Preview Clips: \nN     Time In: \t  Time Out: \t V A\tTape:" + blanks +
                                   "FileName:       Notes:    \n\n"));
    EXPECT_NE(report.find("1     00:00:00:00    00:00:00:00\tn    a-long-tape-name    f" + blanks +
                          "50% off    \n"),
              std::string::npos);
    EXPECT_NE(report.find("\n10    00:00:00:00"), std::string::npos);
    EXPECT_EQ(ClipLogReport(9, {}, 25),
              "\n \nN    Time In: \t  Time Out: \t V A\tTape:        FileName:       Notes:    \n\n");
}

}  // namespace
}  // namespace tape
