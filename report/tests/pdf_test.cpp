/*
 * Renders small report templates to a PDF in a temporary folder, then reads the file back with the
 * command-line tools pdftotext and pdfimages, which must be installed. Rows come from an in-memory
 * source that also records the statements and values it is given. A test first fills the source's
 * tables or sets its failure text, then calls RenderPdf, whose empty result means success. Font
 * fitting and picture placement are also checked by direct calls, without a PDF.
 */
#include "report/pdf.h"
#include "report/report.h"

#include "fixture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QFont>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace report {
namespace {

// Answers each query by the first word after "from", and keeps what it was asked.
class FakeSource : public DataSource {
 public:
  std::map<std::string, Rows> tables;
  std::string failWith;
  std::vector<std::pair<std::string, std::vector<Cell>>> asked;

  std::optional<Rows> Query(const std::string& sql, const std::vector<Cell>& values, std::string& error) override {
    asked.emplace_back(sql, values);
    if (!failWith.empty()) {
      error = failWith;
      return std::nullopt;
    }
    // In "select naziv from kupac" the name starts at 18 and no blank follows it; find then gives
    // npos, and the huge length makes substr stop at the end of the text. A name missing from
    // tables makes at() throw.
    auto from = sql.find("from ") + 5;
    return tables.at(sql.substr(from, sql.find(' ', from) - from));
  }
};

// GoogleTest builds a new fixture for each test, so no test sees the tables, recorded queries or
// out.pdf of another.
class ReportPdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt picks its platform plugin when the application object is built, so this must come first;
    // "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they are static to outlive this
    // function.
    static int argc = 1;
    static char name[] = "platform_report_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    source.tables["firma"] = {{"naziv"}, {{"Kafana Zora"}}};
    source.tables["racuni"] = testing::Receipts(4);
  }

  std::string Path() const { return dir.filePath("out.pdf").toStdString(); }

  // The PDF's text in reading order, pages separated by form feeds, each run
  // of blanks made one blank (pdftotext spaces words by their distance).
  std::string ReadBack() const {
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(Path()), "-"});
    EXPECT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::string text;
    // Only blanks are merged: line ends and form feeds stay, so the text can still be split into
    // pages.
    for (char c : p.readAllStandardOutput().toStdString())
      if (c != ' ' || text.empty() || text.back() != ' ') text += c;
    return text;
  }

  QTemporaryDir dir;
  FakeSource source;
  Params params = {{"KLIJENT", "01'; drop table racuni; --"}, {"DATUM", "20240517"}};
};

TEST_F(ReportPdf, RendersRowsTotalsAndPagesReadBackAsText) {
  ASSERT_EQ(RenderPdf(testing::kListTemplate, params, source, Path()), "");

  // Values travel bound, never inside the statement.
  ASSERT_EQ(source.asked.size(), 2u);
  EXPECT_EQ(source.asked[0].first, "select naziv from firma where sifra = $1");
  EXPECT_EQ(source.asked[0].second, std::vector<Cell>{"01'; drop table racuni; --"});
  EXPECT_EQ(source.asked[1].first, "select broj, iznos from racuni where datum = $1 order by broj");

  std::string text = ReadBack();
  auto pageBreak = text.find('\f');
  ASSERT_NE(pageBreak, std::string::npos);
  std::string first = text.substr(0, pageBreak), second = text.substr(pageBreak);
  // The carry line sums the page's three receipts: 1,000.50 + 2,001.00 + 3,001.50 = 6,003.00.
  for (const char* s : {"Kafana Zora dana 2024-05-17 str. 1 od 1", "Racun 1", "1,000.50", "3,001.50", "Prenos 6,003.00"})
    EXPECT_NE(first.find(s), std::string::npos) << s << "\n" << first;
  // The sum runs on across the break: 6,003.00 + 4,002.00 = 10,005.00, the same in the carry line
  // and the grand total.
  for (const char* s : {"str. 2 od 4", "4,002.00", "Ukupno 4 racuna: 10,005.00", "Prenos 10,005.00"})
    EXPECT_NE(second.find(s), std::string::npos) << s << "\n" << second;
  EXPECT_EQ(first.find("Racun 4"), std::string::npos);
}

TEST_F(ReportPdf, FailuresSayWhatAndWriteNoFile) {
  // Each error is the start of the expected message. The first template ends after 11 characters,
  // so the parser stops at column 12.
  struct Case {
    std::string templ;
    std::string failWith;
    std::string error;
  } cases[] = {
      {"{\"bands\": {", "", "the report template does not parse: line 1, column 12: syntax error"},
      {testing::kListTemplate, "ERROR:  relation \"firma\" does not exist",
       "datasets.firma: the query failed: ERROR:  relation \"firma\" does not exist"},
      {R"({"datasets": {"s": {"sql": "select :NEMA"}}, "bands": {}})", "", "datasets.s.sql: parameter :NEMA has no value"},
      {R"~({"parameters": {"KLIJENT": "integerList"}, "datasets": {"s": {"sql": "select * from t where id in (:KLIJENT)"}},
           "bands": {}})~",
       "", "datasets.s.sql: parameter :KLIJENT: \"01'; drop table racuni; --\" is not a list of whole numbers"},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so an earlier failure does not carry over into a case that needs
    // none.
    source.failWith = c.failWith;
    std::string error = RenderPdf(c.templ, params, source, Path());
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path())));
  }
}

TEST_F(ReportPdf, UnwritableFolderIsReported) {
  std::string path = dir.filePath("missing/out.pdf").toStdString();
  std::string error = RenderPdf(testing::kListTemplate, params, source, path);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // lets a reason follow it.
  EXPECT_EQ(error.rfind("cannot write " + path, 0), 0u) << error;
}

// The logo and the stamp as the server sends bytea: one a real picture, the
// other bytes that are no picture and leave their box empty.
TEST_F(ReportPdf, DrawsPicturesFromByteaAndSkipsUnreadableOnes) {
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(logo.save(&buffer, "PNG"));
  source.tables["postavka_img"] = {{"logo", "pecat"}, {{"\\x" + png.toHex().toStdString(), "\\x0011223344"}}};
  const char* templ = R"({
    "datasets": {"slike": {"sql": "select logo, pecat from postavka_img"}},
    "bands": {"summary": {"height": 50, "items": [
      {"x": 0, "y": 0, "width": 40, "height": 40, "image": "slike.logo"},
      {"x": 50, "y": 0, "width": 40, "height": 40, "image": "slike.pecat"},
      {"x": 0, "y": 42, "width": 90, "height": 5, "text": "Potpis"}]}}})";
  // A picture that cannot be decoded is not an error: the result stays empty and the rest of the
  // band is still printed.
  ASSERT_EQ(RenderPdf(templ, params, source, Path()), "");
  EXPECT_NE(ReadBack().find("Potpis"), std::string::npos);

  QProcess p;
  p.start("pdfimages", {"-list", QString::fromStdString(Path())});
  ASSERT_TRUE(p.waitForFinished(-1));
  QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();  // two heading lines, one picture
  // The tool pads its columns, so runs of blanks are squeezed before the split. The size read is
  // that of the stored picture, 40 by 20, not of its square box.
  QStringList columns = lines[2].simplified().split(' ');
  EXPECT_EQ(columns.mid(3, 2), (QStringList{"40", "20"})) << lines[2].toStdString();  // width, height in pixels
}

// A buyer's name longer than its box, in the box at the page's right edge:
// drawn whole, every word inside the box, in a smaller font; a short one
// keeps its size.
TEST_F(ReportPdf, ALongTextShowsWholeInsideItsBox) {
  const std::string name =
      "Kupac: Preduzece za proizvodnju, promet i usluge Dugacko Ime d.o.o. Beograd, Bulevar kralja Aleksandra 73";
  source.tables["kupac"] = {{"naziv"}, {{name}}};
  const std::string templ = R"({"page": {"width": 210, "height": 297,
      "margins": {"left": 15, "top": 12, "right": 15, "bottom": 12}},
    "datasets": {"kupac": {"sql": "select naziv from kupac"}},
    "bands": {"pageHeader": {"height": 10, "items": [
      {"x": 95, "y": 0, "width": 85, "height": 5, "text": "{kupac.naziv}"}]}}})";
  ASSERT_EQ(RenderPdf(templ, params, source, Path()), "");
  QProcess p;
  p.start("pdftotext", {"-bbox", QString::fromStdString(Path()), "-"});
  ASSERT_TRUE(p.waitForFinished(-1));
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  // Each word with its right edge, in points.
  const QRegularExpression word(R"re(<word xMin="[^"]*" yMin="[^"]*" xMax="([^"]*)" yMax="[^"]*">([^<]*)</word>)re");
  QStringList words;
  // Left margin 15 + offset 95 + width 85 = 195 mm, about 552.8 points at 72 to the inch.
  const double boxRight = (15 + 95 + 85) * 72 / 25.4;
  for (auto m = word.globalMatch(html); m.hasNext();) {
    const auto w = m.next();
    words << w.captured(2);
    EXPECT_LE(w.captured(1).toDouble(), boxRight + 0.5) << w.captured(2).toStdString();
  }
  EXPECT_EQ(words.join(' ').toStdString(), name);

  QFont font("DejaVu Sans");
  font.setPointSizeF(10);
  QImage page(10, 10, QImage::Format_RGB32);
  page.setDotsPerMeterX(23622);  // 600 dpi
  page.setDotsPerMeterY(23622);
  // The box's 85 mm at 600 dots to the inch, about 2007.9 pixels, matching the resolution set on
  // the image.
  const double width = 85 * 600 / 25.4;
  EXPECT_LT(FittedPointSize(font, QString::fromStdString(name), width, &page), 10);
  EXPECT_EQ(FittedPointSize(font, "Kupac: Pera Peric", width, &page), 10);
}

// The smaller side ratio sets the scale: 200 by 400 in a 40 by 40 box gives 0.1, so 20 by 40. The
// 20 left over across puts x at 10, 20 or 30 for left, center and right in a box starting at 10.
// Spare height is halved, so y is 10 in the first case. A picture without size gives an empty
// rectangle.
TEST(ReportFitImage, KeepsTheAspectAndAlignsAcross) {
  struct Case {
    QSizeF picture;
    QRectF box;
    TextItem::Align align;
    QRectF placed;
  } cases[] = {
      {{40, 20}, {0, 0, 40, 40}, TextItem::Align::Left, {0, 10, 40, 20}},
      {{20, 40}, {10, 10, 40, 40}, TextItem::Align::Left, {10, 10, 20, 40}},
      {{20, 40}, {10, 10, 40, 40}, TextItem::Align::Center, {20, 10, 20, 40}},
      {{200, 400}, {10, 10, 40, 40}, TextItem::Align::Right, {30, 10, 20, 40}},
      {{0, 0}, {10, 10, 40, 40}, TextItem::Align::Left, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitImage(c.picture, c.box, c.align), c.placed);
}

}  // namespace
}  // namespace report
