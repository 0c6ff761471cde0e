#include "platform/gui/heapahead.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

namespace gui {

namespace {

// glibc's ceilings for its moving threshold on a 64-bit system: allocations
// below 32 MiB come from the heap, and up to twice that stays there when
// freed.
constexpr int kHeapThreshold = 32 << 20;
constexpr int kTrimThreshold = 2 * kHeapThreshold;
constexpr std::uintptr_t kSlice = 256 << 10;

std::uintptr_t ProgramBreak() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// Maps the block's pages, which the helper holds until then, and gives the
// block back to the heap. The kernel maps a slice at a time in one call
// (Linux 5.14 on); a write to each page then maps it for the program too,
// which in a virtual machine is a fault of its own.
void MapAndGiveBack(void* block, std::size_t bytes) {
  const auto first = reinterpret_cast<std::uintptr_t>(block);
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = (first + page - 1) / page * page;
  const std::uintptr_t to = (first + bytes) / page * page;
  bool kernelMaps = true;  // else each write below has its page mapped
  for (std::uintptr_t at = from; at < to; at += kSlice) {
    const std::uintptr_t end = std::min(at + kSlice, to);
    kernelMaps = kernelMaps && madvise(reinterpret_cast<void*>(at), end - at, MADV_POPULATE_WRITE) == 0;
    for (std::uintptr_t p = at; p < end; p += page) *reinterpret_cast<volatile unsigned char*>(p) = 0;
  }
  std::free(block);
}

}  // namespace

HeapAhead::HeapAhead(std::size_t bytes) {
  if (bytes == 0) return;
  mallopt(M_MMAP_THRESHOLD, kHeapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  const std::uintptr_t breakBefore = ProgramBreak();
  void* block = std::malloc(bytes);
  // Only a block of the heap stays mapped once given back; the malloc of a
  // checked build keeps pools of its own, where the work would be lost.
  const bool fromHeap = block && ProgramBreak() > breakBefore &&
                        reinterpret_cast<std::uintptr_t>(block) + bytes <= ProgramBreak();
  if (!fromHeap) {
    std::free(block);
    return;
  }
  try {
    mapper_ = std::thread(MapAndGiveBack, block, bytes);
  } catch (const std::system_error&) {
    std::free(block);
  }
}

HeapAhead::~HeapAhead() {
  if (mapper_.joinable()) mapper_.join();
}

}  // namespace gui
