/*
 * Passes request outcomes from the delivering thread to panel windows: flushRecver posts the text
 * of a failure and moves on, while PanelReceiver sends the result and waits until its owner has
 * handled it.
 */
#include "shell/PanelReceivers.h"

#include <memory>

#include "common/RunLog.h"
#include "shell/AppMessages.h"
#include "shell/AppReceiver.h"
#include "shell/PanelIds.h"

flushRecver::flushRecver(LPCWSTR failureText) : m_failureText(CString(failureText).Left(kFailureChars)) {}

CString flushRecver::FailureMessage() const {
    return m_failureText.IsEmpty() ? CString(L"操作执行失败") : m_failureText;
}

void flushRecver::Notify(int param) {
    Receiver::Notify(param);
    if (IsSuccess())
        return;
    // Told on the delivering thread: a box here would hold that thread (and the queue behind it).
    HWND panel = m_panel.load();
    // The panel owns the text only once the post has succeeded; otherwise the unique_ptr frees it
    // and the failure is just logged.
    auto text = std::make_unique<CString>(FailureMessage());
    if (panel && ::PostMessageW(panel, MSG_LEFT_REFRESH_FAILED, 0, reinterpret_cast<LPARAM>(text.get())))
        text.release();
    else
        WriteRunLog("device tree refresh failed (code %s); no panel to show it\n", Result().code.c_str());
}

void PanelReceiver::Reset() { m_items.clear(); }

void ListenTo(const std::shared_ptr<AppReceiver>& holder, Receiver& receiver) {
    if (!holder) return;
    // Reset before listing, so that a result delivered right after AddListener is not wiped.
    receiver.Reset();
    holder->AddListener(&receiver);
}

void PanelReceiver::Notify(int param) {
    Receiver::Notify(param);
    HWND owner = m_owner.load();
    if (owner && ::IsWindow(owner))
        ::SendMessageW(owner, MSG_RECEIVER_RESULT, reinterpret_cast<WPARAM>(this), param);
}
