/*
 * Makes the device tree and download list pages of the left tab panel for both families, each
 * maker finding its panel through the view and returning an owned page, or null when there is no
 * panel or the page's window cannot be created.
 */
#include "modules/playback/PlaybackPanes.h"

#include <memory>

#include "modules/playback/PlaybackPanel.h"
#include "shell/LeftTabPanel.h"

namespace {

// The playback pages are registered for the playback views only, whose panel is a PlaybackPanel.
PlaybackPanel* PanelOf(CPanelView* view) {
    // The cast is unchecked, so these makers must stay registered only for views owned by a
    // PlaybackPanel.
    return view ? static_cast<PlaybackPanel*>(view->OwnerPanel()) : nullptr;
}

std::unique_ptr<CWnd> MakeTreePage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    PlaybackPanel* panel = PanelOf(view);
    if (!panel) return nullptr;
    auto page = std::make_unique<PlaybackTreePage>(*panel, view);
    if (!page->CreatePage(parent)) return nullptr;
    return page;
}

std::unique_ptr<CWnd> MakeDownloadPage(CPanelView* view, CWnd* parent, const LeftPageEntry& entry, int) {
    PlaybackPanel* panel = PanelOf(view);
    if (!panel) return nullptr;
    // The entry's id tells the families apart: LXHF_DownList passes true, MTGL_DownList false.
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
