#pragma once
// Reads a test table (UTF-8, tab-separated, "#" lines are comments) by its path from the source
// root, e.g. ReadTable("tests/data/video/layout_changes.tsv").
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/StandIn.h"

namespace testsupport {

inline std::vector<std::vector<std::string>> ReadTable(const std::string& path) {
    std::ifstream in(SourceDir() + "/" + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream split(line);
        std::string cell;
        while (std::getline(split, cell, '\t')) cells.push_back(cell);
        if (!line.empty() && line.back() == '\t') cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace testsupport
