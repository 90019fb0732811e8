#pragma once
// Hooks the video and voice back-ends into the login's completion. The program provides it:
// with the player back-ends built in, it starts LibVLC and the voice module and registers with
// the SIP server; without them the login takes its voice-failure path.
class CLumarisApp;

void InstallVoiceBackends(CLumarisApp& app);
