/*
 * Carries out the operator's edits of the device tree: renaming and moving devices, and adding,
 * renaming, deleting and moving points. An edit asks for its input in a modal dialog, applies the
 * local refusal rules, then sends one synchronous request and shows a box if that fails. The bool
 * functions return true only when the request succeeded; a cancel, a refusal and a failure all
 * give false. The tree passed in is only read, so an accepted edit does not show in it.
 */
#include "modules/preview/TreeEdits.h"

#include <cstdlib>
#include <functional>

#include "api/Receiver.h"
#include "api/httpRequest_District.h"
#include "common/TextConvert.h"
#include "modules/preview/SpylRules.h"
#include "shell/DeviceDialogs.h"
#include "widgets/MessageDlg.h"

namespace spyl {

namespace {

constexpr const wchar_t* kFailed = L"失败";
constexpr const wchar_t* kPointExists = L"监控点已经存在";

std::string Narrow(const CString& text) { return WideToAnsi(text); }
// Ids are kept as text but sent as numbers: "17" gives 17, and text without leading digits gives
// 0.
int Key(const std::string& value) { return std::atoi(value.c_str()); }

std::vector<std::string> ChildNames(const std::vector<DistrictInfo>& children) {
    std::vector<std::string> out;
    for (const DistrictInfo& d : children)
        out.push_back(d.name);
    return out;
}

// The parent's children, or the top level when the parent is not in the tree.
const std::vector<DistrictInfo>& Siblings(const std::vector<DistrictInfo>& tree, const std::string& parent) {
    // The result refers into tree itself, so it is valid only as long as the tree is neither
    // changed nor freed.
    const DistrictInfo* p = FindDistrict(tree, parent);
    return p ? p->children : tree;
}

bool Refused(const EditRefusal& refusal) {
    // A refusal without text means the edit is allowed; the rule functions return {} for that.
    if (!refusal.text)
        return false;
    ShowMessageDlg(refusal.caption, refusal.text, true);
    return true;
}

// Sends one synchronous edit; a refusal or no answer shows the edit's failure box.
bool Sent(TreeEdit edit, const std::function<int(Receiver*)>& send) {
    SyncReceiver r;
    // Both are needed: a non-negative return from the call and a success reported in the receiver.
    // The reason shown below is the receiver's subMsg.
    if (send(&r) >= 0 && r.IsSuccess())
        return true;
    ShowErrorDlg(kFailed, EditFailureText(edit, AnsiToCString(r.Result().subMsg)));
    return false;
}

// Asks a new name; false when the operator cancelled.
bool AskName(const CString& first, const wchar_t* caption, const wchar_t* prompt, std::string* name) {
    // name is written only on OK, converted to the narrow text that the district names and the
    // requests use.
    CLeftEquipDlgEdit dlg(first, caption, prompt);
    if (dlg.DoModal() != IDOK)
        return false;
    *name = Narrow(dlg.Value());
    return true;
}

// Asks a target district; null when the operator cancelled or chose nothing.
const DistrictChoice* AskTarget(const std::vector<DistrictChoice>& targets, const wchar_t* caption) {
    std::vector<EquipChoice> entries;
    // Two spaces per level show the nesting in a flat list: a district at depth 2 is indented by
    // four. Each entry carries a pointer to its element of targets; the const_cast only fits the
    // record type, nothing is written through it.
    for (const DistrictChoice& t : targets)
        entries.push_back({std::string(static_cast<size_t>(t.depth) * 2, ' ') + t.name,
                           const_cast<DistrictChoice*>(&t)});
    CLeftEquipDlgCBox dlg(entries, caption, L"移动至");
    if (dlg.DoModal() != IDOK)
        return nullptr;
    // The pointer leads into the caller's targets, which must therefore stay alive and unchanged
    // while it is used.
    return static_cast<const DistrictChoice*>(dlg.SelectedRecord());
}

}  // namespace

EditRefusal MoveDeviceRefusal(const std::string& currentDistrict, const std::string& target) {
    if (currentDistrict == target)
        return {L"提示", L"设备移动位置跟当前一致"};
    return {};
}

// The comparison is exact, so names that differ only in case or spaces count as different.
EditRefusal PointNameRefusal(const std::vector<std::string>& siblingNames, const std::string& name) {
    for (const std::string& sibling : siblingNames)
        if (sibling == name)
            return {L"提示", kPointExists};
    return {};
}

EditRefusal MovePointRefusal(bool topLevel, const std::string& currentParent, const std::string& target) {
    // Tested first: a top-level point is refused whatever the target, which lets MovePoint ask
    // before a target is known.
    if (topLevel)
        return {L"操作错误", L"不能移动根节点"};
    if (currentParent == target)
        return {L"提示", L"当前位置与移动位置一致"};
    return {};
}

CString EditFailureText(TreeEdit edit, const CString& reason) {
    // Indexed by the enum's value, so the order must follow TreeEdit, and a new edit needs its
    // text here.
    static const wchar_t* const kTexts[] = {
        L"设备名修改失败原因：",   // RenameDevice
        L"设备移动失败:原因",      // MoveDevice
        L"监控点增加失败:原因",    // AddPoint
        L"监控点更名失败:原因",    // RenamePoint
        L"监控点删除失败:原因",    // DeletePoint
        L"监控点移动失败:原因",    // MovePoint
    };
    return CString(kTexts[static_cast<int>(edit)]) + reason;
}

std::vector<DistrictChoice> MoveTargets(const std::vector<DistrictInfo>& tree, const std::string& moving) {
    std::vector<DistrictChoice> out;
    ForEachDistrictAtDepth(tree, [&](const DistrictInfo& d, int depth) {
        // A point cannot go below itself, so its whole branch is left out. With 1 holding 2, 2
        // holding 3, and 4 beside 1, moving 2 offers 1 and 4. An empty moving, as for devices,
        // offers every district.
        if (!moving.empty() && d.value == moving)
            return false;   // nor anything below it
        out.push_back({d.value, d.name, depth});
        return true;
    });
    return out;
}

bool RenameDevice(const std::string& deviceNum, const std::string& name) {
    std::string newName;
    if (!AskName(AnsiToCString(name), L"设备名修改", L"新设备名", &newName))
        return false;
    return Sent(TreeEdit::RenameDevice, [&](Receiver* r) { return ApiRenameDevice(deviceNum, newName, r); });
}

bool MoveDevice(const std::string& deviceNum, const std::string& district, const std::vector<DistrictInfo>& tree) {
    // Kept in a local because target points into it until the request has been sent.
    std::vector<DistrictChoice> targets = MoveTargets(tree, std::string());
    const DistrictChoice* target = AskTarget(targets, L"设备移动");
    // The null test must come first, as the refusal check reads target->value.
    if (!target || Refused(MoveDeviceRefusal(district, target->value)))
        return false;
    return Sent(TreeEdit::MoveDevice,
                [&](Receiver* r) { return ApiMoveDevice(Key(district), Key(target->value), deviceNum, r); });
}

bool AddPoint(const std::string& parent, const std::vector<DistrictInfo>& tree) {
    std::string name;
    if (!AskName(CString(), L"监控点增加", L"新监控点", &name))
        return false;
    // Only names under the same parent are compared; the same name elsewhere in the tree is
    // allowed.
    if (Refused(PointNameRefusal(ChildNames(Siblings(tree, parent)), name)))
        return false;
    return Sent(TreeEdit::AddPoint, [&](Receiver* r) { return ApiDistrictAdd(Key(parent), name, r); });
}

bool RenamePoint(const std::string& point, const std::vector<DistrictInfo>& tree) {
    // d points into tree and is used again after the dialog closes, so the tree must not change
    // while the dialog is open. A point that is not found ends the edit without a message.
    const DistrictInfo* d = FindDistrict(tree, point);
    if (!d)
        return false;
    std::string name;
    if (!AskName(AnsiToCString(d->name), L"监控点更名", L"新监控点名", &name))
        return false;
    // The siblings include the point itself, so confirming the old name unchanged is refused as
    // already existing.
    if (Refused(PointNameRefusal(ChildNames(Siblings(tree, d->pid)), name)))
        return false;
    return Sent(TreeEdit::RenamePoint, [&](Receiver* r) { return ApiDistrictRename(Key(point), name, r); });
}

bool DeletePoint(const std::string& point, const std::string& name, bool hasChildren) {
    // The caller says whether the point has children; a refusal comes before the question, so the
    // operator is not asked to confirm in vain.
    if (const wchar_t* refusal = DeletePointRefusal(hasChildren)) {
        ShowMessageDlg(L"提示", refusal, false);
        return false;
    }
    CString question;
    question.Format(L"是否删除[%s]", static_cast<LPCWSTR>(AnsiToCString(name)));
    // Any answer but IDYES keeps the point.
    if (AskConfirmDlg(L"提示", question) != IDYES)
        return false;
    return Sent(TreeEdit::DeletePoint, [&](Receiver* r) { return ApiDistrictRemove(Key(point), r); });
}

bool MovePoint(const std::string& point, bool topLevel, const std::vector<DistrictInfo>& tree) {
    const DistrictInfo* d = FindDistrict(tree, point);
    if (!d)
        return false;
    // Refused before the target dialog opens. The empty target plays no part, since the top-level
    // rule decides alone.
    if (topLevel && Refused(MovePointRefusal(true, d->pid, std::string())))
        return false;
    std::vector<DistrictChoice> targets = MoveTargets(tree, point);
    const DistrictChoice* target = AskTarget(targets, L"监控点移动");
    // The top-level case is already settled, so this call only catches a target that is the
    // present parent.
    if (!target || Refused(MovePointRefusal(false, d->pid, target->value)))
        return false;
    return Sent(TreeEdit::MovePoint, [&](Receiver* r) { return ApiMoveDistrict(Key(point), Key(target->value), r); });
}

}  // namespace spyl
