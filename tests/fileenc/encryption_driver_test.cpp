/*
 * Drives encoding, decoding and erasing through RunFileSelectionAction and MakeEncryption.
 * Scripted windows play the kind, save, folder, list and input-file dialogs; a scripted ui records
 * messages, boxes, progress and pauses; a LongWorkArchiveUi host answers overwrite questions. The
 * fixture selects a.txt and b.txt in encode mode, and DecodeDriverTest first encodes them into
 * pack.drx and switches to decoding it from the archive folder. Tests compare the files on disk
 * with the recorded questions and window calls, while FaultPlan under ScopedFaultPlan fails a
 * chosen rename and ExitWatchingUi samples ExitAllowed during a wipe.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "DriverFixture.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "fileenc/EncryptionDriver.h"
#include "fileenc/InputFileChoice.h"
#include "fileenc/WipeAndSettle.h"
#include "platform/FaultPlan.h"
#include "platform/FileSystem.h"
#include "shell/TrayMode.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

using testing::ProcessEnded;
using testing::ScriptedWindows;

// Every test starts with two inputs of known text, both selected, encode mode and ErasingStandard
// 1, so ExpectInputsKept can check by content.
class EncryptionDriverTest : public testing::ArchiveTest {
  protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        SettingsOf(st).ErasingStandard = 1;
        Input("a.txt", "first input");
        Input("b.txt", "second input");
        Select({"a.txt", "b.txt"});
        ListsOf(st).EncryptionMode = FileEncryptionMode::Encode;
    }

    // The host serves as the archive ui: it records the long-work depth when the list is locked
    // and answers overwrite questions from hosts.answers.
    void Run(FileSelectionAction action) { RunFileSelectionAction(st, ui, hosts, windows, action); }

    bool Contains(const std::string& call) const {
        return std::find(windows.calls.begin(), windows.calls.end(), call) != windows.calls.end();
    }

    void ExpectInputsKept() {
        EXPECT_EQ(Read(in + "/a.txt"), "first input");
        EXPECT_EQ(Read(in + "/b.txt"), "second input");
    }

    ScriptedWindows windows{st};
    testing::LongWorkArchiveUi hosts{st};
};

TEST_F(EncryptionDriverTest, RegularArchiveThenYesWipesAndDeletesExactlyTheInputs) {
    // "a.txt " sits unselected next to a.txt; afterwards it alone remains, so the wipe takes
    // exactly the selected names.
    Input("a.txt ", "a neighbour that was not selected");
    windows.archiveKinds = {ArchiveType::Regular};
    windows.files = {{"out", arch + "/"}};
    ui.messageAnswers = {Answer::Yes};
    Run(FileSelectionAction::ListConfirmed);

    ASSERT_TRUE(IsRegularFile(arch + "/out.drx"));
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{"\nFILES ENCRYPTION: OK !\n\nDO YOU WANT TO DELETE INPUT FILES ?"}));
    EXPECT_EQ(ui.messageButtons, (std::vector<MessageButtonSet>{MessageButtonSet::YesNo}));
    EXPECT_EQ(NamesIn(in), (std::vector<std::string>{"a.txt "}));
    EXPECT_EQ(ui.waitTexts, (std::vector<std::string>{"Wiping. Wait....."}));
    // 76 % after each of the two files, then the settle steps at 350 ms.
    EXPECT_EQ(ui.percentages, (std::vector<long>{38, 76, 80, 84, 88, 92, 96, 100}));
    // One 350 ms pause for each of the six settle steps.
    EXPECT_EQ(ui.sleeps, (std::vector<int>(6, 350)));
    // Long work was entered once before the list was locked, and left again by the end.
    EXPECT_EQ(hosts.longWorkAtLock, (std::vector<int>{1}));
    EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);
    // A finished encode clears the selection, sets the return to the main window and shows the
    // encryption window; busyDepth back at 0 means every busy mark was undone.
    EXPECT_EQ(ListsOf(st).SelectedFileCount, 0);
    EXPECT_TRUE(ProcessOf(st).ReturnToMain);
    EXPECT_EQ(windows.calls.back(), "show encryption");
    EXPECT_EQ(ui.busyDepth, 0);
}

// Enter takes the question's default, which is No, so the inputs stay.
TEST_F(EncryptionDriverTest, EnterAtTheDeleteQuestionKeepsTheInputs) {
    windows.archiveKinds = {ArchiveType::Regular};
    windows.files = {{"out", arch + "/"}};
    ui.messageAnswers = {testing::AnswerByEnter};
    Run(FileSelectionAction::ListConfirmed);

    ASSERT_TRUE(IsRegularFile(arch + "/out.drx"));
    EXPECT_EQ(ui.messageDefaults, (std::vector<Answer>{Answer::No}));
    ExpectInputsKept();
}

// A carrier archive goes into an existing file, so picture.jpg must grow past its 13 original
// bytes. One input gives the singular question, and No means no wipe at all.
TEST_F(EncryptionDriverTest, OneFileCarrierThenNoKeepsTheInputs) {
    Select({"a.txt"});
    Write(arch + "/picture.jpg", "carrier bytes");
    windows.archiveKinds = {ArchiveType::Carrier};
    windows.files = {{"picture.jpg", arch + "/"}};
    ui.messageAnswers = {Answer::No};
    Run(FileSelectionAction::ListConfirmed);
    EXPECT_GT(Read(arch + "/picture.jpg").size(), 13u);
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{"\nFILE ENCRYPTION: OK !\n\nDO YOU WANT TO DELETE INPUT FILE ?"}));
    ExpectInputsKept();
    EXPECT_TRUE(ui.waitTexts.empty());
    EXPECT_TRUE(ProcessOf(st).ReturnToMain);
}

TEST_F(EncryptionDriverTest, ClosingTheSuccessQuestionDeletesNothing) {
    windows.archiveKinds = {ArchiveType::Regular};
    windows.files = {{"out", arch + "/"}};
    Run(FileSelectionAction::ListConfirmed);  // no answer: the box was closed otherwise
    ASSERT_EQ(ui.messages.size(), 1u);
    ExpectInputsKept();
}

// Every refusal leaves the list up with the three-file selection and writes nothing.
TEST_F(EncryptionDriverTest, RefusalsReturnToTheListAndWriteNothing) {
    Input("c.drx", "an input that is an archive itself");
    Select({"a.txt", "b.txt", "c.drx"});
    Write(arch + "/data.zip", "zip bytes");
    Write(arch + "/ARCHIVE.ZIP", "zip bytes");
    struct Case {
        const char* label;
        ArchiveType kind;
        std::string name;
        std::string folder;
        std::string box;
    };
    // The three cancelled cases come first, while no file is scripted, so the empty save or open
    // dialog is what cancels them; the kind case scripts no kind at all. A carrier named .zip or
    // .ZIP is refused, as is any output naming an input, including c turned into c.drx by the
    // added extension.
    const std::vector<Case> cases = {
        {"kind dialog closed", ArchiveType::None, "", "", ""},
        {"open dialog cancelled", ArchiveType::Carrier, "", "", ""},
        {"save dialog cancelled", ArchiveType::Regular, "", "", ""},
        {"zip carrier", ArchiveType::Carrier, "data.zip", arch + "/",
         "|Sorry: ZIP file inoculation is not allowed !"},
        {"zip carrier without a dot", ArchiveType::Carrier, "ARCHIVE.ZIP", arch + "/",
         "|Sorry: ZIP file inoculation is not allowed !"},
        {"input as carrier", ArchiveType::Carrier, "a.txt", in + "/",
         "---> a.txt|Error: Input File = Output File !"},
        {"input as archive", ArchiveType::Regular, "c.drx", in + "/",
         "---> c.drx|Error: Input File = Output File !"},
        {"input once the extension is added", ArchiveType::Regular, "c", in + "/",
         "---> c.drx|Error: Input File = Output File !"},
    };
    for (const Case& c : cases) {
        ui.infoBoxes.clear();
        ui.messages.clear();
        windows.calls.clear();
        if (c.kind != ArchiveType::None) windows.archiveKinds = {c.kind};
        if (!c.name.empty()) windows.files = {{c.name, c.folder}};
        Run(FileSelectionAction::ListConfirmed);
        EXPECT_EQ(ui.infoBoxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box})
            << c.label;
        EXPECT_TRUE(ui.messages.empty()) << c.label;
        EXPECT_FALSE(Contains("unload list")) << c.label;
        // The encryption window is not shown again, so the run stayed on the list.
        EXPECT_NE(windows.calls.back(), "show encryption") << c.label;
        EXPECT_EQ(ListsOf(st).SelectedFileCount, 3) << c.label << ": the selection stays";
        ExpectInputsKept();
    }
    // The archive folder holds only the two ZIP carriers, unchanged.
    EXPECT_EQ(NamesIn(arch), (std::vector<std::string>{"ARCHIVE.ZIP", "data.zip"}));
    EXPECT_EQ(Read(in + "/c.drx"), "an input that is an archive itself");
    EXPECT_EQ(Read(arch + "/data.zip"), "zip bytes");
}

// A carrier that does not exist gets an error box and ends the program with the inputs untouched.
TEST_F(EncryptionDriverTest, MissingCarrierEndsTheProgram) {
    windows.archiveKinds = {ArchiveType::Carrier};
    windows.files = {{"gone.jpg", arch + "/"}};
    EXPECT_THROW(Run(FileSelectionAction::ListConfirmed), ProcessEnded);
    EXPECT_EQ(ui.infoBoxes, (std::vector<std::string>{"File Encryption|Error: file not found!"}));
    ExpectInputsKept();
}

// vanished.txt is selected but never written, so the writer fails: one error box, no question, no
// out.drx, the list shown again and long work left.
TEST_F(EncryptionDriverTest, FailedWriterAsksNothingAndDeletesNothing) {
    Select({"a.txt", "vanished.txt"});
    windows.archiveKinds = {ArchiveType::Regular};
    windows.files = {{"out", arch + "/"}};
    ui.messageAnswers = {Answer::Yes};
    Run(FileSelectionAction::ListConfirmed);
    ASSERT_EQ(ui.infoBoxes.size(), 1u);
    EXPECT_EQ(ui.infoBoxes[0].rfind("File Encryption|Error: ", 0), 0u) << ui.infoBoxes[0];
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(PathExists(arch + "/out.drx"));
    ExpectInputsKept();
    EXPECT_EQ(windows.calls.back(), "show list");
    EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);
}

// Typing old makes the driver add .drx and meet an existing old.drx, so it asks before writing; No
// keeps the user's file and asks nothing more, Yes replaces it and goes on to the success
// question.
TEST_F(EncryptionDriverTest, AddedExtensionOverAnExistingFileIsAskedFirst) {
    Write(arch + "/old.drx", "an archive of the user's");
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        ui.messages.clear();
        windows.archiveKinds = {ArchiveType::Regular};
        windows.files = {{"old", arch + "/"}};
        // The second answer declines deleting the inputs, so the next round still has them.
        ui.messageAnswers = {answer, Answer::No};
        Run(FileSelectionAction::ListConfirmed);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages[0], "\n\nold.drx ALREADY EXISTS.\n\nDO YOU WANT TO REPLACE IT ?");
        if (answer == Answer::No) {
            EXPECT_EQ(Read(arch + "/old.drx"), "an archive of the user's");
            EXPECT_EQ(ui.messages.size(), 1u);
        } else {
            EXPECT_NE(Read(arch + "/old.drx"), "an archive of the user's");
            EXPECT_EQ(ui.messages.size(), 2u);
        }
    }
    // The name as typed was asked about by the save dialog itself.
    Select({"a.txt", "b.txt"});
    ui.messages.clear();
    windows.archiveKinds = {ArchiveType::Regular};
    windows.files = {{"old.drx", arch + "/"}};
    ui.messageAnswers = {Answer::No};
    Run(FileSelectionAction::ListConfirmed);
    // Typed with its extension, the name raises no replace question here; the first message is the
    // success question.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("\nFILES ENCRYPTION", 0), 0u);
}

// Starts from a real archive, pack.drx holding a.txt and b.txt, selected in decode mode from the
// archive folder.
class DecodeDriverTest : public EncryptionDriverTest {
  protected:
    void SetUp() override {
        EncryptionDriverTest::SetUp();
        ASSERT_EQ(Encode(false, 2, "pack"), ArchiveWriteResult::Written);
        ListsOf(st).EncryptionMode = FileEncryptionMode::Decode;
        DialogOf(st).WorkFolder = arch + "/";
        DialogOf(st).BrowseFolder = "";  // a cancelled picker before left nothing here
        Select({"pack.drx"});
    }
};

// The picker opens at the listed folder, both files come out into out, and DeleteInputFile in the
// input-file dialog removes pack.drx.
TEST_F(DecodeDriverTest, DecodesIntoThePickedFolderThenAsksAboutTheInputFile) {
    windows.folders = {out};
    windows.inputFileDialog = [this] { RunInputFileAction(st, ui, DeleteInputFile); };
    Run(FileSelectionAction::ListConfirmed);
    EXPECT_EQ(windows.preselects, (std::vector<std::string>{arch + "/"})) << "the listed folder";
    EXPECT_EQ(Read(out + "/a.txt"), "first input");
    EXPECT_EQ(Read(out + "/b.txt"), "second input");
    EXPECT_TRUE(Contains("input file dialog"));
    EXPECT_FALSE(PathExists(arch + "/pack.drx"));
    EXPECT_TRUE(ProcessOf(st).ReturnToMain);
    EXPECT_EQ(windows.calls.back(), "show encryption");
    EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);
}

TEST_F(DecodeDriverTest, CancelledOutputPickerKeepsTheListAndItsFolder) {
    // With no folder scripted the picker cancels; the list is shown again and the work folder
    // kept, so the next run still finds pack.drx there.
    Run(FileSelectionAction::ListConfirmed);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"pick", "show list"}));
    EXPECT_EQ(DialogOf(st).WorkFolder, arch + "/");
    windows.folders = {out};
    Run(FileSelectionAction::ListConfirmed);
    EXPECT_EQ(Read(out + "/a.txt"), "first input")
        << "read from the listed folder, not the working directory";
}

TEST_F(DecodeDriverTest, FailedDecodeListsAgain) {
    // Other keys cannot read pack.drx: the list is refilled, the selection emptied and no
    // input-file dialog offered.
    SetKeys("other", "other strong", "\x01nv", "\x02sv");
    windows.folders = {out};
    Run(FileSelectionAction::ListConfirmed);
    EXPECT_TRUE(Contains("refill list"));
    EXPECT_EQ(ListsOf(st).SelectedFileCount, 0);
    EXPECT_FALSE(Contains("input file dialog"));
}

// A password no key of which reads the archive is forgotten at the refusal, on the list's road and
// on the dropped files' road; a damaged archive that the password does read is no refusal of it.
TEST_F(DecodeDriverTest, ARefusedPasswordIsForgottenOnEveryRoad) {
    std::string damaged = Read(arch + "/pack.drx");
    // One byte flipped at offset 10 damages the copy; its decode fails and the list is refilled,
    // yet the password is kept.
    damaged[10] = static_cast<char>(damaged[10] ^ 0x55);
    Write(arch + "/damaged.drx", damaged);
    Select({"damaged.drx"});
    windows.folders = {out};
    Run(FileSelectionAction::ListConfirmed);
    EXPECT_TRUE(Contains("refill list"));
    EXPECT_FALSE(Contains("forget password")) << "the password read the trailer";

    SetKeys("other", "other strong", "\x01nv", "\x02sv");
    // With other keys the refusal forgets the password on both roads, each refilling its own list.
    for (const bool dropped : {false, true}) {
        Select({"pack.drx"});
        windows.calls.clear();
        windows.folders = {out};
        Run(dropped ? FileSelectionAction::DroppedListConfirmed : FileSelectionAction::ListConfirmed);
        EXPECT_TRUE(Contains("forget password")) << (dropped ? "dropped" : "list");
        EXPECT_TRUE(Contains(dropped ? "refill drop list" : "refill list"));
    }
}

TEST_F(DecodeDriverTest, CancelledOverwriteQuestionOffersNothing) {
    Write(out + "/a.txt", "already there");
    windows.folders = {out};
    // Cancel at the overwrite question stops the decode: a.txt and pack.drx stay, the list stays
    // loaded, and no message or input-file dialog follows.
    hosts.answers = {OverwriteAnswer::Cancel};
    Run(FileSelectionAction::ListConfirmed);
    EXPECT_FALSE(Contains("input file dialog"));
    EXPECT_FALSE(Contains("unload list"));
    EXPECT_EQ(Read(out + "/a.txt"), "already there");
    EXPECT_TRUE(PathExists(arch + "/pack.drx"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EncryptionDriverTest, PasswordAndFolderChoiceStartOrEndTheRequest) {
    // Cancelled password: back to the main window through the closing window.
    windows.password = false;
    MakeEncryption(st, ui, windows, EncryptionCommand::Encode);
    EXPECT_TRUE(ProcessOf(st).ReturnToMain);
    EXPECT_FALSE(Contains("pick"));

    // Accepted, a folder picked: the list takes over; the CD-ROM permission ends with the pick.
    windows.password = true;
    windows.calls.clear();
    windows.folders = {in};
    MakeEncryption(st, ui, windows, EncryptionCommand::Encode);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n\nFIRST STEP:  SELECT THE FILE(S) TO ENCODE"}));
    EXPECT_TRUE(Contains("fill list " + in + "/"));
    EXPECT_FALSE(ProcessOf(st).ReturnToMain);
    EXPECT_FALSE(DialogOf(st).AllowCdromDrive);
    EXPECT_EQ(DialogOf(st).PasswordPrompt, "Enter a password");

    // Decoding asks no first step; its picker cancelled ends the request.
    ui.messages.clear();
    MakeEncryption(st, ui, windows, EncryptionCommand::Decode);
    EXPECT_TRUE(ui.messages.empty());
    // A file password each time: a new one to encode, an existing one to decode, the memo button offered.
    EXPECT_EQ(windows.passwordDialogs,
              (std::vector<std::string>{"1|1|Encode|Enter a password|-1", "1|1|Encode|Enter a password|-1",
                                        "1|2|Decode|Password|-1"}));
    EXPECT_EQ(DialogOf(st).WorkFolder, "");
    EXPECT_TRUE(ProcessOf(st).ReturnToMain);
    // Decoding switches the list to single selection.
    EXPECT_TRUE(ListsOf(st).SingleSelection);

    // Cancel in the list: the folder picker again.
    windows.calls.clear();
    windows.folders = {arch};
    // ListCancelled unloads and hides the list, opens the picker again and fills the list from the
    // newly picked folder.
    Run(FileSelectionAction::ListCancelled);
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"unload list", "hide list", "pick", "fill list " + arch + "/"}));

    // Back, outside tray mode and in it.
    windows.calls.clear();
    MakeEncryption(st, ui, windows, EncryptionCommand::Exit);
    EXPECT_TRUE(Contains("show main"));
    // In tray mode Exit does not bring the main window back.
    LookOf(st).TrayModeActive = true;
    windows.calls.clear();
    MakeEncryption(st, ui, windows, EncryptionCommand::Exit);
    EXPECT_FALSE(Contains("show main"));
}

TEST_F(EncryptionDriverTest, EraseWipesTheConfirmedSelectionAndReportsWhatStays) {
    Input("bb.txt", "second input");
    FaultPlan plan;
    plan.FailCall(FaultKind::Rename, 2, EACCES);  // bb.txt's filler name: bb.txt cannot go
    // Held in an optional so reset can remove the plan before the checks read files normally.
    std::optional<testing::ScopedFaultPlan> installed(std::in_place, plan);
    windows.folders = {in};
    windows.wipeList = [this] {
        ListsOf(st).SelectedFiles[1] = "a.txt";
        ListsOf(st).SelectedFiles[2] = "bb.txt";
        ListsOf(st).SelectedFileCount = 2;
        DialogOf(st).WipeDialogAnswer = WipeListAnswer::Confirmed;
    };
    MakeEncryption(st, ui, windows, EncryptionCommand::Erase);
    installed.reset();
    EXPECT_TRUE(plan.Fired());
    EXPECT_FALSE(PathExists(in + "/a.txt"));
    // bb.txt stays with its 12 bytes of text replaced by zeros, and the message names its full
    // path as access denied.
    EXPECT_TRUE(PathExists(in + "/bb.txt"));
    EXPECT_EQ(Read(in + "/bb.txt"), std::string(12, '\0')) << "overwritten all the same";
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{"\n---> " + in +
                                        "/bb.txt\nACCESS DENIED.\nREAD ONLY DEVICE OR FILE OPEN BY "
                                        "ANOTHER PROGRAM."}));
    EXPECT_TRUE(ProcessOf(st).ReturnToMain);
    EXPECT_EQ(ProcessOf(st).LongWorkDepth, 0);

    // A closed wipe list erases nothing.
    Input("c.txt", "kept");
    ui.messages.clear();
    windows.folders = {in};
    // This lambda sets no WipeDialogAnswer, as a list closed without confirming would.
    windows.wipeList = [this] {
        ListsOf(st).SelectedFiles[1] = "c.txt";
        ListsOf(st).SelectedFileCount = 1;
    };
    MakeEncryption(st, ui, windows, EncryptionCommand::Erase);
    EXPECT_EQ(Read(in + "/c.txt"), "kept");
    EXPECT_TRUE(ui.messages.empty());
}

// Records whether the tray would let the program end at each step of a wipe.
class ExitWatchingUi : public testing::ScriptedUi {
  public:
    explicit ExitWatchingUi(const State& st) : st_(st) {}
    std::vector<bool> exitAllowed;
    // Samples ExitAllowed at each pause and each progress step, then records the call as
    // ScriptedUi does.
    void Sleep(int milliseconds) override {
        exitAllowed.push_back(ExitAllowed(st_));
        ScriptedUi::Sleep(milliseconds);
    }
    void ShowWaitPercentage(long percent) override {
        exitAllowed.push_back(ExitAllowed(st_));
        ScriptedUi::ShowWaitPercentage(percent);
    }

  private:
    // Held by reference, so the state must outlive this ui.
    const State& st_;
};

TEST_F(EncryptionDriverTest, TrayExitIsRefusedWhileInputsAreWiped) {
    ExitWatchingUi watching(st);
    // Calls the wipe directly on both inputs; no sample taken during it may allow exit, and exit
    // is allowed again once it returns.
    WipeAndSettle(st, watching, {in + "/a.txt", in + "/b.txt"}, "Wiping. Wait.....", {});
    EXPECT_EQ(watching.exitAllowed.size(), 2u + 6 + 6) << "two files, six settle steps and their pauses";
    EXPECT_EQ(std::count(watching.exitAllowed.begin(), watching.exitAllowed.end(), true), 0);
    EXPECT_TRUE(ExitAllowed(st));
    EXPECT_TRUE(NamesIn(in).empty());
}

TEST_F(EncryptionDriverTest, InputFileActionsReportWhatTheyCouldNotDo) {
    // A clean-up that finds no carrier of this password says the file is unchanged.
    Write(arch + "/plain.jpg", "no archive inside");
    DialogOf(st).WorkFolder = arch + "/";
    // The clean-up works on DecodedFileName inside WorkFolder, treated as a carrier because of
    // ArchiveKind.
    ListsOf(st).DecodedFileName = "plain.jpg";
    DialogOf(st).ArchiveKind = ArchiveType::Carrier;
    RunInputFileAction(st, ui, CleanUpInputFile);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"\n\nCLEAN UP FAILED:\nTHE INPUT FILE IS UNCHANGED !"}));
    EXPECT_EQ(Read(arch + "/plain.jpg"), "no archive inside");

    // A regular archive has nothing to clean up; leaving it does nothing.
    ui.messages.clear();
    DialogOf(st).ArchiveKind = ArchiveType::Regular;
    RunInputFileAction(st, ui, CleanUpInputFile);
    RunInputFileAction(st, ui, LeaveInputFile);
    EXPECT_TRUE(ui.messages.empty());

    // A deletion that cannot happen is reported.
    FaultPlan plan;
    // The first rename fails with EACCES, so plain.jpg cannot be deleted and the message names its
    // path as access denied.
    plan.FailCall(FaultKind::Rename, 1, EACCES);
    {
        const testing::ScopedFaultPlan installed(plan);
        RunInputFileAction(st, ui, DeleteInputFile);
    }
    EXPECT_TRUE(plan.Fired());
    EXPECT_EQ(Read(arch + "/plain.jpg"), "no archive inside");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find(arch + "/plain.jpg\nACCESS DENIED."), std::string::npos);
}

}  // namespace
}  // namespace dorvane
