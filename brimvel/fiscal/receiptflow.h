// The common frame of a driver's Racun: the progress window, the device-article
// mirror fp_artikli brought in step with the sales document, the document's
// lines joined with their device articles, the driver's own device step, and
// the payment record handed back unchanged.
//
// The mirror matches articles by name. A name new to the mirror gets a row
// without PLU; every such row is numbered with the highest PLU so far plus one
// and takes the line's price; a row whose price differs from the line's takes
// the new price. PLUs, once given, stay.
//
// Drivers differ inside the frame only where ReceiptHooks says.
#pragma once

#include "didizev/ttype.h"
#include "didizev/value.h"

#include <functional>
#include <string>
#include <vector>

namespace gui {
class Window;
}

namespace vistel {
class TProgBar;
}

namespace brimvel {


// One line of the document as the device step gets it, in line order. An
// article missing from artikli (or from the mirror) leaves plu, naziv, tarifa
// and jm empty.
struct ReceiptLine {
  didizev::Value plu;
  didizev::Value naziv;
  didizev::Value tarifa;  // the device's tax group
  didizev::Value jm;
  didizev::Value kol;
  // The line's own price. It equals the mirror's price except when the same
  // article stands on the document at two prices: each line keeps its own.
  didizev::Value cena;
  didizev::Value mirrorCena;  // the price the mirror (and a PLU device) holds
  didizev::Value orgsifra;    // the article's shown code, when asked for
};

// What the device step is handed besides the lines.
struct ReceiptStep {
  vistel::TProgBar& bar;             // PBarProd, limits set to the line count
  std::function<void()> closeWindow;  // closes the progress window early (idempotent)
  bool issued = true;                 // the step sets false when the device did not issue the receipt
};

// A mirror row offered to a device that keeps its own article memory: the
// article as the mirror holds it, the PLU it is to take (numbering) or has
// (price carrying), and the line's price.
struct MirrorRow {
  didizev::Value plu;
  didizev::Value naziv;
  didizev::Value tarifa;
  didizev::Value jm;
  didizev::Value ncena;
};

struct ReceiptHooks {
  // The window with the input focus is remembered, the progress window gets
  // the focus, and the remembered window gets it back at the end.
  bool keepsFocus = false;
  // Numbering reads each mirror row once per distinct line price and marks
  // the numbered rows with stt.
  bool distinctNumbering = false;
  // The lines carry the article's shown code (artikli.orgsifra).
  bool withOrgSifra = false;
  // Numbered rows are marked with stt (as distinctNumbering does).
  bool marksNumbered = false;
  // The device takes a new article under its new PLU (numbering) or a new
  // price (price carrying) before the mirror records it; a refusal leaves
  // the row as it was, to be offered again by the next receipt. A row the
  // device took is not offered twice in one receipt, though the document
  // may list its article on several lines.
  std::function<bool(const MirrorRow& row)> programArticle;
  std::function<bool(const MirrorRow& row)> programPrice;
  // Runs after each numbered row and each row whose price was carried.
  std::function<void()> afterMirrorRow;
  // The device step: hand the receipt and the payment to the device.
  std::function<void(const std::vector<ReceiptLine>& lines, ReceiptStep& step)> deviceStep;
};

// Racun's frame for sales document dokId of the company SysPos:Kli_Sifra.
// Returns the payment record's data ({name, value} pairs) as the device step
// left it, or nil when the step reported that the device did not issue the
// receipt.
didizev::Value RunReceipt(gui::Window* oParent, const std::string& dokId, didizev::TType& oPay,
                          const ReceiptHooks& hooks);

// The steps on their own (bars may be null): the mirror emptied when it was
// programmed into another device than the one the settings name, new
// articles into the mirror, numbering, carried prices; then the lines.
void SyncMirror(const std::string& dokId, const ReceiptHooks& hooks, vistel::TProgBar* pluBar,
                vistel::TProgBar* priceBar);
std::vector<ReceiptLine> ReadReceiptLines(const std::string& dokId, bool withOrgSifra);
// What each line comes to at the document's price, or at the price the
// mirror (and so the device) holds.
std::vector<didizev::Decimal> LineAmounts(const std::vector<ReceiptLine>& lines, bool mirror);
// The device the settings name, as the mirror records its owner: driver,
// port, address and folder.
std::string MirrorDevice();

// The cashier as a receipt names them: SysUsr's first and last name, each
// trimmed, joined by one blank.
std::string ReceiptCashier();

}  // namespace brimvel
