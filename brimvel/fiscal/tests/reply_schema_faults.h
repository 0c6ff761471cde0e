// The damaged forms of a reply's fields, made from the reply's schema: what
// the fault tables and the property test put into a field in place of what
// the device wrote. Every form is one the schema must refuse: the reply then
// gives no reading at all.
#pragma once

#include "brimvel/fiscal/drivers/replyschema.h"

#include <string>
#include <string_view>
#include <vector>

namespace brimvel::testing {

struct DamagedForm {
  std::string form;  // "letters", "empty", "below range", "past range", "field more"
  std::string text;  // what the field holds instead
};

// A number one unit of the field's form beside `n`, written as the device
// writes it.
inline std::string WrittenNumber(const didizev::Decimal& n, const NumberForm& form) {
  return n.WithDecimals(form.decimals).ToString();
}

// The forms a field of a text reply is damaged in. A flag or a number: letters,
// empty (not for a field the device does not use), below and past its range,
// and a separator inside it (a decimal comma in a comma-separated reply),
// which adds a field; a text field only the separator, unless it takes the
// rest of the reply.
inline std::vector<DamagedForm> DamagedForms(const FieldRule& rule, std::string_view separator = ",",
                                             bool takesRest = false) {
  const std::string more = "1" + std::string(separator) + "00";
  switch (rule.kind) {
    case FieldKind::Text:
      if (takesRest) return {};
      return {{"field more", more}};
    case FieldKind::Flag:
      return {{"letters", "ab"}, {"empty", ""}, {"past range", "2"}, {"field more", more}};
    case FieldKind::Number: {
      const didizev::Decimal unit = didizev::Decimal::FromUnits(1, rule.form.decimals);
      std::vector<DamagedForm> forms = {{"letters", "ab"},
                                        {"empty", ""},
                                        {"below range", WrittenNumber(rule.least - unit, rule.form)},
                                        {"past range", WrittenNumber(rule.most + unit, rule.form)},
                                        {"field more", more}};
      if (rule.unused) forms.erase(forms.begin() + 1);
      return forms;
    }
  }
  return {};
}

}  // namespace brimvel::testing
