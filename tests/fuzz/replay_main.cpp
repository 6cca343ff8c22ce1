// Replays fuzzing inputs without the fuzzer: every file named, or every file in a folder named,
// runs through the fuzz target once. With --shard=K/N only every N-th file from the K-th on, in
// name order, so that N processes share a corpus.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void collect(const std::string& path, std::vector<std::string>& files) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    files.push_back(path);
    return;
  }
  DIR* dir = opendir(path.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") collect(path + "/" + name, files);
  }
  closedir(dir);
}

}  // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::string> files;
  std::size_t shard = 0, shards = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.starts_with("--shard=")) {
      shard = std::strtoul(arg.c_str() + 8, nullptr, 10);
      shards = std::max<std::size_t>(1, std::strtoul(arg.c_str() + arg.find('/') + 1, nullptr, 10));
    } else {
      collect(arg, files);
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> mine;
  for (std::size_t i = shard; i < files.size(); i += shards) mine.push_back(files[i]);
  files = std::move(mine);
  for (const std::string& path : files) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) continue;
    std::string data;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    std::fclose(f);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  }
  std::fprintf(stderr, "replayed %zu inputs\n", files.size());
  return 0;
}
