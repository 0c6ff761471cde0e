// What the settings dialog decides without a window or a database: the
// statement texts it runs, the fixed choice lists, the captions its check
// boxes take from their state, when saved settings are complete, and the
// texts of the logo and stamp operations.
#pragma once

#include "didizev/ttype.h"
#include "didizev/value.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel {

// One item of a fixed choice list: the text shown and the value stored.
struct ChoiceItem {
  std::string text;
  std::string value;
};

// "MB CP": the master's code page, stored bare ("OEM", "ANSI").
const std::vector<ChoiceItem>& CpChoices();
// "Verzija": the master's schema version, each value padded to 10 characters.
const std::vector<ChoiceItem>& VerzijaChoices();

// The statements behind the database-filled lists.
inline constexpr const char* kFpDriverQuery =
    "select naziv, klasa, \"CommType\", \"CommSpeed\", \"CommPort\", \"CommIp\", \"CommFile\"\r\n"
    "from moduli where tip='FP'\r\n"
    "order by sifra;\r\n";
inline constexpr const char* kNfDriverQuery = "select naziv, klasa from moduli where tip='NF' order by sifra;";
inline constexpr const char* kCommTypeQuery = "select naziv, naziv as sifra from comm_type order by sifra;";
inline constexpr const char* kCommSpeedQuery = "select brzina::bpchar, brzina as sifra from comm_speed order by sifra;";

// The saving statement; its placeholders are the members the dialog sets,
// except the master's password, which is bound as $1: never part of the
// statement, so neither the server's log nor an error box shows it.
std::string KrajQuery();

// Captions that name a check box's state.
std::string TraziCaption(bool anywhere);   // "%A%" / "A%"
std::string PdvCaption(bool obveznik);     // "Obveznik PDV-a" / "Van PDV-a"
std::string PismoCaption(bool latinica);   // "Latinica" / "Ćirilica"

// A value without any character but blanks (nil and the empty text too).
bool Blank(const didizev::Value& value);
// A code of the settings row that does not name a firm, outlet or till yet:
// the unset mark "***" at its start, or nothing at all.
bool CodeUnset(const didizev::Value& code);

// Why saved settings are not complete, tested in this order; nothing when
// they are.
enum class SettingsGap { KliSifra, ObjSifra, PosSifra, PosDriver, PosType };
std::optional<SettingsGap> FindSettingsGap(const didizev::TType& row);

// The fetch from the master needs firm code, till code, host, database, user
// and password, each with more than blanks.
bool SinhroInputsComplete(const std::array<std::string, 6>& inputs);
// The function that converts the master's OEM texts, for the code page chosen
// ("" for any other).
std::string KonvertFor(const didizev::Value& cp);
// The identity query for a master version (trimmed); nothing for a version
// that has none ("1.000", or no version chosen).
std::optional<std::string> SinhroQuery(std::string_view version);
// The local update with the fetched firm and outlet. A code the master gave
// as null keeps the code stored here.
std::string SinhroUpdateQuery();

// The texts of one image operation ("Logo" or "Pečat").
struct ImageTexts {
  const char* question;
  const char* dialogTitle;
  const char* store;  // the statement, with the placeholder of `member`
  const char* member;
  const char* stored;
  const char* storeFailed;
  const char* clear;
  const char* cleared;
  const char* clearFailed;
};
const ImageTexts& LogoTexts();
const ImageTexts& PecatTexts();

}  // namespace brimvel
