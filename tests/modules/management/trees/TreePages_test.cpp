// Every module's device tree page on real windows against the stand-in, as one table: each
// shows the session's tree, follows what the platform changed after one poll of the main
// frame's change poll (device and district renamed, a device offline and into alarm) or the
// reload it starts (a phone user added), keeps the marks of a playing camera over a refresh,
// and shows its own text when the tree could not be loaded.
#include <json/json.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/TextConvert.h"
#include "modules/management/JbglPanel.h"
#include "modules/management/MapEquipmentPane.h"
#include "modules/management/TVWallDraftPage.h"
#include "modules/management/TVWallPages.h"
#include "modules/management/YwglLeft.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackPanes.h"
#include "modules/preview/CSPYLDlgLeft_Equipment.h"
#include "modules/preview/SpylLeftPages.h"
#include "resources/widgets_res.h"
#include "resources/tvwall_res.h"
#include "shell/AppMessages.h"
#include "shell/CLumarisApp.h"
#include "shell/DeviceTreeRoot.h"
#include "shell/LeftPanelHostCaches.h"
#include "shell/LeftPanelPages.h"
#include "shell/LeftTabPanel.h"
#include "shell/SessionCaches.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/modules/playback/StandInSession.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/RecordBinding.h"
#include "widgets/plixTabPanel.h"

using namespace widgettest;

namespace {

constexpr UINT MSG_TEST_POLLED = WM_APP + 0x3A1;
constexpr DWORD kFollowMs = 20000;

const std::string kGate = "34020000001320000001";       // 东街口大门, online, in 东街街道
const std::string kChannelOne = "34020000001310000001";  // 通道一 门厅, of 东街录像机
const std::string kSouthLane = "34020000001320000004";  // 南后街口, online, no alarm
const std::string kEastStreet = "35010201";             // 东街街道
const std::string kSouthStreet = "35010202";            // 南街街道
const std::string kNewPhone = "34020000001370000204";
constexpr const char* kTreePath = "/api/mobrix/cameraTree";

// Whatever a page sends its panel is taken and forgotten.
class QuietView : public CPanelView {
public:
    QuietView() : CPanelView(PanelViewKind::MAP_LEFT) {}
    CWnd* GetWnd() override { return nullptr; }
    int SendCommand(int, UINT_PTR, LPARAM, viewMsgCB*) override { return 0; }
};

// The main frame's change poll, once: the polled tree is compared with the session's and the
// changes merged (or a reload started), as CMainFrame does on its timer.
class PollWindow : public CWnd {
public:
    explicit PollWindow(SessionCaches& caches) : m_caches(caches) {
        REQUIRE(CreateEx(0, AfxRegisterWndClass(0), L"poll", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    }
    ~PollWindow() override { DestroyWindow(); }
    void PollOnce() {
        m_done = false;
        REQUIRE(m_caches.PollDeviceTree(m_hWnd, MSG_TEST_POLLED));
        REQUIRE(PumpUntil([&] { return m_done; }, kFollowMs));
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override {
        if (message != MSG_TEST_POLLED) return CWnd::WindowProc(message, wp, lp);
        auto* polled = reinterpret_cast<Receiver*>(wp);
        if (polled && polled->IsSuccess()) m_caches.ApplyPolledTree(*polled);
        if (polled) {
            polled->ReleaseAll();
            delete polled;
        }
        m_done = true;
        return 0;
    }

private:
    SessionCaches& m_caches;
    bool m_done = false;
};

CString Wide(const wchar_t* text) { return CString(text); }

// The first item, in tree order, that passes.
HTREEITEM FindItem(CEquipmentTree& tree, const std::function<bool(HTREEITEM)>& match, HTREEITEM first) {
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        if (match(item)) return item;
        if (HTREEITEM inner = FindItem(tree, match, tree.GetChildItem(item))) return inner;
    }
    return nullptr;
}

HTREEITEM FindText(CEquipmentTree& tree, const CString& text) {
    return FindItem(tree, [&](HTREEITEM i) { return tree.GetItemText(i) == text; }, tree.GetRootItem());
}

HTREEITEM FindNumber(CEquipmentTree& tree, const std::string& number) { return tree.FindDeviceItem(number); }

// The mouse's double click on the middle of an item's text.
void DoubleClickItem(CEquipmentTree& tree, HTREEITEM item) {
    CRect text;
    REQUIRE(tree.GetItemRect(item, &text, TRUE));
    tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(text.CenterPoint().x, text.CenterPoint().y));
}

// What the table knows of a page: where its tree is, what it shows and how it marks a camera.
struct TreePage {
    const char* name;
    std::function<CEquipmentTree*()> tree;
    bool devices = true;     // shows the cameras
    bool districts = true;   // shows the districts
    bool users = false;      // shows the phone users
    bool alarmsOnly = false; // shows only the devices in alarm
    bool counts = false;     // its root counts the devices
    // Marks the camera as a playing window does through the page's reflector, with the state
    // of the command; null: no marks.
    std::function<void(const DeviceInfo& camera, int state)> mark;
    CString markText;        // what state 3 (playing) shows
    CString failureText = L"获取设备树失败";
    // What the page shows for the states of a window that pauses and stops (the last mark
    // stays on the camera): (state, side text).
    std::vector<std::pair<int, CString>> markSteps;
};

// The steps of a playing window, as the pages' reflectors show them.
std::vector<std::pair<int, CString>> MarkSteps(const wchar_t* playing, const wchar_t* paused, int stopped) {
    return {{4, paused}, {stopped, L""}, {3, playing}};
}

// Every tree page, made under one window as their panels make them.
struct Pages {
    QuietView view;
    CWnd host;
    std::unique_ptr<playbacktest::Stage<CLXHFPanel>> playback;
    std::unique_ptr<playbacktest::Stage<CMTGLPanel>> media;
    std::vector<std::unique_ptr<CWnd>> owned;
    CSPYLDlgLeft_Equipment* preview = nullptr;
    CSPYLDlgLeft_Account* phones = nullptr;
    CTVWallDlgLeft_Equipment* tvwall = nullptr;
    CYWGLDlgLeft_Equipment* business = nullptr;
    CJBGLDlgLeft_Equipent* alarms = nullptr;
    CMapDlgLeft_Equipment* mapDevices = nullptr;
    CMapDlgLeft_AlarmEqpt* mapAlarms = nullptr;
    TVWallDraftStore drafts{nullptr};
    std::unique_ptr<CTvWallDraftSetDlg> draft;
    std::vector<TreePage> table;

    Pages() {
        EnsureSkin();
        playback = std::make_unique<playbacktest::Stage<CLXHFPanel>>();
        media = std::make_unique<playbacktest::Stage<CMTGLPanel>>();
        REQUIRE(host.CreateEx(0, AfxRegisterWndClass(0), L"pages", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(0, 0, 1280, 800), nullptr, 0));
        auto page = [&](auto& p) { return p.CreatePage(&host); };
        auto pane = [&](auto& p) { return p.CreatePane(&host, 0); };
        preview = Keep(std::make_unique<CSPYLDlgLeft_Equipment>(&view), page);
        phones = Keep(std::make_unique<CSPYLDlgLeft_Account>(&view), page);
        phones->SendMessage(MSG_TAB_SELECTED, 0, 0);
        tvwall = Keep(std::make_unique<CTVWallDlgLeft_Equipment>(&view), page);
        LeftPageEntry entry{};
        business = Made<CYWGLDlgLeft_Equipment>(CYWGLDlgLeft_Equipment::Make(&view, &host, entry, 0));
        alarms = Made<CJBGLDlgLeft_Equipent>(CJBGLDlgLeft_Equipent::Make(&view, &host, entry, 0));
        mapDevices = Keep(std::make_unique<CMapDlgLeft_Equipment>(&view), pane);
        mapAlarms = Keep(std::make_unique<CMapDlgLeft_AlarmEqpt>(&view), pane);
        draft = std::make_unique<CTvWallDraftSetDlg>(drafts, L"operator", &host);
        REQUIRE(draft->Create(IDD_TVWALL_DRAFT_SET, &host));
        int x = 0;
        for (CWnd* each : std::initializer_list<CWnd*>{preview, phones, tvwall, business, alarms, mapDevices,
                                                        mapAlarms}) {
            each->SetWindowPos(nullptr, x, 0, 180, 800, SWP_NOZORDER | SWP_SHOWWINDOW);
            x += 182;
        }
        PlaybackTreePage* lxhf = playbacktest::TreePageOf(*playback->panel);
        PlaybackTreePage* mtgl = playbacktest::TreePageOf(*media->panel);
        REQUIRE(lxhf);
        REQUIRE(mtgl);
        auto reflect = [](PlaybackTreePage* page) {
            return [page](const DeviceInfo& camera, int state) {
                RecordBinding binding;
                binding.device = camera;
                binding.hasDevice = true;
                page->OnCommandResult(0, &binding, state);
            };
        };
        const auto playbackSteps = MarkSteps(L"回放中", L"回放暂停中", 6);
        const auto previewSteps = MarkSteps(L"预览中", L"预览暂停中", 5);
        const auto tvwallSteps = MarkSteps(L"预览中", L"预览暂停中", 6);
        table = {
            {"video browsing's devices", [=] { return &preview->Tree(); }, true, true, true, false, true,
             [=](const DeviceInfo& camera, int state) { preview->ShowState(state, camera, 0); }, L"预览中",
             L"获取设备树失败,双击重新获取", previewSteps},
            {"video browsing's phone users", [=] { return &phones->Tree(); }, false, false, true},
            {"recording playback", [=] { return &lxhf->Tree(); }, true, true, true, false, true,
             reflect(lxhf), L"回放中", L"获取设备树失败", playbackSteps},
            {"media management", [=] { return &mtgl->Tree(); }, true, true, true, false, true, reflect(mtgl),
             L"回放中", L"获取设备树失败", playbackSteps},
            {"business management", [=] { return &business->Tree(); }, true, true, true, false, true},
            {"alarms", [=] { return &alarms->Tree(); }},
            {"the map's devices", [=] { return &mapDevices->Tree(); }, true, true, true, false, true},
            {"the map's alarms", [=] { return &mapAlarms->Tree(); }, true, true, false, true},
            {"the TV wall", [=] { return &tvwall->Tree(); }, true, true, false, false, false,
             [=](const DeviceInfo& camera, int state) {
                 DeviceInfo copy = camera;
                 tvwall->Reflector().OnCommandResult(0, &copy, state);
             },
             L"预览中", L"获取设备树失败", tvwallSteps},
            {"the TV wall's draft", [=] { return &draft->Tree(); }, true, true, false, false, false, nullptr,
             L"", L"获取用户节点失败"},
        };
        Pump();
    }
    ~Pages() {
        draft->DestroyWindow();
        for (auto& page : owned) page->DestroyWindow();
        owned.clear();
        host.DestroyWindow();
        media.reset();
        playback.reset();
        Pump();
    }
    template <typename Page, typename Create>
    Page* Keep(std::unique_ptr<Page> page, Create create) {
        REQUIRE(create(*page));
        Page* raw = page.get();
        owned.push_back(std::move(page));
        return raw;
    }
    template <typename Page>
    Page* Made(std::unique_ptr<CWnd> page) {
        REQUIRE(page);
        Page* raw = dynamic_cast<Page*>(page.get());
        REQUIRE(raw);
        owned.push_back(std::move(page));
        return raw;
    }
};

std::string Body(const Json::Value& value) { return Json::FastWriter().write(value); }

void StandInCall(testsupport::StandIn& server, const std::string& path, const Json::Value& body) {
    Json::Value reply = server.OperatorCall(path, body);
    REQUIRE(reply["code"].asInt() == 1);
}

void StandInControl(testsupport::StandIn& server, const std::string& path, const Json::Value& body) {
    std::string text = Body(body);
    bool ok = false;
    server.Exchange(path, &text, &ok);
    REQUIRE(ok);
}

// The root text a page that counts shows for the session's tree now.
CString CountsText(SessionCaches& caches) {
    std::vector<DistrictInfo> tree;
    REQUIRE(caches.LockDeviceTree(tree) == DeviceTreeState::Ready);
    DeviceCounts counts = CountDevices(tree);
    return DeviceTreeRoot{CurrentSession().tenantName, counts.total, counts.online}.Text();
}

DeviceInfo Camera(SessionCaches& caches, const std::string& number) {
    DeviceInfo device;
    REQUIRE(caches.FindDevice(number, device));
    return device;
}

// Waits until every page of the table passes check; a failure names the page. The pages follow
// the same session: they share one deadline, and a page that fails costs the rest no wait.
// waitMs 0: the pages must pass now (what a page does at once).
void EveryPage(const std::vector<TreePage>& table, const char* what,
               const std::function<bool(const TreePage&, CEquipmentTree&)>& check, DWORD waitMs = kFollowMs) {
    const DWORD start = ::GetTickCount();
    for (const TreePage& page : table) {
        CEquipmentTree& tree = *page.tree();
        const DWORD spent = ::GetTickCount() - start;
        if (PumpUntil([&] { return check(page, tree); }, spent < waitMs ? waitMs - spent : 0)) continue;
        std::string texts;
        FindItem(tree, [&](HTREEITEM i) {
            CString side;
            texts += WideToUtf8(tree.GetItemText(i));
            if (tree.GetItemSideText(i, side)) texts += std::string("[") + WideToUtf8(side) + "]";
            texts += "; ";
            return false;
        }, tree.GetRootItem());
        std::string failed = std::string(what) + ": " + page.name + " shows " + texts;
        FAIL_CHECK(failed);
    }
}

bool SideTextIs(CEquipmentTree& tree, const CString& text) {
    HTREEITEM item = FindNumber(tree, kGate);
    CString side;
    tree.GetItemSideText(item, side);
    return item && side == text;
}

bool MarkShown(const TreePage& page, CEquipmentTree& tree) {
    return !page.mark || SideTextIs(tree, page.markText);
}

// The client logged in through server, its device tree and phone users loaded.
auto StartLoaded(testsupport::StandIn& server) {
    playbacktest::LogInThrough(server);
    auto app = playbacktest::StartAppWithTree();
    SessionCaches& caches = app->Caches();
    REQUIRE(caches.RefreshTalkInfo() == 1);
    REQUIRE(PumpUntil([&] { return !caches.m_talkInfo->IsLoading(); }, kFollowMs));
    return app;
}

}  // namespace

TEST_CASE("every tree page follows renames, states and new phone users, and keeps its marks") {
    testsupport::StandIn server;
    auto app = StartLoaded(server);
    SessionCaches& caches = app->Caches();
    {
        Pages pages;
        EveryPage(pages.table, "the tree shows", [](const TreePage& page, CEquipmentTree& tree) {
            if (page.alarmsOnly) return FindText(tree, L"衣锦坊") != nullptr;
            return page.devices ? FindNumber(tree, kGate) != nullptr : FindText(tree, L"巡逻员王强") != nullptr;
        });
        DeviceInfo gate = Camera(caches, kGate);
        for (const TreePage& page : pages.table)
            if (page.mark) page.mark(gate, 3);
        EveryPage(pages.table, "marked", MarkShown, 0);
        // A window pauses, stops and plays again: each state replaces the mark before it.
        for (size_t step = 0; step < 3; ++step) {
            CAPTURE(step);
            for (const TreePage& page : pages.table)
                if (page.mark) page.mark(gate, page.markSteps.at(step).first);
            EveryPage(pages.table, "the mark changed", [&](const TreePage& page, CEquipmentTree& tree) {
                return !page.mark || SideTextIs(tree, page.markSteps.at(step).second);
            }, 0);
        }

        // The platform renames a device and a district, and a camera goes offline into alarm;
        // the next poll merges them and every page shows them.
        // The pages that list the recorder's channels follow a renamed channel too.
        std::set<std::string> channelPages;
        for (const TreePage& page : pages.table)
            if (FindText(*page.tree(), L"通道一 门厅")) channelPages.insert(page.name);
        CHECK(channelPages.size() >= 2);
        Json::Value channel;
        channel["deviceNum"] = kChannelOne;
        channel["newName"] = WideToUtf8(L"通道一 大堂");
        StandInCall(server, "/district/renameDevice", channel);
        Json::Value rename;
        rename["deviceNum"] = kGate;
        rename["newName"] = WideToUtf8(L"东街口大门甲");
        StandInCall(server, "/district/renameDevice", rename);
        Json::Value district;
        district["id"] = kEastStreet;
        district["newName"] = WideToUtf8(L"东街片区");
        StandInCall(server, "/district/rename", district);
        Json::Value state;
        state["deviceNum"] = kSouthLane;
        state["online"] = 0;
        state["alarmStatus"] = 1;
        StandInControl(server, "/standin/deviceState", state);
        PollWindow poll(caches);
        poll.PollOnce();
        const CString counts = CountsText(caches);
        EveryPage(pages.table, "after one poll", [&](const TreePage& page, CEquipmentTree& tree) {
            if (page.devices && !page.alarmsOnly &&
                (!FindText(tree, L"东街口大门甲") || FindText(tree, L"东街口大门")))
                return false;
            if (page.districts && !page.alarmsOnly && !FindText(tree, L"东街片区")) return false;
            if (channelPages.count(page.name) && (!FindText(tree, L"通道一 大堂") || FindText(tree, L"通道一 门厅")))
                return false;
            if (page.devices) {
                HTREEITEM lane = FindNumber(tree, kSouthLane);
                const DeviceInfo* d = lane ? tree.NodeData(lane)->As<DeviceInfo>() : nullptr;
                if (!d || d->online != 0 || d->alarmStatus != 1) return false;
            }
            if (page.counts && tree.GetItemText(tree.GetRootItem()) != counts) return false;
            return MarkShown(page, tree);
        });
        Screenshot("tree_pages_after_poll");

        // A phone user joins: the poll does not know him, and the reload it starts brings him.
        Json::Value phone;
        phone["district"] = kSouthStreet;
        phone["accountId"] = 204;
        phone["accountNum"] = kNewPhone;
        phone["realName"] = WideToUtf8(L"网格员赵六");
        phone["online"] = 1;
        StandInControl(server, "/standin/phoneUser", phone);
        poll.PollOnce();
        EveryPage(pages.table, "after the reload", [&](const TreePage& page, CEquipmentTree& tree) {
            bool listed = FindText(tree, L"网格员赵六") != nullptr;
            if (listed != page.users) return false;
            if (page.devices && !page.alarmsOnly && !FindText(tree, L"东街口大门甲")) return false;
            return MarkShown(page, tree);
        });

        // The left panels' refresh loads the whole tree again: the marks stay.
        REQUIRE(caches.RefreshDeviceTree(nullptr) == 1);
        REQUIRE(PumpUntil([&] { return !caches.m_deviceTree->IsLoading(); }, kFollowMs));
        Pump();
        EveryPage(pages.table, "after a refresh", [&](const TreePage& page, CEquipmentTree& tree) {
            return MarkShown(page, tree) && (!page.devices || page.alarmsOnly || FindText(tree, L"东街口大门甲"));
        });
        Screenshot("tree_pages_after_refresh");
    }
    app.reset();
}

TEST_CASE("every tree page shows its text when the tree cannot be loaded, loads again on a double "
          "click on it, and fills from the next poll the platform answers") {
    testsupport::StandIn server;
    playbacktest::LogInThrough(server);
    Json::Value fault;
    fault["kind"] = "code0";
    fault["path"] = kTreePath;
    fault["count"] = -1;
    REQUIRE(server.Fault(fault));
    auto app = playbacktest::StartAppWithTree();
    SessionCaches& caches = app->Caches();
    std::vector<DistrictInfo> none;
    REQUIRE(caches.LockDeviceTree(none) == DeviceTreeState::Failed);
    {
        Pages pages;
        for (const TreePage& page : pages.table) {
            if (!page.devices) continue;   // the phone users come from their own list
            std::string name = page.name;
            CAPTURE(name);
            CEquipmentTree& tree = *page.tree();
            HTREEITEM only = tree.GetRootItem();
            REQUIRE(only);
            CHECK(tree.GetItemText(only) == page.failureText);
            CHECK_FALSE(tree.GetNextSiblingItem(only));
            CHECK_FALSE(tree.GetChildItem(only));
        }
        Screenshot("lxhf_tree_failed");

        // A double click on the text asks for the tree again, on every page (only playback's and
        // video browsing's did; business management's answered with a box), and the text comes
        // back when the platform still refuses.
        std::string boxes;
        ModalDriver answer([&](HWND dialog) {
            if (dialog && ::GetDlgItem(dialog, IDC_MSG_TEXT) && ::IsWindowEnabled(dialog)) {
                boxes += std::string(WideToUtf8(WindowText(::GetDlgItem(dialog, IDC_MSG_TEXT)))) + "; ";
                ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                ::EnableWindow(dialog, FALSE);
            }
            return true;
        });
        for (const TreePage& page : pages.table) {
            if (!page.devices) continue;
            std::string name = page.name;
            CAPTURE(name);
            CEquipmentTree& tree = *page.tree();
            const int asked = server.CountRequests(kTreePath);
            DoubleClickItem(tree, tree.GetRootItem());
            const bool loading = tree.GetItemText(tree.GetRootItem()) == L"正在准备数据";
            CHECK(loading);
            if (!loading) continue;
            CHECK(PumpUntil([&] { return server.CountRequests(kTreePath) == asked + 1; }, kFollowMs));
            // Every page hears how that load ended before the next double click: one told later
            // shows "正在准备数据" meanwhile, which is not the failure text.
            REQUIRE(PumpUntil([&] { return !caches.m_deviceTree->IsLoading(); }, kFollowMs));
            EveryPage(pages.table, "after a refused retry", [](const TreePage& each, CEquipmentTree& other) {
                return !each.devices || other.GetItemText(other.GetRootItem()) == each.failureText;
            });
        }
        CHECK(boxes == "");

        // The platform answers again: the main frame's next poll loads the tree into every page.
        REQUIRE(server.Reset());
        PollWindow poll(caches);
        poll.PollOnce();
        EveryPage(pages.table, "after the poll", [](const TreePage& page, CEquipmentTree& each) {
            return !page.devices || page.alarmsOnly ? true : FindNumber(each, kGate) != nullptr;
        });
    }
    app.reset();
}

// A refused refresh in playback used to show two identical boxes and leave the session without a
// tree: business management, opened afterwards, showed only "获取设备树失败" for good.
TEST_CASE("a refresh the platform refuses says so once, and every page, also one opened afterwards, "
          "shows the devices") {
    testsupport::StandIn server;
    auto app = StartLoaded(server);
    SessionCaches& caches = app->Caches();
    LeftPanelHostCaches host(caches, false);
    SetLeftPanelHost(&host);
    std::vector<CString> boxes;
    std::set<HWND> answered;
    ModalDriver answer([&](HWND dialog) {
        if (dialog && ::GetDlgItem(dialog, IDC_MSG_TEXT) && answered.insert(dialog).second) {
            boxes.push_back(WindowText(::GetDlgItem(dialog, IDC_MSG_TEXT)));
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
        return true;
    });
    {
        playbacktest::Stage<CMTGLPanel> media;
        playbacktest::Stage<CLXHFPanel> playback;
        auto leftOf = [](PlaybackPanel& panel) {
            auto* left = dynamic_cast<LeftTabPanel*>(panel.LeftView()->GetWnd());
            REQUIRE(left);
            return left;
        };
        // Media management's tree was refreshed before, with success.
        leftOf(*media.panel)->Refresh();
        REQUIRE(PumpUntil([&] { return server.CountRequests(kTreePath) == 2; }, kFollowMs));
        REQUIRE(PumpUntil([&] { return !caches.m_deviceTree->IsLoading(); }, kFollowMs));
        CEquipmentTree& played = playbacktest::TreePageOf(*playback.panel)->Tree();
        REQUIRE(PumpUntil([&] { return FindNumber(played, kGate) != nullptr; }, kFollowMs));

        Json::Value refused;
        refused["kind"] = "close";
        refused["path"] = kTreePath;
        refused["count"] = 1;
        REQUIRE(server.Fault(refused));
        leftOf(*playback.panel)->Refresh();
        REQUIRE(PumpUntil([&] { return !boxes.empty() && !ActiveDialog(); }, kFollowMs));
        CHECK_FALSE(caches.m_deviceTree->IsLoading());
        Pump();   // a second box would have been posted with the first
        std::string told;
        for (const CString& box : boxes) told += std::string(WideToUtf8(box)) + "; ";
        CAPTURE(told);
        CHECK(boxes == std::vector<CString>{L"设备树数据获取失败"});
        CHECK(FindNumber(played, kGate) != nullptr);

        Pages later;
        EveryPage(later.table, "opened after the refused refresh", [](const TreePage& page, CEquipmentTree& tree) {
            if (page.alarmsOnly) return FindText(tree, L"衣锦坊") != nullptr;
            return page.devices ? FindNumber(tree, kGate) != nullptr : FindText(tree, L"巡逻员王强") != nullptr;
        });
        Screenshot("tree_pages_after_refused_refresh");
    }
    SetLeftPanelHost(nullptr);
    app.reset();
}
