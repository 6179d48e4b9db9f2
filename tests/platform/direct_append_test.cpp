#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/DirectAppend.h"
#include "platform/FaultPlan.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "support/FaultTable.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::ScopedFaultPlan;
using testing::TempHome;

// Bytes no two offsets of which repeat within a few megabytes, so that a block written at the
// wrong place shows.
std::string Bytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

bool DirectIoIn(const std::string& folder) {
    const std::string path = folder + "/probe";
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_DIRECT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    ::unlink(path.c_str());
    return fd >= 0;
}

// The file holds head, then every piece in turn, cut into appends of the given sizes.
std::string AppendInPieces(FileHandle& out, const std::string& bytes, std::size_t piece, bool* direct) {
    DirectAppend append(out);
    if (direct != nullptr) *direct = append.Direct();
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        append.Append(std::string_view(bytes).substr(at, piece));
    append.Finish();
    return out.ReadAt(0, static_cast<std::size_t>(out.Size()) + 1);
}

TEST(DirectAppend, FileHoldsWhatWasThereThenEveryByteAppendedInOrder) {
    TempHome home;
    const bool direct = DirectIoIn(home.Path(""));
    struct Case {
        std::size_t head;   // bytes the file holds before
        std::size_t total;  // bytes appended
        std::size_t piece;  // in appends of this size
    };
    const Case cases[] = {
        {0, 0, 1},                        // nothing at all
        {0, 1000, 7},                     // less than a buffer: through the page cache alone
        {1, (9 << 20) + 123, 262147},     // a data file's records, one byte of head
        {4095, (8 << 20), 1 << 20},       // ends on a buffer's edge, head one short of a block
        {4096, (4 << 20) + 4096, 4096},   // head a whole block
        {5000, (13 << 20) + 1, 9 << 20},  // one append longer than both buffers
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "head " << c.head << ", total " << c.total << ", piece " << c.piece);
        const std::string head = Bytes(c.head, seed++);
        const std::string appended = Bytes(c.total, seed++);
        const std::string path = home.Path("data");
        FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateOrTruncate);
        out.Append(head);
        bool wentDirect = false;
        const std::string file = AppendInPieces(out, appended, c.piece, &wentDirect);
        EXPECT_EQ(wentDirect, direct);
        ASSERT_EQ(file.size(), head.size() + appended.size());
        EXPECT_TRUE(file == head + appended);
        // Written again after: the file's own descriptor still appends at its end.
        out.Append("tail");
        EXPECT_EQ(out.ReadAt(static_cast<std::int64_t>(file.size()), 10), "tail");
    }
}

TEST(DirectAppend, EveryFailedWriteIsThrownAndARefusedFirstDirectWriteGoesThroughThePageCache) {
    TempHome home;
    if (!DirectIoIn(home.Path(""))) GTEST_SKIP() << "no direct I/O where the test home is";
    const std::string head = Bytes(100, 7);
    const std::string appended = Bytes((13 << 20) + 17, 8);
    const auto fresh = [&] {
        FileHandle out = FileHandle::Open(home.Path("data"), FileHandle::Mode::CreateOrTruncate);
        out.Append(head);
        return out;
    };
    long writes = 0;
    {
        FileHandle out = fresh();
        FaultPlan plan;
        const ScopedFaultPlan installed(plan);
        AppendInPieces(out, appended, 262147, nullptr);
        writes = plan.Calls(FaultKind::Write);
    }
    // Three direct writes (the first on the calling thread, the others on the writer) and the
    // partial block at the end.
    ASSERT_GE(writes, 4);
    for (long nth = 1; nth <= writes; ++nth) {
        for (const int error : {EIO, ENOSPC}) {
            SCOPED_TRACE(::testing::Message() << "write " << nth << " fails with " << error);
            FileHandle out = fresh();
            FaultPlan plan;
            plan.FailCall(FaultKind::Write, nth, error);
            const ScopedFaultPlan installed(plan);
            long thrown = 0;
            try {
                AppendInPieces(out, appended, 262147, nullptr);
            } catch (const RuntimeError& e) {
                thrown = e.Number();
            }
            EXPECT_TRUE(plan.Fired());
            EXPECT_EQ(thrown, RuntimeErrorFromErrno(error));
        }
    }
    // A file system that takes no direct write of this alignment says so at the first one.
    FileHandle out = fresh();
    FaultPlan plan;
    plan.FailCall(FaultKind::Write, 1, EINVAL);
    const ScopedFaultPlan installed(plan);
    const std::string file = AppendInPieces(out, appended, 262147, nullptr);
    EXPECT_TRUE(plan.Fired());
    EXPECT_TRUE(file == head + appended);
}

}  // namespace
}  // namespace dorvane
