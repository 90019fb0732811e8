// The hand-over from video browsing on real windows against the stand-in: the session's
// active-device event selects the device in the playback tree, and its quick search plays the
// first recording of the last day.
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackPanes.h"

#include <json/json.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "api/ApiGlobals.h"
#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "modules/playback/LxhfSetDlg.h"
#include "modules/playback/TimePicker.h"
#include "platform/Crt.h"
#include "resources/playback_res.h"
#include "resources/widgets_res.h"
#include "shell/CLumarisApp.h"
#include "shell/SessionCaches.h"
#include "shell/DeviceNodeAction.h"
#include "shell/DeviceTreeCache.h"
#include "tests/api/ApiFixture.h"
#include "tests/modules/playback/LXHF/RecordingServer.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/modules/playback/StandInSession.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"

using namespace widgettest;

namespace {

bool IsSpanDialog(HWND dlg) { return dlg && ::GetDlgItem(dlg, IDC_LXHF_SET_SPAN) && ::GetDlgItem(dlg, IDC_LXHF_SET_RANGE); }

// Picks the span item, ticks "保存当前设置" when asked, and ends the dialog with the button.
void AnswerSpan(HWND dlg, int item, bool keep, int button) {
    HWND combo = ::GetDlgItem(dlg, IDC_LXHF_SET_SPAN);
    ::SendMessageW(combo, CB_SETCURSEL, item, 0);
    ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_LXHF_SET_SPAN, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    if (keep) ::SendMessageW(::GetDlgItem(dlg, IDC_LXHF_SET_KEEP), BM_SETCHECK, BST_CHECKED, 0);
    ::PostMessageW(dlg, WM_COMMAND, button, 0);
}

// Answers the span dialog with "2小时" and every message box with OK, keeping the box's text.
struct SpanAndBoxes {
    CString told;
    ModalDriver driver{[this](HWND dlg) {
        if (IsSpanDialog(dlg)) AnswerSpan(dlg, 2, false, IDOK);
        if (dlg && ::GetDlgItem(dlg, IDC_MSG_TEXT)) {
            told = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
            ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        }
        return true;
    }};
};

// A double click on the tree's selected node, as the tree tells its page.
void DoubleClick(PlaybackTreePage& page) {
    NMHDR header{page.Tree().m_hWnd, 1055, static_cast<UINT>(NM_DBLCLK)};
    page.SendMessage(WM_NOTIFY, 1055, reinterpret_cast<LPARAM>(&header));
}

// The start and end of a recording query, in seconds.
long long QueryStart(const Json::Value& r) { return ParseDateTime(r["queryArgs"]["starttime"].asString().c_str()); }
long long QueryEnd(const Json::Value& r) { return ParseDateTime(r["queryArgs"]["endtime"].asString().c_str()); }

// The recording queries the stand-in saw: their spans in seconds, in order. The quick search
// counts the last day (86400 s) with the same query before it asks its span.
std::vector<long long> QuerySpans(const testsupport::StandIn& server) {
    std::vector<long long> spans;
    for (const auto& r : server.Requests())
        if (r["path"].asString() == playbacktest::kRecordQuery) spans.push_back(QueryEnd(r) - QueryStart(r));
    return spans;
}

constexpr long long kDaySec = 86400;

// The last span search the stand-in saw (a recording query not counting the last day).
Json::Value LastSpanSearch(const testsupport::StandIn& server) {
    Json::Value last;
    for (const auto& r : server.Requests())
        if (r["path"].asString() == playbacktest::kRecordQuery && QueryEnd(r) - QueryStart(r) != kDaySec) last = r;
    return last;
}

int DayCounts(const testsupport::StandIn& server) {
    std::vector<long long> spans = QuerySpans(server);
    return static_cast<int>(std::count(spans.begin(), spans.end(), kDaySec));
}

int SpanSearches(const testsupport::StandIn& server) {
    return static_cast<int>(QuerySpans(server).size()) - DayCounts(server);
}

// Seconds between the start and end of the last span search the stand-in saw.
long long LastQuerySpan(const testsupport::StandIn& server) {
    Json::Value last = LastSpanSearch(server);
    return last.isNull() ? -1 : QueryEnd(last) - QueryStart(last);
}

}  // namespace

TEST_CASE("a device handed over from video browsing is selected and its recordings play") {
    playbacktest::RecordingServer recordings("smptebars");

    auto app = playbacktest::StartAppWithTree();
    DeviceInfo device;
    REQUIRE(app->Caches().FindDevice("34020000001320000001", device));
    CLXHFSetDlg::DropKeptSpan();
    int inUse = PanelMessagePool::InUse();
    SYSTEMTIME dayBefore{};
    ::GetLocalTime(&dayBefore);
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackTreePage* page = playbacktest::TreePageOf(*stage.panel);
        REQUIRE(page);
        // The span search starts at today 00:00:00 (it started a day back): the day the page
        // was made on, which is the day before or after it (a run across midnight).
        SYSTEMTIME start{}, dayAfter{};
        REQUIRE(::SendDlgItemMessageW(page->m_hWnd, IDC_PLAYBACK_TREE_START, DTM_GETSYSTEMTIME, 0,
                                      reinterpret_cast<LPARAM>(&start)) == GDT_VALID);
        ::GetLocalTime(&dayAfter);
        const auto sameDay = [&](const SYSTEMTIME& day) {
            return start.wYear == day.wYear && start.wMonth == day.wMonth && start.wDay == day.wDay;
        };
        CHECK((sameDay(dayBefore) || sameDay(dayAfter)));
        CHECK(start.wHour + start.wMinute + start.wSecond == 0);
        SpanAndBoxes messages;
        const CString& told = messages.told;
        // A pane chosen in video browsing or a channel-search preview goes through the same
        // holder: only the hand-over searches (each of these used to ask the span and search).
        DeviceInfo other;
        REQUIRE(app->Caches().FindDevice("34020000001320000004", other));
        REQUIRE(app->Caches().PostDeviceNodeEvent(other, kNodeSelected));
        REQUIRE(app->Caches().PostDeviceNodeEvent(other, kNodeToPreview));
        REQUIRE(app->Caches().PostDeviceNodeEvent(device, kNodeToPlayback));
        REQUIRE(PumpUntil([&] { return stage.panel->WindowPlays(0); }, playbacktest::kPlayMs));
        CHECK(told.IsEmpty());
        const DeviceInfo* selected = page->SelectedDevice();
        REQUIRE(selected);
        CHECK(selected->value == "34020000001320000001");
        CHECK(DayCounts(recordings.server) == 1);
        Screenshot("lxhf_hand_over_playing");
        // A device the tree does not hold selects nothing and searches nothing.
        CHECK(page->SelectDeviceAndSearch("34020000001320009999") == -1);
        CHECK(DayCounts(recordings.server) == 1);
        stage.panel->Command(kCmdStopAll, 0, 0);
    }
    CHECK(PanelMessagePool::InUse() == inUse);
    app.reset();
}

// Phone users were listed but dead: no hand-over, no quick search and "请选择设备或者用户节点！"
// for the span search.
TEST_CASE("a phone user handed over is selected and played; its span search lists its recordings") {
    playbacktest::RecordingServer recordings("smptebars");
    auto app = playbacktest::StartAppWithTree();
    const std::string phoneNumber = "34020000001370000201";   // 巡逻员王强
    DeviceInfo phone;
    REQUIRE(app->Caches().FindDeviceOrUser(phoneNumber, phone));
    CHECK(phone.deviceType == DeviceInfo::kPhoneType);
    CLXHFSetDlg::DropKeptSpan();
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackTreePage* page = playbacktest::TreePageOf(*stage.panel);
        REQUIRE(page);
        SpanAndBoxes messages;
        const CString& told = messages.told;
        // The hand-over: the phone user's node is selected and its quick search plays.
        REQUIRE(app->Caches().PostDeviceNodeEvent(phone, kNodeToPlayback));
        REQUIRE(PumpUntil([&] { return stage.panel->WindowPlays(0); }, playbacktest::kPlayMs));
        CHECK(told.IsEmpty());
        EquipNodeData* node = page->Tree().NodeData(page->Tree().GetSelectedItem());
        REQUIRE(node);
        CHECK(node->kind == EquipNodeKind::PhoneUser);
        CHECK(node->Number() == phoneNumber);
        // The last day counted by the phone user's number, with the recording query.
        bool asked = false;
        for (const auto& r : recordings.server.Requests())
            if (r["path"].asString() == playbacktest::kRecordQuery &&
                r["queryArgs"]["deviceid"].asString() == phoneNumber)
                asked = asked || QueryEnd(r) - QueryStart(r) == kDaySec;
        CHECK(asked);
        stage.panel->Command(kCmdStopAll, 0, 0);

        // The span search of the selected phone user: its recordings in the record list. They lie
        // 20 and 40 minutes back, before today's 00:00:00 just after midnight: the span starts
        // an hour back.
        SetPickerTime(page->GetDlgItem(IDC_PLAYBACK_TREE_START)->m_hWnd, time(nullptr) - 3600);
        const char* query = playbacktest::kRecordQuery;
        int before = recordings.server.CountRequests(query);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1054, BN_CLICKED), 0);
        REQUIRE(PumpUntil([&] { return recordings.server.CountRequests(query) > before; },
                          playbacktest::kPlayMs));
        Json::Value last;
        for (const auto& r : recordings.server.Requests())
            if (r["path"].asString() == query) last = r;
        CHECK(last["queryArgs"]["deviceid"].asString() == phoneNumber);
        REQUIRE(stage.panel->RecordList());
        CHECK(PumpUntil([&] { return stage.panel->RecordList()->RowCount() == 2; }, playbacktest::kPlayMs));
        CHECK(told.IsEmpty());
        Screenshot("lxhf_phone_user_span_search");
    }
    app.reset();
}

TEST_CASE("a double click on a device asks the span dialog unless a span was kept") {
    playbacktest::RecordingServer recordings("testsrc2");
    auto app = playbacktest::StartAppWithTree();
    CLXHFSetDlg::DropKeptSpan();
    int inUse = PanelMessagePool::InUse();
    const char* camera = "34020000001320000001";
    int shown = 0;
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackTreePage* page = playbacktest::TreePageOf(*stage.panel);
        REQUIRE(page);
        REQUIRE(page->SelectDevice(camera));
        // Cancelled: the count was asked, no recordings are searched, nothing plays.
        {
            ModalDriver cancel([&](HWND dlg) {
                if (!IsSpanDialog(dlg)) return true;
                ++shown;
                AnswerSpan(dlg, 0, false, IDCANCEL);
                return false;
            });
            DoubleClick(*page);
        }
        CHECK(shown == 1);
        CHECK(DayCounts(recordings.server) == 1);
        CHECK(SpanSearches(recordings.server) == 0);
        CHECK_FALSE(stage.panel->WindowPlays(0));
        // "2小时" around a quarter of an hour ago, kept: it ends now and the first piece plays.
        long long before = time(nullptr);
        {
            ModalDriver pick([&](HWND dlg) {
                if (!IsSpanDialog(dlg)) return true;
                ++shown;
                AnswerSpan(dlg, 2, true, IDOK);
                return false;
            });
            DoubleClick(*page);
        }
        CHECK(shown == 2);
        REQUIRE(SpanSearches(recordings.server) == 1);
        // From 75 minutes before the dialog opened up to the answer.
        Json::Value search = LastSpanSearch(recordings.server);
        playbacktest::CheckDialogSpan(QueryStart(search), QueryEnd(search), before, time(nullptr), 4500);
        REQUIRE(PumpUntil([&] { return stage.panel->WindowPlays(0); }, playbacktest::kPlayMs));
        stage.panel->Command(kCmdStopAll, 0, 0);
    }
    CHECK(CLXHFSetDlg::HasKeptSpan());
    {
        // A new tree with the span kept: no dialog, the kept two hours up to now.
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackTreePage* page = playbacktest::TreePageOf(*stage.panel);
        REQUIRE(page);
        REQUIRE(page->SelectDevice(camera));
        ModalDriver watch([&](HWND dlg) {
            if (IsSpanDialog(dlg)) {
                ++shown;
                ::PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
            }
            return true;
        });
        DoubleClick(*page);
        CHECK(shown == 2);
        REQUIRE(SpanSearches(recordings.server) == 2);
        CHECK(LastQuerySpan(recordings.server) == 7200);
        REQUIRE(PumpUntil([&] { return stage.panel->WindowPlays(0); }, playbacktest::kPlayMs));
        Screenshot("lxhf_double_click_kept_span");
        stage.panel->Command(kCmdStopAll, 0, 0);
    }
    CLXHFSetDlg::DropKeptSpan();
    CHECK(PanelMessagePool::InUse() == inUse);
    app.reset();
}

namespace {

// The device numbers of a district's device nodes, in display order.
std::vector<std::string> DevicesUnder(CEquipmentTree& tree, HTREEITEM district) {
    std::vector<std::string> numbers;
    for (HTREEITEM item = tree.GetChildItem(district); item; item = tree.GetNextSiblingItem(item)) {
        EquipNodeData* node = tree.NodeData(item);
        if (node && node->kind == EquipNodeKind::Device) numbers.push_back(node->As<DeviceInfo>()->value);
    }
    return numbers;
}

}  // namespace

TEST_CASE("the playback tree finds by its search box, merges the session's device changes in place "
          "and switches between cloud and local recordings") {
    testsupport::StandIn server;
    playbacktest::LogInThrough(server);
    auto app = playbacktest::StartAppWithTree();
    int inUse = PanelMessagePool::InUse();
    {
        playbacktest::Stage<CLXHFPanel> stage;
        PlaybackTreePage* page = playbacktest::TreePageOf(*stage.panel);
        REQUIRE(page);
        CEquipmentTree& tree = page->Tree();

        // The search box ("请输入关键字"): Enter finds the next node holding the text.
        REQUIRE(page->GetDlgItem(IDC_PLAYBACK_TREE_FIND));
        page->SearchBox().Edit().m_hintShown = FALSE;   // as the operator's click into the box
        page->SearchBox().Edit().SetWindowText(L"坊");
        REQUIRE(WindowText(page->SearchBox().Edit().m_hWnd) == L"坊");
        NMHDR enter{page->SearchBox().m_hWnd, IDC_PLAYBACK_TREE_FIND, plixLookUpCtrl::kNotifyEnter};
        page->SendMessage(WM_NOTIFY, IDC_PLAYBACK_TREE_FIND, reinterpret_cast<LPARAM>(&enter));
        CHECK(tree.GetItemText(tree.GetSelectedItem()) == L"三坊七巷社区");
        page->SendMessage(WM_NOTIFY, IDC_PLAYBACK_TREE_FIND, reinterpret_cast<LPARAM>(&enter));
        CHECK(tree.GetItemText(tree.GetSelectedItem()) == L"衣锦坊");
        page->SendMessage(WM_NOTIFY, IDC_PLAYBACK_TREE_FIND, reinterpret_cast<LPARAM>(&enter));
        CHECK(tree.GetItemText(tree.GetSelectedItem()) == L"文儒坊");
        page->SearchBox().Edit().SetWindowText(L"没有这个名字");
        CHECK_FALSE(page->FindInTree());
        CHECK(tree.GetItemText(tree.GetSelectedItem()) == L"文儒坊");

        // Device changes come from the session as the main frame's poll merges them.
        REQUIRE(page->SelectDevice("34020000001320000004"));
        HTREEITEM lane = tree.GetParentItem(tree.GetSelectedItem());
        const std::string south = "34020000001320000004", yijin = "34020000001320000005", wenru = "34020000001320000006";
        REQUIRE(DevicesUnder(tree, lane) == std::vector<std::string>{south, yijin, wenru});
        auto change = [&](const std::string& number, int online, const std::string& name) {
            DeviceInfo device;
            REQUIRE(app->Caches().FindDevice(number, device));
            device.online = online;
            CString wide;
            if (!name.empty()) device.name = WideToAnsi(Utf8ToCString(wide, name.c_str()));
            DeviceChanges changes;
            changes.devices.push_back(device);
            REQUIRE(app->Caches().MergeDeviceChanges(changes) == 1);
        };
        // The root counts the devices; an online change moves its counts.
        auto count = [&](const wchar_t* label) {
            CString text = tree.GetItemText(tree.GetRootItem());
            int at = text.Find(label);
            return at < 0 ? -1 : _wtoi(text.Mid(at + lstrlenW(label)));
        };
        const int total = count(L"(总数:"), online = count(L"/在线数:");
        REQUIRE(total > 0);
        REQUIRE(online > 0);
        CHECK(count(L"/离线数:") == total - online);
        // Going offline: after the last node before the first offline device; still selected.
        change(south, 0, "");
        REQUIRE(PumpUntil([&] { return DevicesUnder(tree, lane) == std::vector<std::string>{yijin, south, wenru}; }));
        CHECK(count(L"/在线数:") == online - 1);
        CHECK(count(L"/离线数:") == total - online + 1);
        const DeviceInfo* selected = page->SelectedDevice();
        REQUIRE(selected);
        CHECK(selected->value == south);
        // Coming online: in front of the first offline device.
        change(wenru, 1, "");
        REQUIRE(PumpUntil([&] { return DevicesUnder(tree, lane) == std::vector<std::string>{yijin, wenru, south}; }));
        CHECK(count(L"/在线数:") == online);
        // A new name relabels the node where it stands.
        change(yijin, 1, "衣锦坊北口");
        REQUIRE(PumpUntil([&] { return tree.GetItemText(tree.GetChildItem(lane)) == L"衣锦坊北口"; }));
        CHECK(DevicesUnder(tree, lane) == std::vector<std::string>{yijin, wenru, south});
        Screenshot("lxhf_tree_merged_changes");

        // The time fields are date-time pickers: today from 00:00:00 up to now (they started a day
        // back); "忽略时间" turns them off.
        HWND start = page->GetDlgItem(IDC_PLAYBACK_TREE_START)->m_hWnd;
        WCHAR kind[64] = {};
        ::GetClassNameW(start, kind, 64);
        CHECK(CString(kind) == L"SysDateTimePick32");
        REQUIRE(page->StartText().size() == 19);
        long long day = ParseDateTime(page->EndText().c_str()) - ParseDateTime(page->StartText().c_str());
        CHECK(page->StartText().substr(11) == "00:00:00");
        CHECK(day >= 0);
        CHECK(day < 86400);
        CWnd* ignore = page->GetDlgItem(1189);
        ignore->SendMessage(BM_SETCHECK, BST_CHECKED, 0);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1189, BN_CLICKED), reinterpret_cast<LPARAM>(ignore->m_hWnd));
        CHECK_FALSE(::IsWindowEnabled(start));
        CHECK(page->StartText().empty());
        CHECK(page->EndText().empty());
        ignore->SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1189, BN_CLICKED), reinterpret_cast<LPARAM>(ignore->m_hWnd));
        CHECK(::IsWindowEnabled(start));

        // "云录像" at start; "本地录像" shows the three local kinds and the button opens the
        // finished downloads.
        CHECK(page->IsDlgButtonChecked(IDC_PLAYBACK_TREE_CLOUD) == BST_CHECKED);
        CHECK_FALSE(page->GetDlgItem(IDC_PLAYBACK_TREE_NVR)->IsWindowVisible());
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAYBACK_TREE_LOCAL, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(IDC_PLAYBACK_TREE_LOCAL)->m_hWnd));
        CHECK(page->LocalMode());
        for (UINT id : {IDC_PLAYBACK_TREE_PLATFORM, IDC_PLAYBACK_TREE_NVR, IDC_PLAYBACK_TREE_IPC})
            CHECK(page->GetDlgItem(id)->IsWindowVisible());
        Screenshot("lxhf_tree_local_mode");
        page->SendMessage(WM_COMMAND, MAKEWPARAM(1054, BN_CLICKED), 0);
        Pump();
        CHECK_FALSE(page->IsWindowVisible());   // the download list's page is shown instead
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAYBACK_TREE_CLOUD, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(IDC_PLAYBACK_TREE_CLOUD)->m_hWnd));
        CHECK_FALSE(page->LocalMode());
        CHECK_FALSE(page->GetDlgItem(IDC_PLAYBACK_TREE_NVR)->IsWindowVisible());
    }
    CHECK(PanelMessagePool::InUse() == inUse);
    app.reset();
}
