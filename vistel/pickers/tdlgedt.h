// TDlgEdt: a modal form that asks for a few named values at once. Each
// AddCtrl adds a row of a label and an editor chosen by the initial value's
// kind (text, number, date, logical) or by the list of choices (an array of
// {text, value} pairs, or a TQuery whose rows are {text, key}). After "Ok"
// ShowModal gives true and Result holds every row's value under its field
// name. "Ok" is refused while a row's Valid block fails: the focus goes to
// that row's editor.
#pragma once

#include <QWidget>  // window.h's inline members need the whole class
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "didizev/ttype.h"
#include "didizev/value.h"
#include "platform/gui/dialog.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/frames.h"
#include "vistel/pickers/dlgedtlayout.h"

namespace vistel {

class TDlgEdt : public gui::Dialog {
 public:
  // The value of a row's editor and the editor itself.
  using FieldHook = std::function<bool(const didizev::Value&, gui::Window&)>;

  struct Row {
    std::unique_ptr<gui::Static> label;
    std::unique_ptr<gui::Window> editor;  // null when no editor fits the value
    EditorKind kind = EditorKind::None;
    std::string field;
    didizev::Value initial;
    FieldHook valid;
  };

  // Default parameters of the form's New: desktop, {317, 116}, {640, 480},
  // hidden; the font "8.Arial" is added.
  explicit TDlgEdt(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {317, 116},
                   gui::Size size = {640, 480}, gui::PresParams pp = {}, bool visible = false);
  ~TDlgEdt() override;
  std::string ClassName() const override { return "TDlgEdt"; }

  void AddCtrl(const std::string& field, const didizev::Value& value, const didizev::Value& list = {},
               std::optional<std::string> label = {}, std::optional<std::string> toolTip = {},
               const std::string& picture = {}, FieldHook when = {}, FieldHook valid = {});
  // Creates the dialog hidden, then the panel, the rows and the buttons, and
  // lays them out.
  bool Create() override;
  // Runs the form with the focus in row `focus` (out of range: row 1); true
  // after "Ok".
  bool ShowModal(int focus = 1);
  // The editor of row n (from 1); null out of range.
  gui::Window* Item(int n) const;
  void OnKey(long key);

  // A row's current value as the editor gives it.
  didizev::Value EditorValue(const Row& row) const;

  std::vector<Row> Items;
  std::shared_ptr<didizev::TType> Result = didizev::TType::New();
  std::unique_ptr<TBoxRecessed> Panel;
  std::unique_ptr<gui::PushButton> BtnOk;
  std::unique_ptr<gui::PushButton> BtnOdustani;

 private:
  void MakeEditor(Row& row, const didizev::Value& list, const std::string& picture, const FieldHook& when);
  void SetEditorValue(Row& row, const didizev::Value& value);
  int EditorChars(const Row& row) const;
  // The first row whose Valid block fails (from 1), 0 when all pass.
  int FailingRow() const;
};

}  // namespace vistel
