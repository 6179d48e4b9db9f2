/*
 * Checks the book animation: closing shows frames 0 to 4, then -1, and opening plays them back
 * from 4 to 0. With the log file on, each writes its own line to a log named after the folder file
 * base.
 */
#include "folder/store/Book.h"
#include "FolderFixture.h"
#include "core/Logs.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "folder/store/FolderUi.h"

namespace dorvane::testing {
namespace {

// The animation alone: the rest of the progress view stays as it is.
class FrameRecorder : public FolderProgressView {
  public:
    void SetStatusCaption(const std::string&) override {}
    void PlaceStatusCaption(bool) override {}
    void ShowStatusCaption(bool) override {}
    void ShowProgressBar(bool) override {}
    void ShowTimeLeftBox(const std::string&) override {}
    void HideTimeLeftBox() override {}
    // Only this override records anything: the frames CloseBook and OpenBook show, in the order
    // shown.
    void ShowBookFrame(int frame) override { frames.push_back(frame); }
    std::vector<int> frames;
};

class BookTest : public FolderTest {};

TEST_F(BookTest, FramesInTurnForOneSecondThenTheLogLine) {
    SettingsOf(st).LogFileOn = true;
    KeysOf(st).FolderFileBase = "(abcdefgh)";
    FrameRecorder fui;
    CloseBook(st, ui, fui);
    EXPECT_EQ(fui.frames, (std::vector<int>{0, 1, 2, 3, 4, -1}));
    // The sleeps add up to one second: 200 + 4 × 125 + 300 = 1000 ms.
    EXPECT_EQ(ui.sleeps, (std::vector<int>{200, 125, 125, 125, 125, 300}));
    // Cleared so the open's frames are checked on their own, while the log file keeps both lines.
    fui.frames.clear();
    OpenBook(st, ui, fui);
    EXPECT_EQ(fui.frames, (std::vector<int>{4, 3, 2, 1, 0, -1}));
    EXPECT_EQ(Read(InWinDir("(abcdefgh).log")),
              LogLine("CLOSING FOLDER") + "\r\n" + LogLine("OPENING FOLDER") + "\r\n");
}

}  // namespace
}  // namespace dorvane::testing
