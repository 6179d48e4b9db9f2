/*
 * Maps a caught exception to a runtime error number: a RuntimeError's own, or fixed ones for
 * bad_alloc and everything else.
 */
#include "platform/ErrorNumber.h"

#include <new>

#include "platform/RuntimeError.h"

namespace dorvane {

long ErrorNumberOf(const std::exception& error) {
    if (const auto* runtime = dynamic_cast<const RuntimeError*>(&error)) return runtime->Number();
    if (dynamic_cast<const std::bad_alloc*>(&error)) return ErrOutOfMemory;
    return ErrInvalidCall;
}

}  // namespace dorvane
