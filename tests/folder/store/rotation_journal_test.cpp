#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

#include "../../core/CoreFixture.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "folder/store/RotationJournal.h"
#include "platform/WorkFiles.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

constexpr const char* Base = "(abcdefgh)";

class RotationJournalTest : public testing::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        folder = Folder("location");
        // Rotations are made in the encrypted-files location only.
        SettingsOf(st).PrivateFolderLocation = folder;
        Write(At(".dat"), "current");
        Write(At(".old"), "older");
        // The journal of a rotation keeping one old session: .old parked, .dat to .old.
        steps = {{std::string(Base) + ".old", std::string(Base) + ".rot", *IdentityOf(At(".old")), true},
                 {std::string(Base) + ".dat", std::string(Base) + ".old", *IdentityOf(At(".dat")), false}};
    }
    std::string At(const std::string& extension) const { return folder + "/" + Base + extension; }
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : NamesIn(folder)) files[name] = Read(folder + "/" + name);
        return files;
    }
    int Journals() const {
        int count = 0;
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            count += IsRotationJournalName(name) ? 1 : 0;
        return count;
    }

    std::string folder;
    std::vector<RotationStep> steps;
};

// The edges of the undo: only the files the journal names are moved back, never over a file that
// took a name meanwhile; what cannot be undone now keeps the journal.
TEST_F(RotationJournalTest, TheUndoMovesOnlyTheJournaledFilesAndNeverOverAnother) {
    WriteRotationJournal(PathsOf(st).WinDir, folder, steps);
    // Parked; the data file's rename by link was cut between link and unlink: both names on it.
    ::rename(At(".old").c_str(), At(".rot").c_str());
    ::link(At(".dat").c_str(), At(".old").c_str());
    FinishInterruptedRotations(st, ui);
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{std::string(Base) + ".dat", "current"},
                                                           {std::string(Base) + ".old", "older"}}));
    EXPECT_EQ(Journals(), 0);

    // Parked, and a file of another's now under the parked session's name: it stays, and so do the
    // parked session and the journal.
    WriteRotationJournal(PathsOf(st).WinDir, folder, steps);
    ::rename(At(".old").c_str(), At(".rot").c_str());
    Write(At(".old"), "someone else's");
    FinishInterruptedRotations(st, ui);
    EXPECT_EQ(Read(At(".old")), "someone else's");
    EXPECT_EQ(Read(At(".rot")), "older");
    EXPECT_EQ(Journals(), 1);
    // Once the name is free, the next start puts the session back.
    ::unlink(At(".old").c_str());
    FinishInterruptedRotations(st, ui);
    EXPECT_EQ(Read(At(".old")), "older");
    EXPECT_FALSE(PathExists(At(".rot")));
    EXPECT_EQ(Journals(), 0);
}

TEST_F(RotationJournalTest, AMissingFolderKeepsTheJournalAndADamagedOneTouchesNothing) {
    const std::string journal = WriteRotationJournal(PathsOf(st).WinDir, folder, steps);
    ::rename(At(".old").c_str(), At(".rot").c_str());
    const std::string away = home.Path("away");
    ::rename(folder.c_str(), away.c_str());
    FinishInterruptedRotations(st, ui);
    EXPECT_EQ(Journals(), 1);
    ::rename(away.c_str(), folder.c_str());

    // Cut short while written, before any rename: no step of it is believed.
    const std::string whole = Read(journal);
    Write(journal, whole.substr(0, whole.size() - 6));
    FinishInterruptedRotations(st, ui);
    EXPECT_EQ(Journals(), 0);
    EXPECT_EQ(Read(At(".rot")), "older");
    EXPECT_FALSE(PathExists(At(".old")));
}

// Once the data file has moved, the rotation is over: the parked session goes, whatever held it.
TEST_F(RotationJournalTest, ARotationWhoseDataFileMovedIsFinished) {
    WriteRotationJournal(PathsOf(st).WinDir, folder, steps);
    ::rename(At(".old").c_str(), At(".rot").c_str());
    ::rename(At(".dat").c_str(), At(".old").c_str());
    FinishInterruptedRotations(st, ui);
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{std::string(Base) + ".old", "current"}}));
    EXPECT_EQ(Journals(), 0);
}

// A look-up that fails is no proof that a name is free or that a file has gone: whichever look-up
// fails, the sessions are each under a name and the journal stays until they are back in place.
TEST_F(RotationJournalTest, ALookUpThatFailsKeepsTheJournalUntilTheRotationIsUndone) {
    const std::map<std::string, std::string> before = Files();
    const auto contents = [&] {
        std::vector<std::string> held;
        for (const auto& [name, bytes] : Files()) held.push_back(bytes);
        std::sort(held.begin(), held.end());
        return held;
    };
    testing::FaultCase table{
        [&] {
            for (const std::string& name : NamesIn(PathsOf(st).WinDir))
                if (IsRotationJournalName(name)) ::unlink((PathsOf(st).WinDir + "/" + name).c_str());
            ::unlink(At(".rot").c_str());
            Write(At(".dat"), "current");
            Write(At(".old"), "older");
            steps[0].identity = *IdentityOf(At(".old"));
            steps[1].identity = *IdentityOf(At(".dat"));
            WriteRotationJournal(PathsOf(st).WinDir, folder, steps);
            ::rename(At(".old").c_str(), At(".rot").c_str());
        },
        [&] {
            FinishInterruptedRotations(st, ui);
            return Journals() == 0;
        },
        [&](const testing::FaultRun& run) {
            EXPECT_EQ(contents(), (std::vector<std::string>{"current", "older"})) << run.row;
            if (Journals() == 0) {
                EXPECT_EQ(Files(), before) << run.row << ": the journal went too soon";
            }
            FinishInterruptedRotations(st, ui);
            EXPECT_EQ(Files(), before) << run.row;
            EXPECT_EQ(Journals(), 0) << run.row;
        }};
    table.newerKinds = {{FaultKind::Status, testing::AnyStep, {EIO, EACCES}}};
    table.successAllowedWhen = testing::AnyStep;  // check holds every row to the whole result
    EXPECT_GT(testing::RunFaultTable(table), 3);
}

}  // namespace
}  // namespace dorvane
