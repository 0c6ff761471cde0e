// The one dynamically typed value of the system.
//
// Most code uses plain C++ types; Value is for property bags, data-set cells,
// SQL placeholders and the places where data decides the type. Kinds and
// their letters:
//   U nil (distinct from every empty value; a database NULL reads as nil, so a
//     logical column has three states)
//   C text (UTF-8), N number (exact Decimal), D date (may be empty),
//   L logical, A array (1-based in the system's terms, shared by reference,
//   mixed, nested), O object, B code block
//   Blob: already escaped binary data that reaches SQL between quotes as it
//     is. It is a kind of its own so that no outside text can ever pass as
//     raw SQL; its letter is "C", as it is text to every other reader.
// "M" (long text) names a column kind in data-set structures only.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "didizev/date.h"
#include "didizev/decimal.h"

namespace didizev {

class Value;
using Array = std::vector<Value>;
using ArrayRef = std::shared_ptr<Array>;
using CodeBlock = std::function<Value(const std::vector<Value>&)>;

// Base of every object a Value can hold. Members are reached by name without
// regard to case: Get and Set are the member read and assignment of the
// runtime; a class answers its own members there and hands every other name
// to GetNoIVar and SetNoIVar (nil and nothing by default).
class Object {
public:
    virtual ~Object() = default;
    virtual std::string ClassName() const = 0;
    virtual Value Get(std::string_view name) const;
    virtual void Set(std::string_view name, Value value);
    virtual Value GetNoIVar(std::string_view name) const;
    virtual void SetNoIVar(std::string_view name, Value value);
};
using ObjectRef = std::shared_ptr<Object>;

enum class Kind { Nil, Text, Number, Date, Logical, Array, Object, Block, Blob };

struct BlobData {
    std::string bytes;
    friend bool operator==(const BlobData&, const BlobData&) = default;
};

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}  // NOLINT: nil
    Value(std::string text) : v_(std::move(text)) {}  // NOLINT
    Value(std::string_view text) : v_(std::string(text)) {}  // NOLINT
    Value(const char* text) : v_(std::string(text)) {}  // NOLINT
    Value(Decimal n) : v_(n) {}  // NOLINT
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Value(T n) : v_(Decimal(n)) {}  // NOLINT
    Value(double) = delete;  // numbers are exact; use Decimal or Val
    Value(char) = delete;    // a character is text: Value(std::string(1, c))
    Value(Date d) : v_(d) {}  // NOLINT
    Value(bool l) : v_(l) {}  // NOLINT
    Value(ArrayRef a) : v_(a ? std::move(a) : std::make_shared<Array>()) {}  // NOLINT
    Value(ObjectRef o) : v_(std::move(o)) {}  // NOLINT
    template <std::derived_from<Object> T>
    Value(std::shared_ptr<T> o) : v_(ObjectRef(std::move(o))) {}  // NOLINT
    Value(CodeBlock b) : v_(std::make_shared<const CodeBlock>(std::move(b))) {}  // NOLINT

    // A new array holding the given elements.
    static Value MakeArray(Array elements = {});
    // Escaped binary data for SQL (see the kind list above).
    static Value MakeBlob(std::string bytes);

    Kind GetKind() const { return static_cast<Kind>(v_.index()); }
    // The kind letter: "U", "C", "N", "D", "L", "A", "O" or "B".
    char TypeLetter() const;
    std::string ValType() const { return std::string(1, TypeLetter()); }

    bool IsNil() const { return GetKind() == Kind::Nil; }
    bool IsText() const { return GetKind() == Kind::Text; }
    bool IsNumber() const { return GetKind() == Kind::Number; }
    bool IsDate() const { return GetKind() == Kind::Date; }
    bool IsLogical() const { return GetKind() == Kind::Logical; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsObject() const { return GetKind() == Kind::Object; }
    bool IsBlock() const { return GetKind() == Kind::Block; }
    bool IsBlob() const { return GetKind() == Kind::Blob; }

    // Accessors give the kind's zero value ("", 0, empty date, false, null
    // pointer) when the value is of another kind.
    const std::string& Text() const;
    Decimal Number() const;
    Date AsDate() const;
    bool Logical() const;
    const ArrayRef& AsArray() const;  // shared: changes are seen by every holder
    const ObjectRef& AsObject() const;
    const std::string& BlobBytes() const;

    // Runs a code block with the arguments; nil for any other kind.
    Value Eval(const std::vector<Value>& args = {}) const;

    // A copy whose array (if any) is a new array of the same elements.
    Value ShallowCopy() const;
    // A copy in which every array, nested ones included, is new.
    Value DeepCopy() const;

    // Exact equality: same kind and same value; texts byte for byte, numbers
    // by value (12.5 == 12.50), arrays, objects and blocks by identity.
    friend bool operator==(const Value& a, const Value& b);
    friend std::weak_ordering Compare(const Value& a, const Value& b);

private:
    std::variant<std::monostate, std::string, Decimal, Date, bool, ArrayRef, ObjectRef,
                 std::shared_ptr<const CodeBlock>, BlobData>
        v_;
};

// The runtime's Empty: nil, blank text, 0, the empty date, false, an empty
// array or blob. Objects and code blocks are never empty.
bool Empty(const Value& v);

// Order for sorting: first by kind (in the order of Kind), then by value;
// texts by code point, arrays, objects and blocks by identity.
std::weak_ordering Compare(const Value& a, const Value& b);
inline bool Less(const Value& a, const Value& b) { return Compare(a, b) < 0; }

// Plain text form of a value: text as it is, numbers in plain decimal form
// ("12.50"), dates in the process date format, logicals ".T." / ".F.", nil
// "NIL", arrays "{...}" of their elements' forms joined by ", ", objects
// their class name, blobs their bytes.
std::string Var2Char(const Value& v);

// Kind letter and plain text form, for logs and test output.
std::ostream& operator<<(std::ostream& os, const Value& v);

}  // namespace didizev
