#pragma once
// Window-free rules shared by both player back-ends: rate ladder, volume scale, statistics
// deltas, jump targets and which stream addresses a player may open.
#include <cstdint>

#include "platform/CString.h"

namespace video {

// Faster: refused at 4 and above; a rate below 1 first becomes 1, then doubles.
bool NextFasterRate(float rate, float* next);
// Slower: refused at 0.25 and below; a rate above 1 first becomes 1, then halves.
bool NextSlowerRate(float rate, float* next);

// The players keep the volume on the operator's scale 0-100; the libraries get x 1.3.
int LibraryVolume(int userVolume);
// One step up or down on the operator's scale: 10 % of the volume, at least 1, within 0-100.
int VolumeStepUp(int userVolume);
int VolumeStepDown(int userVolume);

// The bit-rate text of a 2-second interval: "%0.1f(kB/s)" of bytes / 2000.
CString RateText(int64_t bytes);

// Growth of a 32-bit library counter that may have wrapped since the last read.
uint32_t CounterDelta(uint32_t now, uint32_t before);

// A jump from timeMs by stepMs; the length bounds it only when known (live streams have 0).
int64_t JumpTarget(int64_t timeMs, int64_t lengthMs, int64_t stepMs);

// Stream addresses come from the server: only network schemes may reach a player that way
// (rtsp, http, https; rtp for a talk stream). Local files go through OpenFile only.
bool IsStreamAddressAllowed(const char* url, bool talk);

// "Idle", "Connecting", ... as the player logs name the states.
const char* StateName(int state);

}  // namespace video
