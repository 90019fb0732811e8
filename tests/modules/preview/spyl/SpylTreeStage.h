#pragma once
// The panel's device page with the session's device tree behind it.
#include <memory>
#include <vector>

#include "modules/preview/CSPYLDlgLeft_Equipment.h"
#include "shell/AppWorker.h"
#include "shell/LeftTabPanel.h"
#include "shell/SessionCaches.h"
#include "tests/modules/preview/spyl/SpylPanelFixture.h"

// The session's device tree, loaded before the panel is made (its device page fills its tree
// from it); ended after the panel.
struct TreeSession {
    TreeSession() { REQUIRE(worker.Start()); }
    ~TreeSession() {
        SetLeftPanelHost(nullptr);
        if (caches)
            caches->End();
        worker.Stop();
    }
    void Load(Fixture& x) {
        caches = std::make_unique<SessionCaches>(x.state, worker);
        caches->RefreshDeviceTree(nullptr);
        std::vector<DistrictInfo> tree;
        REQUIRE(widgettest::PumpUntil(
            [&] { return caches->LockDeviceTree(tree) == DeviceTreeState::Ready; }, 20000));
        x.caches = caches.get();
    }
    AppWorker worker;
    std::unique_ptr<SessionCaches> caches;
};

inline BOOL CALLBACK MatchEquipmentPage(HWND w, LPARAM out) {
    auto* page = dynamic_cast<CSPYLDlgLeft_Equipment*>(CWnd::FromHandlePermanent(w));
    if (page)
        *reinterpret_cast<CSPYLDlgLeft_Equipment**>(out) = page;
    return page == nullptr;
}

// The device page of the panel's left tab panel.
inline CSPYLDlgLeft_Equipment* EquipmentPage(HWND panel) {
    CSPYLDlgLeft_Equipment* page = nullptr;
    ::EnumChildWindows(panel, MatchEquipmentPage, reinterpret_cast<LPARAM>(&page));
    return page;
}

