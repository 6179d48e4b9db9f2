/*
 * Tests the New Folder command end to end through the command fixture. Create supplies a password
 * and a typed name, then clicks the command. Each test then checks the drive, the data file in the
 * encrypted-files location, the process state and the messages shown. The first test covers
 * successful creation and how the typed name is recased. The second runs each refusal and checks
 * that nothing on disk changed. The third fails every file step in turn and checks that the folder
 * and its data file exist together or not at all.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "core/Logs.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/NewFolder.h"
#include "folder/store/CodedName.h"
#include "folder/store/OpenedFolder.h"

namespace dorvane::testing {
namespace {

class NewFolderTest : public CommandTest {
  protected:
    // Both answers are set before the click because the command reads the password dialog and the
    // name prompt during it; an empty typed string is queued as well, which is how the cancel case
    // answers the prompt.
    void Create(const std::string& typed) {
        fui.passwords = {"Alpha one"};
        ui.enterAnswers.push_back(typed);
        Click(FolderFileCommand::NewFolder);
    }
    // The data file of the password "Alpha one": its base name in the location with the ".dat"
    // extension.
    std::string DataFile() const { return FileOf("Alpha one", ".dat"); }
    // The files of the encrypted-files location, which these tests keep in the data folder: the
    // note of the folder made is the data folder's own.
    std::vector<std::string> LocationFiles() const {
        std::vector<std::string> names = FilesIn(SettingsOf(st).PrivateFolderLocation);
        std::erase(names, "Dorvane.opened");
        return names;
    }
};

TEST_F(NewFolderTest, TheFolderIsMadeEmptyAndOpenWithTheCodedNameAsItsWholeDataFile) {
    // Each case pairs the typed name with the folder name expected on the drive and the name shown
    // in the message; for the long name the shown name is not the made one.
    const struct {
        std::string typed;
        std::string made;
        std::string shownName;
    } cases[] = {
        {"mY DOCS", "My docs", "<My docs>"},
        {"a name longer than twenty-one", "A name longer than twenty-one", "THE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The data file is removed first because a data file already present for the password is
        // refused, as the second test's first case shows.
        std::filesystem::remove(DataFile());
        ClearShown();
        Create(c.typed);
        EXPECT_EQ(fui.passwordDialogs, std::vector<std::string>{"New folder|Enter a password|1"});
        EXPECT_EQ(ui.enterPrompts,
                  std::vector<std::string>{"Enter name of Private Folder to create at root level of  " +
                                           drive + "  disk drive"});
        EXPECT_TRUE(IsDirectory(drive + c.made));
        EXPECT_TRUE(NamesIn(drive + c.made).empty());
        // The data file holds the coded name and nothing else, for example CodeDirName("My docs")
        // for the first case.
        EXPECT_EQ(Read(DataFile()), CodeDirName(c.made));
        EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, BaseOf("Alpha one"));
        // Made by the program: its close never asks whether it was opened from its data file.
        EXPECT_TRUE(IsFolderOpenedFrom(st, BaseOf("Alpha one"), drive + c.made));
        // Creation leaves the key set's folder file base empty, while the process records the open
        // folder's base.
        EXPECT_EQ(KeysOf(st).FolderFileBase, "");
        EXPECT_EQ(ui.messages,
                  std::vector<std::string>{"\n" + c.shownName + " FOLDER HAS BEEN CREATED ON " + drive +
                                           " DISK DRIVE !\n\nUSE YOUR FAVORITE PROGRAMS TO MANAGE IT."});
        EXPECT_EQ(fui.minimised, 1);
        // Clearing the open base lets the next case start as if no folder were open.
        ProcessOf(st).OpenFolderFileBase.clear();
    }
    // One log line per case, each ended by CR LF, so the second creation appended to the first's
    // log.
    EXPECT_EQ(Read(LogOf("Alpha one")), LogLine("NEW FOLDER") + "\r\n" + LogLine("NEW FOLDER") + "\r\n");
    // Only the folders and the data file: no work file left beside it.
    EXPECT_EQ(LocationFiles(),
              (std::vector<std::string>{BaseOf("Alpha one") + ".dat", BaseOf("Alpha one") + ".log"}));
}

TEST_F(NewFolderTest, EveryRefusalLeavesTheDriveAndTheLocationAsTheyWere) {
    // Symbols without case in one byte each: their code grows past the 255 bytes a name may take.
    std::string longest = "L";
    // A fixed seed makes the 250-character name the same on every run; each added byte lies
    // between 0xA0 and 0xBF, since 0xA0 + n % 32 ranges over 32 values.
    for (std::uint64_t seed = 5; longest.size() < 250;)
        longest.push_back(static_cast<char>(0xA0 + NextRandom(seed) % 32));
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string typed;
        std::string message;
        bool nameAsked;
    } cases[] = {
        {"data file of the password there", [&] { Write(DataFile(), "xyz"); }, "Docs", SimilarFileMessage,
         false},
        {"name entry cancelled", [] {}, "", "", true},
        {"folder there", [&] { Make("Docs"); }, "docs", FolderExistsAlreadyMessage(drive + "Docs"), true},
        {"dangling symlink there", [&] { ::symlink("/nonexistent", (drive + "Docs").c_str()); }, "DOCS",
         FolderExistsAlreadyMessage(drive + "Docs"), true},
        {"a file there", [&] { Put("Docs", "mine"); }, "Docs", FolderExistsAlreadyMessage(drive + "Docs"),
         true},
        {"coded name too long", [] {}, longest, FolderNameTooLongMessage, true},
        {"two components", [] {}, "a/b", "< / > character is not allowed in folder name !", true},
        {"the folder above", [] {}, "..", "< .. > is not allowed as folder name !", true},
    };
    // This checks the premise: if the capitalised long name could be coded, its case would not
    // reach the too-long refusal.
    ASSERT_THROW(CodeDirName(Capitalised(longest)), RuntimeError) << "the case needs a name too long to code";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty drive folder and no data file, so only its own
        // arrangement is present.
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        std::filesystem::remove(DataFile());
        c.arrange();
        // Snapshots of the drive root, the location and the data file's bytes, taken before the
        // command runs and compared after it.
        const std::vector<std::string> root = NamesIn(drive);
        const std::vector<std::string> location = FilesIn(SettingsOf(st).PrivateFolderLocation);
        const std::string data = PathExists(DataFile()) ? Read(DataFile()) : "";
        ClearShown();
        Create(c.typed);
        // The prompt is counted to show where each refusal happens: the existing-data-file case
        // refuses before the name is asked.
        EXPECT_EQ(ui.enterPrompts.size(), c.nameAsked ? 1u : 0u);
        EXPECT_EQ(ui.messages,
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(NamesIn(drive), root);
        EXPECT_EQ(FilesIn(SettingsOf(st).PrivateFolderLocation), location);
        // Only the data-file case leaves non-empty bytes to compare; the other cases start with no
        // data file.
        if (!data.empty()) {
            EXPECT_EQ(Read(DataFile()), data);
        }
        EXPECT_EQ(ProcessOf(st).OpenFolderFileBase, "");
        EXPECT_EQ(fui.minimised, 0);
        // When the user's own plain file named "Docs" was the obstacle, its contents must survive
        // the refusal.
        if (IsRegularFile(drive + "Docs")) {
            EXPECT_EQ(Read(drive + "Docs"), "mine");
        }
    }
}

// Every failing file step: either the folder and its whole data file are there and open, or
// neither is, and the user was told.
TEST_F(NewFolderTest, AFailureAtAnyStepLeavesBothOrNeither) {
    // Logging is turned off so that no log file appears in the location; the final check can then
    // count one file for the data file or none.
    const auto prepare = [&] {
        std::filesystem::remove_all(drive);
        ::mkdir(drive.c_str(), 0700);
        for (const auto& entry : std::filesystem::directory_iterator(SettingsOf(st).PrivateFolderLocation))
            if (entry.is_regular_file()) std::filesystem::remove(entry.path());
        ProcessOf(st).OpenFolderFileBase.clear();
        ProcessOf(st).FoldersFormActive = true;
        SettingsOf(st).LogFileOn = false;
        ClearShown();
    };
    const auto run = [&] {
        Create("Docs");
        // The run counts as reported done when the process records this password's base as the
        // open folder.
        return ProcessOf(st).OpenFolderFileBase == BaseOf("Alpha one");
    };
    const auto check = [&](const FaultRun& run) {
        const bool folder = PathExists(drive + "Docs");
        const bool data = PathExists(DataFile());
        // A reported success needs both the folder and a data file holding exactly the coded name.
        if (run.reported) {
            EXPECT_TRUE(folder && data);
            EXPECT_EQ(Read(DataFile()), CodeDirName("Docs"));
        } else {
            EXPECT_FALSE(folder);
            EXPECT_FALSE(data);
            // A silent failure shows no message and no unload at all.
            EXPECT_FALSE(ui.messages.empty() && fui.unloads == 0) << "a failure nobody was told of";
        }
        EXPECT_EQ(LocationFiles().size(), data ? 1u : 0u) << "a work file left";
    };
    // More than five failing steps confirms the table really walked the command's file calls.
    EXPECT_GT(ForEachFailingStep(prepare, run, check), 5);
}

}  // namespace
}  // namespace dorvane::testing
