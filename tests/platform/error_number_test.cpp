/*
 * Checks how ErrorNumberOf turns a caught exception into a number. A RuntimeError keeps the number
 * it carries, and ThrowErrno maps EIO to ErrDeviceIo. std::bad_alloc gives ErrOutOfMemory, and
 * every other std::exception tried gives ErrInvalidCall.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/ErrorNumber.h"
#include "platform/RuntimeError.h"

namespace dorvane {
namespace {

// Returns -1 only when raise throws nothing.
long NumberOfThrown(void (*raise)()) {
    try {
        raise();
    } catch (const std::exception& e) {
        return ErrorNumberOf(e);
    }
    return -1;
}

TEST(ErrorNumberOf, KeepsTheCarriedNumberAndCountsEverythingElseAsAnInvalidCall) {
    struct Case {
        const char* what;
        void (*raise)();
        long number;
    };
    // substr past the end throws std::out_of_range, which must count as an invalid call like the
    // other standard errors.
    const Case cases[] = {
        {"disk full", [] { throw RuntimeError(ErrDiskFull); }, ErrDiskFull},
        {"device error", [] { ThrowErrno(EIO, "read"); }, ErrDeviceIo},
        {"own code", [] { throw RuntimeError(ErrHuffmanChecksum); }, ErrHuffmanChecksum},
        {"out of memory", [] { throw std::bad_alloc(); }, ErrOutOfMemory},
        {"index past the end", [] { (void)std::string("ab").substr(3); }, ErrInvalidCall},
        {"size out of range", [] { throw std::length_error("length"); }, ErrInvalidCall},
        {"plain runtime error", [] { throw std::runtime_error("other"); }, ErrInvalidCall},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberOfThrown(c.raise), c.number) << c.what;
}

}  // namespace
}  // namespace dorvane
