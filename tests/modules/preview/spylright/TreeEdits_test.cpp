// The device tree's edits of devices and monitoring points: the refusals without windows, then
// each edit through its real dialogs against the stand-in, which keeps what it took, so the
// device tree asked for afterwards shows the change.
#include "modules/preview/TreeEdits.h"

#include <json/json.h>

#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "common/TextConvert.h"
#include "resources/devicedlg_res.h"
#include "resources/widgets_res.h"
#include "tests/api/ApiFixture.h"
#include "tests/shell/StandInTree.h"
#include "tests/shell/dialogs/DialogScript.h"
#include "tests/support/Doctest.h"

using namespace dialogtest;
using namespace spyl;

namespace {

constexpr int kDeviceTreeCall = 5;
constexpr const char* kCamera = "34020000001320000001";   // 东街口大门, in 东街街道
constexpr const char* kTopDistrict = "350102";             // 鼓楼区
constexpr const char* kEastStreet = "35010201";            // 东街街道

// The tree as the platform answers it now.
std::vector<DistrictInfo> LiveTree() {
    // Both the call's own result and the receiver's verdict have to be good before the items are
    // read. Each district is copied into the vector before ReleaseAll, so the returned tree does
    // not lean on the receiver's records.
    Receiver r;
    REQUIRE(SendRequest(2, CreateRequest(kDeviceTreeCall), &r, 10) == 1);
    REQUIRE(r.IsSuccess());
    std::vector<DistrictInfo> tree;
    for (DistrictInfo* d : r.ItemsOf<DistrictInfo>())
        tree.push_back(*d);
    r.ReleaseAll();
    return tree;
}

// Searches depth first: a district's own devices, then its children. The result points into the
// tree passed in, so it is good only while that tree lives unchanged. The district is written only
// on a hit, by the level that holds the device, so the caller gets the innermost district and not
// one above it.
const DeviceInfo* FindDevice(const std::vector<DistrictInfo>& tree, const std::string& number,
                             std::string* district = nullptr) {
    for (const DistrictInfo& d : tree) {
        for (const DeviceInfo& device : d.devices)
            if (device.value == number) {
                if (district)
                    *district = d.value;
                return &device;
            }
        if (const DeviceInfo* found = FindDevice(d.children, number, district))
            return found;
    }
    return nullptr;
}

// Counts requests by exact path. A count of 0 after a refusal shows that the edit was turned down
// before the platform was asked.
int RequestsTo(const char* path) {
    int n = 0;
    for (const Json::Value& r : apitest::Server().Requests())
        n += r["path"].asString() == path;
    return n;
}

// Answers a choice dialog with the district of that (narrow) name.
std::function<bool(HWND)> Pick(const std::string& name) {
    // The name is captured by value because the lambda runs after Pick has returned. A dialog
    // without the list is left untouched and answered with false.
    return [=](HWND d) {
        HWND combo = ::GetDlgItem(d, IDC_EQUIP_CBOX_LIST);
        if (!combo)
            return false;
        CString wanted = AnsiToWide(name.c_str());
        int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[128] = {};
            ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            // Blanks around an entry are dropped before comparing, so an indented entry still
            // matches its plain name. If nothing matches, the selection stays as the dialog set it
            // and OK is clicked all the same.
            if (CString(text).Trim() == wanted)
                ::SendMessageW(combo, CB_SETCURSEL, i, 0);
        }
        PostClick(d, IDOK);
        return true;
    };
}

// Answers a name dialog with the text.
std::function<bool(HWND)> Name(const wchar_t* caption, const wchar_t* text) {
    return [=](HWND d) {
        // The caption picks out the dialog: one with another caption is neither filled in nor
        // closed.
        if (WindowText(d) != caption)
            return false;
        SetText(d, IDC_EQUIP_EDIT_VALUE, text);
        PostClick(d, IDOK);
        return true;
    };
}

// Closes the box that says the text, keeping its caption.
std::function<bool(HWND)> Box(CString* caption, CString* text) {
    // Writes through the two pointers when the box appears, which is during the edit under test,
    // so the caller's strings have to outlive the script. A window with no message text is passed
    // over.
    return [=](HWND d) {
        CString said = Text(d, IDC_MSG_TEXT);
        if (said.IsEmpty())
            return false;
        *caption = WindowText(d);
        *text = said;
        // The click comes last, since both texts have to be read while the box still exists.
        PostClick(d, IDOK);
        return true;
    };
}

}  // namespace

TEST_CASE("tree edits: what each refuses, and where a point may move") {
    struct Row {
        EditRefusal refusal;
        const wchar_t* caption;   // null: allowed
        const wchar_t* text;
    };
    // The refusals are plain functions of keys and names, so they are tried here with no dialog.
    // "350102" onto "350102" is refused as the same place, while "350102" onto "35010201" is
    // allowed by this check alone; MoveTargets is what keeps a point's own descendants off the
    // list.
    const Row rows[] = {
        {MoveDeviceRefusal("35010201", "35010201"), L"提示", L"设备移动位置跟当前一致"},
        {MoveDeviceRefusal("35010201", "35010202"), nullptr, nullptr},
        {PointNameRefusal({"东街街道", "南街街道"}, "南街街道"), L"提示", L"监控点已经存在"},
        {PointNameRefusal({"东街街道", "南街街道"}, "北街街道"), nullptr, nullptr},
        {MovePointRefusal(true, "350100", "35010201"), L"操作错误", L"不能移动根节点"},
        {MovePointRefusal(false, "350102", "350102"), L"提示", L"当前位置与移动位置一致"},
        {MovePointRefusal(false, "350102", "35010201"), nullptr, nullptr},
    };
    for (const Row& row : rows) {
        // CString built from a null pointer is an empty string, so an allowed row compares empty
        // with empty. The wrapping also makes this a comparison of contents and not of pointers.
        CHECK(CString(row.refusal.caption) == CString(row.caption));
        CHECK(CString(row.refusal.text) == CString(row.text));
    }
    CHECK(EditFailureText(TreeEdit::RenamePoint, L"名称重复") == L"监控点更名失败:原因名称重复");

    // A point never moves inside itself: neither it nor anything below it is offered.
    std::vector<DistrictInfo> tree = StandInTree();
    std::vector<DistrictChoice> targets = MoveTargets(tree, kTopDistrict);
    CHECK(targets.empty());
    targets = MoveTargets(tree, kEastStreet);
    REQUIRE_FALSE(targets.empty());
    CHECK(targets.front().value == kTopDistrict);
    for (const DistrictChoice& t : targets)
        CHECK(t.value != kEastStreet);
    // An empty key excludes nothing. The full list is just one longer than the list for
    // kEastStreet, so that street has no points below it in this tree.
    CHECK(MoveTargets(tree, "").size() == targets.size() + 1);
}

TEST_CASE("tree edits: a device renamed and moved, a point added, renamed, moved and deleted on the platform") {
    // doctest runs the case again from the top for each SUBCASE, so every edit starts with a new
    // server and a new login and sees nothing of the edits before it.
    widgettest::EnsureSkin();
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());

    SUBCASE("rename a device") {
        // The script has to exist before the edit is called, because the call runs its dialog to
        // the end before it gives its verdict.
        Script script({Name(L"设备名修改", L"东街口北门")});
        CHECK(RenameDevice(kCamera, Ansi(L"东街口大门")));
        std::vector<DistrictInfo> tree = LiveTree();
        const DeviceInfo* device = FindDevice(tree, kCamera);
        REQUIRE(device);
        CHECK(device->name == Ansi(L"东街口北门"));
    }
    SUBCASE("move a device: to where it is is refused, elsewhere it goes") {
        std::vector<DistrictInfo> tree = LiveTree();
        std::string from;
        // The camera's district is looked up in the live tree, so the first pick names the place
        // where the camera really is.
        REQUIRE(FindDevice(tree, kCamera, &from));
        CString caption, text;
        Script same({Pick(FindDistrict(tree, from)->name), Box(&caption, &text)});
        CHECK_FALSE(MoveDevice(kCamera, from, tree));
        CHECK(text == L"设备移动位置跟当前一致");
        // The operator did choose a district here, but the choice was refused before any move
        // request went out.
        CHECK(RequestsTo("/district/moveDevice") == 0);

        const DistrictInfo& top = tree.front();
        Script other({Pick(top.name)});
        CHECK(MoveDevice(kCamera, from, tree));
        std::string now;
        // The returned pointer refers into a temporary tree and is only tested for null. What is
        // used afterwards is `now`, a string of its own.
        REQUIRE(FindDevice(LiveTree(), kCamera, &now));
        CHECK(now == top.value);
    }
    SUBCASE("add a point: a sibling's name is refused, a new one appears under its parent") {
        std::vector<DistrictInfo> tree = LiveTree();
        const DistrictInfo& top = tree.front();
        REQUIRE_FALSE(top.children.empty());
        CString caption, text;
        Script taken({Name(L"监控点增加", AnsiToWide(top.children.front().name.c_str())), Box(&caption, &text)});
        CHECK_FALSE(AddPoint(top.value, tree));
        CHECK(text == L"监控点已经存在");
        CHECK(RequestsTo("/district/add") == 0);

        Script fresh({Name(L"监控点增加", L"金山片区")});
        CHECK(AddPoint(top.value, tree));
        const DistrictInfo* added = nullptr;
        // Replaces the vector that `top` refers into, so `top` is not to be used from here on. The
        // loop looks only at direct children of the first district, so a hit also shows that the
        // point was attached to the right parent.
        tree = LiveTree();
        for (const DistrictInfo& c : tree.front().children)
            if (c.name == Ansi(L"金山片区"))
                added = &c;
        REQUIRE(added);

        // A leaf goes once the operator confirms.
        std::string key = added->value;
        // Only the question with exactly this name is confirmed; another box is left open, so a
        // wrong prompt cannot pass as a deletion.
        Script confirm({[&](HWND d) {
            if (Text(d, IDC_MSG_TEXT) != L"是否删除[金山片区]") return false;
            PostClick(d, IDOK);
            return true;
        }});
        CHECK(DeletePoint(key, Ansi(L"金山片区"), false));
        CHECK(FindDistrict(LiveTree(), key) == nullptr);
    }
    SUBCASE("rename a point; a refusal of the platform shows its reason and changes nothing") {
        // No count is given, and the fault is spent by the first rename: the second one below
        // reaches the platform and succeeds.
        apitest::Server().Fault([] {
            Json::Value f;
            f["kind"] = "code0";
            f["path"] = "/district/rename";
            f["message"] = "名称不合法";
            return f;
        }());
        std::vector<DistrictInfo> tree = LiveTree();
        CString caption, text;
        Script refused({Name(L"监控点更名", L"东街片区"), Box(&caption, &text)});
        CHECK_FALSE(RenamePoint(kEastStreet, tree));
        CHECK(caption == L"失败");
        CHECK(text == L"监控点更名失败:原因名称不合法");

        Script taken({Name(L"监控点更名", L"东街片区")});
        CHECK(RenamePoint(kEastStreet, tree));
        tree = LiveTree();
        REQUIRE(FindDistrict(tree, kEastStreet));
        CHECK(FindDistrict(tree, kEastStreet)->name == Ansi(L"东街片区"));
    }
    SUBCASE("move and delete points: the top is refused, a leaf moves, a point with children stays") {
        std::vector<DistrictInfo> tree = LiveTree();
        CString caption, text;
        // The top is refused before a target is offered, so the script holds only the box and no
        // Pick.
        Script top({Box(&caption, &text)});
        CHECK_FALSE(MovePoint(kTopDistrict, true, tree));
        CHECK(caption == L"操作错误");
        CHECK(text == L"不能移动根节点");

        const DistrictInfo* east = FindDistrict(tree, kEastStreet);
        REQUIRE(east);
        REQUIRE(tree.front().children.size() >= 2);
        const DistrictInfo& sibling = tree.front().children[1];
        Script move({Pick(sibling.name)});
        CHECK(MovePoint(kEastStreet, false, tree));
        tree = LiveTree();
        REQUIRE(FindDistrict(tree, kEastStreet));
        CHECK(FindDistrict(tree, kEastStreet)->pid == sibling.value);

        Script kept({Box(&caption, &text)});
        // The last argument tells whether the point has children. With true the refusal comes at
        // once, without the question a leaf gets and without a request.
        CHECK_FALSE(DeletePoint(kTopDistrict, Ansi(L"鼓楼区"), true));
        CHECK(text == L"不支持删除非末级监控点");
        CHECK(RequestsTo("/district/remove") == 0);
    }
}
