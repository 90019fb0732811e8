// The lumaris program: the application object and the Win32 entry point.
#include "shell/CLumarisApp.h"
#include "program/ModulePanels.h"
#include "shell/VoiceBackends.h"

#include <cstdio>
#include <unistd.h>

namespace {
CLumarisApp theApp;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd) {
    InstallVoiceBackends(theApp);
    InstallModulePanels();
    int code = AfxWinMain(instance, ::GetCommandLineW(), showCmd);
    // ExitInstance has ended our threads and closed our files. A normal exit would now run
    // the static destructors beside Wine's own threads, and now and then crashed there: the
    // process ends here instead, its files flushed, with its exit code.
    std::fflush(nullptr);
    _exit(code);
}
