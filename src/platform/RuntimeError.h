#pragma once
// The runtime error numbers the program tests for, carried by one exception type. Engines and the
// platform layer raise them; callers decide whether an error is reported, skipped or fatal.

#include <stdexcept>
#include <string>

namespace dorvane {

enum RuntimeErrorNumber : long {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrBadFileMode = 54,
    ErrDeviceIo = 57,
    ErrFileAlreadyExists = 58,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrDeviceUnavailable = 68,
    ErrPermissionDenied = 70,
    ErrDiskNotReady = 71,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
};

// The program's own internal error codes (99901..99909).
enum InternalErrorCode : long {
    ErrLzwCodeWidth = 99902,
    ErrTwofishResult = 99905,
    ErrHuffmanType = 99906,
    ErrHuffmanChecksum = 99907,
    ErrHuffmanCode = 99908,
    ErrNewerFileVersion = 99909,
};

class RuntimeError : public std::runtime_error {
  public:
    RuntimeError(long number, const std::string& what, int systemError = 0)
        : std::runtime_error(what), number_(number), systemError_(systemError) {}
    explicit RuntimeError(long number) : RuntimeError(number, "runtime error " + std::to_string(number)) {}
    long Number() const noexcept { return number_; }
    // The errno the system gave, 0 when the error did not come from a system call.
    int SystemError() const noexcept { return systemError_; }

  private:
    long number_;
    int systemError_;
};

// The system's own words for an error ("Read-only file system"), or the runtime's text for its
// number when the system gave none.
std::string ReasonText(const RuntimeError& error);

// The runtime's standard message for an error number ("Path/File access error" and so on).
std::string RuntimeErrorText(long number);

// Maps an errno value to the runtime error number callers test for.
long RuntimeErrorFromErrno(int err);

// Throws RuntimeError for errno, naming what failed.
[[noreturn]] void ThrowErrno(int err, const std::string& what);

}  // namespace dorvane
