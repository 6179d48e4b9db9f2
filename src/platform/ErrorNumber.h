#pragma once
// The runtime error number an exception stands for, for the handlers that report a failure by its
// number or end in FatalError.

#include <exception>

namespace dorvane {

// RuntimeError (and the coders' errors, which derive from it) carry their number; running out of
// memory is 7; anything else counts as an invalid call (5). Every file failure the program meets is
// already a RuntimeError with its own number, so what is left here is a fault of an argument or a
// length (an index past the end, a size out of range), which the runtime reports as 5 as well. It
// is never a device error: a disk fault is answered differently from a damaged file.
long ErrorNumberOf(const std::exception& error);

}  // namespace dorvane
