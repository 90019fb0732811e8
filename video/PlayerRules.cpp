/*
 * Stateless rules for a player: rate and volume steps, counter and seek arithmetic, the check of
 * stream addresses, and texts for display and logs.
 */
#include "video/PlayerRules.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace video {

CString RateText(int64_t bytes) {
    CString text;
    text.Format(L"%0.1f(kB/s)", static_cast<double>(bytes) / 2000.0);
    return text;
}


// Slow rates jump straight past normal speed: 0.5 becomes 2, then 4, where it ends. On false, next
// is left untouched.
bool NextFasterRate(float rate, float* next) {
    if (rate >= 4.0f)
        return false;
    *next = std::max(rate, 1.0f) * 2.0f;
    return true;
}

// The mirror case: 4 or 2 drops straight to 0.5, then 0.25 is the last.
bool NextSlowerRate(float rate, float* next) {
    if (rate <= 0.25f)
        return false;
    *next = std::min(rate, 1.0f) * 0.5f;
    return true;
}

// Stretches 0-100 to 0-130, rounding down: 55 gives 71.
int LibraryVolume(int userVolume) {
    return int(std::clamp(userVolume, 0, 100) * 13 / 10);
}

// The step is a tenth of the current volume but at least 1, so that low volumes still move: 50
// goes to 55, 5 to 6.
int VolumeStepUp(int userVolume) {
    int v = std::clamp(userVolume, 0, 100);
    return std::min(100, v + std::max(1, v / 10));
}

int VolumeStepDown(int userVolume) {
    int v = std::clamp(userVolume, 0, 100);
    return std::max(0, v - std::max(1, v / 10));
}

// From 0xFFFFFFF0 to 0x10 the result is 32.
uint32_t CounterDelta(uint32_t now, uint32_t before) {
    return now - before;   // unsigned arithmetic wraps like the counter itself
}

// A length of zero or less sets no upper limit; the start always does.
int64_t JumpTarget(int64_t timeMs, int64_t lengthMs, int64_t stepMs) {
    int64_t target = std::max<int64_t>(0, timeMs + stepMs);
    return lengthMs > 0 ? std::min(target, lengthMs) : target;
}

bool IsStreamAddressAllowed(const char* url, bool talk) {
    static const char* const kVideoSchemes[] = {"rtsp://", "http://", "https://"};
    static const char* const kTalkSchemes[] = {"rtp://"};
    if (!url)
        return false;
    // Case is ignored, and a bare scheme with nothing after it is refused.
    auto matches = [url](const char* scheme) {
        size_t n = strlen(scheme);
        return strncasecmp(url, scheme, n) == 0 && url[n] != '\0';
    };
    return talk ? std::any_of(std::begin(kTalkSchemes), std::end(kTalkSchemes), matches)
                : std::any_of(std::begin(kVideoSchemes), std::end(kVideoSchemes), matches);
}

// Numbers without a name give an empty string, not null.
const char* StateName(int state) {
    switch (state) {
    case 0: return "Idle";
    case 1: return "Connecting";
    case 2: return "Buffering";
    case 3: return "Playing";
    case 4: return "Pausing";
    case 5: return "Stop";
    case 6: return "End";
    case 10: return "Position";
    case 13: return "Lost";
    case 14: return "PlayErr";
    default: return "";
    }
}

}  // namespace video
