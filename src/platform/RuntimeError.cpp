/*
 * Translates system errno values into the runtime's error numbers and builds the exceptions that
 * carry both. ThrowErrno maps errno through RuntimeErrorFromErrno and keeps the original errno in
 * the error. ReasonText can then prefer the system's own wording over the generic text for the
 * number.
 */
#include "platform/RuntimeError.h"

#include <cerrno>
#include <cstring>

namespace dorvane {

std::string RuntimeErrorText(long number) {
    switch (number) {
        case ErrInvalidCall:
            return "Invalid procedure call or argument";
        case ErrOverflow:
            return "Overflow";
        case ErrOutOfMemory:
            return "Out of memory";
        case ErrSubscript:
            return "Subscript out of range";
        case ErrBadFileName:
            return "Bad file name or number";
        case ErrFileNotFound:
            return "File not found";
        case ErrBadFileMode:
            return "Bad file mode";
        case ErrDeviceIo:
            return "Device I/O error";
        case ErrFileAlreadyExists:
            return "File already exists";
        case ErrDiskFull:
            return "Disk full";
        case ErrInputPastEnd:
            return "Input past end of file";
        case ErrDeviceUnavailable:
            return "Device unavailable";
        case ErrPermissionDenied:
            return "Permission denied";
        case ErrDiskNotReady:
            return "Disk not ready";
        case ErrPathFileAccess:
            return "Path/File access error";
        case ErrPathNotFound:
            return "Path not found";
        default:
            // Any number without its own text, the internal codes included, gets this generic
            // message.
            return "Application-defined or object-defined error";
    }
}

long RuntimeErrorFromErrno(int err) {
    switch (err) {
        case ENOENT:
            return ErrFileNotFound;
        case ENOTDIR:
            return ErrPathNotFound;
        case EEXIST:
            return ErrFileAlreadyExists;
        case ENOSPC:
        // Exhausted quota and a file grown past its size limit reach callers as a full disk, just
        // as no space does.
        case EDQUOT:
        case EFBIG:
            return ErrDiskFull;
        case EACCES:
        case EPERM:
            return ErrPermissionDenied;
        case EROFS:
        case EISDIR:
        case ELOOP:
        case ETXTBSY:
        case EBUSY:
        // A rename across file systems lands here; MoveFileNoReplace tests errno for EXDEV itself
        // before any error is thrown.
        case EXDEV:
            return ErrPathFileAccess;
        case ENODEV:
        case ENXIO:
            return ErrDeviceUnavailable;
        case ENOMEDIUM:
            return ErrDiskNotReady;
        case EIO:
            return ErrDeviceIo;
        case ENAMETOOLONG:
        case EINVAL:
            return ErrBadFileName;
        case ENOMEM:
            return ErrOutOfMemory;
        default:
            // Any errno not listed, such as EAGAIN, falls back to the generic access error.
            return ErrPathFileAccess;
    }
}

void ThrowErrno(int err, const std::string& what) {
    // For ENOENT on an open this gives number ErrFileNotFound and a message such as "open /x: No
    // such file or directory".
    throw RuntimeError(RuntimeErrorFromErrno(err), what + ": " + std::strerror(err), err);
}

std::string ReasonText(const RuntimeError& error) {
    return error.SystemError() != 0 ? std::strerror(error.SystemError()) : RuntimeErrorText(error.Number());
}

}  // namespace dorvane
