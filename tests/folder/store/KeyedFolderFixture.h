#pragma once
// What the close, open and list tests share: the folder key of one password set, its data file and
// old sessions in the encrypted-files location, closes that erase nothing and keep five old sessions.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>

#include "FolderFixture.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "folder/store/FaultyFile.h"
#include "platform/FaultPlan.h"
#include "support/FaultTable.h"

namespace dorvane::testing {

class KeyedFolderTest : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        KeysOf(st).FolderFileBase = base;
        SettingsOf(st).ErasingStandard = 0;
        SettingsOf(st).OldFilesCount = 2;
    }
    // The password's file of that extension in the location: ".dat" or an old session.
    std::string Session(const std::string& ext) const {
        return SettingsOf(st).PrivateFolderLocation + "/" + base + ext;
    }
    std::string DataFile() const { return Session(".dat"); }

    // A tree "Docs" of about total bytes: a read-only "a.txt", and in Docs/<sub> an empty
    // directory and two random files, first and "c.bin".
    void MakeTree(std::size_t total, std::uint64_t seed, const std::string& sub = "sub",
                  const std::string& first = "b.bin") {
        Make("Docs");
        Make("Docs/" + sub);
        Make("Docs/" + sub + "/empty");
        Put("Docs/a.txt", "alpha");
        Put("Docs/" + sub + "/" + first, RandomBytes(total / 2, seed));
        Put("Docs/" + sub + "/c.bin", RandomBytes(total - total / 2, seed + 1));
        ::chmod((drive + "Docs/a.txt").c_str(), 0400);
    }

    // After a read of the data file that failed: nothing told it as a wrong password or a faulty
    // file, the typed password is kept, and the data file is as it was (data) and not set aside.
    // True when it was told as a wrong password, for the caller's count.
    bool ExpectToldAsAReadError(const std::string& data) {
        const bool refused =
            std::find(ui.messages.begin(), ui.messages.end(), WrongPasswordMessage) != ui.messages.end();
        EXPECT_FALSE(refused);
        EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), FaultyFileMessage), 0);
        EXPECT_FALSE(KeysOf(st).NormalVerifier.empty()) << "the typed password was forgotten";
        EXPECT_EQ(Read(DataFile()), data);
        EXPECT_FALSE(PathExists(Session(".bad")));
        return refused;
    }

    struct ReadFaultRows {
        int rows = 0;           // rows whose failure was handed out
        int wrongPassword = 0;  // of them, told as a wrong password
    };
    // Fails each of the reads command makes (reads, counted by a run without failures) in turn
    // with EIO, from freshly typed keys after prepare, and checks every row whose failure was
    // handed out with ExpectToldAsAReadError (data: the data file's bytes), then with after.
    ReadFaultRows FailEachRead(long reads, const std::string& data, const std::function<void()>& prepare,
                               const std::function<void()>& command, const std::function<void()>& after) {
        ReadFaultRows seen;
        for (long n = 1; n <= reads; ++n) {
            SCOPED_TRACE("read #" + std::to_string(n));
            prepare();
            TypeFolderKeys();
            FaultPlan plan;
            plan.FailCall(FaultKind::Read, n, EIO);
            {
                ScopedFaultPlan scoped(plan);
                command();
            }
            if (!plan.Fired()) continue;
            ++seen.rows;
            seen.wrongPassword += ExpectToldAsAReadError(data);
            after();
        }
        return seen;
    }

    const std::string base = "(abcdefgh)";
};

}  // namespace dorvane::testing
