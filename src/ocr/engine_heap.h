#pragma once
// Each engine's memory in a heap of its own, made when the engine is made and destroyed as a
// whole once the engine and every block of it are gone. An engine makes hundreds of thousands of
// small blocks; freed one by one into the C runtime's heap they leave many of its pages
// committed for the rest of the program's life (20 to 30 MB more after each reading, measured
// under Wine), while a heap that is destroyed gives every page back.
//
// A heap per engine rather than one for all: engines on parallel threads then share neither a
// heap's lock nor a count, which kept them from running in parallel under Wine.
//
// Every block carries a header that names the heap it came from (none: the C runtime's), so
// a block may be freed on any thread, after its engine has gone, and never into the wrong
// heap; each heap counts its engine and blocks and goes when the count falls to zero, so it
// never goes while something of it is alive. What a thread allocates while an engine made on
// it is alive lies in that engine's heap (the engine's data, the band it reads, the lines it
// gives back); everything else, on that thread and on all others, in the C runtime's heap.
#include <atomic>
#include <cstddef>
#include <mutex>

#include "ocr/reading.h"

namespace capzelt::ocr {

// Where the blocks come from: the system's private heaps (HeapCreate) on Windows; a fake in
// the tests. A null heap is the C runtime's (malloc and free).
class HeapSystem {
 public:
  virtual void* Create() = 0;  // null when none can be made
  virtual void Destroy(void* heap) = 0;
  // Aligned to at least two pointers' size; null when out of memory.
  virtual void* Allocate(void* heap, size_t size, bool zeroed) = 0;
  virtual void Free(void* heap, void* block) = 0;

 protected:
  ~HeapSystem() = default;
};

class EngineHeap {
 public:
  explicit EngineHeap(HeapSystem& system) : system_(system) {}
  EngineHeap(const EngineHeap&) = delete;
  EngineHeap& operator=(const EngineHeap&) = delete;

  // An engine starts on this thread: a heap is made for it (one that is entered again while it
  // lives serves the same), and what this thread allocates until Leave lies in it. False (and
  // nothing changed) when no heap could be made.
  bool Enter();
  // The engine that Enter began on this thread has gone.
  void Leave();

  // `size` bytes aligned to `align` (a power of two), in the heap while an engine of this
  // thread is alive, else in the C runtime's heap; null when out of memory.
  void* Allocate(size_t size, size_t align = 1, bool zeroed = false);
  // A block from Allocate (or null), into the heap it came from, on any thread.
  void Free(void* block);

  // For the tests: the heaps alive, and the engines and blocks alive in them all.
  int Heaps() const;
  long Alive() const;

  struct Heap;  // a heap and its count, in the heap itself

 private:
  void Release(Heap* heap);  // one engine or block fewer: the heap goes at zero

  HeapSystem& system_;
  // Threads with an engine alive: while there is none, no allocation looks at its thread's.
  std::atomic<int> engines_{0};
  mutable std::mutex mutex_;  // held while a heap is linked in or out
  Heap* heaps_ = nullptr;
};

// Engines made by `make`, each with its memory (and its thread's while it lives) in `heap`; an
// engine must be destroyed on the thread that made it, as ReadLines does. Where the heap cannot
// be made, the engines are `make`'s own.
EngineMaker InHeap(EngineHeap& heap, EngineMaker make);

}  // namespace capzelt::ocr
