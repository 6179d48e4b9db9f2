#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "ShellFixture.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "crypto/Lzw.h"
#include "folder/store/RotationJournal.h"
#include "platform/WorkFiles.h"
#include "shell/InterruptedClose.h"
#include "shell/Startup.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

constexpr const char* Base = "(abcdefgh)";
constexpr const char* StillOpen =
    "\nWARNING: LAST CLOSING PROCEDURE HAS BEEN STOPPED,\nSO PRIVATE FOLDER IS STILL OPEN ON HARD DISK.\n"
    "\nITS FILES ARE ALL THERE: CLOSE IT AGAIN !";

// The head of a data file: the coded folder name (first character of the reversed stream, its
// length, the rest), then whatever the body holds.
std::string DataFile(const std::string& folderName, const std::string& body) {
    std::string r = LzwCompress(folderName);
    std::reverse(r.begin(), r.end());
    return r.substr(0, 1) + static_cast<char>(r.size()) + r.substr(1) + body;
}

class InterruptedCloseTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        location = home.Path("vault");
        ::mkdir(location.c_str(), 0700);
        SettingsOf(st).PrivateFolderLocation = location;
    }
    std::string Dat(const std::string& base = Base) const { return location + "/" + base + ".dat"; }
    std::string Old(const std::string& base = Base) const { return location + "/" + base + ".old"; }
    std::string Marker() const { return InWinDir("Dorvane.tmp"); }

    std::string location;
};

TEST_F(InterruptedCloseTest, ThePreviousSessionReplacesTheIncompleteDataFile) {
    Write(Marker(), Base);
    Write(Dat(), DataFile("notes", "half written"));
    Write(Old(), DataFile("notes", "the whole previous session"));
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(Read(Dat()), DataFile("notes", "the whole previous session"));
    EXPECT_EQ(Read(Old()), DataFile("notes", "the whole previous session"));
    EXPECT_FALSE(PathExists(Marker()));
    EXPECT_EQ(KeysOf(st).FolderFileBase, Base);
    EXPECT_TRUE(ui.messages.empty()) << "the folder is not on the drive";
    EXPECT_EQ(ListDirectory(location).size(), 2u) << "no copy left beside them";
}

TEST_F(InterruptedCloseTest, ARepairThatCannotBeWrittenKeepsTheMarkerForTheNextStart) {
    Write(Marker(), Base);
    Write(Dat(), DataFile("notes", "half written"));
    Write(Old(), DataFile("notes", "the whole previous session"));
    {
        FaultPlan plan;
        plan.FailCall(FaultKind::Write, 1, ENOSPC);
        const testing::ScopedFaultPlan installed(plan);
        RepairAfterInterruption(st, ui);
        EXPECT_TRUE(plan.Fired());
    }
    EXPECT_EQ(Read(Marker()), Base);
    EXPECT_EQ(Read(Dat()), DataFile("notes", "half written"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("COULD NOT BE REPAIRED"), std::string::npos);
    EXPECT_EQ(ListDirectory(location).size(), 2u) << "no copy left beside them";

    RepairAfterInterruption(st, ui);
    EXPECT_EQ(Read(Dat()), DataFile("notes", "the whole previous session"));
    EXPECT_FALSE(PathExists(Marker()));
}

// A marker that cannot be read once is no damaged one: it stays, with the data file it says is
// unfinished, for the next start to repair.
TEST_F(InterruptedCloseTest, AMarkerThatCannotBeReadOnceIsKeptForItsRepair) {
    for (const FaultKind kind : {FaultKind::Open, FaultKind::Read}) {
        SCOPED_TRACE(FaultKindName(kind));
        testing::ScriptedUi caseUi;
        Write(Marker(), Base);
        Write(Dat(), DataFile("notes", "half written"));
        Write(Old(), DataFile("notes", "the whole previous session"));
        {
            FaultPlan plan;
            plan.FailCall(kind, 1, EIO);
            const testing::ScopedFaultPlan installed(plan);
            RepairInterruptedClose(st, caseUi);
            EXPECT_TRUE(plan.Fired());
        }
        EXPECT_EQ(Read(Marker()), Base);
        EXPECT_EQ(Read(Dat()), DataFile("notes", "half written"));
        ASSERT_EQ(caseUi.messages.size(), 1u);
        EXPECT_NE(caseUi.messages[0].find("COULD NOT BE REPAIRED"), std::string::npos);

        RepairAfterInterruption(st, caseUi);
        EXPECT_EQ(Read(Dat()), DataFile("notes", "the whole previous session"));
        EXPECT_FALSE(PathExists(Marker()));
    }
}

// A close with one old session kept, cut between its rotation and its durable data file: the
// previous data file under .old, the older session parked, the unfinished data file, the marker.
// Whatever step of the repair fails, the next start ends with the sessions as they were before that
// close, none lost and none doubled.
TEST_F(InterruptedCloseTest, TheRepairTakesTheRotationBackUnderAnyFailingStep) {
    const std::string previous = DataFile("notes", "the whole previous session");
    const auto prepare = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(location))
            std::filesystem::remove(entry);
        for (const std::string& name : NamesIn(PathsOf(st).WinDir))
            if (IsRotationJournalName(name)) std::filesystem::remove(InWinDir(name));
        Write(Dat(), previous);
        Write(Old(), "older");
        const std::vector<RotationStep> steps{
            {std::string(Base) + ".old", std::string(Base) + ".rot", *IdentityOf(Old()), true},
            {std::string(Base) + ".dat", std::string(Base) + ".old", *IdentityOf(Dat()), false}};
        WriteRotationJournal(PathsOf(st).WinDir, location, steps);
        std::filesystem::rename(Old(), location + "/" + Base + ".rot");
        std::filesystem::rename(Dat(), Old());
        Write(Marker(), Base);
        Write(Dat(), DataFile("notes", "half written"));
        ui.messages.clear();
    };
    const auto asBefore = [&] {
        return PathExists(Dat()) && Read(Dat()) == previous && PathExists(Old()) && Read(Old()) == "older" &&
               !PathExists(location + "/" + Base + ".rot") && !PathExists(Marker());
    };
    const auto check = [&](const testing::FaultRun& run) {
        SCOPED_TRACE(run.row);
        if (run.reported) {
            EXPECT_TRUE(asBefore());
        }
        RepairAfterInterruption(st, ui);
        EXPECT_TRUE(asBefore());
        for (const std::string& name : NamesIn(PathsOf(st).WinDir)) EXPECT_FALSE(IsRotationJournalName(name));
        EXPECT_EQ(ListDirectory(location).size(), 2u) << "nothing left beside the sessions";
    };
    const auto repair = [&] {
        RepairAfterInterruption(st, ui);
        return !PathExists(Marker());
    };
    // The repair reports nothing but by keeping the marker: a failure it meets must leave the marker,
    // unless what failed was past the repair (a look-up that only finds nothing, our own records).
    testing::FaultCase table{prepare, repair, check};
    table.newerKinds = {{FaultKind::Status, testing::AnyStep},
                        {FaultKind::MakeFolder, testing::NoStep},
                        {FaultKind::RemoveFolder, testing::NoStep},
                        {FaultKind::Permissions, testing::AnyStep},
                        {FaultKind::Bookkeeping, testing::AnyStep}};
    table.successAllowedWhen = [](const testing::FaultStep& step) {
        // The marker's wipe and removal come after the repair is whole, and so does the read of the
        // data file's folder name, which only decides the warning; check holds a success to the
        // whole result.
        return step.kind == FaultKind::Read || step.kind == FaultKind::Write ||
               step.kind == FaultKind::Fsync || step.kind == FaultKind::Unlink ||
               step.kind == FaultKind::Open || step.kind == FaultKind::Truncate;
    };
    EXPECT_GT(testing::RunFaultTable(table), 5);
}

// A close of an older version left no rotation journal: the previous session is the .old. A look-up
// of it that fails is no proof that there is none: the marker is dropped only with the previous
// session back in place of the half-written data file.
TEST_F(InterruptedCloseTest, WithoutAJournalAFailedLookUpOfThePreviousSessionKeepsTheMarker) {
    const std::string previous = DataFile("notes", "the whole previous session");
    const std::string half = DataFile("notes", "half written");
    const auto prepare = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(location))
            std::filesystem::remove(entry);
        Write(Dat(), half);
        Write(Old(), previous);
        Write(Marker(), Base);
        ui.messages.clear();
    };
    const auto check = [&](const testing::FaultRun& run) {
        SCOPED_TRACE(run.row);
        // Repaired, or left for the next start to repair: never the marker gone over the half.
        if (!PathExists(Marker())) {
            EXPECT_EQ(Read(Dat()), previous);
        } else {
            EXPECT_TRUE(Read(Dat()) == half || Read(Dat()) == previous);
        }
        EXPECT_EQ(Read(Old()), previous);
        RepairAfterInterruption(st, ui);
        EXPECT_EQ(Read(Dat()), previous);
        EXPECT_FALSE(PathExists(Marker()));
        EXPECT_EQ(ListDirectory(location).size(), 2u) << "nothing left beside the sessions";
    };
    const auto repair = [&] {
        RepairAfterInterruption(st, ui);
        return !PathExists(Marker());
    };
    testing::FaultCase table{prepare, repair, check};
    table.newerKinds = {{FaultKind::Status, testing::AnyStep, {EIO, EACCES}},
                        {FaultKind::Bookkeeping, testing::AnyStep}};
    // check holds a success to the whole result.
    table.successAllowedWhen = testing::AnyStep;
    EXPECT_GT(testing::RunFaultTable(table), 3);
}

TEST_F(InterruptedCloseTest, ADataFileWithoutAPreviousSessionStays) {
    Write(Marker(), Base);
    Write(Dat(), DataFile("notes", "the only copy"));
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(Read(Dat()), DataFile("notes", "the only copy"));
    EXPECT_FALSE(PathExists(Old()));
    EXPECT_FALSE(PathExists(Marker()));
}

TEST_F(InterruptedCloseTest, WarnsWhenTheFolderIsStillOpenOnTheDrive) {
    ::mkdir((SettingsOf(st).PrivateFolderDrive + "notes").c_str(), 0700);
    Write(Marker(), Base);
    Write(Dat(), DataFile("notes", "half"));
    Write(Old(), DataFile("notes", "previous"));
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{StillOpen}));
    EXPECT_EQ(ui.messageButtons, (std::vector<MessageButtonSet>{MessageButtonSet::Ok}));
    EXPECT_TRUE(IsDirectory(SettingsOf(st).PrivateFolderDrive + "notes"))
        << "the plain folder is left to the user";
}

TEST_F(InterruptedCloseTest, AnUnreadableFolderNameSkipsTheWarning) {
    ::mkdir((SettingsOf(st).PrivateFolderDrive + "notes").c_str(), 0700);
    for (const std::string& head :
         {std::string("\x41\xF0garbage that is no name"), std::string("ab"), std::string("\x41\x40short")}) {
        testing::ScriptedUi caseUi;
        Write(Marker(), Base);
        Write(Dat(), head);
        RepairAfterInterruption(st, caseUi);
        EXPECT_TRUE(caseUi.messages.empty());
        EXPECT_FALSE(PathExists(Marker()));
        EXPECT_EQ(Read(Dat()), head);
    }
}

TEST_F(InterruptedCloseTest, AMarkerThatIsNoBaseNameIsOnlyWipedAndDeleted) {
    const std::string lookalike = "(abcdefgz)";
    for (const std::string& content : {lookalike, std::string("../vault/x"), std::string("(abcdefg)"),
                                       std::string("(abcdefghi)"), std::string()}) {
        for (const std::string& base : {std::string(Base), lookalike}) {
            Write(Dat(base), "data of " + base);
            Write(Old(base), "previous session of " + base);
        }
        Write(Marker(), content);
        KeysOf(st).FolderFileBase.clear();
        RepairAfterInterruption(st, ui);
        EXPECT_FALSE(PathExists(Marker())) << content;
        for (const std::string& base : {std::string(Base), lookalike})
            EXPECT_EQ(Read(Dat(base)), "data of " + base) << content;
        EXPECT_TRUE(KeysOf(st).FolderFileBase.empty()) << content;
    }
}

TEST_F(InterruptedCloseTest, WithoutAMarkerNothingHappens) {
    Write(Dat(), "data");
    Write(Old(), "old");
    RepairAfterInterruption(st, ui);
    EXPECT_EQ(Read(Dat()), "data");
    EXPECT_TRUE(ui.messages.empty());
}

TEST(FolderBaseName, HasTheShapeOfADerivedName) {
    EXPECT_TRUE(IsFolderBaseName("(abcdefgh)"));
    EXPECT_TRUE(IsFolderBaseName("(jjjjaaaa)"));
    for (const char* text :
         {"(abcdefgk)", "(ABCDEFGH)", "abcdefghij", "(abcdefg)", "(abcdefghi)", "(abc/efgh)", ""})
        EXPECT_FALSE(IsFolderBaseName(text)) << text;
}

}  // namespace
}  // namespace dorvane
