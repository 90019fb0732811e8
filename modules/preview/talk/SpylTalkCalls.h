#pragma once
// The client's call path of the video browsing panel: the phone buttons' commands on the
// panel's one voice line (SpylVoiceLine) over the platform's talk and upload calls, answers in
// the skinned boxes, and the text chat (CTalkDlg) in the panel's bottom view. UI thread only.
#include <memory>

#include "modules/preview/SpylTalk.h"

namespace spyl {

// The factory the program installs (SetTalkCallsFactory).
std::unique_ptr<TalkCalls> MakeVoiceTalkCalls(const TalkHost& host);

}  // namespace spyl

// Makes every video browsing panel made after this use the client's call path.
void RegisterSpylTalk();
