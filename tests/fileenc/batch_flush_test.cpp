#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/ParallelBlocks.h"
#include "fileenc/BatchFlush.h"
#include "platform/DriveFlush.h"
#include "platform/FaultPlan.h"
#include "support/FaultTable.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

// Files written and left dirty in a folder of their own, removed with it.
class DirtyFiles {
  public:
    DirtyFiles(const std::string& parent, int count) {
        std::string pattern = parent + "/flushXXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        for (int k = 0; k < count; ++k) {
            const std::string path = dir_ + "/f" + std::to_string(k);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const std::string bytes(5000 + 100 * k, static_cast<char>('a' + k));
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                return;
            paths_.push_back(path);
            fds_.push_back(fd);
        }
    }
    ~DirtyFiles() {
        for (const int fd : fds_) ::close(fd);
        for (const std::string& path : paths_) ::unlink(path.c_str());
        if (!dir_.empty()) ::rmdir(dir_.c_str());
    }
    bool Made(int count) const { return static_cast<int>(fds_.size()) == count; }
    std::vector<FlushedFile> Files() const {
        std::vector<FlushedFile> files;
        struct stat info {};
        for (const int fd : fds_) files.push_back({fd, ::fstat(fd, &info) == 0 ? info.st_dev : 0});
        return files;
    }
    int AnyFd() const { return fds_.front(); }

  private:
    std::string dir_;
    std::vector<std::string> paths_;
    std::vector<int> fds_;
};

// One flush call per file, whatever the file system; a failed write-out costs only its file, and
// where one fdatasync flushes the whole disk's cache, that call comes after every write-out and
// its failure costs every file of the disk. Where each file is flushed alone, any failure costs one.
TEST(BatchFlush, EachFileIsFlushedOnceAndAFailedDiskFlushFailsEveryFileOfItsDisk) {
    constexpr int Count = 40;
    const testing::TempHome home;
    struct Case {
        const char* where;
        std::string parent;
    };
    const Case cases[] = {{"the test's home", home.Dir()}, {"memory (tmpfs)", "/dev/shm"}};
    ParallelBlocks pool(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        for (const long failing : {0L, 1L, static_cast<long>(Count)}) {
            SCOPED_TRACE("failing flush call " + std::to_string(failing));
            const DirtyFiles dirty(c.parent, Count);
            if (!dirty.Made(Count)) GTEST_SKIP() << "no files could be made under " << c.parent;
            const bool wholeDisk = FdatasyncFlushesWholeDisk(dirty.AnyFd());
            FaultPlan plan;
            if (failing > 0) plan.FailCall(FaultKind::Fsync, failing, EIO);
            BatchFlush flush;
            {
                const testing::ScopedFaultPlan installed(plan);
                flush.Start(pool, dirty.Files());
                pool.Wait();
            }
            EXPECT_EQ(plan.Calls(FaultKind::Fsync), Count);
            int failed = 0;
            for (std::size_t k = 0; k < Count; ++k) failed += flush.Failed(k) ? 1 : 0;
            const int expected = failing == 0 ? 0 : (failing == Count && wholeDisk ? Count : 1);
            EXPECT_EQ(failed, expected) << (wholeDisk ? "one flush for the disk" : "each file alone");
        }
    }
}

// The file systems whose fdatasync flushes the disk's cache are told from the others.
TEST(BatchFlush, OnlyKnownLocalFileSystemsShareOneDiskFlush) {
    const DirtyFiles memory("/dev/shm", 1);
    if (!memory.Made(1)) GTEST_SKIP() << "no /dev/shm here";
    EXPECT_FALSE(FdatasyncFlushesWholeDisk(memory.AnyFd()));
    const int proc = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(proc, 0);
    EXPECT_FALSE(FdatasyncFlushesWholeDisk(proc));
    ::close(proc);
}

}  // namespace
}  // namespace dorvane
