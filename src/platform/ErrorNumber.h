#pragma once
// The runtime error number an exception stands for, for the error handlers that end in FatalError.

#include <exception>

namespace dorvane {

// RuntimeError (and the coders' errors, which derive from it) carry their number; running out of
// memory is 7; anything else counts as an invalid call (5).
long ErrorNumberOf(const std::exception& error);

}  // namespace dorvane
