// stb's Vorbis decoder, built once into the framework for music; it reads
// from a file the framework opens, and its warnings are its own.

#include <stb_vorbis.h>
