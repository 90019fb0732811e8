#pragma once
// The pane dialog is shared with business management; it lives in widgets/.
#include "widgets/PaneDialog.h"
