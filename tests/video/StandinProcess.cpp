/*
 * Starts native programs with posix_spawn and controls them through their pid and a pipe on their
 * standard output. The two spawn paths differ only in where output goes, a pipe or /dev/null, and
 * share one helper for signals and inherited descriptors. A StandinProcess owns its child and the
 * pipe's read end from Start until Kill, which the destructor also calls. RunAndRead instead
 * drains the pipe and reaps the child before it returns.
 */
#include "tests/video/StandinProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace videotest {

namespace {

// Starts argv with default signal handling (Wine blocks some) and the given standard files;
// consumes actions. The child's pid, -1 on failure.
int SpawnWith(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    // The pointers refer to argv's own strings, which must stay alive until posix_spawn returns.
    // args[0] is used as a path without a PATH search, so callers pass full paths.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // Wine keeps unix copies of the standard handles (ctest's pipe among them) without
    // close-on-exec: the child must not inherit them.
    posix_spawn_file_actions_addclosefrom_np(actions, 3);
    int rc = posix_spawn(&pid, args[0], actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

// On success the caller owns the pipe's read end in *out and must reap the pid; on failure *out is
// left unchanged.
int Spawn(const std::vector<std::string>& argv, int* out) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Not the test's stderr: a child left behind would keep ctest's pipe open.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = SpawnWith(argv, &actions);
    // The child now holds its own copy of the write end. If this one stayed open, readers would
    // never see end of file after the child exits.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    *out = fds[0];
    return pid;
}

}  // namespace

int SpawnSilent(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    return SpawnWith(argv, &actions);
}

StandinProcess::~StandinProcess() {
    Kill();
}

// Needs an object that holds no child, because m_pid and m_stdout are overwritten. After a failed
// wait the child keeps running until Kill or the destructor.
bool StandinProcess::Start(const std::vector<std::string>& argv, int timeoutMs) {
    m_pid = Spawn(argv, &m_stdout);
    if (m_pid < 0)
        return false;
    std::string line;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        pollfd p{m_stdout, POLLIN, 0};
        // Waits in slices of 200 ms so that the deadline below is checked even while the program
        // prints nothing.
        if (poll(&p, 1, 200) > 0) {
            char c;
            // End of file here means the program closed its output before it reported a port.
            if (read(m_stdout, &c, 1) != 1)
                return false;
            if (c == '\n') {
                // Other lines are skipped. "READY 8554" gives 8554; text that is no number gives 0
                // and counts as failure.
                if (line.compare(0, 6, "READY ") == 0) {
                    m_port = atoi(line.c_str() + 6);
                    return m_port > 0;
                }
                line.clear();
            } else {
                line += c;
            }
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative: from 1.9 s to 2.1 s it is 1000 - 800 = 200 ms.
        if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 > timeoutMs)
            return false;
    }
}

// Can be called repeatedly, since both members are reset to -1. Port() keeps its old number
// afterwards.
void StandinProcess::Kill() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        kill(m_pid, SIGCONT);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_stdout >= 0) {
        close(m_stdout);
        m_stdout = -1;
    }
}

void StandinProcess::Freeze() {
    if (m_pid > 0)
        kill(m_pid, SIGSTOP);
}

void StandinProcess::Thaw() {
    if (m_pid > 0)
        kill(m_pid, SIGCONT);
}

std::string RunAndRead(const std::vector<std::string>& argv) {
    int out = -1;
    int pid = Spawn(argv, &out);
    if (pid < 0)
        return "";
    std::string text;
    char buf[4096];
    ssize_t n;
    // Read to the end before waitpid: a child that fills the pipe would block while the parent
    // waits for its exit.
    while ((n = read(out, buf, sizeof(buf))) > 0)
        text.append(buf, size_t(n));
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

std::string SourceDir() {
    const char* dir = getenv("LUMARIS_SOURCE");
    return dir ? dir : ".";
}

std::string TempDir(const std::string& name) {
    char cwd[4096];
    std::string base = getcwd(cwd, sizeof(cwd)) ? cwd : "/tmp";
    std::string dir = base + "/tmp_" + name;
    // RunAndRead returns only after rm has ended, so mkdir cannot race with it. A second call with
    // the same name empties the folder again.
    RunAndRead({"/bin/rm", "-rf", dir});
    mkdir(dir.c_str(), 0755);
    return dir;
}

}  // namespace videotest
