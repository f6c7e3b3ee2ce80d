// Fuzzes the command-line reader: the input is the arguments, separated by NUL bytes. Any
// arguments give options or an error of printable text; the reader never exits or throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  if (size > 0) args.emplace_back();
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back().push_back(static_cast<char>(data[i]));
  }
  app::ParsedCommandLine parsed = app::parse_command_line(args);
  if (!parsed.ok() && parsed.error.empty()) std::abort();
  for (char c : parsed.error)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') std::abort();
  return 0;
}
