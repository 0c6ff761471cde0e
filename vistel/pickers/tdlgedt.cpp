/*
 * Builds a modal form out of rows and hands their values back by field name. AddCtrl makes a label
 * and an editor for each row but creates no windows; Create then creates them, measures them, asks
 * LayoutDlgEdt for the positions and puts the initial values in. ShowModal runs the form and, when
 * the modal result is 1, copies each editor's value into Result. A row's kind is set together with
 * its editor and is what the casts in the switches rely on, so the two must stay in step. Rows
 * have to be added before Create, the one place where their windows are made and laid out.
 */
#include "vistel/pickers/tdlgedt.h"

#include <algorithm>

#include "didizev/text.h"
#include "didizev/tquery.h"
#include "platform/gui/app.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/font.h"
#include "platform/gui/keys.h"
#include "vistel/fields/tarlistbox.h"
#include "vistel/fields/tdslistbox.h"
#include "vistel/fields/teditnumber.h"
#include "vistel/fields/teditstring.h"
#include "vistel/pickers/tdatepicker.h"

namespace vistel {

using didizev::Value;

namespace {

// Create sizes an editor by characters times the width of this font, so a fixed-pitch font keeps
// that product close to the real text width.
const gui::PresParams kEditorFont{{gui::Pp::Font, std::string("8.Courier New CE")}};

// Takes the list by value so the constructor can move its own in; the font goes after whatever the
// caller passed.
gui::PresParams WithFont(gui::PresParams pp) {
  pp.push_back({gui::Pp::Font, std::string("8.Arial")});
  return pp;
}

// True for an empty string too, as the search then finds nothing. Only spaces count as blank, so a
// tab would make a picture.
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A row's hook in the form a field of value type T takes.
template <class T, class Field>
std::function<bool(const T&, Field&)> FieldBlock(const TDlgEdt::FieldHook& hook) {
  // The hook is captured by copy because the field keeps this block long after AddCtrl's
  // parameters are gone.
  return [hook](const T& value, Field& field) { return hook(Value(value), field); };
}

}  // namespace

TDlgEdt::TDlgEdt(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                 bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithFont(std::move(pp)), visible) {
  Title.clear();
  TaskList = true;
  SysMenu = true;
  MinButton = false;
  MaxButton = false;
  TitleBar = true;
  Resizable = false;
  KeyBoard = [this](long key) { OnKey(key); };
  // Labels and editors take this panel as their parent, so it must exist before the first AddCtrl.
  // The 336 x 4 size is provisional: Create replaces it once the rows are known.
  Panel = std::make_unique<TBoxRecessed>(drawingArea(), nullptr, gui::Point{8, 32}, gui::Size{336, 4});
  BtnOk = std::make_unique<gui::PushButton>(drawingArea(), nullptr, kDlgEdtOkPos, kDlgEdtButton,
                                            gui::PresParams{{gui::Pp::Font, std::string("8.MS Sans Serif Bold")}});
  BtnOk->SetCaption("Ok");
  BtnOk->SetTabStop(true);
  BtnOk->Activate = [this] {
    // A row whose Valid block fails keeps the form open, in that row.
    if (const int bad = FailingRow()) {
      // FailingRow counts from 1, hence the - 1. It reports only rows that have an editor, so the
      // pointer is not null here.
      gui::SetAppFocus(Items[bad - 1].editor.get());
      return;
    }
    // 1 is the one code ShowModal takes as acceptance; Esc and "Odustani" set 2 and skip the Valid
    // blocks.
    SetModalResult(1L);
  };
  BtnOdustani = std::make_unique<gui::PushButton>(drawingArea(), nullptr, kDlgEdtCancelPos, kDlgEdtButton,
                                                  gui::PresParams{{gui::Pp::Font, std::string("8.MS Sans Serif")}});
  BtnOdustani->SetCaption("Odustani");
  BtnOdustani->SetTabStop(true);
  BtnOdustani->Activate = [this] { SetModalResult(2L); };
}

TDlgEdt::~TDlgEdt() {
  // The rows go before the panel that is their parent. Left to the members' own order, Panel,
  // declared after Items, would be destroyed first.
  Items.clear();
  Panel.reset();
}

void TDlgEdt::OnKey(long key) {
  if (key == gui::Key::Esc) SetModalResult(2L);
}

void TDlgEdt::AddCtrl(const std::string& field, const Value& value, const Value& list,
                      std::optional<std::string> label, std::optional<std::string> toolTip, const std::string& picture,
                      FieldHook when, FieldHook valid) {
  const std::string text = label.value_or(field);
  // The tip falls back to the label, not to the field: field "Kolicina" with label "Kol" and no
  // tip shows "Kol".
  const std::string tip = toolTip.value_or(text);
  Row row;
  row.field = field;
  row.initial = value;
  row.label = std::make_unique<gui::Static>(Panel.get(), nullptr, gui::Point{0, 0}, gui::Size{100, 20},
                                            gui::PresParams{{gui::Pp::Background, 15L},
                                                            {gui::Pp::Foreground, 10L},
                                                            {gui::Pp::Font, std::string("8.MS Sans Serif Bold")}});
  row.label->Type = gui::StaticType::Text;
  row.label->Options = gui::StaticOption::Right | gui::StaticOption::VCentre;
  // The star depends only on a Valid block being given, whatever the editor's kind. It must be
  // tested here, before the block is moved into the row below.
  row.label->SetCaption(valid ? text + " *" : text);
  row.label->Cargo = std::make_pair(field, value);
  row.valid = std::move(valid);
  // MakeEditor reads row.initial and row.valid, so both are set before this call.
  MakeEditor(row, list, picture, when);
  if (row.editor) {
    row.editor->SetToolTipText(tip);
    row.editor->SetTabStop(true);
  }
  // A row without an editor is kept as well: it shows its label and holds its number for Item and
  // ShowModal.
  Items.push_back(std::move(row));
}

void TDlgEdt::MakeEditor(Row& row, const Value& list, const std::string& picture, const FieldHook& when) {
  gui::Window* panel = Panel.get();
  const Value& v = row.initial;
  const gui::Point at{0, 0};
  // The list is looked at before the value: once a list is given, the type of the value no longer
  // chooses the editor.
  if (list.IsArray()) {
    row.kind = EditorKind::ArrayList;
    auto box = std::make_unique<TArListBox>(panel, nullptr, at, gui::Size{100, 20}, kEditorFont);
    for (const Value& pair : *list.AsArray()) {
      const didizev::ArrayRef& p = pair.AsArray();
      // Entries that are no array, or an empty one, are skipped; an entry with a text alone gets a
      // nil value.
      if (p && !p->empty()) box->Data.push_back({(*p)[0].Text(), p->size() > 1 ? (*p)[1] : Value()});
    }
    row.editor = std::move(box);
  } else if (list.IsObject() && list.AsObject() && didizev::Upper(list.AsObject()->ClassName()) == "TQUERY") {
    row.kind = EditorKind::QueryList;
    auto box = std::make_unique<TDsListBox>(panel, nullptr, at, gui::Size{100, 20}, kEditorFont);
    // The list's own template takes the caller's text and named values.
    if (const auto* q = dynamic_cast<const didizev::TQuery*>(list.AsObject().get())) {
      box->Qry->Query = q->Query;
      box->Qry->SetData(q->GetData());
    }
    row.editor = std::move(box);
  } else if (!list.IsNil()) {
    // A list that is neither an array nor a TQuery leaves the row without an editor, even if its
    // value is a plain text or number.
    row.kind = EditorKind::None;
  } else if (v.IsText()) {
    row.kind = EditorKind::Text;
    auto field = std::make_unique<TEditString>(panel, nullptr, at, gui::Size{100, 20}, kEditorFont);
    if (!Blank(picture)) field->Picture = picture;
    if (when) field->When = FieldBlock<std::string, TEditString>(when);
    if (row.valid) field->Valid = FieldBlock<std::string, TEditString>(row.valid);
    // The initial text sets the field's length, so callers pad it: "abc" with five spaces gives a
    // field of 8.
    field->Length = static_cast<int>(didizev::Len(v.Text()));
    row.editor = std::move(field);
  } else if (v.IsNumber()) {
    row.kind = EditorKind::Number;
    auto field = std::make_unique<TEditNumber>(panel, nullptr, at, gui::Size{100, 20}, kEditorFont);
    if (!Blank(picture)) field->Picture = picture;
    if (when) field->When = FieldBlock<didizev::Decimal, TEditNumber>(when);
    if (row.valid) field->Valid = FieldBlock<didizev::Decimal, TEditNumber>(row.valid);
    row.editor = std::move(field);
  } else if (v.IsDate()) {
    row.kind = EditorKind::Date;
    // Neither this editor nor the check box below is given the When and Valid blocks.
    row.editor = std::make_unique<TDatePicker>(panel, nullptr, at, gui::Size{80, 20}, kEditorFont);
  } else if (v.IsLogical()) {
    row.kind = EditorKind::Logical;
    row.editor = std::make_unique<gui::CheckBox>(panel, nullptr, at, gui::Size{20, 20}, kEditorFont);
  }
}

int TDlgEdt::EditorChars(const Row& row) const {
  gui::Window* e = row.editor.get();
  switch (row.kind) {
    case EditorKind::Logical:
      return 1;
    case EditorKind::Date:
      return 10;
    case EditorKind::Text:
      return static_cast<TEditString*>(e)->Length;
    case EditorKind::Number:
      // The picture stands for the widest number: "9,999.99" counts as 8 characters.
      return static_cast<int>(didizev::Len(static_cast<TEditNumber*>(e)->Picture));
    case EditorKind::ArrayList:
    case EditorKind::QueryList:
      return static_cast<PickList*>(e)->GetMaxLength();
    case EditorKind::None:
      break;
  }
  return 0;
}

bool TDlgEdt::Create() {
  // Cleared before the base Create so that the window does not appear while its rows are still
  // unplaced.
  visible_ = false;
  if (!gui::Dialog::Create() || !Panel->Create()) return false;
  std::vector<DlgEdtRowIn> layoutIn;
  // First pass: each editor is created and measured. Placing waits for a second pass because the
  // layout needs the whole set, the row heights on the panel depending on how many rows follow.
  for (Row& row : Items) {
    row.label->Create();
    if (!row.editor) {
      // The placeholder keeps layout.rows in step with Items, which the second pass reads by the
      // same index.
      layoutIn.push_back({EditorKind::None, 0, 0});
      continue;
    }
    row.editor->Create();
    // The query list runs its statement once here; filling it later only selects.
    if (row.kind == EditorKind::QueryList) static_cast<TDsListBox*>(row.editor.get())->SetData();
    layoutIn.push_back({row.kind, EditorChars(row), gui::Font(row.editor->FontCompoundName()).Width()});
  }
  const DlgEdtLayout layout = LayoutDlgEdt(layoutIn);
  for (std::size_t i = 0; i < Items.size(); ++i) {
    Row& row = Items[i];
    row.label->SetPos(layout.rows[i].label);
    if (!row.editor) continue;
    row.editor->SetPosAndSize(layout.rows[i].editor, layout.rows[i].editorSize);
    // The query list already has its rows from the first pass, so the initial key can be found
    // among them.
    SetEditorValue(row, row.initial);
  }
  BtnOk->Create();
  BtnOdustani->Create();
  Panel->SetSize(layout.panel);
  SetSize(layout.dialog);
  return true;
}

void TDlgEdt::SetEditorValue(Row& row, const Value& value) {
  gui::Window* e = row.editor.get();
  switch (row.kind) {
    case EditorKind::Text:
      static_cast<TEditString*>(e)->SetData(value.Text());
      break;
    case EditorKind::Number:
      static_cast<TEditNumber*>(e)->SetData(value);
      break;
    case EditorKind::Date:
      static_cast<TDatePicker*>(e)->SetData(value);
      break;
    case EditorKind::Logical:
      static_cast<gui::CheckBox*>(e)->SetData(value.Logical() ? 1 : 0);
      break;
    case EditorKind::ArrayList:
      static_cast<TArListBox*>(e)->SetData(value);
      break;
    case EditorKind::QueryList:
      static_cast<TDsListBox*>(e)->SetData(value, false);
      break;
    case EditorKind::None:
      break;
  }
}

Value TDlgEdt::EditorValue(const Row& row) const {
  gui::Window* e = row.editor.get();
  switch (row.kind) {
    case EditorKind::Text:
      return static_cast<TEditString*>(e)->GetData();
    case EditorKind::Number:
      return static_cast<TEditNumber*>(e)->GetData();
    case EditorKind::Date:
      return static_cast<const TDatePicker*>(e)->GetData();
    case EditorKind::Logical:
      // Any state other than 1 reads as false.
      return static_cast<const gui::CheckBox*>(e)->GetData() == 1;
    case EditorKind::ArrayList:
    case EditorKind::QueryList:
      return static_cast<const PickList*>(e)->GetData();
    case EditorKind::None:
      break;
  }
  return {};
}

// Stops at the first failure, so later blocks are not run. Date, logical and list rows are passed
// over even with a Valid block: the number 0 under a "greater than 0" block gives row 1, while a
// date row whose block returns false gives 0.
int TDlgEdt::FailingRow() const {
  for (std::size_t i = 0; i < Items.size(); ++i) {
    const Row& row = Items[i];
    if (row.valid && row.editor && (row.kind == EditorKind::Text || row.kind == EditorKind::Number) &&
        !row.valid(EditorValue(row), *row.editor))
      return static_cast<int>(i) + 1;
  }
  return 0;
}

gui::Window* TDlgEdt::Item(int n) const {
  // Also null for a row in range that has no editor.
  return n >= 1 && n <= static_cast<int>(Items.size()) ? Items[n - 1].editor.get() : nullptr;
}

bool TDlgEdt::ShowModal(int focus) {
  if (focus < 1 || focus > static_cast<int>(Items.size())) focus = 1;
  // The same form can be run again, so the code left by the last run is cleared; 0 counts as not
  // set.
  SetModalResult(0L);
  const gui::ModalValue answer = gui::Dialog::ShowModal(Item(focus));
  const long* code = std::get_if<long>(&answer);
  // An answer of another type, or another code, returns before Result is touched, so values of an
  // earlier "Ok" survive a cancel.
  if (!code || *code != 1) return false;
  for (const Row& row : Items)
    if (row.editor) Result->SetNoIVar(row.field, EditorValue(row));
  return true;
}

}  // namespace vistel
