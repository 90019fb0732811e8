#pragma once
// Phone talk in the video browsing panel. The panel keeps the talk state that the right pane
// shows (its address answers command 62) and hands the phone buttons' commands to the call path.
// The call path belongs to the talk window's part of the module: it installs a factory here, gets
// the panel's state, a way to make the right pane show it again and the bottom view for its chat
// window. Without a call path the phone buttons are refused (-1) and the state stays idle.
// UI thread only.
#include <functional>
#include <memory>
#include <vector>

#include "api/Records_Device.h"
#include "modules/preview/SpylCloudActions.h"

class CAVPlayer;
class CPanelView;
class CWnd;

namespace spyl {

// The focused window of a phone command.
struct PhonePane {
    const DeviceInfo& phone;
    CAVPlayer* player = nullptr;        // the window's player; null when none
    bool playing = false;               // the window plays the phone's video
    std::vector<CAVPlayer*> players;    // every player of the panel
};

class TalkCalls {
public:
    virtual ~TalkCalls() = default;
    // Commands 50 (voice call or hang-up), 51, 52 and 57 for the phone user of the focused
    // window; the result goes back to the button's sender.
    virtual int PhoneCommand(int command, const PhonePane& pane) = 0;
    // The panel stops every play (35) or goes away: a running call ends.
    virtual void EndCall() = 0;
    // The talk stream of player stopped or ended (the phone hung up): a call on it is over.
    virtual void TalkEnded(CAVPlayer* /*player*/) {}
    // The talk stream of player was lost or refused: a call on it is hung up and the platform
    // told, as the phone cannot say it any more.
    virtual void TalkFailed(CAVPlayer* player) { TalkEnded(player); }
    // The video of the phone player shows stopped or ended by itself: a call on it is over.
    virtual void PhoneVideoEnded(CAVPlayer* player) { TalkEnded(player); }
    // A call on player is calling or up, and no hang-up of the operator's is under way: an end
    // of its talk now is the phone's.
    virtual bool CallRunsOn(CAVPlayer* /*player*/) const { return false; }
    // A phone's video started playing: a call whose talk is live on none of players is over.
    virtual void PhoneShows(const std::vector<CAVPlayer*>& /*players*/) {}
    // The operator's action takes player away (another device in its window, a smaller layout):
    // a call on it is ended at the platform and the phone, as a hang-up would.
    virtual void PlayerReleased(CAVPlayer* player) { TalkEnded(player); }
    // A text from the phone that player shows (UTF-8).
    virtual void TextArrived(CAVPlayer* /*player*/, const char* /*utf8*/) {}
    // The chat window of the bottom view, made once when the panel builds its views; null: none.
    virtual std::unique_ptr<CWnd> MakeChatWindow(CPanelView* /*bottom*/, CWnd* /*parent*/) { return nullptr; }
};

// What the panel lends its call path; all of it outlives the calls.
struct TalkHost {
    TalkState& state;
    std::function<void()> changed;      // makes the right pane show the state again
    std::function<void()> toggleChat;   // opens or folds the bottom view's bar
};

using TalkCallsFactory = std::unique_ptr<TalkCalls> (*)(const TalkHost& host);
// Panels made after this use the factory's call path.
void SetTalkCallsFactory(TalkCallsFactory factory);
TalkCallsFactory CurrentTalkCallsFactory();

}  // namespace spyl
