// The leak checker's settings for test programs that load the Firebird client.
//
// Allocations the leak checker reports for libraries beneath the Firebird client that keep
// them for the whole process, even after fb_shutdown: ICU's data caches, the code-page
// converters the client library opens once, and the big-number constants of its SRP login.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libicuuc.so\n"
           "leak:__gconv_open\n"
           "leak:mp_init\n";
}

// GCC 12's sanitizer runtime takes a dynamic TLS block that happens to start 16 bytes into a
// page for a header of old glibc versions and reads a false address from before it; the leak
// check at exit then crashes scanning it. The client's plugins have such blocks, and where they
// land depends on the process's layout (its path, its environment). Without the runtime's
// __tls_get_addr interceptor the leak check scans the threads' static TLS only. ASAN_OPTIONS
// still overrides this default.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
