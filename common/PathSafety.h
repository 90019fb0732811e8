#pragma once
// A server's name placed in a local folder: the safe component (common/SafeFileName.h) after
// the folder, and only when the result stays inside it.
#include "common/SafeFileName.h"
#include "platform/CString.h"

// folder (with or without its trailing "\") + the safe form of name; empty when the result
// would not lie inside folder.
CString PathInFolder(const CString& folder, const CString& name);
