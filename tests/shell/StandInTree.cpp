/*
 * Builds district trees for tests by sending JSON through the client's own request and response
 * classes instead of filling the records by hand. StandInTree wraps the data file in a reply and
 * passes it to TreeFromReply, which serialises it, parses it and collects the handed-over records.
 * The remaining helpers turn expected texts and device names into narrow strings that can be
 * compared.
 */
#include "tests/shell/StandInTree.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <json/json.h>

#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "api/httpResponse.h"
#include "common/TextConvert.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"

namespace {
constexpr int kDeviceTreeCall = 5;
}

std::vector<DistrictInfo> StandInTree() {
    std::ifstream in(testsupport::SourceDir() + "/tools/standin/data/devices.json", std::ios::binary);
    Json::Value data;
    Json::CharReaderBuilder builder;
    std::string errors;
    REQUIRE(Json::parseFromStream(builder, in, &data, &errors));
    Json::Value reply;
    // The data file holds just the tree and the online count, so the reply's outer fields are
    // added here.
    reply["code"] = 1;
    reply["onlineNum"] = data["onlineNum"];
    reply["data"] = data["tree"];
    return TreeFromReply(reply);
}

std::vector<DistrictInfo> TreeFromReply(const Json::Value& reply) {
    std::string text = Json::writeString(Json::StreamWriterBuilder(), reply);
    std::unique_ptr<httpRequest> request(CreateRequest(kDeviceTreeCall));
    std::unique_ptr<httpResponse> response = request->CreateResponse();
    Receiver receiver;
    REQUIRE(response->Parse(text.data(), static_cast<int>(text.size())));
    REQUIRE(response->HandOver(receiver, *request));
    std::vector<DistrictInfo> tree;
    // The districts are copied by value before ReleaseAll, so the returned tree does not depend on
    // the receiver's objects.
    for (DistrictInfo* d : receiver.ItemsOf<DistrictInfo>())
        tree.push_back(*d);
    receiver.ReleaseAll();
    return tree;
}

std::string Ansi(const wchar_t* text) { return WideToAnsi(text); }

std::vector<std::string> AnsiList(std::initializer_list<const wchar_t*> texts) {
    std::vector<std::string> out;
    for (const wchar_t* t : texts)
        out.push_back(Ansi(t));
    return out;
}

std::vector<std::string> Names(const std::vector<DeviceInfo>& devices) {
    std::vector<std::string> names;
    for (const DeviceInfo& d : devices)
        names.push_back(d.name);
    return names;
}
