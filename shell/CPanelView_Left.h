/*
 * Ties each family's tab panel type to its view kind. The template holds the panel as a member, so
 * the two live and die together, and Create makes the panel's window under the control id of the
 * view's route. GetWnd is never null, so a non-null answer does not prove that Create has run.
 */
#pragma once
// The LEFT views: each embeds its family's left tab panel and creates it as a visible child.
#include "shell/CPanelView.h"
#include "shell/LeftTabPanel.h"

template <typename Panel>
class CPanelViewLeft : public CPanelView {
public:
    // The base is initialised first, so the view's kind is already set when the panel receives
    // this pointer. The panel member itself is still being built at that moment.
    explicit CPanelViewLeft(PanelViewKind kind) : CPanelView(kind), m_panel(this) {}
    CWnd* GetWnd() override { return &m_panel; }
    Panel& TabPanel() { return m_panel; }
    // 1 when the tab panel was created, else 0.
    int Create(const RECT& rect, CWnd* parent) { return m_panel.CreatePanel(rect, parent, Route().controlId) ? 1 : 0; }

private:
    Panel m_panel;
};

class CPanelView_SPYL_LEFT : public CPanelViewLeft<LeftTabPanel_SPYL> {
public:
    CPanelView_SPYL_LEFT() : CPanelViewLeft(PanelViewKind::SPYL_LEFT) {}
};
class CPanelView_LXHF_LEFT : public CPanelViewLeft<LeftTabPanel_LXHF> {
public:
    CPanelView_LXHF_LEFT() : CPanelViewLeft(PanelViewKind::LXHF_LEFT) {}
};
class CPanelView_MTGL_LEFT : public CPanelViewLeft<LeftTabPanel_MTGL> {
public:
    CPanelView_MTGL_LEFT() : CPanelViewLeft(PanelViewKind::MTGL_LEFT) {}
};
class CPanelView_TVWall_LEFT : public CPanelViewLeft<LeftTabPanel_TVWall> {
public:
    CPanelView_TVWall_LEFT() : CPanelViewLeft(PanelViewKind::TVWall_LEFT) {}
};
class CPanelView_MAP_LEFT : public CPanelViewLeft<LeftTabPanel_Map> {
public:
    CPanelView_MAP_LEFT() : CPanelViewLeft(PanelViewKind::MAP_LEFT) {}
};
class CPanelView_JBGL_LEFT : public CPanelViewLeft<LeftTabPanel_JBGL> {
public:
    CPanelView_JBGL_LEFT() : CPanelViewLeft(PanelViewKind::JBGL_LEFT) {}
};
class CPanelView_YWGL_LEFT : public CPanelViewLeft<LeftTabPanel_YWGL> {
public:
    CPanelView_YWGL_LEFT() : CPanelViewLeft(PanelViewKind::YWGL_LEFT) {}
};
