/*
 * Reads the records around the login from JSON objects, mostly one key per field. Roles and
 * cameras are nested lists: elements that are not objects are skipped, and the others are appended
 * in reply order. Nothing is cleared beforehand, so parsing into a used record adds to its lists.
 */
#include "api/Records_User.h"

#include "api/JsonRead.h"
#include "api/Records_Media.h"

void ClientVersionInfo::Parse(const Json::Value& o) {
    ReadText(o, "clientName", clientName);
    ReadText(o, "nversion", nversion);
    ReadText(o, "sversion", sversion);
    ReadText(o, "keyName", keyName);
    std::string path;
    // Read as UTF-8 because the escapes must be undone before the change of code page: %E4%B8%AD
    // is three bytes of a single character.
    if (ReadUtf8(o, "filePath", path)) filePath = UrlDecodeToAnsi(path);
    ReadText(o, "descr", descr);
    ReadText(o, "lastForceVer", lastForceVer);
}

void RoleInfo::Parse(const Json::Value& o) {
    ReadInt(o, "roleId", roleId);
    ReadText(o, "roleName", roleName);
}

void UserInfo::Parse(const Json::Value& o) {
    ReadText(o, "userId", userId);
    ReadText(o, "userName", userName);
    ReadText(o, "mobileNum", mobileNum);
    ReadText(o, "faceUrl", faceUrl);
    ReadText(o, "orgName", orgName);
    ReadText(o, "male", male);
    ReadText(o, "greeting", greeting);
    ReadText(o, "comments", comments);
    if (const Json::Value* list = JsonArray(o, "roles")) {
        for (const Json::Value& element : *list) {
            if (!element.isObject()) continue;
            RoleInfo role;
            role.Parse(element);
            roles.push_back(role);
        }
    }
}

void TodayClassInfo::Parse(const Json::Value& o) {
    ReadText(o, "attendanceSite", attendanceSite);
    ReadText(o, "classDate", classDate);
    ReadText(o, "attendancePlan", attendancePlan);
    ReadText(o, "teacher", teacher);
    ReadInt(o, "attendancePlanId", attendancePlanId);
    ReadText(o, "quittingPlan", quittingPlan);
    ReadText(o, "className", className);
    if (const Json::Value* list = JsonArray(o, "cameras")) {
        for (const Json::Value& element : *list) {
            if (!element.isObject()) continue;
            // The class reply has its own key names for a camera, so the fields are read here one
            // by one and not through DeviceInfo::Parse; the camera number becomes the device's
            // value.
            DeviceInfo camera;
            ReadText(element, "cameraNumber", camera.value);
            ReadText(element, "cameraName", camera.name);
            ReadInt(element, "online", camera.online);
            cameras.push_back(camera);
        }
    }
}

void TenantInfo::Parse(const Json::Value& o) {
    ReadText(o, "tenantName", tenantName);
    ReadText(o, "tenantKey", tenantKey);
    ReadText(o, "companyName", companyName);
    ReadInt(o, "status", status);
}
