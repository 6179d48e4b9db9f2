#pragma once
// The program's shared state: every cell that more than one feature reads or writes, grouped by
// concern. One State object lives for the whole process; tests start each case from a fresh one.
// A flag holds -1 for true and 0 for false; settings switches hold 0 or 1.
// Each part has its header under core/state/. Code reaches a part through core/StateParts.h
// (`SettingsOf(st)`) and includes only that part's header; this file is for the code that makes
// a State, so changing one part or the grouping rebuilds only what uses it.

#include "core/state/CipherState.h"
#include "core/state/Color.h"
#include "core/state/DialogExchange.h"
#include "core/state/FileListCells.h"
#include "core/state/FolderState.h"
#include "core/state/Headers.h"
#include "core/state/Help.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/ManagerSlots.h"
#include "core/state/MemoRecords.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "platform/Runtime.h"

namespace dorvane {

struct State {
    ::dorvane::Settings Settings;
    ::dorvane::Look Look;
    ::dorvane::Paths Paths;
    ::dorvane::Headers Headers;
    PasswordKeySet Keys;
    ::dorvane::Memory Memory;
    MemoRecords Memo;
    ManagerSlots Manager;
    DialogExchange Dialog;
    ::dorvane::Process Process;
    ::dorvane::Lists Lists;
    ::dorvane::Help Help;
    CipherState Cipher;
    FolderState Folder;
    FileListCells FileList;
    // The runtime's one random sequence (tables, names, filler text, colour swatches).
    RuntimeRandom Random;
};

}  // namespace dorvane
