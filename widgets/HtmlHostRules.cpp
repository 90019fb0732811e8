/*
 * Answers the host's questions on menus, page permissions, origins and restarts from the arguments
 * alone. The exception is the restart budget, which keeps a queue of granted start times, oldest
 * first.
 */
#include "widgets/HtmlHostRules.h"

namespace htmlhost {

MenuChoice ChooseContextMenu(int mode, MenuKind kind) {
    switch (mode) {
    case 0:
        return MenuChoice::None;
    case 2:
        return kind == MenuKind::Control || kind == MenuKind::TextSelection ? MenuChoice::Browser : MenuChoice::None;
    case 3:
        return kind == MenuKind::TextSelection ? MenuChoice::Browser : MenuChoice::Custom;
    default:
        return MenuChoice::Browser;
    }
}

UrlAction DecideUrlAction(unsigned long action, unsigned long policyBytes) {
    bool plugins = action >= 0x1200 && action <= 0x13FF;
    bool scripts = action >= 0x1400 && action <= 0x15FF;
    if (!plugins && !scripts) return UrlAction::Default;
    return policyBytes < 4 ? UrlAction::TooSmall : UrlAction::Allow;
}

std::string PageOrigin(const std::string& url) {
    std::string lower(url);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    size_t colon = lower.find(':');
    if (colon == std::string::npos || colon == 0) return std::string();
    std::string scheme = lower.substr(0, colon);
    if (lower.compare(colon, 3, "://") != 0) return scheme + ":";
    if (scheme == "file") return "file://";
    size_t start = colon + 3;
    size_t end = lower.find_first_of("/?#", start);
    std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    return scheme + "://" + authority;
}

bool RestartBudget::Take(uint32_t nowMs) {
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 0x100 is 0x200,
    // 512 ms.
    while (!m_starts.empty() && static_cast<uint32_t>(nowMs - m_starts.front()) >= kWindowMs)
        m_starts.pop_front();
    // A refusal is not recorded. After starts at 0, 10000 and 20000 ms, 59999 is refused and 60000
    // granted, the first start having expired.
    if (m_starts.size() >= kMax) return false;
    m_starts.push_back(nowMs);
    return true;
}

}  // namespace htmlhost
