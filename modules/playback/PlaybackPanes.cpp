#include "modules/playback/PlaybackPanes.h"

#include <memory>

#include "modules/playback/PlaybackPanel.h"
#include "shell/LeftTabPanel.h"

PlaybackPanel* BuildingPlaybackPanel();

namespace {

std::unique_ptr<CWnd> MakeTreePage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    PlaybackPanel* panel = BuildingPlaybackPanel();
    if (!panel) return nullptr;
    auto page = std::make_unique<PlaybackTreePage>(*panel, view);
    if (!page->CreatePage(parent)) return nullptr;
    return page;
}

std::unique_ptr<CWnd> MakeDownloadPage(CPanelView*, CWnd* parent, const LeftPageEntry& entry, int) {
    PlaybackPanel* panel = BuildingPlaybackPanel();
    if (!panel) return nullptr;
    auto page = std::make_unique<PlaybackDownloadPage>(*panel, entry.id == LeftPageId::LXHF_DownList);
    if (!page->CreatePage(parent)) return nullptr;
    return page;
}

}  // namespace

void RegisterPlaybackPages() {
    RegisterLeftPage(LeftPageId::MTGL_Equipment, &MakeTreePage);
    RegisterLeftPage(LeftPageId::LXHF_Equipment, &MakeTreePage);
    RegisterLeftPage(LeftPageId::MTGL_DownList, &MakeDownloadPage);
    RegisterLeftPage(LeftPageId::LXHF_DownList, &MakeDownloadPage);
}
