/*
 * Looks up and stores values in a list of {name, value} entries; Assign and Add upper-case the
 * name, whereas Find compares exactly and needs it in upper case already.
 */
#include "didizev/memberlist.h"

#include "didizev/text.h"

namespace didizev::memberlist {

const std::string* NameOf(const Value& entry) {
    // Entries longer than two elements pass too; the rest is ignored.
    if (!entry.IsArray() || entry.AsArray()->size() < 2) return nullptr;
    const Value& name = (*entry.AsArray())[0];
    return name.IsText() ? &name.Text() : nullptr;
}

Value* Find(Array& list, std::string_view upperName) {
    for (Value& entry : list) {
        const std::string* name = NameOf(entry);
        if (name && *name == upperName) return &(*entry.AsArray())[1];
    }
    return nullptr;
}

const Value* Find(const Array& list, std::string_view upperName) {
    // The search writes nothing, and the slot goes back out as const.
    return Find(const_cast<Array&>(list), upperName);
}

void Assign(Array& list, std::string_view name, Value value) {
    const std::string upper = Upper(name);
    if (Value* slot = Find(list, upper)) {
        *slot = std::move(value);
    } else {
        list.push_back(Value::MakeArray({Value(upper), std::move(value)}));
    }
}

void Add(Array& list, std::string_view name, Value value) {
    list.push_back(Value::MakeArray({Value(Upper(name)), std::move(value)}));
}

}  // namespace didizev::memberlist
