// What the sanitizer lane lets be, in this program alone: what Qt WebEngine's own library
// does. This is the only program that loads it.
//
// libQt6WebEngineCore (Chromium inside) frees some objects with a size other than the one
// they were made with. AddressSanitizer reports that as new-delete-type-mismatch, and its
// suppression files cannot silence that kind of report, by library or otherwise (they cover
// interceptors and ODR violations), so the check is off for this program as a whole.
//
// The library also leaves its process-wide state allocated at exit (profiles, font caches
// through fontconfig, device monitors through libudev). Leaks whose allocation stack passes
// through the library are suppressed, with stacks unwound in full: unwound the fast way, those
// that start in fontconfig or libudev stop before they reach it. A leak of ours stays hidden
// only when it was made under a call from the library, in a callback of ours that it calls.
//
// The runtimes read these before main; ASAN_OPTIONS and LSAN_OPTIONS still add to them or
// override them. Through ctest's ENVIRONMENT they would not reach the tests: the test
// discovery splits a list-valued property into separate arguments.

#if defined(__SANITIZE_ADDRESS__)

extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0:fast_unwind_on_malloc=0";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n";
}

#endif
