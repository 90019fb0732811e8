/*
 * Checks the data that passes between the program and a web page's script. Parameters for a page
 * call are built, its reply is sorted into an outcome, and calls coming from the page are parsed,
 * with malformed ones refused. The base64 helpers are checked by a round trip and by input they
 * must reject.
 */
#include "webview/PageScripts.h"

#include "common/Base64.h"
#include "tests/support/Doctest.h"

TEST_CASE("page call parameters carry the name and arguments as values") {
    Json::Value args(Json::arrayValue);
    // Pasted into a quoted script string, this text would close the quote and run as code; it has
    // to arrive unchanged as a value.
    args.append("a'); alert('x");
    args.append("b");
    Json::Value params = webview::PageCallParams("ctx-1", "centerToPoint", args);
    CHECK(params["uniqueContextId"].asString() == "ctx-1");
    CHECK(params["returnByValue"].asBool());
    REQUIRE(params["arguments"].size() == 2);
    // There are two arguments however many the call has: the function's name, then the whole
    // argument array.
    CHECK(params["arguments"][0]["value"].asString() == "centerToPoint");
    CHECK(params["arguments"][1]["value"] == args);
    // Nothing of the call is pasted into the script text.
    CHECK(params["functionDeclaration"].asString().find("centerToPoint") == std::string::npos);
    CHECK(params["functionDeclaration"].asString().find("alert") == std::string::npos);
}

TEST_CASE("a page call's reply tells done, missing, threw and failed apart") {
    struct Row {
        const char* reply;
        webview::PageCallOutcome outcome;
        const char* valueOrError;
    };
    // A reply that is done without a value still counts as Done, and its null value reads as an
    // empty string. An outcome that is no string, a result that is no object and a reply that is
    // an array all give Failed with an empty error.
    const Row rows[] = {
        {R"({"result":{"type":"object","value":{"outcome":"done","value":"a|b"}}})",
         webview::PageCallOutcome::Done, "a|b"},
        {R"({"result":{"type":"object","value":{"outcome":"done"}}})", webview::PageCallOutcome::Done, ""},
        {R"({"result":{"type":"object","value":{"outcome":"missing"}}})", webview::PageCallOutcome::Missing, ""},
        {R"({"result":{"type":"object","value":{"outcome":"threw","error":"Error: x"}}})",
         webview::PageCallOutcome::Threw, "Error: x"},
        {R"({"exceptionDetails":{"text":"Uncaught"},"result":{}})", webview::PageCallOutcome::Failed, "Uncaught"},
        {R"({"result":{"type":"string","value":"done"}})", webview::PageCallOutcome::Failed, ""},
        {R"({"result":{"type":"object","value":{"outcome":7}}})", webview::PageCallOutcome::Failed, ""},
        {R"([1,2])", webview::PageCallOutcome::Failed, ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.reply);
        Json::Value reply, value;
        std::string error;
        Json::Reader().parse(row.reply, reply);
        webview::PageCallOutcome outcome = webview::ReadPageCall(reply, &value, &error);
        CHECK(outcome == row.outcome);
        // The row's last column serves both ways: it is the value for Done and the error text for
        // the other outcomes.
        if (outcome == webview::PageCallOutcome::Done) CHECK(value.asString() == row.valueOrError);
        else CHECK(error == row.valueOrError);
    }
}

TEST_CASE("only well-formed external calls are read from the binding") {
    struct Row {
        const char* payload;
        bool ok;
        const char* method;
        unsigned argCount;
    };
    // Arguments may differ in type: a string that holds JSON counts as one, and the 7 beside it as
    // another.
    const Row rows[] = {
        {R"({"method":"CmdFromJs","args":["{\"cmd\":1}",7]})", true, "CmdFromJs", 2},
        {R"({"method":"CmdFromJs","args":[]})", true, "CmdFromJs", 0},
        {R"({"method":5,"args":[]})", false, "", 0},
        {R"({"method":"CmdFromJs","args":"x"})", false, "", 0},
        {R"({"method":"CmdFromJs"})", false, "", 0},
        {R"(not json)", false, "", 0},
        {R"("CmdFromJs")", false, "", 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.payload);
        webview::ExternalCall call;
        CHECK(webview::ParseExternalCall(row.payload, &call) == row.ok);
        if (row.ok) {
            CHECK(call.method == row.method);
            CHECK(call.args.size() == row.argCount);
        }
    }
}

TEST_CASE("base64 decodes what it encodes and refuses other characters") {
    // Lengths 0 to 6 cover each padding case. The last sample gives its length because its first
    // byte is zero, where a plain literal would end.
    const std::string samples[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\x10", 3)};
    for (const std::string& sample : samples) {
        CAPTURE(sample);
        char* encoded = base64Encode(reinterpret_cast<const unsigned char*>(sample.data()), (unsigned)sample.size());
        std::string decoded;
        CHECK(Base64Decode(encoded, strlen(encoded), &decoded));
        CHECK(decoded == sample);
        // The encoded text belongs to the caller and is released with free, after the decoder has
        // read it.
        free(encoded);
    }
    // A foreign character, a line break, and a single character, whose 6 bits cannot fill a byte.
    const char* refused[] = {"Zm9v!", "Zm9v\r\n", "Z"};
    for (const char* text : refused) {
        CAPTURE(text);
        std::string decoded;
        CHECK_FALSE(Base64Decode(text, strlen(text), &decoded));
    }
}
