/*
 * Parses the reply text and reads the envelope before the payload, so ParsePayload can already
 * test GetCode().
 */
#include "api/httpResponse.h"

#include "api/JsonRead.h"

bool httpResponse::ParseEnvelope(const Json::Value& root) {
    ReadText(root, "returnCode", m_returnCode);
    ReadText(root, "msg", m_msg);
    ReadText(root, "subCode", m_subCode);
    ReadText(root, "subMsg", m_subMsg);
    ReadInt(root, "code", m_code);
    // Comes after "subMsg", so a "msg" replaces it.
    ReadText(root, "msg", m_subMsg);
    return true;
}

bool httpResponse::Parse(const char* text, int length) {
    Json::Value root;
    // A negative length counts as 0.
    if (!ParseJsonText(text, length < 0 ? 0 : static_cast<size_t>(length), root))
        return false;
    ParseEnvelope(root);
    return ParsePayload(root);
}
