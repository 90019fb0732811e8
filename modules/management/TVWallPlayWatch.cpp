/*
 * Turns the player states sampled for a wall window into the text it shows and into the decision
 * to open its stream again. Observe takes one state per sample and keeps the last state, the
 * reconnecting flag and the time of the last failure. TextFor reads that flag, so its answer
 * depends on the Observe calls before it. Both pass the state through Sampled first, so a position
 * value counts as Playing and not as a change.
 */
#include "modules/management/TVWallPlayWatch.h"

#include "video/CAVPlayer.h"

namespace {

constexpr int kReflectConnecting = 1, kReflectPlaying = 3, kReflectClosed = 6, kReflectFailed = 11,
              kReflectLost = 13;

// A live camera's stream does not end by itself: an end is a lost stream.
bool IsLost(int state) { return state == E_AV_State_Lost || state == E_AV_State_End; }

// A panel that samples the state late sees only positions, and those mean it plays.
int Sampled(int state) { return IsPlayState(state) ? E_AV_State_Playing : state; }

}  // namespace

PlayStateText BigScreenStateText(int playerState) {
    switch (Sampled(playerState)) {
    case E_AV_State_Connecting:
    case E_AV_State_Buffering:
        return {L"视频连接中...", kReflectConnecting};
    case E_AV_State_Playing:
        return {L"视频播放中...", kReflectPlaying};
    case E_AV_State_Stop:
        return {L"视频已关闭", kReflectClosed};
    case E_AV_State_Lost:
    case E_AV_State_End:
        return {L"网络掉线，重新连接中", kReflectLost};
    case E_AV_State_PlayErr:
        return {L"视频无法连接", kReflectFailed};
    case E_AV_State_Idle:
    case E_AV_State_Pausing:
        return {};
    default:
        // Negative and unknown states reflect the same value; only the text differs.
        return playerState < 0 ? PlayStateText{L"视频无法连接", kReflectFailed}
                               : PlayStateText{L"视频已关闭失败", kReflectFailed};
    }
}

BigScreenWatch::Action BigScreenWatch::Observe(int playerState, uint32_t nowMs) {
    playerState = Sampled(playerState);
    const bool changed = playerState != m_lastState;
    m_lastState = playerState;
    if (playerState == E_AV_State_Playing) {
        m_reconnecting = false;
        return changed ? Action::Show : Action::None;
    }
    // The change test keeps a state that stays Lost from counting as a new loss at every sample.
    // Opened sets m_lastState back to -1, so a reopened stream that is lost again does count.
    if (IsLost(playerState) && changed) {
        m_reconnecting = true;
        m_failedAt = nowMs;
        return Action::Reopen;
    }
    const bool failed = playerState == E_AV_State_PlayErr || playerState < 0;
    if (m_reconnecting && failed) {
        if (changed) m_failedAt = nowMs;
        // Unsigned subtraction stays right when the millisecond counter wraps: a failure at
        // 0xFFFFFF00 seen at 0x00001300 gives 0x1400 = 5120, which is past 5000. m_failedAt is
        // left alone here, so Reopen is returned again at further samples while the same failure
        // stands.
        if (static_cast<uint32_t>(nowMs - m_failedAt) >= kRetryMs) return Action::Reopen;
        return changed ? Action::Show : Action::None;
    }
    return changed && TextFor(playerState).text ? Action::Show : Action::None;
}

PlayStateText BigScreenWatch::TextFor(int playerState) const {
    playerState = Sampled(playerState);
    // During a reconnect the connecting and failed states of a retry keep the lost text, so the
    // window does not flicker between messages. Stop passes through, because a closed window is no
    // longer waiting for its camera.
    if (m_reconnecting && playerState != E_AV_State_Playing && playerState != E_AV_State_Stop)
        return BigScreenStateText(E_AV_State_Lost);
    return BigScreenStateText(playerState);
}
