/*
 * Fills buffers from the kernel's getrandom source and builds random text from it, with
 * SecureRandomText drawing 64-byte pools through SecureRandomBytes until enough bytes are
 * accepted.
 */
#include "platform/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <string_view>

#include "platform/RuntimeError.h"

namespace dorvane {

void SecureRandomBytes(unsigned char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        // getrandom may return fewer bytes than asked, so the next call resumes at buffer + got;
        // an interrupted call is retried and any other failure throws.
        const ssize_t n = ::getrandom(buffer + got, size - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, "getrandom");
        }
        got += static_cast<std::size_t>(n);
    }
}

std::string SecureRandomText(std::string_view alphabet, std::size_t length) {
    if (alphabet.empty() || alphabet.size() > 256) throw RuntimeError(ErrInvalidCall, "random text alphabet");
    // Bytes at or above the last whole multiple of the alphabet's size are drawn again, so every
    // character is equally likely.
    const unsigned limit = 256 - 256 % static_cast<unsigned>(alphabet.size());
    std::string text;
    text.reserve(length);
    unsigned char pool[64];
    while (text.size() < length) {
        SecureRandomBytes(pool, sizeof pool);
        for (unsigned char byte : pool) {
            // With a 36-character alphabet, limit is 256 - 4 = 252, so bytes 252 to 255 are
            // skipped and each character keeps exactly 7 byte values.
            if (byte >= limit) continue;
            text.push_back(alphabet[byte % alphabet.size()]);
            if (text.size() == length) break;
        }
    }
    return text;
}

}  // namespace dorvane
