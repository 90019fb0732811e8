/*
 * Looks up by request id how a request is addressed, sent and logged. QueueRule and ThreadRule run
 * the same search over separate tables, so a change for one way of sending does not reach the
 * other.
 */
#include "api/RequestRules.h"

#include <cstddef>

namespace {

// Rows are filled by position: reordering the bool fields of RequestRule would change the meaning
// of the rows without a compile error.
struct RuleRow {
    int id;
    RequestRule rule;
};

constexpr AddressKind P = AddressKind::Plain;
constexpr AddressKind Q = AddressKind::QueryToken;
constexpr AddressKind U = AddressKind::UserId;
constexpr AddressKind T = AddressKind::TokenQuery;

//        id   address get    header requestLog quiet  markLine
const RuleRow kQueueRules[] = {
    {76,  {P, false, true,  false, true,  false}},   // heartbeat
    {82,  {Q, true,  false, true,  false, false}},
    {91,  {Q, true,  false, true,  false, false}},
    {96,  {Q, true,  true,  true,  false, false}},
    {105, {Q, false, true,  true,  false, false}},
    {130, {Q, false, false, true,  false, true}},
    {131, {Q, false, false, true,  false, false}},
    {137, {U, true,  true,  false, false, false}},
    {138, {T, true,  false, false, false, false}},
    {139, {P, true,  true,  true,  false, false}},
    {140, {P, true,  true,  true,  false, false}},
    {141, {P, true,  true,  true,  false, false}},
    {143, {AddressKind::Tenant, true, false, true, false, false}},
    {144, {Q, true,  false, true,  false, false}},
};

// The same id can differ from the queue table: 139 carries its token in the address here, but in
// the header there.
const RuleRow kThreadRules[] = {
    {74,  {P, false, true,  false, false, false}},
    {80,  {Q, true,  false, true,  false, false}},
    {105, {Q, false, true,  true,  false, false}},
    {122, {P, false, true,  false, true,  false}},
    {137, {U, true,  true,  true,  false, false}},
    {138, {T, true,  false, true,  false, false}},
    {139, {T, true,  false, true,  false, false}},
    {142, {Q, false, false, true,  false, false}},
    {143, {P, true,  false, true,  false, false}},
};

template <size_t N>
RequestRule Find(const RuleRow (&rows)[N], int id) {
    // The first match wins, so a second row for an id would have no effect.
    for (const auto& row : rows)
        if (row.id == id)
            return row.rule;
    // An id needs a row only where it departs from the defaults; 73 has none in either table.
    return RequestRule();
}

}  // namespace

RequestRule QueueRule(int requestId) {
    return Find(kQueueRules, requestId);
}

RequestRule ThreadRule(int requestId) {
    return Find(kThreadRules, requestId);
}

// Kept apart from the rules: 73 and 125 are named here without a row in kThreadRules.
bool ThreadHasResponse(int requestId) {
    return requestId == 73 || requestId == 80 || requestId == 125 || requestId == 142;
}
