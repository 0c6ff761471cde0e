/*
 * Turns a slip into one printer's bytes and sends them out. NFPRINT takes the driver name to a
 * table of output functions; the function found builds the text, converts it to the printer's code
 * page where it leaves the program, and picks a route: parallel device, serial port, print system
 * or a window. Failures travel back as text, and NFPRINT shows them in one place. The function
 * table and the Outlets record are shared by all callers and changed in place without locking.
 */
#include "brimvel/fiscal/nfprint.h"

#include "brimvel/fiscal/devicetext.h"
#include "brimvel/fiscal/placing.h"
#include "brimvel/shell/records.h"
#include "didizev/codepage.h"
#include "didizev/files.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/edit.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/printer.h"
#include "platform/gui/pushbutton.h"
#include "platform/serial/com.h"

#include <QProcess>
#include <QWidget>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <unistd.h>

namespace brimvel {
namespace {

const std::string kCrLf = "\r\n";

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The slip's lines for the two serial printers: every CR LF is a line end, and
// so is a ";". Lines lose their blanks at both ends; what follows the last line
// end counts as a line unless nothing follows it.
std::vector<std::string> SlipLines(std::string_view slip, bool dashForEquals) {
  // Both kinds of line end are reduced to ";" first, so "A\r\nB;C" is split as "A;B;C" into three
  // lines.
  std::string text = didizev::StrTran(slip, kCrLf, ";");
  // Done before the split, because NfLp50Text starts its lines with "=": afterwards the only "="
  // signs in its output are the ones it adds.
  if (dashForEquals) text = didizev::StrTran(text, "=", "-");
  std::vector<std::string> pieces = didizev::PARSESTRING(text, ";");
  // The tail is judged on the unsplit text, so a last line made of blanks still counts as a line,
  // while "A;B;" loses the empty piece after B.
  auto tail = text.rfind(';');
  std::string_view last = tail == std::string::npos ? std::string_view(text) : std::string_view(text).substr(tail + 1);
  if (last.empty() && !pieces.empty()) pieces.pop_back();
  return pieces;
}

std::string Failed(const std::string& why) { return "Isečak nije odštampan: " + why; }

// Writes the bytes to a device file that must already exist (never made
// here), without waiting forever on a printer that takes nothing.
bool WriteToDevice(const std::string& device, std::string_view bytes) {
  // O_NONBLOCK makes a busy printer answer EAGAIN instead of holding the program; without O_CREAT
  // a missing device is an error. O_CLOEXEC keeps the descriptor out of child processes such as
  // lp.
  int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // One limit of 10 seconds is set at the start and not renewed by progress. It is checked only
  // when a write took nothing, so a printer that keeps accepting bytes may run past it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!bytes.empty()) {
    long n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    // A full device or an interrupted call is tried again; another error ends the loop with bytes
    // left over, which the return value reports as failure.
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    // Waits up to 100 ms for room, so the loop does not spin while the printer is busy.
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, 100);
  }
  // close comes first in the condition so that the descriptor is released on every outcome;
  // success needs both a good close and no bytes left.
  return ::close(fd) == 0 && bytes.empty();
}

// Parallel port: the slip goes to report.txt in the program folder (left
// there), then that file to the port's device.
std::optional<std::string> ToParallel(const std::string& text, long port) {
  std::string bytes = didizev::UTF8TOANSI(text);
  std::string file = Outlets().programFolder + "/report.txt";
  didizev::FILEDELETE(file);
  if (!didizev::FILESAVE(file, bytes)) return Failed(file + " se ne može upisati.");
  // Checked after the file is written, so report.txt holds the slip even when the port number is
  // unusable. Port numbers start at 1.
  if (port < 1) return Failed("LPT" + std::to_string(port) + " ne postoji.");
  std::string device = Outlets().parallelDevice(port);
  if (!WriteToDevice(device, bytes)) return Failed("LPT" + std::to_string(port) + " (" + device + ") nije dostupan.");
  return std::nullopt;
}

// Serial port, opened as the fiscal serial drivers open theirs.
std::optional<std::string> ToSerial(const std::string& text, long port, long speed, bool handshakeOff) {
  const int n = static_cast<int>(port);
  const std::string name = "COM" + std::to_string(port);
  if (!serial::COM_OPEN(n)) return Failed(name + " se ne može otvoriti.");
  serial::COM_INIT(n, speed, 'N', 8, 1);
  // Only the SerialOnly printers ask for this; the EitherPort ones keep the handshake as COM_INIT
  // left it.
  if (handshakeOff) {
    serial::COM_HARD(n, false);
    serial::COM_SOFT(n, false);
  }
  serial::COM_READMODE(n, 2, 100);
  serial::COM_SENDMODE(n, 1);
  serial::COM_FLUSH(n);
  serial::COM_SFLUSH(n);
  // The result is kept until the port is closed, so a failed send releases the port too; anything
  // but 0 is reported as unfinished.
  auto left = serial::COM_SEND(n, didizev::UTF8TOANSI(text));
  serial::COM_CLOSE(n);
  if (left != 0L) return Failed("slanje na " + name + " nije završeno.");
  return std::nullopt;
}

// A substring test, so a type such as "LPT1" counts as "LPT". It is case-sensitive and relies on
// NFPRINT passing the kind in upper case.
bool Has(const std::string& kind, const char* what) { return kind.find(what) != std::string::npos; }

// The two printers on either port kind: parallel first, then serial.
SlipFunction EitherPort(std::string (*build)(std::string_view)) {
  // The lambda keeps its own copy of the function pointer, so it can live in the table after this
  // call. A kind naming neither port prints nothing and reports nothing.
  return [build](gui::Window*, const std::string& slip, const std::string& kind, long port,
                 long speed) -> std::optional<std::string> {
    if (Has(kind, "LPT")) return ToParallel(build(slip), port);
    if (Has(kind, "COM")) return ToSerial(build(slip), port, speed, false);
    return std::nullopt;
  };
}

SlipFunction SerialOnly(std::string (*build)(std::string_view)) {
  return [build](gui::Window*, const std::string& slip, const std::string& kind, long port,
                 long speed) -> std::optional<std::string> {
    if (!Has(kind, "COM")) return std::nullopt;
    return ToSerial(build(slip), port, speed, true);
  };
}

// Shows the slip in a modal window instead of printing it, so the caller waits until it is closed.
// The edit field and button are declared after the dialog and so are destroyed before it.
std::optional<std::string> NfTest(gui::Window* parent, const std::string& slip, const std::string&, long, long) {
  gui::Dialog dlg(gui::AppDesktop(), parent, {0, 0}, {284, 480});
  dlg.Title = "NfDokument";
  dlg.TaskList = true;
  dlg.SysMenu = true;
  dlg.MinButton = false;
  dlg.MaxButton = false;
  dlg.TitleBar = true;
  dlg.Resizable = false;  // fixed dialog frame
  dlg.Create();
  gui::Mle edit(&dlg, &dlg, {4, 36}, {268, 400}, {{gui::Pp::Font, std::string("10.Courier New CE")}});
  edit.SetHorizScroll(false);
  edit.SetWordWrap(true);
  edit.SetTabStop(true);
  edit.Create();
  gui::PushButton ok(&dlg, &dlg, {80, 4}, {100, 24}, {{gui::Pp::Font, std::string("8.MS Sans Serif Bold")}});
  ok.SetCaption("Ok");
  ok.SetTabStop(true);
  ok.Activate = [&dlg] { dlg.SetModalResult(2); };
  ok.Create();
  CenterOnScreen(dlg);
  edit.SetData(slip);
  dlg.ShowModal(&edit);
  dlg.Destroy();
  // Gives the focus back to the calling window, if there is one, once the dialog is gone.
  if (parent != nullptr) gui::SetAppFocus(parent);
  return std::nullopt;
}

std::optional<std::string> NfPartner(gui::Window*, const std::string& slip, const std::string&, long, long) {
  // A printerNames function set in Outlets replaces the system's list; it is empty by default.
  std::vector<std::string> names = Outlets().printerNames ? Outlets().printerNames() : gui::Printer::Names();
  for (const std::string& name : names) {
    // The comparison ignores case and outer blanks, but the job is sent under the name exactly as
    // listed. The first match decides, even when its job fails.
    if (didizev::Upper(didizev::AllTrim(name)) != kPartnerPrinter) continue;
    if (!Outlets().rawPrintJob(name, didizev::UTF8TOANSI(NfPartnerText(slip))))
      return Failed("štampač '" + name + "' nije primio posao.");
    return std::nullopt;
  }
  gui::MsgBox(std::string("'") + kPartnerPrinter + "' nije instaliran.", "Paznja");
  return std::nullopt;  // reported above
}

// A raw job on a printer by its installed name: the bytes go unchanged to
// the print system's own command, started with an argument list.
bool LpRawJob(const std::string& printer, const std::string& bytes) {
  QProcess lp;
  lp.start("lp", {"-s", "-d", QString::fromStdString(printer), "-o", "raw", "-"});
  if (!lp.waitForStarted(5000)) return false;
  lp.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Marks the end of the input; lp reads the job from "-", its standard input, and would otherwise
  // go on waiting until the 30 second limit fails the job.
  lp.closeWriteChannel();
  return lp.waitForFinished(30000) && lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0;
}

// Built at the first call. Keys must be in upper case, since lookups convert the name with Upper
// and would miss any other spelling.
std::map<std::string, SlipFunction>& Functions() {
  static std::map<std::string, SlipFunction> table = {
      {"NFTEST", NfTest},
      {"NFEPSON", EitherPort(NfEpsonText)},
      {"NFTMU200", EitherPort(NfTmu200Text)},
      {"NFLP50", SerialOnly(NfLp50Text)},
      {"NFEP50", SerialOnly(NfEp50Text)},
      {"NFPARTNER", NfPartner},
  };
  return table;
}

}  // namespace

std::string NfEpsonText(std::string_view slip) { return std::string(slip) + Repeat(kCrLf, 5); }

// The builders add their control bytes after NFPRINT has passed the slip through SlipText, so the
// cut command here is not turned into blanks.
std::string NfTmu200Text(std::string_view slip) { return std::string(slip) + Repeat(kCrLf, 10) + "\x1d" "V0"; }

// "A=B\r\nC" becomes "=A-B" and "=C", each ended by CR LF, followed by the six closing lines.
std::string NfLp50Text(std::string_view slip) {
  std::string out;
  for (const std::string& line : SlipLines(slip, true)) out += "=" + line + kCrLf;
  return out + Repeat("=" + kCrLf, 6);
}

// Unlike NfLp50Text this leaves "=" in the text as it is, and ends lines with LF alone.
std::string NfEp50Text(std::string_view slip) {
  std::string out;
  for (const std::string& line : SlipLines(slip, false)) out += line + "\n";
  return out + "\x1b" "i" "\x1b\x1e";
}

std::string NfPartnerText(std::string_view slip) { return kCrLf + std::string(slip) + Repeat(kCrLf, 4) + "\x1b" "i"; }

// The pointer leads into the table. Other entries coming or going do not move it, but it dangles
// once its own entry is erased.
const SlipFunction* FindSlipFunction(std::string_view name) {
  auto it = Functions().find(didizev::Upper(name));
  return it == Functions().end() ? nullptr : &it->second;
}

ScopedSlipFunction::ScopedSlipFunction(std::string_view name, SlipFunction function) : key_(didizev::Upper(name)) {
  auto it = Functions().find(key_);
  // The old function is moved out, leaving the entry unusable until the next statement fills it.
  if (it != Functions().end()) previous_ = std::move(it->second);
  Functions()[key_] = std::move(function);
}

// Puts the earlier function back, or removes the name if there was none. Objects for the same name
// must end in reverse order of their making, or a stale function is restored.
ScopedSlipFunction::~ScopedSlipFunction() {
  if (previous_) {
    Functions()[key_] = std::move(*previous_);
  } else {
    Functions().erase(key_);
  }
}

void NFPRINT(gui::Window* parent, const std::string& slip, const SlipSettings& settings) {
  std::string name = didizev::AllTrim(settings.driver);
  // An unset driver is treated as no printer and stays silent, while an unknown name is reported
  // below.
  if (name == kNoPrinter || name.empty()) return;
  const SlipFunction* print = FindSlipFunction(name);
  if (print == nullptr) {
    gui::MsgBox("Nepoznat nefiskalni štampač: " + name, "Paznja");
    return;
  }
  // Control bytes are the printer's own (drawer, cut): none come from the slip.
  auto failure = (*print)(parent, SlipText(slip), didizev::Upper(didizev::AllTrim(settings.type)), settings.port,
                          settings.speed);
  if (failure) gui::MsgBox(*failure, "Paznja");
}

void NFPRINT(gui::Window* parent, const std::string& slip) {
  const didizev::TType& pos = SysPos();
  // A setting that is not text reads as empty, so a missing Nfp_Driver prints nothing.
  auto text = [&](const char* name) {
    const didizev::Value v = pos.Get(name);
    return v.IsText() ? v.Text() : std::string();
  };
  // A setting that is not a number takes the given default: port 1, speed 9600.
  auto number = [&](const char* name, long blank) {
    const didizev::Value v = pos.Get(name);
    return v.IsNumber() ? static_cast<long>(v.Number().ToInt64()) : blank;
  };
  const didizev::Value path = SysApp().Get("Path");
  // The folder stays in Outlets for later calls; an empty or missing Path leaves the last one in
  // force.
  if (path.IsText() && !path.Text().empty()) Outlets().programFolder = path.Text();
  NFPRINT(parent, slip,
          SlipSettings{text("Nfp_Driver"), text("Nfp_Type"), number("Nfp_Port", 1), number("Nfp_Speed", 9600)});
}

SlipOutlets& Outlets() {
  // Set up once at the first call. Only rawPrintJob needs filling in here; NfPartner copes with an
  // empty printerNames.
  static SlipOutlets outlets = [] {
    SlipOutlets o;
    o.rawPrintJob = LpRawJob;
    return o;
  }();
  return outlets;
}

}  // namespace brimvel
