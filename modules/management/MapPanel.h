#pragma once
// The electronic map module (module 5, family MAP): the map page in a web view, the device
// trees on the left, and the bridge between them and the other modules. The trees hand the
// panel a copy of their markers and device events; the panel calls the page's functions; the
// page's CmdFromJs commands open video browsing or playback for a device, show its alarms or
// store the default point. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "modules/management/MapMarkers.h"
#include "modules/management/MapWobble.h"
#include "shell/CPanelView.h"
#include "shell/CPanelView_Left.h"
#include "shell/PanelIds.h"
#include "widgets/CVrnHtmlView.h"
#include "widgets/plixMiniFrameWnd.h"

// MAP family command codes (message = MSG_MAP_BASE + code).
namespace mapcmd {
constexpr int kLocateDevice = 57;     // payload const DeviceInfo*
constexpr int kPageLoaded = 59;
constexpr int kOpenPreviewText = 60;  // payload const CString*: type (3 digits) + number
constexpr int kOpenPlaybackText = 61;
constexpr int kShowAlarmsText = 62;   // payload const CString*: the device number
constexpr int kMarkersReady = 63;     // payload const std::vector<MapPoint>*, copied by the panel
constexpr int kMarkersChanged = 64;
constexpr int kUpdateMarker = 65;     // payload const DeviceInfo* (param 0) or const AccountInfo* (param 1)
constexpr int kLocateUser = 66;       // payload const AccountInfo*
constexpr int kPageCommand = 70;      // payload const std::string*: the page's JSON (UTF-8)
}  // namespace mapcmd

constexpr UINT_PTR kMapMarkerTimer = 50015;
constexpr UINT kMapMarkerTimerMs = 500;
constexpr int kPreviewModule = 1;
constexpr int kPlaybackModule = 2;

// Opens the device alarm dialog for a device number over owner. The alarm module registers it;
// until then the map only logs the request.
using DeviceAlarmOpener = void (*)(CWnd* owner, const CString& deviceNum);
void SetDeviceAlarmOpener(DeviceAlarmOpener opener);

// What the panel does outside itself, replaceable by tests: boxes, the other modules, storage.
class MapPanelActions {
public:
    virtual ~MapPanelActions() = default;
    virtual void ShowNotice(const CString& caption, const CString& text, bool error);
    // Opens module (1 preview, 2 playback) through the main window; false when it did not open.
    virtual bool OpenModule(int module);
    virtual bool PostDeviceNode(const DeviceInfo& node, int action);
    virtual void ShowDeviceAlarms(CWnd* owner, const CString& deviceNum);
    virtual bool LoadDefaultPoint(CString& deviceNum, int& level);
    virtual bool SaveDefaultPoint(const CString& deviceNum, int level);
    // The device node a page command names; false when the tree has none.
    virtual bool FindNode(int deviceType, const std::string& number, DeviceInfo& node);
};

class CMapView : public CVrnHtmlView {
public:
    explicit CMapView(CPanelView* owner);
    CMapView(const CMapView&) = delete;
    CMapView& operator=(const CMapView&) = delete;

protected:
    void OnDocumentComplete(const CString& url) override;
    void OnPageRestarted() override;
    DWORD OnDragOver(const HtmlDrag& drag, DWORD keys, CPoint point) override;
    DWORD OnDrop(const HtmlDrag& drag, DWORD effect, CPoint point) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CPanelView* m_owner;  // the MAIN view, owned by the panel
    bool m_firstLoad = true;
    MapWobble m_wobble;
};

class CMapPanel : public plixMiniFrameWnd {
public:
    CMapPanel();
    ~CMapPanel() override;

    CMapView* MapView() const { return m_view; }
    CPanelView& MainView() { return m_main; }
    CPanelView& LeftView() { return m_left; }
    const std::vector<mapmarkers::MapPoint>& Markers() const { return m_markers; }
    bool PageLoaded() const { return m_pageLoaded; }
    void SetActions(std::unique_ptr<MapPanelActions> actions) { m_actions = std::move(actions); }
    // Where the page is loaded from (geodemo.html in the program folder by default).
    static CString PageAddress();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    INT_PTR RunCommand(int code, const PanelMessage& record);
    void TakeMarkers(const std::vector<mapmarkers::MapPoint>* markers);
    void SendMarkersAndPoint();
    void SendMarkers();
    INT_PTR Locate(const std::string& id);
    void UpdateMarker(const PanelMessage& record);
    void RunPageCommand(const std::string& json);
    void OpenDevice(int deviceType, const std::string& number, bool playback);
    void StoreDefaultPoint(const mapmarkers::PageCommand& command);

    PanelMessageDispatcher m_dispatcher;
    CPanelView_MAP_LEFT m_left;
    CPanelView_MAP_MAIN m_main;
    CMapView* m_view = nullptr;  // owned by m_main
    std::unique_ptr<MapPanelActions> m_actions;
    // The panel's own copy: the pane rebuilds its list, the panel never points into it.
    std::vector<mapmarkers::MapPoint> m_markers;
    bool m_haveMarkers = false;
    bool m_pageLoaded = false;
};
