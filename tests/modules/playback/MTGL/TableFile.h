/*
 * Splits a table file into rows of string cells, one row per data line, leaving column counts and
 * number conversion to the caller.
 */
#pragma once
// Reads a test table from tests/modules/playback/<family>/data (MTGL unless told): UTF-8, tab-separated, "#" lines
// are comments.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/StandIn.h"

namespace mtgltest {

inline std::vector<std::vector<std::string>> ReadTable(const std::string& name, const std::string& family = "MTGL") {
    // A file that fails to open gives no rows, the same result as one holding only comments.
    std::ifstream in(testsupport::SourceDir() + "/tests/modules/playback/" + family + "/data/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream split(line);
        std::string cell;
        while (std::getline(split, cell, '\t')) cells.push_back(cell);
        // getline stops after a final tab without giving the empty last cell, so a line of x and
        // one tab would lose its second column; this makes it two cells.
        if (!line.empty() && line.back() == '\t') cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace mtgltest
