// The MFC subset's window core against real windows: creation hook, message maps and their
// chaining, reflection, subclassing, the modal loop and PreTranslateMessage, run-time classes.
#include "platform/mfc/afxwin.h"

#include <vector>

#include "platform/PumpWait.h"
#include "tests/support/Doctest.h"

namespace {

constexpr UINT kMsgPing = WM_APP + 1;
constexpr UINT kIdButton = 301;
constexpr UINT kIdEdit = 302;
constexpr int kNotifyPoke = 77;

// Logs the creation messages in arrival order and still hands them to CWnd, so that the window
// really comes into being. OnPing answers 40 plus its wParam, so the reply shows both which
// handler ran and what it was given: a wParam of 3 gives 43.
class CRecorder : public CWnd {
public:
    std::vector<UINT> seen;
    int pings = 0;
    LRESULT OnWndMsgSeen(UINT m) { seen.push_back(m); return 0; }
protected:
    // The base's answer must be returned: FALSE from WM_NCCREATE makes the whole window creation
    // fail.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs) { seen.push_back(WM_NCCREATE); return CWnd::OnNcCreate(cs); }
    afx_msg void OnNcCalcSize(BOOL calc, NCCALCSIZE_PARAMS* p) {
        seen.push_back(WM_NCCALCSIZE);
        CWnd::OnNcCalcSize(calc, p);
    }
    // Here too the base's result decides: -1 from WM_CREATE would destroy the window before
    // CreateEx returns.
    afx_msg int OnCreate(LPCREATESTRUCT cs) { seen.push_back(WM_CREATE); return CWnd::OnCreate(cs); }
    afx_msg LRESULT OnPing(WPARAM wp, LPARAM) { pings += (int)wp; return 40 + (LRESULT)wp; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRecorder, CWnd)
    ON_WM_NCCREATE()
    ON_WM_NCCALCSIZE()
    ON_WM_CREATE()
    ON_MESSAGE(kMsgPing, &CRecorder::OnPing)
END_MESSAGE_MAP()

// Overrides one handler of its base and keeps the other.
class CDerivedRecorder : public CRecorder {
public:
    int derivedPings = 0;
protected:
    // Does not call CRecorder::OnPing, so pings stays 0 when this entry wins.
    afx_msg LRESULT OnPing2(WPARAM, LPARAM) { ++derivedPings; return 7; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDerivedRecorder, CRecorder)
    ON_MESSAGE(kMsgPing, &CDerivedRecorder::OnPing2)
END_MESSAGE_MAP()

const UINT g_registered = ::RegisterWindowMessageW(L"lumaris.test.registered");

// The message number is known only at run time, so the map needs ON_REGISTERED_MESSAGE, which
// takes a variable, where ON_MESSAGE is used for the constant kMsgPing.
class CRegisteredTarget : public CWnd {
public:
    int hits = 0;
protected:
    afx_msg LRESULT OnRegistered(WPARAM, LPARAM) { ++hits; return 5; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRegisteredTarget, CWnd)
    ON_REGISTERED_MESSAGE(g_registered, &CRegisteredTarget::OnRegistered)
END_MESSAGE_MAP()

// A button that takes its own click and colour back from the parent.
class CReflectButton : public CButton {
public:
    int clicks = 0;
    int notifies = 0;
    int draws = 0;
    BOOL passClickOn = FALSE;
    CBrush brush{RGB(10, 20, 30)};
    // An owner-drawn button's WM_DRAWITEM goes to its parent first; this override is reached only
    // if the parent's side sends it back.
    void DrawItem(LPDRAWITEMSTRUCT) override { ++draws; }
protected:
    // With ON_CONTROL_REFLECT_EX the return value says whether the click is used up: TRUE keeps it
    // here, FALSE lets the parent's own map handle it as well. Hence the negated passClickOn.
    afx_msg BOOL OnClicked() { ++clicks; return !passClickOn; }
    // The brush is lent, not given away: it is a member because the handle must stay valid after
    // the message has been answered.
    afx_msg HBRUSH CtlColor(CDC*, UINT) { return brush; }
    // What is written to *result becomes the return value of the WM_NOTIFY that was sent to the
    // parent.
    afx_msg void OnPoke(NMHDR*, LRESULT* result) { ++notifies; *result = 99; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CReflectButton::OnClicked)
    ON_WM_CTLCOLOR_REFLECT()
    ON_NOTIFY_REFLECT(kNotifyPoke, &CReflectButton::OnPoke)
END_MESSAGE_MAP()

class CParent : public CWnd {
public:
    // These counters show only what gets past the button, so 0 means that the control kept the
    // message.
    int clicks = 0;
    int notifies = 0;
protected:
    afx_msg void OnButton() { ++clicks; }
    afx_msg void OnPoke(NMHDR*, LRESULT*) { ++notifies; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CParent, CWnd)
    ON_BN_CLICKED(kIdButton, &CParent::OnButton)
    ON_NOTIFY(kNotifyPoke, kIdButton, &CParent::OnPoke)
END_MESSAGE_MAP()

class CSelfDeleting : public CWnd {
public:
    // Static because the object is gone by the time the count is read.
    static int deleted;
    ~CSelfDeleting() override { ++deleted; }
protected:
    // The last call CWnd makes on the object for its window, so it may delete itself here. The
    // object must therefore come from new, and its creator must not delete it again.
    void PostNcDestroy() override { delete this; }
};
int CSelfDeleting::deleted = 0;

// Consumes Enter before the dialog manager sees it.
class CEnterEater : public CEdit {
public:
    int eaten = 0;
    // TRUE tells the loop that the message is dealt with, so it goes neither to the dialog manager
    // nor to the window. Other messages, Esc among them, return FALSE and take the normal way.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
            ++eaten;
            return TRUE;
        }
        return FALSE;
    }
};

class CKeyDialog : public CDialog {
public:
    CEnterEater edit;
    bool initialised = false;
    // The base call must come first: it runs DoDataExchange, and until then edit.m_hWnd is null
    // and the keys would have no window to go to. They are posted, not sent, so they wait in the
    // queue for the modal loop and arrive in this order: Enter is tried while the dialog is still
    // open.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        initialised = true;
        // Enter would end the dialog with IDOK unless the edit eats it; Esc ends it.
        HWND e = edit.m_hWnd;
        ::PostMessageW(e, WM_KEYDOWN, VK_RETURN, 0);
        ::PostMessageW(e, WM_KEYDOWN, VK_ESCAPE, 0);
        return TRUE;
    }
    // The exchange run from OnInitDialog attaches edit to the control with the id kIdEdit. Without
    // it the control would stay a plain edit, and CEnterEater would not get to see its keys.
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kIdEdit, edit); }
};

// A dialog template in memory: a caption, an edit and a default button; with controlClass,
// the edit is a control of that window class instead.
std::vector<WORD> MakeTemplate(const char16_t* controlClass = nullptr) {
    // The words form a DLGTEMPLATE followed by its items. DWORDs go in low word first and strings
    // end in a zero word. Callers pass on a pointer into this vector, so they must keep it alive
    // until the dialog has been created.
    std::vector<WORD> t;
    auto dword = [&](DWORD v) { t.push_back(LOWORD(v)); t.push_back(HIWORD(v)); };
    auto text = [&](const char16_t* s) { while (*s) t.push_back(*s++); t.push_back(0); };
    // Items must begin on a DWORD boundary, which is an even count of words. The header with its
    // caption takes 16 words, so the first item needs no padding; with the standard edit class it
    // takes 13 and ends at 29, so one zero word is added and the second starts at 30.
    auto align = [&] { if (t.size() % 2) t.push_back(0); };
    // The style lacks DS_SETFONT, so no font size or name may follow the caption; with that flag
    // the dialog manager would read the first item as font data.
    dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    dword(0);
    // Must equal the number of item() calls below, since the dialog manager reads just as many
    // entries.
    t.push_back(2);                  // items
    t.push_back(10); t.push_back(10); t.push_back(150); t.push_back(60);
    t.push_back(0); t.push_back(0);  // no menu, default class
    text(u"test");
    auto item = [&](DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls) {
        align();
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        t.push_back(x); t.push_back(y); t.push_back(cx); t.push_back(cy);
        t.push_back(id);
        // A class is given either as 0xFFFF and a predefined number, 0x0081 for an edit and 0x0080
        // for a button, or as its name in text. Only the edit can be swapped for a named class.
        if (cls == 0x0081 && controlClass) {
            text(controlClass);
        } else {
            t.push_back(0xFFFF); t.push_back(cls);
        }
        t.push_back(0);              // no title
        t.push_back(0);              // no creation data
    };
    item(WS_TABSTOP | ES_AUTOHSCROLL | WS_BORDER, 5, 5, 100, 12, kIdEdit, 0x0081);
    // The default button is what makes Enter mean IDOK, so a dialog that stays open after Enter
    // shows that the edit took the key.
    item(WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 30, 50, 14, IDOK, 0x0080);
    return t;
}

}  // namespace

TEST_CASE("run-time classes answer IsKindOf along the class chain") {
    CButton button;
    CDialogEx dialog;
    CHECK(button.IsKindOf(RUNTIME_CLASS(CButton)));
    CHECK(button.IsKindOf(RUNTIME_CLASS(CWnd)));
    CHECK(button.IsKindOf(RUNTIME_CLASS(CObject)));
    CHECK_FALSE(button.IsKindOf(RUNTIME_CLASS(CDialog)));
    CHECK(dialog.IsKindOf(RUNTIME_CLASS(CDialog)));
    // The static type is now CWnd, so the casts below can only go by the run-time class: CDialogEx
    // derives from CDialog, but not from CButton.
    CWnd* asWnd = &dialog;
    CHECK(DYNAMIC_DOWNCAST(CDialog, asWnd) == &dialog);
    CHECK(DYNAMIC_DOWNCAST(CButton, asWnd) == nullptr);
}

TEST_CASE("a created window's object sees WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE in order") {
    CRecorder w;
    REQUIRE(w.CreateEx(0, nullptr, L"rec", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    // Guards the indexing below. Further messages may be recorded as well; only the first three
    // have a fixed place.
    REQUIRE(w.seen.size() >= 3);
    CHECK(w.seen[0] == WM_NCCREATE);
    CHECK(w.seen[1] == WM_NCCALCSIZE);
    CHECK(w.seen[2] == WM_CREATE);
    CHECK(CWnd::FromHandlePermanent(w.m_hWnd) == &w);
    // DestroyWindow clears m_hWnd, so the old value is kept to ask the permanent map whether the
    // entry went too.
    HWND h = w.m_hWnd;
    w.DestroyWindow();
    CHECK(w.m_hWnd == nullptr);
    CHECK(CWnd::FromHandlePermanent(h) == nullptr);
}

TEST_CASE("message maps chain to the base class and the derived entry wins") {
    CDerivedRecorder d;
    REQUIRE(d.CreateEx(0, nullptr, L"d", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
    CHECK(d.SendMessage(kMsgPing, 3) == 7);            // derived handler
    CHECK(d.derivedPings == 1);
    CHECK(d.pings == 0);
    CHECK(d.seen.size() >= 3);                          // base entries still ran
    CRecorder b;
    REQUIRE(b.CreateEx(0, nullptr, L"b", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
    // The same message to a plain CRecorder gives 40 + 3, so the 7 above comes from the derived
    // entry while the base map still holds its own.
    CHECK(b.SendMessage(kMsgPing, 3) == 43);
    CRegisteredTarget r;
    REQUIRE(r.CreateEx(0, nullptr, L"r", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
    CHECK(r.SendMessage(g_registered) == 5);
    CHECK(r.hits == 1);
}

TEST_CASE("control messages are reflected to the control before the parent sees them") {
    CParent parent;
    REQUIRE(parent.CreateEx(0, nullptr, L"p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CReflectButton button;
    // Doctest runs this setup afresh for each subcase, so the counters start at 0. BS_OWNERDRAW is
    // there for the last one, where the button must ask for its drawing.
    REQUIRE(button.Create(L"b", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 50, 20), &parent, kIdButton));

    SUBCASE("a click handled by the control stays there; a passed one reaches the parent") {
        // Sent by hand in the form a real button uses: id and code in wParam, the control's window
        // in lParam. That handle is what lets the parent find the object to reflect to.
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(kIdButton, BN_CLICKED), (LPARAM)button.m_hWnd);
        CHECK(button.clicks == 1);
        CHECK(parent.clicks == 0);
        button.passClickOn = TRUE;
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(kIdButton, BN_CLICKED), (LPARAM)button.m_hWnd);
        CHECK(button.clicks == 2);
        CHECK(parent.clicks == 1);
    }
    SUBCASE("the control's colour brush is the parent's answer") {
        // CtlColor ignores the DC, but the message carries a real one, as it would from a painting
        // control.
        HDC dc = ::GetDC(button.m_hWnd);
        auto brush = (HBRUSH)parent.SendMessage(WM_CTLCOLORBTN, (WPARAM)dc, (LPARAM)button.m_hWnd);
        ::ReleaseDC(button.m_hWnd, dc);
        CHECK(brush == (HBRUSH)button.brush.m_hObject);
    }
    SUBCASE("notifications and owner drawing reach the control") {
        NMHDR nm = {button.m_hWnd, kIdButton, (UINT)kNotifyPoke};
        // The parent's OnPoke leaves the result untouched, so 99 shows that the button answered.
        CHECK(parent.SendMessage(WM_NOTIFY, kIdButton, (LPARAM)&nm) == 99);
        CHECK(button.notifies == 1);
        CHECK(parent.notifies == 0);
        // UpdateWindow paints at once, without a message loop, as long as something is invalid.
        // The check asks for at least one drawing because showing the window may have caused one
        // already.
        button.Invalidate();
        button.UpdateWindow();
        CHECK(button.draws >= 1);
    }
}

TEST_CASE("a subclassed window is detached when destroyed and a self-deleting object goes once") {
    HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument is its control id; SubclassDlgItem finds the button by
    // this 9.
    HWND child = ::CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD, 0, 0, 10, 10, host, (HMENU)9, nullptr, nullptr);
    CButton wrapped;
    CWnd hostWnd;
    REQUIRE(hostWnd.Attach(host));
    REQUIRE(wrapped.SubclassDlgItem(9, &hostWnd));
    CHECK(CWnd::FromHandlePermanent(child) == &wrapped);
    CHECK_FALSE(wrapped.SubclassWindow(child));       // one object per window

    auto* self = new CSelfDeleting;
    REQUIRE(self->CreateEx(0, nullptr, L"s", WS_CHILD, CRect(0, 0, 5, 5), &hostWnd, 4));
    // The counter is shared by the whole class, so the check is on the difference and not on a
    // fixed number.
    int before = CSelfDeleting::deleted;
    // hostWnd lets go first, so its destructor has no handle left to destroy. Destroying the host
    // takes both children with it, which detaches wrapped and deletes self; self dangles from then
    // on.
    hostWnd.Detach();
    ::DestroyWindow(host);
    CHECK(wrapped.m_hWnd == nullptr);
    CHECK(CSelfDeleting::deleted == before + 1);
}

TEST_CASE("foreign windows get one temporary object until the temporary maps are emptied") {
    HWND h = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // No object is attached to this window, so FromHandle makes a temporary one. The second call
    // must find that one again, and the permanent map must stay without an entry.
    CWnd* a = CWnd::FromHandle(h);
    CHECK(a == CWnd::FromHandle(h));
    CHECK(CWnd::FromHandlePermanent(h) == nullptr);
    // The pointer a must not be used after this call.
    AfxDeleteTempMaps();
    CHECK(::IsWindow(h));                            // the temporary never destroys its window
    ::DestroyWindow(h);
}

TEST_CASE("DoModal runs a real modal loop that walks PreTranslateMessage") {
    std::vector<WORD> tmpl = MakeTemplate();
    CKeyDialog dlg;
    // Only a pointer is handed over and the window is made later, in DoModal, so tmpl has to
    // outlive that call.
    dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()));
    INT_PTR result = dlg.DoModal();
    CHECK(dlg.initialised);
    CHECK(dlg.edit.eaten == 1);                      // Enter was eaten by the edit
    // Had Enter got through, the result would be IDOK.
    CHECK(result == IDCANCEL);                       // Esc went to the dialog manager
    CHECK(dlg.m_hWnd == nullptr);
    CHECK(dlg.edit.m_hWnd == nullptr);
}

TEST_CASE("a dialog that cannot be made says so, and the next one that can clears it") {
    // No such class is registered, so the edit cannot be created, and without DS_NOFAILCREATE one
    // failed control makes the whole dialog fail.
    std::vector<WORD> broken = MakeTemplate(u"NoSuchWindowClass");
    CDialog dlg;
    dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(broken.data()));
    CHECK(dlg.DoModal() == -1);
    CHECK(dlg.CreationFailed());
    CHECK(dlg.m_hWnd == nullptr);

    std::vector<WORD> sound = MakeTemplate();
    CDialog modeless;
    // Both attempts use the same object on purpose: the failure it remembers from the first is
    // what the second has to clear.
    REQUIRE_FALSE(modeless.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(broken.data())));
    CHECK(modeless.CreationFailed());
    REQUIRE(modeless.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(sound.data())));
    CHECK_FALSE(modeless.CreationFailed());
    CHECK(modeless.CreationError() == 0);
    // No modal loop ends a modeless dialog, so the test destroys its window itself.
    modeless.DestroyWindow();
}

TEST_CASE("memory DC drawing: Draw3dRect frames with both colours") {
    CDC screen;
    // A DC from GetDC must go back through ReleaseDC, but a CDC deletes the DC it still holds when
    // it is destroyed. That is why the DC is detached below once the bitmap exists.
    screen.Attach(::GetDC(nullptr));
    CDC mem;
    REQUIRE(mem.CreateCompatibleDC(&screen));
    CBitmap bm;
    // Made to match the screen and not mem: a new memory DC holds a monochrome bitmap, and one
    // compatible with that could not keep the red and green.
    REQUIRE(bm.CreateCompatibleBitmap(&screen, 20, 20));
    ::ReleaseDC(nullptr, screen.Detach());
    CBitmap* old = mem.SelectObject(&bm);
    mem.FillSolidRect(CRect(0, 0, 20, 20), RGB(0, 0, 0));
    // The right and bottom of a CRect lie outside it, so the frame's pixels run from 2 to 11. The
    // first colour goes to the top and left, the second to the right and bottom, and the inside,
    // such as (5, 5), stays black.
    mem.Draw3dRect(CRect(2, 2, 12, 12), RGB(255, 0, 0), RGB(0, 255, 0));
    CHECK(mem.GetPixel(2, 2) == RGB(255, 0, 0));
    CHECK(mem.GetPixel(2, 10) == RGB(255, 0, 0));
    CHECK(mem.GetPixel(11, 5) == RGB(0, 255, 0));
    CHECK(mem.GetPixel(5, 11) == RGB(0, 255, 0));
    CHECK(mem.GetPixel(5, 5) == RGB(0, 0, 0));
    // bm is destroyed before mem, so it must be out of the DC by then to be deleted.
    mem.SelectObject(old);
}

namespace {

// A window that asks to be painted again from its own paint, for ever, and counts its timer.
class CRepaintLoop : public CWnd {
public:
    int paints = 0;
    int ticks = 0;
protected:
    afx_msg void OnPaint() {
        // BeginPaint, called by the CPaintDC constructor, clears the update region, so Invalidate
        // must come after it. The other way round the request would be wiped out and the painting
        // would stop.
        CPaintDC dc(this);
        ++paints;
        Invalidate();
    }
    afx_msg void OnTimer(UINT_PTR) { ++ticks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRepaintLoop, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

}  // namespace

TEST_CASE("a timer fires in the message loops while a window keeps asking to be painted") {
    // WM_TIMER comes only when no WM_PAINT waits: a list that invalidated itself with every paint
    // held back the alarm poll and every other timer of the thread for minutes.
    CRepaintLoop window;
    // The window must be visible, since a hidden one gets no WM_PAINT and would not hold up the
    // timer.
    REQUIRE(window.CreateEx(0, AfxRegisterWndClass(0), L"repaint", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50),
                            nullptr, 0));
    REQUIRE(window.SetTimer(1, 10, nullptr));
    CWinThread loop;
    // The unsigned difference stays right even if the tick count wraps round to 0 during the 20
    // seconds. The limit is looked at after each message, and the endless paints see to it that
    // there is one.
    const DWORD start = ::GetTickCount();
    while (window.ticks < 3 && ::GetTickCount() - start < 20000) loop.PumpMessage();
    CHECK(window.paints > 3);    // the window did keep painting
    CHECK(window.ticks >= 3);
    // So does a wait that pumps messages (a request waited for on the UI thread).
    CHECK(platform::PumpUntil([&] { return window.ticks >= 6; }, 20000));
    window.KillTimer(1);
    window.DestroyWindow();
}
