#include "fakes/refused_allocation.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace capzelt::test {
namespace {
std::atomic<size_t> g_limit{SIZE_MAX};
}  // namespace

RefuseAllocationsAbove::RefuseAllocationsAbove(size_t bytes) { g_limit = bytes; }
RefuseAllocationsAbove::~RefuseAllocationsAbove() { g_limit = SIZE_MAX; }

}  // namespace capzelt::test

// The plain forms only: the library's aligned forms allocate and free on their own, in pairs.
void* operator new(size_t bytes) {
  if (bytes > capzelt::test::g_limit) throw std::bad_alloc();
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
