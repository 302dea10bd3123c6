// The picture saver end to end on the real file system: a 1920 x 1080 screen picture saved with
// sequence naming into an empty folder and into one that holds 10,000 numbered pictures.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/screen_picture.h"
#include "fakes/fake_profile.h"
#include "fakes/fake_system.h"
#include "fakes/fake_text.h"
#include "fakes/temp_folder.h"
#include "platform/posix/file_system_posix.h"
#include "save/save_pic.h"

namespace {

using namespace capzelt;
namespace fs = std::filesystem;

void SaveSequence(benchmark::State& state) {
  const int format = int(state.range(0));
  const int existing = int(state.range(1));
  static const char* const kExt[] = {".jpg", ".bmp", ".png"};
  const test::TempFolder temp;  // a fresh folder per run, removed whichever way the run ends
  const std::string& folder = temp.path();
  const fs::path dir = test::Native(folder);
  for (int i = 1; i <= existing; ++i)
    std::ofstream(dir / ("Capzelt_" + std::to_string(i) + kExt[format])) << 'x';

  test::FakeProfile profile;
  test::FakeSystem sys;
  sys.programPath = test::Wide(folder + "Capzelt.exe");
  profile.files[folder + "Capzelt.ini"] =
      "[Save]\nPicFormat=" + std::to_string(format) + "\nNameFormat=1\n";
  platform::PosixFileSystem files;
  const Bitmap picture = bench::MakeScreenPicture(1920, 1080);
  const fs::path written = dir / ("Capzelt_" + std::to_string(existing + 1) + kExt[format]);

  for (auto _ : state) {
    const Settings settings = ReadSettings(profile, sys);
    if (!SavePicture(picture, settings, {profile, sys, files})) state.SkipWithError("save failed");
    state.PauseTiming();
    fs::remove(written);
    state.ResumeTiming();
  }
}

BENCHMARK(SaveSequence)
    ->ArgNames({"format", "existing"})
    ->ArgsProduct({{0, 1, 2}, {0, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
