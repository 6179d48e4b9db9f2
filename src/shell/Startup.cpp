#include "shell/Startup.h"

#include "shell/CommandLineFiles.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/RecordsAside.h"
#include "core/SettingsAside.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/WindowRules.h"
#include "core/WorkFileRecord.h"
#include "core/state/CipherState.h"
#include "core/state/DialogExchange.h"
#include "core/state/FolderState.h"
#include "core/state/Headers.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "crypto/CipherTables.h"
#include "crypto/FileHeader.h"
#include "crypto/MixTables.h"
#include "fileenc/ArchiveFormat.h"
#include "fileenc/CarrierRecord.h"
#include "fileenc/RecycleButton.h"
#include "fileenc/WipeFile.h"
#include "folder/SessionRecovery.h"
#include "folder/backup/RestoreFinish.h"
#include "folder/store/OpeningRecord.h"
#include "folder/store/RecordedWipe.h"
#include "folder/store/RotationJournal.h"
#include "folder/tools/MoveJournal.h"
#include "platform/Clock.h"
#include "platform/DataDirs.h"
#include "platform/Drives.h"
#include "platform/ErrorNumber.h"
#include "platform/FileSystem.h"
#include "platform/RecordTrust.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"
#include "shell/CommandLineFiles.h"
#include "shell/InterruptedClose.h"
#include "shell/SettingsFile.h"
#include "shell/TrayMode.h"

namespace dorvane {

namespace {

constexpr const char* ProgramName = "Dorvane";
constexpr int MaxProgramWindows = 6;
// A program is old a year after its build, not from a fixed day: a fixed day would greet every
// user of a newer build with the warning.
constexpr long DaysUntilVeryOld = 365;
constexpr int SplashMilliseconds = 1000;
constexpr int FillerTextLength = 512;

constexpr const char* VeryOldMessage =
    "\nWARNING: THIS Dorvane VERSION IS VERY OLD!\nI SUGGEST DOWNLOADING A NEW PROGRAM VERSION.\n"
    "REMEMBER IMPORTANCE OF YOUR PRIVACY!\nDO YOU WANT TO CONTINUE ANYWAY?";
constexpr const char* AlreadyRunningMessage = "An instance of Dorvane is running already !";

int Digit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// The runtime's Mid$ for the two-digit fields of the clock texts (1-based).
int TwoDigits(const std::string& text, std::size_t position) {
    if (text.size() < position + 1) return 0;
    return Digit(text[position - 1]) * 10 + Digit(text[position]);
}

// The program cannot run without writing its data folder, but nothing in it is damaged: the user
// is told which folder refuses and why, and no file there is deleted.
[[noreturn]] void EndForUnwritableDataFolder(State& st, Ui& ui, long code) {
    ShowMessage(st, ui,
                "\n\nDorvane CANNOT WRITE ITS DATA FOLDER:\n" + PathsOf(st).WinDir + "\n\n" +
                    UCase(RuntimeErrorText(code)) + " !");
    WriteErrorLog(st, code);
    EndProgram(ui, 1);
}

// A folder of the program's, or its lock, that is not the user's own: the program does not run on
// it, and says which and why (in the log too, where the data folder is the one that was accepted).
[[noreturn]] void EndForRefusedPath(State& st, Ui& ui, const RefusedPath& refused) {
    ShowMessage(st, ui,
                "\n\nDorvane CANNOT USE ITS FILE OR FOLDER:\n" + refused.Path() + "\n\nIT " +
                    refused.Reason() + " !");
    WriteErrorLogLine(st, "Not used, " + refused.Reason() + ": " + refused.Path());
    EndProgram(ui, 1);
}

}  // namespace

void EstablishFolders(State& st) {
    Paths& p = PathsOf(st);
    p.WinDir = WinDir(p.WinDirWasOpen);
    p.TempDir = TempDir(p.TempDirWasOpen);
    SettingsOf(st).PrivateFolderDrive = HomeDir();
    DialogOf(st).BrowseFolder = SettingsOf(st).PrivateFolderDrive;
    p.PasswordManagerPath = p.WinDir + "/Dorvane.pwa";
    p.PasswordMemoFile = p.WinDir + "/Dorvane.mem";
    p.PasswordMemoBackup = p.WinDir + "/Dorvane.mbk";
}

void SetStartupValues(State& st, Color buttonFace, long screenWidthTwips, long screenHeightTwips) {
    // The fixed start values are the state's own initial values; only what depends on the machine
    // or on a table is set here.
    Look& look = LookOf(st);
    look.ButtonFaceColor = buttonFace;
    InitFileHeaders(HeadersOf(st));
    InitFolderSizes(FolderOf(st));
    look.MainFormTop = static_cast<int>(RoundHalfEven(static_cast<double>(screenHeightTwips) / 2 -
                                                      static_cast<double>(look.MainFormHeight) / 2));
    look.MainFormLeft = static_cast<int>(RoundHalfEven(static_cast<double>(screenWidthTwips) / 2 -
                                                       static_cast<double>(look.MainFormWidth) / 2));
}

void MakeTempFileNames(State& st) {
    const std::string date = DateText();
    const std::string time = TimeText();
    auto letter = [](char digit, int base) { return static_cast<char>(base + Digit(digit)); };
    std::string letters;
    letters += letter(date.at(3), 97);
    letters += letter(date.at(4), 97);
    std::string tail;
    tail += letter(time.at(3), 102);
    tail += letter(time.at(4), 102);
    tail += letter(time.at(time.size() - 2), 107);
    tail += letter(time.at(time.size() - 1), 107);
    PathsOf(st).TempFileName2 = "~" + letters + "2" + tail + ".tmp";
}

void SetSettingDefaults(State& st) {
    // The other defaults are the state's initial values; this one depends on the data directory.
    SettingsOf(st).PrivateFolderLocation = PathsOf(st).WinDir;
}

long VersionDayCount(const std::string& dateText) {
    const long month = TwoDigits(dateText, 1);
    const long day = TwoDigits(dateText, 4);
    const std::string year = dateText.size() >= 4 ? dateText.substr(dateText.size() - 4) : dateText;
    return day + month * 30 - 30 + static_cast<long>(Val(year)) * 365;
}

bool VersionIsVeryOld(const std::string& dateText, const std::string& buildDate) {
    return VersionDayCount(dateText) > VersionDayCount(buildDate) + DaysUntilVeryOld;
}

void DetectPlatform(State& st) {
    DetectRecycleBin(st);
    ProcessOf(st).StartedWithFileArgs = false;
}

std::string InstanceLockPath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.lock";
}

void RepairInterruptedWrites(State& st) {
    RepairInterruptedCarriers(st);
    const std::vector<DirEntry> entries = ListDirectoryOrNothing(PathsOf(st).WinDir);
    for (const DirEntry& entry : entries) {
        if (!entry.isRegular || !IsWorkFileName(entry.name)) continue;
        // Unlinked, never wiped: such a name may be a second link to the memo itself.
        try {
            UnlinkFile(PathsOf(st).WinDir + "/" + entry.name);
        } catch (const RuntimeError&) {
        }
    }
}

void WipeTempLeftovers(State& st, Ui& ui) {
    const std::vector<DirEntry> entries = ListDirectoryOrNothing(PathsOf(st).TempDir);
    for (const DirEntry& entry : entries) {
        if (!entry.isRegular || IsSetAsideName(entry.name)) continue;
        const std::string path = PathsOf(st).TempDir + entry.name;
        // A second name of a user's file, or another user's file, is no leftover of ours to wipe.
        if (!OwnFileOrSetAside(st, path)) continue;
        WipeFile(st, ui, path, WipeOnly);
        KillFileSafe(st, ui, path);
    }
}

void RepairAfterInterruption(State& st, Ui& ui, OtherInstances others) {
    FinishInterruptedWipe(st, ui);
    RepairInterruptedClose(st, ui);
    SweepInterruptedOpening(st, ui);
    // Undoing a rotation brings the newest old session back, which a closing marker still there
    // would take for the data file's previous state: the rotation waits for the marker's repair.
    const bool markerWaits = InterruptedCloseMarkerMayExist(st);
    const bool rotationWaits = !markerWaits && FinishInterruptedRotations(st, ui);
    // A marker or journal left waiting keeps the note: the settings in force are still not the user's.
    TellSettingsSetAside(st, ui, markerWaits || rotationWaits);
    FinishInterruptedRestores(st, ui);
    FinishLeftoverSwaps(st);
    FinishInterruptedMove(st, ui);
    if (others == OtherInstances::None) {
        RepairInterruptedWrites(st);
        SweepRecordedWorkFiles(st);
        WipeTempLeftovers(st, ui);
    }
    TellRecordsSetAside(st, ui);
}

void RunStartup(State& st, Ui& ui, StartupHost& host, InstanceLock& lock, const std::string& buildDate,
                const StartupCommandLine& commandLine) {
    try {
        // The program's own folders come first, so that whatever fails later is logged there and
        // nothing is written anywhere else.
        EstablishFolders(st);
        try {
            ProbeWriteFile(PathsOf(st).WinDir);
        } catch (const RuntimeError& e) {
            EndForUnwritableDataFolder(st, ui, e.Number());
        }
        InitCipherTables();

        if (host.CountProgramWindows(ProgramName) > MaxProgramWindows) EndProgram(ui, 0);

        host.ShowSplash();
        ui.LetEventsRun();

        long screenWidth = 0, screenHeight = 0;
        host.ScreenSizeTwips(screenWidth, screenHeight);
        SetStartupValues(st, host.SystemButtonFace(), screenWidth, screenHeight);
        MakeTempFileNames(st);
        SetSettingDefaults(st);
        InitMixTables(CipherOf(st), RandomOf(st));
        PathsOf(st).ComputerKey = LCase(ComputerName());
        PathsOf(st).FillerText = RandomAlnum(st, FillerTextLength, 0);
        InitArchiveMarkers(ListsOf(st));

        ReadSettings(st, ui);
        SetBackgroundColors(SettingsOf(st), LookOf(st));

        if (VersionIsVeryOld(DateText(), buildDate)) {
            host.HideSplash();
            if (ShowMessage(st, ui, VeryOldMessage, MessageKind::YesActs) != Answer::Yes) ui.EndProcess(0);
            host.ShowSplash();
        }

        DetectPlatform(st);

        if (TakeCommandLineFiles(st, commandLine.ProgramPath, commandLine.Files)) {
            ProcessOf(st).StartedWithFileArgs = true;
            host.UnloadSplash();
            ui.LetEventsRun();
            return;
        }

        ui.Sleep(SplashMilliseconds);
        host.UnloadSplash();
        ui.LetEventsRun();

        // The lock before the repair: a second instance must never touch a closing that the first
        // one may still be writing. A start with files holds no lock but is registered: beside it,
        // too, this start is the second instance.
        if (!lock.TryAcquire(InstanceLockPath(st)) || host.OtherInstancesRunning()) {
            lock.Release();
            host.UnloadSplash();
            ui.ShowInfoBox(ProgramName, AlreadyRunningMessage, true);
            EndProgram(ui, 0);
        }
        RepairAfterInterruption(
            st, ui, host.OtherInstancesRunning() ? OtherInstances::Running : OtherInstances::None);

        if (LookOf(st).TrayModeActive) RepointAutostart();
        if (LookOf(st).TrayModeActive && !host.ShowTray()) LookOf(st).TrayModeActive = false;
    } catch (const RefusedPath& refused) {
        EndForRefusedPath(st, ui, refused);
    } catch (const RuntimeError& e) {
        FatalError(st, ui, e.Number());
    } catch (const std::bad_alloc& e) {
        FatalError(st, ui, ErrorNumberOf(e));
    } catch (const std::logic_error& e) {
        FatalError(st, ui, ErrorNumberOf(e));
    }
}

}  // namespace dorvane
