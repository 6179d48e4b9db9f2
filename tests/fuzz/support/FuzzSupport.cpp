/*
 * Gives every fuzz target its scratch folder, its file helpers and its prepared state.
 * Scratch::Get builds the one Scratch of the process on first use. That Scratch is a private
 * temporary folder holding only "scratch", with HOME and DORVANE_HOME pointed inside it, the clock
 * fixed, and an exit handler that removes it all. A target calls Clean before each input and lets
 * its reader run. It then uses NamesIn, TreeBelow and RequireNothingOutside to see what the reader
 * left. PreparedState builds one state once and returns a copy on each call, so no target's
 * changes reach the next input.
 */
#include "support/FuzzSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/State.h"
#include "core/Text.h"
#include "crypto/FileHeader.h"
#include "crypto/MixTables.h"
#include "fileenc/ArchiveFormat.h"
#include "platform/Clock.h"
#include "platform/DataDirs.h"

namespace dorvane::fuzz {

namespace fs = std::filesystem;

// stderr is flushed before abort, since abort does not flush stdio buffers. The abort is what
// makes libFuzzer keep the input as a crash.
void Fail(const std::string& what) {
    std::fprintf(stderr, "\n*** broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

Scratch& Scratch::Get() {
    static Scratch scratch;
    return scratch;
}

Scratch::Scratch() {
    std::string pattern = (fs::temp_directory_path() / "dorvane-fuzz-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the buffer, hence pattern.data(). The outer folder it
    // makes is private and is meant to hold only "scratch", so anything that appears beside it has
    // escaped the scratch.
    if (!mkdtemp(pattern.data())) Fail("cannot make the scratch folder");
    outer_ = pattern;
    root_ = outer_ + "/scratch";
    if (::mkdir(root_.c_str(), 0700) != 0) Fail("cannot make the scratch folder");
    // The program's data folder and home both resolve inside the scratch, and the XDG variables
    // are unset so nothing falls back to the real user's folders.
    setenv("DORVANE_HOME", (root_ + "/home").c_str(), 1);
    setenv("HOME", (root_ + "/user").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    // A fixed clock keeps any time-stamped output the same on every run.
    SetClockForTests(LocalDateTime{2005, 3, 7, 14, 5, 9});
    // The scratch goes with the process when it ends normally. The path is kept apart: this
    // object is gone by the time the handler runs.
    static const std::string* const outerAtExit = new std::string(outer_);
    // Permissions are reopened first because a read-only folder cannot have its entries removed by
    // remove_all. Links are skipped because chmod follows them and could reach outside the
    // scratch.
    std::atexit([] {
        std::error_code ec;
        const std::string& outer = *outerAtExit;
        for (auto it = fs::recursive_directory_iterator(outer, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink()) ::chmod(it->path().c_str(), 0700);
        fs::remove_all(outer, ec);
    });
    Clean();
}

// This runs the same chmod pass as the exit handler, so read-only files and folders left by the
// last input can be removed. Only the entries of root are removed; root itself stays.
void Scratch::Clean() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_symlink()) ::chmod(it->path().c_str(), 0700);
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry.path());
    Dir("user");
    WinDir();
    TempDir();
}

// The mkdir result is ignored, so an existing folder is fine and the path is returned either way.
std::string Scratch::Dir(const std::string& name) const {
    const std::string path = root_ + "/" + name;
    ::mkdir(path.c_str(), 0700);
    return path;
}

void Scratch::RequireNothingOutside() const {
    const std::vector<std::string> beside = NamesIn(outer_);
    // The outer listing must be exactly {"scratch"}. A file from a ".." name, or any stray entry,
    // fails here.
    if (beside != std::vector<std::string>{"scratch"}) Fail("a file was written outside the scratch folder");
    for (const auto& entry : fs::recursive_directory_iterator(root_))
        if (entry.is_symlink()) Fail("a link was made: " + entry.path().string());
}

void WriteFile(const std::string& path, std::string_view bytes) {
    // trunc makes a shorter input fully replace a longer file written earlier.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error_code, a missing folder ends the loop and gives an empty list instead of
    // throwing. The sort lets callers compare against literal vectors.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TreeBelow(const std::string& dir) {
    std::vector<std::string> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // This strips dir and the slash after it, so dir must have no trailing "/". For example,
        // with dir "/s/drive", the entry "/s/drive/Docs/a.txt" becomes "Docs/a.txt". A link to a
        // folder gets no "/".
        std::string relative = it->path().string().substr(dir.size() + 1);
        if (it->is_directory() && !it->is_symlink()) relative += "/";
        entries.push_back(relative);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

State PreparedState() {
    static const State prepared = [] {
        // Touching Scratch first makes sure the scratch and its environment variables exist before
        // WinDir, TempDir and HomeDir are called.
        Scratch::Get();
        State st;
        st.Paths.WinDir = WinDir();
        st.Paths.TempDir = TempDir();
        st.Settings.PrivateFolderDrive = HomeDir();
        st.Settings.PrivateFolderLocation = st.Paths.WinDir;
        InitFileHeaders(st.Headers);
        InitMixTables(st.Cipher, st.Random);
        InitFolderSizes(st.Folder);
        InitArchiveMarkers(st.Lists);
        st.Paths.ComputerKey = "fuzzhost";
        st.Paths.TempFileName2 = "~ah2fjkl.tmp";
        // The filler text is 512 characters of "Qx7" repeated.
        for (int i = 0; i < 512; ++i) st.Paths.FillerText.push_back("Qx7"[i % 3]);
        return st;
    }();
    return prepared;
}

}  // namespace dorvane::fuzz
