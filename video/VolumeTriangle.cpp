/*
 * Maps clicks on a triangle to a level, gives the corners of the part to fill and sets the speaker
 * volume through the mixer. Level and volume run in opposite directions: a click further right
 * lowers the level and widens the fill. No state is kept here, and SetSystemVolume takes a volume,
 * not a level.
 */
#include "video/VolumeTriangle.h"

#include <mmsystem.h>

#include "common/RunLog.h"

namespace video {

int VolumeLevelAfterClick(const RECT& rect, POINT pt, int oldLevel) {
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // An empty rectangle would divide by zero below.
    if (width <= 0 || height <= 0) return oldLevel;
    // The edges count: the bottom-left corner is silence, the right edge full volume.
    if (pt.x < rect.left || pt.x > rect.right || pt.y < rect.top || pt.y > rect.bottom) return oldLevel;
    // Inside when on or below the diagonal from bottom-left to top-right.
    long long x = pt.x - rect.left, fromBottom = rect.bottom - pt.y;
    // Cross-multiplied to avoid rounding: in a rectangle 100 wide and 20 high, at x = 50, points
    // up to 10 above the bottom are inside.
    if (fromBottom * width > x * height) return oldLevel;
    return 100 - static_cast<int>(x * 100 / width);
}

void VolumeFilledTriangle(const RECT& rect, int level, POINT out[3]) {
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // In the same rectangle level 75 puts x 25 from the left and the upper point 15 below the top.
    // Level 0 fills the whole triangle; 100 shrinks it to the bottom-left corner.
    int x = rect.right - width * level / 100;
    out[0] = POINT{rect.left, rect.bottom};
    out[1] = POINT{x, rect.bottom};
    out[2] = POINT{x, rect.top + height * level / 100};
}

bool SetSystemVolume(int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    HMIXER mixer = nullptr;
    MMRESULT r = mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER);
    if (r != MMSYSERR_NOERROR) {
        WriteRunLog("volume: mixerOpen failed (%u)\n", r);
        return false;
    }
    MIXERLINEW line{};
    line.cbStruct = sizeof(line);
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    MIXERCONTROLW control{};
    MIXERLINECONTROLSW controls{};
    bool ok = false;
    // The speaker line gives the line id, which finds the volume control, whose id and maximum the
    // set call needs. A failed step skips the rest and leaves its code in r for the log.
    r = mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(mixer), &line, MIXER_GETLINEINFOF_COMPONENTTYPE);
    if (r == MMSYSERR_NOERROR) {
        controls.cbStruct = sizeof(controls);
        controls.dwLineID = line.dwLineID;
        controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof(control);
        controls.pamxctrl = &control;
        r = mixerGetLineControlsW(reinterpret_cast<HMIXEROBJ>(mixer), &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE);
    }
    if (r == MMSYSERR_NOERROR) {
        MIXERCONTROLDETAILS_UNSIGNED value{};
        // Widened to 64 bits so that a large maximum cannot overflow: 65535 at 50% gives 32767.
        value.dwValue = static_cast<DWORD>(static_cast<unsigned long long>(control.Bounds.dwMaximum) * percent / 100);
        MIXERCONTROLDETAILS details{};
        details.cbStruct = sizeof(details);
        details.dwControlID = control.dwControlID;
        // One channel makes the mixer apply the value to all channels alike.
        details.cChannels = 1;
        details.cbDetails = sizeof(value);
        details.paDetails = &value;
        r = mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details, MIXER_SETCONTROLDETAILSF_VALUE);
        ok = r == MMSYSERR_NOERROR;
    }
    if (!ok) WriteRunLog("volume: the speakers' volume could not be set to %d%% (%u)\n", percent, r);
    mixerClose(mixer);
    return ok;
}

}  // namespace video
