/*
 * Keeps the panel's single voice call as a state machine in m_block: idle, calling, in call,
 * hanging up and back to idle, with Send showing each step to the prompts. CallOrHangUp drives it
 * from the button, while TalkFailed and ResetIfNoTalk bring it back to idle when the talk breaks
 * off. Within a call ToggleStorage records video and voice into one folder with a task file, and
 * Upload hands both files over once they are stopped. All ways out pass through Reset or clear the
 * block, and m_folder, m_name and m_choice live outside the block because Upload still needs them
 * then.
 */
#include "modules/preview/talk/SpylVoiceLine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "shell/TalkTask.h"
#include "video/CAVPlayer.h"

namespace spyl {

namespace {

constexpr int kNoticeSeconds = 3;
constexpr DWORD kTalkSettleMs = 1000;
constexpr DWORD kBetweenUploadsMs = 100;
constexpr int kMarkMode = 0xFFFF;

bool MakeFolders(const CString& folder) {
    // Runs one past the last character so that a final folder without "\" is made too. "C:\a\b"
    // gives "C:", which is skipped, then "C:\a" and at i = 6 the whole path.
    for (int i = 1; i <= folder.GetLength(); ++i) {
        if (i < folder.GetLength() && folder[i] != L'\\')
            continue;
        CString part = folder.Left(i);
        if (part.IsEmpty() || part.Right(1) == L":" || part.Right(1) == L".")
            continue;
        if (!::CreateDirectoryW(part, nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    DWORD attributes = ::GetFileAttributesW(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

long long FileLength(const CString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    // Joins the two 32-bit halves: high 1 and low 5 give 4294967301. An empty file gives 0 and a
    // missing one -1, so callers test for <= 0.
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string Utf8Of(const CString& text) {
    return std::string(WideToUtf8(text.GetString()));
}

bool TalkLive(CAVPlayer* player) {
    // The player's flag picks the stream: false is the voice, true the video.
    return player && player->IsPlaying(false);
}

}  // namespace

SpylVoiceLine::SpylVoiceLine(VoicePlatform& platform, VoicePrompts& prompts, const std::string& sipNumber,
                             const CString& root)
    : m_platform(platform), m_prompts(prompts), m_sipNumber(sipNumber), m_root(root) {}

void SpylVoiceLine::Send() {
    m_prompts.Refresh(m_block);
}

void SpylVoiceLine::CallOrHangUp(CAVPlayer* player, const char* phoneId, bool panePlaying,
                                 const std::vector<CAVPlayer*>& players) {
    if (!player || !phoneId || !*phoneId) {
        WriteRunLog(L"尝试语音对讲操作时，未获取到用户信息\n");
        return;
    }
    if (!panePlaying) {
        m_prompts.Message(L"提示", L"当前未播放手机视频", false);
        return;
    }
    if (m_block.voiceState == kVoiceCalling) {
        m_prompts.Message(L"提示", L"当前正在语音呼叫中...", false);
        return;
    }
    if (m_block.voiceState == kVoiceHangingUp) {
        m_prompts.Message(L"提示", L"当前正在语音挂断中...", true);
        return;
    }
    // Calling and hanging up were turned away above, so a line that is not idle is in a call here.
    // A live talk in this pane counts even when the line knows nothing of it.
    if (TalkLive(player) || m_block.voiceState != kVoiceIdle) {
        // Hang up the call in this pane (or the line's call).
        CAVPlayer* inCall = m_block.player ? m_block.player : player;
        // Copied before Reset empties the block; the pane's own phone serves when the block names
        // none.
        std::string phone = m_block.phoneId[0] ? m_block.phoneId : phoneId;
        m_block.voiceState = kVoiceHangingUp;
        Send();
        m_hangingUp = true;
        // Comes before the stop and the hang-up so that a running recording is closed while the
        // player's streams still play. It already sets the block to idle, so m_hangingUp alone
        // marks the rest of the hang-up.
        Reset();
        m_platform.TalkStop(m_sipNumber, phone);
        m_prompts.Wait(kTalkSettleMs);
        inCall->HangCall();
        m_prompts.Notice(L"挂断成功", kNoticeSeconds);
        m_hangingUp = false;
        return;
    }
    // Only one voice line: another live talk is ended first, if the operator agrees.
    for (CAVPlayer* other : players) {
        // Each other live talk gets its own question. A refusal ends the attempt before the block
        // is touched, so the line stays idle.
        if (other == player || !TalkLive(other))
            continue;
        if (!m_prompts.Confirm(L"只支持一路语音，是否关闭目前语音"))
            return;
        other->HangCall();
    }
    // The player stays null in the block until the call is up, so player events during the calling
    // phase do not match the line and are ignored.
    m_block = {};
    snprintf(m_block.phoneId, sizeof m_block.phoneId, "%s", phoneId);
    m_block.voiceState = kVoiceCalling;
    Send();
    // The phone's call comes back to this player only: the client expects it before asking.
    player->ExpectCall();
    player->ArmOpenedEvent();
    m_platform.TalkStop(m_sipNumber, phoneId);
    CString subMsg;
    bool started = m_platform.TalkStart(m_sipNumber, phoneId, &subMsg);
    m_prompts.Wait(kTalkSettleMs);
    if (!started) {
        // The player was told to expect a call, so it is hung up again. The block is idle before
        // the box opens, and the button works again after it.
        player->HangCall();
        m_block = {};
        Send();
        m_prompts.Message(L"呼叫失败", subMsg.IsEmpty() ? CString(L"未知错误！") : L"错误消息：" + subMsg, true);
        return;
    }
    player->AudioBypass(true, true);
    m_block.voiceState = kVoiceInCall;
    m_block.player = player;
    Send();
    m_prompts.Notice(L"呼叫成功", kNoticeSeconds);
    m_hangingUp = false;
}

// Returns the line to idle but neither tells the platform nor hangs up; callers do that. Mark and
// recording are ended first because the block still holds their flags and the player. A recording
// that does not stop properly is not uploaded from here, but the block is cleared all the same.
void SpylVoiceLine::Reset() {
    CAVPlayer* player = m_block.player;
    if (m_block.markFlag && player)
        player->SetDraw(kMarkMode);
    if (m_block.storageFlag && StopStorage(player, true)) {
        m_block.storageFlag = 0;
        Upload();
    }
    m_block = {};
    Send();
}

int SpylVoiceLine::ToggleMark(CAVPlayer* selected) {
    if (m_block.voiceState != kVoiceInCall || !selected) {
        m_prompts.Message(L"提示", L"当前不在视频对讲中！", false);
        return -1;
    }
    // The same call switches the mark on and off, so markFlag has to flip with each one; Reset
    // relies on it to know whether one more call is needed.
    selected->SetDraw(kMarkMode);
    m_block.markFlag = m_block.markFlag ? 0 : 1;
    Send();
    return 0;
}

void SpylVoiceLine::ToggleStorage() {
    CAVPlayer* player = m_block.player;
    if (!m_block.storageFlag) {
        CString answer = m_prompts.ChooseStorage();
        if (answer.IsEmpty()) {
            m_choice = 0;
            return;
        }
        // "12" gives 12, and text that does not start with a number gives 0. The value is kept for
        // the task file and for the upload addresses asked for later.
        m_choice = atoi(WideToAnsi(answer.GetString()));   // the target's number
        if (player && StartStorage(player, false)) {
            m_block.storageFlag = 1;
            Send();
            m_prompts.Notice(L"手机对讲存储开启成功", kNoticeSeconds);
        } else {
            m_prompts.Message(L"提示", L"手机对讲存储开启失败", true);
        }
        return;
    }
    // If stopping fails the flag stays set, so the next press tries to stop again.
    if (StopStorage(player, false)) {
        m_block.storageFlag = 0;
        Send();
        Upload();
        m_prompts.Notice(L"停止存储成功", kNoticeSeconds);
    }
}

bool SpylVoiceLine::StartStorage(CAVPlayer* player, bool quiet) {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CString name = TalkStorageName(now);
    CString folder = m_root + L"cache\\tmp\\upload\\" + name;
    if (!MakeFolders(folder))
        return false;
    m_name = name;
    // m_folder carries the closing "\" for joining file names, while the task functions take the
    // folder without it. A recording named N becomes N\N.mp4 and N\N.wav.
    m_folder = folder + L"\\";
    CString base = m_folder + m_name;
    if (player->IsRecording(true))
        player->Record(nullptr, true);
    if (player->Record(Utf8Of(base + L".mp4").c_str(), true) != 0) {
        if (!quiet)
            m_prompts.Message(L"提示", L"视频存储失败", true);
        return false;
    }
    if (player->Record(Utf8Of(base + L".wav").c_str(), false) != 0) {
        if (!quiet)
            m_prompts.Message(L"提示", L"语音存储失败", true);
        // The video is already recording at this point and is stopped again, so that a voice
        // failure does not leave half a recording running.
        player->Record(nullptr, true);
        return false;
    }
    return WriteTalkTask(folder, m_choice);
}

bool SpylVoiceLine::TalkFailed(CAVPlayer* player) {
    if (!player || m_block.player != player || m_block.voiceState == kVoiceIdle)
        return false;
    WriteRunLog(" play result = E_AV_State_PlayErr UP\n");
    // The id is copied because Reset clears it and the stop request comes last.
    std::string phone = m_block.phoneId;
    player->HangCall();
    Reset();
    m_platform.TalkStopNoWait(m_sipNumber, phone);
    return true;
}

bool SpylVoiceLine::ResetIfNoTalk(const std::vector<CAVPlayer*>& players) {
    // Only an established call is checked: while calling no talk is live yet, and the call being
    // placed would be reset. An empty player list counts as no live talk.
    if (m_block.voiceState != kVoiceInCall || std::any_of(players.begin(), players.end(), TalkLive))
        return false;
    WriteRunLog("[SPYL] the call with %s has no live talk any more: reset\n", m_block.phoneId);
    Reset();
    return true;
}

bool SpylVoiceLine::StopStorage(CAVPlayer* player, bool quiet) {
    bool ok = true;
    // A stream that has already ended is skipped and counts as stopped, as does a null player. The
    // voice is tried even after the video failed, so one failure does not keep the other file
    // open.
    if (player && player->IsPlaying(true) && player->Record(nullptr, true) != 0) {
        ok = false;
        if (!quiet)
            m_prompts.Message(L"提示", L"停止手机视频存储失败", true);
    }
    if (player && player->IsPlaying(false) && player->Record(nullptr, false) != 0) {
        ok = false;
        if (!quiet)
            m_prompts.Message(L"提示", L"停止手机语音存储失败", true);
    }
    // The scan takes a folder only once its task says "recorded": never one still written.
    if (!m_folder.IsEmpty())
        MarkTalkTaskRecorded(m_folder.Left(m_folder.GetLength() - 1));
    return ok;
}

int SpylVoiceLine::UploadFile(const CString& extension, int failure) {
    CString path = m_folder + m_name + extension;
    long long length = FileLength(path);
    if (length <= 0)
        return failure;
    CString address;
    // The result tells file and cause apart: the video gives -1 without data and -3 without an
    // address, the voice -2 and -4.
    if (!m_platform.UploadAddress(m_name + extension, double(length), m_choice, &address) || address.IsEmpty())
        return failure - 2;
    m_platform.HandOff(path, address);
    return 0;
}

int SpylVoiceLine::Upload() {
    if (m_folder.IsEmpty())
        return -1;
    // Both must have data before either goes: a half-sent call is left whole for the scan.
    if (FileLength(m_folder + m_name + L".mp4") <= 0)
        return -1;
    if (FileLength(m_folder + m_name + L".wav") <= 0)
        return -2;
    int rc = UploadFile(L".mp4", -1);
    // If the video gets no address the voice is not tried, so the pair stays together on disk.
    if (rc != 0)
        return rc;
    m_prompts.Wait(kBetweenUploadsMs);
    return UploadFile(L".wav", -2);
}

}  // namespace spyl
