/*
 * Makes and removes the tests' scratch folders, and reads and writes whole files in binary mode so
 * that line ends pass unchanged.
 */
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "run_program.h"

namespace testing_support {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  static std::mt19937_64 names(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = fs::temp_directory_path() / ("trace-test-" + std::to_string(names()));
    // create_directory returns false for a name that already exists, so a clash tries another
    // name, up to 100 times.
    if (fs::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot make a scratch folder");
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Errors are ignored, since a destructor must not throw.
  fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool under_ci() {
  const char* ci = std::getenv("CI");
  // Only the exact value "true" counts.
  return ci != nullptr && std::string(ci) == "true";
}

}  // namespace testing_support
