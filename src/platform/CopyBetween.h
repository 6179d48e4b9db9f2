#pragma once
// Streamed copies between open files: in the kernel where the file systems allow it, through a
// bounded buffer where they do not.

#include <cstdint>
#include <functional>

#include "platform/FileSystem.h"

namespace dorvane {

// Copies length bytes; progress runs after each copied part with the bytes copied so far.
void CopyBetween(const FileHandle& from, std::int64_t fromOffset, FileHandle& to, std::int64_t toOffset,
                 std::int64_t length, const std::function<void(std::int64_t)>& progress);

}  // namespace dorvane
