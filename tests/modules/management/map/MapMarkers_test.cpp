/*
 * Tests the marker code as plain functions, without a window or page. A device tree goes through
 * BuildMarkers to a list of MapPoint and on to JSON, while a page's JSON command goes through
 * ParsePageCommand into a PageCommand, which CheckPageCommand then matches against the markers.
 * Parsing has to come first and succeed, since the later functions read the parsed command. The
 * tests share no state: each builds its own input, and tables of rows hold the rules case by case.
 */
#include "modules/management/MapMarkers.h"

#include "tests/shell/StandInTree.h"
#include "tests/support/Doctest.h"

#include <fstream>
#include <sstream>

using namespace mapmarkers;

namespace {

// Reads below LUMARIS_SOURCE, or below the working directory when it is unset. Binary mode keeps
// line ends as stored, because the text is compared exactly. A file that can't be opened gives an
// empty string, so the failure shows up in the caller's comparison.
std::string DataFile(const char* name) {
    const char* source = std::getenv("LUMARIS_SOURCE");
    std::ifstream in(std::string(source ? source : ".") + "/tests/data/modules/map/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Coordinates are text here, so "" can stand for a device without a position. The result starts as
// an online device of type 131; a caller that needs another type changes it afterwards.
DeviceInfo Located(const char* number, const char* lng, const char* lat) {
    DeviceInfo device;
    device.value = number;
    device.name = number;
    device.deviceType = 131;
    device.online = 1;
    device.longitude = lng;
    device.latitude = lat;
    return device;
}

}  // namespace

TEST_CASE("a device's marker state counts alarm, offline and ball camera") {
    struct Row {
        bool online, alarm;
        const char* equipType;
        int code;
    };
    // The code is 1, plus 1 for an alarm, plus 2 when offline, plus 4 for a ball camera: offline
    // with an alarm and "D" gives 1 + 1 + 2 + 4 = 8. The last two rows show that equipType must be
    // exactly "D".
    const Row rows[] = {
        {true, false, "", 1}, {true, true, "", 2},   {false, false, "", 3},  {false, true, "", 4},
        {true, false, "D", 5}, {true, true, "D", 6}, {false, false, "D", 7}, {false, true, "D", 8},
        {true, false, "DD", 1}, {false, true, "d", 4},
    };
    for (const Row& row : rows) {
        CAPTURE(row.code);
        CHECK(MarkerStatus(row.online, row.alarm, row.equipType) == row.code);
    }
}

TEST_CASE("the stand-in's tree gives the markers the page is sent, in the page's member order") {
    std::vector<MapPoint> markers = BuildMarkers(StandInTree());
    CHECK(markers.size() == 6);
    // Compared as text and not as parsed JSON, so member order, spacing and number format count
    // too; a wanted change in any of them must also be made in the data file.
    CHECK(MarkersJson(markers) == DataFile("standin_markers.json"));
}

TEST_CASE("a recorder with 60 channels is sent with childSize 60 and its first 50 channels") {
    DistrictInfo district;
    district.value = "1";
    DeviceInfo recorder = Located("34020000001110000009", "119.3", "26.1");
    recorder.deviceType = 118;
    for (int i = 0; i < 60; ++i) {
        DeviceCatalogInfo channel;
        // Adding i to 1000000 keeps the tail at seven digits, so the ids stay 20 digits long and
        // distinct.
        channel.deviceNum = "3402000000131" + std::to_string(1000000 + i);
        channel.name = "ch" + std::to_string(i);
        channel.status = i % 2 ? "ON" : "on";
        recorder.deviceCatalogs.push_back(channel);
    }
    district.devices.push_back(recorder);
    DeviceInfo bare = Located("34020000001320000099", "119.31", "26.11");
    district.devices.push_back(bare);
    std::vector<MapPoint> markers = BuildMarkers({district});
    REQUIRE(markers.size() == 2);
    // childSize holds the full count while child stops at 50, so the two differ for a large
    // recorder: ch49 is the last name in the JSON.
    CHECK(markers[0].childSize == 60);
    CHECK(markers[0].child.size() == 50);
    CHECK(markers[0].child[1].status == 1);
    CHECK(markers[0].child[0].status == 0);  // only exactly "ON" is online
    std::string json = MarkersJson(markers);
    CHECK(json.find("\"childSize\":60") != std::string::npos);
    CHECK(json.find("\"ch49\"") != std::string::npos);
    CHECK(json.find("\"ch50\"") == std::string::npos);
    // A device without channels has no "child" member at all.
    CHECK(json.substr(json.find("34020000001320000099") - 200).find("\"child\":") == std::string::npos);
}

TEST_CASE("phone users at latitude or longitude 0, devices without coordinates and over-long ids get no marker") {
    DistrictInfo district;
    district.value = "1";
    AccountInfo atZero;
    atZero.accountNum = "34020000001370000901";
    // One coordinate of 0 is enough to lose the marker, although the longitude is valid.
    atZero.latitude = 0;
    atZero.longitude = 119.3f;
    district.accountList.push_back(atZero);
    AccountInfo placed = atZero;
    placed.accountNum = "34020000001370000902";
    placed.latitude = 26.1f;
    district.accountList.push_back(placed);
    district.accountList.push_back(placed);  // listed twice: one marker
    district.devices.push_back(Located("34020000001320000001", "", "26.1"));
    district.devices.push_back(Located(std::string(64, '7').c_str(), "119.3", "26.1"));  // was cut to 63
    district.devices.push_back(Located(std::string(63, '8').c_str(), "119.3", "26.1"));
    int refused = 0;
    std::vector<MapPoint> markers = BuildMarkers({district}, &refused);
    // Six entries leave two markers, the phone user before the device. refused is 1 because it
    // counts the 64-character id, not the zero latitude, the repeated user or the empty longitude.
    // An id of 63 characters is the longest that passes.
    REQUIRE(markers.size() == 2);
    CHECK(markers[0].id == "34020000001370000902");
    CHECK(markers[0].type == kPhoneUserType);
    CHECK(markers[0].alarmStatus == 2);
    CHECK(markers[1].id == std::string(63, '8'));
    CHECK(refused == 1);
}

TEST_CASE("page commands are type-checked: a wrong type is missing, never an exception") {
    struct Row {
        const char* json;
        PageCommandError error;
        PageAction action;
        int deviceType, level;
        const char* number;   // the number the command looks up
    };
    // Must stay in scope as long as the rows do: the last row keeps a bare pointer into
    // longCommand.
    const std::string longId(64, '1');
    const std::string longCommand = "{\"cmd\":1,\"device_num\":\"" + longId + "\",\"device_type\":132}";
    // A member of the wrong type counts as absent and is no error: the device type becomes -1, the
    // level 0, the number empty and the action None. The same goes for a cmd of 3.5 or one too
    // large for an int. Errors are kept for text that isn't JSON, JSON that isn't an object, and
    // an id that is too long.
    const Row rows[] = {
        {"{\"cmd\":1,\"device_num\":\"A1\",\"device_type\":132}", PageCommandError::None, PageAction::Preview, 132, 0, "A1"},
        {"{\"cmd\":2,\"device_num\":\"N1\",\"dev_child_num\":\"C1\",\"device_type\":118}", PageCommandError::None,
         PageAction::Playback, 118, 0, "C1"},
        {"{\"cmd\":1,\"device_num\":\"N1\",\"dev_child_num\":\"C2\",\"device_type\":114}", PageCommandError::None,
         PageAction::Preview, 114, 0, "C2"},
        {"{\"cmd\":1,\"device_num\":\"A1\",\"device_type\":\"abc\"}", PageCommandError::None, PageAction::Preview, -1, 0, "A1"},
        {"{\"cmd\":\"1\",\"device_num\":\"A1\"}", PageCommandError::None, PageAction::None, -1, 0, "A1"},
        {"{\"cmd\":4,\"device_num\":\"A1\",\"level\":\"x\"}", PageCommandError::None, PageAction::DefaultPoint, -1, 0, "A1"},
        {"{\"cmd\":4,\"device_num\":\"A1\",\"level\":12}", PageCommandError::None, PageAction::DefaultPoint, -1, 12, "A1"},
        {"{\"cmd\":3.5,\"device_num\":7}", PageCommandError::None, PageAction::None, -1, 0, ""},
        {"{\"cmd\":99999999999,\"device_type\":1e30}", PageCommandError::None, PageAction::None, -1, 0, ""},
        {"{\"cmd\":9}", PageCommandError::None, PageAction::None, -1, 0, ""},
        {"not json", PageCommandError::NotJson, PageAction::None, -1, 0, ""},
        {"", PageCommandError::NotJson, PageAction::None, -1, 0, ""},
        {"[1,2]", PageCommandError::NotObject, PageAction::None, -1, 0, ""},
        {"\"cmd\"", PageCommandError::NotObject, PageAction::None, -1, 0, ""},
        {longCommand.c_str(), PageCommandError::IdTooLong, PageAction::None, -1, 0, ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.json);
        // Fresh for each row, so a member missing from this command can't show a value left by the
        // row before.
        PageCommand command;
        REQUIRE(ParsePageCommand(row.json, &command) == row.error);
        // The remaining columns of a failing row are fillers; what the command holds after an
        // error is not part of the contract tested here.
        if (row.error != PageCommandError::None) continue;
        CHECK(command.action == row.action);
        CHECK(command.deviceType == row.deviceType);
        CHECK(command.level == row.level);
        // Where the command names a channel as well as a device, the channel's number is the one
        // looked up: N1 with C1 gives C1.
        CHECK(CommandDeviceNumber(command) == row.number);
    }
}

TEST_CASE("a page command counts only for a marker it was sent, with that marker's type and channels") {
    MapPoint camera;
    camera.id = "A1";
    camera.type = 131;
    MapPoint recorder;
    recorder.id = "N1";
    recorder.type = 118;
    recorder.child = {{"通道1", "C1", 1}};
    recorder.childSize = 1;
    const std::vector<MapPoint> markers = {camera, recorder};
    struct Row {
        const char* json;
        CommandCheck check;
    };
    const Row rows[] = {
        {"{\"cmd\":1,\"device_num\":\"A1\",\"device_type\":131}", CommandCheck::Known},
        {"{\"cmd\":1,\"device_num\":\"A1\"}", CommandCheck::Known},
        // A camera named with another type that is no channel: only the type check refuses it.
        {"{\"cmd\":1,\"device_num\":\"A1\",\"device_type\":132}", CommandCheck::WrongType},
        {"{\"cmd\":1,\"device_num\":\"A1\",\"device_type\":300}", CommandCheck::WrongType},
        {"{\"cmd\":2,\"device_num\":\"N1\",\"dev_child_num\":\"C1\",\"device_type\":118}",
         CommandCheck::Known},
        {"{\"cmd\":2,\"device_num\":\"N1\",\"dev_child_num\":\"C9\",\"device_type\":118}",
         CommandCheck::UnknownChannel},
        {"{\"cmd\":1,\"device_num\":\"B7\",\"device_type\":131}", CommandCheck::UnknownDevice},
        {"{\"cmd\":9,\"device_num\":\"A1\",\"device_type\":131}", CommandCheck::UnknownAction},
    };
    for (const Row& row : rows) {
        CAPTURE(row.json);
        PageCommand command;
        REQUIRE(ParsePageCommand(row.json, &command) == PageCommandError::None);
        // Parsing lets an unknown cmd or device through with None, so this check is what decides.
        // A missing device_type is accepted, but one that is given must equal the marker's own.
        CHECK(CheckPageCommand(markers, command) == row.check);
    }
}

TEST_CASE("the default point keeps the page's zoom, 6 when it sent none") {
    PageCommand command;
    CHECK(DefaultPointLevel(command) == 6);
    // Parsing also leaves 0 when level is missing or mistyped, so a 0 the page really sent can't
    // be told apart and becomes 6 as well.
    command.level = 0;
    CHECK(DefaultPointLevel(command) == 6);
    command.level = 13;
    CHECK(DefaultPointLevel(command) == 13);
}
