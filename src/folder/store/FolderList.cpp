/*
 * Lists a closed Private Folder without opening it. Listing::Run checks the drive and that no wipe
 * is pending. Body then reads the data file read-only and stops on the empty form, on a folder
 * already on the drive, or on a trailer matching no verifier. Otherwise Walk parses the body,
 * writing each stored file into a numbered member file and a row of the file list cells. created_
 * counts those files, so every exit, caught or rethrown, wipes members 1 to created_. A caught
 * failure also clears the rows.
 */
#include "folder/store/FolderList.h"
#include "folder/store/RecordedWipe.h"

#include <algorithm>

#include <exception>
#include <optional>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/Logs.h"
#include "core/LongWork.h"
#include "core/Messages.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/CipherState.h"
#include "core/state/FileListCells.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "folder/store/FaultyFile.h"
#include "folder/store/FolderDataFile.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderFailureText.h"
#include "folder/store/FolderFileErrors.h"
#include "folder/store/FolderWorkStart.h"
#include "folder/store/MemberFiles.h"
#include "folder/store/TimeLeftBox.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

const char* const ListEmptyFolderText = "Nothing to extract:  folder is empty !";
const char* const ListNoFilesMessage = "\n\nFILE(S) NOT FOUND";
const char* const ListCorruptFileMessage =
    "\nPERHAPS PRIVATE FOLDER FILE IS CORRUPT.\n\nTRY RECOVERING AN OLDER SESSION !";

namespace {

constexpr const char* AnalysingRateCaption = "Overall analysing rate : ";
constexpr const char* ScanningCaption = "Scanning Private Folder file...";

constexpr const char* NotListedText = "\n\nERROR:  THE FOLDER HAS NOT BEEN LISTED:\n";

// Pads to two digits: 7 gives "07", 12 stays "12".
std::string TwoDigits(int n) {
    std::string text = std::to_string(n);
    return text.size() < 2 ? "0" + text : text;
}

// Every list cell is reset, so rows of an earlier listing never appear beside this one's.
void ClearFileList(State& st) {
    FileListCells& list = FileListOf(st);
    list.FileListNames.clear();
    list.FileListSizes.clear();
    list.FileListDates.clear();
    list.FileListIndex.clear();
    list.FileListCount = 0;
    list.FileListTotalBytes = 0;
    list.FileListFolderName.clear();
}

class Listing {
  public:
    Listing(State& st, Ui& ui, FolderUi& fui) : st_(st), ui_(ui), fui_(fui) {}
    void Run();

  private:
    enum class Next { NoList, ShowList };

    Next Body();
    void Walk(const FileHandle& in, const FolderFileLayout& layout, FolderEncoding encoding);
    void Message(const std::string& text) { FolderMessage(st_, fui_, text); }
    // What a failed listing wrote goes, and its rows with it.
    void WipeWritten() {
        WipeMemberFiles(st_, ui_, created_);
        ClearFileList(st_);
    }

    State& st_;
    Ui& ui_;
    FolderUi& fui_;
    // Raised only once CreateMemberFile has returned, so a creation that threw is not counted for
    // wiping.
    int created_ = 0;  // member files made so far: 1 to created_
    TimeLeftBox timeLeft_{ui_, fui_, AnalysingRateCaption};
};

void Listing::Run() {
    ClearFileList(st_);
    ListsOf(st_).CurrentFileAttributes = 0;
    if (!FolderDriveAccepted(st_, ui_, fui_)) return;
    if (!NoWipePending(st_, ui_, fui_)) return;
    const LongWork longWork(st_);
    ui_.SetBusy(true);
    fui_.DisableFolderWindow();
    ui_.LetEventsRun();
    Next next = Next::NoList;
    try {
        next = Body();
    } catch (const DamagedFolderFile&) {
        WipeWritten();
        ui_.SetBusy(false);
        Message(ListCorruptFileMessage);
    } catch (const RuntimeError& error) {
        WipeWritten();
        ui_.SetBusy(false);
        Message(FailureText(error, NotListedText));
    } catch (...) {
        // The plain member files never outlast the listing, whatever stopped it.
        WipeMemberFiles(st_, ui_, created_);
        throw;
    }
    // Reached after Body returned, or after a damaged file or RuntimeError was reported. Anything
    // else has already rethrown.
    ProcessOf(st_).OpenFolderFileBase.clear();
    fui_.SetStatusCaption("");
    fui_.ShowProgressBar(false);
    fui_.HideTimeLeftBox();
    if (next == Next::ShowList) {
        // The window stays away until what the list window left is wiped.
        const FolderWindowAside aside(fui_);
        try {
            // A walk that found no stored file reports files not found instead of an empty list
            // window.
            if (FileListOf(st_).FileListCount > 0) {
                WriteLogLine(st_, ui_, "LISTING FOLDER", KeysOf(st_).FolderFileBase);
                fui_.ShowFileList();
            } else {
                ShowMessage(st_, ui_, ListNoFilesMessage, MessageKind::Ok);
            }
        } catch (...) {
            // Any error: the plain member files never outlast the listing.
            WipeMemberFiles(st_, ui_, created_);
            throw;
        }
        // The window wipes them when it closes; whatever it left (or could not wipe) goes here.
        WipeMemberFiles(st_, ui_, created_);
    }
    fui_.EnableFolderWindow();
}

Listing::Next Listing::Body() {
    const std::string& drive = SettingsOf(st_).PrivateFolderDrive;
    const std::string path =
        JoinFolder(SettingsOf(st_).PrivateFolderLocation, KeysOf(st_).FolderFileBase + ".dat");
    // Read-only: a listing never changes the data file.
    const FileHandle in = FileHandle::Open(path, FileHandle::Mode::Read);
    // Under 3 bytes cannot hold the shortest layout that ReadFolderFileLayout accepts.
    if (in.Size() < 3) EndForTruncatedDataFile(st_, ui_, path, "Dorvane");
    std::optional<FolderFileLayout> layout;
    try {
        // If this throws but the name still decodes, layout stays empty. The file then goes to the
        // faulty-file road below rather than being called damaged.
        layout = ReadFolderFileLayout(CipherOf(st_), in);
    } catch (const CryptoError&) {
        // A whole name with a trailer that does not fit goes to the recovery; a name that cannot
        // be read is a damaged file. A read that fails is neither: it is told as what it is.
        if (!HasReadableFolderName(CipherOf(st_), in)) throw DamagedFolderFile("folder name");
    }
    // The empty form has nothing to list: no member file is made.
    if (layout && layout->emptyForm) {
        fui_.SetStatusCaption("");
        ui_.SetBusy(false);
        ProcessOf(st_).OpenFolderFileBase.clear();
        ui_.ShowInfoBox(PathsOf(st_).PrivateFolderTitle, ListEmptyFolderText);
        return Next::NoList;
    }
    if (layout) {
        FileListOf(st_).FileListFolderName = layout->name;
        const std::string folder = drive + layout->name;
        // A folder of that name on the drive is the folder already open, so listing its closed
        // data file is refused.
        if (PathExists(folder)) {
            ProcessOf(st_).OpenFolderFileBase.clear();
            ui_.SetBusy(false);
            FolderMessage(st_, fui_, ListFolderOnDiskMessage(st_, folder));
            fui_.SetStatusCaption("");
            return Next::NoList;
        }
    }
    const std::optional<FolderEncoding> encoding =
        layout ? EncodingByTrailer(*layout, KeysOf(st_)) : std::nullopt;
    // With no layout, or a trailer matching neither verifier, the faulty-file road is taken. It
    // ends the listing, with no rows or members made.
    if (!encoding) {
        EndThenRecoverFaultyDataFile(st_, ui_, fui_, FaultyFileUse::Listing);
        return Next::NoList;
    }
    fui_.PlaceStatusCaption(false);
    fui_.ShowProgressBar(false);
    ui_.LetEventsRun();
    Walk(in, *layout, *encoding);
    fui_.ShowProgressBar(false);
    fui_.SetStatusCaption("");
    fui_.HideTimeLeftBox();
    ui_.LetEventsRun();
    ui_.SetBusy(false);
    ui_.LetEventsRun();
    return Next::ShowList;
}

void Listing::Walk(const FileHandle& in, const FolderFileLayout& layout, FolderEncoding encoding) {
    FolderProgress progress;
    progress.BarColor = LookOf(st_).ListBarColor;
    // The compressed caption goes up before the reader, whose constructor already reads the head.
    // The block caption waits until the parser knows the size.
    if (encoding == FolderEncoding::Compressed) {
        fui_.SetStatusCaption(ScanningCaption);
        ui_.LetEventsRun();
    }
    FolderBodyReader reader(st_, ui_, in, layout, encoding, progress);
    FolderStreamParser& parser = reader.Parser();
    if (encoding == FolderEncoding::Block) {
        fui_.SetStatusCaption(ScanningCaption);
        ui_.LetEventsRun();
        // The bar appears only for block bodies over 800 KB. The time-left box starts for every
        // block body.
        if (parser.SizeKB() > 800) {
            fui_.PlaceStatusCaption(true);
            fui_.ShowProgressBar(true);
            ui_.LetEventsRun();
        }
        timeLeft_.Start(progress, parser.SizeKB(), 1);
    }
    FileListCells& list = FileListOf(st_);
    StoredFileHead head;
    std::string record;
    while (parser.NextFile(head)) {
        // Members are numbered from 1. created_ moves right after the file exists, so a failure
        // while filling it still wipes it.
        const int member = created_ + 1;
        ListsOf(st_).CurrentFileAttributes = head.attributes;
        FileHandle out = CreateMemberFile(st_, ui_, member);
        created_ = member;
        MemberHead memberHead;
        // Keeps what follows the last backslash. With none, rfind gives npos, npos + 1 wraps to 0,
        // and the whole name is kept.
        memberHead.name = head.storedName.substr(head.storedName.rfind('\\') + 1);
        memberHead.attributes = head.attributes;
        memberHead.times = head.times;
        memberHead.chunks = head.pieces;
        out.Append(MemberHeadBytes(memberHead));
        std::int64_t total = 0;
        std::string_view piece;
        while (parser.NextPiece(piece)) {
            // Each piece is written as LongToStr4 of its size, then its bytes. total sums the
            // sizes: pieces of 4096 and 100 bytes give 4196.
            record.assign(LongToStr4(static_cast<std::int32_t>(piece.size())));
            record.append(piece);
            out.Append(record);
            total += static_cast<std::int64_t>(piece.size());
        }
        out.Close();
        KillPoint("list.member");
        ++list.FileListCount;
        list.FileListTotalBytes += total;
        list.FileListDates.push_back(FileListDateText(head.times.write));
        list.FileListSizes.push_back(std::to_string(total));
        list.FileListNames.push_back(FileListRowName(head.storedName));
        // The index ties the row to its member file's number.
        list.FileListIndex.push_back(member);
    }
    // The body must end with the stream: a listing of a damaged file is no listing.
    reader.Finish();
}

}  // namespace

std::string ListFolderOnDiskMessage(const State& st, const std::string& folder) {
    const std::string& drive = SettingsOf(st).PrivateFolderDrive;
    // The drive prefix is cut only when the folder is longer than it. Example: drive + "Letters"
    // becomes "letters" before FormatFolderName.
    std::string t = LCase(folder.size() > drive.size() ? folder.substr(drive.size()) : folder);
    return "\nIT IS USELESS !\n\n" + FormatFolderName(t) + " FOLDER EXISTS ON DISK DRIVE !";
}

std::string FileListRowName(const std::string& storedPath) {
    // As stored and as extraction makes it: changing the case of a name here would show a file
    // that extraction never writes.
    std::string name = storedPath.size() > 3 ? storedPath.substr(3) : std::string();
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::string FileListDateText(FileTime lastWrite) {
    const SystemTime t = FileTimeToSystemTime(lastWrite);
    // Only the hour is unpadded: hour 9 and minute 5 end the text in "9.05", while month and day
    // always take two digits.
    return std::to_string(t.year) + TwoDigits(t.month) + TwoDigits(t.day) + std::to_string(t.hour) + "." +
           TwoDigits(t.minute);
}

void ListFile(State& st, Ui& ui, FolderUi& fui) {
    Listing(st, ui, fui).Run();
}

}  // namespace dorvane
