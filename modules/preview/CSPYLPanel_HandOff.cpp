// What the video browsing panel hands to and takes from the device tree and the other modules:
// the play states the tree shows beside its devices, names and records the tree gives a device's
// windows (code 15), the progress of another module's address request (code 63), the window a
// tree command records, the active device node told for a chosen or playing window, and the
// hand-over of a device to recording playback (code 40).
#include "modules/preview/CSPYLPanel.h"

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/preview/SPYLWndMain.h"
#include "modules/preview/SpylIds.h"
#include "shell/CMainDlgBar.h"
#include "shell/PanelIds.h"
#include "shell/SessionAccess.h"
#include "shell/DistrictWalk.h"
#include "shell/SessionCaches.h"
#include "video/plixVideoView.h"
#include "widgets/MessageDlg.h"

void CSPYLPanel::Reflect(PlayerBinding& binding, int state) {
    if (binding.reflector && binding.device)
        binding.reflector->OnCommandResult(state, binding.device.get(), m_grid ? m_grid->GetViewIndex(binding.pane) : 0);
}

int CSPYLPanel::CmdDeviceName(int, PanelRecord& record) {
    if (record->param == 0) {
        // The focused window's device, copied into the caller's record: 0, or -1 for none.
        PlayerBinding* b = m_bindings.OfPane(SelectedPane());
        auto* out = reinterpret_cast<DeviceInfo*>(record->payload);
        if (!b || !b->device || !out)
            return -1;
        *out = *b->device;
        return 0;
    }
    auto* named = reinterpret_cast<DeviceInfo*>(record->payload);
    for (const auto& b : m_bindings.All()) {
        if (!named || !b->device || b->device->deviceId != static_cast<int>(record->param))
            continue;
        SetNames(b->pane, AnsiToCString(named->name), L"", 1);
        // The window shows the new record from now on; its stream keeps the address it came from.
        std::string address = CarriedAddress(*b->device);
        *b->device = *named;
        if (!address.empty())
            SetCarriedAddress(*b->device, address);
    }
    return 0;
}

void CSPYLPanel::FollowDeviceNames() {
    m_nameChanges.SetOwner(m_hWnd);
    m_treeReloads.SetOwner(m_hWnd);
    if (SessionCaches* caches = CurrentCaches(); caches && !caches->Ended()) {
        ListenTo(caches->m_deviceChanges, m_nameChanges);
        ListenTo(caches->m_deviceTree, m_treeReloads);
    }
}

// A device renamed at the platform reaches the tree by a merged change or a reload: the windows
// that show it take the name the session's tree gives it now (a phone user's too).
void CSPYLPanel::ShowDeviceNames() {
    SessionCaches* caches = CurrentCaches();
    std::vector<DistrictInfo> tree;
    if (!caches || caches->LockDeviceTree(tree) != DeviceTreeState::Ready)
        return;
    for (const auto& b : m_bindings.All()) {
        DeviceInfo now;
        if (!b->device || !FindDeviceOrUser(tree, b->device->value, now) || now.name == b->device->name)
            continue;
        WriteRunLog("[SPYL] window %d: %s is now named %s\n", m_grid ? m_grid->GetViewIndex(b->pane) + 1 : 0,
                    b->device->value.c_str(), now.name.c_str());
        b->device->name = now.name;
        SetNames(b->pane, AnsiToCString(now.name), L"", 1);
    }
}

int CSPYLPanel::CmdPlayback(int, PanelRecord& record) {
    PlayerBinding* b = m_bindings.OfPane(SelectedPane());
    auto* device = record->payload ? reinterpret_cast<DeviceInfo*>(record->payload) : (b ? b->device.get() : nullptr);
    return HandOverToPlayback(device);
}

int CSPYLPanel::CmdProgress(int, PanelRecord& record) {
    plixVideoView* pane = PaneOfWindow(static_cast<int>(record->param & spyl::kParamWindowMask));
    auto* device = reinterpret_cast<DeviceInfo*>(record->payload);
    PlayerBinding* b = m_bindings.OfPane(pane);
    if (!pane || !device)
        return -1;
    CString name = AnsiToCString(device->name);
    switch (device->extraValue2) {
    case 1:
        if (!b || !b->playing) {
            pane->ShowLoadingGif(true);
            SetNames(pane, name, L"获取播放地址中...", 3);
        }
        break;
    case 2: pane->ShowLoadingGif(false); break;
    case 3: pane->ShowLoadingGif(false); SetNames(pane, name, L"获取播放地址失败", 3); break;
    case 4: pane->ShowLoadingGif(false); SetNames(pane, name, L"视频已关闭", 3); break;
    default: break;
    }
    return 0;
}

PlayerBinding* CSPYLPanel::RecordTarget(LPARAM deviceKey) {
    PlayerBinding* selected = m_bindings.OfPane(SelectedPane());
    if (!deviceKey)
        return selected;
    auto shows = [deviceKey](const PlayerBinding* b) {
        return b && b->playing && b->device && b->device->deviceId == static_cast<int>(deviceKey);
    };
    if (shows(selected))
        return selected;
    for (const auto& b : m_bindings.All())
        if (shows(b.get()))
            return b.get();
    return nullptr;
}

int CSPYLPanel::HandOverToPlayback(const DeviceInfo* device) {
    if (!device)
        return -1;
    if (device->isSupportCloudStorage != 1) {
        ShowMessageDlg(L"提示", L"此设备未开通云空间！", true);
        return -1;
    }
    SessionCaches* caches = CurrentCaches();
    if (!caches || m_handingOver)
        return -1;
    // The cache holds only searches whose span is over; a device searched up to now, or not at
    // all, is asked for its last day (the query pumps messages: a second hand-over waits out).
    // Playback's search of the device takes that count instead of asking for it again.
    std::vector<VideoFileInfo> records;
    bool cached = caches->FindCachedRecords(device->value, records) && !records.empty();
    DeviceInfo copy = *device;   // the device may be a window's, and the wait pumps messages
    m_handingOver = true;
    bool recent = cached || caches->CountRecordsLastDay(copy.value, true) > 0;
    m_handingOver = false;
    if (!recent) {
        ShowMessageDlg(L"提示", L"没有最近一天的录像数据", false);
        return -1;
    }
    if (CWnd* top = GetTopLevelParent())
        top->SendMessage(MSG_OPEN_MODULE, 2, 0);
    caches->PostDeviceNodeEvent(copy, kNodeToPlayback);
    return 0;
}

void CSPYLPanel::PostActiveNode(const PlayerBinding* b, plixVideoView* pane) {
    SessionCaches* caches = CurrentCaches();
    if (!caches || !m_grid)
        return;
    // A window without a device still tells which window was chosen (an empty record).
    DeviceInfo node = b && b->device ? *b->device : DeviceInfo();
    node.windowIndex = m_grid->GetViewIndex(pane);
    caches->PostDeviceNodeEvent(node, kNodeSelected);
}
