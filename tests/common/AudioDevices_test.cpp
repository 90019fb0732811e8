#include "common/AudioDevices.h"
#include "tests/support/Doctest.h"

TEST_CASE("a machine without microphones lists no audio capture device") {
    std::vector<AudioCaptureDevice> devices(3);  // filled by an earlier call: emptied first
    HRESULT hr = EnumAudioCaptureDevices(devices);
    CAPTURE(hr);
    CHECK(SUCCEEDED(hr));
    CHECK(devices.empty());
    CHECK_FALSE(HasAudioInputDevice());
}
