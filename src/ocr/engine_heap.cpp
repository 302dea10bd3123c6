#include "ocr/engine_heap.h"

#include <cstdint>
#include <new>

namespace capzelt::ocr {

// Lies in the system's heap it counts, so that destroying the heap takes it too. Linked into
// its EngineHeap's list for the tests' figures alone.
struct EngineHeap::Heap {
  const EngineHeap* owner;
  void* system;
  std::atomic<long> alive{1};  // its engine, at first
  Heap* prev = nullptr;
  Heap* next = nullptr;
};

namespace {

// In front of every block: the heap it came from and where the system's block begins.
struct Header {
  EngineHeap::Heap* heap;
  void* raw;
};
static_assert(sizeof(Header) == 2 * sizeof(void*));

// The heap of this thread's engines, and how many of them are alive.
thread_local EngineHeap::Heap* t_heap = nullptr;
thread_local int t_depth = 0;

}  // namespace

bool EngineHeap::Enter() {
  if (t_depth > 0) {
    if (t_heap->owner != this) return false;  // a thread serves one heap at a time
    t_heap->alive.fetch_add(1, std::memory_order_relaxed);
    ++t_depth;
    return true;
  }
  void* system = system_.Create();
  if (!system) return false;
  void* room = system_.Allocate(system, sizeof(Heap), false);
  if (!room) {
    system_.Destroy(system);
    return false;
  }
  auto* heap = new (room) Heap{this, system};
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    heap->next = heaps_;
    if (heaps_) heaps_->prev = heap;
    heaps_ = heap;
  }
  engines_.fetch_add(1, std::memory_order_relaxed);
  t_heap = heap;
  t_depth = 1;
  return true;
}

void EngineHeap::Leave() {
  Heap* heap = t_heap;
  if (--t_depth == 0) {
    t_heap = nullptr;
    engines_.fetch_sub(1, std::memory_order_relaxed);
  }
  Release(heap);
}

void* EngineHeap::Allocate(size_t size, size_t align, bool zeroed) {
  // Stable while this thread's engine is alive: its heap goes only once its count is zero. The
  // shared figure first: most allocations come while no engine is alive, and it is the cheaper
  // look (written only when an engine comes or goes).
  Heap* heap = engines_.load(std::memory_order_relaxed) > 0 && t_depth > 0 &&
                       t_heap->owner == this
                   ? t_heap
                   : nullptr;
  // The system's blocks are aligned to a header's size: a header's room keeps that alignment,
  // a larger one needs as much more room again.
  const size_t extra = align > sizeof(Header) ? align : sizeof(Header);
  if (size > SIZE_MAX - extra) return nullptr;
  if (heap) heap->alive.fetch_add(1, std::memory_order_relaxed);
  void* raw = system_.Allocate(heap ? heap->system : nullptr, size + extra, zeroed);
  if (!raw) {
    if (heap) Release(heap);
    return nullptr;
  }
  const uintptr_t a = extra;
  const uintptr_t user = (uintptr_t(raw) + sizeof(Header) + a - 1) & ~(a - 1);
  auto* header = reinterpret_cast<Header*>(user) - 1;
  *header = {heap, raw};
  return reinterpret_cast<void*>(user);
}

void EngineHeap::Free(void* block) {
  if (!block) return;
  const Header header = *(static_cast<Header*>(block) - 1);
  system_.Free(header.heap ? header.heap->system : nullptr, header.raw);
  if (header.heap) Release(header.heap);
}

void EngineHeap::Release(Heap* heap) {
  if (heap->alive.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Zero: its engine has gone, so nothing can come into it again.
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    (heap->prev ? heap->prev->next : heaps_) = heap->next;
    if (heap->next) heap->next->prev = heap->prev;
  }
  void* system = heap->system;
  heap->~Heap();
  system_.Free(system, heap);
  system_.Destroy(system);
}

int EngineHeap::Heaps() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const Heap* h = heaps_; h; h = h->next) ++n;
  return n;
}

long EngineHeap::Alive() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  long n = 0;
  for (const Heap* h = heaps_; h; h = h->next) n += h->alive.load();
  return n;
}

namespace {

class HeapEngine final : public Engine {
 public:
  HeapEngine(EngineHeap& heap, std::unique_ptr<Engine> engine)
      : heap_(heap), engine_(std::move(engine)) {}
  ~HeapEngine() override {
    engine_.reset();
    heap_.Leave();
  }
  std::vector<Line> Read(const GreyPicture& picture, const std::atomic<bool>& cancel) override {
    return engine_->Read(picture, cancel);
  }

 private:
  EngineHeap& heap_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace

EngineMaker InHeap(EngineHeap& heap, EngineMaker make) {
  return [&heap, make = std::move(make)](Languages languages) -> std::unique_ptr<Engine> {
    if (!heap.Enter()) return make(languages);
    // Left again when no engine comes of it (an engine made halfway goes first, in the heap).
    struct Leaving {
      EngineHeap* heap;
      ~Leaving() {
        if (heap) heap->Leave();
      }
    } leaving{&heap};
    std::unique_ptr<Engine> engine = make(languages);
    if (!engine) return nullptr;
    auto kept = std::make_unique<HeapEngine>(heap, std::move(engine));
    leaving.heap = nullptr;
    return kept;
  };
}

}  // namespace capzelt::ocr
