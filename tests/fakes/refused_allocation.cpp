#include "fakes/refused_allocation.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include "ocr/engine_heap_win32.h"
#endif

namespace capzelt::test {
namespace {
std::atomic<size_t> g_limit{SIZE_MAX};
}  // namespace

RefuseAllocationsAbove::RefuseAllocationsAbove(size_t bytes) { g_limit = bytes; }
RefuseAllocationsAbove::~RefuseAllocationsAbove() { g_limit = SIZE_MAX; }

}  // namespace capzelt::test

// The plain forms only: the aligned forms allocate and free on their own, in pairs. On Windows
// the blocks are the program's own (the engines' heap replaces these forms in the program).
#ifdef _WIN32
namespace {
void* Allocate(size_t bytes) { return capzelt::ocr::NewBlock(bytes); }
void Free(void* p) { capzelt::ocr::DeleteBlock(p); }
}  // namespace
#else
namespace {
void* Allocate(size_t bytes) {
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void Free(void* p) { std::free(p); }
}  // namespace
#endif

void* operator new(size_t bytes) {
  if (bytes > capzelt::test::g_limit) throw std::bad_alloc();
  return Allocate(bytes);
}
void* operator new[](size_t bytes) { return operator new(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return operator new(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t bytes, const std::nothrow_t& tag) noexcept {
  return operator new(bytes, tag);
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
