#pragma once
// The text chat with a phone user in the video browsing module's bottom view: a history of the
// lines sent and received (titles in blue, texts in black), an input and its send button. The
// peer is the phone user last chosen as the session's active device node (a window or a tree
// node), or the phone of the call whose chat is opened or texts; a sent line goes to the panel
// (command 55) with the peer's id, and the panel carries it to that phone, so the conversation
// shown and logged is the one the phone receives. The panel hands the phone's texts in with
// MSG_TALK_TEXT. Every line is appended to the per-user, per-peer chat log, which is read back
// into the history when that peer is chosen again. UI thread only.
#include <functional>

#include "platform/CString.h"
#include "shell/PanelReceivers.h"
#include "shell/SkinnedPage.h"

constexpr UINT MSG_TALK_TEXT = 1280;   // lParam: the received text, zero-terminated UTF-8

class CTalkDlg : public SkinnedPage {
public:
    // The panel's command 55 with the history line for the peer's phone; 0 when the text went out.
    using SendCommand = std::function<int(const CString& historyLine, int peerId)>;
    // userName: the operator; folder: where the chat logs live (".\cache\chat\").
    CTalkDlg(SendCommand send, const CString& userName, const CString& folder);
    ~CTalkDlg() override;

    // The phone user to chat with: its log is opened (created when new) and read back into
    // the history, and the input becomes writable. False when the log cannot be had (the chat
    // then works without a log).
    bool SetPeer(int peerId, const CString& peerName);
    bool HasPeer() const { return m_peerId != 0; }
    int PeerId() const { return m_peerId; }
    const CString& LogPath() const { return m_logPath; }
    // The history as shown, for readers and tests.
    CString HistoryText() const;
    // The colour of the character at index (a title's or a text's).
    COLORREF HistoryColorAt(int index) const;

    static constexpr COLORREF kTitleColor = RGB(0, 0, 255);
    static constexpr COLORREF kTextColor = RGB(0, 0, 0);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    // The session's active device node: a phone user chosen there becomes the peer.
    void ListenToActiveDevice();
    void OnActiveDevice();
    void Receive(const char* utf8);
    void Show(const CString& historyLine);
    void Append(const CString& text, COLORREF color);
    void ReadBack();
    void Layout(int cx, int cy);
    bool NearInputEdge(int y) const;

    SendCommand m_send;
    CString m_userName;
    CString m_folder;
    int m_peerId = 0;
    CString m_peerName;
    CString m_logPath;   // empty: no log
    CRITICAL_SECTION m_chatLock;   // a send and a receive never interleave their lines
    bool m_dragging = false;
    PanelReceiver m_activeNode;
};
