// A small reader of zip archives for the tests, independent of the writer: it walks the
// central directory, inflates each entry with zlib and checks its CRC-32.
#pragma once

#include <map>
#include <string>

// Entry name -> contents; throws std::runtime_error on any inconsistency.
std::map<std::string, std::string> ReadZipArchive(const std::string& ABytes);
