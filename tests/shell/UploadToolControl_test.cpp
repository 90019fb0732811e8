#include "shell/UploadToolControl.h"

#include "tests/support/Doctest.h"

// A path that did not fit its 260-character field overflowed into the next one.
TEST_CASE("a hand-off whose path does not fit is refused before anything is posted") {
    UploadToolControl control;
    CString longPath(L'a', 260);
    CHECK_FALSE(control.PostUploadInfo(longPath, L"http://127.0.0.1/upload"));
    CHECK_FALSE(control.PostUploadInfo(L"C:\\a.mp4", longPath));
    CHECK(control.ProcessId() == 0);   // no agent was started for a refused job
}

TEST_CASE("a hand-off without an agent to start reports failure") {
    UploadToolControl control;
    CHECK_FALSE(control.PostUploadInfo(L"C:\\a.mp4", L"http://127.0.0.1/upload"));
}
