/*
 * Enciphers short texts with two block ciphers in series, keyed by the two keys DeriveCipherKey
 * makes from the password with kinds 1 and 2. FreshCiphers builds both cipher instances and both
 * keys for one call. DecryptText undoes each mode of EncryptText by running the inverse steps in
 * reverse order with the same pairing of keys, and EncryptedTextLength gives the length
 * EncryptText produces.
 */
#include "crypto/TextEncryption.h"

#include "crypto/BlowfishCipher.h"
#include "crypto/CipherTables.h"
#include "crypto/Scramble.h"
#include "crypto/TwofishCipher.h"
#include "platform/SecretBytes.h"

namespace dorvane {

namespace {

// Every call keys fresh instances: keying an instance twice would compound the keys.
struct FreshCiphers {
    // Each construction derives both keys, four ScrambleText passes per call.
    FreshCiphers(const CipherState& cipher, std::string_view password)
        : blowfish(InitCipherTables()),
          twofish(InitCipherTables()),
          key1(SecretBytes::Take(DeriveCipherKey(cipher, password, 1))),
          key2(SecretBytes::Take(DeriveCipherKey(cipher, password, 2))) {}
    BlowfishCipher blowfish;
    TwofishCipher twofish;
    const SecretBytes key1;
    const SecretBytes key2;
};

}  // namespace

std::string EncryptText(const CipherState& cipher, std::string_view text, std::string_view password,
                        int mode) {
    if (mode < 1 || mode > 3) return {};
    FreshCiphers c(cipher, password);
    switch (mode) {
        case 1:
            // Mode 1: Twofish-design with key2 inside, Blowfish-design with key1 outside; mode 3
            // swaps the keys and mode 2 swaps the ciphers.
            return c.blowfish.EncryptPadded(c.twofish.EncryptFramed(text, c.key2), c.key1);
        case 2:
            return c.twofish.EncryptFramed(c.blowfish.EncryptPadded(text, c.key2), c.key1);
        default:
            return c.blowfish.EncryptPadded(c.twofish.EncryptFramed(text, c.key1), c.key2);
    }
}

std::size_t EncryptedTextLength(std::size_t textLength, int mode) {
    // The Twofish-design framing: a 4-byte length in front, zero fill to whole 16-byte blocks. The
    // Blowfish-design padding: 1 to 8 bytes to whole 8-byte blocks.
    const auto twofish = [](std::size_t n) { return (n + 4 + 15) / 16 * 16; };
    // A length already a multiple of 8 still gains 8 bytes: 16 becomes 24.
    const auto blowfish = [](std::size_t n) { return n + 8 - n % 8; };
    switch (mode) {
        case 1:
        case 3:
            // A 10-byte text in mode 1 frames to (10 + 19) / 16 × 16 = 16 bytes, then pads to 24;
            // in mode 2 it pads to 16, then frames to 32.
            return blowfish(twofish(textLength));
        case 2:
            return twofish(blowfish(textLength));
        default:
            return 0;
    }
}

std::string DecryptText(const CipherState& cipher, std::string_view cipherText, std::string_view password,
                        int mode) {
    if (mode < 1 || mode > 3) return {};
    FreshCiphers c(cipher, password);
    switch (mode) {
        case 1:
            // The outer cipher and its key come off first: mode 1 removes the Blowfish-design
            // padding with key1, then the framing with key2.
            return c.twofish.DecryptFramed(c.blowfish.DecryptPadded(cipherText, c.key1), c.key2);
        case 2:
            return c.blowfish.DecryptPadded(c.twofish.DecryptFramed(cipherText, c.key1), c.key2);
        default:
            return c.twofish.DecryptFramed(c.blowfish.DecryptPadded(cipherText, c.key2), c.key1);
    }
}

}  // namespace dorvane
