#pragma once
// A name as the windows show it, so that a question about a file can only be read as that file:
// characters that break a line, hide, turn the text around or pass for a blank (controls, format
// characters, separators, characters that draw nothing, no-break spaces: the table generated from
// the Unicode data) are written out as "<U+XXXX>", and so are the blanks at the name's end and a
// "<" of the name that would open such a text. Everything else stays as the file system's bytes,
// a name that is not UTF-8 included; a window that shows a name alone marks that one.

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

}  // namespace dorvane
