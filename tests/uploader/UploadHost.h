#pragma once
// Test side of the stand-in's upload host: starts the stand-in, finds the upload port and
// scripts and reads the uploads it received.
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/StandIn.h"

class UploadHost {
public:
    UploadHost();
    bool Running() const { return m_port > 0; }
    // "http://127.0.0.1:<port>/upload/<key>"
    std::string UploadUrl(const std::string& key) const;
    bool Script(const std::string& key, const std::vector<std::string>& answers) const;
    Json::Value Received(const std::string& key) const;  // uploads for key, oldest first
    // The answers given to key so far, as the server recorded them.
    std::vector<std::string> Answers(const std::string& key) const;

private:
    std::string Exchange(const std::string& path, const std::string* body) const;

    testsupport::StandIn m_standIn;
    int m_port = 0;
};
