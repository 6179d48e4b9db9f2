/*
 * Checks how files dropped onto the main or encryption window are vetted and then erased, encoded
 * or decoded. Drop fills the 1-based dropped-file list the way a drop does. ScriptedWindows plays
 * the chooser, kind, save, folder and list dialogs from queued choices and records each window
 * call, while the fixture's ui records messages, beeps and progress. ListChecks and Captions call
 * the checker and caption builders directly. The other tests go through HandleDroppedFile and
 * compare the recorded calls with the files left on disk; ListRunsDriver lets an encode reach the
 * encryption driver.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "DriverFixture.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "fileenc/DroppedFileHandler.h"
#include "fileenc/DroppedFiles.h"
#include "fileenc/EncryptionDriver.h"
#include "fileenc/InputFileChoice.h"
#include "platform/FileSystem.h"

namespace dorvane {
namespace {

using testing::ProcessEnded;
using testing::ScriptedWindows;

// Every test starts with a.txt, b.txt and c.txt holding known text in the input folder, an empty
// work folder and ErasingStandard set to 1, so ExpectInputsKept can prove by content that a
// refused or cancelled action changed nothing.
class DroppedFilesTest : public testing::ArchiveTest {
  protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        SettingsOf(st).ErasingStandard = 1;
        // Cleared so the refusal cases can show that a rejected drop leaves no work folder behind,
        // while an accepted one sets it to the files' folder with a trailing slash.
        DialogOf(st).WorkFolder.clear();
        Input("a.txt", "first input");
        Input("b.txt", "second input");
        Input("c.txt", "third input");
    }

    void Drop(const std::vector<std::string>& paths) {
        // The list is indexed from 1 with slot 0 left empty; rebuilding it at MaxFolderFiles + 2
        // blank entries each time keeps names from an earlier, longer drop out of a shorter one.
        ListsOf(st).DroppedFiles.assign(static_cast<std::size_t>(LookOf(st).MaxFolderFiles) + 2,
                                        std::string());
        for (std::size_t i = 0; i < paths.size(); ++i) ListsOf(st).DroppedFiles[i + 1] = paths[i];
        ListsOf(st).DroppedFileCount = static_cast<int>(paths.size());
    }
    // Dropped out of alphabetical order, c before a and b; ListChecks shows that accepted names
    // keep the dropped order.
    void DropInputs() { Drop({in + "/c.txt", in + "/a.txt", in + "/b.txt"}); }

    bool Called(const std::string& call) const {
        return std::find(windows.calls.begin(), windows.calls.end(), call) != windows.calls.end();
    }
    void ExpectInputsKept() {
        EXPECT_EQ(Read(in + "/a.txt"), "first input");
        EXPECT_EQ(Read(in + "/b.txt"), "second input");
        EXPECT_EQ(Read(in + "/c.txt"), "third input");
    }
    // The list runs the driver's dropped-file mode, as its OK does.
    void ListRunsDriver() {
        windows.dropList = [this] {
            RunFileSelectionAction(st, ui, aui, windows, FileSelectionAction::DroppedListConfirmed);
        };
    }

    // Built over the same state, so the scripted dialogs and the lambdas set on them read and
    // change what the code under test sees.
    ScriptedWindows windows{st};
};

TEST_F(DroppedFilesTest, ListChecks) {
    const std::string root = home.Path("");
    std::filesystem::create_directories(in + "/sub");
    Write(in + "/sub/y", "below");
    // A name ending in a blank is accepted as it stands, while the case for "x" without the blank
    // is refused as missing, so names are never trimmed.
    Input("x ", "blank at the end");
    // "/b/<in>/y" contains the first file's folder without starting with it.
    const std::string nested = root + "/b" + in;
    std::filesystem::create_directories(nested);
    Write(nested + "/y", "elsewhere");
    // A link to a file, a link to a folder and a link to nothing are all refused as links, the
    // dangling one too, so the link test answers before any check that the target can be read.
    ASSERT_EQ(::symlink((in + "/a.txt").c_str(), (in + "/link").c_str()), 0);
    ASSERT_EQ(::symlink((in + "/sub").c_str(), (in + "/folder link").c_str()), 0);
    ASSERT_EQ(::symlink((in + "/gone").c_str(), (in + "/dangling").c_str()), 0);

    struct Case {
        std::vector<std::string> paths;
        DropCheck expected;
        std::vector<std::string> names;
    };
    // In each refused case the deciding path is last, so refused can be compared with
    // paths.back(). Two files from different folders are OutsideFolder in either order, as is a
    // folder that merely contains the first file's folder. A folder, a URL, a missing file and a
    // bare name with no folder are AccessError.
    const std::vector<Case> cases = {
        {{in + "/c.txt", in + "/a.txt"}, DropCheck::Accepted, {"c.txt", "a.txt"}},
        {{in + "/x "}, DropCheck::Accepted, {"x "}},
        {{in + "/a.txt", nested + "/y"}, DropCheck::OutsideFolder, {}},
        {{in + "/a.txt", in + "/sub/y"}, DropCheck::OutsideFolder, {}},
        {{in + "/sub/y", in + "/a.txt"}, DropCheck::OutsideFolder, {}},
        {{in + "/a.txt", in + "/sub"}, DropCheck::AccessError, {}},
        {{in + "/a.txt", "https://example.org/a.txt"}, DropCheck::AccessError, {}},
        {{in + "/a.txt", in + "/missing"}, DropCheck::AccessError, {}},
        {{in + "/a.txt", in + "/x"}, DropCheck::AccessError, {}},
        {{in + "/link"}, DropCheck::Link, {}},
        {{in + "/a.txt", in + "/folder link"}, DropCheck::Link, {}},
        {{in + "/a.txt", in + "/dangling"}, DropCheck::Link, {}},
        {{"a.txt"}, DropCheck::AccessError, {}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the path that decides the case.
        SCOPED_TRACE(c.paths.back());
        Drop(c.paths);
        std::string refused;
        EXPECT_EQ(CheckDroppedFiles(st, &refused), c.expected);
        if (c.expected != DropCheck::Accepted) {
            EXPECT_EQ(DialogOf(st).WorkFolder, "");
            // No single path is expected in refused for OutsideFolder, so only the other refusals
            // compare it.
            if (c.expected != DropCheck::OutsideFolder) {
                EXPECT_EQ(refused, c.paths.back());
            }
            continue;
        }
        // An accepted drop copies the names, without their folder and in dropped order, into the
        // 1-based SelectedFiles and sets the count to match.
        EXPECT_EQ(DialogOf(st).WorkFolder, in + "/");
        ASSERT_EQ(ListsOf(st).SelectedFileCount, static_cast<int>(c.names.size()));
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(ListsOf(st).SelectedFiles[i + 1], c.names[i]);
    }
}

// Counts take singular or plural forms; DropListCaption with true leaves out the selected-count
// half and gives nothing for zero, and DropDecodeCaption replaces a 37-character archive name with
// "selected file".
TEST_F(DroppedFilesTest, Captions) {
    EXPECT_EQ(ChooseCaption(3), "File Encryption:   3 files selected");
    EXPECT_EQ(ChooseCaption(1), "File Encryption:   1 file selected");
    EXPECT_EQ(DropListCaption(2, false), " 2 files    -     2 files selected");
    EXPECT_EQ(DropListCaption(2, true), " 2 files");
    EXPECT_EQ(DropListCaption(0, true), "");
    EXPECT_EQ(DropDecodeCaption(2, "p.drx", 1),
              " 2 files    -     1 file selected   ----> [ p.drx contains 1 file ]     ");
    EXPECT_EQ(DropDecodeCaption(1, std::string(37, 'n'), 3),
              " 1 file    -     1 file selected   ----> [ selected file contains 3 files ]     ");
}

TEST_F(DroppedFilesTest, RefusedDropsTouchNothing) {
    std::filesystem::create_directories(in + "/sub");
    // A folder among the dropped files gets the access-error tip and one beep, and the main window
    // is shown again with no chooser opened.
    Drop({in + "/a.txt", in + "/sub"});
    HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow);
    EXPECT_EQ(
        ui.messages,
        (std::vector<std::string>{"\nPATH/FILE ACCESS ERROR !\n\nTIP:  YOU CANNOT DRAGnDROP FOLDERS !"}));
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show main"}));

    // A link to a readable file is refused for being a link, and named.
    ASSERT_EQ(::symlink((in + "/a.txt").c_str(), (in + "/to a").c_str()), 0);
    Drop({in + "/b.txt", in + "/to a"});
    HandleDroppedFile(st, ui, windows, DropOrigin::EncryptionWindow);
    EXPECT_EQ(ui.messages.back(), "\nLINKS ARE NOT TAKEN !\n\n\"to a\" IS A LINK");
    EXPECT_EQ(ui.beeps, 2);

    // Two files named a.txt in different folders are refused as outside the folder: a beep with no
    // message, no chooser, and neither file touched.
    Write(out + "/a.txt", "another folder");
    Drop({in + "/a.txt", out + "/a.txt"});
    HandleDroppedFile(st, ui, windows, DropOrigin::EncryptionWindow);
    EXPECT_EQ(ui.beeps, 3);
    EXPECT_EQ(ui.messages.size(), 2u) << "a beep only";
    EXPECT_FALSE(Called("choose"));
    ExpectInputsKept();
    EXPECT_EQ(Read(out + "/a.txt"), "another folder");
}

// Erase asks first and only Yes wipes; an Escape-closed question and No both keep all three
// inputs.
TEST_F(DroppedFilesTest, EraseTakesOnlyYes) {
    DropInputs();
    windows.dropChoices = {DropAction::Erase};
    HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow);  // the question closed with Escape
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n\nARE YOU SURE TO ERASE SELECTED FILES ?"}));
    ExpectInputsKept();
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide main", "choose", "show main"}));

    windows.dropChoices = {DropAction::Erase};
    ui.messageAnswers = {Answer::No};
    HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow);
    ExpectInputsKept();

    windows.calls.clear();
    windows.dropChoices = {DropAction::Erase};
    ui.messageAnswers = {Answer::Yes};
    // Yes wipes all three: progress climbs 25, 51, 76 as each file goes, then six settle steps of
    // 4 reach 100, and the tray is switched off for the wipe and on again.
    HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow);
    EXPECT_EQ(NamesIn(in), std::vector<std::string>{});
    EXPECT_EQ(ui.waitTexts, (std::vector<std::string>{"Wiping. Wait....."}));
    EXPECT_EQ(ui.percentages, (std::vector<long>{25, 51, 76, 80, 84, 88, 92, 96, 100}));
    EXPECT_FALSE(ProcessOf(st).EncryptionFormActive) << "the window only stood by for the wipe";
    EXPECT_EQ(windows.calls.back(), "show main");
    EXPECT_TRUE(Called("tray off"));
    EXPECT_TRUE(Called("tray on"));
}

// One dropped file gets the singular question; the neighbour "x" survives, so the blank-ended name
// is erased exactly, and the encryption window is hidden and shown again instead of the main one.
TEST_F(DroppedFilesTest, EraseOfOneBlankEndedFileFromTheEncryptionWindow) {
    Input("x", "a neighbour");
    Input("x ", "the dropped one");
    Drop({in + "/x "});
    windows.dropChoices = {DropAction::Erase};
    ui.messageAnswers = {Answer::Yes};
    HandleDroppedFile(st, ui, windows, DropOrigin::EncryptionWindow);
    EXPECT_EQ(ui.messages.front(), "\n\nARE YOU SURE TO ERASE SELECTED FILE ?");
    EXPECT_FALSE(PathExists(in + "/x "));
    EXPECT_EQ(Read(in + "/x"), "a neighbour");
    EXPECT_EQ(windows.calls.front(), "hide encryption");
    EXPECT_EQ(windows.calls.back(), "show encryption");
    EXPECT_TRUE(ProcessOf(st).EncryptionFormActive);
}

TEST_F(DroppedFilesTest, BackClosedOrCancelledPasswordChangesNothing) {
    DropInputs();
    // Closed and Back both leave the chooser without acting; Closed is played by leaving the
    // queued choices empty.
    for (const DropAction choice : {DropAction::Closed, DropAction::Back}) {
        windows.calls.clear();
        if (choice != DropAction::Closed) windows.dropChoices = {choice};
        HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow);
        EXPECT_EQ(windows.calls, (std::vector<std::string>{"hide main", "choose", "show main"}));
    }
    windows.calls.clear();
    // A cancelled password after Encode still sets the caption and ReturnToMain, but the drop list
    // never opens and the inputs stay.
    windows.password = false;
    windows.dropChoices = {DropAction::Encode};
    HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow);
    EXPECT_EQ(DialogOf(st).DialogCaption, "Encode selected files");
    EXPECT_TRUE(ProcessOf(st).ReturnToMain);
    EXPECT_FALSE(Called("drop list"));
    EXPECT_EQ(windows.calls.back(), "show main");
    ExpectInputsKept();
}

// The first round encodes the three drops into pack.drx and Yes erases them; the drop list is
// locked exactly once.
TEST_F(DroppedFilesTest, EncodeThenDecodeThroughTheDroppedList) {
    DropInputs();
    ListRunsDriver();
    windows.dropChoices = {DropAction::Encode};
    windows.archiveKinds = {ArchiveType::Regular};
    windows.files = {{"pack", arch + "/"}};
    ui.messageAnswers = {Answer::Yes};
    HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow);
    ASSERT_TRUE(IsRegularFile(arch + "/pack.drx"));
    EXPECT_EQ(DialogOf(st).DropSource, DropOrigin::MainWindow);
    EXPECT_EQ(NamesIn(in), std::vector<std::string>{}) << "Yes erased the inputs";
    EXPECT_EQ(windows.calls.back(), "show main");
    EXPECT_EQ(std::count(aui.hostCalls.begin(), aui.hostCalls.end(), "lock drop list"), 1);

    windows.calls.clear();
    Write(arch + "/other.bin", "not an archive");
    const std::string whole = Read(arch + "/pack.drx");
    // pack cut.drx loses its last 12 bytes, so the list must report it as cut short.
    Write(arch + "/pack cut.drx", whole.substr(0, whole.size() - 12));
    // A non-archive, the whole archive and the cut one are dropped; only row 2, the whole archive,
    // may be offered.
    Drop({arch + "/other.bin", arch + "/pack.drx", arch + "/pack cut.drx"});
    windows.dropChoices = {DropAction::Decode};
    windows.folders = {out};
    windows.dropList = [this] {
        // The list shows the whole archive alone and names the one cut short; OK takes the first.
        std::vector<std::string> cutShort;
        ASSERT_EQ(DropListRows(st, true, &cutShort), std::vector<int>{2});
        EXPECT_EQ(cutShort, std::vector<std::string>{"pack cut.drx"});
        // The row is chosen by writing the 1-based selection, then confirmed with the dropped-list
        // action.
        ListsOf(st).SelectedFiles[1] = "pack.drx";
        ListsOf(st).SelectedFileCount = 1;
        RunFileSelectionAction(st, ui, aui, windows, FileSelectionAction::DroppedListConfirmed);
    };
    windows.inputFileDialog = [this] { RunInputFileAction(st, ui, LeaveInputFile); };
    HandleDroppedFile(st, ui, windows, DropOrigin::EncryptionWindow);
    EXPECT_EQ(DialogOf(st).DialogCaption, "Decode selected files");
    // One password dialog per round: a new password for encode, the existing one for decode.
    EXPECT_EQ(windows.passwordDialogs,
              (std::vector<std::string>{"1|1|Encode selected files|Enter a password|-1",
                                        "1|2|Decode selected files|Password|-1"}));
    EXPECT_EQ(Read(out + "/a.txt"), "first input");
    EXPECT_EQ(Read(out + "/b.txt"), "second input");
    EXPECT_EQ(Read(out + "/c.txt"), "third input");
    // The output folder picker opened at the dropped archive's folder.
    EXPECT_EQ(windows.preselects.back(), arch + "/");
    EXPECT_EQ(windows.calls.back(), "show encryption");
    EXPECT_TRUE(ProcessOf(st).EncryptionFormActive);
}

TEST_F(DroppedFilesTest, CancelledArchiveKindOrFileDialogClosesTheListAndKeepsTheFiles) {
    DropInputs();
    ListRunsDriver();
    // The first Encode meets a closed archive-kind dialog, the second a cancelled save dialog
    // since no file is scripted; each unloads the drop list and writes nothing.
    windows.dropChoices = {DropAction::Encode, DropAction::Encode};
    windows.archiveKinds = {ArchiveType::None, ArchiveType::Regular};
    HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow);
    HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow);
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "unload drop list"), 2);
    EXPECT_EQ(NamesIn(arch), std::vector<std::string>{});
    ExpectInputsKept();
    EXPECT_EQ(windows.calls.back(), "show main");
}

TEST_F(DroppedFilesTest, CommandLineRunEndsWithoutShowingTheMainWindow) {
    // Started with file arguments, a finished run ends the program instead of going back to the
    // main window, here after Yes erased the inputs.
    ProcessOf(st).StartedWithFileArgs = true;
    DropInputs();
    windows.dropChoices = {DropAction::Erase};
    ui.messageAnswers = {Answer::Yes};
    EXPECT_THROW(HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow), ProcessEnded);
    EXPECT_EQ(NamesIn(in), std::vector<std::string>{});

    Input("a.txt", "first input");
    Drop({in + "/a.txt"});
    ListRunsDriver();
    windows.calls.clear();
    // Encode then No: the archive is written and the input kept, and the program still ends
    // without the main window.
    windows.dropChoices = {DropAction::Encode};
    windows.archiveKinds = {ArchiveType::Regular};
    windows.files = {{"one", arch + "/"}};
    ui.messageAnswers = {Answer::No};
    EXPECT_THROW(HandleDroppedFile(st, ui, windows, DropOrigin::MainWindow), ProcessEnded);
    EXPECT_TRUE(IsRegularFile(arch + "/one.drx"));
    EXPECT_EQ(Read(in + "/a.txt"), "first input");
    EXPECT_FALSE(Called("show main"));
}

}  // namespace
}  // namespace dorvane
