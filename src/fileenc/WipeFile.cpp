#include "fileenc/WipeFile.h"

#include <algorithm>
#include <exception>

#include "core/Messages.h"
#include "core/Text.h"
#include "platform/Attributes.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr int MaxRenameAttempts = 1000;

void RenameAndDelete(State& st, Ui& ui, const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const int nameLength = static_cast<int>(path.size() - folder.size());

    std::string newPath = folder + RandomAlnum(st, nameLength, 0);
    ui.LetEventsRun();
    for (int attempt = 1;; ++attempt) {
        try {
            RenameNoReplace(path, newPath);
            break;
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrFileAlreadyExists || attempt >= MaxRenameAttempts) throw;
            // The generator was seeded from the clock; drawing on gives a different name.
            newPath = folder + DrawAlnum(st.Random, nameLength);
        }
    }
    ui.LetEventsRun();
    try {
        UnlinkFile(newPath);
    } catch (const std::exception&) {
        // Not left under a random name the user would never find.
        try {
            RenameNoReplace(newPath, path);
        } catch (const std::exception&) {
        }
        throw;
    }
    ui.LetEventsRun();
}

int SettleWaitMs(int erasingStandard) {
    switch (erasingStandard) {
        case 1:
            return 1800;
        case 2:
            return 2800;
        case 3:
            return 3800;
        default:
            return 0;
    }
}

}  // namespace

void ReportAccessDenied(State& st, Ui& ui, const std::string& path) {
    ui.SetBusy(false);
    ShowMessage(
        st, ui,
        "\n---> " + path + "\nACCESS DENIED.\nREAD ONLY DEVICE OR FILE OPEN BY ANOTHER PROGRAM.");
    ui.SetBusy(true);  // the callers are in the middle of a long operation
}

void ForEachWipeWrite(std::int64_t length, int passes,
                      const std::function<void(std::int64_t offset, std::string_view pattern)>& write,
                      const std::function<void()>& blockDone) {
    const std::size_t bufferSize =
        static_cast<std::size_t>(std::clamp<std::int64_t>(length, 0, WipeBlockSize));
    const std::string patterns[] = {std::string(bufferSize, '\x55'), std::string(bufferSize, '\xAA'),
                                    std::string(bufferSize, '\x00')};
    for (int pass = 0; pass < passes; ++pass) {
        for (std::int64_t offset = 0; offset < length; offset += WipeBlockSize) {
            const std::size_t size = static_cast<std::size_t>(std::min(WipeBlockSize, length - offset));
            for (const std::string& pattern : patterns)
                write(offset, std::string_view(pattern).substr(0, size));
            blockDone();
        }
    }
}

void WipeOpenFile(State& st, Ui& ui, FileHandle& file) {
    ui.LetEventsRun();
    ForEachWipeWrite(
        file.Size(), st.Settings.ErasingStandard,
        [&file](std::int64_t offset, std::string_view pattern) {
            file.WriteAt(offset, pattern);
            // Without the flush the page cache would keep only the last pattern.
            file.SyncData();
        },
        [&ui] { ui.LetEventsRun(); });
}

void WipeFile(State& st, Ui& ui, const std::string& path, int mode) {
    try {
        if (!PathExists(path)) return;
        if (!SetFileAttributes(path, st.Look.PlainFileAttributes)) {
            if (!PathExists(path)) return;
            try {
                FileHandle probe = FileHandle::Open(path, FileHandle::Mode::Read);
            } catch (const RuntimeError& e) {
                if (e.Number() == ErrPathFileAccess || e.Number() == ErrPermissionDenied)
                    ReportAccessDenied(st, ui, path);
            }
            return;
        }
        const int standard = st.Settings.ErasingStandard;
        if (standard == 0) return;

        FileHandle file = FileHandle::Open(path, FileHandle::Mode::ReadWrite);
        WipeOpenFile(st, ui, file);
        file.Close();
        ui.LetEventsRun();

        if (mode == WipeAndDelete) {
            const int wait = SettleWaitMs(standard);
            if (wait > 0) ui.Sleep(wait);
            RenameAndDelete(st, ui, path);
        }
    } catch (const std::exception&) {
        // Callers go on with their next file; whatever was written stays written.
    }
}

}  // namespace dorvane
