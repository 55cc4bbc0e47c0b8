// Allocations the leak checker reports for libraries beneath the Firebird client that keep
// them for the whole process, even after fb_shutdown: ICU's data caches, the code-page
// converters the client library opens once, and the big-number constants of its SRP login.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libicuuc.so\n"
           "leak:__gconv_open\n"
           "leak:mp_init\n";
}
