// The three picture writers on a desktop screenshot, each beside its floor: the bare library
// (or copy loop) with the same parameters on the same pixels, prepared outside the timing.
// The PNG writer uses every core, so all times are wall times; its floor is one zlib stream.
// PngPieces shows how it scales: the wall time here with 1, 2, 4 or 8 pieces, and the CPU time
// of the busiest thread, which is the wall time a machine with that many cores would see.
//
//   build/host/capzelt_bench --benchmark_filter=Jpeg|Png|Bmp
//   scripts/bench-png.sh   (the PNG rows, repeated, with the ratios)
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

#include "fakes/jpeg_parameters.h"
#include "save/image_writers.h"
#include "screen_picture.h"

namespace capzelt::bench {
namespace {

int64_t ThreadCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The most CPU time any thread started since the last reset spent before it ended.
std::atomic<int64_t> longestThreadCpu{0};

struct ThreadStart {
  void* (*routine)(void*);
  void* arg;
};

void* TimedThread(void* p) {
  const ThreadStart start = *static_cast<ThreadStart*>(p);
  delete static_cast<ThreadStart*>(p);
  void* result = start.routine(start.arg);
  const int64_t cpu = ThreadCpuNanoseconds();
  int64_t seen = longestThreadCpu.load();
  while (cpu > seen && !longestThreadCpu.compare_exchange_weak(seen, cpu)) {
  }
  return result;
}

}  // namespace
}  // namespace capzelt::bench

// Every thread of this program, the PNG writer's included, starts through here, so that the CPU
// time each one used is known when it ends; the C library's function does the work.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                              void* (*routine)(void*), void* arg) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  auto* start = new capzelt::bench::ThreadStart{routine, arg};
  const int r = create(thread, attr, capzelt::bench::TimedThread, start);
  if (r != 0) delete start;
  return r;
}

namespace capzelt::bench {
namespace {

const Bitmap& Picture(int w, int h) {
  static std::map<std::pair<int, int>, Bitmap> cache;
  auto it = cache.find({w, h});
  if (it == cache.end()) it = cache.emplace(std::make_pair(w, h), MakeScreenPicture(w, h)).first;
  return it->second;
}

// Keeps what is written, reusing its storage from one run to the next.
class MemorySink : public platform::OutputFile {
 public:
  bool Write(const void* data, size_t size) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return true;
  }
  bool Close() override { return true; }
  void Reset() { bytes.clear(); }
  size_t Size() const { return bytes.size(); }
  std::vector<uint8_t> bytes;
};

// Counts what is written and keeps nothing: the writer's own cost without the sink's copy.
class CountingSink : public platform::OutputFile {
 public:
  bool Write(const void* data, size_t size) override {
    benchmark::DoNotOptimize(data);
    bytes += size;
    return true;
  }
  bool Close() override { return true; }
  void Reset() { bytes = 0; }
  size_t Size() const { return bytes; }
  size_t bytes = 0;
};

// Times `write` on the picture of state.range(0) x state.range(1), and the CPU time of the
// busiest thread: this one, or one the writer started.
template <class Sink, class Write>
void RunWriter(benchmark::State& state, Write write) {
  const Bitmap& picture = Picture(int(state.range(0)), int(state.range(1)));
  Sink sink;
  write(picture, sink);  // untimed: the sink's storage is grown and touched once
  size_t written = 0;
  double busiest = 0;
  for (auto _ : state) {
    sink.Reset();
    longestThreadCpu = 0;
    const int64_t before = ThreadCpuNanoseconds();
    if (!write(picture, sink)) state.SkipWithError("writer failed");
    busiest += double(std::max(ThreadCpuNanoseconds() - before, longestThreadCpu.load())) / 1e6;
    written = sink.Size();
  }
  state.counters["busiest_thread_cpu_ms"] =
      benchmark::Counter(busiest, benchmark::Counter::kAvgIterations);
  state.counters["file_bytes"] = double(written);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.pixels.size()));
}

// The picture as the writers hand it to the libraries: red-green-blue rows, top row first.
std::vector<uint8_t> RgbRows(const Bitmap& picture) {
  std::vector<uint8_t> rgb(size_t(picture.width) * size_t(picture.height) * 3);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* s = picture.Row(y);
    uint8_t* d = rgb.data() + size_t(y) * size_t(picture.width) * 3;
    for (int x = 0; x < picture.width; ++x) {
      d[3 * x] = s[4 * x + 2];
      d[3 * x + 1] = s[4 * x + 1];
      d[3 * x + 2] = s[4 * x];
    }
  }
  return rgb;
}

void BM_WriteJpeg(benchmark::State& state) {
  RunWriter<MemorySink>(state, WriteJpeg);
}

void BM_JpegFloor(benchmark::State& state) {
  const Bitmap& picture = Picture(int(state.range(0)), int(state.range(1)));
  std::vector<uint8_t> rgb = RgbRows(picture);
  std::vector<JSAMPROW> rows(size_t(picture.height));
  for (int y = 0; y < picture.height; ++y)
    rows[size_t(y)] = rgb.data() + size_t(y) * size_t(picture.width) * 3;
  std::vector<uint8_t> out(rgb.size() + 65536);  // large enough never to grow
  size_t written = 0;
  for (auto _ : state) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = out.data();
    unsigned long size = static_cast<unsigned long>(out.size());
    jpeg_mem_dest(&c, &buffer, &size);
    test::SetJpegParameters(c, picture.width, picture.height);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height)
      jpeg_write_scanlines(&c, rows.data() + c.next_scanline, c.image_height - c.next_scanline);
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    if (buffer != out.data()) std::free(buffer);
    written = size;
  }
  state.counters["file_bytes"] = double(written);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.pixels.size()));
}

void BM_WritePng(benchmark::State& state) {
  RunWriter<MemorySink>(state, WritePng);
}

// The writer cut into state.range(2) pieces whatever the picture's size, each on a thread of
// its own: the wall time here, and the CPU time of the longest piece (with the joining, when
// it is the first), the wall time a machine with that many cores would see.
void BM_PngPieces(benchmark::State& state) {
  const PngPieces pieces{int(state.range(2)), 0, int(state.range(2))};
  RunWriter<MemorySink>(state, [&](const Bitmap& picture, platform::OutputFile& out) {
    return WritePngInPieces(picture, out, pieces);
  });
}

void BM_PngFloor(benchmark::State& state) {
  const Bitmap& picture = Picture(int(state.range(0)), int(state.range(1)));
  const std::vector<uint8_t> rgb = RgbRows(picture);
  const size_t rowBytes = size_t(picture.width) * 3;
  std::vector<uint8_t> lines(size_t(picture.height) * (rowBytes + 1));
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* r = rgb.data() + size_t(y) * rowBytes;
    uint8_t* l = lines.data() + size_t(y) * (rowBytes + 1);
    l[0] = 1;
    for (size_t i = 0; i < rowBytes; ++i) l[1 + i] = uint8_t(r[i] - (i >= 3 ? r[i - 3] : 0));
  }
  std::vector<uint8_t> out(compressBound(uLong(lines.size())));
  size_t written = 0;
  for (auto _ : state) {
    z_stream z{};
    deflateInit2(&z, 7, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = lines.data();
    z.avail_in = uInt(lines.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("deflate failed");
    written = z.total_out;
    deflateEnd(&z);
  }
  state.counters["file_bytes"] = double(written);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.pixels.size()));
}

void BM_WriteBmp(benchmark::State& state) {
  RunWriter<MemorySink>(state, WriteBmp);
}

// The BMP writer with a sink that keeps nothing: what the writer itself costs.
void BM_WriteBmpCounting(benchmark::State& state) {
  RunWriter<CountingSink>(state, WriteBmp);
}

void BM_BmpFloor(benchmark::State& state) {
  const Bitmap& picture = Picture(int(state.range(0)), int(state.range(1)));
  const size_t stride = picture.Stride(), width = size_t(picture.width);
  std::vector<uint8_t> row(stride);
  for (auto _ : state) {
    for (int y = picture.height - 1; y >= 0; --y) {
      const uint8_t* s = picture.Row(y);
      uint8_t* d = row.data();
      for (size_t x = 0; x < width; ++x) {
        uint32_t v;
        std::memcpy(&v, s + 4 * x, 4);
        v &= 0x00FFFFFFu;
        std::memcpy(d + 4 * x, &v, 4);
      }
      benchmark::DoNotOptimize(row.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.pixels.size()));
}

// The "Time" column is the wall time (the "CPU" one only this thread's).
void Fastest(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond);
  b->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// On a shared machine the fastest of several repetitions is the steadiest figure:
//   --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({1920, 1080})->Args({3840, 2160});
  Fastest(b);
}

void SizesAndPieces(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "pieces"});
  for (int pieces : {1, 2, 4, 8}) b->Args({1920, 1080, pieces})->Args({3840, 2160, pieces});
  Fastest(b);
}

BENCHMARK(BM_WriteJpeg)->Apply(Sizes);
BENCHMARK(BM_JpegFloor)->Apply(Sizes);
BENCHMARK(BM_WritePng)->Apply(Sizes);
BENCHMARK(BM_PngFloor)->Apply(Sizes);
BENCHMARK(BM_PngPieces)->Apply(SizesAndPieces);
BENCHMARK(BM_WriteBmp)->Apply(Sizes);
BENCHMARK(BM_WriteBmpCounting)->Apply(Sizes);
BENCHMARK(BM_BmpFloor)->Apply(Sizes);

}  // namespace
}  // namespace capzelt::bench

BENCHMARK_MAIN();
