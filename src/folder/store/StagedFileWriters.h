#pragma once
// Writes the files of an open into its staging directory. Making a file, writing it, setting its
// times and closing it are the open's work per file, nearly all of it in the kernel: small files
// go in batches to a few threads, which write one batch while the calling thread deciphers the
// next. A large file the calling thread writes itself, piece by piece, so memory stays bounded.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "folder/store/FolderStream.h"
#include "platform/Attributes.h"
#include "platform/FileSystem.h"

namespace dorvane {

// Threads that write the batches; about as many as can make files in one directory at once
// before they wait on each other.
inline constexpr unsigned StagingThreads = 3;

// A file whose contents reach this size is written by the calling thread.
inline constexpr std::size_t LargeStagedFileBytes = 256 * 1024;

// Makes the new, empty file target, which must not exist yet; the writer threads call it too,
// several at once.
using StagedFileMaker = std::function<FileHandle(const std::string& target)>;

// A file made under its name, exclusively, and recorded nowhere.
FileHandle MakeStagedFileExclusively(const std::string& target);

// Writes every file the parser has left. targetOf runs on the calling thread with each head as it
// is read and answers where the file goes. Returns once every file is written and closed; the
// first failure is thrown once the files under way have ended, and no file starts after it.
// Each file is made by makeFile and gets its contents, attributes and times (times that cannot be
// restored leave the file as written).
void WriteStoredFiles(FolderStreamParser& parser,
                      const std::function<std::string(const StoredFileHead&)>& targetOf,
                      const StagedFileMaker& makeFile, unsigned threads = StagingThreads);

}  // namespace dorvane
