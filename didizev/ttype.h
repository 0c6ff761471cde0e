// TType: the record of named values.
//
// A record starts empty and takes any member a caller writes, so records are
// built at run time without declaring fields: the process-wide records, the
// payment record, dialog inputs and results, table rows for the database
// cursor. Names are matched without regard to case and kept upper case;
// entries keep the order in which they were first added. Values are stored as
// given (an array or object is shared, not copied).
//
// Pairs, as Append and SetData take them and GetData gives them, are arrays
// of two-element arrays {name, value}.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "didizev/value.h"

namespace didizev {

class TType : public Object {
public:
    TType() = default;
    static std::shared_ptr<TType> New() { return std::make_shared<TType>(); }

    std::string ClassName() const override { return "TType"; }

    // Empties the record.
    void Init();
    // Merge: each pair in turn through SetNoIVar (an existing entry gets the
    // new value, an unknown name is added at the end). Nil adds nothing.
    void Append(const Value& pairs);
    // Replace: the record holds exactly the given pairs, in order, even
    // several of one name (lookups then find the first). Nil empties it.
    void SetData(const Value& pairs);
    // New pairs {prefix + name, value}, in entry order.
    Value GetData(std::string_view prefix = {}) const;

    // Member access. The class's own method names never reach the entries:
    // reading them gives nil, assigning to them does nothing.
    Value Get(std::string_view name) const override;
    void Set(std::string_view name, Value value) override;
    // The value of the first entry of that name (nil if none) / assignment to
    // it (a new entry at the end if none).
    Value GetNoIVar(std::string_view name) const override;
    void SetNoIVar(std::string_view name, Value value) override;

private:
    ArrayRef data_ = std::make_shared<Array>();
};

}  // namespace didizev
