#include "core/SettingsAside.h"

#include <exception>

#include "core/Messages.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr std::size_t NoteReadLimit = 8192;

std::string SettingsPath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.ini";
}

std::string AsideName(const std::string& stem, int number) {
    return stem + ".bad" + (number == 0 ? std::string() : std::to_string(number));
}

}  // namespace

std::string SettingsAsideNotePath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.ini.aside";
}

void SetSettingsFileAside(const State& st) {
    const std::string settings = SettingsPath(st);
    constexpr int MaxAsideNumber = 9999;
    try {
        if (!IsRegularFile(settings)) return;
        for (int number = 0; number <= MaxAsideNumber; ++number) {
            const std::string aside = AsideName(settings, number);
            if (PathExists(aside)) continue;
            ReplaceFileAtomically(SettingsAsideNotePath(st), aside);
            try {
                RenameNoReplace(settings, aside);
            } catch (const RuntimeError& e) {
                if (e.Number() == ErrFileAlreadyExists) continue;
                throw;
            }
            FsyncDirectory(PathsOf(st).WinDir);
            return;
        }
    } catch (const std::exception&) {
        // The program is ending on an error already; the file stays where it is.
    }
}

bool SettingsSetAsideNoted(const State& st) {
    return PathExists(SettingsAsideNotePath(st));
}

void TellSettingsSetAside(State& st, Ui& ui, bool keepNote) {
    const std::string note = SettingsAsideNotePath(st);
    if (!PathExists(note)) return;
    std::string aside;
    try {
        std::optional<std::string> read = ReadTrustedRecord(st, note, NoteReadLimit);
        // Set aside, and said so.
        if (!read) return;
        aside = std::move(*read);
    } catch (const RuntimeError&) {
        aside.clear();
    }
    // Only a name of ours in the data folder is believed: the note is never a way to point at
    // another file.
    const std::string stem = SettingsPath(st) + ".bad";
    const bool ours = aside.compare(0, stem.size(), stem) == 0 &&
                      aside.find_first_not_of("0123456789", stem.size()) == std::string::npos;
    // The name was free when the note was written: a file there now is the one set aside.
    if (ours && IsRegularFile(aside)) {
        ShowMessage(st, ui,
                    "\nAFTER AN ERROR THE SETTINGS FILE HAS BEEN SET ASIDE AS\n\n" + aside +
                        "\n\nDEFAULT SETTINGS ARE USED.");
    }
    if (keepNote) return;
    try {
        UnlinkFile(note);
    } catch (const RuntimeError&) {
    }
}

}  // namespace dorvane
