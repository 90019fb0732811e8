// lumdriver: drives the client's windows from a test script, as an operator would.
// Runs in the same Wine prefix and display as the client; window handles are global there.
//
//   lumdriver list                              top-level windows: hwnd pid visible class title
//   lumdriver find [--title T] [--class C] [--timeout MS]
//                                               waits for a visible top-level window, prints it
//   lumdriver dump HWND                         child controls: id class visible enabled text
//   lumdriver text HWND ID                      a control's text (ID 0: the window itself)
//   lumdriver child HWND ID                     the handle of a descendant control (for key)
//   lumdriver parent HWND                       the handle of a window's parent
//   lumdriver settext HWND ID TEXT              sets a control's text
//   lumdriver selection HWND ID                 an edit's selected range: "start end"
//   lumdriver caret HWND ID                     a tree's selected and first items as numbers
//                                               (0: none): "selected first", to tell that a
//                                               key moved the selection
//   lumdriver click HWND ID                     the control's command, as a click would send it
//                                               (to the control's parent: ID may be a grandchild)
//   lumdriver select HWND ID INDEX              picks a combo box entry, as the operator would
//   lumdriver close HWND                        asks the window to close (WM_CLOSE)
//   lumdriver syscommand HWND SC                a system command (61536 SC_CLOSE: the close button)
//   lumdriver key HWND VK                       presses and releases a virtual key
//   lumdriver ctrlkey HWND VK                   brings the window to the front and types Ctrl+VK
//   lumdriver typekey HWND VK                   brings the window to the front and types VK
//   lumdriver ctlkey HWND ID VK                 presses and releases a key in the first visible
//                                               descendant with that id (a tree, a list)
//   lumdriver focus HWND                        control id of the keyboard focus in the window's thread
//   lumdriver gone HWND [--timeout MS]          waits until the window no longer exists
//   lumdriver mouse HWND ID X Y [right|double|move]  moves the pointer to the control's client
//                                               point and clicks there with real input (move: no click)
//   lumdriver rect HWND ID                      the control's client area on screen: "left top right bottom"
//   lumdriver desktop [--timeout MS] [--hold]   waits until the prefix's desktop lets a program
//                                               make windows (run before the first program that
//                                               shows one); --hold keeps it open until the
//                                               wineserver ends
//
// Texts are read and printed as UTF-8; exit code 0 on success, 1 on failure, 2 on bad use,
// 3 when a window did not answer for a minute (its thread is stuck; the line that says so
// also goes to the file LUMDRIVER_HUNG names).
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Handles.h"

namespace {

using Args = std::vector<std::u16string>;

std::string ToUtf8(const std::u16string& text) {
    if (text.empty())
        return {};
    const auto* w = reinterpret_cast<LPCWSTR>(text.c_str());
    int n = ::WideCharToMultiByte(CP_UTF8, 0, w, (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w, (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

std::u16string ClassOf(HWND hwnd) {
    WCHAR name[256] = {};
    int n = ::GetClassNameW(hwnd, name, 256);
    return std::u16string(reinterpret_cast<const char16_t*>(name), n > 0 ? n : 0);
}

void PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string HwndText(HWND hwnd) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", (unsigned long)(ULONG_PTR)hwnd);
    return buf;
}

// How long a window may take to answer a question before the driver calls it hung. A window
// answers between two messages of its thread: one that does not for a minute belongs to a
// thread that is stuck. LUMDRIVER_ANSWER_MS shortens it for the test of this very case.
DWORD AnswerMs() {
    char value[16] = {};
    DWORD n = ::GetEnvironmentVariableA("LUMDRIVER_ANSWER_MS", value, sizeof value);
    return n > 0 && n < sizeof value ? (DWORD)std::strtoul(value, nullptr, 10) : 60000;
}

std::string ProcessName(DWORD pid) {
    platform::OwnedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    WCHAR path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!process.Get() || !::QueryFullProcessImageNameW(process.Get(), 0, path, &size))
        return "?";
    return ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(path), size));
}

// A message that could not be posted says why on stderr (a click that failed silently once left
// only its exit code to go on).
bool NotPosted(HWND hwnd, UINT msg, DWORD error) {
    std::fprintf(stderr, "lumdriver: message 0x%x not posted to window %s (%s): error %lu\n", msg,
                 HwndText(hwnd).c_str(), ::IsWindow(hwnd) ? "exists" : "gone", (unsigned long)error);
    return false;
}

// Posts a message, saying why when it could not.
bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(hwnd, msg, wParam, lParam) || NotPosted(hwnd, msg, ::GetLastError());
}

// Writes a line into the file the environment variable names, when it names one: for the
// script driving us, which may have silenced our stderr.
void TellScript(const char* variable, const std::string& line) {
    if (const char* path = std::getenv(variable))
        if (FILE* file = std::fopen(path, "w")) {
            std::fputs(line.c_str(), file);
            std::fclose(file);
        }
}

// The exit code as the driver itself chose it, into the file LUMDRIVER_STATUS names: a script
// that got another code from Wine knows the driver never chose it (twice a driver ended with 1
// and no word, on a path where every failure speaks).
int Ended(int code) {
    TellScript("LUMDRIVER_STATUS", std::to_string(code) + "\n");
    return code;
}

// Sends a question to a window of any process. A window that does not answer ends the driver
// with 3, naming the window, its thread and its program: a plain SendMessage would wait
// forever, and the script driving it with it, saying nothing of where it stood.
LRESULT Ask(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    DWORD answerMs = AnswerMs();
    if (::SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_NORMAL, answerMs, &result))
        return (LRESULT)result;
    if (::GetLastError() != ERROR_TIMEOUT || !::IsWindow(hwnd))
        return 0;   // gone meanwhile: as SendMessage to a destroyed window
    DWORD pid = 0;
    DWORD tid = ::GetWindowThreadProcessId(hwnd, &pid);
    char line[160];
    std::snprintf(line, sizeof line, "lumdriver: window %s (%s) did not answer in %lu ms: thread %04lx of process %04lx ",
                  HwndText(hwnd).c_str(), ToUtf8(ClassOf(hwnd)).c_str(), (unsigned long)answerMs,
                  (unsigned long)tid, (unsigned long)pid);
    std::string said = line + ProcessName(pid) + "\n";
    std::fputs(said.c_str(), stderr);
    TellScript("LUMDRIVER_HUNG", said);
    std::fflush(stdout);
    ::ExitProcess(Ended(3));
}

std::u16string WindowText(HWND hwnd) {
    // WM_GETTEXT works across processes; GetWindowText would not read another process's controls.
    LRESULT len = Ask(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (len <= 0)
        return {};
    std::u16string buf(len + 1, u'\0');
    LRESULT got = Ask(hwnd, WM_GETTEXT, len + 1, (LPARAM)&buf[0]);
    buf.resize(got > 0 ? (size_t)got : 0);
    return buf;
}

long long ParseNumber(const std::u16string& s) {
    std::string narrow = ToUtf8(s);
    return std::strtoll(narrow.c_str(), nullptr, 0);
}

HWND ParseHwnd(const std::u16string& s) { return (HWND)(ULONG_PTR)ParseNumber(s); }

bool Contains(const std::u16string& hay, const std::u16string& needle) {
    return needle.empty() || hay.find(needle) != std::u16string::npos;
}

std::u16string Option(const Args& args, const char16_t* name, const std::u16string& fallback = {}) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name)
            return args[i + 1];
    return fallback;
}

bool HasFlag(const Args& args, const char16_t* name) {
    for (const auto& arg : args)
        if (arg == name)
            return true;
    return false;
}

// Waits while pumping nothing: the driver owns no windows, so a plain sleep loop is fine here.
template <typename Pred>
bool WaitFor(DWORD timeoutMs, Pred pred) {
    DWORD start = ::GetTickCount();
    for (;;) {
        if (pred())
            return true;
        if (::GetTickCount() - start >= timeoutMs)
            return false;
        ::Sleep(50);
    }
}

struct FindState {
    std::u16string title, cls;
    HWND found = nullptr;
};

BOOL CALLBACK FindProc(HWND hwnd, LPARAM lp) {
    auto* st = reinterpret_cast<FindState*>(lp);
    if (!::IsWindowVisible(hwnd))
        return TRUE;
    if (!st->cls.empty() && ClassOf(hwnd) != st->cls)
        return TRUE;
    if (!Contains(WindowText(hwnd), st->title))
        return TRUE;
    st->found = hwnd;
    return FALSE;
}

BOOL CALLBACK ListProc(HWND hwnd, LPARAM) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    PrintLine(HwndText(hwnd) + "\t" + std::to_string(pid) + "\t" + (::IsWindowVisible(hwnd) ? "1" : "0") +
              "\t" + ToUtf8(ClassOf(hwnd)) + "\t" + ToUtf8(WindowText(hwnd)));
    return TRUE;
}

BOOL CALLBACK DumpProc(HWND hwnd, LPARAM) {
    PrintLine(std::to_string(::GetDlgCtrlID(hwnd)) + "\t" + ToUtf8(ClassOf(hwnd)) + "\t" +
              (::IsWindowVisible(hwnd) ? "1" : "0") + "\t" + (::IsWindowEnabled(hwnd) ? "1" : "0") + "\t" +
              ToUtf8(WindowText(hwnd)));
    return TRUE;
}

struct DescendantSearch {
    int id;
    HWND found = nullptr;
    bool visibleOnly = false;
};

BOOL CALLBACK DescendantProc(HWND hwnd, LPARAM lp) {
    auto* st = reinterpret_cast<DescendantSearch*>(lp);
    if (::GetDlgCtrlID(hwnd) != st->id || (st->visibleOnly && !::IsWindowVisible(hwnd)))
        return TRUE;
    st->found = hwnd;
    return FALSE;
}

// The control with the id among the window's children, else among all its descendants.
HWND Control(HWND parent, long long id) {
    if (id == 0)
        return parent;
    if (HWND child = ::GetDlgItem(parent, (int)id))
        return child;
    DescendantSearch st{(int)id};
    ::EnumChildWindows(parent, DescendantProc, (LPARAM)&st);
    return st.found;
}

// Real button input at a client point of ctl: down and up, twice for a double-click.
bool ClickAt(HWND ctl, int x, int y, const std::u16string& how) {
    POINT pt = {x, y};
    ::ClientToScreen(ctl, &pt);
    if (!::SetCursorPos(pt.x, pt.y))
        return false;
    if (how == u"move") {   // the pointer comes to rest there (a tip shows), no button
        INPUT move = {};
        move.type = INPUT_MOUSE;
        move.mi.dx = pt.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        move.mi.dy = pt.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        return ::SendInput(1, &move, sizeof(INPUT)) == 1;
    }
    bool right = how == u"right";
    int clicks = how == u"double" ? 2 : 1;
    std::vector<INPUT> in;
    for (int i = 0; i < clicks; ++i)
        for (DWORD flag : {right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN,
                           right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP}) {
            INPUT one = {};
            one.type = INPUT_MOUSE;
            one.mi.dwFlags = flag;
            in.push_back(one);
        }
    return ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT)) == in.size();
}

// Real key input to hwnd's top-level window, Ctrl held around the key when ctrl.
bool TypeKey(HWND hwnd, WORD vk, bool ctrl) {
    // The foreground moves through the X server: typed before it has, the keys would reach
    // the window that had it (a busy machine showed this).
    HWND top = ::GetAncestor(hwnd, GA_ROOT);
    for (int waited = 0; waited < 10000 && ::GetForegroundWindow() != top; waited += 50) {
        ::SetForegroundWindow(hwnd);
        ::Sleep(50);
    }
    std::vector<WORD> keys = ctrl ? std::vector<WORD>{VK_CONTROL, vk, vk, VK_CONTROL} : std::vector<WORD>{vk, vk};
    std::vector<INPUT> in(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.dwFlags = i >= keys.size() / 2 ? KEYEVENTF_KEYUP : 0;
    }
    return ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT)) == in.size();
}

// A key press posted to a window. A key that closes its window (Enter on a menu, Esc on a
// pop-out) may leave no window for its key-up: the key was given all the same. (A busy
// machine closed the menu between the two posts, and the script failed on a key that worked.)
bool PostKey(HWND window, WPARAM vk) {
    if (!Post(window, WM_KEYDOWN, vk, 1))
        return false;
    if (::PostMessageW(window, WM_KEYUP, vk, 0xC0000001))
        return true;
    DWORD error = ::GetLastError();
    return !::IsWindow(window) || NotPosted(window, WM_KEYUP, error);
}

// A program's first window needs the prefix's desktop: the first one to ask starts Wine's
// explorer for it and waits ten seconds, then goes on without it. On a busy machine the
// explorer took longer, and every window of that program failed (error 1400). A process that
// made its first window without the desktop stays without it, so each try is a process of its
// own ("window": makes one window and says whether it could).
bool MakesWindow() {
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!probe) {
        std::fprintf(stderr, "no window: error %u\n", static_cast<unsigned>(::GetLastError()));
        return false;
    }
    ::DestroyWindow(probe);
    return true;
}

// Wine closes a desktop a second after the last program on it has ended. A program that
// started while it closed took the closing desktop for its own and could make no window ever
// after (the desktop's window was gone by its first one). "window --hold EVENT" stays on the
// desktop once its window was made, until the wineserver ends, so the desktop stays open for
// every program after it: one such holder a prefix.
int HoldDesktop(const std::u16string& readyEvent) {
    if (!MakesWindow())
        return 1;
    HANDLE held = ::CreateMutexW(nullptr, FALSE, L"lumdriver-desktop-holder");
    if (!held || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;   // another holder keeps it open
    platform::OwnedHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, reinterpret_cast<LPCWSTR>(readyEvent.c_str())));
    if (!ready.Get() || !::SetEvent(ready.Get()))
        return 1;
    ::Sleep(INFINITE);
    return 0;
}

// Wine starts the desktop's explorer at a program's first window and waits ten seconds for it.
// On a loaded machine it took longer: the program then made the desktop's window itself, and the
// late explorer, finding that window made, left without setting the desktop up; from then on no
// program on that desktop could make a window ("The explorer process failed to start"). So the
// explorer is started here, before any window, and waited for as long as it takes. One started
// while the desktop has its explorer leaves at once.
bool StartDesktopExplorer(DWORD timeoutMs) {
    WCHAR system[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    if (!length || length >= MAX_PATH)
        return false;
    std::u16string line = u"\"";
    line += reinterpret_cast<const char16_t*>(system);
    line += u"\\explorer.exe\" /desktop";
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(&line[0]), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
        std::fprintf(stderr, "explorer not started: error %u\n", static_cast<unsigned>(::GetLastError()));
        return false;
    }
    platform::OwnedHandle process(info.hProcess), thread(info.hThread);
    if (::WaitForInputIdle(process.Get(), timeoutMs) == 0)
        return true;
    if (::WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0)
        return true;   // the desktop had its explorer
    std::fputs("the desktop's explorer did not come up\n", stderr);
    return false;
}

// Waits until a program can make windows; with hold, leaves a holder behind (see HoldDesktop).
bool DesktopReady(DWORD timeoutMs, bool hold) {
    DWORD start = ::GetTickCount();
    if (!StartDesktopExplorer(timeoutMs))
        return false;
    DWORD spent = ::GetTickCount() - start;
    timeoutMs = spent < timeoutMs ? timeoutMs - spent : 0;
    WCHAR self[MAX_PATH];
    if (!::GetModuleFileNameW(nullptr, self, MAX_PATH))
        return false;
    WCHAR eventName[64];
    wsprintfW(eventName, L"lumdriver-desktop-held-%lu", ::GetCurrentProcessId());
    platform::OwnedHandle held(::CreateEventW(nullptr, TRUE, FALSE, eventName));
    if (!held.Get())
        return false;
    std::u16string command = u"\"";
    command += reinterpret_cast<const char16_t*>(self);
    command += u"\" window";
    if (hold) {
        command += u" --hold ";
        command += reinterpret_cast<const char16_t*>(eventName);
    }
    return WaitFor(timeoutMs, [&] {
        STARTUPINFOW startup = {sizeof(startup)};
        PROCESS_INFORMATION info = {};
        std::u16string line = command;
        if (!::CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(&line[0]), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &info))
            return false;
        platform::OwnedHandle process(info.hProcess), thread(info.hThread);
        HANDLE either[] = {held.Get(), process.Get()};
        DWORD woke = ::WaitForMultipleObjects(2, either, FALSE, 60000);
        if (woke == WAIT_OBJECT_0)
            return true;   // the holder stays
        DWORD code = 1;
        if (woke == WAIT_OBJECT_0 + 1)
            ::GetExitCodeProcess(process.Get(), &code);
        else
            ::TerminateProcess(process.Get(), 1);
        return code == 0;
    });
}

int Usage() {
    std::fputs("usage: lumdriver list|find|dump|text|child|parent|settext|count|selection|caret|click|select|close|syscommand|focus|"
               "key|ctrlkey|typekey|ctlkey|gone|mouse|rect|desktop ...\n", stderr);
    return 2;
}

int Run(const Args& args) {
    if (args.size() < 2)
        return Usage();
    const std::u16string& cmd = args[1];
    if (cmd == u"list") {
        ::EnumWindows(ListProc, 0);
        return 0;
    }
    if (cmd == u"window") {
        std::u16string readyEvent = Option(args, u"--hold");
        if (!readyEvent.empty())
            return HoldDesktop(readyEvent);
        return MakesWindow() ? 0 : 1;
    }
    if (cmd == u"desktop") {
        DWORD timeoutMs = (DWORD)ParseNumber(Option(args, u"--timeout", u"120000"));
        return DesktopReady(timeoutMs, HasFlag(args, u"--hold")) ? 0 : 1;
    }
    if (cmd == u"find") {
        FindState st;
        st.title = Option(args, u"--title");
        st.cls = Option(args, u"--class");
        DWORD timeoutMs = (DWORD)ParseNumber(Option(args, u"--timeout", u"20000"));
        bool ok = WaitFor(timeoutMs, [&] {
            st.found = nullptr;
            ::EnumWindows(FindProc, (LPARAM)&st);
            return st.found != nullptr;
        });
        if (!ok)
            return 1;
        PrintLine(HwndText(st.found));
        return 0;
    }
    if (args.size() < 3)
        return Usage();
    HWND hwnd = ParseHwnd(args[2]);
    if (cmd == u"gone") {
        DWORD timeoutMs = (DWORD)ParseNumber(Option(args, u"--timeout", u"20000"));
        return WaitFor(timeoutMs, [&] { return !::IsWindow(hwnd); }) ? 0 : 1;
    }
    if (!::IsWindow(hwnd)) {
        std::fputs("no such window\n", stderr);
        return 1;
    }
    if (cmd == u"dump") {
        ::EnumChildWindows(hwnd, DumpProc, 0);
        return 0;
    }
    if (cmd == u"close")
        return Post(hwnd, WM_CLOSE, 0, 0) ? 0 : 1;
    if (cmd == u"parent") {
        HWND parent = ::GetParent(hwnd);
        if (!parent)
            return 1;
        PrintLine(HwndText(parent));
        return 0;
    }
    if (cmd == u"focus") {
        GUITHREADINFO info = {sizeof(info)};
        if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(hwnd, nullptr), &info) || !info.hwndFocus)
            return 1;
        PrintLine(std::to_string(::GetDlgCtrlID(info.hwndFocus)));
        return 0;
    }
    if (args.size() < 4)
        return Usage();
    if (cmd == u"syscommand")
        return Post(hwnd, WM_SYSCOMMAND, (WPARAM)ParseNumber(args[3]), 0) ? 0 : 1;
    if (cmd == u"ctrlkey" || cmd == u"typekey")
        return TypeKey(hwnd, (WORD)ParseNumber(args[3]), cmd == u"ctrlkey") ? 0 : 1;
    if (cmd == u"key")
        return PostKey(hwnd, (WPARAM)ParseNumber(args[3])) ? 0 : 1;
    long long id = ParseNumber(args[3]);
    HWND ctl = Control(hwnd, id);
    if (!ctl) {
        std::fputs("no such control\n", stderr);
        return 1;
    }
    if (cmd == u"child") {
        PrintLine(HwndText(ctl));
        return 0;
    }
    if (cmd == u"mouse") {
        if (args.size() < 6)
            return Usage();
        return ClickAt(ctl, (int)ParseNumber(args[4]), (int)ParseNumber(args[5]),
                       args.size() > 6 ? args[6] : std::u16string()) ? 0 : 1;
    }
    if (cmd == u"rect") {
        RECT r;
        if (!::GetClientRect(ctl, &r))
            return 1;
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ::MapWindowPoints(ctl, nullptr, corners, 2);
        PrintLine(std::to_string(corners[0].x) + " " + std::to_string(corners[0].y) + " " +
                  std::to_string(corners[1].x) + " " + std::to_string(corners[1].y));
        return 0;
    }
    if (cmd == u"text") {
        PrintLine(ToUtf8(WindowText(ctl)));
        return 0;
    }
    if (cmd == u"count") {
        // The items of a tree, list view, list box or combo box (the visible control of that number first):
        // counts come back as results, which cross processes, so a script can wait for a filled
        // tree rather than for the server's reply.
        DescendantSearch st{(int)id, nullptr, true};
        if (id != 0) ::EnumChildWindows(hwnd, DescendantProc, (LPARAM)&st);
        HWND target = st.found ? st.found : ctl;
        WCHAR cls[64] = {};
        ::GetClassNameW(target, cls, 64);
        UINT msg = ::lstrcmpiW(cls, WC_TREEVIEWW) == 0     ? TVM_GETCOUNT
                   : ::lstrcmpiW(cls, WC_LISTVIEWW) == 0   ? LVM_GETITEMCOUNT
                   : ::lstrcmpiW(cls, L"ComboBox") == 0    ? CB_GETCOUNT
                                                           : LB_GETCOUNT;
        PrintLine(std::to_string((long)Ask(target, msg, 0, 0)));
        return 0;
    }
    if (cmd == u"selection") {
        // With null pointers EM_GETSEL answers in its result, which crosses processes.
        DWORD range = (DWORD)Ask(ctl, EM_GETSEL, 0, 0);
        PrintLine(std::to_string(LOWORD(range)) + " " + std::to_string(HIWORD(range)));
        return 0;
    }
    if (cmd == u"caret") {
        // Item handles are only compared, never used: they come back as results.
        LRESULT selected = Ask(ctl, TVM_GETNEXTITEM, TVGN_CARET, 0);
        LRESULT first = Ask(ctl, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        PrintLine(std::to_string((long long)selected) + " " + std::to_string((long long)first));
        return 0;
    }
    if (cmd == u"settext") {
        std::u16string text = args.size() > 4 ? args[4] : std::u16string();
        return Ask(ctl, WM_SETTEXT, 0, (LPARAM)text.c_str()) ? 0 : 1;
    }
    if (cmd == u"click") {
        // Posted, not sent: a click that opens a modal dialog must not block the driver.
        HWND parent = ::GetParent(ctl);
        HWND target = parent && parent != ::GetDesktopWindow() && ctl != hwnd ? parent : hwnd;
        return Post(target, WM_COMMAND, MAKEWPARAM((WORD)id, BN_CLICKED), (LPARAM)ctl) ? 0 : 1;
    }
    if (cmd == u"ctlkey") {
        if (args.size() < 5)
            return Usage();
        DescendantSearch st{(int)id, nullptr, true};
        ::EnumChildWindows(hwnd, DescendantProc, (LPARAM)&st);
        if (!st.found)
            return 1;
        return PostKey(st.found, (WPARAM)ParseNumber(args[4])) ? 0 : 1;
    }
    if (cmd == u"select") {
        if (args.size() < 5)
            return Usage();
        WPARAM index = (WPARAM)ParseNumber(args[4]);
        if (Ask(ctl, CB_SETCURSEL, index, 0) != (LRESULT)index)
            return 1;
        return Post(hwnd, WM_COMMAND, MAKEWPARAM((WORD)id, CBN_SELCHANGE), (LPARAM)ctl) ? 0 : 1;
    }
    return Usage();
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv)
        return Ended(2);
    Args args;
    for (int i = 0; i < argc; ++i)
        args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    ::LocalFree(argv);
    return Ended(Run(args));
}
