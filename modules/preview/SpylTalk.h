#pragma once
// Phone talk in the video browsing panel. The panel keeps the talk state that the right pane
// shows (its address answers command 62) and hands the phone buttons' commands to the call path.
// The call path belongs to the talk window's part of the module: it installs a factory here, gets
// the panel's state and a way to make the right pane show it again. Without a call path the
// phone buttons are refused (-1) and the state stays idle. UI thread only.
#include <functional>
#include <memory>

#include "api/Records_Device.h"
#include "modules/preview/SpylCloudActions.h"

namespace spyl {

class TalkCalls {
public:
    virtual ~TalkCalls() = default;
    // Commands 50 (voice call or hang-up), 51, 52 and 57 for the phone user of the focused
    // window; the result goes back to the button's sender.
    virtual int PhoneCommand(int command, const DeviceInfo& phone) = 0;
    // The panel stops every play (35) or goes away: a running call ends.
    virtual void EndCall() = 0;
};

// state: the panel's, outlives the calls; changed: makes the right pane show the state again.
using TalkCallsFactory = std::unique_ptr<TalkCalls> (*)(TalkState& state, std::function<void()> changed);
// Panels made after this use the factory's call path.
void SetTalkCallsFactory(TalkCallsFactory factory);
TalkCallsFactory CurrentTalkCallsFactory();

}  // namespace spyl
