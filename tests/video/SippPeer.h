#pragma once
// Debian's sipp as an independent SIP peer on 127.0.0.1, judged by its exit code. Kept free of
// windows.h: it uses posix_spawn and waitpid directly.
#include <string>

namespace videotest {

// A UDP port nobody holds right now on 127.0.0.1.
int FreeUdpPort();

class SippPeer {
public:
    SippPeer() = default;
    ~SippPeer();
    SippPeer(const SippPeer&) = delete;
    SippPeer& operator=(const SippPeer&) = delete;

    // Runs the scenario tests/data/video/sip/<name> as a server on 127.0.0.1 at a free port,
    // handling calls calls (one per Call-ID). False when sipp cannot be started.
    bool Start(const std::string& name, int calls);
    // Runs the scenario as a client (one call) from localIp toward 127.0.0.1:remotePort, its
    // [service] being service.
    bool StartClient(const std::string& name, int remotePort, const std::string& localIp,
                     const std::string& service);
    int Port() const { return m_port; }
    // sipp's exit code (0: every call passed), -1 when it is still running after timeoutMs
    // (it is then killed).
    int Wait(int timeoutMs = 30000);
    // sipp's error lines, for a failing test's message.
    std::string Errors() const;

private:
    int m_pid = -1;
    int m_port = 0;
    std::string m_errorFile;
};

}  // namespace videotest
