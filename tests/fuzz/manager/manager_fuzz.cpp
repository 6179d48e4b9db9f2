// The password manager file, read under a fixed global password, in its current and its older
// form. The reader never throws, never changes the file, answers rows only for a file it accepts,
// every row it accepts is well formed, and the rows save and read back alike.
#include <string>

#include "core/RecordPaths.h"
#include "core/State.h"
#include "folder/manager/ManagerFile.h"
#include "support/FuzzSupport.h"

namespace dorvane::fuzz {

namespace {

bool AllEmpty(const ManagerSlots& s) {
    for (int i = 0; i < ManagerSlots::Count; ++i)
        if (!s.ManagerFileBases[i].empty() || !s.ManagerPasswords[i].empty() ||
            !s.ManagerFolderNames[i].empty())
            return false;
    return true;
}

bool SameRows(const ManagerSlots& a, const ManagerSlots& b) {
    for (int i = 0; i < ManagerSlots::Count; ++i)
        if (a.ManagerFileBases[i] != b.ManagerFileBases[i] ||
            a.ManagerPasswords[i] != b.ManagerPasswords[i] ||
            a.ManagerFolderNames[i] != b.ManagerFolderNames[i])
            return false;
    return true;
}

}  // namespace

void CheckOne(std::string_view input) {
    Scratch& scratch = Scratch::Get();
    scratch.Clean();
    State st = PreparedState();
    static const std::string global = "Global-pw 7";
    const std::string path = st.Paths.WinDir + "/Dorvane.pwa";
    WriteFile(path, input);

    const ManagerReadResult read = ReadManagerFile(st, path, global);
    scratch.RequireNothingOutside();
    Require(ReadFile(path) == input, "the manager reader changed the file");
    Require(NamesIn(st.Paths.WinDir) == std::vector<std::string>{"Dorvane.pwa", "tmp"},
            "the manager reader left a file");
    Require(read.Status != ManagerReadStatus::Unreadable, "a readable manager file reported unreadable");
    if (read.Status != ManagerReadStatus::Ok && read.Status != ManagerReadStatus::OkOlderForm) {
        Require(AllEmpty(read.Slots), "a refused manager file answered rows");
        return;
    }
    for (int i = 0; i < ManagerSlots::Count; ++i)
        Require(read.Slots.ManagerFileBases[i].empty() || IsFolderFileBase(read.Slots.ManagerFileBases[i]),
                "a row with a base name no folder password gives");
    WriteFile(path, ManagerSavedBytes(st, global, read.Slots));
    const ManagerReadResult again = ReadManagerFile(st, path, global);
    Require(again.Status == ManagerReadStatus::Ok && SameRows(again.Slots, read.Slots),
            "accepted manager rows do not save and read back alike");
}

}  // namespace dorvane::fuzz
