/*
 * Implements the dynamic value on top of a variant whose index, cast to Kind, is the type tag; the
 * alternatives in v_ and the members of Kind must therefore stay in the same order. Accessors,
 * emptiness, ordering and text form all branch on that tag. Copies and text output follow nested
 * arrays and keep track of those already met, so an array that contains itself does not recurse
 * without end.
 */
#include "didizev/value.h"

#include <algorithm>
#include <ostream>
#include <unordered_map>

#include "didizev/text.h"

namespace didizev {

// Both defaults go through virtual calls, so a class that overrides only GetNoIVar and SetNoIVar
// already answers plain member access.
Value Object::Get(std::string_view name) const { return GetNoIVar(name); }
void Object::Set(std::string_view name, Value value) { SetNoIVar(name, std::move(value)); }
Value Object::GetNoIVar(std::string_view) const { return {}; }
void Object::SetNoIVar(std::string_view, Value) {}

Value Value::MakeArray(Array elements) { return Value(std::make_shared<Array>(std::move(elements))); }

Value Value::MakeBlob(std::string bytes) {
    Value v;
    // The bytes are put into the variant directly, because the constructor taking a string would
    // make a Text value.
    v.v_ = BlobData{std::move(bytes)};
    return v;
}

char Value::TypeLetter() const {
    switch (GetKind()) {
        case Kind::Nil: return 'U';
        case Kind::Text: return 'C';
        case Kind::Number: return 'N';
        case Kind::Date: return 'D';
        case Kind::Logical: return 'L';
        case Kind::Array: return 'A';
        case Kind::Object: return 'O';
        case Kind::Block: return 'B';
        case Kind::Blob: return 'C';
    }
    return 'U';
}

const std::string& Value::Text() const {
    // Static, so that the reference returned for another kind stays valid after the call.
    static const std::string none;
    const auto* p = std::get_if<std::string>(&v_);
    return p ? *p : none;
}

Decimal Value::Number() const {
    const auto* p = std::get_if<Decimal>(&v_);
    return p ? *p : Decimal();
}

Date Value::AsDate() const {
    const auto* p = std::get_if<Date>(&v_);
    return p ? *p : Date();
}

bool Value::Logical() const {
    const auto* p = std::get_if<bool>(&v_);
    return p && *p;
}

const ArrayRef& Value::AsArray() const {
    // For another kind this gives a null pointer, not an empty array, so test the kind or the
    // pointer before dereferencing.
    static const ArrayRef none;
    const auto* p = std::get_if<ArrayRef>(&v_);
    return p ? *p : none;
}

const ObjectRef& Value::AsObject() const {
    static const ObjectRef none;
    const auto* p = std::get_if<ObjectRef>(&v_);
    return p ? *p : none;
}

const std::string& Value::BlobBytes() const {
    static const std::string none;
    const auto* p = std::get_if<BlobData>(&v_);
    return p ? p->bytes : none;
}

Value Value::Eval(const std::vector<Value>& args) const {
    const auto* p = std::get_if<std::shared_ptr<const CodeBlock>>(&v_);
    // Covers another kind, a null pointer and an empty std::function; calling the last would throw
    // std::bad_function_call.
    if (!p || !*p || !**p) return {};
    return (**p)(args);
}

Value Value::ShallowCopy() const {
    if (!IsArray()) return *this;
    // Only the outer array is new. With {1, {2}}, appending to the copy leaves the source alone,
    // but a change to the inner {2} shows in both.
    return MakeArray(*AsArray());
}

namespace {

// Copies an array and the arrays inside it; an array met again (shared or
// holding itself) becomes the same copy, so cycles end.
Value DeepCopyOf(const Value& v, std::unordered_map<const Array*, Value>& copies) {
    // Objects and code blocks are returned as they are and stay shared with the source.
    if (!v.IsArray()) return v;
    if (auto known = copies.find(v.AsArray().get()); known != copies.end()) return known->second;
    Value copy = Value::MakeArray();
    // The copy is registered while still empty, before its elements are visited. An array that
    // holds itself finds this entry during the recursion; registering it afterwards would never
    // end.
    copies.emplace(v.AsArray().get(), copy);
    for (const Value& e : *v.AsArray()) copy.AsArray()->push_back(DeepCopyOf(e, copies));
    return copy;
}

}  // namespace

Value Value::DeepCopy() const {
    std::unordered_map<const Array*, Value> copies;
    return DeepCopyOf(*this, copies);
}

bool operator==(const Value& a, const Value& b) {
    return a.v_ == b.v_;  // shared pointers compare by identity
}

bool Empty(const Value& v) {
    switch (v.GetKind()) {
        case Kind::Nil: return true;
        case Kind::Text: return EmptyText(v.Text());
        case Kind::Number: return v.Number().IsZero();
        case Kind::Date: return v.AsDate().IsEmpty();
        case Kind::Logical: return !v.Logical();
        // The constructor replaces a null array pointer with a new empty array, so this
        // dereferences without a test.
        case Kind::Array: return v.AsArray()->empty();
        case Kind::Blob: return v.BlobBytes().empty();
        case Kind::Object:
        case Kind::Block: return false;
    }
    return false;
}

namespace {

template <typename T>
std::weak_ordering Identity(const T* a, const T* b) {
    // std::less gives a total order even for unrelated pointers, which the built-in < does not
    // promise. The order follows addresses, so it can differ between runs.
    return std::less<const T*>()(a, b) ? std::weak_ordering::less
           : a == b                     ? std::weak_ordering::equivalent
                                        : std::weak_ordering::greater;
}

}  // namespace

std::weak_ordering Compare(const Value& a, const Value& b) {
    // Kind decides before content: the text "9" sorts before the number 1, because Text precedes
    // Number in the enum.
    if (a.GetKind() != b.GetKind()) return a.GetKind() <=> b.GetKind();
    switch (a.GetKind()) {
        case Kind::Nil: return std::weak_ordering::equivalent;
        case Kind::Text: return a.Text() <=> b.Text();  // UTF-8 bytes sort as code points
        case Kind::Number: return a.Number() <=> b.Number();
        case Kind::Date: return a.AsDate() <=> b.AsDate();
        case Kind::Logical: return a.Logical() <=> b.Logical();
        case Kind::Array: return Identity(a.AsArray().get(), b.AsArray().get());
        case Kind::Object: return Identity(a.AsObject().get(), b.AsObject().get());
        case Kind::Block:
            return Identity(std::get<std::shared_ptr<const CodeBlock>>(a.v_).get(),
                            std::get<std::shared_ptr<const CodeBlock>>(b.v_).get());
        case Kind::Blob: return a.BlobBytes() <=> b.BlobBytes();
    }
    return std::weak_ordering::equivalent;
}

namespace {

std::string Var2CharOf(const Value& v, std::vector<const Array*>& open);

std::string ArrayText(const Value& v, std::vector<const Array*>& open) {
    const Array* a = v.AsArray().get();
    // The open list holds only the arrays on the current path, since each is popped when finished.
    // An array listed twice side by side is thus written out twice, while one holding "x" and
    // itself gives "{x, {...}}".
    if (std::find(open.begin(), open.end(), a) != open.end()) return "{...}";  // holds itself
    open.push_back(a);
    std::string out = "{";
    for (std::size_t i = 0; i < a->size(); ++i) {
        if (i > 0) out += ", ";
        out += Var2CharOf((*a)[i], open);
    }
    open.pop_back();
    return out + "}";
}

std::string Var2CharOf(const Value& v, std::vector<const Array*>& open) {
    // Nested arrays must receive the same open list; Var2Char would start an empty one and miss
    // the cycle.
    if (v.IsArray()) return ArrayText(v, open);
    return Var2Char(v);
}

}  // namespace

std::string Var2Char(const Value& v) {
    switch (v.GetKind()) {
        case Kind::Nil: return "NIL";
        case Kind::Text: return v.Text();
        case Kind::Number: return v.Number().ToString();
        case Kind::Date: return DToC(v.AsDate());
        case Kind::Logical: return v.Logical() ? ".T." : ".F.";
        case Kind::Array: {
            std::vector<const Array*> open;
            return ArrayText(v, open);
        }
        case Kind::Object: return v.AsObject() ? v.AsObject()->ClassName() : std::string();
        case Kind::Block: return "{||...}";
        case Kind::Blob: return v.BlobBytes();
    }
    return {};
}

std::ostream& operator<<(std::ostream& os, const Value& v) { return os << v.TypeLetter() << ':' << Var2Char(v); }

}  // namespace didizev
