#include "platform/DataDirs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Paths.h"
#include "platform/RecordTrust.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/XdgDirs.h"

namespace dorvane {

namespace {

// An environment value, or "" when unset or empty.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// mkdir -p with mode 0700 for every directory it creates; existing ones are left as they are.
void MakeDirectories(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) throw RuntimeError(ErrPathFileAccess, path + " is not a directory");
        return;
    }
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            ThrowErrno(errno, "mkdir " + part);
        }
        if (slash == std::string::npos) break;
    }
    if (::stat(path.c_str(), &info) != 0) ThrowErrno(errno, "stat " + path);
    if (!S_ISDIR(info.st_mode)) throw RuntimeError(ErrPathFileAccess, path + " is not a directory");
}

}  // namespace

// The names in a folder of the program's (folder bases, logs, work files, sockets) are nobody
// else's business. Checked and fixed through one descriptor, so the name cannot be swapped in
// between. Whether others could write it before tells whether anything found in it may be taken
// as the program's own.
bool MakeFolderPrivate(const std::string& dir) {
    const int fd = SysOpen(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat link {};
        // A link to a folder answers ENOTDIR to O_DIRECTORY | O_NOFOLLOW.
        if (err == ELOOP || (err == ENOTDIR && ::lstat(dir.c_str(), &link) == 0 && S_ISLNK(link.st_mode)))
            throw RefusedPath(dir, "IS A SYMBOLIC LINK");
        if (err == ENOTDIR) throw RefusedPath(dir, "IS NOT A FOLDER");
        ThrowErrno(err, "open " + dir);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0) ThrowErrno(errno, "fstat " + dir);
    if (!S_ISDIR(info.st_mode)) throw RefusedPath(dir, "IS NOT A FOLDER");
    if (info.st_uid != ::geteuid()) throw RefusedPath(dir, "IS OWNED BY ANOTHER USER");
    if ((info.st_mode & 07777) != 0700 && SysFchmod(fd, 0700) != 0)
        throw RefusedPath(dir, "CANNOT BE MADE PRIVATE (" + std::string(std::strerror(errno)) + ")");
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

void SetPrivateUmask() {
    ::umask(077);
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (home.empty()) {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir) {
            home = found->pw_dir;
        }
    }
    if (home.empty()) throw RuntimeError(ErrPathNotFound, "no home directory");
    home = WithoutTrailingSlashes(home);
    AddTrailingSlash(home);
    return home;
}

std::string WinDir() {
    bool wasOpen = false;
    return WinDir(wasOpen);
}

std::string WinDir(bool& wasOpen) {
    std::string dir = WithoutTrailingSlashes(Env("DORVANE_HOME"));
    if (dir.empty()) dir = XdgBaseDir("XDG_DATA_HOME", ".local/share") + "/dorvane";
    MakeDirectories(dir);
    wasOpen = MakeFolderPrivate(dir);
    return dir;
}

std::string TempDir() {
    bool wasOpen = false;
    return TempDir(wasOpen);
}

std::string TempDir(bool& wasOpen) {
    std::string dir;
    const std::string home = WithoutTrailingSlashes(Env("DORVANE_HOME"));
    if (!home.empty()) {
        dir = JoinFolder(home, "tmp");
    } else {
        dir = XdgBaseDir("XDG_CACHE_HOME", ".cache") + "/dorvane/tmp";
    }
    const auto slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0) MakeDirectories(dir.substr(0, slash));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) ThrowErrno(errno, "mkdir " + dir);

    wasOpen = MakeFolderPrivate(dir);
    return dir + "/";
}

}  // namespace dorvane
