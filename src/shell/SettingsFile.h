#pragma once
// The settings file Dorvane.ini in the data directory: the file header, the computer name in plain,
// then the settings record, Huffman-coded and enciphered under that computer name. Also reads the
// older plain-text form once and converts it.

#include <string>
#include <string_view>

#include "core/Ui.h"
#include "core/state/Settings.h"

namespace dorvane {

struct State;

// Fixed part of the record: twelve switches and colours, the two path lengths, the personal seed
// and 128 reserved NULs. The drive and the location follow it.
constexpr std::size_t SettingsRecordFixedLength = 174;

std::string SettingsFilePath(const State& st);

// The record of the settings: 174 + the lengths of the drive and the location. A path too long for
// its 16-bit length field throws RuntimeError (overflow).
std::string BuildSettingsRecord(const Settings& settings);
// Switches a record stored as neither 0 nor 1. Each took its default, and the file is to be
// written again; a damaged mask or tray switch also puts the location back, as start-up does for
// a damaged standard.
struct SwitchDamage {
    bool found = false;
    bool resetsLocation = false;
};

// Takes every field of a record into settings. A record too short for its fixed part or for the
// path lengths it announces throws DamagedDataError.
SwitchDamage ParseSettingsRecord(std::string_view record, Settings& settings);

// The whole file as SaveSettings writes it.
std::string BuildSettingsFile(const State& st);

// Writes the settings file (replaced atomically): true when it was written. A failure is reported
// in a message box and leaves the old file and the settings in memory as they are. A folder whose
// flush fails after the new file took its name is only logged: the settings are saved.
bool SaveSettings(State& st, Ui& ui);

// Start-up: reads, validates, converts or creates the settings file over the defaults already in
// the state, and decides TrayModeActive. A damaged or truncated file throws (RuntimeError or one of
// the coders' errors; a newer file's header NewerFileVersionError): the caller hands the number to
// FatalError, which deletes the file so the next start creates it anew.
void ReadSettings(State& st, Ui& ui);

// Repairs numbers outside their ranges as start-up does after reading (the switches are checked as
// they are read); returns true when the file has to be written again.
bool ValidateSettings(State& st);

}  // namespace dorvane
