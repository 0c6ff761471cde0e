#pragma once
// Table data to and from the clipboard as text.
//
// The library has no windows: it reaches the clipboard through `Clipboard`,
// which the program replaces at start-up with one over the desktop's
// clipboard. Until then (and in tests) a clipboard in memory serves.
//
// Export text: a value's text by its kind (EXPORTDATATYPE), a row as the
// values' texts separated by TAB and ended by CR LF (EXPORTDATA).
//
// Clipboard document (CLIP2HASH, CLIP2VALUE): lines of fields separated by
// ";" or TAB; line 1 the header (up to seven fields: Tip, Klijent, Objekat,
// Maska, Vd, Vid, Broj), line 2 the column names, lines 3 on the data. Each
// field is read as a literal ("text", 'text', 12.5, .T., {1, 2}); a field
// that is none is taken as its text. Nothing in the document is run, and
// nothing of it reaches SQL except as escaped literals.

#include <memory>
#include <string>

#include "didizev/ttype.h"
#include "didizev/value.h"

namespace didizev {

class Clipboard {
public:
  virtual ~Clipboard() = default;
  // The clipboard's text; "" when it holds none.
  virtual std::string Text() = 0;
  // Replaces whatever the clipboard held.
  virtual void SetText(const std::string& text) = 0;
  virtual void Clear() = 0;
};

class MemoryClipboard : public Clipboard {
public:
  std::string Text() override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  void Clear() override { text_.clear(); }

private:
  std::string text_;
};

// The clipboard the functions below use (a process-wide MemoryClipboard
// until SetClipboard).
std::shared_ptr<Clipboard> CurrentClipboard();
void SetClipboard(std::shared_ptr<Clipboard> clipboard);

// The clipboard's text; with `clear` the clipboard is emptied afterwards.
std::string CLIPBOARDGET(bool clear = false);
void CLIPBOARDPUT(const std::string& text);

// Text of one value: texts without their double quotes and apostrophes,
// between double quotes; numbers trimmed; logicals "true"/"false" and dates
// yyyy-mm-dd between double quotes; anything else NIL.
std::string EXPORTDATATYPE(const Value& value);
// An array: its values' texts joined by TAB and ended by CR LF (type "F":
// every TAB of the line becomes ";"). Any other value: its text, no line end.
// Nil counts as the empty text, a nil type as "C".
std::string EXPORTDATA(const Value& data, const Value& type = Value());

// The clipboard document as a record {Def: header TType, Ds: THash}. Without
// a document (an empty clipboard, two lines or fewer) Def is empty and Ds a
// THash not created. A data line with a value of another kind than line 3
// gave its column is left out, with the data set's message.
std::shared_ptr<TType> CLIP2HASH();
// The same with Ds the text of a query over a VALUES list, "" without a
// document:
//   select column1 as sifra, column2 as naziv<CR LF>
//   from ( values (1,'Čaj'),<CR LF>
//   (2,'Sok')) r
std::shared_ptr<TType> CLIP2VALUE();

}  // namespace didizev
