/*
 * Returns the date the build defines; compiling fails without it.
 */
#include "shell/BuildDate.h"

#ifndef DORVANE_BUILD_DATE
#error "DORVANE_BUILD_DATE is set by the build"
#endif

namespace dorvane {

std::string BuildDateText() {
    return DORVANE_BUILD_DATE;
}

}  // namespace dorvane
