// Non-fiscal slips (kitchen and order slips, final bills, paper reports):
// NFPRINT hands a finished slip to the slip printer the settings name. The
// printer is one of a closed set of output functions found by name (any letter
// case); "NfNoPrinter" prints nothing.
//
// Each output function adds its printer's end-of-slip bytes and sends the
// text on its own route: a parallel port (/dev/lp<n-1>), a serial port, a
// window on screen, or an installed printer by name. The text leaves the
// program in code page 1250.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {
class Window;
}

namespace brimvel {

// The slip-printer settings as NFPRINT reads them.
struct SlipSettings {
  std::string driver;  // Nfp_Driver: an output function's name, or "NfNoPrinter"
  std::string type;    // Nfp_Type: port kind ("LPT", "COM")
  long port = 1;       // Nfp_Port
  long speed = 9600;   // Nfp_Speed
};

// ---- the bytes each printer gets (UTF-8 here; code page 1250 on the wire) ----
std::string NfEpsonText(std::string_view slip);    // slip + 5 x CR LF
std::string NfTmu200Text(std::string_view slip);   // slip + 10 x CR LF + GS "V" "0"
std::string NfLp50Text(std::string_view slip);     // "=" framed lines, "-" for "=", six "=" lines
std::string NfEp50Text(std::string_view slip);     // lines ended by LF, ESC "i", ESC 30
std::string NfPartnerText(std::string_view slip);  // CR LF + slip + 4 x CR LF + ESC "i"

// An output function: parent window, slip, port kind (trimmed, upper case),
// port number, speed. Nothing when the slip went out or the port kind is one
// it does not serve; otherwise why it could not be printed.
using SlipFunction = std::function<std::optional<std::string>(gui::Window* parent, const std::string& slip,
                                                              const std::string& kind, long port, long speed)>;

// The output functions by name (NFTEST, NFEPSON, NFTMU200, NFLP50, NFEP50,
// NFPARTNER), found in any letter case; nothing for another name.
const SlipFunction* FindSlipFunction(std::string_view name);

// Adds an output function under a name for as long as it lives (tests capture
// the slips with one); a function of that name is put back afterwards.
class ScopedSlipFunction {
 public:
  ScopedSlipFunction(std::string_view name, SlipFunction function);
  ~ScopedSlipFunction();
  ScopedSlipFunction(const ScopedSlipFunction&) = delete;
  ScopedSlipFunction& operator=(const ScopedSlipFunction&) = delete;

 private:
  std::string key_;
  std::optional<SlipFunction> previous_;
};

// Prints the slip on the printer the settings name. A slip that could not be
// printed, and a printer name that is not known, are shown to the user. Of the
// slip's bytes below 0x20 only its line ends (CR, LF) reach the printer; the
// others become blanks.
void NFPRINT(gui::Window* parent, const std::string& slip, const SlipSettings& settings);
// The same with the settings of SysPos (Nfp_Driver, Nfp_Type, Nfp_Port,
// Nfp_Speed), read at every call; report.txt goes to SysApp:Path when set.
void NFPRINT(gui::Window* parent, const std::string& slip);

// Where the routes end; tests point them elsewhere.
struct SlipOutlets {
  std::string programFolder = ".";  // holds report.txt, the last parallel-port slip
  // The device file of parallel port n.
  std::function<std::string(long port)> parallelDevice = [](long n) { return "/dev/lp" + std::to_string(n - 1); };
  // The installed printers' names.
  std::function<std::vector<std::string>()> printerNames;
  // Sends bytes as they are to the installed printer of that name.
  std::function<bool(const std::string& printer, const std::string& bytes)> rawPrintJob;
};
SlipOutlets& Outlets();

inline constexpr const char* kNoPrinter = "NfNoPrinter";
inline constexpr const char* kPartnerPrinter = "VENDOR THERMAL PRINTER";

}  // namespace brimvel
