/*
 * Gives tests a scratch folder and whole-file reads and writes on the real disk. The path is
 * stored with backslashes, so the helpers here pass it through Native before each use by the
 * standard library.
 */
#pragma once
// A fresh folder on the real file system for one test, removed afterwards, and the real file
// system of the build's platform. Paths use "\" separators on both platforms.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#ifdef _WIN32
#include "platform/win32/platform_win32.h"
#else
#include "platform/posix/file_system_posix.h"
#endif

namespace capzelt::test {

inline std::unique_ptr<platform::FileSystem> RealFileSystem() {
#ifdef _WIN32
  return std::make_unique<platform::Win32FileSystem>();
#else
  return std::make_unique<platform::PosixFileSystem>();
#endif
}

// Outside Windows a backslash is an ordinary file name character, so "a\b.txt" has to become
// "a/b.txt" to name a file inside a folder.
inline std::filesystem::path Native(std::string path) {
#ifndef _WIN32
  std::replace(path.begin(), path.end(), '\\', '/');
#endif
  return std::filesystem::path(path);
}

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("capzelt-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    path_ = dir.string();
    std::replace(path_.begin(), path_.end(), '/', '\\');
    // The trailing separator lets a file name be appended directly.
    path_ += '\\';
  }
  ~TempFolder() {
    std::error_code ec;
    // Owner rights are added first because a read-only entry left by a test can stop remove_all.
    for (auto& e : std::filesystem::recursive_directory_iterator(Native(path_), ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(Native(path_), ec);
  }
  const std::string& path() const { return path_; }  // ends in "\"

 private:
  std::string path_;
};

// A file that can't be opened reads as an empty string, just like an empty file.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& data) {
  // Replaces existing content; the temporary stream closes at the end of this statement, so the
  // data can be read back on return.
  std::ofstream(Native(path), std::ios::binary) << data;
}

}  // namespace capzelt::test
