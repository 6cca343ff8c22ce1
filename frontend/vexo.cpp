/*
 * Drives the program: run records the stack base and clocks, then main walks the arguments. A word
 * starting with '-' sets the generator option for the files after it, and each other word is a
 * grammar file that goes through trapped_parse. For each file, parse reads the text, builds a DFA
 * scanner and the chosen parser, and use_parser reads one sentence, prints its value and writes
 * both machines to a .m file. A failing file is reported and its value rethrown, which ends main;
 * run turns anything that escapes into the final report and status 1.
 */
#include "frontend/vexo.hpp"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "base/heap.hpp"
#include "frontend/grammar_parser.hpp"
#include "frontend/term_writer.hpp"
#include "model/string_source.hpp"
#include "parsing/analyticParser.hpp"
#include "parsing/lalr1_generator.hpp"
#include "parsing/sll_generator.hpp"
#include "parsing/syntheticParser.hpp"
#include "scanning/lr0_generator.hpp"

namespace vexo {

const char* const usage_text =
    "Invoke with vexo ([option] <grammar.file>)+\n"
    "Options:\n"
    "    -sll\tSLL(k) parser generation\n"
    "    -lr1\tLR(1) parser generation\n"
    "    -lalr1\tLALR(1) parser generation\n"
    "    -synthetic\tnondeterministic synthetic top-down parser generation\n"
    "    -analytic\tnondeterministic analytic bottom-up parser generation\n"
    "Those options affect all files following it.\n"
    "\n"
    "Generates a scanner and a parser from an integrated grammar specification.\n"
    "Pass grammar specification file at command line along with any options\n"
    "for parser and scanner generation.\n";

namespace {

// Closes a file on every way out of a scope.
struct file_closer {
  std::FILE* file;
  explicit file_closer(std::FILE* f) : file(f) {}
  file_closer(const file_closer&) = delete;
  file_closer& operator=(const file_closer&) = delete;
  // Close errors are dropped here; use_parser clears file and closes its output itself so that it
  // sees them.
  ~file_closer() {
    if (file) (void)std::fclose(file);
  }
};

// The system's reason for the last failure, read before anything else can change it.
std::string reason() { return std::strerror(errno); }

[[noreturn]] void output_file_error() {
  std::string why = reason();
  lib::throw_value(term_writer::io_error{"error writing to output file: " + why});
}

// One line: the bytes up to and including the next line feed, or to the end of the input.
std::optional<std::string> read_line(std::FILE* input) {
  // A last line without a line feed is kept; nothing comes back only at end of input before any
  // byte, or after a read error, even one that cut a line short.
  std::string line;
  int c;
  while ((c = std::getc(input)) != EOF) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  if (std::ferror(input) || line.empty()) return std::nullopt;
  return line;
}

// The sentence of a line: a NUL byte ends it, and line feeds and carriage returns go.
std::string sentence_of(const std::string& line) {
  std::string out;
  for (char c : line) {
    // Bytes after a NUL are dropped, so "ab\0cd\n" gives "ab".
    if (c == '\0') break;
    if (c != '\n' && c != '\r') out += c;
  }
  return out;
}

std::string read_file(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) basecap::raise("Could not open file " + file);
  file_closer closer{f};
  std::string text;
  // Reads in 64 KiB chunks; fread gives 0 both at end of file and on error, so ferror afterwards
  // tells the two apart.
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  if (std::ferror(f)) basecap::raise("Could not read file " + file);
  return text;
}

parsers::any_parser generated_parser(std::optional<parsers::any_parser> p) {
  // The deterministic generators give nothing when they cannot build a parser for the grammar, and
  // that becomes this raised message.
  if (!p) basecap::raise("Grammar cannot be parsed");
  return *std::move(p);
}

// Chooses the generator by the exact option text; the two nondeterministic builders return a
// parser directly, and any other option text raises, but only once a file follows it.
parsers::any_parser parser_for(const std::string& option, const parsers::grammar& g) {
  if (option == "-sll") return generated_parser(parser_generator::sllGenerator::sll_parser(g));
  if (option == "-lr1") return generated_parser(parser_generator::lr1Generator::lr1_parser(g));
  if (option == "-lalr1") return generated_parser(parser_generator::lr1Generator::lalr1Generator::lalr1_parser(g));
  if (option == "-synthetic") return parsers::syntheticParser::synthetic_parser(g);
  if (option == "-analytic") return parsers::analyticParser::analytic_parser(g);
  basecap::raise("unknown option " + option);
}

}  // namespace

std::string use_parser(const scanners::any_scanner& scanner, const parsers::any_parser& parser, const std::string& file,
                       std::FILE* input) {
  basecap::log_print(parser);
  lib::write_out("\n");
  lib::write_out("Scanner & Parser successfully generated\n");
  lib::write_out("Scanner = ");
  basecap::log_print(scanner);
  lib::write_out("\n");
  lib::write_out("Parser  = ");
  basecap::log_print(parser);
  lib::write_out("\n");
  lib::write_out("Input a sentence of the grammar: ");
  // The prompt is seen before the program waits.
  lib::flush_out();
  // Only one line is read; with several grammar files, each call reads the next line of the same
  // stream.
  std::optional<std::string> line = read_line(input);
  if (!line) basecap::raise("no input sentence provided");

  std::optional<scanners::any_sequence> tokens =
      scanners::scan(scanner, scanners::make_sequence(string_source::string_tokenSequence(sentence_of(*line))));
  if (!tokens) basecap::raise("lexical error");
  basecap::log_print(*tokens);
  std::optional<parsers::actionType> value = basecap::some_solution(parsers::parse(parser, *tokens));
  if (!value) basecap::raise("Sentence could not be parsed");
  // The printed value may be large (a deep tree prints in the square of its depth): it is
  // made once and written as it is, followed by its line feed.
  std::string text = value->to_string();
  lib::write_out(text);
  lib::write_out("\n");

  // A grammar file "expr.g" writes "expr.g.m", replacing any file of that name.
  const std::string name = file + ".m";
  std::FILE* out = std::fopen(name.c_str(), "w");
  if (!out) {
    std::string why = reason();
    basecap::raise("can't open output file: " + why);
  }
  file_closer closer{out};
  // The file holds two terms, the scanner and then the parser, each ended by a full stop and a
  // line feed.
  term_writer::write_term(out, scanner);
  term_writer::write_text(out, ".\n");
  term_writer::write_term(out, parser);
  term_writer::write_text(out, ".\n");
  // A write that fails is found by the flush or the close, and reported, not left to the exit.
  if (std::fflush(out) != 0) output_file_error();
  // Cleared first, so the closer does not close the stream a second time after this fclose.
  closer.file = nullptr;
  if (std::fclose(out) != 0) output_file_error();
  return text;
}

void parse(const std::string& option, const std::string& file, std::FILE* input) {
  lib::write_out("Parsing grammar file\n");
  std::string text = read_file(file);
  grammar_parser::read_grammar g = grammar_parser::parse_grammar(text);
  lib::write_out("Grammar\n" + g.context_free.to_string() + "\n");
  lib::write_out("Generating lexical scanner\n");
  // The context-free grammar is printed before this check, so a file without lexical rules shows
  // it and then fails before any parser is built.
  if (g.lexical.productions.empty()) basecap::raise("No lexical grammar specified");
  scanners::any_scanner scanner = scanner_generator::lr0Generator::dfa_scanner(g.lexical);
  basecap::log_print(scanner);
  lib::write_out("Generating parser\n");
  parsers::any_parser parser = parser_for(option, g.context_free);
  (void)use_parser(scanner, parser, file, input);
}

// ---------------------------------------------------------------------------------------------
// Reports

namespace {

// User processor time, counted in milliseconds.
double user_seconds() {
  rusage usage{};
  (void)getrusage(RUSAGE_SELF, &usage);
  // Truncates to whole milliseconds: 2 s and 345678 µs give 2345 ms, reported as 2.345.
  long ms = static_cast<long>(usage.ru_utime.tv_sec) * 1000L + static_cast<long>(usage.ru_utime.tv_usec) / 1000L;
  return static_cast<double>(ms) / 1000.0;
}

double start_time = 0;
double previous_report = 0;
// The frame of the process entry: where this program's use of the native stack begins.
const char* stack_base = nullptr;

// The kilobytes the native stack has grown to (its deepest point so far), or 0 where the
// system does not tell.
double native_stack_peak_kb() {
  // Reads the VmStk line of the Linux process status, whose number is in kilobytes; strtod skips
  // the spaces before it.
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  file_closer closer{status};
  char line[256];
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmStk:", 6) == 0) return std::strtod(line + 6, nullptr);
  return 0;
}

double native_stack_in_use_kb() {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  // Assumes a stack that grows downward and measures from the entry frame down to this one; before
  // run sets the base, or above it, the answer is 0.
  if (!stack_base || here > stack_base) return 0;
  return static_cast<double>(stack_base - here) / 1024.0;
}

void write_err(const std::string& text) { (void)std::fwrite(text.data(), 1, text.size(), stderr); }

void final_error_report(const lib::univ& value) {
  lib::flush_out();
  write_err("Vexo stopped on an error that nothing caught:\n");
  if (std::optional<std::string> message = basecap::message_of(value))
    write_err("Software Error: " + *message + "\n");
  else
    write_err(term_writer::term_text(value) + "\n");
  write_err("Stack dump not available in this grade.\n");
}

// The line that tells what ended a file.
std::string caught_line(const lib::univ& value) {
  // Parse exceptions and SLL choice conflicts print their own text; other values give their
  // message when they carry one, and their whole term otherwise.
  if (const auto* p = value.get<parsers::parse_exception>()) return p->to_string();
  if (const auto* c = value.get<parser_generator::sllGenerator::choice_conflict>()) return c->to_string();
  if (std::optional<std::string> message = basecap::message_of(value)) return *message;
  return term_writer::term_text(value);
}

void trapped_parse(const std::string& option, const std::string& file) {
  // Runs parse with standard input as the sentence source, so a thrown value comes back as an
  // outcome and does not leave here.
  auto outcome = basecap::try_io_once([&] {
    parse(option, file);
    return std::string("success");
  });
  if (const auto* ok = outcome.if_is<basecap::succeeded<std::string>>()) {
    lib::write_out("success\n");
    lib::write_out(ok->value);
    return;
  }
  // On failure, the statistics go to standard error and the caught line to standard output, and
  // the value is thrown again, which stops main before any later file.
  const lib::univ& thrown = outcome.as<basecap::exception>().value;
  statistics_report();
  lib::write_out("exception caught\n\n");
  lib::write_out(caught_line(thrown) + "\n");
  throw lib::thrown(thrown);
}

}  // namespace

void statistics_report() {
  double now = user_seconds();
  char text[512];
  // The first time counts from the previous report, or from start, and the second from start; ND
  // Stack is always 0, and C Stack is this call's depth, not a peak.
  std::snprintf(text, sizeof text,
                "[Time: +%.3fs, %.3fs, D Stack: %.3fk, ND Stack: %.3fk, C Stack: %.3fk,\n"
                "#GCs: %lu, Heap used since last GC: %.3fk, Total used: %.3fk]\n",
                now - previous_report, now - start_time, native_stack_peak_kb(), 0.0, native_stack_in_use_kb(),
                static_cast<unsigned long>(lib::heap_collections()),
                static_cast<double>(lib::heap_bytes_since_collection()) / 1024.0,
                static_cast<double>(lib::heap_bytes()) / 1024.0);
  write_err(text);
  previous_report = now;
}

void main(const std::vector<std::string>& args) {
  lib::write_out("Welcome to Vexo!\n");
  // No argument, or a lone help flag, raises the usage text. A help flag followed by a file is
  // just an option, so "-h g.txt" fails as an unknown option.
  if (args.empty() ||
      (args.size() == 1 && (args[0] == "--help" || args[0] == "-?" || args[0] == "-h" || args[0] == "/?")))
    basecap::raise(usage_text);
  std::string option = "-lr1";
  for (const std::string& arg : args) {
    if (arg.empty()) basecap::raise("empty argument not expected");
    // An option holds for every later file until the next option; options after the last file have
    // no effect.
    if (arg[0] == '-')
      option = arg;
    else
      trapped_parse(option, arg);
  }
  statistics_report();
}

int run(const std::vector<std::string>& args) {
  // Taken first, so the stack depths in the reports are measured from this frame.
  stack_base = static_cast<const char*>(__builtin_frame_address(0));
  lib::heap_init();
  start_time = previous_report = user_seconds();
  try {
    main(args);
    // Output that never arrived is no success: a full disk, a closed standard output.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::string why = reason();
      lib::throw_value(term_writer::io_error{"error writing to standard output: " + why});
    }
  } catch (const lib::thrown& e) {
    final_error_report(e.value());
    return 1;
  } catch (const std::exception& e) {
    final_error_report(basecap::standard_error(e));
    return 1;
  }
  return 0;
}

}  // namespace vexo
