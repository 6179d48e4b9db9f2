#include "shell/SettingsFile.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "core/FatalError.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/state/CipherState.h"
#include "core/state/Headers.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "crypto/CryptoErrors.h"
#include "crypto/FileHeader.h"
#include "crypto/Huffman.h"
#include "crypto/TextEncryption.h"
#include "platform/ErrorNumber.h"
#include "platform/FileSystem.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr int TextEncryptionMode = 3;
constexpr std::size_t FileHeaderLength = 15;
constexpr std::size_t PersonalSeedLength = 12;
constexpr std::size_t ReservedLength = 128;
// 1-based positions of the record's fields.
constexpr std::size_t DriveLengthPosition = 31;
constexpr std::size_t LocationLengthPosition = 33;
constexpr std::size_t PersonalSeedPosition = 35;
constexpr long MaxPathField = 32767;
// A computer name fits in 120 characters. Keying the ciphers with a name costs time and memory that
// grow with the square of its length, so a longer stored name is damage and is never used.
constexpr std::int64_t MaxStoredNameLength = 120;
// The longest record two 16-bit path lengths allow: the Huffman decoder stops there.
constexpr std::size_t MaxSettingsRecordLength = SettingsRecordFixedLength + 2 * MaxPathField;
constexpr int MinMemoryClearMinutes = 1;
constexpr int MaxMemoryClearMinutes = 10080;

class BusyPointer {
  public:
    explicit BusyPointer(Ui& ui) : ui_(ui) { ui_.SetBusy(true); }
    ~BusyPointer() { ui_.SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

  private:
    Ui& ui_;
};

std::string_view Field(std::string_view record, std::size_t position, std::size_t width) {
    return record.substr(position - 1, width);
}

std::string PathLengthField(const std::string& path) {
    if (path.size() > static_cast<std::size_t>(MaxPathField))
        throw RuntimeError(ErrOverflow, "path too long for the settings file");
    return IntToStr2(static_cast<int>(path.size()));
}

std::string SwitchField(bool on) {
    return IntToStr2(on ? 1 : 0);
}

// A switch stored as 0 or 1 is what it says. Any other value is damage: the switch takes fallback,
// and the file is written again; a damaged mask or tray switch puts the location back as well.
bool SwitchFrom(int stored, bool fallback, bool resetsLocation, SwitchDamage& damage) {
    if (stored == 0 || stored == 1) return stored == 1;
    damage.found = true;
    damage.resetsLocation = damage.resetsLocation || resetsLocation;
    return fallback;
}

constexpr bool ResetsLocation = true;

// The older text form: one value a line, read as the runtime's sequential input reads them.
class LegacyReader {
  public:
    explicit LegacyReader(std::string_view text) : text_(text) {}

    // One numeric field: up to a comma or the end of the line; the delimiter is consumed.
    long Number(long minimum, long maximum) {
        if (pos_ >= text_.size()) throw RuntimeError(ErrInputPastEnd, "settings text ends early");
        std::size_t end = pos_;
        while (end < text_.size() && text_[end] != ',' && text_[end] != '\n' && text_[end] != '\r') ++end;
        const std::string_view field = text_.substr(pos_, end - pos_);
        pos_ = end;
        SkipDelimiter();
        return ParseNumber(field, minimum, maximum);
    }

    // A whole line, without its line end.
    std::string_view Line() {
        if (pos_ >= text_.size()) throw RuntimeError(ErrInputPastEnd, "settings text ends early");
        std::size_t end = pos_;
        while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
        const std::string_view line = text_.substr(pos_, end - pos_);
        pos_ = end;
        SkipLineEnd();
        return line;
    }

  private:
    void SkipDelimiter() {
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            return;
        }
        SkipLineEnd();
    }
    void SkipLineEnd() {
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }

    // Blanks around, an optional sign, digits with an optional fraction: rounded halves to even.
    // Anything else cannot be read as a number, and a value beyond the field's type overflows.
    static long ParseNumber(std::string_view field, long minimum, long maximum) {
        const auto first = field.find_first_not_of(" \t");
        const auto last = field.find_last_not_of(" \t");
        if (first == std::string_view::npos) throw DamagedDataError("empty number in the settings text");
        const std::string_view number = field.substr(first, last - first + 1);
        std::size_t i = (number[0] == '-' || number[0] == '+') ? 1 : 0;
        std::size_t digits = 0;
        bool point = false;
        for (; i < number.size(); ++i) {
            if (number[i] >= '0' && number[i] <= '9') {
                ++digits;
            } else if (number[i] == '.' && !point) {
                point = true;
            } else {
                throw DamagedDataError("not a number in the settings text");
            }
        }
        if (digits == 0) throw DamagedDataError("not a number in the settings text");
        const double value = RoundHalfEven(Val(number));
        if (value < static_cast<double>(minimum) || value > static_cast<double>(maximum))
            throw RuntimeError(ErrOverflow, "number out of range in the settings text");
        return static_cast<long>(value);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

constexpr long IntMin = -32768, IntMax = 32767;
constexpr long LongMin = INT32_MIN, LongMax = INT32_MAX;

// Tray mode follows the setting; the tray window takes its checks from the settings itself.
void DecideTrayMode(State& st) {
    LookOf(st).TrayModeActive = SettingsOf(st).StayOnTray;
}

void ReadLegacySettings(State& st, Ui& ui, const std::string& path) {
    std::string text;
    {
        FileHandle file = FileHandle::Open(path, FileHandle::Mode::Read);
        // The text form holds eight short lines; more is not one.
        constexpr std::size_t MaxLegacyLength = 4096;
        text = file.ReadAt(0, static_cast<std::size_t>(std::min<std::int64_t>(file.Size(), MaxLegacyLength)));
    }
    LegacyReader reader(text);
    Settings& s = SettingsOf(st);
    const int encryption = static_cast<int>(reader.Number(IntMin, IntMax));
    const int mask = static_cast<int>(reader.Number(IntMin, IntMax));
    const int tray = static_cast<int>(reader.Number(IntMin, IntMax));
    // The line held a drive letter. A letter names no directory here, so the drive keeps its
    // default; the line is read all the same, since the values after it depend on it.
    reader.Line();
    const int erasing = static_cast<int>(reader.Number(IntMin, IntMax));
    const long red = reader.Number(LongMin, LongMax);
    const long green = reader.Number(LongMin, LongMax);
    const long blue = reader.Number(LongMin, LongMax);

    SwitchDamage damage;
    s.EncryptionStandard = encryption;
    s.MaskPasswords = SwitchFrom(mask, true, ResetsLocation, damage);
    s.StayOnTray = SwitchFrom(tray, false, ResetsLocation, damage);
    if (damage.resetsLocation) s.PrivateFolderLocation = PathsOf(st).WinDir;
    s.ErasingStandard = erasing;
    s.BackgroundRed = static_cast<int>(red);
    s.BackgroundGreen = static_cast<int>(green);
    s.BackgroundBlue = static_cast<int>(blue);
    ValidateSettings(st);
    DecideTrayMode(st);
    SaveSettings(st, ui);
}

void CreateDefaultSettings(State& st, Ui& ui) {
    Settings& s = SettingsOf(st);
    s.EncryptionStandard = 2;
    s.MaskPasswords = true;
    s.StayOnTray = false;
    s.ErasingStandard = 1;
    s.PersonalSeed = s.DefaultSeed;
    s.BackgroundRed = LookOf(st).DefaultBackgroundRed;
    s.BackgroundGreen = LookOf(st).DefaultBackgroundGreen;
    s.BackgroundBlue = LookOf(st).DefaultBackgroundBlue;
    s.PrivateFolderLocation = PathsOf(st).WinDir;
    SaveSettings(st, ui);
    LookOf(st).TrayModeActive = false;
}

// Refuses a count that reaches beyond the file.
void CheckCounted(std::int64_t offset, std::int64_t count, std::int64_t size) {
    if (count < 0 || offset + count > size) throw RuntimeError(ErrInputPastEnd, "settings file is truncated");
}

// Reads one counted field, refusing a count that reaches beyond the file.
std::string ReadCounted(const FileHandle& file, std::int64_t offset, std::int64_t count, std::int64_t size) {
    CheckCounted(offset, count, size);
    return file.ReadAt(offset, static_cast<std::size_t>(count));
}

}  // namespace

std::string SettingsFilePath(const State& st) {
    return PathsOf(st).WinDir + "/Dorvane.ini";
}

std::string BuildSettingsRecord(const Settings& s) {
    std::string record;
    record.reserve(SettingsRecordFixedLength + s.PrivateFolderDrive.size() + s.PrivateFolderLocation.size());
    record += SwitchField(s.LogFileOn);
    record += SwitchField(s.MaskPasswords);
    record += SwitchField(s.StayOnTray);
    record += IntToStr2(s.EncryptionStandard);
    record += IntToStr2(s.ErasingStandard);
    record += LongToStr4(s.BackgroundRed);
    record += LongToStr4(s.BackgroundGreen);
    record += LongToStr4(s.BackgroundBlue);
    record += IntToStr2(s.OldFilesCount);
    record += IntToStr2(s.MemoryClearMinutes);
    record += SwitchField(s.ReadOnlyFolder);
    record += SwitchField(s.AutoShutdown);
    record += PathLengthField(s.PrivateFolderDrive);
    record += PathLengthField(s.PrivateFolderLocation);
    // The seed field is twelve characters whatever the state holds.
    std::string seed = s.PersonalSeed.substr(0, PersonalSeedLength);
    seed.resize(PersonalSeedLength, '0');
    record += seed;
    record.append(ReservedLength, '\0');
    record += s.PrivateFolderDrive;
    record += s.PrivateFolderLocation;
    return record;
}

SwitchDamage ParseSettingsRecord(std::string_view record, Settings& s) {
    if (record.size() < SettingsRecordFixedLength) throw DamagedDataError("settings record too short");
    const int driveLength = Str2ToInt(Field(record, DriveLengthPosition, 2));
    const int locationLength = Str2ToInt(Field(record, LocationLengthPosition, 2));
    if (driveLength < 0 || locationLength < 0 ||
        SettingsRecordFixedLength + static_cast<std::size_t>(driveLength) +
                static_cast<std::size_t>(locationLength) >
            record.size())
        throw DamagedDataError("settings record shorter than its paths");
    SwitchDamage damage;
    s.LogFileOn = SwitchFrom(Str2ToInt(Field(record, 1, 2)), false, !ResetsLocation, damage);
    s.MaskPasswords = SwitchFrom(Str2ToInt(Field(record, 3, 2)), true, ResetsLocation, damage);
    s.StayOnTray = SwitchFrom(Str2ToInt(Field(record, 5, 2)), false, ResetsLocation, damage);
    s.EncryptionStandard = Str2ToInt(Field(record, 7, 2));
    s.ErasingStandard = Str2ToInt(Field(record, 9, 2));
    s.BackgroundRed = Str4ToLong(Field(record, 11, 4));
    s.BackgroundGreen = Str4ToLong(Field(record, 15, 4));
    s.BackgroundBlue = Str4ToLong(Field(record, 19, 4));
    s.OldFilesCount = Str2ToInt(Field(record, 23, 2));
    s.MemoryClearMinutes = Str2ToInt(Field(record, 25, 2));
    s.ReadOnlyFolder = SwitchFrom(Str2ToInt(Field(record, 27, 2)), false, !ResetsLocation, damage);
    s.AutoShutdown = SwitchFrom(Str2ToInt(Field(record, 29, 2)), true, !ResetsLocation, damage);
    s.PersonalSeed = std::string(Field(record, PersonalSeedPosition, PersonalSeedLength));
    s.PrivateFolderDrive = std::string(Field(record, SettingsRecordFixedLength + 1, driveLength));
    s.PrivateFolderLocation =
        std::string(Field(record, SettingsRecordFixedLength + 1 + driveLength, locationLength));
    return damage;
}

std::string BuildSettingsFile(const State& st) {
    const std::string& key = PathsOf(st).ComputerKey;
    const std::string body = EncryptText(CipherOf(st), HuffmanEncode(BuildSettingsRecord(SettingsOf(st))),
                                         key, TextEncryptionMode);
    if (key.size() > static_cast<std::size_t>(MaxPathField) ||
        body.size() > static_cast<std::size_t>(INT32_MAX))
        throw RuntimeError(ErrOverflow, "settings file field too long");
    std::string file = HeadersOf(st).CurrentFileHeader;
    file += IntToStr2(static_cast<int>(key.size()));
    file += key;
    file += LongToStr4(static_cast<std::int32_t>(body.size()));
    file += body;
    return file;
}

bool SaveSettings(State& st, Ui& ui) {
    long failure = 0;
    {
        BusyPointer busy(ui);
        try {
            ReplaceFileAtomically(SettingsFilePath(st), BuildSettingsFile(st));
        } catch (const FolderNotFlushed& e) {
            // Saved: the new file has its name. Only the folder's flush failed, which the log keeps.
            WriteErrorLog(st, e.Number());
        } catch (const std::exception& e) {
            // Any error: told below with its number.
            failure = ErrorNumberOf(e);
        }
    }
    if (failure == 0) return true;
    // A full disk or a folder that refuses is no reason to end the program, let alone to delete
    // the file: the old one stays whole, and the settings in memory are written by the next save.
    ShowMessage(st, ui, "\n\nSETTINGS NOT SAVED:  " + UCase(RuntimeErrorText(failure)) + " !");
    return false;
}

bool ValidateSettings(State& st) {
    Settings& s = SettingsOf(st);
    const Look& look = LookOf(st);
    auto outOfByte = [](int c) { return c < 0 || c > 255; };
    if (outOfByte(s.BackgroundRed) || outOfByte(s.BackgroundGreen) || outOfByte(s.BackgroundBlue) ||
        (s.BackgroundRed == 192 && s.BackgroundGreen == 192 && s.BackgroundBlue == 192)) {
        s.BackgroundRed = look.DefaultBackgroundRed;
        s.BackgroundGreen = look.DefaultBackgroundGreen;
        s.BackgroundBlue = look.DefaultBackgroundBlue;
    }

    bool save = false;
    auto repairWithLocation = [&](int& value, int fallback) {
        value = fallback;
        s.PrivateFolderLocation = PathsOf(st).WinDir;
        save = true;
    };
    if (s.EncryptionStandard != 1 && s.EncryptionStandard != 2) repairWithLocation(s.EncryptionStandard, 2);
    if (s.ErasingStandard < 0 || s.ErasingStandard > 3) repairWithLocation(s.ErasingStandard, 1);

    // The Private Folder and the memory timer rely on these: closing needs a session rotation that
    // moves the data file away, and the clearing countdown needs a limit it can reach.
    auto repair = [&](int& value, int fallback) {
        value = fallback;
        save = true;
    };
    if (s.OldFilesCount < 1 || s.OldFilesCount > 3) repair(s.OldFilesCount, 2);
    if (s.MemoryClearMinutes < MinMemoryClearMinutes || s.MemoryClearMinutes > MaxMemoryClearMinutes)
        repair(s.MemoryClearMinutes, 30);
    return save;
}

void ReadSettings(State& st, Ui& ui) {
    const std::string path = SettingsFilePath(st);
    // The defaults go only where no settings are: a look-up that fails is raised like a read that
    // fails, never taken for a first start.
    if (!FileExistsOrThrow(path)) {
        CreateDefaultSettings(st, ui);
        return;
    }

    std::string storedName;
    std::string body;
    {
        FileHandle file = FileHandle::Open(path, FileHandle::Mode::Read);
        const std::int64_t size = file.Size();
        const std::string header = file.ReadAt(0, FileHeaderLength);
        if (!VerifyFileHeader(HeadersOf(st), header)) {
            file.Close();
            ReadLegacySettings(st, ui, path);
            return;
        }
        BusyPointer busy(ui);
        const std::int64_t nameLength = Str2ToInt(ReadCounted(file, FileHeaderLength, 2, size));
        storedName = ReadCounted(file, FileHeaderLength + 2, nameLength, size);
        if (nameLength > MaxStoredNameLength) throw DamagedDataError("settings file names no computer");
        const std::int64_t bodyOffset = FileHeaderLength + 2 + nameLength;
        const std::int64_t bodyLength = Str4ToLong(ReadCounted(file, bodyOffset, 4, size));
        CheckCounted(bodyOffset + 4, bodyLength, size);
        // The longest record the format allows bounds the body, not the file's size: a forged
        // length in a large file is refused before anything is read for it.
        const std::size_t maxBodyLength =
            EncryptedTextLength(MaxHuffmanEncodedLength(MaxSettingsRecordLength), TextEncryptionMode);
        if (static_cast<std::uint64_t>(bodyLength) > maxBodyLength)
            throw DamagedDataError("settings body longer than any record gives");
        body = ReadCounted(file, bodyOffset + 4, bodyLength, size);
    }

    // A file brought from another computer is read with the name it was written under, then
    // written again under this computer's name.
    const bool rekey = storedName != PathsOf(st).ComputerKey;
    const std::string record = HuffmanDecode(
        DecryptText(CipherOf(st), body, rekey ? storedName : PathsOf(st).ComputerKey, TextEncryptionMode),
        MaxSettingsRecordLength);
    const SwitchDamage damage = ParseSettingsRecord(record, SettingsOf(st));
    if (damage.resetsLocation) SettingsOf(st).PrivateFolderLocation = PathsOf(st).WinDir;
    const bool repaired = ValidateSettings(st) || damage.found;
    DecideTrayMode(st);
    if (rekey || repaired) SaveSettings(st, ui);
}

}  // namespace dorvane
