#pragma once
// Test support: runs the stand-in platform server (tools/standin/server.py) as a child process
// on 127.0.0.1 for the life of the object, and talks to its control endpoints.
#include <json/json.h>

#include <string>

namespace testsupport {

class StandIn {
public:
    // Starts the server; dataDir empty means its own sample data. Extra arguments are passed on
    // (for example "--escape"). Check Running() before use.
    explicit StandIn(const std::string& dataDir = "", const std::string& extraArg = "");
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool Running() const { return m_port > 0; }
    int Port() const { return m_port; }
    std::string BaseUrl() const;                      // "http://127.0.0.1:<port>"

    Json::Value Requests() const;                     // every recorded request, oldest first
    int CountRequests(const std::string& path) const; // recorded requests to that path
    bool Reset(bool escapeAll = false) const;         // forget requests and faults
    bool Fault(const Json::Value& fault) const;       // queue a scripted fault
    bool Release() const;                             // end requests held by "hang" faults

    // A control or plain request: POST when body is given, else GET. Returns the reply body;
    // ok is false when the exchange failed.
    std::string Exchange(const std::string& path, const std::string* body, bool* ok = nullptr) const;
    // The sample operator's token, logged in at the first use; empty when the login failed.
    std::string OperatorToken() const;
    // A platform call with that token in its envelope; the reply (null when unreadable).
    Json::Value OperatorCall(const std::string& path, Json::Value body) const;

private:
    int m_pid = -1;
    int m_port = 0;
    std::string m_folder;  // temporary folder holding the port file
    mutable std::string m_operatorToken;
};

// The folder of the source tree (LUMARIS_SOURCE, set by ctest).
std::string SourceDir();

}  // namespace testsupport
