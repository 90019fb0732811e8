/*
 * Turns the session's voice state into at most one notice for the operator, and on a yes registers
 * with the SIP server again. The choice is made by PhoneVoiceNoticeFor; the code here only shows
 * it and acts on it.
 */
#include "modules/preview/PhoneVoiceCheck.h"

#include "common/AudioDevices.h"
#include "common/RunLog.h"
#include "shell/SessionAccess.h"
#include "widgets/MessageDlg.h"

namespace spyl {

namespace {

const wchar_t kOnlyVideo[] = L"仅能观看视频，不能进行语音对讲！(恢复音频设备后请重启本程序)";

void OfferRegistration() {
    if (AskYesNoDlg(L"Sip服务注册失败", L"选择\"是\"重新注册，选择\"否\"观看视频，不进行语音对讲") != IDYES)
        return;
    if (RegisterVoiceAgain())
        ShowMessageDlg(L"Sip注册成功", L"可以进行语音对讲", false);
    else
        ShowErrorDlg(L"Sip注册失败", L"不能进行可以进行语音对讲");
}

}  // namespace

void CheckPhoneVoice() {
    const SessionState& session = CurrentSession();
    // The probe is passed as a function, so devices are looked up only in state 1 with no fault
    // remembered.
    switch (PhoneVoiceNoticeFor(session.voiceState, session.audioInputFault, HasAudioInputDevice)) {
    case PhoneVoiceNotice::OfferRegistration:
        OfferRegistration();
        break;
    case PhoneVoiceNotice::AudioStartFailed:
        ShowErrorDlg(L"本地音频初始化失败", kOnlyVideo);
        break;
    case PhoneVoiceNotice::NoMicrophone:
        WriteRunLog("phone play: no audio capture device");
        // Remembering the fault lets later checks give this notice without probing again.
        RememberAudioInputFault();
        ShowErrorDlg(L"音频输入设备异常", kOnlyVideo);
        break;
    case PhoneVoiceNotice::None:
        break;
    }
}

}  // namespace spyl
