// HeapAhead: heap memory that the next windows will take, mapped by the
// kernel before they touch it.
//
// The kernel maps a page of memory on its first touch, one fault per page;
// in a virtual machine a fault costs some ten microseconds, and the first
// windows' images, style caches and backing stores touch megabytes.
// HeapAhead takes a block of the given size from the heap, growing it, and
// hands it to a helper thread, which has every page of it mapped and then
// gives the block back. Allocations made after that take their pages from the
// block, already mapped; those made meanwhile come from beyond it.
//
// From then on big allocations (images) come from the heap too, and freed
// ones stay there: glibc's own threshold comes to that once the first big
// image has been freed; HeapAhead sets the ceilings glibc would move it up to.
//
// Without a heap that can grow (the malloc of a checked build keeps pools of
// its own) nothing is done.
#pragma once

#include <cstddef>
#include <thread>

namespace gui {

class HeapAhead {
 public:
  explicit HeapAhead(std::size_t bytes);
  // Waits for the helper, which ends on its own in a few milliseconds.
  ~HeapAhead();
  HeapAhead(const HeapAhead&) = delete;
  HeapAhead& operator=(const HeapAhead&) = delete;

  // Whether a block was taken from the heap for the helper.
  bool Mapping() const { return mapper_.joinable(); }

 private:
  std::thread mapper_;
};

}  // namespace gui
