#pragma once
// Records around the login: the newest client version, the tenants, the operator's profile
// and roles, and today's classes with their cameras. Texts are in the ANSI code page.
#include <string>
#include <vector>

#include "api/Records_Device.h"

namespace Json { class Value; }

struct ClientVersionInfo {
    std::string clientName;
    std::string nversion;         // the newest version, dotted
    std::string sversion;
    std::string keyName;
    std::string filePath;         // the installer's address, percent-decoded
    std::string descr;
    std::string lastForceVer;     // the last version that must be installed

    void Parse(const Json::Value& object);
};

struct RoleInfo {
    int roleId = 0;
    std::string roleName;

    void Parse(const Json::Value& object);
};

struct UserInfo {
    std::string userId;
    std::string userName;
    std::string mobileNum;
    std::string faceUrl;
    std::string orgName;
    std::string male;
    std::string greeting;
    std::string comments;
    std::vector<RoleInfo> roles;

    void Parse(const Json::Value& object);
};

// One class of today that is not over yet.
struct TodayClassInfo {
    std::string attendanceSite;
    std::string classDate;
    std::string attendancePlan;
    std::string teacher;
    int attendancePlanId = 0;
    std::string quittingPlan;
    std::string className;
    std::vector<DeviceInfo> cameras;   // only value, name and online are filled

    void Parse(const Json::Value& object);
};

// One tenant an operator can log in to.
struct TenantInfo {
    std::string tenantName;
    std::string tenantKey;        // sent as the login's "tenant"
    std::string companyName;
    int status = 0;

    void Parse(const Json::Value& object);
};
