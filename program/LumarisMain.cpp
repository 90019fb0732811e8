// The lumaris program: the application object and the Win32 entry point.
#include "shell/CLumarisApp.h"
#include "program/ModulePanels.h"
#include "shell/VoiceBackends.h"

namespace {
CLumarisApp theApp;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd) {
    InstallVoiceBackends(theApp);
    InstallModulePanels();
    return AfxWinMain(instance, ::GetCommandLineW(), showCmd);
}
