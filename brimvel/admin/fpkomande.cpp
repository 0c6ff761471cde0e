/*
 * Runs the fiscal device's reports and clock changes, each after a question or a form. FpOperacije
 * turns an operation word into a one-letter kind, FpKomanda opens a driver for the length of one
 * command, and FpIzvrsi acts by the kind's row in the question table. The null texts of that row
 * choose the path: no question means the period form, no success text means a report, and a full
 * row means a clock change whose outcome is shown. "PRESEK", for example, becomes "P", asks its
 * question and calls Izvestaj.
 */
#include "brimvel/admin/fpkomande.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/shell/records.h"
#include "didizev/date.h"
#include "didizev/gui_placement.h"
#include "vistel/pickers/tdlgedt.h"

#include <map>

namespace brimvel {

namespace {

constexpr const char* kCrLf = "\r\n";

// The periodic report: the two dates asked on a form; the form's "Ok" runs
// the report with the dates as entered, in whatever order.
void Periodicni(gui::Window* parent, TFpDriver& fp, bool formOwnsPeriod) {
  vistel::TDlgEdt form(nullptr, parent);
  form.Title = "Periodični izveštaj";
  // Both dates start as today, so confirming the form unchanged asks for a period of one day.
  const didizev::Date today = didizev::Date::Today();
  form.AddCtrl("DatumOd", didizev::Value(today), {}, std::string("Od"), std::string("Startni datum"));
  form.AddCtrl("DatumDo", didizev::Value(today), {}, std::string("Do"), std::string("Krajnji datum"));
  form.Create();
  didizev::CENTERTOPARENT(form);
  if (form.ShowModal(1)) {
    // The form may serve as the report's parent window here because it is destroyed only after the
    // report returns.
    fp.Izvestaj(formOwnsPeriod ? static_cast<gui::Window*>(&form) : parent, "R",
                form.Result->Get("DatumOd").AsDate(), form.Result->Get("DatumDo").AsDate());
  }
  form.Destroy();
}

}  // namespace

// The table is static, so the returned pointer stays valid after the call. An unknown kind gives
// null, and FpIzvrsi then does nothing.
const FpPitanje* FpPitanjeOf(const std::string& kind) {
  static const std::map<std::string, FpPitanje> table = {
      {"P", {"Uraditi presek stanja ?", nullptr, nullptr}},
      {"D", {"Uraditi dnevni izveštaj ?", nullptr, nullptr}},
      {"R", {nullptr, nullptr, nullptr}},
      {"A", {"Uraditi izveštaj artikala ?", nullptr, nullptr}},
      {"L", {"Postaviti FP na letnje vreme (+1 h) ?", "Letnje vreme uspešno postavljeno.",
             "Neuspešno prebacivanje na letnje vreme."}},
      {"Z", {"Postaviti FP na zimsko vreme (-1 h) ?", "Zimsko vreme uspešno postavljeno.",
             "Neuspešno prebacivanje na zimsko vreme."}},
  };
  const auto found = table.find(kind);
  return found == table.end() ? nullptr : &found->second;
}

std::string FpKindOfOper(const std::string& cOper) {
  static const std::map<std::string, std::string> kinds = {
      {"DNEVNI", "D"}, {"PRESEK", "P"}, {"PERIODICNI", "R"}, {"LETNJE", "L"}, {"ZIMSKO", "Z"}};
  const auto found = kinds.find(cOper);
  return found == kinds.end() ? "" : found->second;
}

// When no driver can be made, the error is shown here and driver_ stays empty. Callers must
// therefore check get() before using it, as FpKomanda does.
OpenedDriver::OpenedDriver(gui::Window* parent) {
  MadeDriver made = MakeDriver(SysPos());
  if (!made.driver) {
    const RunError err = made.error.value_or(RunError{});
    MYMSGBOX(parent, kBoxError, err.description + kCrLf + err.operation);
    return;
  }
  driver_ = std::move(made.driver);
  driver_->Open();
}

// Closes the device however the command ended, a refused question included. Close has to come
// before Destroy.
OpenedDriver::~OpenedDriver() {
  if (!driver_) return;
  driver_->Close();
  driver_->Destroy();
}

void FpIzvrsi(gui::Window* parent, TFpDriver& fp, const std::string& kind, bool formOwnsPeriod) {
  const FpPitanje* p = FpPitanjeOf(kind);
  if (p == nullptr) return;
  if (p->question == nullptr) {
    Periodicni(parent, fp, formOwnsPeriod);
    return;
  }
  // The answer is the button's position counted from 1, so 2 is "Da". Any other result leaves the
  // device alone.
  if (MYMSGALERT(parent, p->question, {"Ne", "Da"}) != 2) return;
  if (p->ok == nullptr) {
    fp.Izvestaj(parent, kind);
    return;
  }
  // Only "L" and "Z" have a success text and get this far, so whatever is not "L" is winter time.
  // A new kind given such a text would also run Zimsko unless this choice is extended.
  const bool done = kind == "L" ? fp.Letnje() : fp.Zimsko();
  MYMSGBOX(parent, done ? kBoxInfo : kBoxWarning, done ? p->ok : p->fail);
}

void FpKomanda(gui::Window* parent, const std::string& kind, bool formOwnsPeriod) {
  if (!KASAINIT(parent)) return;
  OpenedDriver fp(parent);
  if (fp.get() != nullptr) FpIzvrsi(parent, *fp.get(), kind, formOwnsPeriod);
}

void FpOperacije(gui::Window* main, const std::string& cOper) { FpKomanda(main, FpKindOfOper(cOper), false); }

}  // namespace brimvel
