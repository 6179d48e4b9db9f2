#pragma once
// A record of a wipe or an open whose drive is not there waits under a name of its own beside the
// record's name ("Dorvane.wipe.waiting-" and twelve letters or digits), so that the record's name
// is free for the next close, open or deletion, and no new record ever takes a waiting one's place.
// It goes back to the record's name once its drive is there and that name is free. Each move is one
// rename, synced with the data folder: a kill leaves the record under one of its names, whole.

#include <string>
#include <vector>

#include "core/Ui.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// When a record found waiting is told: at the start (it is tried again at the next one), or at a
// command of the user's, which asks whether to give it up.
enum class RecordMoment { AtStart, AtCommand };

// Moves the record at path to a waiting name, and answers it; throws RuntimeError (the record then
// stays at path).
std::string LetRecordWait(const std::string& path);
// The waiting records of the record at path, in name order.
std::vector<std::string> WaitingRecordsOf(const std::string& path);
// Moves a waiting record back to path; throws RuntimeError (it then stays waiting), also when
// something is at path.
void ReturnWaitingRecord(const std::string& waiting, const std::string& path);
// Removes the record at path durably; throws RuntimeError.
void ForgetRecord(const std::string& path);

// At a command: tells what waits, and where, and asks whether to give it up. A Yes (never the
// default) gives it up: the record at path goes, and nothing it names is ever wiped.
void AskToGiveUpWaiting(State& st, FolderUi& fui, const std::string& path, const std::string& question);

}  // namespace dorvane
