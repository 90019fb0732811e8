/*
 * Builds the script text and call parameters that go to the page, and checks what comes back, with
 * no state of its own. MenuTargetParams pairs with ReadMenuTarget and PageCallParams with
 * ReadPageCall: one side wraps a fixed function and its arguments, the other tests the shape of
 * the reply before using it. ExternalBridgeScript and ParseExternalCall work the other way round,
 * the page sending JSON text that is parsed here.
 */
#include "webview/PageScripts.h"

namespace webview {

// ExternalBridgeScript looks this name up on globalThis, so the binding must be registered under
// exactly this name or the script returns at once.
const char kExternalBinding[] = "__lumarisExternal";

// The listeners sit on window in the capture phase, ahead of handlers on the page's elements.
// dragover is cancelled as well, because a drop is delivered only where dragover was. Drags of
// other types are left alone.
const char kDropGuardScript[] =
    "(function () {"
    " function guard(e) {"
    "  var t = e.dataTransfer ? e.dataTransfer.types : null, n = t ? t.length : 0;"
    "  for (var i = 0; i < n; ++i)"
    "   if (t[i] === 'Files' || t[i] === 'text/uri-list') { e.preventDefault(); return; } }"
    " ['dragenter', 'dragover', 'drop'].forEach(function (k) { window.addEventListener(k, guard, true); });"
    "})();";

namespace {

// The one wrapper every page call goes through; it tells a missing function from one that threw.
const char kCallWrapper[] =
    "function(name, args) {"
    " var f = globalThis[name];"
    " if (typeof f !== 'function') return {outcome: 'missing'};"
    " try { return {outcome: 'done', value: f.apply(globalThis, args)}; }"
    " catch (e) { return {outcome: 'threw', error: String(e)}; } }";

// Fixed text; the point travels as values.
const char kMenuTarget[] =
    "function(x, y) {"
    " var sel = String(window.getSelection ? window.getSelection() : '');"
    " if (sel.length) return {kind: 4, selection: sel};"
    " var el = document.elementFromPoint(x, y);"
    " for (var e = el; e; e = e.parentElement) {"
    "  var tag = e.tagName;"
    "  if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || e.isContentEditable)"
    "   return {kind: 2, selection: ''};"
    "  if (tag === 'A' && e.href) return {kind: 5, selection: ''}; }"
    " if (el && el.tagName === 'IMG') return {kind: 1, selection: ''};"
    " return {kind: 0, selection: ''}; }";

// DevTools wants each argument as an object: 7 becomes {"value": 7}.
Json::Value ValueArg(const Json::Value& value) {
    Json::Value arg;
    arg["value"] = value;
    return arg;
}

}  // namespace

// The order of the tests in kMenuTarget decides the kind: selected text wins wherever the point
// lies, then the nearest form control or link around it, and an image only last. An image inside a
// link therefore gives 5, not 1.
Json::Value MenuTargetParams(const std::string& uniqueContextId, int x, int y) {
    Json::Value params;
    params["functionDeclaration"] = kMenuTarget;
    params["uniqueContextId"] = uniqueContextId;
    // Asks for the returned object itself as JSON instead of a handle to it in the page.
    params["returnByValue"] = true;
    params["arguments"].append(ValueArg(x));
    params["arguments"].append(ValueArg(y));
    return params;
}

bool ReadMenuTarget(const Json::Value& reply, int* kind, std::string* selection) {
    if (!reply.isObject() || reply.isMember("exceptionDetails")) return false;
    const Json::Value& value = reply["result"]["value"];
    // Both fields are checked before either output is written, so on false the caller's values
    // stay as they were.
    if (!value.isObject() || !value["kind"].isInt() || !value["selection"].isString()) return false;
    *kind = value["kind"].asInt();
    *selection = value["selection"].asString();
    return true;
}

std::string JsonText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // No indentation means no line breaks: an object comes out as {"id":1}.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

std::string ExternalBridgeScript(const std::vector<std::string>& methods) {
    // Made an array from the start: with no methods the script then holds [], where null would
    // make forEach throw.
    Json::Value names(Json::arrayValue);
    for (const std::string& m : methods) names.append(m);
    return "(function(){ var send = globalThis." + std::string(kExternalBinding) +
           "; if (typeof send !== 'function') return; var names = " + JsonText(names) +
           "; var ext = {}; names.forEach(function(n){ ext[n] = function(){"
           " send(JSON.stringify({method: n, args: Array.prototype.slice.call(arguments)})); }; });"
           " try { Object.defineProperty(window, 'external', {value: ext, configurable: true}); }"
           " catch (e) {} })();";
}

// Accepts just the shape the bridge script sends, and leaves *call untouched on any other text.
bool ParseExternalCall(const std::string& payload, ExternalCall* call) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(payload.data(), payload.data() + payload.size(), &root, &errors)) return false;
    if (!root.isObject() || !root["method"].isString() || !root["args"].isArray()) return false;
    call->method = root["method"].asString();
    call->args = root["args"];
    return true;
}

Json::Value PageCallParams(const std::string& uniqueContextId, const std::string& name,
                           const Json::Value& args) {
    Json::Value params;
    params["functionDeclaration"] = kCallWrapper;
    params["uniqueContextId"] = uniqueContextId;
    params["returnByValue"] = true;
    params["arguments"].append(ValueArg(name));
    // Anything but an array becomes an empty one, as f.apply throws on a number or a string and
    // that would look like an error of the page's function.
    params["arguments"].append(ValueArg(args.isArray() ? args : Json::Value(Json::arrayValue)));
    return params;
}

PageCallOutcome ReadPageCall(const Json::Value& reply, Json::Value* value, std::string* error) {
    if (!reply.isObject()) return PageCallOutcome::Failed;
    const Json::Value& thrown = reply["exceptionDetails"];
    // Here the wrapper itself did not finish. An error inside the page's function is caught by the
    // wrapper and arrives as the outcome "threw".
    if (thrown.isObject()) {
        *error = thrown["text"].isString() ? thrown["text"].asString() : "exception";
        return PageCallOutcome::Failed;
    }
    const Json::Value& result = reply["result"]["value"];
    if (!result.isObject() || !result["outcome"].isString()) return PageCallOutcome::Failed;
    std::string outcome = result["outcome"].asString();
    if (outcome == "missing") return PageCallOutcome::Missing;
    if (outcome == "threw") {
        *error = result["error"].isString() ? result["error"].asString() : "exception";
        return PageCallOutcome::Threw;
    }
    // A missing "value" reads as null below and still counts as Done.
    if (outcome != "done") return PageCallOutcome::Failed;
    *value = result["value"];
    return PageCallOutcome::Done;
}

}  // namespace webview
