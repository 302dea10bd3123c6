// The engines' heaps on Windows: a private heap of the system's (HeapCreate) for each engine,
// and the program's allocation functions routed through them.
//
// Every operator new and delete of the program is replaced (the C++ rules let a program do
// so), so that each block carries the header that names its heap; the plain forms are in a file
// of their own (engine_new_win32.cpp), which a test program may replace with its own forms
// that call NewBlock and DeleteBlock. Leptonica allocates with
// malloc, calloc and free (and frees what getcwd returns): its library is linked with those
// names changed to the functions at the end of this file (CMakeLists.txt, objcopy), so its
// blocks carry the header too. Tesseract calls none of them. Nothing else changes: the rest
// of the program's malloc and free, and the system's own allocations, stay the C runtime's.
#include <windows.h>

#include <direct.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "ocr/engine_heap.h"
#include "ocr/engine_heap_win32.h"

namespace capzelt::ocr {

namespace {

class Win32Heaps final : public HeapSystem {
 public:
  // Serialized: the lines a band's thread gives back are freed on the reading's thread.
  void* Create() override { return HeapCreate(0, 0, 0); }
  void Destroy(void* heap) override { HeapDestroy(heap); }
  void* Allocate(void* heap, size_t size, bool zeroed) override {
    if (heap) return HeapAlloc(heap, zeroed ? HEAP_ZERO_MEMORY : 0, size);
    return zeroed ? std::calloc(1, size) : std::malloc(size);
  }
  void Free(void* heap, void* block) override {
    if (heap)
      HeapFree(heap, 0, block);
    else
      std::free(block);
  }
};

}  // namespace

EngineHeap& TheEngineHeap() {
  // Made at the first allocation, which comes before main (static constructors): neither
  // needs a destructor, so both serve until the very end.
  static Win32Heaps system;
  static EngineHeap heap(system);
  return heap;
}

void* NewBlock(size_t size, size_t align) {
  for (;;) {
    if (void* p = TheEngineHeap().Allocate(size, align)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* NewBlockOrNull(size_t size, size_t align) noexcept {
  try {
    return NewBlock(size, align);
  } catch (...) {
    return nullptr;
  }
}

void DeleteBlock(void* block) noexcept { TheEngineHeap().Free(block); }

}  // namespace capzelt::ocr

// The aligned forms; the plain ones are in engine_new_win32.cpp.
using capzelt::ocr::DeleteBlock;
using capzelt::ocr::NewBlock;
using capzelt::ocr::NewBlockOrNull;
using std::align_val_t;
using std::nothrow_t;

void* operator new(size_t size, align_val_t a) { return NewBlock(size, size_t(a)); }
void* operator new[](size_t size, align_val_t a) { return NewBlock(size, size_t(a)); }
void* operator new(size_t size, align_val_t a, const nothrow_t&) noexcept {
  return NewBlockOrNull(size, size_t(a));
}
void* operator new[](size_t size, align_val_t a, const nothrow_t&) noexcept {
  return NewBlockOrNull(size, size_t(a));
}
void operator delete(void* p, align_val_t) noexcept { DeleteBlock(p); }
void operator delete[](void* p, align_val_t) noexcept { DeleteBlock(p); }
void operator delete(void* p, size_t, align_val_t) noexcept { DeleteBlock(p); }
void operator delete[](void* p, size_t, align_val_t) noexcept { DeleteBlock(p); }
void operator delete(void* p, align_val_t, const nothrow_t&) noexcept { DeleteBlock(p); }
void operator delete[](void* p, align_val_t, const nothrow_t&) noexcept { DeleteBlock(p); }

// Leptonica's allocation functions (see above).
extern "C" {

void* capzelt_engine_malloc(size_t size) { return capzelt::ocr::TheEngineHeap().Allocate(size); }

void* capzelt_engine_calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return capzelt::ocr::TheEngineHeap().Allocate(count * size, 1, true);
}

void capzelt_engine_free(void* p) { capzelt::ocr::TheEngineHeap().Free(p); }

// getcwd(NULL, 0) returns a block of the C runtime's, which Leptonica frees with free: a copy.
char* capzelt_engine_getcwd(char* buffer, int size) {
  if (buffer) return _getcwd(buffer, size);
  char* cwd = _getcwd(nullptr, 0);
  if (!cwd) return nullptr;
  const size_t n = std::strlen(cwd) + 1;
  auto* copy = static_cast<char*>(capzelt::ocr::TheEngineHeap().Allocate(n));
  if (copy) std::memcpy(copy, cwd, n);
  std::free(cwd);
  return copy;
}

}  // extern "C"
