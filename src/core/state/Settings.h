#pragma once
// The settings part of the shared state (see core/State.h).

#include <string>

namespace dorvane {

// Written by SaveSettings; read at start-up over the defaults. The file stores each switch as a
// 16-bit 0 or 1.
struct Settings {
    bool LogFileOn = false;
    bool MaskPasswords = true;
    bool StayOnTray = false;
    int EncryptionStandard = 2;  // 1 Normal, 2 Strong
    int ErasingStandard = 1;     // 0 Off, 1 Regular, 2 Strong, 3 Extra
    int BackgroundRed = 167;
    int BackgroundGreen = 187;
    int BackgroundBlue = 184;
    int OldFilesCount = 2;  // 1 one, 2 five, 3 ten old sessions
    int MemoryClearMinutes = 30;
    bool ReadOnlyFolder = false;
    bool AutoShutdown = true;
    std::string PrivateFolderDrive;     // a root directory with its trailing "/"
    std::string PrivateFolderLocation;  // no trailing "/"
    std::string PersonalSeed = "000000000000";
    std::string DefaultSeed = "000000000000";
};

}  // namespace dorvane
