// A program whose window stops answering: it shows a window, says "ready", and its one thread
// then sleeps for good, as a thread stuck in a wait would.
#include <windows.h>

#include <cstdio>

int main() {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"hung window", WS_POPUP | WS_VISIBLE, 0, 0, 80, 40, nullptr,
                                    nullptr, nullptr, nullptr);
    if (!window)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    ::Sleep(INFINITE);
    return 0;
}
