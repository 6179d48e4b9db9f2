#pragma once
// The kinds a dialog exchange cell holds (see core/state/DialogExchange.h). The numbers are the
// ones the cells always held; nothing stores them.

namespace dorvane {

// The buttons of the message dialog.
enum class MessageButtonSet { Ok = 1, YesNo = 2 };

// The message dialog's answer (and the one Enter gives). OK and Yes are the same button; None is a
// dialog that no button answered.
enum class Answer { None = 0, Yes = 1, Ok = 1, No = 2 };

// How the entry dialog takes its text: masked with a character count, plain, or a folder name.
enum class EntryMode { Masked = 0, Plain = 1, FolderName = 2 };

// The two looks of the wait window.
enum class WaitWindowStyle {
    Strip = 1,  // a white strip with the text and a percentage
    Box = 2,    // a captioned box with the text
};

// Which menu opened the Password Memo; None before any has.
enum class MemoMenu { None = 0, MainWindow = 1, Tray = 2 };

// What the memory transfer dialog does with a password: none before it is first shown.
enum class TransferMode { None = 0, Copy = 1, Paste = 2 };

// The kind of archive: chosen for an encoding (None when the choice was cancelled or closed), or
// found by a decoding. A carrier hides the archive inside another file; a regular one is a file of
// its own.
enum class ArchiveType { None = 0, Carrier = 1, Regular = 2 };

// The answer of the wipe list: None until it closes, Confirmed only when the user said Yes.
enum class WipeListAnswer { None = 0, Confirmed = 1, Cancelled = 2 };

// The window files were dropped on (the main window also takes the files of the command line).
enum class DropOrigin { None = 0, MainWindow = 1, EncryptionWindow = 2 };

// What to do with dropped files; Closed when the dialog was closed without a choice.
enum class DropAction { Closed = 0, Back = 1, Encode = 2, Decode = 3, Erase = 4 };

}  // namespace dorvane
