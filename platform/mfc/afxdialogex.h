#pragma once
#include "platform/mfc/Dialog.h"
