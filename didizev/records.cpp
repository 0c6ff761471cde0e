/*
 * Turns text into other forms: fixed-width records into name and value pairs, and scripts with SQL
 * blocks into one expression list; it also polls a condition until it answers. The script
 * conversion depends on its order of steps, because semicolons inside SQL are hidden behind a
 * marker while the others become commas.
 */
#include "didizev/records.h"

#include "didizev/files.h"
#include "didizev/text.h"

namespace didizev {
namespace {

Value fieldValue(const std::string& text, const std::string& kind) {
  if (kind.empty() || kind == "C") return text;
  if (kind == "N") return Val(text);
  if (kind == "D") return text.find('.') != std::string::npos ? CToD(text) : SToD(text);
  return At(text, "YDT1") > 0;
}

bool isWordByte(char c) {
  // Bytes from 0x80 up count as part of a word, so a keyword touching a non-ASCII UTF-8 letter is
  // not cut out of it. Setting bit 0x20 folds upper case letters to lower case.
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || u == '_' || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
}

// Removes `word` wherever it stands as a whole word, so that RETURN goes but
// RETURNING stays.
std::string removeWord(std::string_view text, std::string_view word) {
  std::string out;
  std::size_t start = 0;
  // The search moves on by one byte after a match, so a match may overlap a removed word; the test
  // against start skips it.
  for (std::size_t p = text.find(word); p != std::string_view::npos; p = text.find(word, p + 1)) {
    std::size_t end = p + word.size();
    bool whole = (p == 0 || !isWordByte(text[p - 1])) && (end == text.size() || !isWordByte(text[end]));
    if (!whole || p < start) continue;
    out.append(text.substr(start, p - start));
    start = end;
  }
  out.append(text.substr(start));
  return out;
}

// The statements that build the SQL text of one block in its variable.
std::string sqlBlockCode(std::string_view block) {
  std::vector<std::string> lines = FILETOARRAY(block);
  if (lines.empty()) return {};
  // The block starts at its "SQL INTO " line, so removing that prefix leaves the variable's name.
  std::string variable = StrTran(AllTrim(lines[0]), "SQL INTO ");
  std::string code = variable + " := \"\";\r\n";
  for (std::size_t i = 1; i < lines.size(); ++i)
    code += variable + " += \"" + StrTran(AllTrim(lines[i]), ";", "$SC$") + " \";\r\n";
  return code;
}

}  // namespace

Value EXTRACTSTRING(std::string_view record, const std::vector<RecordField>& layout) {
  long total = 0;
  // Widths 3 and 2 give a total of 5 and start positions 1 and 4; the record "ab" is padded with
  // three blanks.
  for (const RecordField& field : layout) total += field.width;
  std::string padded = PadR(record, total);
  Value pairs = Value::MakeArray();
  if (EmptyText(padded)) return pairs;
  long position = 1;
  for (const RecordField& field : layout) {
    std::string kind = Upper(field.kind);
    if (kind.empty() || kind == "C" || kind == "N" || kind == "D" || kind == "L") {
      Value value = fieldValue(SubStr(padded, position, field.width), kind);
      pairs.AsArray()->push_back(Value::MakeArray({field.name, value}));
    }
    position += field.width;
  }
  return pairs;
}

std::string BLOKCOMPILE(std::string_view script) {
  // This runs before the blocks are found, so BEGIN, RETURN and tabs vanish from the SQL lines as
  // well.
  std::string text = StrTran(removeWord(removeWord(AllTrim(script), "BEGIN"), "RETURN"), "\t");
  constexpr std::string_view kInto = "SQL INTO";
  constexpr std::string_view kEnd = "SQL END;";
  // Left to right; the code put in for a block is not scanned again.
  for (std::size_t s = 0; (s = text.find(kInto, s)) != std::string::npos;) {
    std::size_t e = text.find(kEnd, s);
    if (e == std::string::npos) return {};
    std::string code = sqlBlockCode(std::string_view(text).substr(s, e - s));
    text = text.substr(0, s) + code + text.substr(e + kEnd.size());
    // Going on behind the inserted code keeps SQL text that happens to contain "SQL INTO" from
    // being taken for a new block.
    s += code.size();
  }
  text = StrTran(StrTran(text, "\r"), "\n");
  // Statement ends become commas before the marker turns back into a semicolon; the other way
  // round, the SQL's own semicolons would become commas too. "a;b$SC$" gives "a,b;".
  return StrTran(StrTran(text, ";", ","), "$SC$", ";");
}

Value WAITFOREVENT(const CodeBlock& condition, const Value& arguments, int pauseHundredths,
                   int tries, Clock& clock) {
  Value argumentArray = arguments.IsNil() ? Value::MakeArray() : arguments;
  for (int attempt = 1; attempt <= tries; ++attempt) {
    Value result = condition ? condition({argumentArray}) : Value();
    if (!result.IsNil()) return result;
    // One hundredth is 10 milliseconds, so a pause of 10 sleeps 100 milliseconds.
    clock.SleepFor(std::chrono::milliseconds(10L * pauseHundredths));
  }
  return {};
}

}  // namespace didizev
