// Under the sanitizers: starting SDL's game-controller subsystem opens a D-Bus connection whose
// buffers libdbus keeps for the life of the process. Only that library's allocations are
// excused; every other leak in these headless programs is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
