// A downloaded recording plays under its device's name; a device gone from the tree is named
// by its number.
#include "modules/playback/PlaybackPanes.h"

#include "common/TextConvert.h"
#include "tests/support/Doctest.h"

TEST_CASE("a device no longer in the tree is named by its number") {
    for (const char* number : {"34020000001320000099", "", "x'y"}) {
        std::string name = RecordingOwnerName(number);
        CHECK(CString(AnsiToWide(name.c_str())) == CString(L"未知设备(") + CString(AnsiToWide(number)) + L")");
    }
}
