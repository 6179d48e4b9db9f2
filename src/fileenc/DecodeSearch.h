#pragma once
// What the password of a decode request has found. The lists of a decode show only the archives
// of the password in memory, so the decoder never meets a wrong one to refuse: a password that
// found no archive of its own wherever the request looked for archives is a wrong password, and
// is forgotten as the decoder forgets one it refuses once the request ends.

namespace dorvane {

struct State;

// A request starts: nothing looked for yet.
void StartDecodeSearch(State& st);
// A list for decoding showed listed archives of the password.
void NoteDecodeListing(State& st, int listed);
// The request ends: true when it looked for archives and found none of its password's. The
// search starts over either way.
bool EndDecodeSearch(State& st);

}  // namespace dorvane
