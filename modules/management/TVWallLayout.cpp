#include "modules/management/TVWallLayout.h"

SessionContextRecord MakeTvWallLayoutRecord(bool visible, int tabPosition, uint32_t gridValue) {
    SessionContextRecord record;
    record.marker = kSessionContextMarker;
    // A panel not found among the tabs keeps 0xFFFF, which the restore leaves out.
    record.state = MakeContextState(kTvWallModuleId, visible, tabPosition < 0 ? 0xFFFF : tabPosition);
    record.gridValue = gridValue;
    return record;
}

bool WriteTvWallLayout(bool visible, int tabPosition, uint32_t gridValue, const WCHAR* path) {
    return WriteSessionContextRecord(kTvWallModuleId, MakeTvWallLayoutRecord(visible, tabPosition, gridValue), path);
}
