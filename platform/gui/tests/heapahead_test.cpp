#include "platform/gui/heapahead.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace gui {
namespace {

long PagesMappedByThisThread() {
  rusage used{};
  getrusage(RUSAGE_THREAD, &used);
  return used.ru_minflt;
}

struct Filled {
  explicit Filled(std::size_t size, char with) : bytes(new char[size]), size(size), with(with) {
    std::memset(bytes.get(), with, size);
  }
  bool Intact() const {
    for (std::size_t i = 0; i < size; ++i)
      if (bytes[i] != with) return false;
    return true;
  }
  std::unique_ptr<char[]> bytes;
  std::size_t size;
  char with;
};

// Images and caches taken after it find their pages mapped: 2.4 MB would be
// some six hundred faults.
TEST(HeapAhead, WhatIsTakenAfterItFindsItsPagesMapped) {
  std::optional<HeapAhead> ahead(std::in_place, 4 << 20);
  if (!ahead->Mapping()) GTEST_SKIP() << "the malloc of this build keeps no heap of its own";
  ahead.reset();
  const long before = PagesMappedByThisThread();
  std::vector<std::unique_ptr<Filled>> images;
  for (char i = 1; i <= 4; ++i) images.push_back(std::make_unique<Filled>(600 << 10, i));
  EXPECT_LT(PagesMappedByThisThread() - before, 30);
  for (const auto& image : images) EXPECT_TRUE(image->Intact());
}

// The helper writes only inside the block it holds: what was taken before
// (the last of it right below the block) and what is taken while it works
// keep every byte.
TEST(HeapAhead, NothingElseOnTheHeapChanges) {
  std::vector<std::unique_ptr<Filled>> held;
  for (char i = 1; i <= 8; ++i) held.push_back(std::make_unique<Filled>(4000 + 8000 * i, i));
  {
    const HeapAhead ahead(3 << 20);
    for (char i = 9; i <= 40; ++i) held.push_back(std::make_unique<Filled>(5000 * i, i));
  }
  for (char i = 41; i <= 48; ++i) held.push_back(std::make_unique<Filled>(70000, i));
  for (const auto& block : held) EXPECT_TRUE(block->Intact()) << "block filled with " << int(block->with);
}

}  // namespace
}  // namespace gui
