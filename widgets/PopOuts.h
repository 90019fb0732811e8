#pragma once
// The pop-outs of the modules: top-level windows that host something taken out of a module's
// page (a grid, a docked pane). Each names the window inside the page it gives its content back
// to, so that whoever hides the page closes them with it: no pop-out of one module stays over
// another. UI thread only.
#include <windows.h>

namespace popouts {

// popOut (a top-level window) hosts what it took from owner, a window inside a module's page.
void Register(HWND popOut, HWND owner);
// popOut is going: it is no pop-out any more.
void Forget(HWND popOut);
// Closes every pop-out whose owner is page or lies inside it (each gives its content back as
// it goes); how many.
int CloseInside(HWND page);
// The pop-out that window is or lies in; null when it is in none.
HWND PopOutOf(HWND window);

}  // namespace popouts
