#pragma once
// One page of a paged list reply: the records of the page and the pager's figures.
//
// T is a record type with a copy constructor; each element of "list" is filled by
// ParsePageRecord(T&, element), which calls T::Parse(element) unless a record family
// declares an overload of its own (next to its record type) for a parser that takes more.
#include "api/JsonRead.h"

#include <algorithm>
#include <list>

template <typename T>
void ParsePageRecord(T& record, const Json::Value& element) {
    record.Parse(element);
}

template <typename T>
struct PageInfo {
    std::list<T> list;
    int pageSize = 0;
    int pageNum = 0;
    int pages = 0;
    int total = 0;
    bool isFirstPage = false;
    bool isLastPage = false;
    bool hasNextPage = false;
    bool hasPreviousPage = false;
    int navigatePages = 0;
    int* navigatepageNums = nullptr;  // owned; null until a reply gave the array
    int navigatepageCount = 0;        // entries of navigatepageNums
    int size = 0;
    int endRow = 0;
    int startRow = 0;

    PageInfo() = default;
    PageInfo(const PageInfo& other) { *this = other; }
    PageInfo& operator=(const PageInfo& other) {
        if (this == &other)
            return *this;
        int* numbers = nullptr;
        if (other.navigatepageNums) {
            numbers = new int[other.navigatepageCount > 0 ? other.navigatepageCount : 1]();
            std::copy(other.navigatepageNums, other.navigatepageNums + other.navigatepageCount, numbers);
        }
        delete[] navigatepageNums;
        list = other.list;
        pageSize = other.pageSize;
        pageNum = other.pageNum;
        pages = other.pages;
        total = other.total;
        isFirstPage = other.isFirstPage;
        isLastPage = other.isLastPage;
        hasNextPage = other.hasNextPage;
        hasPreviousPage = other.hasPreviousPage;
        navigatePages = other.navigatePages;
        navigatepageNums = numbers;
        navigatepageCount = other.navigatepageCount;
        size = other.size;
        endRow = other.endRow;
        startRow = other.startRow;
        return *this;
    }
    ~PageInfo() { delete[] navigatepageNums; }

    // Fills the page from a page object; keys that are absent or hold another kind of value
    // leave their field as it was. A page that is not an object changes nothing. Returns 0.
    int Parse(const Json::Value& page) {
        if (!page.isObject())
            return 0;
        ReadInt(page, "pageSize", pageSize);
        ReadInt(page, "pageNum", pageNum);
        ReadInt(page, "pages", pages);
        ReadBool(page, "isFirstPage", isFirstPage);
        ReadBool(page, "isLastPage", isLastPage);
        ReadBool(page, "hasNextPage", hasNextPage);
        ReadBool(page, "hasPreviousPage", hasPreviousPage);
        ReadInt(page, "navigatePages", navigatePages);
        ReadInt(page, "size", size);
        ReadInt(page, "endRow", endRow);
        ReadInt(page, "startRow", startRow);
        ReadInt(page, "total", total);
        if (const Json::Value* numbers = JsonArray(page, "navigatepageNums")) {
            int count = static_cast<int>(numbers->size());
            int* entries = new int[count > 0 ? count : 1]();
            for (int i = 0; i < count; ++i)
                JsonToInt((*numbers)[i], entries[i]);  // not a whole number in range: 0
            delete[] navigatepageNums;
            navigatepageNums = entries;
            navigatepageCount = count;
        }
        if (const Json::Value* items = JsonArray(page, "list")) {
            for (Json::ArrayIndex i = 0; i < items->size(); ++i) {
                T record{};
                ParsePageRecord(record, (*items)[i]);
                list.push_back(record);
            }
        }
        return 0;
    }
};
