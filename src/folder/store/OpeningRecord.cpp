#include "folder/store/OpeningRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>

#include "core/RecordPaths.h"
#include "core/RecordsAside.h"
#include "core/State.h"
#include "folder/store/FolderUi.h"
#include "folder/store/FolderWipe.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"

namespace dorvane {

namespace {

std::string RecordPath(const State& st) {
    return st.Paths.WinDir + "/Dorvane.opening";
}

}  // namespace

void RecordPendingOpening(const State& st, const std::string& staging) {
    ReplaceFileAtomically(RecordPath(st), staging + '\n');
}

void RecordOpening(const State& st, const std::string& staging) {
    struct stat info {};
    if (SysLstat(staging.c_str(), &info) != 0) ThrowErrno(errno, "lstat " + staging);
    std::ostringstream text;
    text << staging << '\n'
         << static_cast<unsigned long long>(info.st_dev) << '\n'
         << static_cast<unsigned long long>(info.st_ino) << '\n';
    ReplaceFileAtomically(RecordPath(st), text.str());
}

void ForgetOpening(const State& st) {
    try {
        const std::string record = RecordPath(st);
        if (PathExists(record)) UnlinkFile(record);
        FsyncDirectory(st.Paths.WinDir);
    } catch (const RuntimeError&) {
    }
}

void SweepInterruptedOpening(State& st, Ui& ui) {
    const std::string record = RecordPath(st);
    if (!PathExists(record)) return;
    const std::optional<std::string> text = ReadTrustedRecord(st, record, 65536);
    if (!text) return;
    std::istringstream lines(*text);
    std::string staging;
    unsigned long long device = 0, inode = 0;
    struct stat info {};
    if (!std::getline(lines, staging) || staging.empty()) {
        ForgetOpening(st);
        return;
    }
    if (!IsStagingFolderPath(st, staging)) {
        SetRecordAside(st, record, NamesForeignPath);
        return;
    }
    if (!(lines >> device >> inode)) {
        // Made (perhaps) but not yet filled: rmdir refuses anything that is not an empty directory.
        if (SysLstat(staging.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) SysRmdir(staging.c_str());
        ForgetOpening(st);
        return;
    }
    if (SysLstat(staging.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        static_cast<unsigned long long>(info.st_dev) == device &&
        static_cast<unsigned long long>(info.st_ino) == inode) {
        StartupFolderUi fui(st, ui);
        DeleteFolders(st, ui, fui, staging);
        // Still there: the next start tries again.
        if (PathExists(staging)) return;
    }
    ForgetOpening(st);
}

}  // namespace dorvane
