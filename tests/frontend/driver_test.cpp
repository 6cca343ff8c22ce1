// The driver's resources: every file it opens is closed on every path, and a write that fails
// is reported, never left to the process exit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "frontend/term_writer.hpp"
#include "frontend/vexo.hpp"
#include "tests/support/support.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::captured_stdout;

// open returns the lowest unused descriptor, so this number rises whenever an earlier step has
// left a file open.
int lowest_free_descriptor() {
  int fd = open("/dev/null", O_RDONLY);
  close(fd);
  return fd;
}

// A folder of its own for each test, with a grammar file g in it.
struct folder {
  fs::path path;
  folder() {
    // mkdtemp overwrites the XXXXXX in place, so the name must be a writable array.
    char name[] = "/tmp/vexo-driver-XXXXXX";
    path = mkdtemp(name);
    // This grammar accepts any run of a's, including none.
    std::ofstream(path / "g") << "S --> \"a\" S .\nS --> .\n";
  }
  ~folder() { fs::remove_all(path); }
  std::string file(const char* name) const { return (path / name).string(); }
};

// Expected when the sentence holds b, which grammar g gives no character class.
const std::string no_class_for_b =
    "function expected to be deterministic failed and is only semideterministic: every character has a char_group or "
    "is a lexical error\nfunc:func(character) = list:list(character) on\nKey: b of type character\n\tKey Type: "
    "character\n\tKey Functor: 'b'\n\tValue Type: list:list(character)";

// What one file's run ends with: "success", a message, or the term of another value.
std::string outcome(const std::string& file, const std::string& sentence) {
  // The sentence is written to a temporary file and rewound, and vexo::parse reads it from there.
  std::FILE* in = std::tmpfile();
  std::fputs(sentence.c_str(), in);
  std::rewind(in);
  std::string result = "success";
  (void)captured_stdout([&] {
    try {
      vexo::parse("-lr1", file, in);
    } catch (const lib::thrown& e) {
      // A thrown value without a message is written as its term, as the io_error row expects.
      result = basecap::message_of(e.value()).value_or(term_writer::term_text(e.value()));
    }
  });
  std::fclose(in);
  return result;
}

TEST(Driver, EveryFileIsClosedOnEveryPath) {
  folder f;
  fs::create_directory(f.path / "dir");
  // full.m links to /dev/full, so writing the output file fails with no space left on the device.
  fs::create_symlink("/dev/full", f.path / "full.m");
  std::ofstream(f.path / "full") << "S --> \"a\" .\nS --> \"b\" S .\n";
  // A directory named blocked.m makes opening the output file fail.
  fs::create_directory(f.path / "blocked.m");
  std::ofstream(f.path / "blocked") << "S --> \"a\" .\nS --> \"b\" S .\n";
  struct row {
    std::string file;
    const char* sentence;
    std::string result;
  };
  const row rows[] = {
      {f.file("g"), "aa\n", "success"},
      {f.file("g"), "ab\n", no_class_for_b},
      {f.file("missing"), "", "Could not open file " + f.file("missing")},
      {f.file("dir"), "", "Could not read file " + f.file("dir")},
      {f.file("full"), "a\n", "io_error(\"error writing to output file: No space left on device\")"},
      {f.file("blocked"), "a\n", "can't open output file: Is a directory"},
  };
  // The free descriptor is measured once and checked after every row, so a row that leaks a
  // descriptor is reported with its own file.
  const int free_before = lowest_free_descriptor();
  for (const row& r : rows) {
    EXPECT_EQ(outcome(r.file, r.sentence), r.result) << r.file;
    EXPECT_EQ(lowest_free_descriptor(), free_before) << r.file;
  }
}

TEST(Driver, TheOutputFileHoldsBothTermsOnceTheCallReturns) {
  folder f;
  ASSERT_EQ(outcome(f.file("g"), "a"), "success");
  // The output file is the grammar's path with .m appended: one line for the scanner term and one
  // for the parser term, each ending in a period.
  std::ifstream written(f.path / "g.m");
  std::string scanner, parser, more;
  std::getline(written, scanner);
  std::getline(written, parser);
  EXPECT_TRUE(scanner.starts_with("dfa(") && scanner.ends_with(")."));
  EXPECT_TRUE(parser.starts_with("lr1Parser(grammar(nonterminal(\"S\")") && parser.ends_with(")."));
  EXPECT_FALSE(std::getline(written, more));
}

TEST(Driver, AFailureBeforeTheOutputFileLeavesAnOldOneAlone) {
  folder f;
  std::ofstream(f.path / "g.m") << "old\n";
  // Neither an empty sentence nor a sentence with b gets as far as writing g.m, so its old line
  // remains.
  EXPECT_EQ(outcome(f.file("g"), ""), "no input sentence provided");
  EXPECT_EQ(outcome(f.file("g"), "b\n"), no_class_for_b);
  std::ifstream kept(f.path / "g.m");
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, "old");
}

}  // namespace
