/*
 * Runs the sipp program as a child process that plays one side of a SIP call from a scenario file.
 * Start launches it with no remote address, and StartClient launches it against a given port on
 * loopback. Both pick a port, set the error file and store the process id, which Wait or the
 * destructor later uses to collect the child. A positive m_pid means there is a child still to be
 * collected.
 */
#include "tests/video/SippPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tests/video/StandinProcess.h"

namespace videotest {

// Binding to port 0 makes the system choose a free port, and getsockname reads back which one. The
// socket is closed before returning, so the port is not reserved and should be used at once.
// Returns 0 on failure.
int FreeUdpPort() {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = 0;
    socklen_t len = sizeof sa;
    if (s >= 0 && bind(s, (sockaddr*)&sa, sizeof sa) == 0 &&
        getsockname(s, (sockaddr*)&sa, &len) == 0)
        port = ntohs(sa.sin_port);
    if (s >= 0) close(s);
    return port;
}

SippPeer::~SippPeer() {
    if (m_pid > 0) {
        // waitpid follows the kill so that no zombie process is left behind.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

// True means only that the process was started, not that it is already listening. sipp ends by
// itself after the given number of calls or after 60 seconds.
bool SippPeer::Start(const std::string& name, int calls) {
    m_port = FreeUdpPort();
    if (!m_port) return false;
    std::string dir = TempDir("sipp_" + name);
    m_errorFile = dir + "/errors.log";
    std::vector<std::string> argv = {
        "/usr/bin/sipp", "-sf", SourceDir() + "/tests/data/video/sip/" + name,
        "-i", "127.0.0.1", "-p", std::to_string(m_port), "-m", std::to_string(calls),
        "-nostdin", "-timeout", "60s", "-trace_err", "-error_file", m_errorFile,
        "-trace_msg", "-message_file", dir + "/messages.log", "-trace_screen",
        "-screen_file", dir + "/screen.log"};
    int pid = SpawnSilent(argv);
    if (pid < 0) return false;
    m_pid = pid;
    return true;
}

bool SippPeer::StartClient(const std::string& name, int remotePort, const std::string& localIp,
                           const std::string& service) {
    m_port = FreeUdpPort();
    if (!m_port) return false;
    std::string dir = TempDir("sipp_" + name);
    m_errorFile = dir + "/errors.log";
    // No media port of ours: sipp binds the one it is given and the one two above it, and only
    // the first could be checked free; with the other taken sipp ends at start and no call comes.
    // Left to itself, sipp tries pairs from 6000 up until both bind.
    std::vector<std::string> argv = {
        "/usr/bin/sipp", "127.0.0.1:" + std::to_string(remotePort), "-sf",
        SourceDir() + "/tests/data/video/sip/" + name, "-i", localIp, "-p", std::to_string(m_port),
        "-mi", localIp, "-s", service, "-m", "1", "-nostdin",
        "-timeout", "60s", "-trace_err", "-error_file", m_errorFile, "-trace_msg",
        "-message_file", dir + "/messages.log", "-trace_screen", "-screen_file",
        dir + "/screen.log"};
    int pid = SpawnSilent(argv);
    if (pid < 0) return false;
    m_pid = pid;
    return true;
}

// Polls every 20 ms and returns sipp's exit code, or -1 if there is no child, a signal ended it or
// the time ran out. With a timeout of 50 it checks at 0, 20, 40 and 60 ms and then kills the
// child; with 0 it checks once.
int SippPeer::Wait(int timeoutMs) {
    if (m_pid <= 0) return -1;
    for (int waited = 0;; waited += 20) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // Once collected, the id may be given to another process, so it is cleared before the
            // destructor could signal it. A second Wait then returns -1.
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (waited >= timeoutMs) break;
        timespec ts{0, 20 * 1000000};
        nanosleep(&ts, nullptr);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return -1;
}

// Gives an empty string when the file does not exist. While sipp still runs the text may be
// incomplete, so call Wait first.
std::string SippPeer::Errors() const {
    std::ifstream in(m_errorFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace videotest
