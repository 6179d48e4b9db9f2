/*
 * Shared helpers for the benchmarks: generators fed by a caller-owned 64-bit state, two Ui classes
 * that never block, and a State prepared for the archive engine. WriteGenerated draws from
 * FillText or FillRandom, which both draw from Next, so one starting state reproduces the same
 * files. EngineState lists the input folder once to build the selection, so it must run after that
 * folder is filled.
 */
#pragma once
// What the archive benchmarks share: generated contents, a Ui that never waits, and a program
// state set up as after start-up and a file password, selecting every file of one folder.

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/State.h"
#include "core/Ui.h"
#include "crypto/MixTables.h"
#include "fileenc/ArchiveUi.h"
#include "passwords/KeyMaterial.h"
#include "platform/FileSystem.h"

namespace dorvane::bench {

// Adds a fixed odd step to state and scrambles the sum with xor-shifts and multiplies. Callers
// pass the same state through every call, so one starting state always gives the same sequence.
inline std::uint64_t Next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Prose-like text: words of a fixed vocabulary with punctuation, numbers and line breaks.
inline void FillText(std::string& out, std::size_t size, std::uint64_t& state) {
    static const char* const words[] = {
        "the",      "of",        "and",    "to",     "a",       "in",       "is",       "that",
        "for",      "it",        "as",     "with",   "was",     "on",       "be",       "by",
        "this",     "are",       "file",   "folder", "archive", "password", "private",  "data",
        "window",   "program",   "user",   "key",    "session", "backup",   "drive",    "message",
        "setting",  "encrypted", "wiping", "memory", "opening", "closing",  "selected", "between",
        "although", "whenever",  "number", "record", "value",   "January",  "Monday",   "report",
        "customer", "invoice",   "total",  "amount", "address", "street"};
    out.clear();
    while (out.size() < size) {
        const std::uint64_t r = Next(state);
        out += words[r % std::size(words)];
        // Bits 8 and up pick the separator. Remainders 0 to 3 give a full stop, a comma, a CRLF,
        // or a number from bits 16 up such as " 4821 ". The other 19 of 23 give a space.
        switch ((r >> 8) % 23) {
            case 0:
                out += ". ";
                break;
            case 1:
                out += ", ";
                break;
            case 2:
                out += "\r\n";
                break;
            case 3:
                out += ' ';
                out += std::to_string((r >> 16) % 100000);
                out += ' ';
                break;
            default:
                out += ' ';
        }
    }
    // Cuts the last word or separator short so the result is exactly size bytes; a size of 0 gives
    // an empty string.
    out.resize(size);
}

inline void FillRandom(std::string& out, std::size_t size, std::uint64_t& state) {
    out.resize(size);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t r = Next(state);
        std::memcpy(out.data() + i, &r, 8);
    }
}

// A file of size bytes of generated prose (text) or incompressible bytes, written a megabyte at a time.
inline void WriteGenerated(const std::string& path, std::int64_t size, bool text, std::uint64_t& state) {
    std::string part;
    FileHandle file = FileHandle::Open(path, FileHandle::Mode::CreateOrTruncate);
    // Works in steps of 1,048,576 bytes: a size of 2,500,000 writes 1,048,576, then 1,048,576,
    // then 402,848. The state carries over between chunks, so the content continues one sequence.
    for (std::int64_t done = 0; done < size; done += 1 << 20) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(1 << 20, size - done));
        if (text)
            FillText(part, n, state);
        else
            FillRandom(part, n, state);
        file.Append(part);
    }
    file.Close();
}

class BenchUi : public Ui {
  public:
    // Total milliseconds the engine asked Sleep to wait. Sleep adds to it instead of pausing, so
    // callers can report the waits apart from the timed work.
    long settleMs = 0;
    void ShowMessageForm(DialogExchange&) override {}
    // Any info box becomes a runtime_error carrying the title and text, so an engine message ends
    // the run instead of passing unseen.
    void ShowInfoBox(const std::string& title, const std::string& text, bool) override {
        throw std::runtime_error(title + ": " + text);
    }
    void ShowEnterForm(DialogExchange&) override {}
    void ShowWaitForm(const DialogExchange&) override {}
    void ShowWaitPercentage(long) override {}
    void UnloadWaitForm() override {}
    void PaintBar(int, Color, long, long) override {}
    void SetBusy(bool) override {}
    void Beep() override {}
    void LetEventsRun() override {}
    void Sleep(int milliseconds) override { settleMs += milliseconds; }
    // Throwing still satisfies noreturn and lets the caller's catch report the end.
    [[noreturn]] void EndProcess(int) override { throw std::runtime_error("end"); }
};

class BenchArchiveUi : public ArchiveUiWithoutHost {
  public:
    // Every overwrite question answers Yes, so existing outputs are replaced without a prompt.
    OverwriteAnswer AskYesNoCancel(const std::string&, const std::string&) override {
        return OverwriteAnswer::Yes;
    }
    void ShowScanning(long) override {}
};

// inputFolder and archiveFolder end in "/"; tempDir is created.
inline State EngineState(const std::string& inputFolder, const std::string& archiveFolder,
                         const std::string& tempDir) {
    State st;
    // Runs before DeriveKeyMaterial, which is handed st.Cipher.
    InitMixTables(st.Cipher, st.Random);
    st.Paths.TempDir = tempDir;
    ::mkdir(st.Paths.TempDir.c_str(), 0700);
    for (int i = 0; i < 512; ++i) st.Paths.FillerText.push_back("Qx7"[i % 3]);
    CommitAcceptedPassword(st.Keys, *DeriveKeyMaterial(st.Cipher, "Bench-Pass 42", 1));
    st.Dialog.WorkFolder = inputFolder;
    st.Dialog.DialogFolder = archiveFolder;
    ::mkdir(st.Dialog.DialogFolder.c_str(), 0700);
    // Slot 0 is an empty placeholder, so names start at index 1 and the count is size minus one. A
    // folder with 8 regular files gives 9 entries and a count of 8. Subfolders are left out.
    st.Lists.SelectedFiles.assign(1, "");
    for (const DirEntry& entry : ListDirectory(st.Dialog.WorkFolder))
        if (entry.isRegular) st.Lists.SelectedFiles.push_back(entry.name);
    st.Lists.SelectedFileCount = static_cast<int>(st.Lists.SelectedFiles.size()) - 1;
    return st;
}

}  // namespace dorvane::bench
