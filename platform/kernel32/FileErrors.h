#pragma once
// How the file calls fail: the trace and the last error, and the Windows
// error for what the system said.

#include "win32/WinTypes.h"

namespace host::files {

// Traces the failed call, on the path when there is one, sets the last error
// and returns FALSE.
BOOL Fail(const char* szCall, const char* szPath, DWORD dwError);

// The Windows error for a failed call on a path. Windows tells a missing file
// from a missing folder on its way, which ENOENT does not.
DWORD ErrorFromErrno(int nErrno, const char* szPath);

}  // namespace host::files
