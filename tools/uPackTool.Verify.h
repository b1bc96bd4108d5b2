// Checks a package file in detail: where the reader only says "Package was corrupted",
// this names each thing that is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZEL.Classes.Streams.h"

struct TPackageCheck {
  std::vector<std::u16string> Problems;  // empty when the package is sound
  int32_t MemberCount = 0;
  int64_t BodySize = 0;
  uint32_t Checksum = 0;
};

// Reads the package from the stream's position: the header, the body's length and
// checksum after unpacking with the build code's key, and the file table, whose every
// entry must be whole and lie inside the member data before the table, with a member name
// the reader takes (IsValidMemberName) and used once, ignoring case.
TPackageCheck CheckPackage(TStream& AStream, int32_t ABuildCode);
