/*
 * Reports which of Wiring's std::function entries are still empty and turns any such gap into an
 * exception. UnwiredEntries tests each entry against a fixed table of names, and RequireEveryEntry
 * calls it and throws when that list is not empty. Two compile-time checks tie the table to the
 * struct. One compares the struct's size with one reference plus EntryCount functions, and the
 * other compares the table's length with EntryCount. An entry added to Wiring therefore stops the
 * build until both the count and the table include it.
 */
#include "core/forms/Wiring.h"

#include <iterator>
#include <stdexcept>
#include <utility>

namespace dorvane {

namespace {

// The number of std::function entries in Wiring, shared by the size check below and the length
// check in UnwiredEntries.
constexpr std::size_t EntryCount = 24;

// A new entry makes the wiring grow by one std::function: add it to the list below as well.
static_assert(sizeof(Wiring) == sizeof(MemoryDisplay*) + EntryCount * sizeof(std::function<void()>),
              "every entry of Wiring is listed in UnwiredEntries");

}  // namespace

std::vector<std::string> UnwiredEntries(const Wiring& w) {
    // A std::function converts to false while it holds no target, so each pair records whether
    // that entry was assigned. The names are reported in the order of this table.
    const std::pair<const char*, bool> entries[] = {
        {"ShowHelp", static_cast<bool>(w.ShowHelp)},
        {"ShowEncryptionHelp", static_cast<bool>(w.ShowEncryptionHelp)},
        {"ShowPasswordDialog", static_cast<bool>(w.ShowPasswordDialog)},
        {"ForgetRefusedPassword", static_cast<bool>(w.ForgetRefusedPassword)},
        {"ShowMemoryStatus", static_cast<bool>(w.ShowMemoryStatus)},
        {"ShowDriveChooser", static_cast<bool>(w.ShowDriveChooser)},
        {"OpenPasswordMemo", static_cast<bool>(w.OpenPasswordMemo)},
        {"ChangeMemoPassword", static_cast<bool>(w.ChangeMemoPassword)},
        {"EraseMemo", static_cast<bool>(w.EraseMemo)},
        {"PickFromMemo", static_cast<bool>(w.PickFromMemo)},
        {"OpenEncryption", static_cast<bool>(w.OpenEncryption)},
        {"OpenFolders", static_cast<bool>(w.OpenFolders)},
        {"UnloadEncryption", static_cast<bool>(w.UnloadEncryption)},
        {"UnloadFolders", static_cast<bool>(w.UnloadFolders)},
        {"HandleDroppedFiles", static_cast<bool>(w.HandleDroppedFiles)},
        {"OpenPasswordManager", static_cast<bool>(w.OpenPasswordManager)},
        {"ErasePasswordManager", static_cast<bool>(w.ErasePasswordManager)},
        {"FolderBackup", static_cast<bool>(w.FolderBackup)},
        {"FolderLogFile", static_cast<bool>(w.FolderLogFile)},
        {"HideMainWindow", static_cast<bool>(w.HideMainWindow)},
        {"ShowMainWindow", static_cast<bool>(w.ShowMainWindow)},
        {"StartInTray", static_cast<bool>(w.StartInTray)},
        {"SetTrayMenusEnabled", static_cast<bool>(w.SetTrayMenusEnabled)},
        {"CloseOtherInstances", static_cast<bool>(w.CloseOtherInstances)},
    };
    // Keeps the table and the struct in step: with the size check above, one entry left out of
    // this table stops the build.
    static_assert(std::size(entries) == EntryCount);
    std::vector<std::string> unwired;
    for (const auto& [name, wired] : entries)
        if (!wired) unwired.emplace_back(name);
    return unwired;
}

// Joins the empty names with ", ". With EraseMemo and StartInTray empty, the message reads
// "windows left unwired: EraseMemo, StartInTray". A fully wired struct returns before any text is
// built.
void RequireEveryEntry(const Wiring& wiring) {
    const std::vector<std::string> unwired = UnwiredEntries(wiring);
    if (unwired.empty()) return;
    std::string names;
    for (const std::string& name : unwired) {
        if (!names.empty()) names += ", ";
        names += name;
    }
    throw std::logic_error("windows left unwired: " + names);
}

}  // namespace dorvane
