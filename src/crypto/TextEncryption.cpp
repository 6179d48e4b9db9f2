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
            return c.blowfish.EncryptData1(c.twofish.EncryptData2(text, c.key2), c.key1);
        case 2:
            return c.twofish.EncryptData2(c.blowfish.EncryptData1(text, c.key2), c.key1);
        default:
            return c.blowfish.EncryptData1(c.twofish.EncryptData2(text, c.key1), c.key2);
    }
}

std::string DecryptText(const CipherState& cipher, std::string_view cipherText, std::string_view password,
                        int mode) {
    if (mode < 1 || mode > 3) return {};
    FreshCiphers c(cipher, password);
    switch (mode) {
        case 1:
            return c.twofish.DecryptData2(c.blowfish.DecryptData1(cipherText, c.key1), c.key2);
        case 2:
            return c.blowfish.DecryptData1(c.twofish.DecryptData2(cipherText, c.key1), c.key2);
        default:
            return c.twofish.DecryptData2(c.blowfish.DecryptData1(cipherText, c.key2), c.key1);
    }
}

}  // namespace dorvane
