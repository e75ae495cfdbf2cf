// stb's Vorbis decoder, built once into the framework for music; it reads
// from a file the framework opens, takes its memory through VorbisMemory,
// and its warnings are its own.

#include "VorbisMemory.h"

#include <cstdlib>

#define malloc(nBytes) quorvelLibrary::VorbisAllocate(nBytes)
#define free(pMemory) quorvelLibrary::VorbisFree(pMemory)
#define realloc(pMemory, nBytes) quorvelLibrary::VorbisReallocate(pMemory, nBytes)

#include <stb_vorbis.h>
