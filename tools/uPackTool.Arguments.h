// The package tool's command line:
//   orvu-pack create OUT FOLDER
//   orvu-pack create OUT --from-list LISTFILE [--base FOLDER]
//   orvu-pack list PACKAGE
//   orvu-pack extract PACKAGE -o FOLDER [MEMBER...]
//   orvu-pack verify PACKAGE
// with --code N and --progress accepted by every command, and --help / -h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZEL.SysUtils.h"

// A command line the tool cannot act on; the message says what is wrong with it.
class EPackToolUsage : public Exception {
public:
  using Exception::Exception;
};

enum class TPackCommand : uint8_t { Help, Create, List, Extract, Verify };

struct TPackToolOptions {
  TPackCommand Command = TPackCommand::Help;
  int32_t BuildCode = 0;
  bool Progress = false;                // --progress: report progress even when stderr is no terminal
  std::u16string Package;               // create: OUT; the others: PACKAGE
  std::u16string Folder;                // create: FOLDER
  std::u16string ListFile;              // create: --from-list
  std::u16string BaseFolder;            // create: --base
  std::u16string OutputFolder;          // extract: -o
  std::vector<std::u16string> Members;  // extract: the named members; empty for all
};

// Parses the arguments after the program name. Raises EPackToolUsage.
TPackToolOptions ParsePackToolArguments(const std::vector<std::u16string>& AArguments);

// A build code: decimal (-2147483648 to 2147483647) or hexadecimal after "0x" (up to
// 0xFFFFFFFF, the 32-bit pattern). Raises EPackToolUsage.
int32_t ParseBuildCode(const std::u16string& AText);

// The build code as the help shows it: "0x2CA85C53 (749231187)".
std::u16string FormatBuildCode(int32_t ACode);

std::u16string PackToolHelpText();
