/*
 * Answers routing questions from constant tables, with no window or changing state involved. A
 * view kind is the row number in kRoutes; a layout command becomes a layout index, which in turn
 * gives a window count. The enum and its table, and the command range and the layout table,
 * therefore have to change together. Values out of range get a fallback instead of an error.
 */
#include "shell/PanelRouting.h"

#include "shell/PanelIds.h"

namespace {

using P = PanelPosition;

// One row per view, in PanelViewKind order.
const PanelViewRoute kRoutes[] = {
    {"CPanelView_SPYL_LEFT", MSG_SPYL_BASE, false, 0, false, P::Left, 4102},
    {"CPanelView_SPYL_TOP", MSG_SPYL_BASE, false, 0, false, P::Top, 0},
    {"CPanelView_SPYL_MAIN", MSG_SPYL_BASE, true, MSG_SPYL_BASE, false, P::Main, 4101},
    {"CPanelView_SPYL_RIGHT", MSG_SPYL_BASE, false, 0, false, P::Right, 0},
    {"CPanelView_SPYL_BOTTOM", MSG_SPYL_BASE, false, 0, false, P::Bottom, 0},
    {"CPanelView_LXHF_LEFT", MSG_LXHF_BASE, false, 0, false, P::Left, 4202},
    {"CPanelView_LXHF_TOP", MSG_LXHF_BASE, false, 0, false, P::Top, 0},
    {"CPanelView_LXHF_MAIN", MSG_LXHF_BASE, true, MSG_LXHF_BASE, true, P::Main, 4201},
    {"CPanelView_LXHF_RIGHT", MSG_LXHF_BASE, false, 0, false, P::Right, 0},
    {"CPanelView_LXHF_BOTTOM", MSG_LXHF_BASE, false, 0, false, P::Right, 0},
    {"CPanelView_MTGL_LEFT", MSG_MTGL_BASE, false, 0, false, P::Left, 4202},
    {"CPanelView_MTGL_TOP", MSG_MTGL_BASE, false, 0, false, P::Top, 0},
    {"CPanelView_MTGL_MAIN", MSG_MTGL_BASE, true, MSG_MTGL_BASE, true, P::Main, 4201},
    {"CPanelView_MTGL_RIGHT", MSG_MTGL_BASE, false, 0, false, P::Right, 0},
    {"CPanelView_MTGL_BOTTOM", MSG_MTGL_BASE, false, 0, false, P::Right, 0},
    {"CPanelView_TVWall_LEFT", MSG_TVWALL_BASE, false, 0, false, P::Left, 4302},
    {"CPanelView_TVWall_TOP", MSG_TVWALL_BASE, false, 0, false, P::Top, 0},
    {"CPanelView_TVWall_MAIN", MSG_TVWALL_BASE, true, 0, false, P::Main, 4301},
    {"CPanelView_TVWall_RIGHT", MSG_TVWALL_BASE, false, 0, false, P::Right, 0},
    {"CPanelView_MAP_LEFT", MSG_MAP_BASE, false, 0, false, P::Left, 4302},
    {"CPanelView_MAP_MAIN", MSG_MAP_BASE, false, 0, false, P::Main, 4301},
    {"CPanelView_JBGL_LEFT", MSG_JBGL_BASE, false, 0, false, P::Left, 4402},
    {"CPanelView_JBGL_TOP", MSG_JBGL_BASE, false, 0, false, P::Top, 0},
    {"CPanelView_JBGL_MAIN", 0, false, 0, false, P::Main, 4401},
    {"CPanelView_JBGL_Right", MSG_JBGL_BASE, false, 0, false, P::Top, 0},
    // The business-management left pane talks to the playback family's base.
    {"CPanelView_YWGL_LEFT", MSG_LXHF_BASE, false, 0, false, P::Left, 4702},
    {"CPanelView_YWGL_MAIN", MSG_LXHF_BASE, true, MSG_LXHF_BASE, true, P::Main, 4701},
    {"CPanelView_YWGL_RIGHT", MSG_YWGL_BASE, false, 0, false, P::Right, 0},
    {"CPanelView_DDBG_TOP", MSG_DDBG_BASE, false, 0, false, P::Top, 0},
    {"CPanelView_DDBG_MAIN", 0, false, 0, false, P::Main, 1},
};
// Catches a row added or dropped without its enum value, but not two rows swapped: the order has
// to be kept by hand.
static_assert(sizeof kRoutes / sizeof kRoutes[0] == static_cast<size_t>(PanelViewKind::Count),
              "one route per view");

// Indexed by layout: command 2 is layout 0 with 1 window, command 7 is layout 5 with 9, command 10
// is layout 8 with 16.
const int kLayoutWindows[] = {1, 4, 6, 7, 8, 9, 10, 13, 16};

}  // namespace

const PanelViewRoute& RouteOf(PanelViewKind kind) {
    auto index = static_cast<size_t>(kind);
    // A negative kind turns into a huge size_t, so one test covers both ends; the fallback is the
    // first row, SPYL_LEFT, which keeps the returned reference valid.
    if (index >= static_cast<size_t>(PanelViewKind::Count))
        index = 0;
    return kRoutes[index];
}

int LayoutOfCommand(int code) {
    // Both ends belong to the range; since 0 is a real layout, -1 marks a code that is no layout
    // command.
    if (code < CMD_LAYOUT_FIRST || code > CMD_LAYOUT_LAST)
        return -1;
    return code - CMD_LAYOUT_FIRST;
}

int WindowCountOfLayout(int layout) {
    // The table has nine entries, so layouts 9 and 10, from commands 11 and 12, fall through to
    // the single window below.
    if (layout >= 0 && layout < static_cast<int>(sizeof kLayoutWindows / sizeof kLayoutWindows[0]))
        return kLayoutWindows[layout];
    return 1;   // the pop-out layouts show one window; unknown codes count as one
}

// Expects the bare code: with a family base added, as in 1224 + 31 = 1255, the answer is false.
bool CommandBarWantsBuffer(int command) { return command == 31 || command == 36; }
