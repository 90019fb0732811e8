#pragma once
// Window-free description of the seven left tab panels: their pages in tab order, the channel
// search mode, the tool bar, and what refresh does on which page.
#include <vector>

#include <windows.h>

enum class LeftPanelKind { SPYL, LXHF, MTGL, TVWall, Map, JBGL, YWGL };

// Every page a module may add to a left tab panel.
enum class LeftPageId {
    SPYL_Equipment, SPYL_Account, SPYL_ClassPlan,
    LXHF_Equipment, LXHF_DownList,
    MTGL_Equipment, MTGL_DownList,
    TVWall_Decoder, TVWall_Equipment, TVWall_Draft,
    Map_Equipment, Map_AlarmEqpt,
    JBGL_Equipment,
    YWGL_Equipment,
    ChannelFind,
    Count
};

struct LeftPageEntry {
    LeftPageId id;
    UINT templateId;
    const wchar_t* title;
    bool needsAccountRole;    // shown only when the operator's roles allow it
    bool devicePage;          // refresh reloads the device tree from here
    bool accountPage;         // refresh reloads the phone users from here
    bool downloadList;        // takes the panel's download-list messages
};

enum class RefreshScope { DevicePage, AnyPage };

struct LeftPanelLayout {
    LeftPanelKind kind;
    std::vector<LeftPageEntry> pages;   // in tab order, the channel search not included
    int channelSearchMode;             // -1: no channel search page
    UINT toolBarId;                    // 0: no tool bar
    bool findButton;
    const wchar_t* refreshTip;
    RefreshScope refreshScope;
    UINT downloadAddMessage;           // 0: none
    UINT downloadTextMessage;
    bool tabFonts;                     // the strip takes the theme's three fonts
};

const LeftPanelLayout& LeftPanelLayoutOf(LeftPanelKind kind);

enum class RefreshAction { None, DeviceTree, TalkInfo };
// What the refresh button does with the given page current.
RefreshAction RefreshActionFor(const LeftPanelLayout& panel, const LeftPageEntry* current);
