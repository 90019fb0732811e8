// Built when the player back-ends are not part of the program: no voice start-up is installed,
// so the login reports the voice module as missing and asks whether to go on.
#include "shell/VoiceBackends.h"

void InstallVoiceBackends(CLumarisApp&) {}
