/*
 * Hosts the map page in a browser view and relays requests between it, the device trees and the
 * other modules. Requests arrive as records in window messages, which WindowProc unpacks and
 * RunCommand sorts by code. Page calls take the same road: the view passes the page's JSON up as a
 * command, which is parsed, checked against the panel's markers and carried out through
 * MapPanelActions. Markers go out once both they and the page are there, whichever comes first,
 * with a timer closing the gap.
 */
#include "modules/management/MapPanel.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "common/RunLog.h"
#include "modules/management/MapEquipmentPane.h"
#include "modules/management/MapText.h"
#include "platform/Path.h"
#include "shell/CMainDlgBar.h"
#include "shell/DeviceNodeAction.h"
#include "shell/DeviceTreeReaders.h"
#include "shell/LocalDatabase.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "sqlite/CDbSQLite.h"
#include "widgets/MessageDlg.h"

namespace {

using maptext::Narrow;
using maptext::Wide;

constexpr UINT kMapViewId = 4301;
const wchar_t kMapCaption[] = L"电子地图！";
const wchar_t kDroppedFiles[] = L"文件：";
const wchar_t kNotLoaded[] = L"地图未加载完毕！";
const wchar_t kNodeMissing[] = L"设备数据异常，请刷新后重试！";
const wchar_t kTipCaption[] = L"提示";

DeviceAlarmOpener g_alarmOpener = nullptr;

void LogMarkerUpdate(const std::string& id, const CString& status, bool called) {
    WriteRunLog(L"电子地图：标记 %s 状态 %s：%s", Wide(id, CP_ACP).GetString(), status.GetString(),
                called ? L"已更新" : L"页面未更新");
}

// The channel whose number is number, in walk order, as a device node.
bool FindChannel(const std::vector<DistrictInfo>& tree, const std::string& number, DeviceInfo& node) {
    return ForEachDevice(tree, [&](const DeviceInfo& device) {
        for (const DeviceCatalogInfo& channel : device.deviceCatalogs)
            if (channel.deviceNum == number) {
                node = DeviceInfo();
                node.FromCatalog(channel);
                return true;
            }
        return false;
    });
}

}  // namespace

void SetDeviceAlarmOpener(DeviceAlarmOpener opener) { g_alarmOpener = opener; }

void MapPanelActions::ShowNotice(const CString& caption, const CString& text, bool error) {
    ShowMessageDlg(caption, text, error);
}

bool MapPanelActions::OpenModule(int module) {
    CWnd* frame = AfxGetMainWnd();
    // The handler answers by writing through the pointer in lParam. SendMessage returns only after
    // that, so a local is enough; with no main window or no handler the -1 stays and the result is
    // false.
    int result = -1;
    if (frame && frame->m_hWnd) frame->SendMessage(MSG_OPEN_MODULE, (WPARAM)module, (LPARAM)&result);
    return result == 0;
}

bool MapPanelActions::PostDeviceNode(const DeviceInfo& node, int action) {
    SessionCaches* caches = CurrentCaches();
    return caches && caches->PostDeviceNodeEvent(node, action);
}

void MapPanelActions::ShowDeviceAlarms(CWnd* owner, const CString& deviceNum) {
    if (g_alarmOpener) {
        g_alarmOpener(owner, deviceNum);
        return;
    }
    WriteRunLog(L"电子地图：设备告警窗口未加载，设备 %s", deviceNum.GetString());
}

bool MapPanelActions::LoadDefaultPoint(CString& deviceNum, int& level) {
    CDbSQLite db;
    if (!db.Open(kLocalDatabaseFile)) return false;
    // The user name goes along with the request, so the point belongs to the signed-in user.
    return LocalDatabase(db).LoadMapDefaultPoint(CurrentSession().userName, deviceNum, level);
}

bool MapPanelActions::SaveDefaultPoint(const CString& deviceNum, int level) {
    CDbSQLite db;
    if (!db.Open(kLocalDatabaseFile)) return false;
    return LocalDatabase(db).SaveMapDefaultPoint(CurrentSession().userName, deviceNum, level);
}

bool MapPanelActions::FindNode(int deviceType, const std::string& number, DeviceInfo& node) {
    SessionCaches* caches = CurrentCaches();
    // A local tree: the finders below return pointers into it, so node is filled by copy before
    // the method returns. A tree that is not Ready counts as no match.
    std::vector<DistrictInfo> tree;
    if (number.empty() || !caches || caches->LockDeviceTree(tree) != DeviceTreeState::Ready) return false;
    // The type decides which records are searched. These two look at channels only and phone users
    // at accounts only, so an equal number on another kind of record is not taken for a match.
    if (deviceType == mapmarkers::kChannelTypeA || deviceType == mapmarkers::kChannelTypeB)
        return FindChannel(tree, number, node);
    if (deviceType == mapmarkers::kPhoneUserType) {
        const AccountInfo* user = FindTreeAccount(tree, number);
        if (!user) return false;
        node = DeviceInfo();
        node.FromAccount(*user);
        return true;
    }
    // Cameras and every other device by their own number (the platform's cameras are not all 132).
    const DeviceInfo* device = FindTreeDevice(tree, number);
    if (device) node = *device;
    return device != nullptr;
}

BEGIN_MESSAGE_MAP(CMapView, CVrnHtmlView)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMapView::CMapView(CPanelView* owner) : m_owner(owner) {
    m_caption = kMapCaption;
    m_contextMenuMode = 3;  // the browser's menu for selected text only
    AddExternal(L"WobbleWnd", [this](const std::vector<CString>&) {
        CWnd* frame = AfxGetMainWnd();
        if (frame) m_wobble.Start(this, frame->m_hWnd);
    });
    AddExternal(L"Exited", [this](const std::vector<CString>&) { OnShowMessage(L"My Function is Called", L"hah", MB_OK); });
    AddExternal(L"Test1", [this](const std::vector<CString>&) { OnShowMessage(L"My Test1 is Called", L"Test1", MB_OK); });
    AddExternal(L"CmdFromJs", [this](const std::vector<CString>& args) {
        // The first text is not used; the command travels as UTF-8 JSON.
        std::string json = args.size() > 1 ? Narrow(args[1], CP_UTF8) : std::string();
        // json is a local of this callback, so the receiver may use the pointer during the call
        // only and must copy what it keeps.
        m_owner->SendCommand(mapcmd::kPageCommand, (UINT_PTR)&json, 0, nullptr);
    });
}

// Makes the next finished document count as a first load, so a restarted page is announced again
// and gets its markers and default point anew.
void CMapView::OnPageRestarted() { m_firstLoad = true; }

void CMapView::OnDocumentComplete(const CString&) {
    // Further completions of a loaded page end here; otherwise each one would send the markers and
    // the default point again.
    if (!m_firstLoad) return;
    m_firstLoad = false;
    m_owner->SendCommand(mapcmd::kPageLoaded, 0, 0, nullptr);
}

// Files are taken with the move effect; anything else only the page may take.
DWORD CMapView::OnDragOver(const HtmlDrag& drag, DWORD keys, CPoint point) {
    return drag.files.empty() ? CVrnHtmlView::OnDragOver(drag, keys, point) : DROPEFFECT_MOVE;
}

DWORD CMapView::OnDrop(const HtmlDrag& drag, DWORD effect, CPoint point) {
    if (drag.files.empty()) return CVrnHtmlView::OnDrop(drag, effect, point);
    CString text = kDroppedFiles;
    for (const CString& file : drag.files) text += L"\r\n" + file;
    OnShowMessage(text, m_caption, MB_OK);
    return effect;
}

void CMapView::OnTimer(UINT_PTR id) {
    if (!m_wobble.OnTimer(id)) CVrnHtmlView::OnTimer(id);
}

void CMapView::OnDestroy() {
    // Comes before the base class, while the window and its timer still exist, and puts the main
    // window back if the map closes in mid-shake.
    m_wobble.Stop();
    CVrnHtmlView::OnDestroy();
}

BEGIN_MESSAGE_MAP(CMapPanel, plixMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CMapPanel::CMapPanel() : m_actions(std::make_unique<MapPanelActions>()) {}

// OnDestroy stops it too, but a panel whose window was never created gets no OnDestroy. At this
// point m_left and m_main, which were given a pointer to the dispatcher, are still alive.
CMapPanel::~CMapPanel() { m_dispatcher.Stop(); }

CString CMapPanel::PageAddress() {
    // The folder is the process's current directory at the time of the call, so changing it before
    // the panel is created changes the address.
    WCHAR folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW((DWORD)std::size(folder), folder);
    CString page = CString(folder) + L"\\geodemo.html";
    return CString("file://") + Wide(platform::UnixPath(page.GetString()), CP_UTF8);
}

int CMapPanel::OnCreate(LPCREATESTRUCT cs) {
    if (plixMiniFrameWnd::OnCreate(cs) == -1) return -1;
    RegisterMapPages();
    m_dispatcher.SetPanelWindow(m_hWnd);
    if (!m_dispatcher.Start()) ::MessageBoxW(m_hWnd, L"FAIL", L"ViewMsgConsumer", MB_OK);
    m_main.SetDispatcher(&m_dispatcher);
    m_left.SetDispatcher(&m_dispatcher);

    auto view = std::make_unique<CMapView>(&m_main);
    // On failure the unique_ptr deletes the view and m_view stays null, which the methods that
    // call the page test for; the panel itself is still created.
    if (view->Create(this, CRect(0, 0, 0, 0), kMapViewId)) {
        m_view = view.get();
        m_main.Adopt(std::move(view));
    } else {
        ::MessageBoxW(m_hWnd, L"FAIL", L"CPanelView_MAP_MAIN", MB_OK);
    }
    // Created with a real width, as the other panels' left sides: a strip born zero wide scrolls
    // its first tab ("所有设备") out of sight and does not bring it back when it grows.
    if (!m_left.Create(CRect(0, 0, 300, 600), this)) ::MessageBoxW(m_hWnd, L"FAIL", L"CPanelView_MAP_LEFT", MB_OK);

    int cx = ::GetSystemMetrics(SM_CXFULLSCREEN);
    // The sizes scale from a screen width of 1280; on 1920 they come to 420, 12 and 750.
    // Multiplying first matters, as 280 / 1280 alone is 0 in integers.
    if (m_left.GetWnd()->m_hWnd) SetPane(m_left.GetWnd(), kDockLeft, cx * 280 / 1280, cx * 8 / 1280, cx * 500 / 1280, FALSE, 0, 1, 1);
    if (m_view) {
        SetPane(m_view, 0, 0, 0, 0, FALSE, 1);
        m_view->NavigateSoon(PageAddress());   // the module shows while the browser starts
    }
    return 0;
}

void CMapPanel::OnDestroy() {
    // The timer and the dispatcher stop before the base class tears down, so neither brings new
    // work to a window that is going.
    KillTimer(kMapMarkerTimer);
    m_dispatcher.Stop();
    plixMiniFrameWnd::OnDestroy();
}

LRESULT CMapPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandlePanelRecord(message, wParam, {MSG_MAP_BASE, 100}, m_hWnd, result,
                          [this](int code, PanelRecord& record) { return RunCommand(code, *record.Get()); }))
        return result;
    return plixMiniFrameWnd::WindowProc(message, wParam, lParam);
}

// Payloads are untyped pointers: the code (with param for kUpdateMarker) alone decides the cast,
// so a sender must pair code and type as mapcmd lists them. A null payload is tolerated for each
// code.
INT_PTR CMapPanel::RunCommand(int code, const PanelMessage& record) {
    switch (code) {
    case mapcmd::kLocateDevice: {
        const auto* device = reinterpret_cast<const DeviceInfo*>(record.payload);
        return device ? Locate(device->value) : -1;
    }
    case mapcmd::kLocateUser: {
        const auto* user = reinterpret_cast<const AccountInfo*>(record.payload);
        return user ? Locate(user->accountNum) : -1;
    }
    case mapcmd::kPageLoaded:
        m_pageLoaded = true;
        // Markers that came first go out now. Otherwise the timer looks every 500 ms until they
        // are there, since kMarkersReady only stores them.
        if (m_haveMarkers)
            SendMarkersAndPoint();
        else
            SetTimer(kMapMarkerTimer, kMapMarkerTimerMs, nullptr);
        return 0;
    case mapcmd::kMarkersReady:
    case mapcmd::kMarkersChanged:
        TakeMarkers(reinterpret_cast<const std::vector<mapmarkers::MapPoint>*>(record.payload));
        // kMarkersReady sends nothing itself: before the page is loaded kPageLoaded will do it,
        // afterwards the running timer will. A changed list goes out at once if the page is there.
        if (code == mapcmd::kMarkersChanged && m_pageLoaded) SendMarkers();
        return 0;
    case mapcmd::kUpdateMarker:
        UpdateMarker(record);
        return 0;
    case mapcmd::kOpenPreviewText:
    case mapcmd::kOpenPlaybackText: {
        const auto* text = reinterpret_cast<const CString*>(record.payload);
        if (!text) return -1;
        // The text is a three-digit type followed by the number: "132A7" gives 132 and "A7". A
        // type other than 132 is opened as a phone user. A text such as "13" gives -1 and an empty
        // number, which FindNode refuses, so the user sees the missing-device notice.
        std::string ansi = Narrow(*text, CP_ACP);
        int type = ansi.size() >= 3 ? atoi(ansi.substr(0, 3).c_str()) : -1;   // checked: 3 characters at least
        std::string number = ansi.size() > 3 ? ansi.substr(3) : std::string();
        OpenDevice(type == 132 ? type : mapmarkers::kPhoneUserType, number, code == mapcmd::kOpenPlaybackText);
        return 0;
    }
    case mapcmd::kShowAlarmsText: {
        const auto* text = reinterpret_cast<const CString*>(record.payload);
        if (text) m_actions->ShowDeviceAlarms(this, *text);
        return 0;
    }
    case mapcmd::kPageCommand: {
        const auto* json = reinterpret_cast<const std::string*>(record.payload);
        if (json) RunPageCommand(*json);
        return 0;
    }
    default:
        return 0;
    }
}

void CMapPanel::TakeMarkers(const std::vector<mapmarkers::MapPoint>* markers) {
    // A null list keeps the current markers; an empty one counts as delivered and lets the timer
    // finish.
    if (!markers) return;
    m_markers = *markers;
    m_haveMarkers = true;
}

void CMapPanel::OnTimer(UINT_PTR id) {
    if (id != kMapMarkerTimer) {
        plixMiniFrameWnd::OnTimer(id);
        return;
    }
    if (m_pageLoaded && m_haveMarkers) {
        // Stopped before sending, so this delivery happens once; until both flags are set the
        // timer keeps running.
        KillTimer(kMapMarkerTimer);
        SendMarkersAndPoint();
    }
}

void CMapPanel::SendMarkersAndPoint() {
    SendMarkers();
    CString deviceNum;
    int level = 0;
    // A level of 0 or less is treated like a failed load: the page is not called and gets the
    // markers only.
    if (m_view && m_actions->LoadDefaultPoint(deviceNum, level) && level > 0) {
        CString levelText;
        levelText.Format(L"%d", level);
        m_view->CallJScript2(L"defaultToPoint", deviceNum, levelText);
    }
}

void CMapPanel::SendMarkers() {
    std::string json = mapmarkers::MarkersJson(m_markers);
    if (json.empty() || !m_view) return;
    CString text = Wide(json, CP_UTF8);
    WriteRunLog(L"json_str = %s\n", text.GetString());
    m_view->CallJScript1(L"initMarkerFun", text);
}

INT_PTR CMapPanel::Locate(const std::string& id) {
    if (!m_pageLoaded || !m_view) {
        m_actions->ShowNotice(kTipCaption, kNotLoaded, true);
        return -1;
    }
    m_view->CallJScript1(L"centerToPoint", Wide(id, CP_ACP));
    // 0 tells that the call was made, not that the page knows the id.
    return 0;
}

void CMapPanel::UpdateMarker(const PanelMessage& record) {
    if (!m_view) return;
    if (record.param == 0) {
        const auto* device = reinterpret_cast<const DeviceInfo*>(record.payload);
        if (!device) return;
        int state = mapmarkers::MarkerStatus(*device);
        mapmarkers::SetMarkerStatus(m_markers, device->value, state);   // a later resend keeps it
        CString status;
        status.Format(L"%d", state);
        LogMarkerUpdate(device->value, status, m_view->CallJScript2(L"updateMarker", Wide(device->value, CP_ACP), status));
        return;
    }
    const auto* user = reinterpret_cast<const AccountInfo*>(record.payload);
    if (!user || user->accountNum.empty()) return;
    // The stored copy is changed before the page is called, so an update that comes while the page
    // is still loading is already in the first SendMarkers. Online is 1 and offline 2.
    mapmarkers::SetMarkerStatus(m_markers, user->accountNum, user->online ? 1 : 2);
    const wchar_t* status = user->online ? L"1" : L"2";
    LogMarkerUpdate(user->accountNum, status, m_view->CallJScript2(L"updateMarker", Wide(user->accountNum, CP_ACP), status));
}

// The order matters: parse, convert the ids, check them against the markers, then act. A command
// that fails the parse or the check is logged and dropped before it reaches another module.
void CMapPanel::RunPageCommand(const std::string& json) {
    WriteRunLog(L"cmdContext = %s\n", Wide(json, CP_UTF8).GetString());
    mapmarkers::PageCommand command;
    mapmarkers::PageCommandError error = mapmarkers::ParsePageCommand(json, &command);
    if (error != mapmarkers::PageCommandError::None) {
        WriteRunLog("map: page command refused (%d)", (int)error);
        return;
    }
    // Must come before CheckPageCommand: the page speaks UTF-8 while the markers hold ANSI, so an
    // id with non-ASCII characters would not compare equal.
    command.deviceNum = Narrow(Wide(command.deviceNum, CP_UTF8), CP_ACP);   // as the markers hold them
    command.childNum = Narrow(Wide(command.childNum, CP_UTF8), CP_ACP);
    mapmarkers::CommandCheck check = mapmarkers::CheckPageCommand(m_markers, command);
    if (check != mapmarkers::CommandCheck::Known) {
        WriteRunLog("map: page command refused (not a command for a device of the map: %d)", (int)check);
        return;
    }
    const std::string& number = mapmarkers::CommandDeviceNumber(command);
    switch (command.action) {
    case mapmarkers::PageAction::Preview:
    case mapmarkers::PageAction::Playback:
        OpenDevice(command.deviceType, number, command.action == mapmarkers::PageAction::Playback);
        break;
    case mapmarkers::PageAction::Alarms:
        m_actions->ShowDeviceAlarms(this, Wide(number, CP_ACP));
        break;
    case mapmarkers::PageAction::DefaultPoint:
        StoreDefaultPoint(command);
        break;
    case mapmarkers::PageAction::None:
        break;
    }
}

void CMapPanel::OpenDevice(int deviceType, const std::string& number, bool playback) {
    if (deviceType < 0) {
        WriteRunLog("map: page command without a device type");
        return;
    }
    DeviceInfo node;
    // Looked up before a module is opened, so a device that is gone from the tree leaves the user
    // on the map with a notice.
    if (!m_actions->FindNode(deviceType, number, node)) {
        m_actions->ShowNotice(kTipCaption, kNodeMissing, true);
        return;
    }
    // The module is opened first so that it can be there when the node event comes.
    m_actions->OpenModule(playback ? kPlaybackModule : kPreviewModule);
    m_actions->PostDeviceNode(node, playback ? kNodeToPlayback : kNodeToPreview);
}

void CMapPanel::StoreDefaultPoint(const mapmarkers::PageCommand& command) {
    // The point is stored under deviceNum itself, not under the number CommandDeviceNumber picks
    // for the other actions. An empty one is not saved and gives the failure notice.
    CString number = Wide(command.deviceNum, CP_ACP);
    bool saved = !number.IsEmpty() && m_actions->SaveDefaultPoint(number, mapmarkers::DefaultPointLevel(command));
    m_actions->ShowNotice(kTipCaption, saved ? L"设置成功" : L"设置失败", !saved);
}
