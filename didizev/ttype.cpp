/*
 * Keeps name/value entries in an ordered shared list and reaches them through the memberlist
 * helpers. Get and Set screen out the six method names, then pass other names to GetNoIVar and
 * SetNoIVar. Append sends its pairs through that same assignment, while SetData builds a new list
 * and swaps it in.
 */
#include "didizev/ttype.h"

#include <array>

#include "didizev/memberlist.h"
#include "didizev/text.h"

namespace didizev {

namespace {

bool IsTTypeMethod(std::string_view name) {
    static const std::array<std::string_view, 6> methods = {"INIT",    "APPEND",    "SETDATA",
                                                            "GETDATA", "GETNOIVAR", "SETNOIVAR"};
    const std::string upper = Upper(name);
    for (std::string_view m : methods)
        if (upper == m) return true;
    return false;
}

}  // namespace

void TType::Init() { data_ = std::make_shared<Array>(); }

void TType::Append(const Value& pairs) {
    memberlist::ForEachPair(pairs, [this](const std::string& name, const Value& value) { SetNoIVar(name, value); });
}

void TType::SetData(const Value& pairs) {
    auto fresh = std::make_shared<Array>();
    memberlist::ForEachPair(pairs, [&](const std::string& name, const Value& value) {
        memberlist::Add(*fresh, name, value);
    });
    // data_ changes only once the new list is complete, so an exception while it is being filled
    // leaves the old entries in place.
    data_ = std::move(fresh);
}

Value TType::GetData(std::string_view prefix) const {
    Array pairs;
    pairs.reserve(data_->size());
    for (const Value& entry : *data_) {
        // Entries without a name are skipped. Each pair is a new array, but an array or object
        // inside it is still shared with the record.
        if (const std::string* name = memberlist::NameOf(entry))
            pairs.push_back(Value::MakeArray({Value(std::string(prefix) + *name), (*entry.AsArray())[1]}));
    }
    return Value::MakeArray(std::move(pairs));
}

Value TType::Get(std::string_view name) const {
    return IsTTypeMethod(name) ? Value() : GetNoIVar(name);
}

void TType::Set(std::string_view name, Value value) {
    if (!IsTTypeMethod(name)) SetNoIVar(name, std::move(value));
}

Value TType::GetNoIVar(std::string_view name) const {
    const Value* slot = memberlist::Find(*data_, Upper(name));
    return slot ? *slot : Value();
}

void TType::SetNoIVar(std::string_view name, Value value) { memberlist::Assign(*data_, name, std::move(value)); }

}  // namespace didizev
