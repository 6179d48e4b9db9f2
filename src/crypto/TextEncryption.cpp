#include "crypto/TextEncryption.h"

#include "crypto/BlowfishCipher.h"
#include "crypto/CipherTables.h"
#include "crypto/Scramble.h"
#include "crypto/TwofishCipher.h"

namespace dorvane {

// Every call keys fresh instances: keying an instance twice would compound the keys.

std::string EncryptText(const CipherState& cipher, std::string_view text, std::string_view password,
                        int mode) {
    if (mode < 1 || mode > 3) return {};
    const CipherTables& tables = InitCipherTables();
    BlowfishCipher blowfish(tables);
    TwofishCipher twofish(tables);
    const std::string key1 = DeriveCipherKey(cipher, password, 1);
    const std::string key2 = DeriveCipherKey(cipher, password, 2);
    switch (mode) {
        case 1:
            return blowfish.EncryptData1(twofish.EncryptData2(text, key2), key1);
        case 2:
            return twofish.EncryptData2(blowfish.EncryptData1(text, key2), key1);
        default:
            return blowfish.EncryptData1(twofish.EncryptData2(text, key1), key2);
    }
}

std::string DecryptText(const CipherState& cipher, std::string_view cipherText, std::string_view password,
                        int mode) {
    if (mode < 1 || mode > 3) return {};
    const CipherTables& tables = InitCipherTables();
    BlowfishCipher blowfish(tables);
    TwofishCipher twofish(tables);
    const std::string key1 = DeriveCipherKey(cipher, password, 1);
    const std::string key2 = DeriveCipherKey(cipher, password, 2);
    switch (mode) {
        case 1:
            return twofish.DecryptData2(blowfish.DecryptData1(cipherText, key1), key2);
        case 2:
            return blowfish.DecryptData1(twofish.DecryptData2(cipherText, key1), key2);
        default:
            return twofish.DecryptData2(blowfish.DecryptData1(cipherText, key2), key1);
    }
}

}  // namespace dorvane
