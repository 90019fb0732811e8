#pragma once
// Starts the stand-in cameras and recording server (native Linux programs) from a test under
// Wine. Kept free of windows.h: it uses posix_spawn, pipes and signals directly.
#include <string>
#include <vector>

namespace videotest {

class StandinProcess {
public:
    StandinProcess() = default;
    ~StandinProcess();
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;

    // Runs argv and waits (at most timeoutMs) for its "READY <port>" line. False on failure.
    bool Start(const std::vector<std::string>& argv, int timeoutMs = 15000);
    int Port() const { return m_port; }
    void Kill();      // SIGKILL and reap: a camera that dies
    void Freeze();    // SIGSTOP: a camera that hangs with its sockets open
    void Thaw();      // SIGCONT

private:
    int m_pid = -1;
    int m_port = 0;
    int m_stdout = -1;
};

// Starts a program with its standard files on /dev/null; its pid, -1 on failure.
int SpawnSilent(const std::vector<std::string>& argv);

// Runs a program to its end and returns its standard output ("" on failure).
std::string RunAndRead(const std::vector<std::string>& argv);

std::string SourceDir();   // LUMARIS_SOURCE
std::string TempDir(const std::string& name);   // a fresh folder under the build tree

}  // namespace videotest
