#include "platform/OpenDirectory.h"

#include <fcntl.h>

#include "platform/SystemCalls.h"

namespace dorvane {

std::pair<int, const char*> OpenDirectory::Of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return {AT_FDCWD, path.c_str()};
    if (path.compare(0, slash, path_) != 0 || path_.size() != slash) {
        Close();
        path_.assign(path, 0, slash);
        // O_PATH: not an open of contents, which the fault plan counts; no symlink at the end.
        fd_ = SysOpenPath(path_.c_str(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd_ < 0) return {AT_FDCWD, path.c_str()};
    return {fd_, path.c_str() + slash + 1};
}

void OpenDirectory::Close() {
    if (fd_ >= 0) SysClose(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace dorvane
