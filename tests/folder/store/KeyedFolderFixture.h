#pragma once
// What the close, open and list tests share: the folder key of one password set, its data file and
// old sessions in the encrypted-files location, closes that erase nothing and keep five old sessions.

#include <string>

#include "FolderFixture.h"
#include "core/StateParts.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"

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

    const std::string base = "(abcdefgh)";
};

}  // namespace dorvane::testing
