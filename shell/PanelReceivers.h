#pragma once
// The two receivers of the panel framework. flushRecver hears how a device-tree refresh ended
// and, on a failure, hands the text to its panel window to show on the UI thread (it is told on
// a worker thread, where no box may open). PanelReceiver hands a pane's result to the pane.
#include <atomic>
#include <memory>

#include <windows.h>

#include "api/Receiver.h"
#include "platform/CString.h"

class flushRecver : public Receiver {
public:
    static constexpr int kFailureChars = 128;
    // The panel gets MSG_LEFT_REFRESH_FAILED (lParam a new CString it frees) on a failure.
    explicit flushRecver(LPCWSTR failureText);
    void SetPanelWindow(HWND panel) { m_panel = panel; }
    const CString& FailureText() const { return m_failureText; }

    void Reset() override {}
    int Wait(int) override { return 1; }
    void Notify(int param) override;
    void Prepare(int) override {}

    // What a failed result shows: the failure text, or "操作执行失败" when it is empty.
    CString FailureMessage() const;

private:
    CString m_failureText;
    std::atomic<HWND> m_panel{nullptr};
};

class PanelReceiver : public Receiver {
public:
    explicit PanelReceiver(HWND owner = nullptr) : m_owner(owner) {}
    void SetOwner(HWND owner) { m_owner = owner; }
    HWND Owner() const { return m_owner; }

    // Forgets the items (not freed: copies share them).
    void Reset() override;
    int Wait(int) override { return 1; }
    // Sends MSG_RECEIVER_RESULT (wParam this, lParam param) to the owner while it exists.
    void Notify(int param) override;
    void Prepare(int) override {}

private:
    std::atomic<HWND> m_owner;
};

class AppReceiver;
// Makes receiver (reset first) a listener of a session holder; a receiver already listed is
// not added twice. The owner detaches it (DetachFromAppReceivers) before it goes.
void ListenTo(const std::shared_ptr<AppReceiver>& holder, Receiver& receiver);
