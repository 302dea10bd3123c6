#pragma once
// A memory that refuses large blocks, as a 32-bit program's address space refuses a picture of a
// large virtual screen: while one of these lives, every allocation in the test program larger
// than `bytes` throws std::bad_alloc (the program itself has no such limit; the test program
// replaces the global operator new to have it, on Windows in front of the program's own).
#include <cstddef>

namespace capzelt::test {

class RefuseAllocationsAbove {
 public:
  explicit RefuseAllocationsAbove(size_t bytes);
  ~RefuseAllocationsAbove();
  RefuseAllocationsAbove(const RefuseAllocationsAbove&) = delete;
  RefuseAllocationsAbove& operator=(const RefuseAllocationsAbove&) = delete;
};

}  // namespace capzelt::test
