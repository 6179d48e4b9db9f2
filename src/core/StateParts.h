#pragma once
// One part of the shared state, reached without the whole of it. A file that reads the settings
// includes this and core/state/Settings.h, so a change to another part, or to how State groups
// its parts, does not rebuild it. Only the code that makes a State includes core/State.h.

namespace dorvane {

struct State;
struct Settings;
struct Look;
struct Paths;
struct Headers;
struct PasswordKeySet;
struct Memory;
struct MemoRecords;
struct ManagerSlots;
struct DialogExchange;
struct Process;
struct Lists;
struct Help;
struct CipherState;
struct FolderState;
struct FileListCells;
class RuntimeRandom;

Settings& SettingsOf(State& st);
const Settings& SettingsOf(const State& st);
Look& LookOf(State& st);
const Look& LookOf(const State& st);
Paths& PathsOf(State& st);
const Paths& PathsOf(const State& st);
Headers& HeadersOf(State& st);
const Headers& HeadersOf(const State& st);
PasswordKeySet& KeysOf(State& st);
const PasswordKeySet& KeysOf(const State& st);
Memory& MemoryOf(State& st);
const Memory& MemoryOf(const State& st);
MemoRecords& MemoOf(State& st);
const MemoRecords& MemoOf(const State& st);
ManagerSlots& ManagerOf(State& st);
const ManagerSlots& ManagerOf(const State& st);
DialogExchange& DialogOf(State& st);
const DialogExchange& DialogOf(const State& st);
Process& ProcessOf(State& st);
const Process& ProcessOf(const State& st);
Lists& ListsOf(State& st);
const Lists& ListsOf(const State& st);
Help& HelpOf(State& st);
const Help& HelpOf(const State& st);
CipherState& CipherOf(State& st);
const CipherState& CipherOf(const State& st);
FolderState& FolderOf(State& st);
const FolderState& FolderOf(const State& st);
FileListCells& FileListOf(State& st);
const FileListCells& FileListOf(const State& st);
RuntimeRandom& RandomOf(State& st);
const RuntimeRandom& RandomOf(const State& st);

}  // namespace dorvane
