#pragma once
// The items of the Private Folder window's Backup and Log file submenus. The window hands the
// chosen item through the wiring to the folder's engine, so both sides know it by these names.

namespace dorvane {

// The Backup submenu's items, numbered in the menu's order.
enum class FolderBackupCommand {
    Make = 1,
    Restore = 2,
};

// The Log file submenu's items, numbered in the menu's order.
enum class FolderLogFileCommand {
    Delete = 1,
    Show = 2,
};

}  // namespace dorvane
