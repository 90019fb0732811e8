// A process that stands for a client whose exit hangs: "arm MS" arms the exit watchdog and
// then blocks for ever; "wait" only blocks, up to a minute (the neighbour that must survive).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/ExitWatchdog.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "arm") == 0) {
        if (!ArmExitWatchdog((DWORD)std::atoi(argv[2]))) return 2;
        std::puts("armed");
        std::fflush(stdout);
        HANDLE never = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ::WaitForSingleObject(never, INFINITE);   // the hang the watchdog must end
        return 0;
    }
    HANDLE never = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::WaitForSingleObject(never, 60000);
    return 0;
}
