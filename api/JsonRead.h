#pragma once
// Type-checked access to untrusted JSON. jsoncpp throws (or asserts) when a value of one kind
// is read as another; every parser of server replies goes through these helpers instead, so a
// reply of the wrong shape leaves fields unchanged and never throws.
//
// Texts: replies are parsed from their raw UTF-8; ReadText converts each string value to the
// ANSI code page as it is stored in a record. Request texts travel the other way (AnsiToJson).
#include <json/json.h>

#include <cstdint>
#include <string>

// Parses a whole JSON text; false (root untouched) when it is not valid JSON or an object
// holds a key twice. Never throws.
bool ParseJsonText(const char* text, size_t length, Json::Value& root);
bool ParseJsonText(const std::string& text, Json::Value& root);
// True when the text is JSON apart from an object holding a key twice.
bool HasDuplicateKey(const char* text, size_t length);

// The member when object is a JSON object holding key, else null.
const Json::Value* JsonMember(const Json::Value& object, const char* key);
// The member when it is an object / an array, else null.
const Json::Value* JsonObject(const Json::Value& object, const char* key);
const Json::Value* JsonArray(const Json::Value& object, const char* key);

// Single values. Each returns true and writes out only when the value is of the kind:
// int: a whole number within the signed 32-bit range (also a real without fraction);
// int64: a whole number within the signed 64-bit range; text: a JSON string;
// bool: true or false only; number: any integer or real.
bool JsonToInt(const Json::Value& value, int& out);
bool JsonToInt64(const Json::Value& value, int64_t& out);
bool JsonToText(const Json::Value& value, std::string& out);      // ANSI code page
bool JsonToUtf8(const Json::Value& value, std::string& out);      // as received
bool JsonToBool(const Json::Value& value, bool& out);
bool JsonToDouble(const Json::Value& value, double& out);

// Members of an object, with the same kind tests; absent key or non-object: false, out unchanged.
bool ReadInt(const Json::Value& object, const char* key, int& out);
bool ReadInt64(const Json::Value& object, const char* key, int64_t& out);
bool ReadText(const Json::Value& object, const char* key, std::string& out);
bool ReadUtf8(const Json::Value& object, const char* key, std::string& out);
bool ReadBool(const Json::Value& object, const char* key, bool& out);
// A one-byte flag from true/false only (1 or 0); numbers are not read.
bool ReadFlag(const Json::Value& object, const char* key, unsigned char& out);
bool ReadFloat(const Json::Value& object, const char* key, float& out);
bool ReadDouble(const Json::Value& object, const char* key, double& out);

// Text conversions at the JSON edge (ANSI code page <-> UTF-8).
std::string AnsiToJson(const std::string& ansi);
std::string JsonToAnsi(const std::string& utf8);
