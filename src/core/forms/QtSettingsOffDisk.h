#pragma once
// Qt keeps its own per-user settings file, shared by every Qt program of the user: the file dialog
// writes the folders it was in there (its history and last visited folder), the colour dialog its
// custom colours. A privacy tool leaves no such trail of where the user worked.

namespace dorvane {

// From now on the process's Qt settings of the user are neither read nor written: their file is
// placed where no file can be made. The program keeps its own settings in its own file.
void KeepQtSettingsOffDisk();

}  // namespace dorvane
