#pragma once
// What the view sends to the page and reads back, as DevTools values: no windows, no browser.
// Arguments always travel as values, never pasted into script text.
#include <string>
#include <vector>

#include <json/json.h>

namespace webview {

// A value as compact JSON text, the form DevTools messages travel in.
std::string JsonText(const Json::Value& value);

// The binding the page's window.external methods call with one JSON text.
extern const char kExternalBinding[];

// The script run in every new document: window.external becomes an object whose methods (one
// per name) pass {"method": name, "args": [...]} to the binding.
std::string ExternalBridgeScript(const std::vector<std::string>& methods);

// The script run in every new document before the page's own: a dragged file (or link) is
// accepted and its drop's default cancelled, so the browser never leaves the page to open the
// file in its place. The page's own drag handlers still see every step.
extern const char kDropGuardScript[];

// A window.external call read from the binding's payload; false when it is not one of ours.
struct ExternalCall {
    std::string method;
    Json::Value args;  // an array
};
bool ParseExternalCall(const std::string& payload, ExternalCall* call);

// Runtime.callFunctionOn parameters that call the page's global function `name` with args.
Json::Value PageCallParams(const std::string& uniqueContextId, const std::string& name,
                           const Json::Value& args);

// Runtime.callFunctionOn parameters that ask the page what is at (x, y) for a context menu:
// {"kind": 4 selected text, 2 a form control, 1 an image, 5 a link, 0 anything else,
//  "selection": the selected text}.
Json::Value MenuTargetParams(const std::string& uniqueContextId, int x, int y);
// Reads its reply: false when the page did not answer.
bool ReadMenuTarget(const Json::Value& reply, int* kind, std::string* selection);

enum class PageCallOutcome { Done, Missing, Threw, Failed };
// Reads the reply to PageCallParams: the function's return value in *value when Done, the
// exception text in *error when Threw or Failed.
PageCallOutcome ReadPageCall(const Json::Value& reply, Json::Value* value, std::string* error);

}  // namespace webview
