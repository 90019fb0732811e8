/*
 * Pins the texts and limits behind the device dialogs: the name check with its messages, the
 * property rows of a device, and the way from the top district down to a device and its recorder.
 * The property rows are checked by position as well as by text, so a new or moved row breaks the
 * test. What LocateDevice finds is handed to DevicePathTree, which turns the flat list of
 * districts into nested ones.
 */
#include "tests/support/Doctest.h"

#include "shell/DeviceDialogRules.h"
#include "tests/shell/StandInTree.h"

TEST_CASE("device name: empty refused, 64 characters accepted, 65 refused with the count") {
    struct Row { const char* name; CString text; bool ok; CString message; };
    // The limit counts characters, not bytes: 64 times 门 passes although each takes more than one
    // byte in a multibyte encoding, and 65 is refused with that count in the message.
    const Row rows[] = {
        {"empty", L"", false, L"设备名不能为空"},
        {"one", L"东门", true, L""},
        {"64", CString(L'门', 64), true, L""},
        {"65", CString(L'门', 65), false, L"名称不能超过64个字符\n当前字符数：65"},
        {"70 latin", CString(L'a', 70), false, L"名称不能超过64个字符\n当前字符数：70"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        // A new message for each row, so that a refusal can't leak into the next one. An accepted
        // name must leave it empty.
        CString message;
        CHECK(CheckEquipName(row.text, message) == row.ok);
        CHECK(message == row.message);
    }
}

TEST_CASE("device information: the sixteen rows with their texts") {
    DeviceInfo d;
    d.deviceType = 118;
    d.modelSequence = "DS-7608";
    d.protocolType = "2";
    d.online = 1;
    d.isSupportCloudStorage = 1;
    d.isSupportPtz = 1;
    d.isHaveInversion = 1;
    d.cloudStorageType = 2;
    d.cloudStorageConfId = 7;
    d.streamType = 1;
    d.address = "10.0.0.8";
    auto rows = DevicePropertyRows(d);
    const wchar_t* expected[16][2] = {
        {L"设备类型", L"NVR"}, {L"型号", L"DS-7608"}, {L"协议类型", L"ONVIF"}, {L"是否在线", L"在线"},
        {L"是否支持云存储", L"支持"}, {L"是否支持本地存储", L"不支持"}, {L"是否支持云台", L"支持"},
        {L"是否支持移动侦测", L"不支持"}, {L"是否支持手动报警", L"不支持"}, {L"是否支持外部开关报警", L"不支持"},
        {L"是否有反转倒置能力", L"是"}, {L"云存储类别", L"门户云存储"}, {L"云存储配置id", L"7"},
        {L"视频流获取方式", L"主动拉取流"}, {L"设备地址", L"10.0.0.8"}, {L"是否拥有者", L"否"},
    };
    // Stops the case before the loop and the fixed indexes below could read past the end of a
    // shorter list.
    REQUIRE(rows.size() == 16);
    for (size_t i = 0; i < 16; ++i) {
        CAPTURE(i);
        CHECK(rows[i].first == expected[i][0]);
        CHECK(rows[i].second == expected[i][1]);
    }

    // The four texts belong to the rows 0, 2, 11 and 13: device type, protocol, cloud storage kind
    // and stream mode.
    struct Row { const char* name; int type; std::string protocol; int cloud; int stream; const wchar_t* texts[4]; };
    // Codes outside the known ones must show 未知. The protocol is matched by its code, so "1" gives
    // GB28181 while the text "GB28181" itself is unknown.
    const Row others[] = {
        {"IPC, GB28181", 132, "1", 0, 0, {L"IPC", L"GB28181", L"无云存储", L"主动推流"}},
        {"DVR", 111, "x", 1, 5, {L"DVR", L"未知", L"电信分布式存储", L"未知"}},
        {"decoder", 114, "", 9, -1, {L"解码器", L"未知", L"未知", L"未知"}},
        {"type 5", 5, "GB28181", 0, 0, {L"未知", L"未知", L"无云存储", L"主动推流"}},
    };
    for (const Row& row : others) {
        CAPTURE(row.name);
        DeviceInfo o;
        o.deviceType = row.type;
        o.protocolType = row.protocol;
        o.cloudStorageType = row.cloud;
        o.streamType = row.stream;
        auto r = DevicePropertyRows(o);
        CHECK(r[0].second == row.texts[0]);
        CHECK(r[2].second == row.texts[1]);
        CHECK(r[11].second == row.texts[2]);
        CHECK(r[13].second == row.texts[3]);
    }
}

TEST_CASE("device information: districts from the top and the recorder on the stand-in's tree") {
    std::vector<DistrictInfo> tree = StandInTree();
    DeviceInfo device;
    device.districtValue = "3501020201";
    device.nvrDeviceNum = "34020000001110000001";   // 东街录像机
    DeviceLocation where = LocateDevice(tree, device);
    // The list runs from the top district at index 0 to the device's own district at index 2.
    REQUIRE(where.districts.size() == 3);
    CHECK(where.districts[0].name == Ansi(L"鼓楼区"));
    CHECK(where.districts[2].name == Ansi(L"三坊七巷社区"));
    REQUIRE(where.hasRecorder);
    CHECK(where.recorder.name == Ansi(L"东街录像机"));
    // The same as a tree for the shared fill: one district in another, the recorder in the last.
    std::vector<DistrictInfo> path = DevicePathTree(where);
    REQUIRE(path.size() == 1);
    CHECK(path[0].name == Ansi(L"鼓楼区"));
    REQUIRE(path[0].children.size() == 1);
    REQUIRE(path[0].children[0].children.size() == 1);
    // The innermost district is the end of the path: it has no children, and the recorder hangs
    // here.
    const DistrictInfo& last = path[0].children[0].children[0];
    CHECK(last.name == Ansi(L"三坊七巷社区"));
    CHECK(last.children.empty());
    REQUIRE(last.devices.size() == 1);
    CHECK(last.devices[0].name == Ansi(L"东街录像机"));
    // The path holds the way to the recorder and nothing else, so the outer district comes without
    // devices.
    CHECK(path[0].devices.empty());

    device.nvrDeviceNum = "no-such-recorder";
    // A recorder number that is not in the tree gives hasRecorder false, not a recorder with empty
    // fields.
    CHECK_FALSE(LocateDevice(tree, device).hasRecorder);
}
