#pragma once
// A page of the widget gallery. A page is one file under pages/: a class that builds its
// widgets as children of the host (or as windows of its own over it) and one
// REGISTER_GALLERY_PAGE line. Pages keep their widgets as members; the gallery keeps the
// page alive while it is shown.
#include <functional>
#include <memory>
#include <vector>
#include "platform/mfc/afxwin.h"

class GalleryPage {
public:
    virtual ~GalleryPage() = default;
    // Builds the page inside `area` (client coordinates of host).
    virtual void Build(CWnd* host, const CRect& area) = 0;
};

struct GalleryPageInfo {
    const char* key;          // command-line name: --page key
    const wchar_t* title;     // shown in the gallery's header
    int order;
    std::function<std::unique_ptr<GalleryPage>()> make;
};

std::vector<GalleryPageInfo>& GalleryPages();

struct GalleryRegistrar {
    explicit GalleryRegistrar(GalleryPageInfo info) { GalleryPages().push_back(std::move(info)); }
};

#define REGISTER_GALLERY_PAGE(cls, key, title, order) \
    static GalleryRegistrar g_register_##cls({key, title, order, [] { return std::make_unique<cls>(); }})

// Helpers shared by the pages.
namespace gallery {
using WidgetStore = std::vector<std::unique_ptr<CWnd>>;
// Keeps any CWnd-derived object alive with the page.
template <class T, class... Args>
T* Keep(WidgetStore& store, Args&&... args) {
    store.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return static_cast<T*>(store.back().get());
}
// A bold caption above a group of widgets.
void Caption(WidgetStore& store, CWnd* host, const CRect& r, LPCWSTR text);
}  // namespace gallery
