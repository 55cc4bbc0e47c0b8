// The font library keeps its caches until the process ends; the leak checker of the sanitizer
// build reports them as leaks, though they are not ours. Linked into every widget test.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
