#pragma once
// What every fuzz target shares: the check that stops a run, one scratch folder per process that
// holds the program's data directory and every file a target writes, and a state prepared as
// start-up prepares it. The libFuzzer entry and the replay driver both call the target's CheckOne,
// so what must hold is written once.

#include <string>
#include <string_view>
#include <vector>

namespace dorvane {
struct State;
}

namespace dorvane::fuzz {

// The one function each target defines: feeds input to its reader and checks what must hold.
void CheckOne(std::string_view input);

// Prints what broke and aborts: libFuzzer keeps the input as a crash, the replay test fails.
[[noreturn]] void Fail(const std::string& what);
inline void Require(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// The scratch folder of this process. It lies alone in a private folder of its own, so a file
// written beside it (through a ".." in a stored name) is seen. DORVANE_HOME points into it. The
// process keeps its working folder: libFuzzer reads and writes its corpus through relative paths.
class Scratch {
  public:
    static Scratch& Get();
    // Empties the scratch folder and makes the data and work folders again.
    void Clean();
    // A folder of the scratch, made when missing; no trailing "/".
    std::string Dir(const std::string& name) const;
    const std::string& Root() const { return root_; }
    // Fails when anything but the scratch folder lies in the outer folder, or when a link was made
    // anywhere inside the scratch.
    void RequireNothingOutside() const;

  private:
    Scratch();
    std::string outer_;
    std::string root_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Names of a folder, bytewise sorted; empty when it does not exist.
std::vector<std::string> NamesIn(const std::string& dir);
// Every entry below dir as "relative path" (folders end with "/"), sorted.
std::vector<std::string> TreeBelow(const std::string& dir);

// A copy of the state start-up leaves before any window: paths into the scratch home, headers,
// cipher tables, folder sizes, filler text, archive markers. The clock is fixed.
State PreparedState();

}  // namespace dorvane::fuzz
