#include "report/layout.h"

#include "report/picture.h"

#include "didizev/decimal.h"

namespace report {

std::optional<DatasetRows> RunDatasets(const Template& t, const Params& params, DataSource& source,
                                       std::string& error) {
  DatasetRows data;
  for (const auto& [name, sql] : t.datasets) {
    BoundSql bound = BindNamed(sql, params, t.spliced);
    if (!bound.error.empty()) {
      error = "datasets." + name + ".sql: " + bound.error;
      return std::nullopt;
    }
    std::string why;
    auto rows = source.Query(bound.sql, bound.values, why);
    if (!rows) {
      error = "datasets." + name + ": the query failed: " + why;
      return std::nullopt;
    }
    data[name] = std::move(*rows);
  }
  return data;
}

namespace {

struct LayoutError {
  std::string text;
};

// Detail rows [begin, end): what sum() and count() cover in a band.
struct Span {
  std::size_t begin = 0, end = 0;
};

class Builder {
 public:
  Builder(const Template& t, const DatasetRows& data, const Params& params)
      : t_(t), data_(data), params_(params), detail_(t.detail ? &data.at(t.detailDataset) : nullptr) {}

  std::vector<Page> Run() {
    top_ = t_.marginTop;
    footerTop_ = t_.pageHeight - t_.marginBottom - (t_.pageFooter ? t_.pageFooter->height : 0);
    ResolveGroupFields();
    StartPage();
    const std::size_t count = detail_ ? detail_->rows.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t level = i == 0 ? 0 : ChangeLevel(i);
      if (i > 0) CloseGroups(level, i - 1);
      row_ = static_cast<int>(i);
      OpenGroups(level, i);
      Fit(t_.detail->height);
      printed_ = i + 1;
      Place(*t_.detail, "bands.detail", {0, printed_});
    }
    if (count > 0) CloseGroups(0, count - 1);
    if (t_.summary) {
      Fit(t_.summary->height);
      Place(*t_.summary, "bands.summary", {0, printed_});
    }
    EndPage();
    return std::move(pages_);
  }

 private:
  void StartPage() {
    pages_.emplace_back();
    y_ = top_;
    // row_ is already the line about to be printed (or the last one, before
    // a footer or summary that moved to a page of its own).
    if (t_.pageHeader) Place(*t_.pageHeader, "bands.pageHeader", {0, printed_});
    // The groups still open go on under their headers.
    for (std::size_t level = 0; level < open_.size(); ++level)
      if (const auto& header = t_.groups[level].header) Place(*header, GroupWhere(level, "header"), open_[level]);
  }

  void EndPage() {
    if (!t_.pageFooter) return;
    y_ = footerTop_;
    Place(*t_.pageFooter, "bands.pageFooter", {0, printed_});
  }

  // Starts a new page when `height` does not fit above the page footer.
  void Fit(double height) {
    if (y_ + height <= footerTop_ + 1e-9) return;
    EndPage();
    StartPage();
  }

  static std::string GroupWhere(std::size_t level, const char* band) {
    return "bands.groups[" + std::to_string(level) + "]." + band;
  }

  void ResolveGroupFields() {
    if (!detail_) return;  // a template read from text has no groups then
    for (std::size_t level = 0; level < t_.groups.size(); ++level) {
      int c = detail_->Column(t_.groups[level].field);
      where_ = GroupWhere(level, "field");
      if (c < 0) Fail("no field \"" + t_.groups[level].field + "\" in the dataset");
      groupColumns_.push_back(c);
    }
  }

  // The outermost group whose key changes at row i (the number of groups when none does).
  std::size_t ChangeLevel(std::size_t i) const {
    for (std::size_t level = 0; level < groupColumns_.size(); ++level) {
      int c = groupColumns_[level];
      if (detail_->rows[i][c] != detail_->rows[i - 1][c]) return level;
    }
    return groupColumns_.size();
  }

  // Opens the groups from `level` inward at row `first`; their headers move to
  // a new page together with the first line when they do not fit.
  void OpenGroups(std::size_t level, std::size_t first) {
    double height = t_.detail->height;
    for (std::size_t l = level; l < t_.groups.size(); ++l)
      if (t_.groups[l].header) height += t_.groups[l].header->height;
    if (level < t_.groups.size()) Fit(height);
    for (std::size_t l = level; l < t_.groups.size(); ++l) {
      std::size_t end = first + 1;
      while (end < detail_->rows.size() && ChangeLevel(end) > l) ++end;
      open_.push_back({first, end});
      if (const auto& header = t_.groups[l].header) Place(*header, GroupWhere(l, "header"), open_.back());
    }
  }

  // Closes the groups from the innermost out to `level`, `last` being the row printed last.
  void CloseGroups(std::size_t level, std::size_t last) {
    row_ = static_cast<int>(last);
    while (open_.size() > level) {
      const std::size_t l = open_.size() - 1;
      if (const auto& footer = t_.groups[l].footer) {
        Fit(footer->height);
        Place(*footer, GroupWhere(l, "footer"), open_.back());
      }
      open_.pop_back();
    }
  }

  void Place(const Band& band, const std::string& where, Span span) {
    span_ = span;
    for (const ImageItem& item : band.images) {
      where_ = where + ".items[" + std::to_string(item.index) + "]";
      if (auto bytes = Picture(item.source))
        pages_.back().images.push_back({t_.marginLeft + item.x, y_ + item.y, item.width, item.height, bytes, &item});
    }
    for (const TextItem& item : band.items) {
      where_ = where + ".items[" + std::to_string(item.index) + "]";
      PlacedText p{t_.marginLeft + item.x, y_ + item.y, item.width, item.height, {}, &item};
      for (const Segment& segment : item.segments) {
        if (const auto* s = std::get_if<std::string>(&segment)) p.text += *s;
        else p.text += Evaluate(std::get<Expr>(segment));
      }
      pages_.back().texts.push_back(std::move(p));
    }
    y_ += band.height;
  }

  [[noreturn]] void Fail(const std::string& what) const { throw LayoutError{where_ + ": " + what}; }

  // A picture's bytes, decoded once per value however many pages show it.
  std::shared_ptr<const std::string> Picture(const Expr& source) {
    const Cell* value = source.kind == Expr::Kind::Param ? FindParam(params_, source.name) : FieldCell(source.name);
    if (!value || !*value) return nullptr;
    auto& cached = pictures_[&**value];
    if (!cached) {
      auto bytes = ByteaBytes(**value);
      if (!bytes) return nullptr;
      cached = std::make_shared<const std::string>(std::move(*bytes));
    }
    return cached;
  }

  std::string Format(const Cell& value, const std::string& picture) const {
    auto text = FormatCell(value, picture);
    if (!text) Fail("\"" + *value + "\" is not a date or time for \"" + picture + "\"");
    return *text;
  }

  // The cell a field names, in the rules of the header comment; null when
  // the dataset has no rows.
  const Cell* FieldCell(const std::string& name) const {
    auto dot = name.find('.');
    const Rows* rows = detail_;
    std::string column = name;
    int row = row_ < 0 ? 0 : row_;
    if (dot != std::string::npos) {
      auto it = data_.find(name.substr(0, dot));
      if (it == data_.end()) Fail("no dataset \"" + name.substr(0, dot) + "\"");
      column = name.substr(dot + 1);
      if (&it->second != detail_) row = 0;
      rows = &it->second;
    }
    if (!rows) Fail("\"" + name + "\": the template has no detail dataset");
    int c = rows->Column(column);
    if (c < 0) Fail("no field \"" + column + "\" in the dataset");
    if (static_cast<std::size_t>(row) >= rows->rows.size()) return nullptr;  // no rows: empty
    return &rows->rows[row][c];
  }

  Cell Field(const std::string& name) const {
    const Cell* cell = FieldCell(name);
    return cell ? *cell : Cell();
  }

  std::string Evaluate(const Expr& e) const {
    switch (e.kind) {
      case Expr::Kind::Page:
        return Format(std::to_string(pages_.size()), e.picture);
      case Expr::Kind::Count:
        return Format(std::to_string(span_.end - span_.begin), e.picture);
      case Expr::Kind::Param: {
        const Cell* value = FindParam(params_, e.name);
        if (!value) Fail("parameter :" + e.name + " has no value");
        return Format(*value, e.picture);
      }
      case Expr::Kind::Sum:
        return Format(Sum(e.name).ToString(), e.picture);
      case Expr::Kind::Field:
        return Format(Field(e.name), e.picture);
    }
    return {};
  }

  didizev::Decimal Sum(const std::string& name) const {
    if (!detail_) Fail("sum(" + name + "): the template has no detail dataset");
    int c = detail_->Column(name);
    if (c < 0) Fail("no field \"" + name + "\" in the dataset");
    didizev::Decimal total;
    for (std::size_t i = span_.begin; i < span_.end; ++i) {
      const Cell& cell = detail_->rows[i][c];
      if (!cell) continue;  // NULL adds nothing, as in SQL
      auto n = didizev::Decimal::Parse(*cell);
      if (!n) Fail("sum(" + name + "): \"" + *cell + "\" is not a number");
      total += *n;
    }
    return total;
  }

  const Template& t_;
  const DatasetRows& data_;
  const Params& params_;
  const Rows* detail_;
  std::vector<Page> pages_;
  double top_ = 0, footerTop_ = 0, y_ = 0;
  int row_ = -1;            // current detail row
  std::size_t printed_ = 0; // detail rows placed so far
  Span span_;               // the rows sum() and count() cover in the band being placed
  std::vector<int> groupColumns_;  // the key column of each group, outermost first
  std::vector<Span> open_;         // the groups open now, outermost first
  std::map<const std::string*, std::shared_ptr<const std::string>> pictures_;  // by the value they came from
  std::string where_;
};

}  // namespace

Layout LayOut(const Template& t, const DatasetRows& data, const Params& params) {
  if (t.detail && !data.count(t.detailDataset)) return {{}, "bands.detail.dataset: no rows for \"" + t.detailDataset + "\""};
  try {
    return {Builder(t, data, params).Run(), {}};
  } catch (const LayoutError& e) {
    return {{}, e.text};
  }
}

}  // namespace report
