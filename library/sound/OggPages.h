#pragma once
// An Ogg file checked page by page before it is decoded: each page whole,
// its checksum right, and the last one marked as the stream's end, so that a
// damaged or cut file is refused at once, with where, rather than playing
// noise or stopping halfway.

#include <cstdio>
#include <string>

namespace quorvelLibrary {

// Reads the file from its start; empty when every page is sound, else why not.
std::string CheckOggPages(FILE* pFile);

}  // namespace quorvelLibrary
