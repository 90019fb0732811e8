// The text chat's rules, lines and log file.
#include "modules/preview/CTalkDlgState.h"

#include <fstream>

#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

namespace {

CString Repeat(const wchar_t* unit, int count) {
    CString out;
    for (int i = 0; i < count; ++i) out += unit;
    return out;
}

}  // namespace

// Both limits apply, and characters are checked first: 257 letters break both and are reported as
// too many characters. A Chinese character here takes three bytes in UTF-8, so 85 of them make 255
// and fit, while 86 make 258 and fail with far fewer than 256 characters.
TEST_CASE("what may be sent: 256 characters and 255 bytes of UTF-8 at most") {
    struct Case {
        CString text;
        ChatInput want;
    } cases[] = {
        {L"", ChatInput::Empty},
        {Repeat(L"a", 255), ChatInput::Ok},
        {Repeat(L"a", 256), ChatInput::TooManyBytes},      // 256 bytes: one too many on the wire
        {Repeat(L"a", 257), ChatInput::TooManyChars},
        {Repeat(L"话", 85), ChatInput::Ok},                 // 255 bytes
        {Repeat(L"话", 86), ChatInput::TooManyBytes},       // would have been cut inside a character
    };
    for (const Case& c : cases) {
        CAPTURE(c.text.GetLength());
        CHECK(CheckChatInput(c.text) == c.want);
    }
}

// Characters that cannot stand in a file name become underscores one by one, so "../x" keeps its
// dots and loses its slash. A name of just ".." would still mean the parent folder and is replaced
// as a whole.
TEST_CASE("the chat log is named by a safe user name and the peer's id") {
    struct Case {
        const wchar_t* user;
        const wchar_t* path;
    } cases[] = {
        {L"王督导", L".\\cache\\chat\\王督导-201"},
        {L"../x", L".\\cache\\chat\\.._x-201"},       // never leaves the folder
        {L"..", L".\\cache\\chat\\_-201"},
        {L"a:b*c", L".\\cache\\chat\\a_b_c-201"},
    };
    for (const Case& c : cases) {
        CAPTURE(CString(c.user).GetLength());
        CHECK(ChatLogPath(L".\\cache\\chat\\", c.user, 201) == c.path);
    }
}

TEST_CASE("chat lines are logged in UTF-16 with FF FE and read back as the history shows them") {
    TempDir dir;
    CString path = dir.File(L"operator-201");
    // SYSTEMTIME puts the day of the week third, so 6 is Saturday and the 12 after it is the day
    // of the month.
    SYSTEMTIME t = {2026, 12, 6, 12, 8, 30, 5, 0};
    ChatLines sent = MakeChatLines(L"operator", t, L"到了吗？");
    CHECK(sent.history == L"operator  2026-12-12 08:30:05\r\n到了吗？\r\n");
    CHECK(sent.log == L"<ChatTitle>operator  2026-12-12 08:30:05</ChatTitle>\r\n到了吗？\r\n");
    REQUIRE(AppendChatLog(path, sent.log));
    // The second append meets a file that already has its mark and must not write another.
    REQUIRE(AppendChatLog(path, MakeChatLines(L"巡逻员王强", t, L"已到达").log));

    std::ifstream in(dir.UnixPath() + "/operator-201", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    REQUIRE(bytes.size() > 2);
    CHECK(bytes.substr(0, 2) == "\xFF\xFE");
    CHECK(bytes.find("\xFF\xFE", 2) == std::string::npos);   // one mark, at the start only

    std::vector<ChatHistoryLine> lines = ReadChatLog(path);
    // Each message makes two lines, a title and its text, and the tags are gone from the title.
    REQUIRE(lines.size() == 4);
    CHECK(lines[0].title);
    CHECK(lines[0].text == L"operator  2026-12-12 08:30:05\r\n");
    CHECK_FALSE(lines[1].title);
    CHECK(lines[1].text == L"到了吗？\r\n");
    CHECK(lines[2].text == L"巡逻员王强  2026-12-12 08:30:05\r\n");
    CHECK(lines[3].text == L"已到达\r\n");

    // A last line without its line feed (a write cut short) is not shown.
    std::string cut = ChatLogBytes(L"<ChatTitle>x</ChatTitle>\r\nhalf", true);
    CHECK(ParseChatLog(cut).size() == 1);
    // A missing file reads as an empty history, as for a peer without earlier chats.
    CHECK(ReadChatLog(dir.File(L"missing")).empty());
}
