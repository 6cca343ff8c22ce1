/*
 * Runs vexo on the arguments after the program name and exits with its status.
 */
#include <string>
#include <vector>

#include "frontend/vexo.hpp"

int main(int argc, char** argv) { return vexo::run(std::vector<std::string>(argv + 1, argv + argc)); }
