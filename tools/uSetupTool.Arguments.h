// The setup builder's command line:
//   orvu-setup-builder build SETUP_DATA PRODUCT [-o SETUP.EXE] [--program PROGRAM] [--progress]
//   orvu-setup-builder components PRODUCT [--script INSTALL.XML [--update]]
//   orvu-setup-builder resources PROGRAM
// and --help / -h. Mistakes raise EPackToolUsage (exit code 2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TSetupBuilderCommand : uint8_t { Help, Build, Components, Resources };

struct TSetupBuilderOptions {
  TSetupBuilderCommand Command = TSetupBuilderCommand::Help;
  std::u16string SetupData;  // build
  std::u16string Product;    // build, components
  std::u16string Output;     // build: -o, default "setup.exe"
  std::u16string Program;    // build: --program; resources: PROGRAM; empty: the one beside the tool
  std::u16string Script;     // components: --script
  bool Update = false;       // components: --update
  bool Progress = false;     // build: --progress
};

// The name of the prebuilt setup program the builder looks for beside itself.
inline constexpr char16_t SetupProgramFileName[] = u"setup-program.exe";

TSetupBuilderOptions ParseSetupBuilderArguments(const std::vector<std::u16string>& AArguments);

std::u16string SetupBuilderHelpText();
