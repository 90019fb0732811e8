#pragma once
// What the list replies share: records kept in unique_ptr until the receiver takes them, the
// reading of a "listInfo"-style array and of a page object, and the paged-list response.
#include <memory>
#include <vector>

#include "api/JsonRead.h"
#include "api/PageInfo.h"
#include "api/Receiver.h"
#include "api/httpResponse.h"

template <typename T>
using RecordList = std::vector<std::unique_ptr<T>>;

// Appends a record per element of the array under key, in reply order. Elements that are
// neither objects nor null are not records and are skipped. False when the key is absent or
// does not hold an array.
template <typename T>
bool ParseRecords(const Json::Value& root, const char* key, RecordList<T>& out) {
    const Json::Value* list = JsonArray(root, key);
    if (!list) return false;
    for (const Json::Value& element : *list) {
        if (!element.isObject() && !element.isNull()) continue;
        std::unique_ptr<T> record(new T);
        ParsePageRecord(*record, element);
        out.push_back(std::move(record));
    }
    return true;
}

// Fills the page from the object under key; a reply without the key keeps no page.
template <typename T>
void ParsePage(const Json::Value& root, const char* key, std::unique_ptr<PageInfo<T>>& page) {
    const Json::Value* value = JsonMember(root, key);
    if (value && page) page->Parse(*value);
    else page.reset();
}

// Moves the records into the receiver as its items, in order.
template <typename T>
void HandItems(Receiver& receiver, RecordList<T>& records) {
    for (auto& record : records) receiver.AddItem(record.release());
    records.clear();
}

// A paged list reply: the records of "listInfo" become the receiver's items and the page
// under pageKey its entity (none when the reply has no page).
template <typename T>
class PagedListResponse : public httpResponse {
public:
    explicit PagedListResponse(const char* pageKey = "pageInfo") : page(new PageInfo<T>),
                               m_pageKey(pageKey) {}
    bool ParsePayload(const Json::Value& root) override {
        ParseRecords(root, "listInfo", records);
        ParsePage(root, m_pageKey, page);
        return true;
    }
    bool HandOver(Receiver& receiver, httpRequest&) override {
        receiver.SetEntity(page.release());
        HandItems(receiver, records);
        return true;
    }

    RecordList<T> records;
    std::unique_ptr<PageInfo<T>> page;

private:
    const char* m_pageKey;
};
