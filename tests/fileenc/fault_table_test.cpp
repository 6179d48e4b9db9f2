/*
 * Runs archive writing, carrier writing, carrier clean-up, decoding over an existing file and file
 * wiping under testing::RunFaultTable. The table takes a per-row reset, an action that returns
 * whether it reports success, and a check that receives the row's FaultRun with its label and
 * outcome. Each check asserts the all-or-nothing rule for that operation. After any row, either a
 * whole result is in place and decodes back to the inputs, or the earlier state is left with the
 * failure reported once, and in both cases no work file remains. The fixture plants inputs "a" and
 * "b" in SetUp and shares helpers that compare carrier modes and times, decode into a scratch
 * folder and look for leftover work files.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <iostream>
#include <optional>
#include <vector>

#include "ArchiveFixture.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "fileenc/CarrierCleanUp.h"
#include "fileenc/WipeFile.h"
#include "support/FaultTable.h"
#include "support/ForeignReads.h"

namespace dorvane {
namespace {

using testing::FaultRun;
using testing::RandomBytes;
using testing::SameBytes;

// Times no FILETIME can hold: nanoseconds that are not a multiple of 100.
constexpr timespec CarrierAccess{1000000000, 123456789};
constexpr timespec CarrierWrite{1100000000, 987654321};

// Adds to ArchiveTest the two inputs and the checks that the fault tables below share.
class ArchiveFaultTable : public testing::ArchiveTest {
  protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // inputA is 40000 random bytes from seed 7, long enough to take many write calls so faults
        // can land inside a member; inputB is a few bytes.
        inputA = RandomBytes(40000, 7);
        inputB = "short member";
        Input("a", inputA);
        Input("b", inputB, true);
        Select({"a", "b"});
    }

    // A carrier as the user keeps it: read-only, with times to the nanosecond. With reads, its
    // reads are watched from before its times are set.
    void PlantCarrier(const std::string& path, const std::string& bytes,
                      std::optional<testing::ForeignReadWatch>* reads = nullptr) {
        ::chmod(path.c_str(), 0600);
        // The mode is opened to 0600 first because an earlier row left the carrier at 0444, and
        // Write must be able to replace its bytes.
        Write(path, bytes);
        ::chmod(path.c_str(), 0444);
        // emplace replaces the previous row's watch, so each row watches only its own reads,
        // starting before the times below are set.
        if (reads != nullptr) reads->emplace(path);
        const timespec times[2] = {CarrierAccess, CarrierWrite};
        // The times are set after Write, which would otherwise move the write time;
        // AT_SYMLINK_NOFOLLOW applies them to the path itself.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    // Before the test reads it (reading moves the access time). An access time moved while
    // another process on the machine read the carrier is that reader's doing, not the program's.
    void ExpectCarrierModeAndTimes(const std::string& path, const std::string& row,
                                   testing::ForeignReadWatch& reads) {
        const struct stat info = Stat(path);
        // Masking with 07777 drops the file-type bits so only the permission bits are compared.
        EXPECT_EQ(info.st_mode & 07777, 0444u) << row;
        const bool moved =
            info.st_atim.tv_sec != CarrierAccess.tv_sec || info.st_atim.tv_nsec != CarrierAccess.tv_nsec;
        // Other readers are looked up only when the access time actually moved; with none found,
        // the exact access time is still required.
        const std::vector<std::string> others = moved ? reads.ForeignReaders() : std::vector<std::string>{};
        for (const std::string& reader : others)
            std::cout << row << ": the carrier's access time was moved by another process's read: " << reader
                      << "\n";
        if (others.empty()) {
            EXPECT_EQ(info.st_atim.tv_sec, CarrierAccess.tv_sec) << row;
            EXPECT_EQ(info.st_atim.tv_nsec, CarrierAccess.tv_nsec) << row;
        }
        // The write time has no such excuse and must match to the nanosecond in every row.
        EXPECT_EQ(info.st_mtim.tv_sec, CarrierWrite.tv_sec) << row;
        EXPECT_EQ(info.st_mtim.tv_nsec, CarrierWrite.tv_nsec) << row;
    }

    // Decodes arch/name into a folder of its own and compares the members with the inputs.
    void ExpectDecodesToInputs(const std::string& name, const std::string& row) {
        const std::string check = Folder("check");
        // Every row reuses the check folder, so members from an earlier decode are removed first;
        // otherwise a row that decoded nothing could pass on old files.
        for (const std::string& member : NamesIn(check)) ::unlink((check + "/" + member).c_str());
        EXPECT_EQ(Decode(name, check), DecodeOutcome::Decoded) << row;
        EXPECT_TRUE(SameBytes(Read(check + "/a"), inputA)) << row;
        EXPECT_EQ(Read(check + "/b"), inputB) << row;
    }

    // Passes only if the work folder is empty and the input folder still holds exactly "a" and
    // "b", so no outcome may delete or add inputs.
    void ExpectNoWorkFiles(const std::string& row) {
        EXPECT_TRUE(NamesIn(PathsOf(st).TempDir).empty())
            << row << ": a work file is left in the work folder";
        EXPECT_EQ(NamesIn(in), (std::vector<std::string>{"a", "b"})) << row;
    }

    std::string inputA, inputB;
};

TEST_F(ArchiveFaultTable, RegularWritersLeaveAWholeArchiveOrNone) {
    // Both erasing standards run through the same table; SCOPED_TRACE labels any failure with the
    // standard in use.
    for (int standard : {1, 2}) {
        SCOPED_TRACE("standard " + std::to_string(standard));
        ArchiveWriteResult result{};
        testing::RunFaultTable({
            [&] {
                // Per-row reset: the archive folder is emptied and the recorded boxes cleared, so
                // each row starts with no archive and counts only its own report.
                for (const std::string& name : NamesIn(arch)) ::unlink((arch + "/" + name).c_str());
                ui.infoBoxes.clear();
            },
            [&] {
                result = Encode(false, standard, "out");
                return result == ArchiveWriteResult::Written;
            },
            [&](const FaultRun& run) {
                ExpectNoWorkFiles(run.row);
                // A failed row must return Failed, show exactly one info box and leave the archive
                // folder empty; a successful one must leave just out.drx, which must decode.
                if (!run.reported) {
                    EXPECT_EQ(result, ArchiveWriteResult::Failed) << run.row;
                    EXPECT_EQ(ui.infoBoxes.size(), 1u) << run.row << ": the failure is not reported";
                    EXPECT_TRUE(NamesIn(arch).empty()) << run.row << ": a partial archive is left";
                    return;
                }
                ASSERT_EQ(NamesIn(arch), std::vector<std::string>{"out.drx"}) << run.row;
                ExpectDecodesToInputs("out.drx", run.row);
            },
        });
    }
}

TEST_F(ArchiveFaultTable, RegularWritersOverAnArchiveKeepTheOldOneUntilTheWholeNewOneTakesItsName) {
    const std::string path = arch + "/out.drx";
    const std::string old = RandomBytes(30000, 4);
    SettingsOf(st).ErasingStandard = 1;
    for (int standard : {1, 2}) {
        SCOPED_TRACE("standard " + std::to_string(standard));
        ArchiveWriteResult result{};
        testing::RunFaultTable({
            [&] {
                for (const std::string& name : NamesIn(arch)) ::unlink((arch + "/" + name).c_str());
                // old is 30000 random bytes, so Read(path) == old reliably tells the old archive
                // from a new one; mode 0400 lets the check see whether the old file's mode
                // survived.
                Write(path, old);
                ::chmod(path.c_str(), 0400);
                ui.infoBoxes.clear();
            },
            [&] {
                result = Encode(false, standard, "out");
                return result == ArchiveWriteResult::Written;
            },
            [&](const FaultRun& run) {
                ExpectNoWorkFiles(run.row);
                // out.drx must exist after every row, success or failure: the old archive is
                // replaced, never removed first.
                ASSERT_EQ(NamesIn(arch), std::vector<std::string>{"out.drx"}) << run.row;
                if (!run.reported) {
                    EXPECT_EQ(result, ArchiveWriteResult::Failed) << run.row;
                    EXPECT_EQ(ui.infoBoxes.size(), 1u) << run.row << ": the failure is not reported";
                    // Only a failure to make the new name durable comes after the new archive
                    // took it.
                    if (Read(path) == old) {
                        EXPECT_EQ(Stat(path).st_mode & 07777, 0400u) << run.row;
                        return;
                    }
                }
                // Reached on success and on a failure that came after the rename, where the new
                // archive holds the name and must be whole.
                ExpectDecodesToInputs("out.drx", run.row);
            },
            // Overwriting the old archive once it has no name is silent, as every wipe is.
            "archive.in-place",
        });
    }
}

TEST_F(ArchiveFaultTable, CarrierWritersLeaveTheCarrierAsItWasOrWithAWholeArchive) {
    const std::string carrier = arch + "/carrier.jpg";
    const std::string own = RandomBytes(20001, 3);
    for (int standard : {1, 2}) {
        SCOPED_TRACE("standard " + std::to_string(standard));
        ArchiveWriteResult result{};
        std::optional<testing::ForeignReadWatch> reads;
        testing::RunFaultTable({
            [&] {
                PlantCarrier(carrier, own, &reads);
                ui.infoBoxes.clear();
            },
            [&] {
                result = Encode(true, standard, "carrier.jpg");
                return result == ArchiveWriteResult::Written;
            },
            [&](const FaultRun& run) {
                // Mode and times are checked before Read below, which would move the access time.
                ExpectCarrierModeAndTimes(carrier, run.row, *reads);
                ExpectNoWorkFiles(run.row);
                EXPECT_EQ(NamesIn(arch), std::vector<std::string>{"carrier.jpg"}) << run.row;
                const std::string now = Read(carrier);
                if (!run.reported) {
                    EXPECT_EQ(result, ArchiveWriteResult::Failed) << run.row;
                    EXPECT_EQ(ui.infoBoxes.size(), 1u) << run.row << ": the failure is not reported";
                    EXPECT_TRUE(SameBytes(now, own)) << run.row;
                    return;
                }
                // On success the carrier's own 20001 bytes stay as its prefix and the archive
                // follows them; ExpectDecodesToInputs then decodes from the same file.
                EXPECT_TRUE(SameBytes(now.substr(0, own.size()), own)) << run.row;
                ExpectDecodesToInputs("carrier.jpg", run.row);
            },
        });
    }
}

TEST_F(ArchiveFaultTable, CarrierCleanUpCutsTheArchiveOffOrLeavesTheCarrierAsItWas) {
    const std::string carrier = arch + "/carrier.jpg";
    const std::string own = RandomBytes(20001, 3);
    PlantCarrier(carrier, own);
    // Built once before the table: withArchive is the carrier with a standard-2 archive appended,
    // and each row plants these bytes again before the clean-up.
    ASSERT_EQ(Encode(true, 2, "carrier.jpg"), ArchiveWriteResult::Written);
    const std::string withArchive = Read(carrier);
    CleanUpResult result{};
    std::optional<testing::ForeignReadWatch> reads;
    testing::RunFaultTable({
        [&] { PlantCarrier(carrier, withArchive, &reads); },
        [&] {
            // CleanUpCarrier takes its folder and file name from the state, so both point at the
            // carrier for the call and WorkFolder goes back to the input folder right after,
            // whatever the result.
            DialogOf(st).WorkFolder = arch + "/";
            ListsOf(st).DecodedFileName = "carrier.jpg";
            result = CleanUpCarrier(st, ui);
            DialogOf(st).WorkFolder = in + "/";
            return result == CleanUpResult::CleanedUp;
        },
        [&](const FaultRun& run) {
            ExpectCarrierModeAndTimes(carrier, run.row, *reads);
            ExpectNoWorkFiles(run.row);
            EXPECT_EQ(NamesIn(arch), std::vector<std::string>{"carrier.jpg"}) << run.row;
            const std::string now = Read(carrier);
            // A reported clean-up must be exact: the carrier is its own 20001 bytes again.
            if (run.reported) {
                EXPECT_TRUE(SameBytes(now, own)) << run.row;
            } else {
                // A cut that could not be made durable is reported, although it is in place.
                EXPECT_TRUE(now == own || now == withArchive) << run.row << ": the carrier is damaged";
            }
        },
    });
}

TEST_F(ArchiveFaultTable, DecodingOverAnExistingFileKeepsTheOldFileOrPutsTheWholeNewOne) {
    // x.drx is written once; every row decodes it into out over an existing "a".
    ASSERT_EQ(Encode(false, 2, "x"), ArchiveWriteResult::Written);
    const std::string old = "the file the user had";
    testing::RunFaultTable({
        [&] {
            for (const std::string& name : NamesIn(out)) ::unlink((out + "/" + name).c_str());
            Write(out + "/a", old);
            // A single Yes answers the overwrite question for "a".
            aui.answers = {OverwriteAnswer::Yes};
        },
        [&] {
            DecodeRequest request{arch, out, "x.drx", ArchiveHost::FileSelectionList};
            ListsOf(st).SelectedFileCount = 0;
            return DecodeArchive(st, ui, aui, request) == DecodeOutcome::Decoded;
        },
        [&](const FaultRun& run) {
            EXPECT_TRUE(NamesIn(PathsOf(st).TempDir).empty()) << run.row;
            const std::vector<std::string> names = NamesIn(out);
            // "a" must survive every row, replaced or not.
            ASSERT_FALSE(names.empty()) << run.row << ": the existing file is lost";
            EXPECT_EQ(names.front(), "a") << run.row;
            const std::string now = Read(out + "/a");
            if (run.reported) {
                EXPECT_TRUE(SameBytes(now, inputA)) << run.row;
                EXPECT_EQ(names, (std::vector<std::string>{"a", "b"})) << run.row;
            } else {
                EXPECT_TRUE(now == old || now == inputA) << run.row << ": the existing file is damaged";
                // A member that failed is removed, never left half written or under a work name.
                EXPECT_EQ(names, std::vector<std::string>{"a"}) << run.row;
            }
        },
    });
}

TEST_F(ArchiveFaultTable, WipeFileDeletesTheFileOrLeavesItUnderItsOwnName) {
    SettingsOf(st).ErasingStandard = 1;
    const std::string path = arch + "/wiped";
    // Two full blocks plus a 7-byte tail, so faults can hit each full-block write and the short
    // last one.
    const std::int64_t length = 2 * WipeBlockSize + 7;
    testing::RunFaultTable({
        [&] { Write(path, RandomBytes(static_cast<std::size_t>(length), 5)); },
        [&] {
            WipeFile(st, ui, path, WipeAndDelete);
            // Success is judged by the file being gone, since WipeFile's own result is not used.
            return !PathExists(path);
        },
        [&](const FaultRun& run) {
            if (run.reported) {
                EXPECT_TRUE(NamesIn(arch).empty()) << run.row;
                return;
            }
            EXPECT_EQ(NamesIn(arch), std::vector<std::string>{"wiped"})
                << run.row << ": left under another name";
            // A failed wipe must leave the file at its full length under its own name, with no
            // message shown.
            EXPECT_EQ(FileLength(path), length) << run.row;
            EXPECT_TRUE(ui.messages.empty()) << run.row << ": reported as access denied";
        },
    });
}

TEST_F(ArchiveFaultTable, AFullWorkFolderIsNamedAsSuch) {
    FaultPlan plan;
    // Only the plan's write call 1 fails, with ENOSPC, the errno for a full device.
    plan.FailCall(FaultKind::Write, 1, ENOSPC);
    {
        // The plan is installed only inside this block, so the checks below run without faults.
        const testing::ScopedFaultPlan installed(plan);
        ASSERT_EQ(Encode(false, 2, "out"), ArchiveWriteResult::Failed);
    }
    ASSERT_EQ(ui.infoBoxes.size(), 1u);
    // The single box names TempDir as the folder that was full.
    EXPECT_EQ(ui.infoBoxes[0], "File Encryption|Error: Disk full !\n---> " + PathsOf(st).TempDir);
    EXPECT_TRUE(NamesIn(arch).empty());
}

}  // namespace
}  // namespace dorvane
