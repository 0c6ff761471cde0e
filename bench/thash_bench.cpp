// The in-memory data set's sort and search at 100,000 rows: IndexOn on a
// number key and on a text key, and Seek after IndexOn. Each prints beside
// its own time a floor taken in the same run, the least a plain program needs
// for the same step (std::sort of (key, row) pairs; std::lower_bound on
// them), and the ratio of the two medians. Every round gets freshly shuffled
// rows, and every Seek looks for another key.
#include "bench/rounds.h"
#include "didizev/thash.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using didizev::Array;
using didizev::Value;

constexpr long kRows = 100000;
constexpr int kSeeksPerRound = 10000;

using bench::Rounds;

// Article names as the till holds them: a few words, some with the Serbian
// letters.
std::string ArticleName(std::mt19937& rng) {
  static const std::vector<std::string> words = {"Pivo", "Sok",  "Čaj",    "Kafa",  "Šljivovica", "Voda",
                                                 "Žuto", "Ćevapi", "Đuveč", "Sendvič", "Pica", "Torta",
                                                 "velika", "mala", "0,5l", "0,33l", "domaća", "sa sirom"};
  std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
  std::string name = words[pick(rng)] + " " + words[pick(rng)];
  return name + " " + std::to_string(rng() % 1000);
}

struct Table {
  std::vector<std::int64_t> codes;
  std::vector<std::string> names;
};

Table Shuffled(std::mt19937& rng) {
  Table t;
  t.codes.resize(kRows);
  std::iota(t.codes.begin(), t.codes.end(), 1);
  std::shuffle(t.codes.begin(), t.codes.end(), rng);
  for (long i = 0; i < kRows; ++i) t.names.push_back(ArticleName(rng));
  return t;
}

std::unique_ptr<didizev::THash> DataSetOf(const Table& t) {
  const Value structure = Value::MakeArray({Value::MakeArray({"sifra", "N", 10, 0}),
                                            Value::MakeArray({"naziv", "C", 40, 0}),
                                            Value::MakeArray({"cena", "N", 10, 2})});
  Array rows;
  rows.reserve(kRows);
  for (long i = 0; i < kRows; ++i)
    rows.push_back(Value::MakeArray({Value(t.codes[i]), Value(t.names[i]),
                                     Value(didizev::Decimal::FromUnits(t.codes[i] % 5000, 2))}));
  auto ds = std::make_unique<didizev::THash>(structure, Value::MakeArray(std::move(rows)));
  ds->Create();
  return ds;
}

template <typename Key>
void SortPairs(const std::vector<Key>& column) {
  std::vector<std::pair<Key, std::uint32_t>> pairs;
  pairs.reserve(column.size());
  for (std::size_t i = 0; i < column.size(); ++i)
    pairs.emplace_back(column[i], static_cast<std::uint32_t>(i));
  std::sort(pairs.begin(), pairs.end());
  benchmark::DoNotOptimize(pairs.data());
}

void IndexOn(benchmark::State& state, const char* key) {
  const bool text = std::string_view(key) == "naziv";
  std::mt19937 rng(43);
  Rounds rounds(state);
  for (auto _ : state) {
    const Table t = Shuffled(rng);
    const auto ds = DataSetOf(t);
    const std::vector<std::string_view> names(t.names.begin(), t.names.end());
    rounds.Round([&] { benchmark::DoNotOptimize(ds->IndexOn(Value(key))); },
                 [&] { text ? SortPairs(names) : SortPairs(t.codes); });
  }
}
BENCHMARK_CAPTURE(IndexOn, NumberKey100k, "sifra")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IndexOn, TextKey100k, "naziv")->UseManualTime()->Unit(benchmark::kMillisecond);

// A round is kSeeksPerRound seeks of random codes, one in ten of them absent.
void SeekAfterIndexOn(benchmark::State& state) {
  std::mt19937 rng(43);
  const Table t = Shuffled(rng);
  const auto ds = DataSetOf(t);
  ds->IndexOn(Value("sifra"));
  std::vector<std::pair<std::int64_t, std::uint32_t>> pairs;
  for (std::size_t i = 0; i < t.codes.size(); ++i)
    pairs.emplace_back(t.codes[i], static_cast<std::uint32_t>(i));
  std::sort(pairs.begin(), pairs.end());
  std::uniform_int_distribution<std::int64_t> code(1, kRows + kRows / 10);
  Rounds rounds(state);
  for (auto _ : state) {
    std::vector<std::int64_t> codes(kSeeksPerRound);
    for (auto& c : codes) c = code(rng);
    const std::vector<Value> values(codes.begin(), codes.end());
    rounds.Round(
        [&] {
          long found = 0;
          for (const Value& v : values) found += ds->Seek(v) ? ds->RecNo() : 0;
          benchmark::DoNotOptimize(found);
        },
        [&] {
          long found = 0;
          for (const std::int64_t c : codes) {
            const auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair(c, std::uint32_t{0}));
            found += it != pairs.end() && it->first == c ? it->second + 1 : 0;
          }
          benchmark::DoNotOptimize(found);
        });
  }
  state.SetItemsProcessed(state.iterations() * kSeeksPerRound);
}
BENCHMARK(SeekAfterIndexOn)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
