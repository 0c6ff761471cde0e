/*
 * Turns a grid's schema key into ten colour numbers. LoadColourSchema first asks the catalogue
 * whether the table exists, then reads the key's row as text and passes each field through
 * ParseColourTriple. The small helpers share one index into the text, each moving it past what it
 * accepted. A schema is used whole or not at all: one unreadable field gives BuiltInSchema
 * instead.
 */
#include "vistel/grids/colourschema.h"

#include <cctype>

#include "didizev/tquery.h"
#include "sqlgate/statements.h"

namespace vistel {
namespace {

// Same order as the positions in Schema: LoadColourSchema uses one index for both this list and
// the ColourSchema array.
constexpr const char* kColumns[] = {"pan_bg", "hdr_bg", "hdr_fg", "fut_bg", "fut_fg",
                                    "dat_bg", "dat_ex", "dat_fg", "sel_bg", "sel_fg"};

void SkipBlanks(std::string_view s, std::size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// A whole number 0..255 at i.
std::optional<int> Component(std::string_view s, std::size_t& i) {
  SkipBlanks(s, i);
  const std::size_t start = i;
  int n = 0;
  // Stopping after four digits keeps n at 9999 or less, so it cannot overflow. "0255" gives 255;
  // "00255" stops at 25 and the leftover 5 then fails the caller's Expect.
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 4)
    n = n * 10 + (s[i++] - '0');
  if (i == start || n > 255) return std::nullopt;
  SkipBlanks(s, i);
  return n;
}

bool Expect(std::string_view s, std::size_t& i, char c) {
  SkipBlanks(s, i);
  if (i >= s.size() || s[i] != c) return false;
  ++i;
  return true;
}

}  // namespace

std::optional<gui::Rgb> ParseColourTriple(std::string_view text) {
  std::size_t i = 0;
  if (!Expect(text, i, '{')) return std::nullopt;
  int rgb[3];
  for (int k = 0; k < 3; ++k) {
    if (k > 0 && !Expect(text, i, ',')) return std::nullopt;
    const auto c = Component(text, i);
    if (!c) return std::nullopt;
    rgb[k] = *c;
  }
  if (!Expect(text, i, '}')) return std::nullopt;
  SkipBlanks(text, i);
  // Text after the brace spoils the triple: "{1,2,3} x" gives nothing.
  if (i != text.size()) return std::nullopt;
  return gui::Rgb{rgb[0], rgb[1], rgb[2]};
}

ColourSchema BuiltInSchema() {
  const long grey = gui::MakeRgbColour(192, 192, 192);
  const long white = gui::MakeRgbColour(255, 255, 255);
  const long black = gui::MakeRgbColour(0, 0, 0);
  return {grey, grey, black, grey, black, white, white, black, gui::MakeRgbColour(173, 181, 206), black};
}

ColourSchema LoadColourSchema(const std::string& key) {
  auto query = didizev::TQuery::New();
  query->Query =
      "select *\r\n"
      "from pg_tables\r\n"
      "where schemaname='root' and tablename='qbrwcolor';\r\n";
  const auto found = sqlgate::PGUSE(nullptr, query);
  const bool tableExists = found && found->exist();
  sqlgate::PGCLOSE(found);
  if (!tableExists) return BuiltInSchema();

  // Named with its schema: a table of the same name earlier on the search
  // path must not supply the colours.
  query->Query =
      "select pan_bg::text, hdr_bg::text, hdr_fg::text, fut_bg::text, fut_fg::text, dat_bg::text, "
      "dat_ex::text, dat_fg::text, sel_bg::text, sel_fg::text\r\n"
      "from root.qbrwcolor\r\n"
      "where sifra=$SIFRA;\r\n";
  query->Set("Sifra", didizev::Value(key));
  const auto row = sqlgate::PGUSE(nullptr, query);
  std::optional<ColourSchema> schema;
  if (row && row->exist()) {
    schema.emplace();
    // Testing schema first ends the loop after a reset, before size() would touch an empty
    // optional.
    for (std::size_t i = 0; schema && i < schema->size(); ++i) {
      const auto rgb = ParseColourTriple(row->FieldValue(kColumns[i]));
      if (rgb)
        (*schema)[i] = gui::MakeRgbColour(*rgb);
      else
        schema.reset();
    }
  }
  sqlgate::PGCLOSE(row);
  return schema ? *schema : BuiltInSchema();
}

}  // namespace vistel
