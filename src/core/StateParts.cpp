/*
 * Gives one reference to each part of State, in a const and a non-const form, so that code holding
 * only a forward-declared State can reach a single part. This is the only file that needs State's
 * full definition for these accessors. Each reference points into the caller's State and lives as
 * long as that object. Adding a part means adding a pair both here and in StateParts.h.
 */
#include "core/StateParts.h"

#include "core/State.h"

namespace dorvane {

Settings& SettingsOf(State& st) {
    return st.Settings;
}
const Settings& SettingsOf(const State& st) {
    return st.Settings;
}
Look& LookOf(State& st) {
    return st.Look;
}
const Look& LookOf(const State& st) {
    return st.Look;
}
Paths& PathsOf(State& st) {
    return st.Paths;
}
const Paths& PathsOf(const State& st) {
    return st.Paths;
}
Headers& HeadersOf(State& st) {
    return st.Headers;
}
const Headers& HeadersOf(const State& st) {
    return st.Headers;
}
PasswordKeySet& KeysOf(State& st) {
    return st.Keys;
}
const PasswordKeySet& KeysOf(const State& st) {
    return st.Keys;
}
Memory& MemoryOf(State& st) {
    return st.Memory;
}
const Memory& MemoryOf(const State& st) {
    return st.Memory;
}
MemoRecords& MemoOf(State& st) {
    return st.Memo;
}
const MemoRecords& MemoOf(const State& st) {
    return st.Memo;
}
ManagerSlots& ManagerOf(State& st) {
    return st.Manager;
}
const ManagerSlots& ManagerOf(const State& st) {
    return st.Manager;
}
DialogExchange& DialogOf(State& st) {
    return st.Dialog;
}
const DialogExchange& DialogOf(const State& st) {
    return st.Dialog;
}
Process& ProcessOf(State& st) {
    return st.Process;
}
const Process& ProcessOf(const State& st) {
    return st.Process;
}
Lists& ListsOf(State& st) {
    return st.Lists;
}
const Lists& ListsOf(const State& st) {
    return st.Lists;
}
Help& HelpOf(State& st) {
    return st.Help;
}
const Help& HelpOf(const State& st) {
    return st.Help;
}
CipherState& CipherOf(State& st) {
    return st.Cipher;
}
const CipherState& CipherOf(const State& st) {
    return st.Cipher;
}
FolderState& FolderOf(State& st) {
    return st.Folder;
}
const FolderState& FolderOf(const State& st) {
    return st.Folder;
}
FileListCells& FileListOf(State& st) {
    return st.FileList;
}
const FileListCells& FileListOf(const State& st) {
    return st.FileList;
}
// There is one generator for the whole State, so RandomAlnum's reset and reseed change the
// sequence that every other user draws from next.
RuntimeRandom& RandomOf(State& st) {
    return st.Random;
}
const RuntimeRandom& RandomOf(const State& st) {
    return st.Random;
}

}  // namespace dorvane
