// Internal to didizev: the list of named entries behind TType and TQuery.
//
// The list is an array of two-element arrays {name, value}; names are stored
// upper case and looked up by exact equality, the first match winning. Entries
// that are not such pairs (a caller may change a list it was handed) are
// skipped, never trusted.
#pragma once

#include <string_view>

#include "didizev/value.h"

namespace didizev::memberlist {

// The value slot of the first entry named `upperName`, or null.
Value* Find(Array& list, std::string_view upperName);
const Value* Find(const Array& list, std::string_view upperName);
// The name of an entry, or null when the entry is not a {text, value} pair.
const std::string* NameOf(const Value& entry);
// Assignment by member name: the first entry of that name gets the value,
// otherwise a new entry is added at the end.
void Assign(Array& list, std::string_view name, Value value);
// A new entry at the end, without looking for one of the same name.
void Add(Array& list, std::string_view name, Value value);
// Calls f(name, value) for each {text, value} pair of an array of pairs; nil
// and anything else that is not a pair is passed over.
template <typename F>
void ForEachPair(const Value& pairs, F&& f) {
    if (!pairs.IsArray()) return;
    const Array copy = *pairs.AsArray();  // f may change the list it came from
    for (const Value& pair : copy) {
        if (!pair.IsArray() || pair.AsArray()->size() < 2 || !(*pair.AsArray())[0].IsText()) continue;
        f((*pair.AsArray())[0].Text(), (*pair.AsArray())[1]);
    }
}

}  // namespace didizev::memberlist
