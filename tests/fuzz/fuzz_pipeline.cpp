// Arbitrary bytes through the whole pipeline of one grammar file, in process.
//
// An input is: one byte that chooses the option (its low three bits, modulo five) and whether
// the sentence line ends with a line feed (its bit 3); then the grammar file, up to and
// including the input's last line feed; then the sentence line. Standard output goes to a null
// sink. Every run must end with the program's own error or with success; a standard exception
// that leaves the pipeline, a descriptor left open, or an output file that disagrees with the
// outcome stops the campaign.
//
// The backtracking searches never end on some grammars (bottom-up: an empty right side or a
// cycle of one-symbol rules; top-down: a nonterminal that derives itself without a token): they
// run to their step limit, seconds for one input. Those inputs are left out under those
// options, so that the campaign's time goes to inputs that can still find something; the step
// limit itself has its end-to-end cases. Inputs whose literals hold more than four position
// markers are left out as well: every marked group doubles the trace they prescribe.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <map>
#include <set>
#include <vector>

#include "frontend/grammar_parser.hpp"
#include "frontend/vexo.hpp"

namespace {

const char* const options[] = {"-sll", "-lr1", "-lalr1", "-synthetic", "-analytic"};

// Inputs this long already prescribe outputs of many megabytes (traces that grow with the
// square or the cube of a nesting depth).
constexpr std::size_t largest_input = 4096;

std::string directory;

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "fuzz_pipeline: %s\n", what);
  std::abort();
}

// The lowest descriptor that is free: it grows when a run leaves one open.
int lowest_free_descriptor() {
  int fd = open("/dev/null", O_RDONLY);
  if (fd >= 0) close(fd);
  return fd;
}

// The work folder holds the grammar file and its output file; it goes when the process ends.
void remove_work_folder() {
  std::remove((directory + "/g.m").c_str());
  std::remove((directory + "/g").c_str());
  rmdir(directory.c_str());
}

void start() {
  if (!directory.empty()) return;
  if (!std::freopen("/dev/null", "w", stdout)) finding("cannot send standard output to /dev/null");
  char name[] = "/tmp/vexo-fuzz-XXXXXX";
  if (!mkdtemp(name)) finding("cannot make a work folder");
  directory = name;
  std::atexit(remove_work_folder);
}

// Whether a nonterminal reaches itself along the edges.
bool has_cycle(const std::map<std::string, std::set<std::string>>& edges) {
  for (const auto& [start, firsts] : edges) {
    std::set<std::string> seen;
    std::vector<std::string> todo(firsts.begin(), firsts.end());
    while (!todo.empty()) {
      std::string n = todo.back();
      todo.pop_back();
      if (n == start) return true;
      if (!seen.insert(n).second) continue;
      auto at = edges.find(n);
      if (at != edges.end()) todo.insert(todo.end(), at->second.begin(), at->second.end());
    }
  }
  return false;
}

const std::string* name_of(const parsers::symbol& s) {
  const auto* n = s.if_is<parsers::nonterminal>();
  return n ? &n->name : nullptr;
}

// Whether the backtracking search of the option cannot end on the grammar. Bottom-up: an empty
// right side, or a cycle of rules whose right side is one nonterminal. Top-down: a nonterminal
// that derives itself with nothing but symbols that may derive nothing beside it.
bool endless_search(const std::string& option, const std::string& text) {
  parsers::grammar g;
  try {
    g = grammar_parser::parse_grammar(text).context_free;
  } catch (const lib::thrown&) {
    return false;
  }
  std::map<std::string, std::set<std::string>> edges;
  if (option == "-analytic") {
    for (const parsers::production& p : g.productions) {
      if (p.rhs.empty()) return true;
      if (p.rhs.size() == 1 && name_of(p.nt) && name_of(p.rhs.front())) edges[*name_of(p.nt)].insert(*name_of(p.rhs.front()));
    }
    return has_cycle(edges);
  }
  std::set<std::string> nullable;
  for (bool grew = true; grew;) {
    grew = false;
    for (const parsers::production& p : g.productions) {
      const std::string* left = name_of(p.nt);
      if (!left || nullable.contains(*left)) continue;
      bool all = true;
      for (const parsers::symbol& x : p.rhs) all = all && name_of(x) && nullable.contains(*name_of(x));
      if (all) grew = nullable.insert(*left).second;
    }
  }
  for (const parsers::production& p : g.productions) {
    if (!name_of(p.nt)) continue;
    std::size_t others_needing_tokens = 0;
    for (const parsers::symbol& x : p.rhs) others_needing_tokens += !(name_of(x) && nullable.contains(*name_of(x)));
    for (const parsers::symbol& x : p.rhs) {
      const std::string* n = name_of(x);
      if (n && others_needing_tokens == (nullable.contains(*n) ? 0u : 1u)) edges[*name_of(p.nt)].insert(*n);
    }
  }
  return has_cycle(edges);
}

// Markers ('.') inside literals: every marked group doubles the sets the scanner construction
// moves and prints, so a few KB of them prescribe gigabytes of trace.
std::size_t markers_in_literals(const std::string& text) {
  std::size_t markers = 0;
  bool inside = false;
  for (char c : text) {
    if (c == '"') inside = !inside;
    else if (inside && c == '.') ++markers;
  }
  return markers;
}

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string read_whole(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  start();
  if (size == 0 || size > largest_input) return -1;
  const char* option = options[(data[0] & 7) % 5];
  const bool line_feed = (data[0] & 8) != 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t cut = rest.rfind('\n');
  cut = cut == std::string::npos ? rest.size() : cut + 1;
  std::string grammar = rest.substr(0, cut), sentence = rest.substr(cut);
  if (line_feed) sentence += '\n';
  if ((std::strcmp(option, "-analytic") == 0 || std::strcmp(option, "-synthetic") == 0) && endless_search(option, grammar))
    return -1;
  if (markers_in_literals(grammar) > 4) return -1;

  const std::string file = directory + "/g", output = file + ".m";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f || std::fwrite(grammar.data(), 1, grammar.size(), f) != grammar.size() || std::fclose(f) != 0)
      finding("cannot write the grammar file");
  }
  std::remove(output.c_str());
  const int free_before = lowest_free_descriptor();
  // A temporary file in place of standard input: it may be empty, unlike a memory stream.
  std::FILE* input = std::tmpfile();
  if (!input || std::fwrite(sentence.data(), 1, sentence.size(), input) != sentence.size()) finding("cannot write the sentence");
  std::rewind(input);

  bool succeeded = false;
  try {
    vexo::parse(option, file, input);
    succeeded = true;
  } catch (const lib::thrown&) {
  }
  std::fclose(input);

  if (lowest_free_descriptor() != free_before) finding("a descriptor was left open");
  if (succeeded) {
    std::string text = read_whole(output);
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (lines != 2 || !text.ends_with(".\n")) finding("a successful run wrote an output file that is not two terms");
  } else if (file_exists(output)) {
    finding("a failed run left an output file");
  }
  return 0;
}
