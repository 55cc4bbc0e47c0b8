// The font library keeps its caches until the process ends; the leak checker of the sanitizer
// build reports them as leaks, though they are not ours. Widget tests that run sections also
// load the Firebird client, whose libraries keep allocations for the whole process too (ICU's
// data caches, the code-page converters, the big-number constants of its SRP login). Linked
// into every widget test.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libicuuc.so\n"
           "leak:__gconv_open\n"
           "leak:mp_init\n";
}
