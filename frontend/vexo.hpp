// The command-line driver: per grammar file, the notation reader, the scanner generator and
// the parser generator of the current option, then a sentence from standard input and the
// output file; around the files, the banner, the per-file trap and the reports.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/parsers.hpp"

namespace vexo {

// Prints the scanner and the parser, reads one sentence line from `input`, scans, parses and
// prints its value, and writes both to the file named by the grammar file's name and ".m".
// Gives the printed value.
std::string use_parser(const scanners::any_scanner& scanner, const parsers::any_parser& parser,
                       const std::string& file, std::FILE* input = stdin);

// One grammar file, from its name to use_parser, with the parser generator that the option names.
void parse(const std::string& option, const std::string& file, std::FILE* input = stdin);

// The program: banner, usage, the walk over the arguments with the per-file trap, and the
// statistics report. Leaves by a thrown value when a file fails.
void main(const std::vector<std::string>& args);

// The process: starts the heap and the reports' clocks, runs main, and gives the exit status,
// writing the final error report when an error leaves main.
int run(const std::vector<std::string>& args);

// The two-line resource report on standard error.
void statistics_report();

extern const char* const usage_text;

}  // namespace vexo
