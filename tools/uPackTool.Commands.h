// The package tool's commands. RunPackTool is the whole program after the arguments have
// been turned into UTF-16: it never raises, it reports on the console and returns the
// exit code (0 success, 1 failure, 2 usage error).
#pragma once

#include <string>
#include <vector>

#include "uPackTool.Arguments.h"
#include "uPackTool.Console.h"

int RunPackTool(const std::vector<std::u16string>& AArguments, TPackToolConsole& AConsole);

// Each raises EPackToolError (or the stream and package errors) on failure and returns
// the exit code otherwise.
int RunCreate(const TPackToolOptions& AOptions, TPackToolConsole& AConsole);
int RunList(const TPackToolOptions& AOptions, TPackToolConsole& AConsole);
int RunExtract(const TPackToolOptions& AOptions, TPackToolConsole& AConsole);
int RunVerify(const TPackToolOptions& AOptions, TPackToolConsole& AConsole);
