/*
 * Reads the JSON text of a report template into a Template and lists the parameters such a
 * template uses. ParseTemplate runs page, parameters, datasets and bands in turn over one
 * Template; the bands come after the datasets because the detail band looks its dataset up in the
 * map filled by then. The helpers pass a `where` path down and extend it, so a check that fails
 * deep inside throws through Fail with the full path, and ParseTemplate turns that into the error
 * text. A Template is handed back only when all the steps have passed.
 */
#include "report/template.h"

#include "report/picture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace report {
namespace {

using nlohmann::json;

// Raised inside the parser only; ParseTemplate turns it into its error text.
struct TemplateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw TemplateError(where + ": " + what); }

std::string LineColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // count characters, not UTF-8 continuation bytes
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Makes a misspelt optional member an error instead of a silently used default: "blod" in a font
// is reported as "bands.detail.items[0].font.blod: unknown member".
void RejectUnknown(const json& obj, const std::string& where, std::initializer_list<const char*> known) {
  for (const auto& [key, value] : obj.items()) {
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) Fail(where + "." + key, "unknown member");
  }
}

// The reference points into `parent`, so it is good only as long as the parsed document lives.
const json& Object(const json& parent, const char* key, const std::string& where) {
  if (!parent.contains(key)) Fail(where + "." + key, "missing");
  const json& v = parent.at(key);
  if (!v.is_object()) Fail(where + "." + key, "an object is expected");
  return v;
}

// An absent member gives `fallback`, or an error when `required`. A present one is always checked,
// so null is refused rather than taken as absent. Zero passes; a caller that needs more tests for
// it itself.
double Number(const json& obj, const char* key, const std::string& where, double fallback, bool required = false) {
  if (!obj.contains(key)) {
    if (required) Fail(where + "." + key, "missing");
    return fallback;
  }
  const json& v = obj.at(key);
  if (!v.is_number() || v.get<double>() < 0) Fail(where + "." + key, "a number not below 0 is expected");
  return v.get<double>();
}

std::string Text(const json& obj, const char* key, const std::string& where, std::string fallback, bool required = false) {
  if (!obj.contains(key)) {
    if (required) Fail(where + "." + key, "missing");
    return fallback;
  }
  const json& v = obj.at(key);
  if (!v.is_string()) Fail(where + "." + key, "a text is expected");
  return v.get<std::string>();
}

bool IsIdent(std::string_view s) {
  // The cast matters: isalpha and isalnum are undefined for a negative char, which a byte of UTF-8
  // text can be.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// A field is "name", or "dataset.name" for a column of another dataset.
bool IsName(std::string_view s) {
  // Only the first dot splits. In "a.b.c" the second part is "b.c", which IsIdent refuses for its
  // dot; "a." fails on its empty part.
  auto dot = s.find('.');
  return dot == std::string_view::npos ? IsIdent(s) : IsIdent(s.substr(0, dot)) && IsIdent(s.substr(dot + 1));
}

// "name", ":PARAM", "sum(name)", "count()", "page", each optionally "|picture".
Expr ParseExpr(std::string_view body, const std::string& where) {
  Expr e;
  // The picture is cut off before the forms are matched, so each of them can carry one:
  // "sum(iznos)|999" leaves the body "sum(iznos)" and the picture "999". Later bars belong to the
  // picture.
  if (auto bar = body.find('|'); bar != std::string_view::npos) {
    e.picture = std::string(body.substr(bar + 1));
    body = body.substr(0, bar);
  }
  auto call = [&](std::string_view fn) -> std::optional<std::string_view> {
    // For "sum(iznos)" the size is 10, so the argument starts at 4 and is 10 - 3 - 2 = 5 long:
    // "iznos". The size test guarantees room for both parentheses, which keeps that subtraction
    // from wrapping. "sum()" gives an empty argument, which IsName refuses below.
    if (body.size() > fn.size() + 1 && body.substr(0, fn.size()) == fn && body[fn.size()] == '(' && body.back() == ')')
      return body.substr(fn.size() + 1, body.size() - fn.size() - 2);
    return std::nullopt;
  };
  // The fixed words are matched before names, so a bare "page" is never taken as a column.
  if (body == "page") {
    e.kind = Expr::Kind::Page;
  } else if (body == "count()") {
    e.kind = Expr::Kind::Count;
  } else if (auto arg = call("sum")) {
    e.kind = Expr::Kind::Sum;
    e.name = std::string(*arg);
  } else if (!body.empty() && body[0] == ':') {
    e.kind = Expr::Kind::Param;
    e.name = std::string(body.substr(1));
    if (!IsIdent(e.name)) Fail(where, "\"{" + std::string(body) + "}\" is not a parameter name");
  } else {
    e.name = std::string(body);
  }
  if (e.kind != Expr::Kind::Page && e.kind != Expr::Kind::Count && !IsName(e.name))
    Fail(where, "\"{" + std::string(body) + "}\" is not a field, :PARAMETER, sum(field), count() or page");
  if (KindOf(e.picture) == PictureKind::DateTime)
    if (std::string wrong = CheckDatePicture(e.picture); !wrong.empty()) Fail(where, "picture \"" + e.picture + "\": " + wrong);
  return e;
}

// Gathers literal characters until a reference interrupts them. "Racun {broj}" gives the literal
// "Racun " and one Expr; an empty text gives no segments. A "}" outside a reference is an ordinary
// character.
std::vector<Segment> ParseSegments(const std::string& text, const std::string& where) {
  std::vector<Segment> segments;
  std::string literal;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tested before the single brace, or "{{" would open a reference. In "{{{broj}" the first two
    // braces write one and the third opens the reference.
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      literal += '{';  // "{{" writes a brace
      ++i;
      continue;
    }
    if (text[i] != '{') {
      literal += text[i];
      continue;
    }
    auto close = text.find('}', i);
    if (close == std::string::npos) Fail(where, "\"{\" at character " + std::to_string(i + 1) + " has no \"}\"");
    if (!literal.empty()) segments.emplace_back(std::move(literal));
    // A moved-from string holds an unspecified value, so it is cleared before it gathers the next
    // run.
    literal.clear();
    segments.emplace_back(ParseExpr(std::string_view(text).substr(i + 1, close - i - 1), where));
    i = close;
  }
  if (!literal.empty()) segments.emplace_back(std::move(literal));
  return segments;
}

TextItem::Align ParseAlign(const json& j, const std::string& where) {
  std::string align = Text(j, "align", where, "left");
  if (align == "left") return TextItem::Align::Left;
  if (align == "center") return TextItem::Align::Center;
  if (align == "right") return TextItem::Align::Right;
  Fail(where + ".align", "\"left\", \"center\" or \"right\" is expected");
}

void ParseBox(const json& j, const std::string& where, double& x, double& y, double& width, double& height) {
  x = Number(j, "x", where, 0, true);
  y = Number(j, "y", where, 0, true);
  width = Number(j, "width", where, 0, true);
  height = Number(j, "height", where, 0, true);
}

TextItem ParseTextItem(const json& j, const std::string& where) {
  RejectUnknown(j, where, {"x", "y", "width", "height", "text", "align", "font"});
  TextItem item;
  ParseBox(j, where, item.x, item.y, item.width, item.height);
  item.segments = ParseSegments(Text(j, "text", where, "", true), where + ".text");
  item.align = ParseAlign(j, where);
  if (j.contains("font")) {
    const json& f = Object(j, "font", where);
    RejectUnknown(f, where + ".font", {"family", "size", "bold"});
    item.fontFamily = Text(f, "family", where + ".font", item.fontFamily);
    item.fontSize = Number(f, "size", where + ".font", item.fontSize);
    // Checked by hand because value() throws on a member of another type, and that error would
    // lose its path.
    if (f.contains("bold") && !f.at("bold").is_boolean()) Fail(where + ".font.bold", "true or false is expected");
    item.bold = f.value("bold", false);
  }
  return item;
}

// "field", "set.field" or ":PARAMETER", without braces or a picture.
ImageItem ParseImageItem(const json& j, const std::string& where) {
  RejectUnknown(j, where, {"x", "y", "width", "height", "image", "align"});
  ImageItem item;
  ParseBox(j, where, item.x, item.y, item.width, item.height);
  std::string source = Text(j, "image", where, "", true);
  item.source = ParseExpr(source, where + ".image");
  if (!item.source.picture.empty() ||
      (item.source.kind != Expr::Kind::Field && item.source.kind != Expr::Kind::Param))
    Fail(where + ".image", "\"" + source + "\" is not a field or a :PARAMETER");
  item.align = ParseAlign(j, where);
  return item;
}

// `detail` only widens the accepted members; Band has no place for the dataset name, so ParseBands
// reads it from the JSON itself.
Band ParseBand(const json& j, const std::string& where, bool detail) {
  if (!j.is_object()) Fail(where, "an object is expected");
  if (detail) RejectUnknown(j, where, {"height", "items", "dataset"});
  else RejectUnknown(j, where, {"height", "items"});
  Band band;
  band.height = Number(j, "height", where, 0, true);
  if (j.contains("items")) {
    const json& items = j.at("items");
    if (!items.is_array()) Fail(where + ".items", "an array is expected");
    // Texts and images go to separate vectors, but `index` keeps the place in the JSON array: for
    // a text, an image and a text, `items` holds indexes 0 and 2 and `images` holds 1.
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string at = where + ".items[" + std::to_string(i) + "]";
      if (!items[i].is_object()) Fail(at, "an object is expected");
      // The presence of "image" alone picks the kind. An item with both "image" and "text" goes to
      // ParseImageItem, which refuses "text" as unknown.
      if (items[i].contains("image")) band.images.push_back(ParseImageItem(items[i], at));
      else band.items.push_back(ParseTextItem(items[i], at));
      (items[i].contains("image") ? band.images.back().index : band.items.back().index) = i;
    }
  }
  return band;
}

void ParsePage(const json& root, Template& t) {
  if (!root.contains("page")) return;
  const json& page = Object(root, "page", "");
  const std::string where = "page";
  RejectUnknown(page, where, {"width", "height", "margins"});
  t.pageWidth = Number(page, "width", where, t.pageWidth);
  t.pageHeight = Number(page, "height", where, t.pageHeight);
  if (page.contains("margins")) {
    const json& m = Object(page, "margins", where);
    RejectUnknown(m, where + ".margins", {"left", "top", "right", "bottom"});
    t.marginLeft = Number(m, "left", where + ".margins", t.marginLeft);
    t.marginTop = Number(m, "top", where + ".margins", t.marginTop);
    t.marginRight = Number(m, "right", where + ".margins", t.marginRight);
    t.marginBottom = Number(m, "bottom", where + ".margins", t.marginBottom);
  }
  // Compares the final values, defaults included: a page 20 wide with no margins given fails, as
  // 10 + 10 leaves nothing. Equality is refused too, so the room left is above 0 both ways.
  if (t.marginLeft + t.marginRight >= t.pageWidth || t.marginTop + t.marginBottom >= t.pageHeight)
    Fail(where + ".margins", "the margins leave no room on the page");
}

// Calls `read` for each member of the optional object `key` of the root,
// its name checked first.
template <class Read>
void EachNamed(const json& root, const char* key, const char* what, Read read) {
  if (!root.contains(key)) return;
  for (const auto& [name, value] : Object(root, key, "").items()) {
    const std::string where = std::string(key) + "." + name;
    if (!IsIdent(name)) Fail(where, std::string("a ") + what + " name is letters, digits and \"_\"");
    read(name, value, where);
  }
}

void ParseDatasets(const json& root, Template& t) {
  EachNamed(root, "datasets", "dataset", [&](const std::string& name, const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "an object is expected");
    RejectUnknown(value, where, {"sql"});
    t.datasets[name] = Text(value, "sql", where, "", true);
  });
}

// Only the names listed here are ever written into a statement, and only
// after their value passes the kind's check (SpliceText).
void ParseParameters(const json& root, Template& t) {
  // `kind` is compared as a JSON value, so a number or an object equals neither text and ends in
  // Fail.
  EachNamed(root, "parameters", "parameter", [&](const std::string& name, const json& kind, const std::string& where) {
    if (kind == "integerList") t.spliced[name] = SplicedKind::IntegerList;
    else if (kind == "identifier") t.spliced[name] = SplicedKind::Identifier;
    else Fail(where, "\"integerList\" or \"identifier\" is expected");
  });
}

void ParseGroups(const json& bands, Template& t) {
  if (!bands.contains("groups")) return;
  const json& groups = bands.at("groups");
  if (!groups.is_array()) Fail("bands.groups", "an array is expected");
  if (!t.detail) Fail("bands.groups", "groups need a detail band");
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::string where = "bands.groups[" + std::to_string(i) + "]";
    const json& g = groups[i];
    if (!g.is_object()) Fail(where, "an object is expected");
    RejectUnknown(g, where, {"field", "header", "footer"});
    Group group;
    group.field = Text(g, "field", where, "", true);
    // A plain name only, not "dataset.name", because the groups follow the rows of the detail
    // dataset.
    if (!IsIdent(group.field)) Fail(where + ".field", "a field name is letters, digits and \"_\"");
    if (g.contains("header")) group.header = ParseBand(g.at("header"), where + ".header", false);
    if (g.contains("footer")) group.footer = ParseBand(g.at("footer"), where + ".footer", false);
    t.groups.push_back(std::move(group));
  }
}

// Every band must fit on a page of its own below the headers that come again
// on a new page, or the layout could never place it.
void CheckHeights(const Template& t) {
  double frame = (t.pageHeader ? t.pageHeader->height : 0) + (t.pageFooter ? t.pageFooter->height : 0);
  // On a page 35 high without vertical margins, a header and a footer of 10 each leave 15 for the
  // other bands.
  double room = t.pageHeight - t.marginTop - t.marginBottom - frame;
  auto check = [&](const std::optional<Band>& band, double above, const std::string& where) {
    // The small tolerance lets bands that fill the page exactly pass even when their decimal
    // heights do not add up exactly in a double.
    if (band && band->height + above > room + 1e-9)
      Fail(where + ".height", above > 0 ? "the band and the group headers above it do not fit on a page"
                                        : "the band does not fit on a page");
  };
  double headers = 0;
  for (std::size_t i = 0; i < t.groups.size(); ++i) {
    const std::string where = "bands.groups[" + std::to_string(i) + "]";
    check(t.groups[i].header, headers, where + ".header");
    // Added only after the group's own header is checked: that header has just the outer ones
    // above it, while the footer, the inner groups and the detail have this one too. With a single
    // header of 5, a footer of 5 needs 10.
    if (t.groups[i].header) headers += t.groups[i].header->height;
    check(t.groups[i].footer, headers, where + ".footer");
  }
  check(t.detail, headers, "bands.detail");
  check(t.summary, 0, "bands.summary");
}

void ParseBands(const json& root, Template& t) {
  const json& bands = Object(root, "bands", "");
  RejectUnknown(bands, "bands", {"pageHeader", "pageFooter", "groups", "detail", "summary"});
  auto band = [&](const char* key) -> std::optional<Band> {
    if (!bands.contains(key)) return std::nullopt;
    return ParseBand(bands.at(key), std::string("bands.") + key, std::string_view(key) == "detail");
  };
  t.pageHeader = band("pageHeader");
  t.pageFooter = band("pageFooter");
  t.detail = band("detail");
  t.summary = band("summary");
  if (t.detail) {
    t.detailDataset = Text(bands.at("detail"), "dataset", "bands.detail", "", true);
    if (!t.datasets.count(t.detailDataset)) Fail("bands.detail.dataset", "no dataset \"" + t.detailDataset + "\"");
    if (t.detail->height <= 0) Fail("bands.detail.height", "a detail band needs a height above 0");
  }
  // The order matters: ParseGroups looks at t.detail, and CheckHeights needs the groups.
  ParseGroups(bands, t);
  CheckHeights(t);
}

}  // namespace

ParseResult ParseTemplate(std::string_view text) {
  try {
    const json root = json::parse(text);
    if (!root.is_object()) Fail("template", "an object is expected");
    RejectUnknown(root, "template", {"page", "parameters", "datasets", "bands"});
    Template t;
    ParsePage(root, t);
    ParseParameters(root, t);
    ParseDatasets(root, t);
    ParseBands(root, t);
    return {std::move(t), {}};
  } catch (const json::parse_error& e) {
    // This handler must stand before the one for json::exception, the base class, which would
    // otherwise catch the error first. Cutting up to "syntax error" drops the library's own
    // prefix, as the line and column are computed here.
    std::string what = e.what();
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    return {std::nullopt, LineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what};
  } catch (const TemplateError& e) {
    std::string what = e.what();
    if (what.rfind(".", 0) == 0) what.erase(0, 1);  // members of the root carry no leading dot
    return {std::nullopt, what};
  } catch (const json::exception& e) {
    // Also what reading the text refuses without a place, such as a number
    // beyond the range of a double.
    std::string what = e.what();
    if (auto p = what.find("] "); what.rfind("[json.", 0) == 0 && p != std::string::npos) what.erase(0, p + 2);
    return {std::nullopt, "template: " + what};
  }
}

// Goes by use and not by declaration: t.spliced is not read here. The linear search in `add` keeps
// the order of first use, which a sorted set would lose.
std::vector<std::string> ParamNames(const Template& t) {
  std::vector<std::string> names;
  const auto add = [&names](const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (const auto& [dataset, sql] : t.datasets)
    for (const std::string& name : NamesIn(sql)) add(name);
  const auto addBand = [&](const std::optional<Band>& band) {
    if (!band) return;
    for (const TextItem& item : band->items)
      for (const Segment& segment : item.segments)
        if (const auto* e = std::get_if<Expr>(&segment); e && e->kind == Expr::Kind::Param) add(e->name);
    for (const ImageItem& image : band->images)
      if (image.source.kind == Expr::Kind::Param) add(image.source.name);
  };
  for (const auto* band : {&t.pageHeader, &t.detail, &t.summary, &t.pageFooter}) addBand(*band);
  for (const Group& g : t.groups) {
    addBand(g.header);
    addBand(g.footer);
  }
  return names;
}

}  // namespace report
