#pragma once
// District and group calls.
#include "api/httpRequest.h"

class httpRequest_DistrictRename : public httpRequest {
public:
    httpRequest_DistrictRename();
};

class httpRequest_DistrictAdd : public httpRequest {
public:
    httpRequest_DistrictAdd();
};

class httpRequest_DistrictRemove : public httpRequest {
public:
    httpRequest_DistrictRemove();
};

class httpRequest_MoveDistrict : public httpRequest {
public:
    httpRequest_MoveDistrict();
};

class httpRequest_MoveDevice : public httpRequest {
public:
    httpRequest_MoveDevice();
};

class httpRequest_RenameDevice : public httpRequest {
public:
    httpRequest_RenameDevice();
};

class httpRequest_GroupCreate : public httpRequest {
public:
    httpRequest_GroupCreate();
};

class httpRequest_GroupModify : public httpRequest {
public:
    httpRequest_GroupModify();
};

class httpRequest_GroupRemove : public httpRequest {
public:
    httpRequest_GroupRemove();
};

class httpRequest_GroupOrder : public httpRequest {
public:
    httpRequest_GroupOrder();
};

class httpRequest_GroupAddDevice : public httpRequest {
public:
    httpRequest_GroupAddDevice();
};

class httpRequest_GroupBatchAddDevice : public httpRequest {
public:
    httpRequest_GroupBatchAddDevice();
};

class httpRequest_GroupMoveDevice : public httpRequest {
public:
    httpRequest_GroupMoveDevice();
};

class httpRequest_GroupDeleteDevice : public httpRequest {
public:
    httpRequest_GroupDeleteDevice();
};

class httpRequest_GroupBatchDeleteDevice : public httpRequest {
public:
    httpRequest_GroupBatchDeleteDevice();
};
