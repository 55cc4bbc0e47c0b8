// The entry sequence of quorvane: batch mode, or the section editor with /I.
#include <cstdio>

int main() {
    std::puts("quorvane: the run modes are not built yet");
    return 0;
}
