#pragma once
// The Private Folder window's "Log file" submenu: deleting a folder's activity log, and showing it
// in the log viewer. The folder is the one open on disk, or the one whose data file a password
// names.

#include <string>
#include <string_view>
#include <vector>

#include "core/FolderSubmenus.h"
#include "core/Ui.h"
#include "core/state/Paths.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// Delete removes the log after a confirmation, Show shows it. The window stays disabled from the
// password check (or from the start, with a folder open) to the end; FolderFileBase is emptied
// when a delete or a show ends.
void ManageLogFile(State& st, Ui& ui, FolderUi& fui, FolderLogFileCommand command);

// The log's path in the data directory: WinDir/base.log.
std::string FolderLogPath(const Paths& paths, const std::string& base);

// The lines of a log as the viewer lists them, in file order: each ends at CR LF, LF or CR (a line
// end is not part of the line), and a last line without an end counts when it is not empty. Reads
// a regular file only, never through a symlink; throws RuntimeError when it cannot be read.
std::vector<std::string> ReadLogLines(const std::string& path);

// The viewer's caption: "--->  " base ".log".
std::string LogViewerCaption(std::string_view base);
// What the viewer's copy puts on the clipboard: the caption, CR LF, an empty line, then every row
// ended by CR LF. "" for no rows (the copy then does nothing).
std::string LogClipboardText(std::string_view base, const std::vector<std::string>& rows);

}  // namespace dorvane
