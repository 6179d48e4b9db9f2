#include "folder/store/StagedFileWriters.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FolderFixture.h"
#include "core/StateParts.h"
#include "core/state/FolderState.h"
#include "folder/store/FolderStream.h"
#include "folder/store/StreamTaker.h"
#include "platform/FaultPlan.h"

namespace dorvane::testing {
namespace {

// A whole folder stream in memory, taken as the data file's body would give it.
class TextTaker : public StreamTaker {
  public:
    explicit TextTaker(std::string text) : text_(std::move(text)) {}
    std::string_view Take(std::size_t size) override {
        if (size > text_.size() - at_) throw RuntimeError(ErrInputPastEnd, "stream cut short");
        const std::string_view taken = std::string_view(text_).substr(at_, size);
        at_ += size;
        return taken;
    }
    bool AtEnd() const { return at_ == text_.size(); }

  private:
    std::string text_;
    std::size_t at_ = 0;
};

class StagedFileWritersTest : public FolderTest {
  protected:
    // "Docs" with more small files in one directory than a batch holds, a directory of few, files
    // at and past the size written on the calling thread, and empty ones.
    void SetUp() override {
        FolderTest::SetUp();
        dirs = {"Docs", "Docs/many", "Docs/few", "Docs/few/deep"};
        for (const std::string& d : dirs) Make(d);
        for (int i = 0; i < 300; ++i)
            AddFile("Docs/many/f" + std::to_string(i), static_cast<std::size_t>(i * 37 % 3001));
        AddFile("Docs/few/at-large", LargeStagedFileBytes);
        AddFile("Docs/few/empty", 0);
        AddFile("Docs/few/past-large", LargeStagedFileBytes + 40000);
        AddFile("Docs/few/deep/last", 5);
        AddFile("Docs/few/deep/empty", 0);
        SetFileTimes(drive + "Docs/many/f7", FileTimeFromUnix(1000000000, 123456700),
                     FileTimeFromUnix(1100000000, 987654300));
        out = Folder("out") + "/";
    }
    void AddFile(const std::string& relative, std::size_t size) {
        Put(relative, RandomBytes(size, files.size() + 1));
        files.push_back(relative);
    }
    std::string Stream(FolderTree& tree, FolderEncoding encoding) {
        FolderStreamSource source(tree, encoding, FolderOf(st).FolderChunkSize);
        std::string stream, element;
        while (source.Next(element)) stream += element;
        return stream;
    }
    // Parses the stream of the tree and writes its files below out, whose directories are made.
    void WriteBelowOut(TextTaker& taker, FolderEncoding encoding, unsigned threads) {
        std::filesystem::remove_all(out);
        ::mkdir(out.c_str(), 0700);
        for (const std::string& d : dirs) ::mkdir((out + d).c_str(), 0700);
        FolderStreamParser parser(taker, encoding, FolderOf(st).FolderChunkSize, "Docs", drive, 100, 1000);
        parser.ReadHead();
        WriteStoredFiles(
            parser, [&](const StoredFileHead& head) { return out + head.path.substr(drive.size()); },
            MakeStagedFileExclusively, threads);
    }

    std::vector<std::string> dirs;
    std::vector<std::string> files;
    std::string out;
};

// Each encoding on no thread, one and several: every file whole, with its times, and the stream
// taken to its end.
TEST_F(StagedFileWritersTest, EveryFileComesOutWholeWhateverTheThreads) {
    FolderTree tree = HandTree("Docs", dirs, files);
    for (const FolderEncoding encoding : {FolderEncoding::Block, FolderEncoding::Compressed}) {
        const std::string stream = Stream(tree, encoding);
        for (const unsigned threads : {0u, 1u, 3u}) {
            SCOPED_TRACE(std::to_string(encoding == FolderEncoding::Block) + " " + std::to_string(threads));
            TextTaker taker(stream);
            WriteBelowOut(taker, encoding, threads);
            EXPECT_TRUE(taker.AtEnd());
            // The times first: reading a file may move its access time.
            for (const FolderTreeFile& file : tree.files) {
                const FileTimes times = GetFileTimes(out + file.path.substr(drive.size()));
                EXPECT_EQ(times.access, file.times.access) << file.path;
                EXPECT_EQ(times.write, file.times.write) << file.path;
            }
            for (const std::string& f : files) ASSERT_EQ(Read(out + f), Read(drive + f)) << f;
        }
    }
}

// A file that cannot be made ends the writing with its error; every file that was made is whole.
TEST_F(StagedFileWritersTest, AFailingFileEndsTheWritingAndLeavesNoFileCut) {
    FolderTree tree = HandTree("Docs", dirs, files);
    const std::string stream = Stream(tree, FolderEncoding::Block);
    for (const long nth : {1L, 150L, 300L}) {
        SCOPED_TRACE(nth);
        TextTaker taker(stream);
        FaultPlan plan;
        plan.FailCall(FaultKind::Open, nth, EACCES);
        InstallFaultPlan(&plan);
        try {
            WriteBelowOut(taker, FolderEncoding::Block, 3);
            ADD_FAILURE() << "no failure came back";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.Number(), RuntimeErrorFromErrno(EACCES));
        }
        InstallFaultPlan(nullptr);
        EXPECT_TRUE(plan.Fired());
        int made = 0;
        for (const std::string& f : files) {
            if (!PathExists(out + f)) continue;
            ++made;
            EXPECT_EQ(Read(out + f), Read(drive + f)) << f;
        }
        EXPECT_LT(made, static_cast<int>(files.size()));
    }
}

}  // namespace
}  // namespace dorvane::testing
