#pragma once
// What the close, open and list tests share: the folder key of one password set, its data file and
// old sessions in the encrypted-files location, closes that erase nothing and keep five old sessions.

#include <algorithm>
#include <string>

#include "FolderFixture.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "folder/store/FaultyFile.h"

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

    const std::string base = "(abcdefgh)";
};

}  // namespace dorvane::testing
