#pragma once
// Bringing back an old session of a Private Folder: the Utilities menu's entry, the rows the
// session picker lists (month-first date texts, sorted as texts), and the swap or deletion the
// picker asks for. Renames never replace a file: a swap cut short by a crash leaves the session
// under base + ".tmp", and the next recovery of that base finishes it first.

#include <string>
#include <vector>

#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// The picker lists at most this many sessions: what the rotation can produce.
constexpr int MaxSessionRows = 10;

struct SessionRow {
    std::string file;      // bare name in PrivateFolderLocation
    std::string sizeText;  // the length in bytes, decimal
    std::string dateText;  // "  -     Date:  MM.DD.YYYY      Time:  H.MM", of the last write (UTC)
};

// The date text of a last-write time as the picker shows it.
std::string SessionDateText(int year, int month, int day, int hour, int minute);
// A row as the list shows it: the date text, ten blanks and "(" size " bytes)".
std::string SessionRowText(const SessionRow& row);

// Sorts the rows ascending by date text, compared character code by character code (so the month
// weighs before the year), with the quicksort of an explicit stack.
void SortSessionRows(std::vector<SessionRow>& rows);

// Reads size and time of SessionFiles(1..SessionFileCount) in PrivateFolderLocation (at most
// MaxSessionRows; a file gone since it was listed is left out), sorts them, and writes the sorted
// names back into SessionFiles(1..n) and n into SessionFileCount, so that row k is entry k + 1.
std::vector<SessionRow> LoadSessionRows(State& st);

// A swap that a crash cut short: base.tmp with no data file becomes the data file; beside one it
// takes the first free name of .old, .ol1 ... .ol9, and stays when none is free. Nothing happens
// when there is no base.tmp. Throws RuntimeError when a rename fails.
void FinishLeftoverSwap(const std::string& location, const std::string& base);
// At start: FinishLeftoverSwap for every base whose parked session (base + ".tmp") a killed swap
// left in the encrypted-files location, so that no session stays under a name no list offers.
// Only the holder of the instance lock runs it.
void FinishLeftoverSwaps(State& st);

// Whether the session file holds an empty folder: no more than the coded name (byte 2 is its
// length L; the file is at most L + 1 bytes long). Throws RuntimeError when it cannot be read.
bool SessionHoldsEmptyFolder(const std::string& path);

// The swap: the session becomes the data file, and the data file (when there is one) takes the
// session's name. A leftover swap is finished first. On a failing rename every file gets its
// name back and RuntimeError is thrown.
void SwapInSession(const std::string& location, const std::string& base, const std::string& session);

// The Utilities menu's items, numbered in the menu's order.
enum class FolderUtility {
    Backup = 1,
    LogFile = 2,
    OldSessionRecovery = 3,
};

// Every item first checks the encrypted-files location (false when it is missing, after saying so
// with the File menu's message); Backup and Log file open their submenus on true. Old session
// recovery then refuses while a folder is open, asks the folder password and shows the session
// picker over the base's old sessions.
bool RunFolderUtility(State& st, Ui& ui, FolderUi& fui, FolderUtility utility);

extern const char* const SessionsNotFoundMessage;
extern const char* const RecoverQuestionWithData;
extern const char* const RecoverQuestionWithoutData;
extern const char* const RecoverEmptySessionQuestion;
std::string DeleteSessionQuestion(const std::string& name);
std::string SessionSwapFailedMessage(const std::exception& error);

}  // namespace dorvane
