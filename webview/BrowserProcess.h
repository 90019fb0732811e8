#pragma once
// The headless browser as a child process talking DevTools over two pipes. This header and its
// source stay free of windows.h: posix_spawn, pipes and waitpid need glibc's own headers.
#include <string>
#include <sys/types.h>

namespace webview {

// The headless shell's path, or empty when it is not installed (only the shell: the full
// browser makes outside connections at start-up whatever its flags).
std::string FindBrowserBinary();

// One running browser: our ends of its command pipe (its fd 3) and reply pipe (its fd 4).
// Owned by one object; the destructor ends the browser and reaps it.
class BrowserProcess {
public:
    BrowserProcess() = default;
    ~BrowserProcess();
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;

    // Starts binary with the pipe and the flags that keep it on loopback and files. False (and
    // errorText set) when the pipes or the spawn failed.
    bool Start(const std::string& binary, std::string* errorText);
    bool Running() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Writes one message and its NUL terminator; false once the browser is gone.
    bool Send(const std::string& json);
    // Blocking read of what the browser wrote; 0 at its end, -1 on error. Reader thread only.
    long Read(char* buffer, unsigned long size);

    // Closes the command pipe: the browser ends by itself and its reply pipe reaches its end.
    void CloseCommands();
    // After the reader stopped: closes the reply pipe and reaps the child, killing it when it
    // has not ended within timeoutMs.
    void Reap(int timeoutMs);

private:
    pid_t m_pid = -1;
    int m_commandFd = -1;
    int m_replyFd = -1;
};

// True while a process with this id exists (a reaped child does not).
bool ProcessExists(pid_t pid);

}  // namespace webview
