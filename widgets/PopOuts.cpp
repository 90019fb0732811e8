#include "widgets/PopOuts.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace popouts {
namespace {

std::vector<std::pair<HWND, HWND>>& Open() {   // (pop-out, owner)
    static std::vector<std::pair<HWND, HWND>> open;
    return open;
}

}  // namespace

void Register(HWND popOut, HWND owner) {
    Forget(popOut);
    if (popOut && owner)
        Open().emplace_back(popOut, owner);
}

void Forget(HWND popOut) {
    auto& open = Open();
    open.erase(std::remove_if(open.begin(), open.end(), [popOut](const auto& p) { return p.first == popOut; }),
               open.end());
}

int CloseInside(HWND page) {
    std::vector<HWND> closing;
    for (const auto& [popOut, owner] : Open())
        if (page && (owner == page || ::IsChild(page, owner)))
            closing.push_back(popOut);
    // Destroyed at once (a dialog's WM_CLOSE only posts its cancel): each gives its content back
    // as it goes and forgets itself, so the list changes meanwhile.
    for (HWND popOut : closing)
        if (::IsWindow(popOut))
            ::DestroyWindow(popOut);
    return static_cast<int>(closing.size());
}

HWND PopOutOf(HWND window) {
    HWND root = window ? ::GetAncestor(window, GA_ROOT) : nullptr;
    for (const auto& entry : Open())
        if (entry.first == root)
            return root;
    return nullptr;
}

}  // namespace popouts
