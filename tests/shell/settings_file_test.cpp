/*
 * Tests how settings are written to and read from the settings file: a 15-byte header, a 2-byte
 * name length, the computer name, a 4-byte body length N, and a body that is the Huffman-coded
 * record enciphered under that name. Helpers split a file by that layout alone and decipher its
 * record, so each test can check what ReadSettings, SaveSettings and BuildSettingsFile produce
 * without going through the reader's own parsing. The cases cover first start, round trips,
 * another computer's file, the older text form, repair of bad values and switches, files that
 * cannot be opened, newer headers, and damaged or forged lengths.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "ShellFixture.h"
#include "core/Packing.h"
#include "core/State.h"
#include "crypto/CryptoErrors.h"
#include "crypto/Huffman.h"
#include "crypto/TextEncryption.h"
#include "platform/FaultPlan.h"
#include "shell/SettingsFile.h"
#include "support/FaultTable.h"

namespace dorvane {
namespace {

using SettingsFileTest = testing::ShellTest;

// Makes a string of raw bytes from their codes, so a test can spell out a fixed layout such as the
// 2-byte length that is 8, 0 for an 8-character name; codes above 127 are stored as that char's
// byte.
std::string Bytes(std::initializer_list<int> codes) {
    std::string out;
    for (int c : codes) out.push_back(static_cast<char>(c));
    return out;
}

// The parts of a settings file, read by its layout alone.
struct FileParts {
    std::string header;
    std::string name;
    // N as stored in the file, which can disagree with body.size() on a cut file, since substr
    // stops at the end of the string.
    std::int32_t bodyLength = 0;
    std::string body;
    // Bytes left after the body; a well-formed file has none.
    std::size_t tail = 0;
};

// Reads the layout: 15 header bytes, a 2-byte name length L at offset 15, L name bytes from 17, a
// 4-byte N at 17 + L and N body bytes after it. For "thishost" L is 8, so N sits at 25 and the
// body starts at 29. Meant for files whose offsets fit, as substr throws std::out_of_range once a
// start offset passes the end.
FileParts Split(const std::string& file) {
    FileParts parts;
    parts.header = file.substr(0, 15);
    const int nameLength = Str2ToInt(file.substr(15, 2));
    parts.name = file.substr(17, nameLength);
    parts.bodyLength = Str4ToLong(file.substr(17 + nameLength, 4));
    parts.body = file.substr(21 + nameLength, parts.bodyLength);
    parts.tail = file.size() - (21 + nameLength + parts.body.size());
    return parts;
}

// Deciphers the body under the name stored in the file, not the state's own, then Huffman-decodes
// it, giving the plain record that ParseSettingsRecord takes.
std::string RecordOf(const State& st, const std::string& file) {
    const FileParts parts = Split(file);
    return HuffmanDecode(DecryptText(st.Cipher, parts.body, parts.name, 3), 1 << 20);
}

TEST_F(SettingsFileTest, RecordOfTheDefaultsHasTheFixedLayout) {
    Settings defaults;
    defaults.PrivateFolderDrive = "/home/ann/";
    defaults.PrivateFolderLocation = "/home/ann/.local/share/dorvane";
    // The fixed part comes to 174 bytes: 10 of switches and standards, 12 of colours, 8 of
    // sessions, minutes and two switches, 4 of path lengths, the 12-character seed and 128
    // reserved zeros; the two paths follow, with lengths 10 and 30 here.
    const std::string expected = Bytes({0, 0, 1, 0, 0, 0, 2, 0, 1, 0}) +  // switches and standards
                                 Bytes({167, 0, 0, 0, 187, 0, 0, 0, 184, 0, 0, 0}) +  // colours
                                 Bytes({2, 0, 30, 0, 0, 0, 1, 0}) +  // sessions, minutes, read-only, shutdown
                                 Bytes({10, 0, 30, 0}) +             // path lengths
                                 "000000000000" + std::string(128, '\0') +  // seed, reserved
                                 "/home/ann/" + "/home/ann/.local/share/dorvane";
    const std::string record = BuildSettingsRecord(defaults);
    EXPECT_EQ(record, expected);
    EXPECT_EQ(record.size(), 174u + 10 + 30);
}

// The file must be exactly the record from BuildSettingsRecord, Huffman-coded and then enciphered
// under the computer name, with the body running to the end of the file.
TEST_F(SettingsFileTest, FileIsHeaderNameLengthAndEncipheredRecord) {
    st.Settings.PrivateFolderDrive = "/media/stick/";
    const std::string file = BuildSettingsFile(st);
    const FileParts parts = Split(file);
    EXPECT_EQ(parts.header, "Dorvane_V07.01_");
    EXPECT_EQ(file.substr(15, 2), Bytes({8, 0}));
    EXPECT_EQ(parts.name, "thishost");
    EXPECT_EQ(static_cast<std::size_t>(parts.bodyLength), parts.body.size());
    EXPECT_EQ(parts.tail, 0u) << "N counts the rest of the file";
    EXPECT_EQ(parts.body,
              EncryptText(st.Cipher, HuffmanEncode(BuildSettingsRecord(st.Settings)), "thishost", 3));
}

TEST_F(SettingsFileTest, FirstStartCreatesTheDefaultsAndTheNextReadsThemUnchanged) {
    st.Settings.EncryptionStandard = 0;  // whatever the state held, a new file gets the defaults
    // With no file in the folder, ReadSettings writes one of defaults; its record is then checked
    // through Split and RecordOf rather than through the state that wrote it.
    ReadSettings(st, ui);
    const std::string file = Read(InWinDir("Dorvane.ini"));
    ASSERT_EQ(file.substr(0, 15), "Dorvane_V07.01_");

    Settings read;
    ParseSettingsRecord(RecordOf(st, file), read);
    EXPECT_FALSE(read.LogFileOn);
    EXPECT_TRUE(read.MaskPasswords);
    EXPECT_FALSE(read.StayOnTray);
    EXPECT_EQ(read.EncryptionStandard, 2);
    EXPECT_EQ(read.ErasingStandard, 1);
    EXPECT_EQ(read.BackgroundRed, 167);
    EXPECT_EQ(read.BackgroundGreen, 187);
    EXPECT_EQ(read.BackgroundBlue, 184);
    EXPECT_EQ(read.OldFilesCount, 2);
    EXPECT_EQ(read.MemoryClearMinutes, 30);
    EXPECT_FALSE(read.ReadOnlyFolder);
    EXPECT_TRUE(read.AutoShutdown);
    EXPECT_EQ(read.PersonalSeed, "000000000000");
    // The default drive is the user's home with a trailing slash, and the default location is the
    // program's own folder.
    EXPECT_EQ(read.PrivateFolderDrive, home.Path("user") + "/");
    EXPECT_EQ(read.PrivateFolderLocation, st.Paths.WinDir);
    EXPECT_FALSE(st.Look.TrayModeActive);

    // A fresh state reading the file just written must get the same record and leave the file byte
    // for byte as it was.
    State next;
    Prepare(next, "thishost");
    ReadSettings(next, ui);
    EXPECT_EQ(Read(InWinDir("Dorvane.ini")), file) << "a plain read writes nothing";
    EXPECT_EQ(BuildSettingsRecord(next.Settings), BuildSettingsRecord(read));
}

TEST_F(SettingsFileTest, EveryFieldReadsBack) {
    Settings& s = st.Settings;
    s.LogFileOn = true;
    s.MaskPasswords = false;
    s.StayOnTray = true;
    s.EncryptionStandard = 1;
    s.ErasingStandard = 3;
    s.BackgroundRed = 10;
    s.BackgroundGreen = 20;
    s.BackgroundBlue = 255;
    s.OldFilesCount = 3;
    s.MemoryClearMinutes = 10080;
    s.ReadOnlyFolder = true;
    s.AutoShutdown = false;
    s.PersonalSeed = "a1b2c3d4e5f6";
    s.PrivateFolderDrive = "/media/ann/STICK/";
    s.PrivateFolderLocation = "/srv/private \xe9t\xe9";  // Windows-1252 bytes of a name
    // 10080 is the highest minute count that is kept unrepaired, and the non-ASCII bytes in the
    // location must come back unchanged.
    SaveSettings(st, ui);

    State next;
    Prepare(next, "thishost");
    ReadSettings(next, ui);
    EXPECT_EQ(BuildSettingsRecord(next.Settings), BuildSettingsRecord(s));
    // The tray switch read from the file also turns on the live tray mode.
    EXPECT_TRUE(next.Look.TrayModeActive);
}

TEST_F(SettingsFileTest, AFileFromAnotherComputerIsReadAndKeyedAnew) {
    State other;
    Prepare(other, "otherhost");
    other.Settings.ErasingStandard = 2;
    other.Settings.PrivateFolderLocation = "/data/vault";
    // The file is keyed under "otherhost", so the reader has to decipher with the stored name, not
    // its own.
    Write(InWinDir("Dorvane.ini"), BuildSettingsFile(other));

    ReadSettings(st, ui);
    EXPECT_EQ(st.Settings.ErasingStandard, 2);
    EXPECT_EQ(st.Settings.PrivateFolderLocation, "/data/vault");
    // After reading, the file is written again under this computer's name, keeping the values
    // read.
    const std::string file = Read(InWinDir("Dorvane.ini"));
    EXPECT_EQ(Split(file).name, "thishost");
    Settings read;
    ParseSettingsRecord(RecordOf(st, file), read);
    EXPECT_EQ(read.ErasingStandard, 2);
    EXPECT_EQ(read.PrivateFolderLocation, "/data/vault");
}

// Keying with the stored name costs time and memory that grow with the square of its length, so a
// name longer than any computer name is damage, refused before it is used.
TEST_F(SettingsFileTest, AStoredNameLongerThanAnyComputerNameIsDamage) {
    // Builds a real settings file keyed under a name of the given length, with an erasing standard
    // of 3 as the mark that a read worked.
    auto writtenUnder = [](std::size_t length) {
        State other;
        Prepare(other, std::string(length, 'n'));
        other.Settings.ErasingStandard = 3;
        return BuildSettingsFile(other);
    };
    // The longest name the ciphers take: keying with it alone takes seconds and hundreds of megabytes.
    const std::string good = BuildSettingsFile(st);
    // Puts a length of 8191 and 8191 name bytes in place of "thishost" (8 bytes from offset 17)
    // and keeps the rest of the good file, whose body stays keyed under "thishost"; only the
    // length check can stop it before keying.
    const std::string longest =
        good.substr(0, 15) + IntToStr2(8191) + std::string(8191, 'n') + good.substr(17 + 8);
    const struct {
        const char* name;
        std::string file;
        bool reads;
    } cases[] = {
        {"120 characters", writtenUnder(120), true},
        {"121 characters", writtenUnder(121), false},
        {"8191 characters", longest, false},
    };
    // 120 characters is the longest name accepted and 121 the first refused; a refusal must throw
    // DamagedDataError and leave the file as written.
    for (const auto& c : cases) {
        Write(InWinDir("Dorvane.ini"), c.file);
        State read;
        Prepare(read, "thishost");
        try {
            ReadSettings(read, ui);
            EXPECT_TRUE(c.reads) << c.name << ": read";
            EXPECT_EQ(read.Settings.ErasingStandard, 3) << c.name;
        } catch (const DamagedDataError&) {
            EXPECT_FALSE(c.reads) << c.name << ": refused";
            EXPECT_EQ(Read(InWinDir("Dorvane.ini")), c.file) << c.name << ": the reader changed the file";
        }
    }
}

TEST_F(SettingsFileTest, TheOlderTextFormIsConvertedAtOnce) {
    // Eight CRLF lines: encryption standard, mask, tray, drive, erasing standard and the three
    // colour values, as the checks below read them.
    Write(InWinDir("Dorvane.ini"), "1\r\n0\r\n0\r\nD:\\\r\n3\r\n10\r\n20\r\n30\r\n");
    // Set before the read, so the check below shows the text form leaves the location alone.
    st.Settings.PrivateFolderLocation = "/kept/location";
    ReadSettings(st, ui);
    const Settings& s = st.Settings;
    EXPECT_EQ(s.EncryptionStandard, 1);
    EXPECT_FALSE(s.MaskPasswords);
    EXPECT_FALSE(s.StayOnTray);
    EXPECT_EQ(s.ErasingStandard, 3);
    EXPECT_EQ(s.BackgroundRed, 10);
    EXPECT_EQ(s.BackgroundGreen, 20);
    EXPECT_EQ(s.BackgroundBlue, 30);
    // A drive letter names nothing here: the drive and everything the text form lacks keep their
    // start-up values.
    EXPECT_EQ(s.PrivateFolderDrive, home.Path("user") + "/");
    EXPECT_EQ(s.PrivateFolderLocation, "/kept/location");
    EXPECT_EQ(s.OldFilesCount, 2);

    // The text file has already been replaced by the binary form, and its record matches the
    // settings in memory.
    const std::string file = Read(InWinDir("Dorvane.ini"));
    EXPECT_EQ(file.substr(0, 15), "Dorvane_V07.01_");
    Settings read;
    ParseSettingsRecord(RecordOf(st, file), read);
    EXPECT_EQ(BuildSettingsRecord(read), BuildSettingsRecord(s));
}

// Each case writes a file holding one out-of-range value, reads it back, and checks the value put
// in its place, whether the location went back to the program folder and whether the file was
// written again.
TEST_F(SettingsFileTest, OutOfRangeValuesAreRepaired) {
    const struct {
        const char* name;
        std::function<void(Settings&)> damage;
        std::function<void(const Settings&)> check;
        bool locationReset;
        bool saved;
    } cases[] = {
        {"grey 192", [](Settings& s) { s.BackgroundRed = s.BackgroundGreen = s.BackgroundBlue = 192; },
         [](const Settings& s) { EXPECT_EQ(s.BackgroundGreen, 187); }, false, false},
        {"blue 300", [](Settings& s) { s.BackgroundRed = 1, s.BackgroundGreen = 2, s.BackgroundBlue = 300; },
         [](const Settings& s) {
             // One colour out of range puts all three back to their defaults, not only the bad
             // one.
             EXPECT_EQ(s.BackgroundRed, 167);
             EXPECT_EQ(s.BackgroundGreen, 187);
             EXPECT_EQ(s.BackgroundBlue, 184);
         },
         false, false},
        {"encryption 5", [](Settings& s) { s.EncryptionStandard = 5; },
         [](const Settings& s) { EXPECT_EQ(s.EncryptionStandard, 2); }, true, true},
        {"erasing 4", [](Settings& s) { s.ErasingStandard = 4; },
         [](const Settings& s) { EXPECT_EQ(s.ErasingStandard, 1); }, true, true},
        {"sessions 0", [](Settings& s) { s.OldFilesCount = 0; },
         [](const Settings& s) { EXPECT_EQ(s.OldFilesCount, 2); }, false, true},
        {"sessions 4", [](Settings& s) { s.OldFilesCount = 4; },
         [](const Settings& s) { EXPECT_EQ(s.OldFilesCount, 2); }, false, true},
        {"minutes 0", [](Settings& s) { s.MemoryClearMinutes = 0; },
         [](const Settings& s) { EXPECT_EQ(s.MemoryClearMinutes, 30); }, false, true},
        {"minutes 10081", [](Settings& s) { s.MemoryClearMinutes = 10081; },
         [](const Settings& s) { EXPECT_EQ(s.MemoryClearMinutes, 30); }, false, true},
    };
    // The cases show two kinds of repair: bad colours are replaced in memory only and the file is
    // left as written, while standards, session counts and minutes are written back; only a bad
    // encryption or erasing standard also resets the location.
    for (const auto& c : cases) {
        State written;
        Prepare(written, "thishost");
        written.Settings.PrivateFolderLocation = "/chosen/location";
        c.damage(written.Settings);
        const std::string file = BuildSettingsFile(written);
        Write(InWinDir("Dorvane.ini"), file);

        State read;
        Prepare(read, "thishost");
        ReadSettings(read, ui);
        c.check(read.Settings);
        EXPECT_EQ(read.Settings.PrivateFolderLocation,
                  c.locationReset ? read.Paths.WinDir : "/chosen/location")
            << c.name;
        // The file counts as rewritten when its bytes differ from those written; when it was, its
        // record must hold exactly the repaired settings.
        const std::string after = Read(InWinDir("Dorvane.ini"));
        EXPECT_EQ(after != file, c.saved) << c.name;
        if (c.saved) {
            Settings stored;
            ParseSettingsRecord(RecordOf(read, after), stored);
            EXPECT_EQ(BuildSettingsRecord(stored), BuildSettingsRecord(read.Settings)) << c.name;
        }
    }
}

// Each switch is stored as a 16-bit 0 or 1 and reads back as written, the file untouched. Any other
// stored value (a hand-edited file) is damage: the switch takes its default and the file is written
// again with it; a damaged mask or tray switch puts the location back too.
TEST_F(SettingsFileTest, SwitchesReadZeroAndOneAsStoredAndAnyOtherValueAsTheirDefault) {
    const struct {
        const char* name;
        std::size_t position;  // 1-based, in the record
        std::function<bool(const Settings&)> value;
        bool fallback;
        bool resetsLocation;
    } switches[] = {
        {"log file", 1, [](const Settings& s) { return s.LogFileOn; }, false, false},
        {"mask", 3, [](const Settings& s) { return s.MaskPasswords; }, true, true},
        {"tray", 5, [](const Settings& s) { return s.StayOnTray; }, false, true},
        {"read-only", 27, [](const Settings& s) { return s.ReadOnlyFolder; }, false, false},
        {"shutdown", 29, [](const Settings& s) { return s.AutoShutdown; }, true, false},
    };
    for (const auto& sw : switches) {
        // 0 and 1 must read as written; 2, 7, -1 and 256 are damage. As a 2-byte value 256 has a
        // low byte of 0, so a reader that looked at one byte would wrongly see a valid 0.
        for (const int stored : {0, 1, 2, 7, -1, 256}) {
            SCOPED_TRACE(std::string(sw.name) + " stored as " + std::to_string(stored));
            State written;
            Prepare(written, "thishost");
            written.Settings.PrivateFolderLocation = "/chosen/location";
            std::string record = BuildSettingsRecord(written.Settings);
            // Positions are 1-based, so the 2-byte switch at position p starts at index p - 1.
            record.replace(sw.position - 1, 2, IntToStr2(stored));
            // The edited record is coded and enciphered as BuildSettingsFile does, then put after
            // the first 25 bytes of a real file (header, name length and "thishost") with a new N.
            const std::string body = EncryptText(written.Cipher, HuffmanEncode(record), "thishost", 3);
            const std::string file = BuildSettingsFile(written).substr(0, 17 + 8) +
                                     LongToStr4(static_cast<std::int32_t>(body.size())) + body;
            Write(InWinDir("Dorvane.ini"), file);

            State read;
            Prepare(read, "thishost");
            ReadSettings(read, ui);
            const bool odd = stored != 0 && stored != 1;
            const bool expected = odd ? sw.fallback : stored == 1;
            EXPECT_EQ(sw.value(read.Settings), expected);
            // The live tray mode must follow whichever tray value was kept, stored or default.
            EXPECT_EQ(read.Look.TrayModeActive, read.Settings.StayOnTray);
            EXPECT_EQ(read.Settings.PrivateFolderLocation,
                      odd && sw.resetsLocation ? read.Paths.WinDir : "/chosen/location");
            const std::string after = Read(InWinDir("Dorvane.ini"));
            // Only damage rewrites the file, and either way the switch in the file must now hold
            // the expected 1 or 0.
            EXPECT_EQ(after != file, odd);
            EXPECT_EQ(RecordOf(read, after).substr(sw.position - 1, 2), IntToStr2(expected ? 1 : 0));
        }
    }
}

// Settings that cannot be looked at are no missing settings: the defaults are never written over
// them. The failure goes up, to the start's road for settings that cannot be read.
TEST_F(SettingsFileTest, SettingsThatCannotBeOpenedAreNeverReplacedByTheDefaults) {
    // Values unlike the defaults, so any write of the defaults over this file would show in the
    // comparison below.
    st.Settings.OldFilesCount = 3;
    st.Settings.PrivateFolderLocation = "/srv/private";
    SaveSettings(st, ui);
    const std::string saved = Read(InWinDir("Dorvane.ini"));
    // Failing the first status or open call with EIO or EACCES must throw RuntimeError and leave
    // the saved file as it was; the plan is uninstalled at the end of each pass.
    for (const FaultKind kind : {FaultKind::Status, FaultKind::Open}) {
        for (const int error : {EIO, EACCES}) {
            SCOPED_TRACE(std::string(FaultKindName(kind)) + " " + std::to_string(error));
            State read;
            Prepare(read, "thishost");
            FaultPlan plan;
            plan.FailCall(kind, 1, error);
            const testing::ScopedFaultPlan installed(plan);
            EXPECT_THROW(ReadSettings(read, ui), RuntimeError);
            EXPECT_TRUE(plan.Fired());
            EXPECT_EQ(Read(InWinDir("Dorvane.ini")), saved);
        }
    }
}

TEST_F(SettingsFileTest, ANewerFileIsRefusedAndKept) {
    std::string file = BuildSettingsFile(st);
    // Same layout with a header that differs in its last version digit; the reader must throw
    // NewerFileVersionError numbered 99909 and not rewrite the file.
    file.replace(0, 15, "Dorvane_V07.02_");
    Write(InWinDir("Dorvane.ini"), file);
    try {
        ReadSettings(st, ui);
        ADD_FAILURE() << "a newer file was read";
    } catch (const NewerFileVersionError& e) {
        EXPECT_EQ(e.Number(), 99909);
    }
    EXPECT_EQ(Read(InWinDir("Dorvane.ini")), file);
}

TEST_F(SettingsFileTest, DamagedFilesThrowWithoutReadingPastTheirEnd) {
    // Fixed paths: the file must not depend on where the test's home lies, or the changed byte below
    // would land on other bytes of the record from run to run.
    st.Settings.PrivateFolderDrive = "/";
    st.Settings.PrivateFolderLocation = "/srv/dorvane-test/private";
    const std::string good = BuildSettingsFile(st);
    // N starts at offset 25 for the 8-byte name "thishost".
    const std::size_t nameEnd = 17 + 8;
    // Replaces only the 4-byte N and keeps every other byte of the good file.
    auto withBodyLength = [&](std::int32_t n) {
        return good.substr(0, nameEnd) + LongToStr4(n) + good.substr(nameEnd + 4);
    };
    // A record whose drive length reaches beyond it, enciphered as a good one is.
    std::string shortRecord = BuildSettingsRecord(st.Settings);
    // Offset 30 is the drive length: 10 bytes of switches and standards, 12 of colours and 8 of
    // sessions, minutes and switches come first. A length of 30000 points far past the record
    // while the file around it is whole.
    shortRecord.replace(30, 2, IntToStr2(30000));
    const std::string lyingBody = EncryptText(st.Cipher, HuffmanEncode(shortRecord), "thishost", 3);
    std::string flipped = good;
    // XOR with a nonzero mask changes one body byte 20 from the end, leaving every length correct.
    flipped[good.size() - 20] ^= 0x5A;

    // Lengths beyond the file are refused before anything is read or allocated for them: input past
    // the end (62). Other damage fails wherever the coders or the record find it.
    constexpr long PastEnd = ErrInputPastEnd;
    // Any means only that some RuntimeError must be thrown; its number is not checked.
    constexpr long Any = 0;
    // N one beyond the file is the true body length, good.size() - 29, plus one; cutting at 20
    // bytes stops inside the 8-byte name that ends at 25.
    const struct {
        const char* name;
        std::string file;
        long number;
    } cases[] = {
        {"N far beyond the file", withBodyLength(0x7FFFFFFF), PastEnd},
        {"N one beyond the file", withBodyLength(static_cast<std::int32_t>(good.size() - nameEnd - 4 + 1)),
         PastEnd},
        {"N negative", withBodyLength(-5), PastEnd},
        {"L far beyond the file", good.substr(0, 15) + IntToStr2(0x7FFF) + good.substr(17), PastEnd},
        {"L negative", good.substr(0, 15) + IntToStr2(-1) + good.substr(17), PastEnd},
        {"cut in the name", good.substr(0, 20), PastEnd},
        {"cut in the body", good.substr(0, good.size() - 7), PastEnd},
        {"header only", good.substr(0, 15), PastEnd},
        {"a byte changed", flipped, Any},
        {"record shorter than its paths",
         good.substr(0, nameEnd) + LongToStr4(static_cast<std::int32_t>(lyingBody.size())) + lyingBody, Any},
        {"text form with a word", "1\r\n0\r\n0\r\nC\r\nthree\r\n1\r\n2\r\n3\r\n", Any},
        {"text form cut short", "1\r\n0\r\n0\r\nC\r\n", PastEnd},
        {"text form overflowing", "1\r\n0\r\n70000\r\nC\r\n1\r\n1\r\n2\r\n3\r\n", ErrOverflow},
        {"empty file", "", PastEnd},
    };
    for (const auto& c : cases) {
        Write(InWinDir("Dorvane.ini"), c.file);
        State read;
        Prepare(read, "thishost");
        // Every case must throw; a normal return means the damage was taken as settings.
        try {
            ReadSettings(read, ui);
            ADD_FAILURE() << c.name << ": read";
        } catch (const RuntimeError& e) {
            if (c.number != Any) {
                EXPECT_EQ(e.Number(), c.number) << c.name;
            }
        }
    }
}

// The body's length is bounded by what the longest record the format allows gives, not by the
// file's size: the longest record reads back, and a forged length in a file made long enough is
// refused before the body is read.
TEST_F(SettingsFileTest, ABodyLongerThanAnyRecordGivesIsRefusedUnread) {
    // Paths at the longest their fields hold, of every byte value evenly: little for the coder to gain.
    std::string drive(32767, '\0');
    // 7919 is odd, so i * 7919 mod 256 runs through all 256 byte values in every 256 consecutive
    // i; over 32767 bytes, one short of 128 * 256, each value appears 128 times but one, which
    // appears 127.
    for (std::size_t i = 0; i < drive.size(); ++i) drive[i] = static_cast<char>(i * 7919 % 256);
    st.Settings.PrivateFolderDrive = drive;
    // The location is the drive reversed, so both paths are at their longest and differ.
    st.Settings.PrivateFolderLocation = std::string(drive.rbegin(), drive.rend());
    Write(InWinDir("Dorvane.ini"), BuildSettingsFile(st));
    State longest;
    Prepare(longest, "thishost");
    // The longest record the format allows must read back whole, so the bound on N cannot lie
    // below its body length.
    ReadSettings(longest, ui);
    EXPECT_EQ(BuildSettingsRecord(longest.Settings), BuildSettingsRecord(st.Settings));

    // Writes a file, reads it under a FaultPlan that fails nothing and returns how many read calls
    // the attempt made.
    const auto readsOf = [&](const std::string& file, bool refused) {
        Write(InWinDir("Dorvane.ini"), file);
        State read;
        Prepare(read, "thishost");
        FaultPlan counting;
        const testing::ScopedFaultPlan installed(counting);
        if (refused) {
            EXPECT_THROW(ReadSettings(read, ui), DamagedDataError);
        } else {
            ReadSettings(read, ui);
        }
        return counting.Calls(FaultKind::Read);
    };
    // Short paths again, so the good file is small and its read count low.
    st.Settings.PrivateFolderDrive = "/";
    st.Settings.PrivateFolderLocation = "/srv/dorvane-test/private";
    const std::string good = BuildSettingsFile(st);
    const std::size_t nameEnd = 17 + 8;
    constexpr std::int32_t Forged = 1 << 24;
    // The forged length is within the file: zeros fill it out.
    std::string forged = good.substr(0, nameEnd) + LongToStr4(Forged) + good.substr(nameEnd + 4);
    // Padding to nameEnd + 4 + Forged makes N end exactly at the end of the file, so a check
    // against file size alone would pass it; 1 << 24 is 16,777,216 bytes.
    forged.resize(nameEnd + 4 + Forged, '\0');
    const long goodReads = readsOf(good, false);
    // Fewer read calls than a good file proves the refusal came before the body was read.
    EXPECT_LT(readsOf(forged, true), goodReads) << "the forged body was read";
    EXPECT_EQ(Read(InWinDir("Dorvane.ini")), forged) << "the reader changed the file";
}

}  // namespace
}  // namespace dorvane
