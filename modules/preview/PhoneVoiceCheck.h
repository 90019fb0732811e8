#pragma once
// What a phone play tells the operator about voice talk before the phone's video plays: a SIP
// registration that failed at the login is offered again, a voice module that failed to start
// or a missing microphone is named. The video plays in every case.
namespace spyl {

enum class PhoneVoiceNotice {
    None,                // voice talk is ready
    OfferRegistration,   // the SIP registration failed: ask whether to register again
    AudioStartFailed,    // the local audio could not start: only a restart helps
    NoMicrophone,        // no audio capture device (now or once before)
};

// From the session's voice readiness (1, -1, -2, 0 before any login step), the remembered
// audio-input fault, and a probe for a microphone (asked only when the answer depends on it).
template <typename Probe>
PhoneVoiceNotice PhoneVoiceNoticeFor(int voiceState, bool audioFault, Probe hasMicrophone) {
    if (voiceState == -1)
        return PhoneVoiceNotice::OfferRegistration;
    if (voiceState == -2)
        return PhoneVoiceNotice::AudioStartFailed;
    if (voiceState == 1 && (audioFault || !hasMicrophone()))
        return PhoneVoiceNotice::NoMicrophone;
    return PhoneVoiceNotice::None;
}

// Shows the notice of the current session, registering again when the operator says yes.
// UI thread: the registration waits (pumping messages) for the SIP server's answer.
void CheckPhoneVoice();

}  // namespace spyl
