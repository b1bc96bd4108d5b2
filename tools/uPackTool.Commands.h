// The package tool's commands. RunPackTool is the whole program after the arguments have
// been turned into UTF-16: it never raises, it reports on the console and returns the
// exit code (0 success, 1 failure, 2 usage error).
#pragma once

#include <string>
#include <vector>

#include "uPackTool.Arguments.h"
#include "uPackTool.Console.h"
#include "uPackTool.Sources.h"

int RunPackTool(const std::vector<std::u16string>& AArguments, TPackToolConsole& AConsole);

// Each raises EPackToolError (or the stream and package errors) on failure and returns
// the exit code otherwise.
int RunCreate(const TPackToolOptions& AOptions, TPackToolConsole& AConsole);
int RunList(const TPackToolOptions& AOptions, TPackToolConsole& AConsole);
int RunExtract(const TPackToolOptions& AOptions, TPackToolConsole& AConsole);
int RunVerify(const TPackToolOptions& AOptions, TPackToolConsole& AConsole);

// Raises EPackToolError naming the source unless every member name is one that extraction
// accepts and no two collide.
void CheckSources(const std::vector<TPackSource>& ASources);

struct TPackResult {
  int64_t Members = 0;
  int64_t MemberBytes = 0;  // the members' bytes, unpacked
  int64_t PackedBytes = 0;  // the package file's size (-1 when it cannot be read back)
};

// The package as create writes it: the sources checked, added in their order (progress,
// unless AProgress is null: "adding files", then "compressing"), the file written. Raises
// EPackToolError naming the file that failed, or the package when writing it fails.
TPackResult WritePackage(const std::u16string& APackage, const std::vector<TPackSource>& ASources, int32_t ABuildCode,
                         TPackToolProgress* AProgress);
