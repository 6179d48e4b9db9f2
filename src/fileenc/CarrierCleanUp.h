#pragma once
// "Clean up input file": cuts the archive off the end of a decoded carrier, so that the carrier
// has again exactly its own bytes, its read-only bit and its access and modification times.

#include "core/Ui.h"

namespace dorvane {

struct State;

enum class CleanUpResult {
    CleanedUp,
    NotACarrier,  // no carrier trailer made with the password in memory, or its start is impossible
    Failed,       // the file could not be changed; it is as it was
};

// The carrier is WorkFolder & DecodedFileName. The winning trailer (as the decoder chose it) says
// where the carrier's own bytes end; the file is cut there in place, so its bytes before that
// point are never rewritten.
CleanUpResult CleanUpCarrier(State& st, Ui& ui);

}  // namespace dorvane
