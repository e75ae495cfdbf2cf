#pragma once
// Failed loads said where a programmer looks: a bitmap, a resource, a file or
// a font face that a program could not load gives one English line on stderr, once per
// name, such as
//   quorvel: cannot load the bitmap "hand.bmp": ERROR_FILE_NOT_FOUND (no such file)
// QUORVEL_TRACE=off never says them, any other QUORVEL_TRACE always does, and
// unset they are said when stderr is a terminal, where a programmer runs a
// program, and not where a player's desktop starts it.

#include <string>

namespace host {

bool AreLoadFailuresSaid();

// Says that the program could not load the named thing (a "bitmap", a
// "file"), and why, unless this name was said before.
void SayLoadFailure(const char* szWhat, const std::string& name, const char* szWhy);

// A file that could not be opened to read is said only once the program tells
// that it wanted to load it, since a program also looks for files that need
// not be there; the debugger text "ファイルが開けません" after it does.
void NoteFailedOpen(const char* szName, const char* szWhy);
void NoteDebugText(const char* szText);

}  // namespace host
