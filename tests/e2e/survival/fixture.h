// The real editor with a small picture size, and a few files to edit.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

class SurvivalFixture : public testing::Test {
protected:
    SurvivalFixture() {
        test::Ffmpeg(
            "-f lavfi -i testsrc=s=160x120:r=25 -f lavfi -i sine=r=44100 -t 3 -ac 2 "
            "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le movie.avi "
            "-map 0 -t 2 -s 96x64 -c:v mjpeg -pix_fmt yuvj422p silent.avi "
            "-map 1 -t 4 -ar 22050 music.wav -map 0 -t 0.4 -pix_fmt bgra still%04d.tga");
        editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Width", "160");
        editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Height", "120");
        editor.WriteSetting("COMPOSITION", "ZoomLevel", "4");
    }

    void SaveAs(const std::string& path) {
        DeleteFileA(path.c_str());
        editor.AddFile(path, IDM_SAVE_VERSION);
        ++fileDialogs;
    }

    // Drops any changes. A project that does not load shows a message, which fails the test.
    void Open(const std::string& path) {
        editor.Command(IDM_OPEN_PROJECT);
        if (test::Editor::IsMessageBox(editor.FrontDialog())) editor.AnswerMessage("Save changes", IDNO);
        editor.ChooseFile(path);
        ++fileDialogs;
        editor.Command(IDM_PROJECT_BEGINNING);
    }

    test::Editor editor;
    // How many of the system's file dialogs the two above have used.
    int fileDialogs = 0;
};
