#pragma once
// The start-up steps that fix the scrambling tables and the Private Folder block sizes. Both are
// frozen: every stored file depends on them.

#include "core/state/CipherState.h"
#include "core/state/FolderState.h"
#include "platform/Runtime.h"

namespace dorvane {

// The seed and the two multipliers, derived from the character codes of the fixed text.
struct MixParameters {
    double Seed;
    double MultiplierA;
    double MultiplierB;
};
MixParameters DeriveMixParameters();

// Resets the program's random generator to its start state, seeds it and fills MixTableA and
// MixTableB (entries 1..9000, two draws per index, A first). Throws CryptoError if an entry falls
// outside 1..8421504.
void InitMixTables(CipherState& cipher, RuntimeRandom& random);

// Sets FolderChunkSize and FolderBufferSize.
void InitFolderSizes(FolderState& folder);

}  // namespace dorvane
