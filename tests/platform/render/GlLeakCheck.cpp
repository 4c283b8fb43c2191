// Leak checking is off in the programs that drive a real OpenGL driver: Mesa's software
// rasteriser and the X and D-Bus client libraries keep allocations for the life of the process,
// some from code the sanitizer cannot name (shaders compiled at run time), so their reports
// would bury ours. Every headless test program keeps leak checking on.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
