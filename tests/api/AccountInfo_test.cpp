/*
 * Checks how AccountInfo reads JSON: which key wins, which kind of value a field takes, and what a
 * second parse does to an account already filled. The cases use the local Parse helper, which
 * turns the text into a Json::Value, applies it to an account taken by value and returns the
 * result.
 */
#include "tests/support/Doctest.h"

#include "api/AccountInfo.h"
#include "api/JsonRead.h"
#include "api/Records_District.h"

#include <cstring>

namespace {

// Pass an account to parse on top of values it already holds. The REQUIRE ends the case if the
// test's own JSON is broken.
AccountInfo Parse(const char* text, const char* district = nullptr, AccountInfo account = AccountInfo()) {
    Json::Value value;
    REQUIRE(ParseJsonText(text, strlen(text), value));
    account.Parse(value, district);
    return account;
}

}  // namespace

TEST_CASE("account fields take the kinds of value they expect") {
    // With both keys present, accountid wins over accountNum.
    CHECK(Parse(R"({"accountNum": "1001", "accountid": "2002"})").accountNum == "2002");
    CHECK(Parse(R"({"accountNum": "1001"})").accountNum == "1001");
    CHECK(Parse(R"({"sipserverport": "5060"})").sipServerPort == 5060);
    // The port is read from text only; a JSON number leaves it at 0.
    CHECK(Parse(R"({"sipserverport": 5060})").sipServerPort == 0);
    CHECK(Parse(R"({"online": 2})").online == 1);
    CHECK(Parse(R"({"online": true})").online == 0);
    CHECK(Parse(R"({"latitude": 26})").latitude == doctest::Approx(26.0));
    CHECK(Parse(R"({"latitude": "26"})").latitude == doctest::Approx(0.0));
    CHECK(Parse(R"({"realName": "a", "talkUserName": "b"})").realName == "b");
    CHECK(Parse(R"({"accountId": "42", "sex": 1.5, "deviceQty": 3})").accountId == 0);
    CHECK(Parse(R"({"createDate": "2026-01-01 00:00:00"})").serverTime == "2026-01-01 00:00:00");
}

TEST_CASE("permission flags come from JSON booleans only") {
    AccountInfo a = Parse(R"({"auth": {"deviceAuth": {"ipc": {"preview": true, "ptzCtrl": 1}},
                                       "alarmAuth": {"info": {"setRead": false, "select": true}},
                                       "districtAuth": "all"}})");
    CHECK(a.auth.deviceAuth.ipc.preview == 1);
    // The number 1 is not a JSON boolean, so the flag stays off.
    CHECK(a.auth.deviceAuth.ipc.ptzCtrl == 0);
    CHECK(a.auth.alarmAuth.info.setRead == 0);
    CHECK(a.auth.alarmAuth.info.select == 1);
    // Text where an object belongs leaves the flags below it at 0.
    CHECK(a.auth.districtAuth.node.select == 0);
    AccountInfo b = Parse(R"({"auth": "x", "districtList": 5})");
    CHECK(b.auth.deviceAuth.ipc.preview == 0);
    CHECK(b.districtList.empty());
}

TEST_CASE("district text and district lists") {
    AccountInfo named = Parse(R"({})", "D-7");
    CHECK(named.districtValue == "D-7");
    CHECK(Parse(R"({})", nullptr, named).districtValue == "D-7");  // null keeps it
    // Unlike null, an empty text overwrites the district.
    CHECK(Parse(R"({})", "", named).districtValue.empty());

    const char* withDistricts = R"({"districtList": [{"value": "a", "name": "A"}, {"value": "b"}, {"value": "c"}]})";
    AccountInfo twice = Parse(withDistricts, nullptr, Parse(withDistricts));
    CHECK(twice.districtList.size() == 6);  // a second parse appends

    AccountInfo* source = new AccountInfo(Parse(withDistricts));
    AccountInfo copy(*source);
    // Deleted before the copy is read, so the checks below need a list that belongs to the copy.
    delete source;
    REQUIRE(copy.districtList.size() == 3);
    CHECK(copy.districtList[0].value == "a");
    CHECK(copy.districtList[0].name == "A");
}
