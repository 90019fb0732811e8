// Reply fixtures (tests/data/api/replies) read by the response classes of the device, media,
// alarm, log and user calls, as the engine does it: Parse, then HandOver into a receiver.
#include "tests/support/Doctest.h"

#include "api/AccountInfo.h"
#include "api/ApiGlobals.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest_Alarm.h"
#include "api/httpRequest_Decoder.h"
#include "api/httpRequest_Device.h"
#include "api/httpRequest_District.h"
#include "api/httpRequest_Log.h"
#include "api/httpRequest_Media.h"
#include "api/httpRequest_Misc.h"
#include "api/httpRequest_Ptz.h"
#include "api/httpRequest_Record.h"
#include "tests/api/ApiFixture.h"
#include "tests/support/StandIn.h"

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using apitest::Ansi;

std::string Fixture(const std::string& name) {
    // Binary mode keeps the bytes as stored, since the runtime would otherwise translate line
    // ends. A file that cannot be opened sets the fail state, and the check below then stops the
    // test with its name.
    std::ifstream in(testsupport::SourceDir() + "/tests/data/api/replies/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    REQUIRE_MESSAGE(in.good(), name);
    return text.str();
}

// Reads reply text as the response of request code would; false when the reply is refused.
bool Read(int code, const std::string& text, Receiver& receiver,
          const std::function<void(httpRequest&)>& fill = nullptr) {
    std::unique_ptr<httpRequest> request(CreateRequest(code));
    // Runs before parsing, because HandOver reads fields of the request, such as the decoder
    // number or the file location.
    if (fill) fill(*request);
    std::unique_ptr<httpResponse> response = request->CreateResponse();
    REQUIRE(response);
    // A refused Parse skips HandOver, so the receiver keeps what it held. The request outlives
    // both calls because HandOver needs it too.
    return response->Parse(text.data(), static_cast<int>(text.size())) &&
           response->HandOver(receiver, *request);
}

// The returned pointers still belong to the receiver and go stale with its ReleaseAll, so the
// tests read them before that call.
template <typename T>
std::vector<T*> Items(const Receiver& r) {
    std::vector<T*> items = r.ItemsOf<T>();
    CHECK(items.size() == r.ItemCount());  // nothing of another type slipped in
    return items;
}

}  // namespace

TEST_CASE("district tree: devices, online counts and the kinds of children") {
    Receiver r;
    REQUIRE(Read(5, Fixture("tree.json"), r));
    auto top = Items<DistrictInfo>(r);
    REQUIRE(top.size() == 2);
    const DistrictInfo& city = *top[0];
    CHECK(city.name == Ansi("市局"));
    // This number belongs to the reply as a whole and is repeated in each top district: the second
    // one below has no devices and still shows 4.
    CHECK(city.treeOnlineNum == 4);
    CHECK(city.block == 1);
    CHECK(city.accountList.size() == 3);
    // The full list keeps three accounts while the unique list holds two, so a repeated account is
    // dropped only there.
    REQUIRE(city.uniqueAccounts.size() == 2);
    CHECK(city.uniqueAccounts[0].realName == Ansi("王强"));
    CHECK(city.accountList[0].districtValue == "1");
    CHECK(city.hasAccounts == 1);
    // Device counts add up through the tree: 3 below the east district and 2 in the south one make
    // 5. Online counts do not, so the city shows 0 although the street has 2 online and the south
    // 1.
    CHECK(city.deviceCount == 5);
    CHECK(city.onlineCount == 0);
    REQUIRE(city.children.size() == 2);

    const DistrictInfo& east = city.children[0];
    CHECK(east.deviceCount == 3);
    CHECK(east.onlineCount == 0);
    REQUIRE(east.children.size() == 1);
    const DistrictInfo& street = east.children[0];
    CHECK(street.deviceCount == 3);
    CHECK(street.onlineCount == 2);
    REQUIRE(street.devices.size() == 3);
    CHECK(street.devices[1].value == "c2");  // "children": [] with "online": a device
    CHECK(street.devices[0].districtValue == "111");

    const DistrictInfo& south = city.children[1];
    CHECK(south.block == 0);  // a number is not a flag
    CHECK(south.deviceCount == 2);
    CHECK(south.onlineCount == 1);
    REQUIRE(south.devices.size() == 2);
    // The value 2 is kept as given, while the online count above finds just one of the two devices
    // online.
    CHECK(south.devices[1].online == 2);
    REQUIRE(south.children.size() == 3);  // empty, without children, object children
    CHECK(south.children[0].name == Ansi("空街道"));
    CHECK(south.children[2].deviceCount == 0);

    CHECK(top[1]->deviceCount == 0);
    CHECK(top[1]->treeOnlineNum == 4);
    r.ReleaseAll();

    // The same receiver is used again, which works only because ReleaseAll dropped the first
    // tree's items.
    REQUIRE(Read(5, Fixture("tree_single.json"), r));
    auto single = Items<DistrictInfo>(r);
    REQUIRE(single.size() == 1);
    CHECK(single[0]->treeOnlineNum == 7);
    CHECK(single[0]->deviceCount == 1);
    r.ReleaseAll();

    // A tree reply without "data" is refused as a whole.
    CHECK_FALSE(Read(5, R"({"code": 1, "onlineNum": 3})", r));
}

TEST_CASE("groups: $ref entries become copies of earlier devices") {
    Receiver r;
    REQUIRE(Read(6, Fixture("groups.json"), r));
    auto groups = Items<GroupInfo>(r);
    REQUIRE(groups.size() == 4);
    struct Row {
        int group;
        std::vector<std::string> values;
    };
    // Rows give the expected device values per group after each "$ref" was resolved. An entry
    // names a group index and a device index, as in "$.groupList[0].deviceList[0]", and can only
    // reach devices read before it.
    const Row rows[] = {
        {0, {"g10", "g11", "g10"}},  // own group, read so far
        {1, {"g11", "g12", "g12"}},  // an earlier group, its own, a lost index skipped; [5] ends it
        {2, {}},                     // a negative group index ends the list at once
        {3, {"g11"}},                // the groups after it are read normally
    };
    for (const Row& row : rows) {
        CAPTURE(row.group);
        std::vector<std::string> values;
        for (const DeviceInfo& d : groups[row.group]->deviceList) values.push_back(d.value);
        CHECK(values == row.values);
    }
    // The third entry is a reference back to the first device, and its name shows that the whole
    // record was copied, not just the value.
    CHECK(groups[0]->deviceList[2].name == Ansi("一号"));
    CHECK(groups[1]->groupName == Ansi("出入口"));
    CHECK(groups[1]->orderNum == 2);
    r.ReleaseAll();

    // Without the earlier groups a "$ref" entry is read as a device and stays empty.
    GroupInfo alone;
    Json::Value object;
    REQUIRE(ParseJsonText(R"({"deviceList": [{"$ref": "$.groupList[0].deviceList[0]"}]})", object));
    // The null argument stands for "no earlier groups", so there is nothing to look the reference
    // up in.
    alone.Parse(nullptr, object);
    REQUIRE(alone.deviceList.size() == 1);
    CHECK(alone.deviceList[0].value.empty());
}

TEST_CASE("device list: items, page and the kinds each field accepts") {
    Receiver r;
    REQUIRE(Read(4, Fixture("devices.json"), r));
    auto devices = Items<DeviceInfo>(r);
    REQUIRE(devices.size() == 3);
    const DeviceInfo& d1 = *devices[0];
    CHECK(d1.deviceId == 1001);
    CHECK(d1.online == 0);  // true is not a number
    CHECK(d1.catalogCount == 3);
    // Three channels are listed, but the online count compares the status text exactly, case
    // included.
    CHECK(d1.onlineCatalogCount == 1);  // only "ON", not "on"
    REQUIRE(d1.deviceCatalogs.size() == 3);
    CHECK(d1.deviceCatalogs[1].name == Ansi("通道二"));
    CHECK(d1.longitude == "119.29");
    CHECK(d1.districtValue.empty());
    const DeviceInfo& d2 = *devices[1];
    CHECK(d2.deviceId == 0);  // a text is not a number
    CHECK(d2.online == 1);
    CHECK(d2.deviceType == 2);
    CHECK(d2.streamType == 0);
    CHECK(d2.catalogCount == 0);  // an object is not a channel list
    CHECK(devices[2]->name.empty());
    CHECK(devices[2]->alarmStatus == 0);  // beyond 32 bits

    // Items and page are two separate results of one reply: the items come from "listInfo", the
    // entity from "pageInfo". That is why three devices and a page list of two can both be right.
    auto* page = r.Entity<PageInfo<DeviceInfo>>();
    REQUIRE(page);
    CHECK(page->total == 3);
    CHECK(page->isFirstPage);
    CHECK_FALSE(page->isLastPage);
    // The page numbers keep their count (the page used to hold no length beside the array).
    REQUIRE(page->navigatepageCount == 3);
    CHECK(page->navigatepageNums[1] == 2);
    CHECK(page->list.size() == 2);
    r.ReleaseAll();

    // Without "pageInfo" no entity, without "listInfo" no items; both still succeed.
    REQUIRE(Read(4, R"({"code": 1})", r));
    CHECK(r.GetEntity() == nullptr);
    CHECK(r.ItemCount() == 0);
}

TEST_CASE("device records made from a channel and from a phone account") {
    DeviceCatalogInfo channel;
    channel.deviceNum = "ch1";
    channel.name = "ch";
    channel.deviceCatalogId = 5;
    struct Row {
        const char* status;
        int online;
    };
    // Only the exact text "ON" makes the device online; "ONLINE" and "on" give 0, so neither a
    // prefix nor a case-blind match would pass.
    for (const Row& row : {Row{"ON", 1}, Row{"ONLINE", 0}, Row{"on", 0}}) {
        CAPTURE(row.status);
        channel.status = row.status;
        DeviceInfo d;
        // Set before the conversion to show that FromCatalog leaves this field alone instead of
        // resetting the record.
        d.address = "kept";
        d.FromCatalog(channel);
        CHECK(d.online == row.online);
        CHECK(d.deviceType == 132);
        CHECK(d.cloudStorageType == 1);
        CHECK(d.deviceId == 5);
        CHECK(d.address == "kept");
    }
    AccountInfo account;
    account.accountNum = "1201";
    account.realName = "r";
    account.accountId = 201;
    account.online = 1;
    account.longitude = 116.4f;
    account.latitude = 26.5f;
    account.districtValue = "35";
    DeviceInfo phone;
    phone.FromAccount(account);
    CHECK(phone.value == "1201");
    CHECK(phone.deviceType == 300);
    CHECK(phone.online == 1);
    // The coordinates are floats written with six decimals. 116.4 has no exact float and is stored
    // as about 116.4000015, which rounds to 116.400002, while 26.5 is exact and ends in zeros.
    CHECK(phone.longitude == "116.400002");
    CHECK(phone.latitude == "26.500000");
    CHECK(phone.districtValue == "35");
}

TEST_CASE("decoder channels: a channel without a device gets the decoder's number") {
    Receiver r;
    // The fill function puts the decoder's number into the request. HandOver then gives it to the
    // items that came without a device number: the first channel keeps its own, the other two get
    // "2001".
    REQUIRE(Read(29, Fixture("channels.json"), r,
                 [](httpRequest& q) { static_cast<httpRequest_GetChannel&>(q).decoderNum = "2001"; }));
    auto channels = Items<DecoderChannelInfo>(r);
    REQUIRE(channels.size() == 3);
    CHECK(channels[0]->deviceNum == "34020000001320000001");
    CHECK(channels[1]->deviceNum == "2001");
    CHECK(channels[2]->deviceNum == "2001");
    CHECK(channels[2]->isUse == 0);
    auto* page = r.Entity<PageInfo<DecoderChannelInfo>>();
    REQUIRE(page);
    REQUIRE(page->list.size() == 1);
    CHECK(page->list.front().deviceNum.empty());  // page records get no default
    r.ReleaseAll();

    // Before: a channel reply that was not JSON came back as the server's refusal ("0").
    CHECK_FALSE(Read(29, "<html>502</html>", r));

    DecoderChannelInfo c;
    c.extraText = "pane";
    c.channelNum = "1";
    c.windowIndex = 3;
    // Clear resets the channel's own data but leaves extraText, so a caller that wants that text
    // gone must empty it itself.
    c.Clear();
    CHECK(c.extraText == "pane");
    CHECK(c.channelNum.empty());
    CHECK(c.windowIndex == 0);
}

TEST_CASE("cloud recordings: addresses decoded, escaped or not, and the page") {
    Receiver r;
    // A leftover text from an earlier call; the hand-over must clear it even though this reply
    // brings no text of its own.
    r.SetText("old");
    REQUIRE(Read(23, Fixture("recordings.json"), r));
    CHECK(std::string(r.GetText()).empty());
    auto files = Items<VideoFileInfo>(r);
    REQUIRE(files.size() == 3);
    struct Row {
        size_t index;
        const char* uri;
        const char* address;   // what the player and downloads ask for
    };
    // The stored 936 text went to the player and downloads: "%B6%AB..." where the platform
    // gave "%E4%B8%9C...".
    const Row rows[] = {
        {0, "http://127.0.0.1:8080/files/3145728/东街口_0800.mp4",    // escaped UTF-8
         "http://127.0.0.1:8080/files/3145728/%E4%B8%9C%E8%A1%97%E5%8F%A3_0800.mp4"},
        {1, "http://127.0.0.1:8080/files/1024/东街口_0830.mp4",       // plain UTF-8
         "http://127.0.0.1:8080/files/1024/%E4%B8%9C%E8%A1%97%E5%8F%A3_0830.mp4"},
        {2, "http://127.0.0.1/rec one.mp4", "http://127.0.0.1/rec%20one.mp4"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.index);
        CHECK(files[row.index]->httpUri == Ansi(row.uri));
        // httpUri holds the readable ANSI text, while RecordAddress gives the form to request,
        // with UTF-8 bytes as percent escapes. The first character after the last slash becomes
        // %E4%B8%9C and a space becomes %20, whether or not the reply was escaped.
        CHECK(RecordAddress(*files[row.index]) == row.address);
        CHECK(files[row.index]->isCloudFile);
    }
    CHECK(files[0]->playStartTime == "2026-12-09 08:00:00");
    CHECK(files[1]->playDataSize.empty());  // a number under a text key
    auto* page = r.Entity<PageInfo<VideoFileInfo>>();
    REQUIRE(page);
    CHECK(page->total == 5);
    CHECK(page->hasNextPage);
    REQUIRE(page->list.size() == 1);
    CHECK(page->list.front().httpUri == Ansi("http://h/东街.mp4"));
    r.ReleaseAll();
}

TEST_CASE("a recording is asked for under the address the platform gave, also with a character 936 lacks") {
    struct Row {
        const char* name;
        const char* sent;        // "httpUri" as the reply holds it
        const char* changedTo;   // httpUri set afterwards (a local file), or null
        const char* address;
    };
    // The address comes from the text the platform sent as long as httpUri was not changed
    // afterwards. Once it differs, as in the fourth row, or was never sent, as in the fifth, the
    // address is built from httpUri. Keeping the sent text matters for "%2B": decoding and
    // encoding again could turn it into a plain "+".
    const Row rows[] = {
        // U+20BB7 has no 936 form: the stored text holds "?" in its place.
        {"outside 936, escaped", "http://h/r/%E4%B8%9C%F0%A0%AE%B7.mp4", nullptr,
         "http://h/r/%E4%B8%9C%F0%A0%AE%B7.mp4"},
        {"outside 936, plain", "http://h/r/东𠮷.mp4", nullptr, "http://h/r/%E4%B8%9C%F0%A0%AE%B7.mp4"},
        {"escapes of ASCII kept", "http://h/r/a%2Bb%20c.mp4?t=1", nullptr, "http://h/r/a%2Bb%20c.mp4?t=1"},
        {"another text stored", "http://h/r/%F0%A0%AE%B7.mp4", "http://h/r/东街.mp4",
         "http://h/r/%E4%B8%9C%E8%A1%97.mp4"},
        {"never given", nullptr, "http://h/r/东街 口.mp4", "http://h/r/%E4%B8%9C%E8%A1%97%20%E5%8F%A3.mp4"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        VideoFileInfo record;
        // Parse is skipped when nothing was sent, so the last row tests a record whose address was
        // only ever assigned.
        if (row.sent) {
            Json::Value object;
            object["httpUri"] = row.sent;
            record.Parse(object);
        }
        if (row.changedTo) record.httpUri = Ansi(row.changedTo);
        CHECK(RecordAddress(record) == row.address);
    }
}

TEST_CASE("device-storage files keep 64-bit times and become play items") {
    Receiver r;
    REQUIRE(Read(26, Fixture("local_files.json"), r,
                 [](httpRequest& q) { static_cast<httpRequest_LocalFileQuery&>(q).fileLocation = 2; }));
    // The receiver's number is the file location set in the request, not something from the reply,
    // so the caller can tell where the files lie.
    CHECK(r.GetNumber() == 2);
    auto* page = r.Entity<PageInfo<LocalFileInfo>>();
    REQUIRE(page);
    REQUIRE(page->list.size() == 2);
    const LocalFileInfo& first = page->list.front();
    // The largest 32-bit value is 2,147,483,647, far below this one. The end time is 3,600,000
    // milliseconds later, which is one hour.
    CHECK(first.startTime == 1765411200000LL);  // milliseconds, beyond 32 bits
    CHECK(first.endTime == 1765414800000LL);
    CHECK(first.id == 7);
    CHECK(first.name == Ansi("门厅.dav"));
    const LocalFileInfo& second = page->list.back();
    CHECK(second.endTime == 12);
    CHECK(second.id == 0);
    CHECK(second.fileSize.empty());

    VideoFileInfo item;
    item.CopyFields(first);
    CHECK(item.httpUri == "rtsp://h/p/1");
    // The flag separates device files from cloud recordings once both are play items of the same
    // type.
    CHECK_FALSE(item.isCloudFile);
    CHECK(item.playDataSize == "536870912");
    CHECK(item.deviceIdText == "d1");
    r.ReleaseAll();

    // Without "pageInfo" the page stays, empty.
    REQUIRE(Read(26, R"({"code": 1})", r));
    REQUIRE(r.Entity<PageInfo<LocalFileInfo>>());
    CHECK(r.Entity<PageInfo<LocalFileInfo>>()->list.empty());
    r.ReleaseAll();
}

TEST_CASE("alarms: counts, levels and read flags as the reply gives them") {
    Receiver r;
    REQUIRE(Read(49, Fixture("alarms.json"), r));
    auto alarms = Items<AlarmInfo>(r);
    REQUIRE(alarms.size() == 4);  // null is a record, a text is not
    struct Row {
        size_t index;
        int id;
        int priority;
        int isRead;
        int counts;
    };
    // Each row lists the expected id, priority, read flag and count. The default count is 1, not
    // 0: the second alarm has a 0 of its own, while the last two fall back to 1.
    const Row rows[] = {
        {0, 7001, 3, 0, 12},
        {1, 7002, 0, 0, 0},  // "3" and true are not numbers
        {2, 7003, 0, 0, 1},  // no count given: 1
        {3, 0, 0, 0, 1},     // null: defaults
    };
    for (const Row& row : rows) {
        CAPTURE(row.index);
        CHECK(alarms[row.index]->deviceAlarmId == row.id);
        CHECK(alarms[row.index]->alarmPriority == row.priority);
        CHECK(alarms[row.index]->isRead == row.isRead);
        CHECK(alarms[row.index]->alarmCounts == row.counts);
    }
    CHECK(alarms[0]->alarmDescription == Ansi("区域入侵"));
    CHECK(alarms[0]->alarmMethod == 5);
    REQUIRE(r.Entity<PageInfo<AlarmInfo>>());
    CHECK(r.Entity<PageInfo<AlarmInfo>>()->list.size() == 2);
    r.ReleaseAll();

    Receiver s;
    // The second entry gives its status as the text "1", which is not taken as a number, so it
    // reads 0. The list of kinds in pushType stays one text, commas included.
    REQUIRE(Read(52, R"({"code":1,"subscriptionList":[{"deviceSubscriptionId":301,"deviceNum":"d1",
        "messageMethod":1,"pushType":"1,2","status":0},{"status":"1"}]})",
                 s));
    auto subs = Items<SubscriptionInfo>(s);
    REQUIRE(subs.size() == 2);
    CHECK(subs[0]->pushType == "1,2");
    CHECK(subs[1]->status == 0);
    s.ReleaseAll();
}

TEST_CASE("FTP files: kinds, 64-bit upload times, MEIDs and success flags") {
    Receiver r;
    REQUIRE(Read(55, Fixture("ftp.json"), r));
    CHECK(std::string(r.GetText()) == "1");
    auto files = Items<FtpFileInfo>(r);
    REQUIRE(files.size() == 4);
    struct Row {
        size_t index;
        const char* type;
        long long uploadTime;
        const char* meid;
        bool success;
        double length;
    };
    // Upload times are taken as given, in milliseconds or seconds: 1765400000000 and 1765400000
    // differ only by the factor, and nothing here converts between them. The MEID is kept as text
    // even when the reply gives a number.
    const Row rows[] = {
        // Before: a millisecond upload time and a numeric MEID (beyond 32 bits) were lost.
        {0, "mp4", 1765400000000LL, "99000512345600", true, 12.5},
        {1, "jpg", 1765400, "", false, 3.0},
        {2, "wav", 0, "12345", false, 0},  // 1 is not true
        {3, "txt", 0, "", false, 0},       // texts are not flags or numbers
    };
    for (const Row& row : rows) {
        CAPTURE(row.index);
        CHECK(files[row.index]->fileType == row.type);
        CHECK(files[row.index]->uploadTime == row.uploadTime);
        CHECK(files[row.index]->telMeid == row.meid);
        CHECK(files[row.index]->successFlag == row.success);
        CHECK(files[row.index]->fileLength == row.length);
    }
    CHECK(files[0]->fileName == Ansi("巡逻现场.mp4"));
    CHECK(files[0]->telModel == Ansi("华为"));
    REQUIRE(r.Entity<PageInfo<FtpFileInfo>>());
    CHECK(r.Entity<PageInfo<FtpFileInfo>>()->total == 4);
    r.ReleaseAll();

    Receiver upload;
    REQUIRE(Read(56, R"({"code": 1, "result": 901})", upload));
    CHECK(std::string(upload.GetText()) == "901");
}

TEST_CASE("the FTP upload reply's result is handed over as the server wrote it") {
    struct Row {
        const char* reply;
        const char* text;
    };
    // A real came back as "12.500000".
    const Row rows[] = {{R"({"code":1,"result":12.5})", "12.5"},
                        {R"({"code":1,"result":7})", "7"},
                        {R"({"code":1,"result":0.1})", "0.1"},
                        {R"({"code":1,"result":"ok"})", "ok"},
                        // A boolean was handed over as "".
                        {R"({"code":1,"result":true})", "true"},
                        {R"({"code":1,"result":false})", "false"},
                        {R"({"code":1,"result":null})", ""}};
    for (const Row& row : rows) {
        CAPTURE(row.reply);
        Receiver r;
        REQUIRE(Read(56, row.reply, r));
        CHECK(std::string(r.GetText()) == row.text);
    }
}

TEST_CASE("client version, user, today's classes, talk accounts and tenants") {
    Receiver r;
    REQUIRE(Read(33, Fixture("version.json"), r));
    auto* version = r.Entity<ClientVersionInfo>();
    REQUIRE(version);
    CHECK(version->nversion == "2.3.1.0");
    CHECK(version->lastForceVer == "2.0.0.0");
    CHECK(version->filePath == Ansi("http://h/a b升级.exe"));
    CHECK(version->descr == Ansi("修复断点续传"));
    r.ReleaseAll();
    REQUIRE(Read(33, Fixture("version_capital.json"), r));
    // The entity exists even though none of its version text was read, so callers must look at
    // nversion and not only at the pointer.
    REQUIRE(r.Entity<ClientVersionInfo>());
    CHECK(r.Entity<ClientVersionInfo>()->nversion.empty());
    r.ReleaseAll();

    REQUIRE(Read(64, Fixture("user.json"), r));
    auto* user = r.Entity<UserInfo>();
    REQUIRE(user);
    CHECK(user->userName == Ansi("值班员张伟"));
    REQUIRE(user->roles.size() == 2);
    CHECK(user->roles[0].roleName == Ansi("值班员"));
    CHECK(user->roles[1].roleId == 0);
    r.ReleaseAll();
    // A profile reply that is not JSON: an empty profile, code left at "0".
    REQUIRE(Read(64, "<html></html>", r));
    REQUIRE(r.Entity<UserInfo>());
    r.ReleaseAll();

    REQUIRE(Read(65, Fixture("today.json"), r));
    auto classes = Items<TodayClassInfo>(r);
    REQUIRE(classes.size() == 2);
    CHECK(classes[0]->className == Ansi("东街巡逻一班"));
    CHECK(classes[0]->attendancePlanId == 501);
    REQUIRE(classes[0]->cameras.size() == 2);
    const DeviceInfo& camera = classes[0]->cameras[0];
    CHECK(camera.value == "c1");
    CHECK(camera.name == Ansi("东街口大门"));
    CHECK(camera.online == 1);
    CHECK(camera.deviceId == 0);  // no other device key is read
    CHECK(classes[1]->cameras.empty());
    r.ReleaseAll();
    // For this call a "data" object in place of the list is refused, although a text that is no
    // JSON at all is accepted on the next line.
    CHECK_FALSE(Read(65, R"({"code": 1, "data": {}})", r));
    CHECK(Read(65, "not json", r));

    REQUIRE(Read(67, Fixture("talk.json"), r));
    auto* talk = r.Entity<AccountInfo>();
    REQUIRE(talk);
    CHECK(talk->accountId == 42);  // the first account only
    CHECK(talk->accountNum == "34020000001320000042");
    CHECK(talk->accountPwd == "sip@42");
    CHECK(talk->sipServerIp == "127.0.0.1");
    CHECK(talk->sipServerPort == 5060);
    CHECK(talk->sipServerCode == "34020000002000000001");
    CHECK(talk->realName == Ansi("值班员张伟"));
    r.ReleaseAll();
    // An empty list still hands over an account, with id 0, so a non-null entity does not mean
    // that a talk account was found.
    REQUIRE(Read(67, R"({"code": 1, "data": []})", r));
    REQUIRE(r.Entity<AccountInfo>());
    CHECK(r.Entity<AccountInfo>()->accountId == 0);
    r.ReleaseAll();
    CHECK_FALSE(Read(67, R"({"code": 1, "data": {"accountId": 1}})", r));

    REQUIRE(Read(68, Fixture("all_talks.json"), r));
    auto talks = Items<AccountInfo>(r);
    REQUIRE(talks.size() == 3);
    CHECK(talks[2]->realName == Ansi("网格员林芳"));
    r.ReleaseAll();

    REQUIRE(Read(70, Fixture("tenants.json"), r));
    auto tenants = Items<TenantInfo>(r);
    REQUIRE(tenants.size() == 2);
    CHECK(tenants[0]->tenantName == Ansi("鼓楼区视频监控平台"));
    CHECK(tenants[0]->tenantKey == "tn-01");
    CHECK(tenants[0]->status == 1);
    CHECK(tenants[1]->status == 0);
    r.ReleaseAll();
    REQUIRE(Read(70, R"({"code": 1})", r));
    CHECK(r.ItemCount() == 0);
    CHECK_FALSE(Read(70, "<html>", r));

    REQUIRE(Read(69, R"({"code": 1, "result": {"rtspuri": 5}})", r));
    CHECK(std::string(r.GetText()).empty());
    // The flag arrives as the receiver's number, with true as 1. The neighbouring calls use other
    // slots: 69 the text, 24 the number and 35 the extra value, which is a pointer and is checked
    // before it is read.
    REQUIRE(Read(61, R"({"code": 1, "streamLink": true})", r));
    CHECK(r.GetNumber() == 1);
    REQUIRE(Read(24, R"({"code": 1, "result": 17})", r));
    CHECK(r.GetNumber() == 17);
    REQUIRE(Read(35, R"({"code": 1, "id": 9001})", r));
    REQUIRE(r.GetExtra());
    CHECK(*r.GetExtra() == 9001);
    r.ReleaseAll();
}

TEST_CASE("mistyped replies never throw and keep within their lists") {
    // Each text breaks the expected shape in its own way: wrong top-level kinds, then lists and
    // objects swapped, then bad elements inside valid lists. The third object also holds a number
    // beyond the integer range and "$ref" paths with a huge or negative index, which must not lead
    // outside the lists.
    const char* const texts[] = {
        R"([])",
        R"("text")",
        R"(5)",
        R"(null)",
        R"({})",
        R"({"listInfo": {}, "pageInfo": "x", "result": [], "data": 5, "groupList": {},
            "subscriptionList": 3})",
        R"({"listInfo": [1, "x", [], true, null],
            "pageInfo": {"list": [1, null, "x"], "navigatepageNums": ["a", {}]},
            "result": {"rtspuri": [], "list": {}}, "data": [1, "x", null, []], "clientversion": [],
            "groupList": [1, {"deviceList": [5, {"$ref": 5}, {"$ref": "$"}, {"$ref": "[99999999999999].[x]"},
                                             {"$ref": "$.groupList[0].deviceList[-3]"}]}],
            "streamLink": 1e30, "id": "7", "onlineNum": "4"})",
        R"({"code": 1, "data": {"children": [{"children": {"a": 1}},
            {"online": "x", "deviceCatalogs": [1, null]},
            {"accountList": {}}, {"accountList": [3, {"accountId": "x"}]}]}})",
    };
    // Each of these 28 request codes is run against all eight texts, 224 replies in total. A new
    // response type belongs in this list.
    const int codes[] = {4,  5,  6,  7,  10, 14, 23, 24, 26, 27, 28, 29, 33, 35,
                         40, 49, 52, 54, 55, 56, 61, 62, 64, 65, 67, 68, 69, 70};
    for (int code : codes) {
        for (const char* text : texts) {
            CAPTURE(code);
            CAPTURE(text);
            Receiver r;
            bool accepted = false;
            // Whether a reply is accepted does not matter here, since the calls differ on that;
            // only an exception fails the check.
            CHECK_NOTHROW(accepted = Read(code, text, r));
            (void)accepted;
            // Even a mistyped reply may have handed over an entity or items, so they are released
            // on each pass.
            r.ReleaseAll();
        }
    }
}

TEST_CASE("the report page is written byte for byte, also above 131,072 bytes") {
    testsupport::StandIn& server = apitest::FreshServer();
    // The report address takes the token, so a login has to come first.
    REQUIRE(apitest::LoginOperator());
    // 0 asks for the page without extra bytes, and 200000 lifts it above the 131,072 mark named in
    // the title.
    for (int bytes : {0, 200000}) {
        CAPTURE(bytes);
        std::string state = "{\"reportBytes\": " + std::to_string(bytes) + "}";
        server.Exchange("/__standin/state", &state);
        bool ok = false;
        // Fetches the page directly as the reference to compare the written file with. It has to
        // follow the state change, which sets the size of the page.
        std::string sent =
            server.Exchange("/modules/mobrix/supervisionreport?token=" + GetLoginToken(), nullptr, &ok);
        REQUIRE(ok);
        CHECK(sent.size() > static_cast<size_t>(bytes));
        Receiver r;
        // The call counts as failed because the page carries code "0", yet the file must be
        // written all the same, so -1 does not mean there is no page.
        CHECK(SendRequest(2, CreateRequest(66), &r, 5) == -1);  // the report carries code "0"
        CHECK(r.Result().code == "0");
        // Before: a reply over 131,072 bytes kept no raw copy and the page came out empty.
        std::ifstream in("ddbg.html", std::ios::binary);
        std::ostringstream written;
        written << in.rdbuf();
        CHECK(written.str() == sent);
    }
}
