/*
 * Feeds JSON report templates to ParseTemplate and checks either the structure it builds or the
 * message it gives. A result holds a template on success and an error otherwise, so tmpl is tested
 * before it is read. No database is needed: SQL is kept as text, and parameter names are found by
 * reading that text.
 */
#include "report/template.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(ReportTemplate, ReadsPageDatasetsBandsAndReferences) {
  auto r = ParseTemplate(R"({
    "page": {"width": 80, "height": 120, "margins": {"left": 5, "top": 6, "right": 5, "bottom": 4}},
    "parameters": {"DOKLISTA": "integerList", "POSLSHEMA": "identifier"},
    "datasets": {"stavke": {"sql": "select naziv, iznos from s where dok = :DOKID"}},
    "bands": {
      "detail": {"dataset": "stavke", "height": 5, "items": [
        {"x": 0, "y": 0, "width": 40, "height": 5, "text": "{naziv}"},
        {"x": 1, "y": 2, "width": 3, "height": 4, "image": "postavka_img.logo", "align": "center"},
        {"x": 40, "y": 0, "width": 30, "height": 5, "align": "right", "font": {"size": 8, "bold": true},
         "text": "Ukupno {{x}: {sum(iznos)|999,999.99} od {count()} / {:DOKID} str. {page}"}]}}})");
  ASSERT_TRUE(r.tmpl) << r.error;
  const Template& t = *r.tmpl;
  EXPECT_EQ(t.pageWidth, 80);
  EXPECT_EQ(t.marginTop, 6);
  // The statement is kept as written, with :DOKID still in it; parsing a template fills in no
  // values.
  EXPECT_EQ(t.datasets.at("stavke"), "select naziv, iznos from s where dok = :DOKID");
  EXPECT_EQ(t.detailDataset, "stavke");
  // Only declared parameters are listed, with the kind that decides how they are checked and
  // written into the SQL. DOKID is not declared, so it is absent here.
  EXPECT_EQ(t.spliced, (Spliced{{"DOKLISTA", SplicedKind::IntegerList}, {"POSLSHEMA", SplicedKind::Identifier}}));
  ASSERT_TRUE(t.detail);
  ASSERT_EQ(t.detail->images.size(), 1u);
  const ImageItem& image = t.detail->images[0];
  // One "items" array is split into a list of pictures and a list of texts, and index keeps the
  // place in the array, counted from 0. {naziv} is 0, the picture 1 and the total 2, so the total
  // is items[1] with index 2.
  EXPECT_EQ(image.index, 1u);
  EXPECT_EQ(image.height, 4);
  EXPECT_EQ(image.source.kind, Expr::Kind::Field);
  // The dataset's name stays part of the field's name. The template has no dataset postavka_img,
  // yet it parses, so a reference is not matched against the datasets at this stage.
  EXPECT_EQ(image.source.name, "postavka_img.logo");
  EXPECT_EQ(image.align, TextItem::Align::Center);
  const TextItem& item = t.detail->items[1];
  EXPECT_EQ(item.index, 2u);
  EXPECT_EQ(item.align, TextItem::Align::Right);
  EXPECT_TRUE(item.bold);
  // Plain text and references take turns: "Ukupno {x}: ", the sum, " od ", the count, " / ",
  // :DOKID, " str. " and the page. The references therefore sit at the odd positions.
  ASSERT_EQ(item.segments.size(), 8u);
  // "{{" stands for one "{", and a "}" outside a reference is plain text, so "{{x}" gives "{x}".
  EXPECT_EQ(std::get<std::string>(item.segments[0]), "Ukupno {x}: ");
  const Expr& sum = std::get<Expr>(item.segments[1]);
  EXPECT_EQ(sum.kind, Expr::Kind::Sum);
  EXPECT_EQ(sum.name, "iznos");
  // The "|" ends the reference and starts its picture; neither part keeps the sign.
  EXPECT_EQ(sum.picture, "999,999.99");
  EXPECT_EQ(std::get<Expr>(item.segments[3]).kind, Expr::Kind::Count);
  EXPECT_EQ(std::get<Expr>(item.segments[5]).kind, Expr::Kind::Param);
  EXPECT_EQ(std::get<Expr>(item.segments[5]).name, "DOKID");
  EXPECT_EQ(std::get<Expr>(item.segments[7]).kind, Expr::Kind::Page);
}

// What a parameter dialog offers: every name the template reads, once, and no
// name that only looks like one (a cast, quoted text, a comment).
TEST(ReportTemplate, NamesTheParametersItReads) {
  // The raw string leaves \n to the JSON parser, which makes it a line end. That closes the SQL
  // comment, so :KOMENTAR is skipped while the :DATUM after it is read again.
  auto r = ParseTemplate(R"({
    "datasets": {
      "a": {"sql": "select x::text, ':NIJE' from s where d = :DATUM and o = :OBJEKAT -- :KOMENTAR\n and k = :DATUM"},
      "b": {"sql": "select 1 from \"posl\" where y = :GODINA"}},
    "bands": {
      "pageHeader": {"height": 5, "items": [{"x": 0, "y": 0, "width": 40, "height": 5, "text": "{:NASLOV} {:DATUM}"}]},
      "detail": {"dataset": "a", "height": 5, "items": [
        {"x": 0, "y": 0, "width": 4, "height": 4, "image": ":LOGO"}]}}})");
  ASSERT_TRUE(r.tmpl) << r.error;
  // Names stand in order of first use: the statements of a and b, then the page header, then the
  // detail band. DATUM is used three times and listed once.
  EXPECT_EQ(ParamNames(*r.tmpl), (std::vector<std::string>{"DATUM", "OBJEKAT", "GODINA", "NASLOV", "LOGO"}));
}

// Each bad template names where it went wrong.
TEST(ReportTemplate, BadTemplatesSayWhere) {
  // Left open inside the items array, so each case adds its own items or none and then closes the
  // array, the detail band, the bands and the template.
  const std::string detail = R"("datasets": {"s": {"sql": "select 1"}}, "bands": {"detail": {"dataset": "s", "height": 5, "items": [)";
  // Some cases use R"~(...)~" because their text contains )" and would end a plain raw string
  // early. Positions in messages count from 1: in "a {b" the brace is character 3.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"{\n  \"bands\": {\n    \"detail\" 5\n  }\n}", "line 3, column 14: syntax error"},
      {"[]", "template: an object is expected"},
      {R"({"pages": {}, "bands": {}})", "template.pages: unknown member"},
      {R"({"page": {"width": -1}, "bands": {}})", "page.width: a number not below 0 is expected"},
      {R"({"page": {"width": 1e400}, "bands": {}})", "template: number overflow parsing '1e400'"},
      {R"({"page": {"margins": {"left": 200}}, "bands": {}})", "page.margins: the margins leave no room on the page"},
      {R"({"datasets": {"a b": {"sql": "x"}}, "bands": {}})", "datasets.a b: a dataset name is letters, digits and \"_\""},
      {R"({"datasets": {"s": {}}, "bands": {}})", "datasets.s.sql: missing"},
      {R"({"parameters": {"DOKLISTA": "list"}, "bands": {}})",
       "parameters.DOKLISTA: \"integerList\" or \"identifier\" is expected"},
      {R"({"parameters": {"A-B": "identifier"}, "bands": {}})", "parameters.A-B: a parameter name is letters"},
      {R"({"page": {}})", "bands: missing"},
      {R"({"bands": {"detail": {"height": 5}}})", "bands.detail.dataset: missing"},
      {R"({"bands": {"detail": {"dataset": "x", "height": 5}}})", "bands.detail.dataset: no dataset \"x\""},
      {R"({"bands": {"summary": {"height": 5, "dataset": "s"}}})", "bands.summary.dataset: unknown member"},
      {R"({"bands": {"summary": {"height": 400}}})", "bands.summary.height: the band does not fit on a page"},
      {R"({"bands": {"groups": [{"field": "a"}]}})", "bands.groups: groups need a detail band"},
      {"{" + detail + R"(]}, "groups": [{"header": {"height": 1}}]}})", "bands.groups[0].field: missing"},
      {"{" + detail + R"(]}, "groups": [{"field": "a", "header": {"height": 150}}, {"field": "b", "header": {"height": 150}}]}})",
       "bands.groups[1].header.height: the band and the group headers above it do not fit on a page"},
      {"{" + detail + R"(]}, "groups": [{"field": "a", "header": {"height": 275}}]}})",
       "bands.detail.height: the band and the group headers above it do not fit on a page"},
      {"{" + detail + R"({"x": 0, "y": 0, "width": 1}]}}})", "bands.detail.items[0].height: missing"},
      {"{" + detail + R"({"x": 0, "y": 0, "width": 1, "height": 1, "text": "a {b"}]}}})",
       "bands.detail.items[0].text: \"{\" at character 3 has no \"}\""},
      {"{" + detail + R"({"x": 0, "y": 0, "width": 1, "height": 1, "text": "{avg(b)}"}]}}})",
       "bands.detail.items[0].text: \"{avg(b)}\" is not a field, :PARAMETER, sum(field), count() or page"},
      {"{" + detail + R"({"x": 0, "y": 0, "width": 1, "height": 1, "text": "{d|dd.MMM.yyyy}"}]}}})",
       "bands.detail.items[0].text: picture \"dd.MMM.yyyy\": \"MMM\" is not a date or time part"},
      {"{" + detail + R"({"x": 0, "y": 0, "width": 1, "height": 1, "image": "logo|999"}]}}})",
       "bands.detail.items[0].image: \"logo|999\" is not a field or a :PARAMETER"},
      {"{" + detail + R"~({"x": 0, "y": 0, "width": 1, "height": 1, "image": "count()"}]}}})~",
       "bands.detail.items[0].image: \"count()\" is not a field or a :PARAMETER"},
      {"{" + detail + R"({"x": 0, "y": 0, "width": 1, "height": 1, "text": "", "image": ":LOGO"}]}}})",
       "bands.detail.items[0].text: unknown member"},
      {"{" + detail + R"({"x": 0, "y": 0, "width": 1, "height": 1, "text": "", "align": "middle"}]}}})",
       "bands.detail.items[0].align: \"left\", \"center\" or \"right\" is expected"},
  };
  // The height cases rest on the default page. Two group headers of 150 fit singly but not as 300
  // together. A header of 275 passes, and the detail's 5 makes 280, which does not fit, so a
  // change to the default height or margins can break these cases.
  for (const Case& c : cases) {
    auto r = ParseTemplate(c.text);
    EXPECT_FALSE(r.tmpl) << c.text;
    // Only the start is compared, so a case may give just the part that matters; the full message
    // is printed on failure.
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << c.text << "\n" << r.error;
  }
}

}  // namespace
}  // namespace report
