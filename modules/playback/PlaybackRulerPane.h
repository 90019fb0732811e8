#pragma once
// The ruler context that drives the playback panel from its time ruler (video/TimeRulerPane.h).
// UI thread only.
#include <memory>

#include "platform/mfc/afxwin.h"
#include "shell/CPanelView.h"
#include "video/RecordBinding.h"
#include "video/TimeRulerPane.h"

class PlaybackPanel;

// A ruler context whose picks open (command 23) and seek (command 33) the binding in panel.
std::unique_ptr<RecordRulerContext> PanelRulerContext(PlaybackPanel& panel, RecordBinding* binding,
                                                      viewMsgCB* reflector);
