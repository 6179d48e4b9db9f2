#pragma once
// The program help and the setup help: their headings, topic titles and texts (lines joined by
// CR LF), and the text the help viewer copies to the clipboard.

#include <string>

#include "core/state/Help.h"

namespace dorvane {

struct State;

// Fills the help cells with the program help; its memory topic states the current clearing time.
void FillMainHelp(State& st);
// Fills the help cells with the setup help.
void FillSetupHelp(State& st);
// Fills the help cells with the file encryption help; two topics state the erasing standard's
// number of overwrites.
void FillEncryptionHelp(State& st);

// The heading and four line breaks, then per topic its title in upper case, two line breaks, its
// text and four line breaks (CR LF each).
std::string HelpClipboardText(const Help& help);

}  // namespace dorvane
