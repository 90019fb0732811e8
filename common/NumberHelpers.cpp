/*
 * Turns numbers into text and back, and orders dotted versions by peeling one component at a time
 * off both texts.
 */
#include "common/NumberHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

int ParseDecimal(const char* text) {
    unsigned value = 0;
    for (; text && *text; ++text) value = value * 10u + unsigned(*text - '0');
    return (int)value;
}

std::string IntToString(int value) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string DoubleToString(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(6) << value;
    return out.str();
}

std::string FloatToString(float value) { return DoubleToString(value); }

namespace {

// Takes the next component off text; finished when it was the last one.
long NextComponent(std::string& text, bool& finished) {
    size_t dot = text.find('.');
    std::string part = dot == std::string::npos ? text : text.substr(0, dot);
    if (dot == std::string::npos) {
        finished = true;
        text.clear();
    } else {
        text.erase(0, dot + 1);
    }
    // strtol stops at the first character that cannot belong to the number and gives 0 for an
    // empty part, so "1..2" reads as 1, 0, 2.
    return strtol(part.c_str(), nullptr, 10);
}

}  // namespace

bool IsVersionNewer(std::string first, std::string second) {
    bool firstDone = false, secondDone = false;
    for (;;) {
        long a = NextComponent(first, firstDone);
        long b = NextComponent(second, secondDone);
        // Both texts are consumed in step: "1.2.10" against "1.2.9" passes 1 and 2 as equal, then
        // 10 > 9 gives true; equal last components give false.
        if (a != b || firstDone || secondDone) return a > b;
    }
}
