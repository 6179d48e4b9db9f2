#pragma once
// The four archive writers: a regular archive file or a carrier (an existing file that keeps its
// own bytes, mode and times and gets the archive appended), in the Normal or the Strong standard.
// Inputs: SelectedFiles(1 .. SelectedFileCount) relative to WorkFolder, the output or carrier name
// in DialogFolder, the file key set, and the window that hosts the work (host). Only ciphertext
// ever reaches a work file.

#include <string>

#include "core/Ui.h"
#include "fileenc/ArchiveUi.h"

namespace dorvane {

struct State;

enum class ArchiveWriteResult {
    Written,
    Refused,  // nothing written: an input named as output, a carrier too large for the format
    Failed,   // reported to the user; the output is gone (regular) or as it was before (carrier)
};

// outName gets ".drx" appended unless it already ends in it (any letter case).
ArchiveWriteResult WriteRegularStrong(State& st, Ui& ui, ArchiveUi& aui, std::string& outName,
                                      ArchiveHost host);
ArchiveWriteResult WriteRegularNormal(State& st, Ui& ui, ArchiveUi& aui, std::string& outName,
                                      ArchiveHost host);
ArchiveWriteResult WriteCarrierStrong(State& st, Ui& ui, ArchiveUi& aui, const std::string& carrierName,
                                      ArchiveHost host);
ArchiveWriteResult WriteCarrierNormal(State& st, Ui& ui, ArchiveUi& aui, const std::string& carrierName,
                                      ArchiveHost host);

// name with ".drx" appended when it has fewer than 5 characters or does not end in ".drx".
std::string WithArchiveExtension(const std::string& name);

}  // namespace dorvane
