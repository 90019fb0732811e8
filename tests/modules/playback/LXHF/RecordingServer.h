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

}  // namespace playbacktest
