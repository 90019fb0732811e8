#include <cstdlib>
#include <cstring>

#include "common/AudioDevices.h"
#include "tests/support/Doctest.h"

// Run twice by ctest: as the test machine is (no sound hardware: no microphone) and with Wine's
// ALSA driver on ALSA's null device, which presents one (LUMARIS_MICROPHONE=present).
TEST_CASE("the audio capture devices are those the sound driver presents, none without one") {
    const char* expected = std::getenv("LUMARIS_MICROPHONE");
    bool present = expected && std::strcmp(expected, "present") == 0;
    CAPTURE(present);
    std::vector<AudioCaptureDevice> devices(3);  // filled by an earlier call: emptied first
    HRESULT hr = EnumAudioCaptureDevices(devices);
    CAPTURE(hr);
    CHECK(SUCCEEDED(hr));
    CHECK(devices.empty() == !present);
    for (const AudioCaptureDevice& device : devices) {
        CHECK(device.name[0] != 0);
        CHECK(device.displayName[0] != 0);
    }
    CHECK(HasAudioInputDevice() == present);
}
