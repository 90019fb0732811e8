#include "tests/uploader/UploadHost.h"

#include <curl/curl.h>

namespace {

// Runs once for each chunk of a reply, so it appends. Returning anything but size * count would
// make curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        return Json::Value();
    return value;
}

}  // namespace

UploadHost::UploadHost() {
    if (!m_standIn.Running())
        return;
    std::string empty = "{}";
    Json::Value state = Parse(m_standIn.Exchange("/__standin/state", &empty));
    if (state.isObject() && state["uploadPort"].isInt())
        m_port = state["uploadPort"].asInt();
}

std::string UploadHost::UploadUrl(const std::string& key) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/upload/" + key;
}

bool UploadHost::Script(const std::string& key, const std::vector<std::string>& answers) const {
    Json::Value script;
    script["key"] = key;
    script["answers"] = Json::Value(Json::arrayValue);
    for (const auto& answer : answers)
        script["answers"].append(answer);
    std::string body = Json::FastWriter().write(script);
    return Parse(Exchange("/__upload/script", &body))["ok"].asBool();
}

Json::Value UploadHost::Received(const std::string& key) const {
    Json::Value all = Parse(Exchange("/__upload/received?key=" + key, nullptr));
    return all.isArray() ? all : Json::Value(Json::arrayValue);
}

std::vector<std::string> UploadHost::Answers(const std::string& key) const {
    std::vector<std::string> answers;
    for (const auto& upload : Received(key))
        answers.push_back(upload["answer"].asString());
    return answers;
}

std::string UploadHost::Exchange(const std::string& path, const std::string* body) const {
    std::string reply;
    CURL* curl = curl_easy_init();
    if (!curl)
        return reply;
    std::string url = "http://127.0.0.1:" + std::to_string(m_port) + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // curl keeps only the pointer, so body must outlive curl_easy_perform. Setting it also turns
    // the GET into a POST.
    if (body)
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
    if (curl_easy_perform(curl) != CURLE_OK)
        reply.clear();
    curl_easy_cleanup(curl);
    return reply;
}
