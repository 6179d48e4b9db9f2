#pragma once
// The program's shared state: every cell that more than one feature reads or writes, grouped by
// concern. One State object lives for the whole process; tests start each case from a fresh one.
// A flag holds -1 for true and 0 for false; settings switches hold 0 or 1.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SecretBytes.h"

namespace dorvane {

// An RGB colour as the windows use it: red in the low byte.
using Color = std::uint32_t;
constexpr Color Rgb(int red, int green, int blue) {
    return static_cast<Color>(red & 0xFF) | static_cast<Color>(green & 0xFF) << 8 |
           static_cast<Color>(blue & 0xFF) << 16;
}

// Written by SaveSettings; read at start-up over the defaults.
struct Settings {
    int LogFileOn = 0;
    int MaskPasswords = 1;
    int StayOnTray = 0;
    int EncryptionStandard = 2;  // 1 Normal, 2 Strong
    int ErasingStandard = 1;     // 0 Off, 1 Regular, 2 Strong, 3 Extra
    int BackgroundRed = 167;
    int BackgroundGreen = 187;
    int BackgroundBlue = 184;
    int OldFilesCount = 2;  // 1 one, 2 five, 3 ten old sessions
    int MemoryClearMinutes = 30;
    int ReadOnlyFolder = 0;
    int AutoShutdown = 1;
    std::string PrivateFolderDrive;     // a root directory with its trailing "/"
    std::string PrivateFolderLocation;  // no trailing "/"
    std::string PersonalSeed = "000000000000";
    std::string DefaultSeed = "000000000000";
};

// Colours, sizes and fixed values set once at start-up, and the state derived from the settings.
struct Look {
    int TrayModeActive = 0;
    Color BackgroundColor = Rgb(167, 187, 184);
    Color BackgroundTextColor = Rgb(0, 0, 0);
    int DefaultBackgroundRed = 167;
    int DefaultBackgroundGreen = 187;
    int DefaultBackgroundBlue = 184;
    int WindowsPlatform = 2;
    Color ButtonFaceColor = Rgb(240, 240, 240);
    Color HoverColor = Rgb(255, 255, 255);
    Color DialogHoverColor = Rgb(255, 255, 248);
    Color ControlBackColor = Rgb(255, 255, 255);
    Color ArchiveBarColor = Rgb(0, 0, 128);
    Color ListBarColor = Rgb(255, 220, 90);
    Color SaveBarColor = Rgb(220, 0, 0);
    Color RestoreBarColor = Rgb(30, 150, 100);
    int BarSegmentHeight = 170;
    int BarWidth = 0;
    int MainFormWidth = 8670;
    int MainFormHeight = 5000;
    int MainFormLeft = 0;
    int MainFormTop = 0;
    int LastWindowLeft = 0;
    int LastWindowTop = 0;
    int ButtonSpacing = 700;
    int PlainFileAttributes = 160;
    int MaxFolderFiles = 16000;
    int MaxFolderDirs = 600;
};

struct Paths {
    std::string WinDir;   // the program's data directory, no trailing "/"
    std::string TempDir;  // the private work directory, with its trailing "/"
    std::string ComputerKey;
    std::string PasswordMemoFile;
    std::string PasswordMemoBackup;
    std::string PasswordManagerPath;
    std::string TempFileName1;
    std::string TempFileName2;
    std::string FillerText;
    std::string RecycleFolderName;
    std::string SystemExtensionsText =
        " System files extensions: 386/dat/dll/drv/ini/lnk/oca/ocx/old/pwa/pwl/pif/scf/sys/vxd ";
    std::string PrivateFolderTitle = "Private Folder";
    std::string WarningTitleSuffix = " Warning";
};

struct Headers {
    std::array<std::string, 257> FileHeaderList{};
    int KnownHeaderCount = 0;
    std::string CurrentFileHeader;
};

// Key material derived from an accepted password.
struct PasswordKeySet {
    SecretBytes EnteredPassword;
    SecretBytes TypedPassword;
    SecretBytes StrongKey;
    int StrongKeyLen = 0;
    SecretBytes NormalKey;
    int NormalKeyLen = 0;
    SecretBytes StrongVerifier;
    int StrongVerifierLen = 0;
    SecretBytes NormalVerifier;
    int NormalVerifierLen = 0;
    int StrongTrailerLen = 0;
    int NormalTrailerLen = 0;
    std::string FolderFileBase;
    // The folder base the keys above were derived for; empty when they belong to no folder (a
    // cancelled dialog, or a password of another kind). A close of the folder open on disk uses
    // the keys only when this names that folder.
    std::string KeysFolderBase;
    SecretBytes MemoPassword;
    SecretBytes ManagerPassword;
};

// The four remembered passwords and the clearing timer.
struct Memory {
    SecretBytes RememberedMemoPassword;     // M
    SecretBytes RememberedFilePassword;     // F
    SecretBytes RememberedFolderPassword;   // P
    SecretBytes RememberedManagerPassword;  // G
    int MemoryInUse = 0;
    int MemoryTimerRunning = 0;
    int MemoryElapsed = 0;
};

struct MemoRecords {
    static constexpr int Count = 64;
    int MemoOpen = 0;
    // The memo file on disk was read or saved in this session: only such a memo may take the
    // backup's place (a memo created just now holds nothing the backup should give way to).
    bool MemoFileProven = false;
    // A memo window (or the password dialog's picker) shows and edits the records below: a memory
    // clear leaves them to it, and its close empties them.
    bool MemoWindowShown = false;
    std::array<SecretBytes, Count> MemoAccounts{};
    std::array<SecretBytes, Count> MemoPasswords{};
    std::array<SecretBytes, Count> MemoDescriptions{};
};

// The password manager's eight rows: a row is used while its base name is not empty.
struct ManagerSlots {
    static constexpr int Count = 8;
    std::array<std::string, Count> ManagerFileBases{};
    std::array<SecretBytes, Count> ManagerPasswords{};
    std::array<std::string, Count> ManagerFolderNames{};
};

// The cells through which a caller and a modal dialog exchange inputs and answers.
struct DialogExchange {
    std::string MessageText;
    int MessageButtons = 1;  // 1 OK, 2 Yes and No
    int MessageAnswer = 0;   // 1 Yes or OK, 2 No, 0 closed otherwise
    int MessageDefault = 1;  // the answer Enter gives: 1 OK or Yes, 2 No
    int EnterMode = 0;       // 0 masked, 1 plain, 2 folder name
    std::string EnterPrompt;
    std::string EnterInitialText;
    SecretBytes EnterText;
    std::string WaitText;
    int WaitStyle = 1;  // 1 strip with percentage, 2 dialog with caption
    int WaitCentreX = 0;
    int WaitCentreY = 0;
    long WaitScaleNum = 1;
    long WaitScaleDen = 1;
    int WaitPercentStep = 0;
    std::string DialogCaption;
    std::string PasswordPrompt;
    int PasswordKind = 0;      // 1 file encryption, 2 Private Folder, 3 password manager, 4 Password Memo
    int EncryptionAction = 0;  // 1 new password, 2 existing password
    int PasswordIsNew = 0;
    int MemoPickAllowed = 0;
    int MemoMenuSource = 0;
    int MemoCaller = 0;
    int MemoryTransferMode = 0;
    SecretBytes MemoryTransferText;
    int ArchiveKind = 0;
    int WipeDialogAnswer = 0;
    std::string DialogFolder;
    int DropSource = 0;
    int DropActionChoice = 0;  // 0 closed, 1 Back, 2 Encode, 3 Decode, 4 Erase
    std::string BrowseFolder;
    std::string OutputFolder;
    std::string WorkFolder;
    int AllowCdromDrive = 0;
    int TitleWindowCount = 0;
};

struct Process {
    int StartedWithFileArgs = 0;
    int EncryptionFormActive = 0;
    int FoldersFormActive = 0;
    int ReturnToMain = 0;
    int DecodeFailed = 0;
    int RecycleWipeOn = 0;
    std::string OpenFolderFileBase;
    std::string LeftOpenFolderBase;
    int AutoOpenRequest = 0;
    // -1 when the folder open on disk was opened or listed from the password manager.
    int OpenedFromManager = 0;
    int ManagerUnlocked = 0;
    // Depth of work that must not be cut short (archiving, wiping, closing a folder); see LongWork.
    int LongWorkRunning = 0;
};

// File lists shared by the encryption windows and the Private Folder.
struct Lists {
    std::vector<std::string> DroppedFiles;
    int DroppedFileCount = 0;
    std::vector<std::string> ListedFiles;
    int ListedFileCount = 0;
    std::vector<std::string> SelectedFiles;
    int SelectedFileCount = 0;
    int ShowSystemFiles = 0;
    int SingleSelection = 0;
    std::string DecodedFileName;
    std::vector<std::string> SessionFiles;
    long SessionFileCount = 0;
    long CurrentFileAttributes = 0;
    std::string PayloadHeader;
    std::string CarrierMarker;
};

struct Help {
    std::string HelpHeading;
    std::array<std::string, 21> HelpTopicTitles{};
    std::array<std::string, 21> HelpTopicTexts{};
    int HelpTopicCount = 0;
};

// Scrambling tables. The values of one cipher step are locals of the routine that takes it, so
// blocks coded side by side share nothing but these read-only tables.
struct CipherState {
    std::vector<std::int32_t> MixTableA;  // entries 1..9000 used
    std::vector<std::int32_t> MixTableB;
    int LzwFinalChunk = 0;
};

// Private Folder sizes fixed for all runs, and the folder's window state.
struct FolderState {
    long FolderChunkSize = 0;
    long FolderBufferSize = 0;
    // The mismatch choice: 0 cancel, 1 changing the folder password, 2 closing an existing folder.
    int FolderPasswordChoice = 0;
    // The old-session picker: -1 after a session was swapped in, 0 after Cancel or a deletion.
    int SessionRecovered = 0;
    // -1 during the pause that ends a close (the window asked to close waits it out).
    int FolderClosePause = 0;
    // What the password manager window was left with: 0 none, 1 delete the plain folder, 2 file
    // list, 3 open, 4 close.
    int ManagerAction = 0;
};

// A listed data file handed to the file list window: row n (from 1; entry 0 unused) of every array
// describes one member, in the stored order until the window sorts them together.
struct FileListCells {
    std::vector<std::string>
        FileListNames;  // the path below the drive, file name upper-cased: letters\old\NOTE.TXT
    std::vector<std::string> FileListSizes;  // decimal digits
    std::vector<std::string> FileListDates;  // "200403079.05": year, month, day, hour, ".", minute
    std::vector<int> FileListIndex;          // the member number, which names its member file
    int FileListCount = 0;
    std::int64_t FileListTotalBytes = 0;
    std::string FileListFolderName;
    // Direction of the next sort of any list: 0 ascending, -1 descending; flips after every sort
    // and lasts for the whole run.
    int SortDescending = 0;
};

struct State {
    ::dorvane::Settings Settings;
    ::dorvane::Look Look;
    ::dorvane::Paths Paths;
    ::dorvane::Headers Headers;
    PasswordKeySet Keys;
    ::dorvane::Memory Memory;
    MemoRecords Memo;
    ManagerSlots Manager;
    DialogExchange Dialog;
    ::dorvane::Process Process;
    ::dorvane::Lists Lists;
    ::dorvane::Help Help;
    CipherState Cipher;
    FolderState Folder;
    FileListCells FileList;
    // The runtime's one random sequence (tables, names, filler text, colour swatches).
    RuntimeRandom Random;
};

}  // namespace dorvane
