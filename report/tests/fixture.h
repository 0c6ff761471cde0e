// A small receipt-list template and rows for the report tests.
#pragma once

#include "report/layout.h"

#include <string>

namespace report::testing {

// A page 35 mm high with a 10 mm header and footer holds three 5 mm lines.
inline const char* kListTemplate = R"({
  "page": {"width": 100, "height": 35, "margins": {"left": 5, "top": 0, "right": 5, "bottom": 0}},
  "datasets": {
    "firma": {"sql": "select naziv from firma where sifra = :KLIJENT"},
    "stavke": {"sql": "select broj, iznos from racuni where datum = :DATUM order by broj"}},
  "bands": {
    "pageHeader": {"height": 10, "items": [
      {"x": 0, "y": 0, "width": 90, "height": 5, "text": "{firma.naziv} dana {:DATUM|@R XXXX-XX-XX} str. {page} od {broj}"}]},
    "detail": {"dataset": "stavke", "height": 5, "items": [
      {"x": 0, "y": 0, "width": 30, "height": 5, "text": "Racun {broj}"},
      {"x": 30, "y": 0, "width": 60, "height": 5, "align": "right", "text": "{iznos|999,999.99}"}]},
    "pageFooter": {"height": 10, "items": [
      {"x": 0, "y": 0, "width": 90, "height": 5, "text": "Prenos {sum(iznos)|999,999.99}"}]},
    "summary": {"height": 5, "items": [
      {"x": 0, "y": 0, "width": 90, "height": 5, "text": "Ukupno {count()} racuna: {sum(iznos)|9,999,999.99}"}]}}})";

inline Template ListTemplate() { return *ParseTemplate(kListTemplate).tmpl; }

// Receipts 1..n of 1000.50 * i each.
inline Rows Receipts(int n) {
  Rows r{{"broj", "iznos"}, {}};
  for (int i = 1; i <= n; ++i) r.rows.push_back({std::to_string(i), std::to_string(i * 1000 + i / 2) + (i % 2 ? ".50" : ".00")});
  return r;
}

}  // namespace report::testing
