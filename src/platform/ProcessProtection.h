#pragma once
// What the process does first so that its secrets do not leave it through a core dump: no core
// file at all, and (outside sanitizer builds, whose leak check needs it) no dump and no debugger
// attach by another process of the same user.

namespace dorvane {

void ProtectProcessMemory();

// Whether this build keeps the process dumpable (the sanitizers' leak check reads it through
// ptrace, which an undumpable process refuses).
bool KeepsProcessDumpable();

}  // namespace dorvane
