#pragma once
// The resources a program carries: a table that the build embeds in the
// executable (cmake/QuorvelResources.cmake) and exports under one name, so
// that the host finds it through the module handle as Windows finds a
// module's resource section.

#include <cstddef>

extern "C" {

struct SQuorvelResource {
    // "BITMAP" or "ICON".
    const char* szType;
    // The name as the program asks for it; compared without regard to case.
    const char* szName;
    const unsigned char* pData;
    size_t nSize;
};
}

// The exported table ends with an entry whose name is null.
#define QUORVEL_RESOURCE_TABLE_SYMBOL "quorvelResourceTable"
