#include "crypto/MixTables.h"

#include "crypto/CryptoErrors.h"
#include "crypto/FormatConstants.h"
#include "platform/Runtime.h"

namespace dorvane {

MixParameters DeriveMixParameters() {
    // Seed: the codes weighted by their position. Multipliers: the largest entry allowed, less the
    // codes of the first half weighted by position, and of the second half weighted backwards.
    double seed = 0;
    double firstHalf = 0;
    double secondHalf = 0;
    const int length = static_cast<int>(MixSeedText.size());
    for (int i = 1; i <= length; ++i) {
        const int code = static_cast<unsigned char>(MixSeedText[i - 1]);
        seed += static_cast<double>(i) * code;
        if (i <= length / 2)
            firstHalf += static_cast<double>(i) * code;
        else
            secondHalf += static_cast<double>(length + 1 - i) * code;
    }
    return {seed, MixTableMaxEntry - firstHalf, MixTableMaxEntry - secondHalf};
}

void InitMixTables(CipherState& cipher, RuntimeRandom& random) {
    const MixParameters parameters = DeriveMixParameters();
    auto& a = cipher.MixTableA;
    auto& b = cipher.MixTableB;
    a.assign(MixTableLength + 1, 0);
    b.assign(MixTableLength + 1, 0);
    // Whatever drew from the generator before must not change the tables.
    random.Reset();
    random.Randomize(parameters.Seed);
    for (int i = 1; i <= MixTableLength; ++i) {
        a[i] = static_cast<std::int32_t>(
            RoundHalfEven(static_cast<double>(random.Next()) * parameters.MultiplierA));
        b[i] = static_cast<std::int32_t>(
            RoundHalfEven(static_cast<double>(random.Next()) * parameters.MultiplierB));
        if (a[i] < 1 || a[i] > MixTableMaxEntry || b[i] < 1 || b[i] > MixTableMaxEntry)
            throw CryptoError(ErrInvalidCall, "scrambling table entry out of range");
    }
}

void InitFolderSizes(FolderState& folder) {
    folder.FolderChunkSize = FolderChunkSizeValue;
    folder.FolderBufferSize = FolderBufferSizeValue;
}

}  // namespace dorvane
