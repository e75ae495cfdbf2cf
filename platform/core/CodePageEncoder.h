#pragma once
// Characters written back in code page 932, the way round core/CodePage.h
// does not go: what a window of the program gets as typed bytes.

#include <string>

namespace host {

// Appends the character's one or two bytes; false, appending nothing, for a
// character code page 932 has no bytes for.
bool AppendCp932(char32_t c, std::string& bytes);

}  // namespace host
