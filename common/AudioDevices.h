#pragma once
// The audio capture devices (microphones) the system's device enumerator knows, so that voice
// talk is offered only where one exists.
#include <windows.h>

#include <vector>

struct AudioCaptureDevice {
    wchar_t name[128];         // friendly name, cut to 127 characters
    wchar_t displayName[256];  // the moniker's display name, cut to 255 characters
};

// Empties devices and fills it. S_OK when devices were enumerated, S_FALSE when the system has
// none (the list stays empty), the COM failure otherwise. COM is initialised (apartment-
// threaded) and released again on the calling thread.
HRESULT EnumAudioCaptureDevices(std::vector<AudioCaptureDevice>& devices);

bool HasAudioInputDevice();
