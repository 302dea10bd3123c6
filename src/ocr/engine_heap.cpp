#include "ocr/engine_heap.h"

#include <cstdint>

namespace capzelt::ocr {

namespace {

// In front of every block: the heap it came from and where the system's block begins.
struct Header {
  void* heap;
  void* raw;
};
static_assert(sizeof(Header) == 2 * sizeof(void*));

// The heap this thread's engines use, and how many of them are alive.
thread_local const EngineHeap* t_heap = nullptr;
thread_local int t_depth = 0;

}  // namespace

bool EngineHeap::Enter() {
  if (t_depth > 0 && t_heap != this) return false;  // a thread serves one heap at a time
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!heap_.load()) {
      void* heap = system_.Create();
      if (!heap) return false;
      heap_.store(heap);
    }
    alive_.fetch_add(1);
  }
  t_heap = this;
  ++t_depth;
  return true;
}

void EngineHeap::Leave() {
  if (--t_depth == 0) t_heap = nullptr;
  Release();
}

void* EngineHeap::Allocate(size_t size, size_t align, bool zeroed) {
  // Stable while this thread's engine is alive: the heap goes only once the count is zero. The
  // count first: most allocations come while no engine is alive, and it is the cheaper look.
  const bool in = alive_.load(std::memory_order_relaxed) > 0 && t_depth > 0 && t_heap == this;
  void* heap = in ? heap_.load(std::memory_order_relaxed) : nullptr;
  // The system's blocks are aligned to a header's size: a header's room keeps that alignment,
  // a larger one needs as much more room again.
  const size_t extra = align > sizeof(Header) ? align : sizeof(Header);
  if (size > SIZE_MAX - extra) return nullptr;
  if (heap) alive_.fetch_add(1, std::memory_order_relaxed);
  void* raw = system_.Allocate(heap, size + extra, zeroed);
  if (!raw) {
    if (heap) Release();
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
  system_.Free(header.heap, header.raw);
  if (header.heap) Release();
}

void EngineHeap::Release() {
  if (alive_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Zero: unless an engine has come meanwhile, nothing of the heap is left.
  const std::lock_guard<std::mutex> lock(mutex_);
  if (alive_.load() != 0) return;
  if (void* heap = heap_.exchange(nullptr)) system_.Destroy(heap);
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

OutsideEngineHeap::OutsideEngineHeap() : heap_(t_heap), depth_(t_depth) {
  t_heap = nullptr;
  t_depth = 0;
}

OutsideEngineHeap::~OutsideEngineHeap() {
  t_heap = heap_;
  t_depth = depth_;
}

}  // namespace capzelt::ocr
