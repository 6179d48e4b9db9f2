#include "platform/Desktop.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>

#include "platform/FileSystem.h"
#include "platform/RecordTrust.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/XdgDirs.h"

namespace dorvane {

namespace {

// mkdir -p, new directories private.
bool MakeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The program path as one quoted argument of an Exec key: "%" doubled (field codes), then
// ", `, $ and \ escaped inside the quotes, then the string escapes of every value on top, so a
// literal backslash ends up as four.
std::string QuotedExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '%')
            quoted += '%';
        else if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\r':
                value += "\\r";
                break;
            default:
                value += c;
        }
    }
    return value;
}

}  // namespace

std::string AutostartFilePath() {
    return XdgBaseDir("XDG_CONFIG_HOME", ".config") + "/autostart/dorvane.desktop";
}

void AddAutostartEntry(const std::string& programPath) {
    try {
        const std::string path = AutostartFilePath();
        if (!MakeDirectories(path.substr(0, path.rfind('/')))) return;
        ReplaceFileAtomically(path,
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Dorvane\n"
                              "Exec=" +
                                  QuotedExecArgument(programPath) +
                                  "\n"
                                  "X-GNOME-Autostart-enabled=true\n");
    } catch (const RuntimeError&) {
        // Autostart is a convenience: failing to register it must not stop the program.
    }
}

void RemoveAutostartEntry() {
    try {
        SysUnlink(AutostartFilePath().c_str());
    } catch (const RuntimeError&) {
    }
}

void RepointAutostartEntry(const std::string& programPath) {
    try {
        // An entry is a few lines; anything larger is not the one this program wrote.
        constexpr std::size_t EntryLimit = 64 * 1024;
        const std::string path = AutostartFilePath();
        const std::optional<std::string> entry = ReadSystemFile(path.c_str(), EntryLimit + 1);
        if (!entry || entry->size() > EntryLimit) return;
        const std::string exec = "Exec=" + QuotedExecArgument(programPath);
        std::string rewritten;
        bool found = false;
        std::size_t start = 0;
        while (start < entry->size()) {
            const std::size_t end = entry->find('\n', start);
            std::string line =
                entry->substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!found && line.rfind("Exec=", 0) == 0) {
                found = true;
                if (line == exec) return;
                line = exec;
            }
            rewritten += line;
            if (end == std::string::npos) break;
            rewritten += '\n';
            start = end + 1;
        }
        if (found)
            ReplaceFileAtomically(path, rewritten);
        else
            AddAutostartEntry(programPath);
    } catch (const RuntimeError&) {
        // As when it is written: a convenience that must not stop the program.
    }
}

std::string ComputerName() {
    char name[HOST_NAME_MAX + 2] = {};
    if (::gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') return name;
    utsname system{};
    if (::uname(&system) == 0 && system.nodename[0] != '\0') return system.nodename;
    return "localhost";
}

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::TryAcquire(const std::string& lockPath) {
    Release();
    int fd;
    do fd = SysOpen(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ELOOP) throw RefusedPath(lockPath, DistrustText(Distrust::NotRegular));
    if (fd < 0) ThrowErrno(errno, "open " + lockPath);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        ThrowErrno(err, "fstat " + lockPath);
    }
    // A lock another user made or linked could keep the program from ever starting, or make it
    // take another's file for its own: refused, and said which and why.
    const Distrust doubt = DistrustOf(info);
    if (doubt == Distrust::NotRegular || doubt == Distrust::OtherOwner || doubt == Distrust::SecondLink) {
        ::close(fd);
        throw RefusedPath(lockPath, DistrustText(doubt));
    }
    int result;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return false;
        ThrowErrno(err, "lock " + lockPath);
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace dorvane
