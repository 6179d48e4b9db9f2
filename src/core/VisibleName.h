#pragma once
// A name as the windows show it, so that a question about a file can only be read as that file:
// characters that break a line, hide, turn the text around or pass for a blank (controls, format
// characters, separators, characters that draw nothing, no-break spaces: the table generated from
// the Unicode data) are written out as "<U+XXXX>", and so are the blanks at the name's end and a
// "<" of the name that would open such a text. Everything else stays as the file system's bytes,
// a name that is not UTF-8 included; the name put into a text, or a window's name alone, is marked.

#include <string>
#include <string_view>

namespace dorvane {

// Whether the character would hide or disguise what a name says.
bool IsConcealingCharacter(char32_t c);

// How such a character is written out: "<U+202E>".
std::string VisibleCodePoint(char32_t c);

// What a window puts after a name alone that is not UTF-8 (its bytes shown through Windows-1252).
inline constexpr std::string_view NotUtf8Mark = " <not UTF-8>";

// Whether text, which starts with "<", opens what reads as written by the program: a written-out
// character or the mark. Such a "<" in a name is written out itself.
bool OpensWrittenOutText(std::string_view text);

// The name with every concealing character, its end's blanks and every such "<" written out.
std::string VisibleName(std::string_view name);

// A name as a text or a title the engine composes carries it: written out as above, and marked
// when it is not UTF-8, since the window shows such bytes through Windows-1252 and the name would
// pass for the UTF-8 name it resembles. Only the engine knows where a name in a text ends.
std::string NameInText(std::string_view name);

}  // namespace dorvane
