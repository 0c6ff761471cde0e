// How a column's type tag decides the kind of its values.
//
// A tag is the name of the array type of a column's type ("_int4" for int4),
// found in the connection's type table (PGTYPES). Result sets and the
// query-backed table read cells by it.
#pragma once

#include <string_view>

#include "didizev/value.h"

namespace sqlgate {

enum class TagKind {
  Number,     // _numeric _int2 _int4 _int8 _float4 _float8 _oid
  Date,       // _date
  Logical,    // _bool
  Text,       // _bpchar _char _varchar _name _text _time, and every other tag
  Timestamp,  // _timestamp _timestamptz: text "dd.mm.yyyy hh:mm:ss"
};

// The kind a tag reads as. A tag the type table does not hold (the empty tag
// of a type PGTYPES does not load, such as interval) reads as text.
TagKind tagKind(std::string_view tag);

// The value a column of that kind gives when there is no row: 0, the empty
// date, false or the empty text.
didizev::Value emptyValue(TagKind kind);

}  // namespace sqlgate
