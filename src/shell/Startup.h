#pragma once
// The start-up of the program, step by step: its folders, tables, defaults and settings, the
// version warning, the single-instance check and the repair of an interrupted closing. The steps
// are plain functions on the state; RunStartup calls them in their order.

#include <string>
#include <vector>

#include "core/Ui.h"
#include "core/state/Color.h"
#include "platform/Desktop.h"

namespace dorvane {

struct State;

// What the start-up needs of the windows and of the program's other running instances.
class StartupHost {
  public:
    virtual ~StartupHost() = default;
    // Top-level windows whose title holds text (ignoring case), in this instance and in every other
    // running instance of Dorvane; no other program's windows.
    virtual int CountProgramWindows(const std::string& text) = 0;
    // True while another instance of Dorvane runs (a command-line job, for one).
    virtual bool OtherInstancesRunning() = 0;
    // The splash window. Its first showing loads it, and loading writes a probe file into WinDir
    // (which may throw); showing it again after hiding only shows it.
    virtual void ShowSplash() = 0;
    virtual void HideSplash() = 0;
    virtual void UnloadSplash() = 0;
    virtual Color SystemButtonFace() = 0;
    virtual void ScreenSizeTwips(long& width, long& height) = 0;
    // Puts the program in the notification area; false when there is none to go to.
    virtual bool ShowTray() = 0;
};

// The program's folders and the paths of its files: WinDir and TempDir (created private), the
// default Private Folder drive (the home directory), BrowseFolder and the memo and manager files.
void EstablishFolders(State& st);

// What the start-up sets beyond the state's initial values: the button face from the desktop, the
// header list, the Private Folder sizes and the centred window position.
void SetStartupValues(State& st, Color buttonFace, long screenWidthTwips, long screenHeightTwips);

// "~" + day letters + digit + minute letters + second letters + ".tmp" from the clock.
void MakeTempFileNames(State& st);

// The settings' start-up defaults that depend on the data directory, before the settings file is
// read over them; the others are the state's initial values.
void SetSettingDefaults(State& st);

// The day count of a "MM-DD-YYYY" date text: day + month x 30 - 30 + year x 365.
long VersionDayCount(const std::string& dateText);
// True when the day count of dateText is more than a year (365) past that of buildDate (both
// "MM-DD-YYYY").
bool VersionIsVeryOld(const std::string& dateText, const std::string& buildDate);

// The recycle folder (the home Trash, when it exists), and no files from the command line yet.
void DetectPlatform(State& st);

std::string InstanceLockPath(const State& st);

// What an interrupted writer left: carriers with a partial archive (their records in TempDir) are
// given back as they were, and work files of interrupted saves beside the program's files in
// WinDir are deleted. Only the holder of the instance lock runs it, and only while no other
// instance could be writing; before WipeTempLeftovers, which would take the records.
void RepairInterruptedWrites(State& st);

// Wipes and deletes the work files a crashed instance left in TempDir. Only the holder of the
// instance lock runs it, and only while no other instance could be using them.
void WipeTempLeftovers(State& st, Ui& ui);

// Whether other instances of the program run beside the lock holder (a command-line job, for one).
enum class OtherInstances { None, Running };

// Everything an interrupted run left, finished or undone, in one place, so that the start and every
// test of the next start run the same repairs: a recorded wipe of a closed folder, a closing cut
// short, an interrupted opening, a rotation of old sessions cut between two renames, a restore,
// an old-session swap and a move of the encrypted files cut short, and, only when no other
// instance could still be using them, the work files of interrupted writes and the leftovers in
// TempDir. Only the holder of the instance lock calls it. Each repair that changes what the user
// sees says so in one box.
void RepairAfterInterruption(State& st, Ui& ui, OtherInstances others = OtherInstances::None);

// The program file and the files named after it, already absolute.
struct StartupCommandLine {
    std::string ProgramPath;
    std::vector<std::string> Files;
};

// The whole start-up. Returns when the program is to go on: TrayModeActive says whether the main
// window is shown (0) or the program lives in the tray. Ends the process on a declined version
// warning, a second instance (the lock is held, or another instance is registered, a start with
// files among them) or too many program windows, and through FatalError on any error.
// buildDate ("MM-DD-YYYY") is the day the running program was built. A start with files ends the
// start-up after the platform step with StartedWithFileArgs set and the files in the drop list: it
// takes no instance lock and repairs and wipes nothing, so that it can run beside an instance.
void RunStartup(State& st, Ui& ui, StartupHost& host, InstanceLock& lock, const std::string& buildDate,
                const StartupCommandLine& commandLine = {});

}  // namespace dorvane
