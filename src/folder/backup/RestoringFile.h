#pragma once
// The file a restore is put together in, beside the data file: a recorded work file until it is
// whole and durable, then the restoring name, then the data file's name. It takes the data file's
// place only through Commit; until then, whatever happens, it is removed again (or, after a kill,
// by the next start) and nothing else is touched.

#include <cstdint>
#include <memory>
#include <string>

#include "core/Ui.h"
#include "core/WorkFileRecord.h"
#include "platform/FileSystem.h"
#include "platform/WorkFiles.h"

namespace dorvane {

struct State;

class RestoringFile {
  public:
    // Will take the name path, which must not exist.
    RestoringFile(State& st, Ui& ui, std::string path, std::string base);
    // Removes the file unless it was committed.
    ~RestoringFile();
    RestoringFile(const RestoringFile&) = delete;
    RestoringFile& operator=(const RestoringFile&) = delete;

    // Appends length bytes of from, starting at offset.
    void Append(const FileHandle& from, std::int64_t offset, std::int64_t length);
    std::int64_t Size() const { return size_; }
    // Makes the file durable, moves the old sessions on (the data file becoming the newest) and
    // gives the file the data file's name, never replacing one. When any step fails, the sessions
    // are put back and the error is raised; the file is removed by the destructor.
    void Commit();

  private:
    State& st_;
    Ui& ui_;
    std::string path_;
    std::string base_;
    std::unique_ptr<RecordedWorkFile> work_;
    FileIdentity identity_;
    std::int64_t size_ = 0;
    bool committed_ = false;
};

}  // namespace dorvane
