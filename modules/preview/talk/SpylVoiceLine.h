#pragma once
// The video browsing panel's one voice line to a phone user: calling and hanging up, marking
// the picture, and storing the call (video and talk) into a folder under "cache\tmp\upload\"
// whose files are then handed to the upload agent. The panel owns it, reports its block to the
// right pane after every change, and answers its questions through VoicePrompts. UI thread.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"

class CAVPlayer;

namespace spyl {

// The state the right pane shows (the panel's command 62 returns its address).
struct VoiceStateBlock {
    char phoneId[64];   // the phone in the call
    int voiceState;     // 0 idle, 1 calling, 2 in call, 3 hanging up
    uint8_t markFlag;
    uint8_t storageFlag;
    int chatState;      // 1 a text arrived with no text window open, 2 the chat pane was opened
    CAVPlayer* player;
};

enum VoiceState { kVoiceIdle = 0, kVoiceCalling = 1, kVoiceInCall = 2, kVoiceHangingUp = 3 };

// The platform's talk and upload calls.
class VoicePlatform {
public:
    virtual ~VoicePlatform() = default;
    // False with the server's subMsg (may be empty) when the talk was not started.
    virtual bool TalkStart(const std::string& sipNumber, const std::string& phoneId, CString* subMsg) = 0;
    virtual void TalkStop(const std::string& sipNumber, const std::string& phoneId) = 0;
    // The same, sent without waiting for the answer (a broken talk stream).
    virtual void TalkStopNoWait(const std::string& sipNumber, const std::string& phoneId) = 0;
    // The upload address of fileName (length in bytes) for the storage choice; false when none.
    virtual bool UploadAddress(const CString& fileName, double length, int choice, CString* address) = 0;
    virtual bool HandOff(const CString& localPath, const CString& address) = 0;
};

class VoicePrompts {
public:
    virtual ~VoicePrompts() = default;
    virtual void Notice(const CString& text, int seconds) = 0;
    virtual void Message(const CString& title, const CString& text, bool error) = 0;
    virtual bool Confirm(const CString& text) = 0;
    // The storage target chosen by the operator; empty when none.
    virtual CString ChooseStorage() = 0;
    virtual void Refresh(const VoiceStateBlock& block) = 0;   // message 1283 to the right pane
    virtual void Wait(DWORD ms) = 0;                          // pumping messages
};

class SpylVoiceLine {
public:
    // root: the program's folder with its trailing "\" (storage goes below "cache\tmp\upload\").
    SpylVoiceLine(VoicePlatform& platform, VoicePrompts& prompts, const std::string& sipNumber, const CString& root);

    // Command 50 on the selected pane's player showing phoneId. players: every player of the
    // panel (another live talk is asked about). panePlaying: the pane plays.
    void CallOrHangUp(CAVPlayer* player, const char* phoneId, bool panePlaying, const std::vector<CAVPlayer*>& players);
    // Hang-up, stop, end and errors of the phone in the call.
    void Reset();
    // The call's talk stream broke (lost or refused): the line is hung up and reset, and the
    // platform told without waiting. False when player carries no call.
    bool TalkFailed(CAVPlayer* player);
    // A call whose talk is live on none of players is over (its end was never reported): the
    // line is reset. True when it was.
    bool ResetIfNoTalk(const std::vector<CAVPlayer*>& players);
    // Command 52: 0, or -1 when not in a call.
    int ToggleMark(CAVPlayer* selected);
    // Command 57: starts or stops the storage of the call.
    void ToggleStorage();
    // Uploads the stopped storage: 0, -1 no video data, -2 no voice data, -3/-4 the address of
    // the video/voice file not had.
    int Upload();

    const VoiceStateBlock& Block() const { return m_block; }
    // A hang-up of the operator's is running (its wait lets the talk's own end come in).
    bool HangingUp() const { return m_hangingUp; }
    const CString& StorageFolder() const { return m_folder; }
    const CString& StorageName() const { return m_name; }

private:
    void Send();
    bool StartStorage(CAVPlayer* player, bool quiet);
    bool StopStorage(CAVPlayer* player, bool quiet);
    int UploadFile(const CString& extension, int failure);

    VoicePlatform& m_platform;
    VoicePrompts& m_prompts;
    std::string m_sipNumber;
    CString m_root;
    VoiceStateBlock m_block = {};
    bool m_hangingUp = false;
    int m_choice = 0;
    CString m_name;     // the storage's time name
    CString m_folder;   // with its trailing "\"
};

}  // namespace spyl
