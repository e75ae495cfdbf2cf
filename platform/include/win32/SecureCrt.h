#pragma once
// The bounds-checked C runtime calls the framework and the game use, which the
// C libraries the host is built on do not have: fopen_s and sprintf_s.

#include "WinTypes.h"

#include <cstddef>
#include <cstdio>

typedef int errno_t;

extern "C" {
// 0 and the stream on success; otherwise the errno value, and *ppFile is null.
HOST_API errno_t fopen_s(FILE** ppFile, const char* szFileName, const char* szMode);
// The length written; -1 and an empty string when the text does not fit.
HOST_API int sprintf_s(char* pBuffer, size_t nSize, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));
}
