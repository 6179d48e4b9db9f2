#pragma once
// The settings part of the shared state (see core/State.h).

#include <string>

namespace dorvane {

// Written by SaveSettings; read at start-up over the defaults.
struct Settings {
    int LogFileOn = 0;
    int MaskPasswords = 1;
    int StayOnTray = 0;
    int EncryptionStandard = 2;  // 1 Normal, 2 Strong
    int ErasingStandard = 1;     // 0 Off, 1 Regular, 2 Strong, 3 Extra
    int BackgroundRed = 167;
    int BackgroundGreen = 187;
    int BackgroundBlue = 184;
    int OldFilesCount = 2;  // 1 one, 2 five, 3 ten old sessions
    int MemoryClearMinutes = 30;
    int ReadOnlyFolder = 0;
    int AutoShutdown = 1;
    std::string PrivateFolderDrive;     // a root directory with its trailing "/"
    std::string PrivateFolderLocation;  // no trailing "/"
    std::string PersonalSeed = "000000000000";
    std::string DefaultSeed = "000000000000";
};

}  // namespace dorvane
