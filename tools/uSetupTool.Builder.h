// Building a setup: the prebuilt setup program, a folder of setup data and a folder of
// product files become setup.exe (the program with the setup data as its resource "SETUP",
// version information from the install script and the setup data's icon) and setup.dat
// beside it. Everything is read and checked before anything is written; the two files are
// written under temporary names and put in place together at the end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "uPackTool.Console.h"
#include "uPackTool.Sources.h"

struct TSetupBuildOptions {
  std::u16string Program;    // the prebuilt setup program
  std::u16string SetupData;  // the folder of setup data
  std::u16string Product;    // the folder of product files
  std::u16string Output;     // setup.exe; the product package is named like it with ".dat"
  bool Progress = false;     // progress lines even when stderr is no terminal
};

// The setup data that goes into the "SETUP" resource: the files at the top of AFolder
// whose names end in .xml, .lng, .rtf, .png or .exe (ignoring case), each a member under its
// own name, ordered by the code units of the names. Raises EPackToolError for a missing
// folder, a link that leads nowhere, or a file that cannot be a member.
std::vector<TPackSource> CollectSetupData(const std::filesystem::path& AFolder);

// The product package's name for a setup program's: the extension replaced by ".dat".
std::u16string SetupDataFileName(const std::u16string& AProgram);

// Builds the setup; reports on the console and returns the exit code (0, or 1 when the
// install script names files that no package holds or a product file has a setup data
// file's name). Other failures raise EPackToolError naming the file.
int RunBuild(const TSetupBuildOptions& AOptions, TPackToolConsole& AConsole);
