#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "passwords/MemoryRules.h"
#include "platform/WipedBuffer.h"
#include "support/MemoryNeedles.h"

// A text file encrypted into an archive and decoded again, then the memory cleared: this process's
// own writable memory holds no copy of the text, neither from the writing nor from the decoding.
// Run in a child process: the search reads everything the process ever held.

namespace dorvane {
namespace {

// The file written and read back with no buffer of the test's own that is not overwritten.
void WriteUnbuffered(const std::string& path, const WipedText& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

bool SameFileBytes(const std::string& path, const WipedText& expected) {
    WipedBuffer bytes(expected.size() + 1);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    return got == static_cast<ssize_t>(expected.size()) &&
           std::equal(expected.begin(), expected.end(), bytes.begin());
}

class ArchiveResidueTest : public testing::ArchiveTest {
  protected:
    std::vector<std::string> EncodeDecodeClearAndSearch(int standard) {
        testing::MemoryNeedles needles;
        const std::string_view word = needles.Make("file text", 40, 83);
        std::vector<std::string> problems;
        {
            // 7,400 bytes of one word and line ends: compressible, as a letter is.
            WipedText text;
            text.reserve(7400 + word.size());
            for (unsigned n = 0; text.size() < 7400; ++n) {
                text.append(word.data(), word.size());
                text.append(1 + n % 3, '\n');
            }
            WriteUnbuffered(in + "/letter.txt", text);
            Select({"letter.txt"});
            // Names of their own: the archive and the file of another standard's run stay on disk.
            const std::string archive = "letters" + std::to_string(standard);
            const std::string decoded = Folder("out" + std::to_string(standard));
            if (Encode(false, standard, archive) != ArchiveWriteResult::Written)
                problems.push_back("not encoded");
            if (Decode(archive + ".drx", decoded) != DecodeOutcome::Decoded)
                problems.push_back("not decoded");
            if (!SameFileBytes(decoded + "/letter.txt", text)) problems.push_back("decoded to other bytes");
        }
        ForgetSecrets(st);
        for (std::string& found : needles.Search()) problems.push_back(std::move(found));
        return problems;
    }
};

TEST_F(ArchiveResidueTest, EncodingAndDecodingLeaveNoCopyOfTheFilesText) {
    for (int standard : {1, 2}) {
        SCOPED_TRACE(standard);
        EXPECT_EXIT(
            {
                const std::vector<std::string> problems = EncodeDecodeClearAndSearch(standard);
                for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
                std::fflush(stderr);
                std::_Exit(problems.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace dorvane
