#pragma once
// Puts the player back-ends into the login's completion: LibVLC and the voice module start and
// the SIP registration runs through them. The program installs them at start; tests that need
// no voice leave them out and the login takes its voice-failure path.
class CLumarisApp;

void InstallVoiceBackends(CLumarisApp& app);
