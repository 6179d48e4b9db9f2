#include "folder/store/FolderClose.h"

#include <sys/stat.h>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/CipherState.h"
#include "core/state/FolderState.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "crypto/DecodeFolderName.h"
#include "folder/store/Book.h"
#include "folder/store/CodedName.h"
#include "folder/store/FaultyFile.h"
#include "folder/store/FolderDataFile.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderFailureText.h"
#include "folder/store/FolderFileErrors.h"
#include "folder/store/FolderScan.h"
#include "folder/store/FolderWipe.h"
#include "folder/store/FolderWorkStart.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/RecordedWipe.h"
#include "folder/store/Sessions.h"
#include "folder/store/StoredTree.h"
#include "folder/store/SystemFolder.h"
#include "folder/store/TimeLeftBox.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/WorkFiles.h"

namespace dorvane {

const char* const CloseWrongPasswordMessage = "\n\nERROR:  YOU HAVE TYPED A WRONG PASSWORD !";
const char* const CloseSystemNameMessage = "\n\nWARNING:  Dorvane CANNOT CLOSE A SYSTEM FOLDER !";
const char* const CloseSystemFolderMessage = "\n\nERROR:  SYSTEM FOLDER !";
const char* const CloseMarkerPresentMessage = "\n\nSORRY, I CANNOT CLOSE THE FOLDER NOW !";
const char* const CloseEmptyFolderMessage = "\n\nWARNING:  CLOSED FOLDER IS EMPTY !";
const char* const CloseReadOnlyQuestion =
    "\nSORRY: YOU CANNOT UPDATE A READ-ONLY PRIVATE FOLDER !\nIT IS RECOMMENDED TO DELETE OPEN FOLDER "
    "INSTEAD.\n"
    "DO YOU WANT TO PROCEED ?\n(Note: This operation will not erase folder encrypted data)";
const char* const CloseNameTooLongMessage = "\n\nSORRY:  FOLDER NAME IS TOO LONG !";
const char* const CloseTreeChangedMessage =
    "\nWARNING:  FOLDER CHANGED WHILE CLOSING !\nIT IS STORED, BUT STILL OPEN ON DISK DRIVE:\nCLOSE IT "
    "AGAIN.";
const char* const CorruptFolderFileMessage = "\n\nPERHAPS PRIVATE FOLDER FILE IS CORRUPT.";
const char* const CloseNotOpenedQuestion =
    "\nWARNING:  THIS FOLDER WAS NOT OPEN FROM ITS PRIVATE FOLDER FILE !\nCLOSING IT STORES ONLY WHAT IT "
    "HOLDS NOW:\nFILES STORED BEFORE AND MISSING HERE STAY ONLY IN AN OLD SESSION.\n\nDO YOU WANT TO "
    "PROCEED ?";

namespace {

constexpr const char* RepeatClosingText = "Sorry: it is advisable that you repeat closing procedure !";
constexpr const char* EncodingRateCaption = "Overall encoding rate : ";

std::string MarkerPath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.tmp";
}

// Lower case with the first character in upper case.
// The same files, each still the very file (device, inode, size, exact modification time), in
// the same directories.
bool SameTree(const FolderTree& stored, const FolderTree& now) {
    if (stored.dirs != now.dirs || stored.files.size() != now.files.size()) return false;
    for (std::size_t i = 0; i < stored.files.size(); ++i) {
        const FolderTreeFile& a = stored.files[i];
        const FolderTreeFile& b = now.files[i];
        if (a.path != b.path || a.size != b.size || a.device != b.device || a.inode != b.inode ||
            a.mtime.tv_sec != b.mtime.tv_sec || a.mtime.tv_nsec != b.mtime.tv_nsec)
            return false;
    }
    return true;
}

// What the recheck saw of each file (the same as stored, with the names it has now), for the
// wipe's first look at it. Every one is regular: the recheck found each stored file itself (same
// device and inode) where it was stored.
std::vector<SeenFile> SeenByRecheck(const FolderTree& rechecked) {
    std::vector<SeenFile> seen;
    seen.reserve(rechecked.files.size());
    for (const FolderTreeFile& file : rechecked.files)
        seen.push_back({true, S_IFREG, static_cast<nlink_t>(file.links), static_cast<dev_t>(file.device),
                        static_cast<ino_t>(file.inode), static_cast<off_t>(file.size), file.mtime});
    return seen;
}

void RemoveMarkerDurably(const State& st) {
    const std::string marker = MarkerPath(st);
    if (PathExists(marker)) UnlinkFile(marker);
    FsyncDirectory(PathsOf(st).WinDir);
}

constexpr const char* NotClosedText = "\n\nERROR:  THE FOLDER HAS NOT BEEN CLOSED:\n";

class Close {
  public:
    Close(State& st, Ui& ui, FolderUi& fui) : st_(st), ui_(ui), fui_(fui) {}
    CloseOutcome Run();

  private:
    enum class Next { ReturnOutcome, EndSteps };

    Next Body();
    std::string OpenFolderName();
    std::optional<Next> TakeDataFile();
    std::optional<Next> AskForNewDataFile(const std::string& openName);
    std::optional<Next> RefusedFolder();
    std::optional<Next> UnopenedTreeRefused();
    Next Write();
    bool WriteDataFile(SessionRotation& rotation);
    Next RecheckAndWipeTree(bool rotated, const std::string& base);
    Next WriteEmpty(const std::string& coded);
    // Ends the close with text told; the tree and the data files stay as they were.
    Next Refuse(const std::string& text) {
        ui_.SetBusy(false);
        Message(text);
        ui_.LetEventsRun();
        outcome_ = CloseOutcome::NotClosed;
        return Next::EndSteps;
    }
    void Message(const std::string& text, MessageKind kind = MessageKind::Ok) {
        answer_ = FolderMessage(st_, fui_, text, kind);
    }
    [[noreturn]] void Terminate(const std::string& path);
    bool WipeTree(std::vector<SeenFile> seen = {});
    // WipeTree with the note of the folder gone, durably, before its first byte: whatever a wipe
    // cut short leaves is then asked about at its close, never stored in place of the data file.
    // A note that cannot be forgotten is told under heading, and nothing is wiped; a tree the wipe
    // could not touch is noted again. False when nothing of the tree was touched.
    bool ForgetNoteAndWipeTree(const std::string& heading, std::vector<SeenFile> seen = {});
    // After a failure: the marker goes durably, then the rotation is undone. With the marker still
    // there, start-up puts the newest old session back, so the rotation must then stay as it is.
    void UndoAfterFailure(bool marked, const std::string& location, const SessionRotation& rotation) {
        bool markerGone = !marked;
        if (marked) {
            try {
                RemoveMarkerDurably(st_);
                markerGone = true;
            } catch (const RuntimeError&) {
            }
        }
        if (!markerGone) return;
        try {
            UndoRotation(location, rotation);
        } catch (const RuntimeError&) {
        }
    }

    State& st_;
    Ui& ui_;
    FolderUi& fui_;
    CloseOutcome outcome_ = CloseOutcome::NotClosed;
    Answer answer_ = Answer::None;
    std::string path_;
    std::string name_;
    std::string folder_;
    bool emptyBefore_ = false;
    // The data file already holds this very tree (a close of it was cut short after storing it).
    bool storedBefore_ = false;
    FolderTree tree_;
    TimeLeftBox timeLeft_{ui_, fui_, EncodingRateCaption};
};

void Close::Terminate(const std::string& path) {
    EndForTruncatedDataFile(st_, ui_, path, PathsOf(st_).PrivateFolderTitle);
}

// The stored tree is wiped under the record, and the user told what could not be: false when
// nothing of it could be touched (the folder is still open, whole). seen: what a recheck of the
// tree just saw of each file, if one was made.
bool Close::WipeTree(std::vector<SeenFile> seen) {
    TreeWipeOutcome outcome;
    try {
        // The stored list is not needed past this point: the wipe lets it go once recorded.
        outcome =
            WipeClosedFolder(st_, ui_, fui_, std::move(tree_), KeysOf(st_).FolderFileBase, std::move(seen));
    } catch (const std::exception& error) {
        ui_.SetBusy(false);
        const auto* runtime = dynamic_cast<const RuntimeError*>(&error);
        const bool diskFull = runtime != nullptr && runtime->Number() == ErrDiskFull;
        Message(WipeNotStartedMessage +
                (diskFull ? std::string(DiskFullText) : "\n\n" + std::string(error.what())));
        return false;
    }
    if (!outcome.unwiped.empty()) Message(UnwipedFilesMessage(outcome.unwiped));
    if (!NotStoredLeft(outcome).empty()) Message(ChangedFilesMessage(outcome.leftIn));
    return true;
}

bool Close::ForgetNoteAndWipeTree(const std::string& heading, std::vector<SeenFile> seen) {
    FolderNotes notes;
    try {
        notes = ForgetNotesOfFolder(st_, folder_);
    } catch (const RuntimeError& error) {
        Refuse(heading + error.what());
        return false;
    }
    if (WipeTree(std::move(seen))) return true;
    try {
        // Untouched and whole in its place: still the folder it was, for every base it was noted for.
        RestoreNotesOfFolder(st_, folder_, notes);
        NoteFolderOpened(st_, KeysOf(st_).FolderFileBase, folder_);
    } catch (const RuntimeError&) {
    }
    return false;
}

CloseOutcome Close::Run() {
    if (!FolderDriveAccepted(st_, ui_, fui_)) return CloseOutcome::NotClosed;
    if (!NoWipePending(st_, ui_, fui_)) return CloseOutcome::NotClosed;
    const LongWork longWork(st_);
    ui_.SetBusy(true);
    fui_.DisableFolderWindow();
    ui_.LetEventsRun();

    Next next;
    try {
        next = Body();
    } catch (const FolderScanRefused& refused) {
        ui_.SetBusy(false);
        Message(ScanRefusalMessage(refused.Path()));
        outcome_ = CloseOutcome::NotClosed;
        next = Next::EndSteps;
    } catch (const DamagedFolderFile&) {
        ui_.SetBusy(false);
        Message(CorruptFolderFileMessage);
        outcome_ = CloseOutcome::NotClosed;
        next = Next::EndSteps;
    } catch (const RuntimeError& error) {
        ui_.SetBusy(false);
        Message(FailureText(error, NotClosedText));
        outcome_ = CloseOutcome::NotClosed;
        next = Next::EndSteps;
    }
    // Entries not ours that a rotation set aside or passed over.
    TellRecordsSetAside(st_, ui_);
    if (next == Next::ReturnOutcome) return outcome_;

    // End steps.
    if (outcome_ == CloseOutcome::Closed) {
        ProcessOf(st_).OpenFolderFileBase.clear();
        ui_.LetEventsRun();
    }
    // A marker is removed only by the road that wrote it: one still there means a data file that
    // never became whole, which the next start repairs.
    ui_.SetBusy(false);
    fui_.EnableFolderWindow();
    ui_.LetEventsRun();
    FolderOf(st_).FolderClosePause = true;
    ui_.Sleep(1600);
    FolderOf(st_).FolderClosePause = false;
    return outcome_;
}

Close::Next Close::Body() {
    const std::string openName = OpenFolderName();
    path_ = JoinFolder(SettingsOf(st_).PrivateFolderLocation, KeysOf(st_).FolderFileBase + ".dat");
    if (const auto ended = PathExists(path_) ? TakeDataFile() : AskForNewDataFile(openName)) return *ended;

    folder_ = SettingsOf(st_).PrivateFolderDrive + name_;
    ui_.SetBusy(true);
    if (const auto refused = RefusedFolder()) return *refused;
    std::string coded;
    try {
        coded = CodeDirName(name_);
    } catch (const RuntimeError&) {
        return Refuse(CloseNameTooLongMessage);
    }

    tree_ = ScanFolderTree(st_, ui_, SettingsOf(st_).PrivateFolderDrive, name_, ScanMode::Closing);
    const bool empty = tree_.files.empty() && tree_.dirs.size() <= 1;
    storedBefore_ = !empty && IsTreeStoredIn(st_, KeysOf(st_).FolderFileBase, path_, tree_);
    // The read-only road asks its own question and never replaces the data file.
    if (empty || !SettingsOf(st_).ReadOnlyFolder)
        if (const auto refused = UnopenedTreeRefused()) return *refused;
    if (empty) {
        fui_.SetStatusCaption("");
        ui_.SetBusy(false);
        return WriteEmpty(coded);
    }
    if (SettingsOf(st_).ReadOnlyFolder) {
        ui_.SetBusy(false);
        Message(CloseReadOnlyQuestion, MessageKind::YesDestroys);
        ui_.LetEventsRun();
        ui_.LetEventsRun();
        if (answer_ == Answer::Yes) {
            ui_.SetBusy(true);
            const bool wiped = ForgetNoteAndWipeTree(NotClosedText);
            ui_.SetBusy(false);
            if (wiped) KeysOf(st_).FolderFileBase.clear();
        }
        outcome_ = CloseOutcome::NotClosed;
        return Next::EndSteps;
    }
    return Write();
}

// The folder open on disk names what a password change writes.
std::string Close::OpenFolderName() {
    if (ProcessOf(st_).OpenFolderFileBase.empty()) return {};
    const std::string openPath =
        JoinFolder(SettingsOf(st_).PrivateFolderLocation, ProcessOf(st_).OpenFolderFileBase + ".dat");
    if (!IsRegularFile(openPath)) return {};
    if (FileLength(openPath) < 3) Terminate(openPath);
    const FileHandle in = FileHandle::Open(openPath, FileHandle::Mode::Read);
    return ReadFolderFileLayout(CipherOf(st_), in).name;
}

// The data file of the password exists: the folder's name is the one it holds.
std::optional<Close::Next> Close::TakeDataFile() {
    if (!IsRegularFile(path_)) throw DamagedFolderFile("not a regular file");
    if (FileLength(path_) < 3) Terminate(path_);
    const FileHandle in = FileHandle::Open(path_, FileHandle::Mode::Read);
    std::optional<FolderFileLayout> layout;
    try {
        layout = ReadFolderFileLayout(CipherOf(st_), in);
    } catch (const DamagedFolderFile&) {
        // A whole name with a trailer that does not fit is a file left unfinished; a name
        // that cannot be read is a damaged file.
        if (!HasReadableFolderName(CipherOf(st_), in)) throw;
    }
    if (layout) {
        name_ = layout->name;
        emptyBefore_ = layout->emptyForm;
    }
    if (layout && (layout->emptyForm || EncodingByTrailer(*layout, KeysOf(st_)))) return std::nullopt;
    // A trailer of neither verifier: another password's file, or one a close left unfinished.
    EndThenRecoverFaultyDataFile(st_, ui_, fui_, FaultyFileUse::Closing);
    outcome_ = CloseOutcome::NotClosed;
    return Next::ReturnOutcome;
}

// No data file of the password yet: the user says which folder it is for, confirms the password,
// and names the folder unless one is open on disk.
std::optional<Close::Next> Close::AskForNewDataFile(const std::string& openName) {
    PasswordKeySet& keys = KeysOf(st_);
    if (keys.NormalVerifier.empty() || keys.StrongVerifier.empty()) {
        ProcessOf(st_).OpenFolderFileBase.clear();
        fui_.SetStatusCaption("");
        fui_.ShowProgressBar(false);
        ui_.SetBusy(false);
        ui_.ShowInfoBox(PathsOf(st_).PrivateFolderTitle, RepeatClosingText, true);
        EndProgram(ui_);
    }
    ui_.SetBusy(false);
    FolderOf(st_).FolderPasswordChoice = FolderPasswordUse::Cancel;
    fui_.ShowMismatchChoice();
    const FolderPasswordUse choice = FolderOf(st_).FolderPasswordChoice;
    if (choice != FolderPasswordUse::ChangingPassword && choice != FolderPasswordUse::ClosingExistingFolder) {
        outcome_ = CloseOutcome::NotClosed;
        ui_.LetEventsRun();
        return Next::EndSteps;
    }
    const SecretBytes kept = keys.StrongVerifier;
    if (!AskPassword(
            st_, fui_,
            {PasswordKindFolder, PasswordAsk::Existing, "Close folder", "Please, re-enter password"})) {
        keys.FolderFileBase.clear();
        outcome_ = CloseOutcome::NotClosed;
        return Next::EndSteps;
    }
    if (kept != keys.NormalVerifier && kept != keys.StrongVerifier) return Refuse(CloseWrongPasswordMessage);
    path_ = JoinFolder(SettingsOf(st_).PrivateFolderLocation, keys.FolderFileBase + ".dat");
    if (!openName.empty()) {
        name_ = openName;
        return std::nullopt;
    }
    std::string entered =
        AskFolderName(st_, ui_, fui_,
                      choice == FolderPasswordUse::ChangingPassword ? "Enter name of Private Folder"
                                                                    : "Enter name of folder");
    if (entered.empty()) {
        outcome_ = CloseOutcome::NotClosed;
        return Next::EndSteps;
    }
    entered = LCase(entered);
    if (IsSystemFolderName(st_, entered)) return Refuse(CloseSystemNameMessage);
    name_ = Capitalised(entered);
    return std::nullopt;
}

// A system folder, a folder that is not there, or a close left unfinished: nothing is closed.
std::optional<Close::Next> Close::RefusedFolder() {
    if (IsOneComponent(name_) && !IsNotSystemFolder(st_, folder_)) return Refuse(CloseSystemFolderMessage);
    // A real directory (never a symlink), tested without creating anything.
    if (!IsOneComponent(name_) || !IsDirectory(folder_))
        return Refuse(CloseMissingFolderMessage(st_, folder_));
    if (PathExists(MarkerPath(st_))) return Refuse(CloseMarkerPresentMessage);
    return std::nullopt;
}

// A data file holding content is replaced without a word only by the very tree opened from it:
// any other tree of that name (made by hand, put back from elsewhere) may lack what it holds.
std::optional<Close::Next> Close::UnopenedTreeRefused() {
    if (emptyBefore_ || storedBefore_ || !PathExists(path_) ||
        IsFolderOpenedFrom(st_, KeysOf(st_).FolderFileBase, folder_))
        return std::nullopt;
    ui_.SetBusy(false);
    Message(CloseNotOpenedQuestion, MessageKind::YesDestroys);
    ui_.LetEventsRun();
    if (answer_ == Answer::Yes) {
        ui_.SetBusy(true);
        return std::nullopt;
    }
    outcome_ = CloseOutcome::NotClosed;
    return Next::EndSteps;
}

// The writing roads: the data file is complete and durable, and the marker gone, before anything
// of the tree is wiped. Until then any failure puts everything back.
Close::Next Close::Write() {
    const std::string base = KeysOf(st_).FolderFileBase;
    fui_.PlaceStatusCaption(false);
    fui_.ShowProgressBar(false);
    ui_.LetEventsRun();
    SessionRotation rotation;
    // Stored already: nothing is written, and the sessions stay as they are.
    if (!storedBefore_) {
        if (!WriteDataFile(rotation)) return Next::EndSteps;
        // Before the marker goes: from then on a close cut short leaves this tree open on the drive.
        try {
            NoteTreeStored(st_, base, path_, tree_);
        } catch (const RuntimeError&) {
        }
        KillPoint("close.tree-noted");
    }

    // The data file is whole: the marker goes before anything is wiped; if it cannot, nothing is.
    try {
        RemoveMarkerDurably(st_);
    } catch (const std::exception& error) {
        return Refuse(FailureText(error, NotClosedText));
    }
    KillPoint("close.unmarked");
    const bool rotated = !rotation.renames.empty();
    CommitRotation(st_, ui_, rotation);
    // Until it is wiped, the tree on the drive is the one this data file holds. Unnoted, it is only
    // asked about at its next close.
    try {
        NoteFolderOpened(st_, base, folder_);
    } catch (const RuntimeError&) {
    }
    CloseBook(st_, ui_, fui_);
    return RecheckAndWipeTree(rotated, base);
}

// The older sessions move, the marker is written, and the data file is written and made durable;
// on a failure everything is put back and the user told (false).
bool Close::WriteDataFile(SessionRotation& rotation) {
    const std::string& location = SettingsOf(st_).PrivateFolderLocation;
    const std::string base = KeysOf(st_).FolderFileBase;
    const bool existed = PathExists(path_);
    const std::int64_t sizeKB = FolderSizeKB(tree_.totalBytes);
    // The marker is written once the older sessions have moved and before the data file itself
    // goes to .old: whenever it is found at start-up, the newest old session is the previous data
    // file, or there is none and the data file was not touched.
    bool marked = false;
    // Counted as written from the first attempt on: a write that fails after its rename (the
    // folder's sync, say) has still left a marker that must go.
    const auto mark = [&] {
        marked = true;
        ReplaceFileAtomically(MarkerPath(st_), base);
        KillPoint("close.marked");
    };
    std::optional<FileIdentity> ours;
    try {
        if (existed) rotation = RotateOldSessions(st_, ui_, base, mark);
        if (!marked) mark();
        KillPoint("close.rotated");
        // A data file the rotation did not move away is never written over.
        if (PathExists(path_)) throw RuntimeError(ErrFileAlreadyExists, path_ + " is still there");
        fui_.SetStatusCaption(ClosingCaption(name_));
        ui_.LetEventsRun();

        const FolderEncoding encoding = EncodingForSize(tree_.totalBytes);
        FolderProgress progress;
        progress.BarColor = LookOf(st_).SaveBarColor;
        if (encoding == FolderEncoding::Block) {
            if (sizeKB > 800) {
                fui_.PlaceStatusCaption(true);
                fui_.ShowProgressBar(true);
                ui_.LetEventsRun();
            }
            timeLeft_.Start(progress, sizeKB, 0);
        }
        FileHandle out = FileHandle::Open(path_, FileHandle::Mode::CreateExclusive);
        ours = IdentityOf(out);
        WriteFolderFile(st_, ui_, out, tree_, progress, encoding);
        KillPoint("close.body-written");
        out.Sync();
        out.Close();
        FsyncDirectory(location);
        ListsOf(st_).CurrentFileAttributes = LookOf(st_).PlainFileAttributes;
        KillPoint("close.durable");
        fui_.ShowProgressBar(false);
        fui_.SetStatusCaption("");
        fui_.HideTimeLeftBox();
        ui_.LetEventsRun();
        return true;
    } catch (const std::exception& error) {
        fui_.ShowProgressBar(false);
        fui_.SetStatusCaption("");
        fui_.HideTimeLeftBox();
        try {
            if (ours) RemoveOwnFile(path_, *ours);
        } catch (const RuntimeError&) {
        }
        UndoAfterFailure(marked, location, rotation);
        Refuse(FailureText(error, NotClosedText));
        return false;
    }
}

// The data file is whole and the marker gone: the tree goes, if it is still the one stored.
Close::Next Close::RecheckAndWipeTree(bool rotated, const std::string& base) {
    bool same = false;
    try {
        const FolderTree now =
            ScanFolderTree(st_, ui_, SettingsOf(st_).PrivateFolderDrive, name_, ScanMode::Rechecking);
        same = SameTree(tree_, now);
        // The names each file has now: all the rest the recheck saw is what was stored.
        for (std::size_t i = 0; same && i < now.files.size(); ++i) tree_.files[i].links = now.files[i].links;
    } catch (const RuntimeError&) {
        same = false;
    }
    if (!same) return Refuse(CloseTreeChangedMessage);
    if (!ForgetNoteAndWipeTree(WipeNotStartedMessage + std::string("\n\n"), SeenByRecheck(tree_))) {
        ui_.SetBusy(false);
        outcome_ = CloseOutcome::NotClosed;
        return Next::EndSteps;
    }
    KillPoint("close.wiped");
    try {
        ForgetTreeStored(st_, base);
    } catch (const RuntimeError&) {
    }

    // An old session that held only the empty form gives its place to a copy of this one.
    if (emptyBefore_ && rotated) {
        try {
            CopySessionFile(path_, JoinFolder(SettingsOf(st_).PrivateFolderLocation, base + ".old"));
        } catch (const RuntimeError&) {
        }
    }
    KeysOf(st_).FolderFileBase.clear();
    ui_.SetBusy(false);
    ui_.LetEventsRun();
    outcome_ = CloseOutcome::Closed;
    return Next::EndSteps;
}

// Nothing to store: the data file becomes the empty form (a data file with content is kept as an
// old session first), then the empty directory goes.
Close::Next Close::WriteEmpty(const std::string& coded) {
    const std::string& location = SettingsOf(st_).PrivateFolderLocation;
    const std::string base = KeysOf(st_).FolderFileBase;
    const bool heldContent = PathExists(path_) && !emptyBefore_;
    SessionRotation rotation;
    bool marked = false;
    try {
        // The note goes first: a close cut short leaves a folder that is asked about.
        ForgetNotesOfFolder(st_, folder_);
        if (heldContent) {
            const auto mark = [&] {
                marked = true;
                ReplaceFileAtomically(MarkerPath(st_), base);
            };
            rotation = RotateOldSessions(st_, ui_, base, mark);
            if (!marked) mark();
        }
        ReplaceFileAtomically(path_, coded);
        if (marked) RemoveMarkerDurably(st_);
        marked = false;
        CommitRotation(st_, ui_, rotation);
    } catch (const std::exception& error) {
        UndoAfterFailure(marked, location, rotation);
        Message(FailureText(error, NotClosedText));
        outcome_ = CloseOutcome::NotClosed;
        return Next::EndSteps;
    }
    SysRmdir(folder_.c_str());
    Message(CloseEmptyFolderMessage);
    KeysOf(st_).FolderFileBase.clear();
    ui_.LetEventsRun();
    outcome_ = CloseOutcome::Closed;
    return Next::EndSteps;
}

}  // namespace

std::string CloseMissingFolderMessage(const State& st, const std::string& folder) {
    const std::string& drive = SettingsOf(st).PrivateFolderDrive;
    std::string n = folder.size() > drive.size() ? folder.substr(drive.size()) : folder;
    n = LCase(n);
    return "\nI CAN'T CLOSE " + FormatFolderName(n) + " FOLDER,\n\nBECAUSE IT DOESN'T EXIST ON " + drive +
           " DISK DRIVE !";
}

std::string ClosingCaption(const std::string& name) {
    if (name.size() < 22) return "Closing Folder  \\" + Capitalised(name) + "...";
    return "Closing Your Folder...";
}

CloseOutcome CloseFolderToDataFile(State& st, Ui& ui, FolderUi& fui) {
    return Close(st, ui, fui).Run();
}

}  // namespace dorvane
