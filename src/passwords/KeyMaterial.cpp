/*
 * Derives the keys of a password. DeriveKeyMaterial checks it, builds the memo prefix and, for a
 * known kind, shifts the password into the normal key, reverses its LZW compression into the
 * normal verifier, names the folder from that verifier for folder kinds, and scrambles the
 * verifier twice into the strong verifier and key. StoreKeyMaterial copies a result into a
 * PasswordKeySet with its lengths, CommitAcceptedPassword also records the password texts, and
 * ClearKeyMaterial empties the keys again.
 */
#include "passwords/KeyMaterial.h"

#include <algorithm>

#include "crypto/CryptoErrors.h"
#include "crypto/FormatConstants.h"
#include "crypto/Lzw.h"
#include "crypto/Scramble.h"
#include "platform/Runtime.h"

namespace dorvane {

namespace {

constexpr std::size_t FolderBaseLetters = 8;

void CheckPassword(std::string_view password) {
    if (password.empty() || password.size() > MaxPasswordLength)
        throw InvalidCipherArgument("DeriveKeyMaterial: a password has 1 to 32 characters");
    for (const char c : password) {
        const auto code = static_cast<unsigned char>(c);
        // Cast to unsigned char so bytes of 128 and above compare as such rather than as negative
        // values.
        if (code < LowestPasswordCode || code > HighestPasswordCode)
            throw InvalidCipherArgument("DeriveKeyMaterial: password character out of range");
    }
}

// Each character moved by its 1-based position: up for files and the memo, down for folders. The
// password limits keep every result inside one byte.
SecretBytes ShiftedPassword(std::string_view password, bool up) {
    SecretBytes shifted(password.size(), '\0');
    for (std::size_t i = 0; i < password.size(); ++i) {
        const int code = static_cast<unsigned char>(password[i]);
        const int position = static_cast<int>(i) + 1;
        // Example: "ab" up gives 97+1 and 98+2, "bd"; down gives 96 and 96, two backquotes.
        shifted[i] = static_cast<char>(up ? code + position : code - position);
    }
    return shifted;
}

// The two scrambling modes of each kind: the verifier's, then the key's.
struct ScrambleModes {
    int Verifier;
    int Key;
};
// An unknown kind yields nothing, and DeriveKeyMaterial then returns material without keys.
std::optional<ScrambleModes> ModesOfKind(int kind) {
    switch (kind) {
        case PasswordKindFile:
            return ScrambleModes{1, 2};
        case PasswordKindFolder:
        case PasswordKindManager:
            return ScrambleModes{2, 1};
        case PasswordKindMemo:
            return ScrambleModes{4, 4};
        default:
            return std::nullopt;
    }
}

bool IsFolderKind(int kind) {
    return kind == PasswordKindFolder || kind == PasswordKindManager;
}

}  // namespace

SecretBytes MemoKeyPrefix(std::string_view password) {
    SecretBytes prefix(password.rbegin(), password.rend());
    for (char& c : prefix) {
        const int code = static_cast<unsigned char>(c);
        // Example: "ab" is reversed to "ba", then raised to bytes 226 and 225; a byte already 128
        // or above is kept as it is.
        if (code + 128 <= 255) c = static_cast<char>(code + 128);
    }
    return prefix;
}

std::string FolderBaseName(std::string_view verifier) {
    // The order of operations is part of the name: (j * m) * code + sum, in double, no fusing.
    double sum = 0;
    for (std::size_t j = 1; j <= verifier.size(); ++j) {
        const double weight = static_cast<double>(j) * FolderNameMultiplier;
        sum = weight * static_cast<unsigned char>(verifier[j - 1]) + sum;
    }
    std::string letters;
    // Each digit plus 17 becomes 'A' to 'J'; the decimal point is dropped. Example: a text
    // "1234.5" gives "BCDEF".
    for (const char c : NumberText(sum))
        if (c != '.') letters.push_back(static_cast<char>(c + 17));
    // Padded at the end with 'A' up to eight letters, or cut to its last eight; "BCDEF" becomes
    // "BCDEFAAA", then "(bcdefaaa)" after lowering.
    if (letters.size() < FolderBaseLetters)
        letters.append(FolderBaseLetters - letters.size(), 'A');
    else
        letters.erase(0, letters.size() - FolderBaseLetters);
    std::transform(letters.begin(), letters.end(), letters.begin(),
                   [](char c) { return static_cast<char>(c + ('a' - 'A')); });
    return "(" + letters + ")";
}

std::optional<KeyMaterial> DeriveKeyMaterial(const CipherState& cipher, std::string_view password, int kind) {
    CheckPassword(password);
    KeyMaterial material;
    material.Kind = kind;
    material.Password = std::string(password);
    material.MemoPrefix = MemoKeyPrefix(password);
    const std::optional<ScrambleModes> modes = ModesOfKind(kind);
    // HasKeys stays false here, so StoreKeyMaterial later stores nothing from this material.
    if (!modes) return material;

    material.HasKeys = true;
    material.NormalKey = ShiftedPassword(password, !IsFolderKind(kind));
    const SecretBytes compressed = SecretBytes::Take(LzwCompress(material.NormalKey));
    material.NormalVerifier = SecretBytes(compressed.rbegin(), compressed.rend());
    if (IsFolderKind(kind)) material.FolderFileBase = FolderBaseName(material.NormalVerifier);

    material.StrongVerifier =
        SecretBytes::Take(ScrambleText(cipher, material.NormalVerifier, modes->Verifier));
    // An oversized strong verifier fails the whole derivation, while an oversized strong key below
    // is only cut, keeping its last MaxStrongLength bytes.
    if (material.StrongVerifier.size() > MaxStrongLength) return std::nullopt;
    material.StrongKey = SecretBytes::Take(ScrambleText(cipher, material.StrongVerifier, modes->Key));
    if (material.StrongKey.size() > MaxStrongLength)
        material.StrongKey.erase(0, material.StrongKey.size() - MaxStrongLength);
    return material;
}

void StoreKeyMaterial(PasswordKeySet& keys, const KeyMaterial& material) {
    if (!material.HasKeys) return;
    keys.NormalVerifier = material.NormalVerifier;
    keys.NormalVerifierLen = static_cast<int>(material.NormalVerifier.size());
    keys.NormalKey = material.NormalKey;
    keys.NormalKeyLen = static_cast<int>(material.NormalKey.size());
    keys.StrongVerifier = material.StrongVerifier;
    keys.StrongVerifierLen = static_cast<int>(material.StrongVerifier.size());
    keys.StrongKey = material.StrongKey;
    keys.StrongKeyLen = static_cast<int>(material.StrongKey.size());
    // For file and memo kinds FolderFileBase keeps whatever it held.
    if (IsFolderKind(material.Kind)) keys.FolderFileBase = material.FolderFileBase;
    // Which folder these keys close: none for a file or memo password.
    keys.KeysFolderBase = IsFolderKind(material.Kind) ? material.FolderFileBase : std::string();
}

void CommitAcceptedPassword(PasswordKeySet& keys, const KeyMaterial& material) {
    keys.TypedPassword = material.Password;
    // The prefix goes in front of whatever MemoPassword already holds.
    keys.MemoPassword.insert(0, material.MemoPrefix);
    keys.EnteredPassword = material.Password;
    StoreKeyMaterial(keys, material);
}

// MemoPassword and FolderFileBase are left as they are.
void ClearKeyMaterial(PasswordKeySet& keys) {
    keys.EnteredPassword.clear();
    keys.TypedPassword.clear();
    keys.NormalKey.clear();
    keys.NormalVerifier.clear();
    keys.StrongKey.clear();
    keys.StrongVerifier.clear();
    keys.NormalKeyLen = 0;
    keys.NormalVerifierLen = 0;
    keys.StrongKeyLen = 0;
    keys.StrongVerifierLen = 0;
    keys.KeysFolderBase.clear();
}

}  // namespace dorvane
