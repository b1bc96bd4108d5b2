// The setup builder's commands. RunSetupBuilder is the whole program after the arguments
// have been turned into UTF-16: it never raises, it reports on the console and returns the
// exit code (0 success, 1 failure, 2 usage error). AToolFolder is the folder of the tool's
// own file, where build looks for the prebuilt setup program unless --program names one.
#pragma once

#include <string>
#include <vector>

#include "uPackTool.Console.h"
#include "uSetupTool.Arguments.h"

int RunSetupBuilder(const std::vector<std::u16string>& AArguments, TPackToolConsole& AConsole,
                    const std::u16string& AToolFolder);

// Each raises EPackToolError (or the stream errors) on failure and returns the exit code.
int RunComponents(const TSetupBuilderOptions& AOptions, TPackToolConsole& AConsole);
int RunResources(const TSetupBuilderOptions& AOptions, TPackToolConsole& AConsole);
