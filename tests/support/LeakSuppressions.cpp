// Leaks inside libraries the host uses, not in the project's code, are
// suppressed in every test program: libdbus keeps a buffer that SDL's video
// start-up makes and nothing frees at exit. The sanitizer asks for this list.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
