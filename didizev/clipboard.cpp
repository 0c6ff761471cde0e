/*
 * Writes table values as delimited text and reads such text back from a replaceable, process-wide
 * clipboard. Both readers split the same document into header, column names and data lines, and
 * both return one record with the header in Def; they differ only in Ds, which is a filled data
 * set or the text of a query. Each field is tried as a literal first and falls back to trimmed
 * text. The current clipboard is handed out as a shared pointer, so calls on it run outside the
 * lock.
 */
#include "didizev/clipboard.h"

#include <mutex>
#include <vector>

#include "didizev/expr.h"
#include "didizev/files.h"
#include "didizev/texthelpers.h"
#include "didizev/text.h"
#include "didizev/thash.h"
#include "didizev/tquery.h"

namespace didizev {
namespace {

// Guards the pointer alone, not the calls made on the clipboard it points to.
std::mutex gClipboardMutex;
std::shared_ptr<Clipboard> gClipboard;

// A field of the document as a value: a literal when it reads as one, else
// its text as written.
Value ReadField(const std::string& token) {
  if (auto v = EvalText(token)) return *v;
  return Value(AllTrim(token));
}

std::vector<Value> ReadFields(const std::string& line) {
  std::vector<Value> values;
  for (const auto& token : PARSESTRING(line, ";")) values.push_back(ReadField(token));
  return values;
}

// A column title may have been read as a literal, such as 2024 as a number, and has to become text
// again.
std::string NameOf(const Value& v) { return v.IsText() ? v.Text() : Var2Char(v); }

// The document's lines, TAB and ";" both separating fields; empty when there
// is no document (nothing on the clipboard, or two lines or fewer).
std::vector<std::string> DocumentLines() {
  const std::string text = CLIPBOARDGET();
  if (text.empty()) return {};
  // Tabs are replaced before the split into fields, so one separator is enough later; a tab inside
  // a quoted text is changed too.
  auto lines = FILETOARRAY(StrTran(text, "\t", ";"), false);
  if (lines.size() <= 2) return {};
  return lines;
}

std::shared_ptr<TType> NewResult(const std::vector<std::string>& lines, Value ds) {
  auto result = TType::New();
  auto def = TType::New();
  static const char* const kHeader[] = {"Tip", "Klijent", "Objekat", "Maska", "Vd", "Vid", "Broj"};
  if (!lines.empty()) {
    const auto fields = ReadFields(lines[0]);
    // A header with three fields sets Tip, Klijent and Objekat and leaves the other members unset;
    // fields past the seventh are dropped.
    for (std::size_t i = 0; i < fields.size() && i < 7; ++i) def->SetNoIVar(kHeader[i], fields[i]);
  }
  result->SetNoIVar("Def", Value(ObjectRef(def)));
  result->SetNoIVar("Ds", std::move(ds));
  return result;
}

// A column alias: the name itself when it is a plain lower-case identifier,
// else a quoted identifier.
std::string SqlAlias(const std::string& name) {
  bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  // Explicit ranges keep the test independent of the locale, and any byte of a multi-byte letter
  // forces quoting. So naziv stays bare, while a name with a space is quoted.
  for (char c : name) plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
  return plain ? name : "\"" + StrTran(name, "\"", "\"\"") + "\"";
}

}  // namespace

std::shared_ptr<Clipboard> CurrentClipboard() {
  std::lock_guard<std::mutex> lock(gClipboardMutex);
  // Also applies after SetClipboard was given null: the next call starts a new, empty memory
  // clipboard.
  if (!gClipboard) gClipboard = std::make_shared<MemoryClipboard>();
  return gClipboard;
}

void SetClipboard(std::shared_ptr<Clipboard> clipboard) {
  std::lock_guard<std::mutex> lock(gClipboardMutex);
  // A caller still working with the previous clipboard keeps it alive through its own pointer.
  gClipboard = std::move(clipboard);
}

std::string CLIPBOARDGET(bool clear) {
  const auto clipboard = CurrentClipboard();
  std::string text = clipboard->Text();
  if (clear) clipboard->Clear();
  return text;
}

void CLIPBOARDPUT(const std::string& text) {
  const auto clipboard = CurrentClipboard();
  clipboard->Clear();
  clipboard->SetText(text);
}

std::string EXPORTDATATYPE(const Value& value) {
  switch (value.GetKind()) {
    case Kind::Text:
    case Kind::Blob: {
      const std::string& text = value.IsText() ? value.Text() : value.BlobBytes();
      // Both quote characters are removed, not escaped, so they are lost on export: 5" 'A' becomes
      // "5 A".
      return QUOTEDOUBLE(StrTran(StrTran(text, "\""), "'"));
    }
    case Kind::Number:
      return NTRIM(value.Number());
    case Kind::Logical:
      return QUOTEDOUBLE(value.Logical() ? "true" : "false");
    case Kind::Date: {
      const std::string s = DToS(value.AsDate());
      // Cuts the yyyymmdd text into parts: 20240305 becomes "2024-03-05".
      return QUOTEDOUBLE(s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6));
    }
    default:
      return "NIL";
  }
}

std::string EXPORTDATA(const Value& data, const Value& type) {
  // A nil on its own is exported as a quoted empty text, whereas a nil inside an array goes
  // straight to EXPORTDATATYPE and comes out as NIL.
  if (!data.IsArray()) return EXPORTDATATYPE(data.IsNil() ? Value("") : data);
  std::string line;
  const Array& items = *data.AsArray();
  for (std::size_t i = 0; i < items.size(); ++i) {
    line += EXPORTDATATYPE(items[i]);
    if (i + 1 < items.size()) line += '\t';
  }
  line += "\r\n";
  // Runs over the finished line, so tabs within the texts become ";" as well. An empty array gives
  // just the line end.
  if (type.IsText() && type.Text() == "F") line = StrTran(line, "\t", ";");
  return line;
}

std::shared_ptr<TType> CLIP2HASH() {
  const auto lines = DocumentLines();
  auto ds = std::make_shared<THash>();
  if (lines.empty()) return NewResult(lines, Value(ObjectRef(ds)));

  Names names;
  for (const Value& v : ReadFields(lines[1])) names.push_back(NameOf(v));
  // The first data line decides the kind of each column; a column it does not reach gets the kind
  // of nil.
  const auto sample = ReadFields(lines[2]);
  Array structure;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Value kind(i < sample.size() ? sample[i].ValType() : Value().ValType());
    structure.push_back(Value::MakeArray({Value(names[i]), kind}));
  }
  ds->Create(Value::MakeArray(std::move(structure)), Value());
  // Starts at the sample line again, since that line is data too.
  for (std::size_t j = 2; j < lines.size(); ++j) {
    const auto values = ReadFields(lines[j]);
    ds->Append(names, Array(values.begin(), values.end()));
  }
  return NewResult(lines, Value(ObjectRef(ds)));
}

std::shared_ptr<TType> CLIP2VALUE() {
  const auto lines = DocumentLines();
  if (lines.empty()) return NewResult(lines, Value(""));

  const auto names = ReadFields(lines[1]);
  std::string query = "select ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // PostgreSQL names the columns of a VALUES list column1, column2 and so on, hence the count
    // from 1. Lowering the title first lets Naziv pass as the bare alias naziv.
    query += "column" + NTRIM(Decimal(static_cast<long long>(i + 1))) + " as " +
             SqlAlias(Lower(NameOf(names[i])));
    query += i + 1 < names.size() ? ", " : "\r\n";
  }
  query += "from ( values ";
  // Serves only to turn values into SQL literals; the query is not run here.
  const TQuery sql;
  for (std::size_t j = 2; j < lines.size(); ++j) {
    std::string row;
    const auto values = ReadFields(lines[j]);
    for (std::size_t i = 0; i < values.size(); ++i) row += (i ? "," : "") + sql.ConvertData(values[i]);
    query += "(" + row + ")";
    // The last row closes the list and names it r, which a subquery in FROM needs.
    query += j + 1 < lines.size() ? ",\r\n" : ") r";
  }
  return NewResult(lines, Value(query));
}

}  // namespace didizev
