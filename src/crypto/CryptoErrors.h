#pragma once
// The refusals of the coders and ciphers. They never end the program themselves: each reader decides
// whether a damaged input is a wrong password, a damaged file or (for the settings file) fatal.

#include <string>

#include "platform/RuntimeError.h"

namespace dorvane {

// Base of every refusal raised by the coders and ciphers.
class CryptoError : public RuntimeError {
  public:
    using RuntimeError::RuntimeError;
};

// The input cannot have been written by the matching encoder: damaged, truncated or made with
// another key.
class DamagedDataError : public CryptoError {
  public:
    explicit DamagedDataError(const std::string& what, long number = ErrInvalidCall)
        : CryptoError(number, what) {}
};

// A cipher text whose length does not fit its framing (also what a wrong key usually gives).
class CipherLengthError : public DamagedDataError {
  public:
    explicit CipherLengthError(const std::string& what) : DamagedDataError(what, ErrTwofishResult) {}
};

// A Huffman stream with an unknown type byte (99906), a wrong checksum (99907) or a bad code (99908).
class HuffmanFormatError : public DamagedDataError {
  public:
    HuffmanFormatError(long number, const std::string& what) : DamagedDataError(what, number) {}
};

// A caller passed something no caller of the program may pass: an unknown mode or kind, an empty
// or over-long key, an empty text.
class InvalidCipherArgument : public CryptoError {
  public:
    explicit InvalidCipherArgument(const std::string& what) : CryptoError(ErrInvalidCall, what) {}
};

// A file header of a newer program version. Callers hand its number to the fatal-error handler.
class NewerFileVersionError : public RuntimeError {
  public:
    explicit NewerFileVersionError(const std::string& header)
        : RuntimeError(ErrNewerFileVersion, "file written by a newer version: " + header) {}
};

}  // namespace dorvane
