#pragma once
// The engines' heaps of the Windows program (engine_heap.h): readings make their engines with
// InHeap(TheEngineHeap(), ...).
#include <cstddef>

#include "ocr/engine_heap.h"

namespace capzelt::ocr {

EngineHeap& TheEngineHeap();

// What the program's operator new and delete do: a block in its engine's heap while an engine of
// this thread is alive, else in the C runtime's heap; std::bad_alloc (or null) when there is no
// memory and no new-handler makes some.
void* NewBlock(size_t size, size_t align = 1);
void* NewBlockOrNull(size_t size, size_t align = 1) noexcept;
void DeleteBlock(void* block) noexcept;

}  // namespace capzelt::ocr
