#include "platform/WorkFiles.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/RuntimeError.h"

namespace dorvane {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

FileIdentity IdentityOf(const FileHandle& file) {
    struct stat info;
    if (::fstat(file.Fd(), &info) != 0) ThrowErrno(errno, "fstat");
    return FileIdentity{info.st_dev, info.st_ino};
}

void RemoveOwnFile(const std::string& path, const FileIdentity& ours) {
    const auto now = IdentityOf(path);
    if (now && *now == ours) ::unlink(path.c_str());
}

FileHandle CreateWorkFile(const std::string& folder, std::string& path) {
    for (int attempt = 0;; ++attempt) {
        unsigned char random[9];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            ThrowErrno(errno, "getrandom");
        std::string name = "~w";
        for (unsigned char r : random) name.push_back("abcdefghijklmnopqrstuvwxyz012345"[r & 31]);
        path = folder + name + ".tmp";
        try {
            return FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrFileAlreadyExists || attempt >= 20) throw;
        }
    }
}

FileHandle CreateAnonymousWorkFile(const std::string& folder) {
    std::string path;
    FileHandle file = CreateWorkFile(folder, path);
    UnlinkFile(path);
    return file;
}

}  // namespace dorvane
