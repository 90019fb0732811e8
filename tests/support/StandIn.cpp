// No windows.h here: this file uses POSIX process calls and libcurl directly.
#include "tests/support/StandIn.h"

#include "common/CurlInclude.h"
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace testsupport {
namespace {

// Counted in sleep time only, so the real wait can run a little longer: 15000 ms in steps of 20 ms
// gives up to 750 looks at the port file.
constexpr int kStartDeadlineMs = 15000;
constexpr int kStopDeadlineMs = 5000;

void PauseMs(int ms) {
    // tv_nsec must stay below one billion, so whole seconds are split off: 1500 ms becomes 1 s and
    // 500000000 ns.
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// libcurl may call this several times for one reply, so each piece is appended. Returning anything
// but the full byte count would make libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

int ReadPort(const std::string& file) {
    std::ifstream in(file);
    int port = 0;
    in >> port;
    // A file that is absent or still empty fails the extraction and gives 0, which the constructor
    // takes as "not yet".
    return in ? port : 0;
}

}  // namespace

std::string SourceDir() {
    const char* dir = getenv("LUMARIS_SOURCE");
    return dir ? dir : ".";
}

StandIn::StandIn(const std::string& dataDir, const std::string& extraArg) {
    char folder[] = "/tmp/standin-XXXXXX";
    // mkdtemp writes the final name into the array, so it can't be a string literal. On failure
    // m_folder stays empty and the port 0, so Running() is false and the destructor has nothing to
    // do.
    if (!mkdtemp(folder))
        return;
    m_folder = folder;
    std::string portFile = m_folder + "/port";
    std::vector<std::string> args = {"/usr/bin/python3", SourceDir() + "/tools/standin/server.py",
                                     "--port", "0", "--port-file", portFile, "--exit-with-parent"};
    if (!dataDir.empty()) {
        args.push_back("--data");
        args.push_back(dataDir);
    }
    if (!extraArg.empty())
        args.push_back(extraArg);
    // These pointers lead into the strings of args, which must not be changed or extended from
    // here until the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::string path = "PATH=/usr/bin:/bin", lang = "LC_ALL=C.UTF-8";
    // The child sees just these two variables and inherits nothing else from the test's
    // environment.
    char* envp[] = {&path[0], &lang[0], nullptr};

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // A blocked or ignored signal would carry over into the child. An empty mask and default
    // handling let the destructor's SIGTERM reach the server.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Without these flags posix_spawn ignores the mask and the default set stored above.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The server writes into its folder, not into the test's output: a server outliving the
    // test (a shared one is never destroyed) must not hold ctest's pipe open.
    std::string logFile = m_folder + "/log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added: descriptor 1 must already be the log when it
    // is copied to 2.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Wine keeps unix copies of the standard handles (ctest's pipe among them) without
    // close-on-exec: the server must not inherit them.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself and does not report it through errno.
    if (rc != 0) {
        fprintf(stderr, "stand-in: cannot start %s (%d)\n", argv[1], rc);
        return;
    }
    m_pid = pid;
    for (int waited = 0; waited < kStartDeadlineMs; waited += 20) {
        int status = 0;
        // This also notices a server that dies before writing its port, instead of waiting out the
        // deadline. The call has reaped the child, so the pid is dropped: the system may reuse it,
        // and the destructor must not signal a stranger.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            fprintf(stderr, "stand-in: server ended at start\n");
            m_pid = -1;
            return;
        }
        m_port = ReadPort(portFile);
        if (m_port > 0)
            return;
        PauseMs(20);
    }
    // m_pid is kept here, so the destructor still ends the slow server, while Running() stays
    // false because the port is 0.
    fprintf(stderr, "stand-in: no port after %d ms\n", kStartDeadlineMs);
}

StandIn::~StandIn() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        int waited = 0;
        // WNOHANG returns 0 while the server still runs. After 5000 ms of pauses SIGKILL follows,
        // and the blocking wait then reaps the child so no zombie stays behind.
        while (waitpid(m_pid, &status, WNOHANG) != m_pid) {
            if (waited >= kStopDeadlineMs) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            PauseMs(10);
            waited += 10;
        }
    }
    // rmdir removes only an empty folder, so the two files go first.
    if (!m_folder.empty()) {
        remove((m_folder + "/port").c_str());
        remove((m_folder + "/log").c_str());
        rmdir(m_folder.c_str());
    }
}

std::string StandIn::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string StandIn::Exchange(const std::string& path, const std::string* body, bool* ok) const {
    std::string reply;
    CURL* curl = curl_easy_init();
    bool done = false;
    if (curl) {
        std::string url = BaseUrl() + path;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
        if (body) {
            // libcurl keeps this pointer without copying, so the body must live until the transfer
            // ends. The size is given explicitly, so a zero byte does not cut the body short.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
        }
        // This tells only whether the transfer worked: an HTTP error status still counts as done,
        // since CURLOPT_FAILONERROR is not set.
        done = curl_easy_perform(curl) == CURLE_OK;
        curl_easy_cleanup(curl);
    }
    if (ok)
        *ok = done;
    return reply;
}

Json::Value StandIn::Requests() const {
    Json::Value list;
    std::string text = Exchange("/__standin/requests", nullptr);
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // An unreadable reply, including the empty text of a failed exchange, becomes an empty array,
    // so callers can loop over it without a check.
    if (!reader->parse(text.data(), text.data() + text.size(), &list, &errors))
        return Json::Value(Json::arrayValue);
    return list;
}

int StandIn::CountRequests(const std::string& path) const {
    int n = 0;
    // The list is fetched anew at each call, so the count reflects the server's state at that
    // moment.
    for (const auto& r : Requests())
        if (r["path"].asString() == path)
            ++n;
    return n;
}

bool StandIn::Reset(bool escapeAll) const {
    bool ok = false;
    std::string body = escapeAll ? "{\"escape\": true}" : "{}";
    Exchange("/__standin/reset", &body, &ok);
    return ok;
}

bool StandIn::Fault(const Json::Value& fault) const {
    bool ok = false;
    Json::StreamWriterBuilder writer;
    std::string body = Json::writeString(writer, fault);
    Exchange("/__standin/fault", &body, &ok);
    return ok;
}

bool StandIn::Release() const {
    bool ok = false;
    std::string body = "{}";
    Exchange("/__standin/release", &body, &ok);
    return ok;
}

std::string StandIn::OperatorToken() const {
    // Only a string token is stored. After a failed login the member stays empty, and the next
    // call logs in again.
    if (m_operatorToken.empty()) {
        std::string login = R"({"username":"operator","password":"Op@2024","tenant":"tn-lumaris-01"})";
        Json::Value root;
        if (Json::Reader().parse(Exchange("/s/login", &login), root) && root["token"].isString())
            m_operatorToken = root["token"].asString();
    }
    return m_operatorToken;
}

// The body is taken by value, so the token goes into a copy and the caller's value stays as it
// was. It must be an object or null, as a member is set on it.
Json::Value StandIn::OperatorCall(const std::string& path, Json::Value body) const {
    body["token"] = OperatorToken();
    std::string text = Json::FastWriter().write(body);
    Json::Value root;
    Json::Reader().parse(Exchange(path, &text), root);
    return root;
}

}  // namespace testsupport
