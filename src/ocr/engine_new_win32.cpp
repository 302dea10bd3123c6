// The program's plain operator new and delete (engine_heap_win32.cpp has why, and the aligned
// forms).
#include <new>

#include "ocr/engine_heap_win32.h"

using capzelt::ocr::DeleteBlock;
using capzelt::ocr::NewBlock;
using capzelt::ocr::NewBlockOrNull;
using std::nothrow_t;

// Array and single forms share one allocator, so DeleteBlock can take back a block from either.
void* operator new(size_t size) { return NewBlock(size); }
void* operator new[](size_t size) { return NewBlock(size); }
// On null, a nothrow new-expression skips the constructor and yields null.
void* operator new(size_t size, const nothrow_t&) noexcept { return NewBlockOrNull(size); }
void* operator new[](size_t size, const nothrow_t&) noexcept { return NewBlockOrNull(size); }
void operator delete(void* p) noexcept { DeleteBlock(p); }
void operator delete[](void* p) noexcept { DeleteBlock(p); }
// The size is dropped: DeleteBlock gets the pointer alone, whichever heap the block came from.
void operator delete(void* p, size_t) noexcept { DeleteBlock(p); }
void operator delete[](void* p, size_t) noexcept { DeleteBlock(p); }
// A new-expression with std::nothrow calls this form itself when the constructor throws.
void operator delete(void* p, const nothrow_t&) noexcept { DeleteBlock(p); }
void operator delete[](void* p, const nothrow_t&) noexcept { DeleteBlock(p); }
