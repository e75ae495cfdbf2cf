// The test programs read the same list of leaks to suppress as the programs
// the tests run: leaks inside libraries the host uses, named in lsan.supp.
// The sanitizer asks for these options when it starts.

extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" QUORVEL_LSAN_SUPPRESSIONS;
}
