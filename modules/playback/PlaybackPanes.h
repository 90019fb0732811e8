#pragma once
// The panes of the playback and media panels: the time ruler below the grid, the record list
// on the right, the device tree page and the download list page of the left tab panel.
#include "modules/playback/PlaybackDownloadPage.h"
#include "modules/playback/PlaybackRecordList.h"
#include "modules/playback/PlaybackRulerPane.h"
#include "modules/playback/PlaybackTreePage.h"

// Registers the left pages of both families with the tab panels.
void RegisterPlaybackPages();
