/*
 * Creates a uniquely named directory under the system temp path and points DORVANE_HOME at its
 * "home" subdirectory. On destruction it removes the tree and restores or unsets the previous
 * value.
 */
#include "support/TempHome.h"

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dorvane::testing {

TempHome::TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorvane-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern holds the created name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    if (const char* old = std::getenv("DORVANE_HOME")) {
        hadHome_ = true;
        oldHome_ = old;
    }
    setenv("DORVANE_HOME", (dir_ + "/home").c_str(), 1);
}

TempHome::~TempHome() {
    std::error_code ec;
    // Tests may leave read-only files and folders: make everything removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Symlinks are skipped because chmod would change the permissions of their targets, which
        // may lie outside the tree.
        if (!it->is_symlink()) chmod(it->path().c_str(), 0700);
    }
    // Errors go into ec, so cleanup failures are ignored rather than thrown from the destructor.
    std::filesystem::remove_all(dir_, ec);
    if (hadHome_)
        setenv("DORVANE_HOME", oldHome_.c_str(), 1);
    else
        unsetenv("DORVANE_HOME");
}

void TempHome::WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or a short write both leave the stream failed, so both are reported here.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string TempHome::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace dorvane::testing
