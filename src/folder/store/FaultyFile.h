#pragma once
// A data file whose trailer holds neither verifier of the password typed: either a whole file of
// another password that shares the base (told apart by its structure, which needs no key), or a
// file a close left unfinished, which an old session replaces.

#include "core/Ui.h"
#include "folder/store/FolderDataFile.h"
#include "folder/store/FolderUi.h"

namespace dorvane {

struct State;

// Who met the faulty file: the attempt is logged for an open or a listing.
enum class FaultyFileUse { Closing, Opening, Listing };

// True when the body between the name and the trailer has the shape of a compressed body (the
// block count and the block lengths end exactly at the trailer) or of a block body (a whole
// number of records of the buffer size).
bool FolderFileStructureIntact(const State& st, const FileHandle& in, const FolderFileLayout& layout);

// RecoverFaultyDataFile: for a whole file of another password, the wrong-password message and nothing else.
// Otherwise the user is told, picks an old session, or the newest one replaces the data file
// (the faulty one is kept as base + ".bad").
void RecoverFaultyDataFile(State& st, Ui& ui, FolderUi& fui, FaultyFileUse use);
// The close, open or listing that met the faulty file ends first: no folder is recorded open, the
// status line and the progress bar go, the pointer is normal and the window enabled. Then
// RecoverFaultyDataFile.
void EndThenRecoverFaultyDataFile(State& st, Ui& ui, FolderUi& fui, FaultyFileUse use);

extern const char* const WrongPasswordMessage;
extern const char* const FaultyFileMessage;
// The heading of a data file that cannot be read now, followed by what failed.
extern const char* const UnreadableDataFileText;
extern const char* const NoOldSessionMessage;

}  // namespace dorvane
