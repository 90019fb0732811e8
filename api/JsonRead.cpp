/*
 * Turns JSON text into a jsoncpp tree and reads single values out of it, testing the kind before
 * each conversion. Parse builds the tree, JsonMember finds a value in it, and a JsonTo converter
 * tests and copies that value; the Read functions join the last two steps through ReadMember. A
 * converter writes its output only after the test has passed, which lets callers read into fields
 * that already hold a default. Texts pass through wide characters on their way between UTF-8 and
 * the ANSI code page.
 */
#include "api/JsonRead.h"

#include "common/TextConvert.h"

#include <cstring>
#include <memory>

namespace {

Json::CharReaderBuilder* ReaderSettings(bool rejectDupKeys) {
    auto* builder = new Json::CharReaderBuilder;
    (*builder)["collectComments"] = false;
    (*builder)["rejectDupKeys"] = rejectDupKeys;
    return builder;
}

bool Parse(const char* text, size_t length, Json::Value& root, bool rejectDupKeys) {
    if (!text)
        return false;
    // Made once rather than for every reply; only read afterwards, so any thread may use them.
    static const Json::CharReaderBuilder* strict = ReaderSettings(true);
    static const Json::CharReaderBuilder* lenient = ReaderSettings(false);
    // A reader is made for each call and freed by the unique_ptr; only the settings are shared
    // between threads.
    std::unique_ptr<Json::CharReader> reader((rejectDupKeys ? strict : lenient)->newCharReader());
    // Parsing goes into a local value and is swapped into root at the end, so a text that fails
    // halfway leaves the caller's tree as it was.
    Json::Value parsed;
    std::string errors;
    // jsoncpp reports bad syntax by returning false but throws when the nesting exceeds its stack
    // limit; both end as false here.
    try {
        if (!reader->parse(text, text + length, &parsed, &errors))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    root.swap(parsed);
    return true;
}

}  // namespace

bool ParseJsonText(const char* text, size_t length, Json::Value& root) {
    // A key given twice would be read by its last value: a refused login could pass as
    // accepted. Such a reply is bad data.
    return Parse(text, length, root, true);
}

bool HasDuplicateKey(const char* text, size_t length) {
    Json::Value strict, lenient;
    // The two runs differ only in the duplicate-key setting, so failing the first and passing the
    // second pins the cause: {"a":1,"a":2} gives true, while {"a":1} passes the first and a
    // cut-off {"a": fails both, giving false.
    return !Parse(text, length, strict, true) && Parse(text, length, lenient, false);
}

bool ParseJsonText(const std::string& text, Json::Value& root) {
    return ParseJsonText(text.data(), text.size(), root);
}

const Json::Value* JsonMember(const Json::Value& object, const char* key) {
    if (!object.isObject() || !key)
        return nullptr;
    // find never adds a missing key and returns null for it. The pointer leads into object, so it
    // is valid only while that tree lives unchanged.
    return object.find(key, key + strlen(key));
}

const Json::Value* JsonObject(const Json::Value& object, const char* key) {
    const Json::Value* v = JsonMember(object, key);
    return v && v->isObject() ? v : nullptr;
}

const Json::Value* JsonArray(const Json::Value& object, const char* key) {
    const Json::Value* v = JsonMember(object, key);
    return v && v->isArray() ? v : nullptr;
}

bool JsonToInt(const Json::Value& value, int& out) {
    // 3 and 3.0 pass and give 3; 3.5, "3" and 2147483648 are refused, though JsonToInt64 accepts
    // the last.
    if (!value.isInt())
        return false;
    out = value.asInt();
    return true;
}

bool JsonToInt64(const Json::Value& value, int64_t& out) {
    if (!value.isInt64())
        return false;
    out = value.asInt64();
    return true;
}

bool JsonToUtf8(const Json::Value& value, std::string& out) {
    if (!value.isString())
        return false;
    out = value.asString();
    return true;
}

bool JsonToText(const Json::Value& value, std::string& out) {
    if (!value.isString())
        return false;
    out = JsonToAnsi(value.asString());
    return true;
}

bool JsonToBool(const Json::Value& value, bool& out) {
    if (!value.isBool())
        return false;
    out = value.asBool();
    return true;
}

bool JsonToDouble(const Json::Value& value, double& out) {
    if (!value.isNumeric() || value.isBool())
        return false;
    out = value.asDouble();
    return true;
}

namespace {

// T follows from the output variable and must match the converter's second parameter; convert runs
// only when the key was found.
template <typename T, typename Fn>
bool ReadMember(const Json::Value& object, const char* key, T& out, Fn convert) {
    const Json::Value* v = JsonMember(object, key);
    return v && convert(*v, out);
}

}  // namespace

bool ReadInt(const Json::Value& o, const char* key, int& out) { return ReadMember(o, key, out, JsonToInt); }
bool ReadInt64(const Json::Value& o, const char* key, int64_t& out) {
    return ReadMember(o, key, out, JsonToInt64);
}
bool ReadText(const Json::Value& o, const char* key, std::string& out) {
    return ReadMember(o, key, out, JsonToText);
}
bool ReadUtf8(const Json::Value& o, const char* key, std::string& out) {
    return ReadMember(o, key, out, JsonToUtf8);
}
bool ReadBool(const Json::Value& o, const char* key, bool& out) { return ReadMember(o, key, out, JsonToBool); }
bool ReadDouble(const Json::Value& o, const char* key, double& out) {
    return ReadMember(o, key, out, JsonToDouble);
}

bool ReadFlag(const Json::Value& o, const char* key, unsigned char& out) {
    bool b = false;
    if (!ReadBool(o, key, b))
        return false;
    out = b ? 1 : 0;
    return true;
}

bool ReadFloat(const Json::Value& o, const char* key, float& out) {
    double d = 0;
    // Reads through a double, then narrows: 16777217 is stored as 16777216, because a float holds
    // 24 significant bits.
    if (!ReadDouble(o, key, d))
        return false;
    out = static_cast<float>(d);
    return true;
}

std::string AnsiToJson(const std::string& ansi) {
    const char* utf8 = WideToUtf8(AnsiToWide(ansi.c_str()));
    // A null from the converter becomes an empty string, since building a std::string from null is
    // undefined.
    return utf8 ? utf8 : std::string();
}

std::string JsonToAnsi(const std::string& utf8) {
    const char* ansi = WideToAnsi(Utf8ToWide(utf8.c_str()));
    return ansi ? ansi : std::string();
}
