#pragma once
// Records what platform::LogCaught writes, for tests that check an exception left a trace.
// Install with platform::SetCaughtLog(&testsupport::RecordCaught).
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

inline std::mutex& CaughtLock() {
    static std::mutex lock;
    return lock;
}

inline std::vector<std::string>& CaughtLines() {   // read and cleared under CaughtLock()
    static std::vector<std::string> lines;
    return lines;
}

inline void RecordCaught(const char* line) {
    std::lock_guard<std::mutex> hold(CaughtLock());
    CaughtLines().push_back(line);
}

}  // namespace testsupport
