#define DOCTEST_CONFIG_IMPLEMENT
#include "tests/support/Doctest.h"

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
    doctest::Context context;
    context.applyCommandLine(argc, argv);
    int result = context.run();
    std::fflush(stdout);
    std::fflush(stderr);
    // Wine: once a test has made and closed a top-level frame, a normal exit (return or
    // ExitProcess) ends the process with code 0, so ctest saw failed runs as passed; and
    // TerminateProcess on itself, on a loaded machine, once never returned. The plain system
    // exit keeps doctest's verdict and asks Wine for nothing.
    _exit(result);
}
