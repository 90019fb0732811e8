#include "webview/BrowserProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace webview {

namespace {

// Everything the browser might reach on its own is switched off, and every host name but the
// loopback ones resolves to nothing: pages come from files and 127.0.0.1 only.
const char* const kFlags[] = {
    "--remote-debugging-pipe",
    "--no-sandbox",  // as root the shell exits at once without it
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-domain-reliability",
    "--disable-sync",
    "--disable-breakpad",
    "--disable-extensions",
    "--metrics-recording-only",
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1",
    "--hide-scrollbars",
    "--mute-audio",
};

const char* const kCandidates[] = {
    "/usr/lib/chromium/chromium-headless-shell",  // the binary itself, not the wrapper script
    "/usr/bin/chromium-headless-shell",
    "/usr/lib/chromium/headless_shell",
};

std::string ErrnoText(const char* what, int err) { return std::string(what) + ": " + strerror(err); }

// Moves fd to 10 or above (close-on-exec): dup2 onto 3 or 4 in the child must never meet an fd
// that already has that number.
int Lift(int fd) {
    int lifted = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return lifted;
}

}  // namespace

std::string FindBrowserBinary() {
    // LUMARIS_BROWSER names the binary instead (empty or missing: no browser, as on a machine
    // without the package; the tests of the notice use it).
    if (const char* chosen = getenv("LUMARIS_BROWSER")) {
        struct stat st;
        if (*chosen && stat(chosen, &st) == 0 && S_ISREG(st.st_mode) && access(chosen, X_OK) == 0) return chosen;
        return std::string();
    }
    for (const char* path : kCandidates) {
        struct stat st;
        if (stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0) return path;
    }
    return std::string();
}

BrowserProcess::~BrowserProcess() {
    CloseCommands();
    Reap(3000);
}

bool BrowserProcess::Start(const std::string& binary, std::string* errorText) {
    if (m_pid > 0) return true;
    int commands[2], replies[2];
    if (pipe2(commands, O_CLOEXEC) != 0) {
        *errorText = ErrnoText("pipe2", errno);
        return false;
    }
    if (pipe2(replies, O_CLOEXEC) != 0) {
        *errorText = ErrnoText("pipe2", errno);
        close(commands[0]);
        close(commands[1]);
        return false;
    }
    for (int* fd : {&commands[0], &commands[1], &replies[0], &replies[1]}) *fd = Lift(*fd);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, commands[0], 3);
    posix_spawn_file_actions_adddup2(&actions, replies[1], 4);
    // Its own chatter (D-Bus, GPU probes) is no event of ours: nothing reaches our output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 5);
    // Wine blocks and catches signals of its own; the browser starts with neither.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const char* flag : kFlags) argv.push_back(const_cast<char*>(flag));
    argv.push_back(nullptr);
    // A small environment of its own: no DISPLAY, nothing of Wine's.
    const char* home = getenv("HOME");
    std::string homeVar = std::string("HOME=") + (home && *home ? home : "/tmp");
    std::vector<char*> envp = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(homeVar.c_str()),
                               const_cast<char*>("LANG=C.UTF-8"), nullptr};

    pid_t pid = -1;
    int rc = posix_spawn(&pid, binary.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(commands[0]);
    close(replies[1]);
    if (rc != 0) {
        *errorText = ErrnoText(("posix_spawn " + binary).c_str(), rc);
        close(commands[1]);
        close(replies[0]);
        return false;
    }
    m_pid = pid;
    m_commandFd = commands[1];
    m_replyFd = replies[0];
    return true;
}

bool BrowserProcess::Send(const std::string& json) {
    if (m_commandFd < 0) return false;
    std::string message = json;
    message.push_back('\0');
    size_t done = 0;
    while (done < message.size()) {
        ssize_t n = write(m_commandFd, message.data() + done, message.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

long BrowserProcess::Read(char* buffer, unsigned long size) {
    for (;;) {
        ssize_t n = read(m_replyFd, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return (long)n;
    }
}

void BrowserProcess::CloseCommands() {
    if (m_commandFd >= 0) close(m_commandFd);
    m_commandFd = -1;
}

void BrowserProcess::Reap(int timeoutMs) {
    if (m_replyFd >= 0) close(m_replyFd);
    m_replyFd = -1;
    if (m_pid <= 0) return;
    struct timespec step = {0, 10 * 1000 * 1000};
    for (int waitedMs = 0;; waitedMs += 10) {
        pid_t done = waitpid(m_pid, nullptr, WNOHANG);
        if (done == m_pid || (done < 0 && errno == ECHILD)) break;
        if (waitedMs >= timeoutMs) {
            kill(m_pid, SIGKILL);
            while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        nanosleep(&step, nullptr);
    }
    m_pid = -1;
}

bool ProcessExists(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace webview
