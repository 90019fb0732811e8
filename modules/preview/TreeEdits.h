#pragma once
// The device tree's edits of devices and monitoring points: rename and move a device; add,
// rename, delete and move a monitoring point. The checks and texts are window-free; the edits
// ask with the device dialogs, send one synchronous request each and say what failed.
#include <string>
#include <vector>

#include "api/Records_District.h"
#include "platform/CString.h"
#include "shell/DistrictWalk.h"

namespace spyl {

enum class TreeEdit { RenameDevice, MoveDevice, AddPoint, RenamePoint, DeletePoint, MovePoint };

struct EditRefusal {
    const wchar_t* caption = nullptr;   // null: allowed
    const wchar_t* text = nullptr;
};

// Moving a device into the district it is in.
EditRefusal MoveDeviceRefusal(const std::string& currentDistrict, const std::string& target);
// A point named like one of its siblings-to-be.
EditRefusal PointNameRefusal(const std::vector<std::string>& siblingNames, const std::string& name);
// Moving a top-level point, or a point to where it is.
EditRefusal MovePointRefusal(bool topLevel, const std::string& currentParent, const std::string& target);
// The failure box's text: the edit's own words followed by the server's reason.
CString EditFailureText(TreeEdit edit, const CString& reason);

// The districts a point or a device may move to, in tree order with their depth: all of them,
// less the moving point and everything below it (a point cannot go inside itself).
struct DistrictChoice {
    std::string value;
    std::string name;
    int depth = 0;
};
std::vector<DistrictChoice> MoveTargets(const std::vector<DistrictInfo>& tree, const std::string& moving);

// The edits. Each runs modally on the UI thread and returns true once the platform took it;
// the caller then refreshes the device tree. tree: the districts as the caches hold them.
bool RenameDevice(const std::string& deviceNum, const std::string& name);
bool MoveDevice(const std::string& deviceNum, const std::string& district, const std::vector<DistrictInfo>& tree);
bool AddPoint(const std::string& parent, const std::vector<DistrictInfo>& tree);
bool RenamePoint(const std::string& point, const std::vector<DistrictInfo>& tree);
bool DeletePoint(const std::string& point, const std::string& name, bool hasChildren);
bool MovePoint(const std::string& point, bool topLevel, const std::vector<DistrictInfo>& tree);

}  // namespace spyl
