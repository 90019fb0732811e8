#pragma once
// The stand-in serving three short recordings of device 34020000001320000001 (its recent
// recordings, placed back from now), with the operator logged in.
#include <json/json.h>

#include <string>

#include "api/ApiGlobals.h"
#include "tests/api/ApiFixture.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/support/TempDir.h"
#include "widgets/CommonDialogs.h"
#include "tests/modules/playback/StandInSession.h"

namespace playbacktest {

struct RecordingServer {
    TempDir dir;
    testsupport::StandIn server;

    explicit RecordingServer(const char* source) {
        LogInThrough(server);
        ::CreateDirectoryW(dir.File(L"rec"), nullptr);
        for (const char* name : {"rec\\record1.mp4", "rec\\record2.mp4", "rec\\record3.mp4"})
            MakeClip(dir, name, source);
        Json::Value state;
        state["recordingsDir"] = dir.UnixPath() + "/rec";
        std::string body = Json::FastWriter().write(state);
        server.Exchange("/__standin/state", &body);
    }
};

// Downloads go into dl\ of the recordings' folder, without asking; gives that folder.
inline CString DownloadsInto(const RecordingServer& recordings) {
    CString folder = recordings.dir.File(L"dl\\");
    GetSaveFolderSettings() = SaveFolderSettings{};
    lstrcpynW(GetSaveFolderSettings().folders[2], folder, 260);
    GetSaveFolderSettings().dontAsk[2] = 1;
    ::CreateDirectoryW(recordings.dir.File(L"dl"), nullptr);
    return folder;
}

// A span asked through the span dialog, which opened in a second between `before` and `after`:
// it starts `lead` seconds before that second and ends at the answer, no later than `after`.
inline void CheckDialogSpan(long long start, long long end, long long before, long long after, long long lead) {
    CHECK(start >= before - lead);
    CHECK(start <= after - lead);
    CHECK(end >= start + lead);
    CHECK(end <= after);
}

}  // namespace playbacktest
