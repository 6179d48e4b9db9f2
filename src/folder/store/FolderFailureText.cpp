/*
 * Builds the failure message of a folder step: a disk-full error number yields DiskFullText alone,
 * anything else the heading followed by the detail.
 */
#include "folder/store/FolderFailureText.h"

#include "platform/ErrorNumber.h"
#include "platform/RuntimeError.h"

namespace dorvane {

std::string FailureText(long number, const std::string& heading, const std::string& what) {
    if (number == ErrDiskFull) return DiskFullText;
    return heading + what;
}

std::string FailureText(const std::exception& error, const std::string& heading) {
    return FailureText(ErrorNumberOf(error), heading, error.what());
}

}  // namespace dorvane
