#include "ocr/engine_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

namespace capzelt::ocr {
namespace {

// Heaps as numbered sets of blocks (the C runtime's is heap 0); notes every block freed into a
// heap it is not in and every heap destroyed while it holds blocks.
class FakeHeaps : public HeapSystem {
 public:
  void* Create() override {
    const std::lock_guard<std::mutex> lock(m_);
    if (refuse) return nullptr;
    const auto id = reinterpret_cast<void*>(++made_);
    blocks_[id];
    return id;
  }
  void Destroy(void* heap) override {
    const std::lock_guard<std::mutex> lock(m_);
    if (!blocks_.count(heap) || !blocks_[heap].empty()) ++faults_;
    blocks_.erase(heap);
    ++destroyed_;
  }
  void* Allocate(void* heap, size_t size, bool zeroed) override {
    void* p = zeroed ? std::calloc(1, size) : std::malloc(size);
    const std::lock_guard<std::mutex> lock(m_);
    if (heap && !blocks_.count(heap)) ++faults_;
    blocks_[heap].insert(p);
    return p;
  }
  void Free(void* heap, void* block) override {
    {
      const std::lock_guard<std::mutex> lock(m_);
      if (!blocks_.count(heap) || !blocks_[heap].erase(block)) ++faults_;
    }
    std::free(block);
  }
  // The heap (0 for the C runtime's) that holds the block an EngineHeap's pointer lies in:
  // the one that begins nearest below it.
  long HeapOf(void* user) {
    const std::lock_guard<std::mutex> lock(m_);
    long found = -1;
    void* nearest = nullptr;
    for (const auto& [heap, blocks] : blocks_)
      for (void* raw : blocks)
        if (raw < user && raw > nearest) {
          nearest = raw;
          found = long(reinterpret_cast<intptr_t>(heap));
        }
    return found;
  }
  int made() const { return made_; }
  int destroyed() const { return destroyed_; }
  int faults() const { return faults_; }
  bool refuse = false;

 private:
  std::mutex m_;
  std::map<void*, std::set<void*>> blocks_{{nullptr, {}}};
  int made_ = 0, destroyed_ = 0, faults_ = 0;
};

TEST(EngineHeap, LivesWhileAnEngineOrABlockOfItDoesAndBlocksGoBackWhereTheyCameFrom) {
  FakeHeaps system;
  EngineHeap heap(system);
  void* before = heap.Allocate(40);
  EXPECT_EQ(system.HeapOf(before), 0) << "no engine: the C runtime's heap";
  EXPECT_EQ(heap.Heaps(), 0);

  ASSERT_TRUE(heap.Enter());
  void* kept = heap.Allocate(100);
  void* gone = heap.Allocate(10, 1, true);
  EXPECT_EQ(system.HeapOf(kept), 1);
  EXPECT_EQ(static_cast<char*>(gone)[9], 0);
  void* elsewhere = nullptr;  // another thread, whose engine this is not
  std::thread([&] { elsewhere = heap.Allocate(30); }).join();
  EXPECT_EQ(system.HeapOf(elsewhere), 0);
  heap.Free(gone);
  heap.Free(before);  // made before the heap, freed while it is there
  EXPECT_EQ(heap.Alive(), 2);  // the engine and `kept`
  heap.Leave();
  EXPECT_EQ(heap.Heaps(), 1) << "a block of it is alive";
  void* after = heap.Allocate(0);
  EXPECT_EQ(system.HeapOf(after), 0) << "the engine has gone";
  heap.Free(after);
  std::thread([&] { heap.Free(kept); }).join();  // the last block, on another thread
  EXPECT_EQ(heap.Heaps(), 0);
  EXPECT_EQ(system.destroyed(), 1);

  ASSERT_TRUE(heap.Enter());  // a new heap for the next engine
  void* next = heap.Allocate(5);
  EXPECT_EQ(system.HeapOf(next), 2);
  heap.Free(next);
  heap.Free(elsewhere);
  heap.Leave();
  EXPECT_EQ(heap.Heaps(), 0);
  EXPECT_EQ(heap.Alive(), 0);
  EXPECT_EQ(system.faults(), 0);

  system.refuse = true;  // no heap to be had: nothing changes
  EXPECT_FALSE(heap.Enter());
  EXPECT_EQ(heap.Alive(), 0);
}

TEST(EngineHeap, EachEngineHasAHeapOfItsOwnThatGoesWithItsOwnBlocks) {
  FakeHeaps system;
  EngineHeap heap(system);
  // Two engines alive at once on two threads, each handing back a block; a second Enter on a
  // thread whose engine is alive serves the same heap.
  void* blocks[2] = {};
  long heaps[2] = {};
  std::atomic<int> entered{0};
  auto engine = [&](int t) {
    const bool in = heap.Enter();
    ++entered;  // before the check, so that the other thread never waits on a failed one
    ASSERT_TRUE(in);
    while (entered < 2) std::this_thread::yield();
    ASSERT_TRUE(heap.Enter());
    void* inner = heap.Allocate(8);
    heap.Leave();
    blocks[t] = heap.Allocate(32);
    heaps[t] = system.HeapOf(blocks[t]);
    EXPECT_EQ(system.HeapOf(inner), heaps[t]);
    heap.Free(inner);
    heap.Leave();
  };
  std::thread a(engine, 0), b(engine, 1);
  a.join();
  b.join();
  EXPECT_NE(heaps[0], heaps[1]);
  EXPECT_GT(heaps[0] * heaps[1], 0);
  EXPECT_EQ(heap.Heaps(), 2);
  EXPECT_EQ(heap.Alive(), 2);
  heap.Free(blocks[1]);  // one heap goes with its last block, the other stays for its own
  EXPECT_EQ(heap.Heaps(), 1);
  EXPECT_EQ(system.destroyed(), 1);
  EXPECT_EQ(system.HeapOf(blocks[0]), heaps[0]);
  heap.Free(blocks[0]);
  EXPECT_EQ(heap.Heaps(), 0);
  EXPECT_EQ(heap.Alive(), 0);
  EXPECT_EQ(system.made(), 2);
  EXPECT_EQ(system.faults(), 0);
}

TEST(EngineHeap, BlocksAreAlignedAsAskedInBothHeaps) {
  FakeHeaps system;
  EngineHeap heap(system);
  for (bool inHeap : {false, true}) {
    if (inHeap) {
      ASSERT_TRUE(heap.Enter());
    }
    for (size_t align : {1, 8, 16, 64, 4096})
      for (size_t size : {0, 1, 33, 5000}) {
        auto* p = static_cast<unsigned char*>(heap.Allocate(size, align));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u) << size << " " << align;
        std::memset(p, 0xAB, size);  // the sanitizers see a write past the block
        heap.Free(p);
      }
    EXPECT_EQ(heap.Allocate(SIZE_MAX - 8), nullptr);
    if (inHeap) heap.Leave();
  }
  EXPECT_EQ(heap.Heaps(), 0);
  EXPECT_EQ(system.faults(), 0);
}

// Allocates while it is made and while it reads, and gives a block back with its lines.
class BlockEngine : public Engine {
 public:
  BlockEngine(EngineHeap& heap, void** out) : heap_(heap), out_(out), own_(heap.Allocate(64)) {}
  ~BlockEngine() override { heap_.Free(own_); }
  std::vector<Line> Read(const GreyPicture&, const std::atomic<bool>&) override {
    *out_ = heap_.Allocate(24);
    return {};
  }

 private:
  EngineHeap& heap_;
  void** out_;
  void* own_;
};

TEST(EngineHeap, EnginesMadeInItLeaveItOnEveryPath) {
  FakeHeaps system;
  EngineHeap heap(system);
  void* given = nullptr;
  int calls = 0;
  const EngineMaker make = InHeap(heap, [&](Languages) -> std::unique_ptr<Engine> {
    switch (calls++) {
      case 0: return std::make_unique<BlockEngine>(heap, &given);
      case 1: return nullptr;  // the engine refused its data
      default: throw std::runtime_error("no memory");
    }
  });
  {
    std::unique_ptr<Engine> engine = make(Languages::kChinese);
    EXPECT_EQ(heap.Heaps(), 1);
    EXPECT_EQ(heap.Alive(), 2);  // the engine and its block
    engine->Read(GreyPicture{}, std::atomic<bool>{false});
    EXPECT_EQ(system.HeapOf(given), 1);
  }
  EXPECT_EQ(heap.Alive(), 1);  // what it gave back
  heap.Free(given);
  EXPECT_EQ(heap.Heaps(), 0);
  EXPECT_EQ(make(Languages::kChinese), nullptr);
  EXPECT_THROW(make(Languages::kChinese), std::runtime_error);
  EXPECT_EQ(heap.Heaps(), 0);
  EXPECT_EQ(heap.Alive(), 0);
  // Without a heap the engines are made all the same.
  system.refuse = true;
  calls = 0;
  std::unique_ptr<Engine> plain = make(Languages::kChinese);
  ASSERT_NE(plain, nullptr);
  plain->Read(GreyPicture{}, std::atomic<bool>{false});
  EXPECT_EQ(system.HeapOf(given), 0);
  heap.Free(given);
  plain.reset();
  EXPECT_EQ(system.faults(), 0);
}

TEST(EngineHeap, ThreadsThatComeAndGoNeverFreeIntoTheWrongHeapNorLoseOne) {
  FakeHeaps system;
  EngineHeap heap(system);
  for (int round = 0; round < 50; ++round) {
    std::vector<void*> handed(4, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&, t] {
        ASSERT_TRUE(heap.Enter());
        std::vector<void*> blocks;
        for (int i = 0; i < 200; ++i) blocks.push_back(heap.Allocate(size_t(i % 50)));
        for (void* b : blocks) heap.Free(b);
        handed[size_t(t)] = heap.Allocate(16);  // outlives this thread's engine
        heap.Leave();
      });
    for (std::thread& t : threads) t.join();
    for (void* b : handed) heap.Free(b);
    ASSERT_EQ(heap.Heaps(), 0) << round;
  }
  EXPECT_EQ(heap.Alive(), 0);
  EXPECT_EQ(system.made(), system.destroyed());
  EXPECT_EQ(system.faults(), 0);
}

}  // namespace
}  // namespace capzelt::ocr
