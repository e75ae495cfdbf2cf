#pragma once
// The debugger's output stream: what OutputDebugStringA writes and the host's
// own trace lines. The backend gets every text; a developer who names a place
// in QUORVEL_DEBUG_OUTPUT (stderr or a file) reads them there as UTF-8.

namespace host {

// A text in code page 932, written as it is, with no line end added.
void WriteDebugOutput(const char* szText);

}  // namespace host
