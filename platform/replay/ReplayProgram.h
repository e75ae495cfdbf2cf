#pragma once
// What a replay knows of the program and its files.

#include "ReplayFormat.h"

#include <string>

namespace host {

// The running program's file name, without its folder.
std::string ProgramName();
// Fills a file record's m_bPresent, m_nSize and m_nHash from the file as it is now.
void ReadFileState(const char* szPath, SReplayRecord& record);

}  // namespace host
