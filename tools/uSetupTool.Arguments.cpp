/*
 * Turns the setup builder's command line into TSetupBuilderOptions, raising EPackToolUsage for
 * each mistake. A first pass looks only for --help or -h before "--" and, if it finds one, returns
 * the default options, whose command is Help. The second pass takes the first word that is not an
 * option as the command and later words as positional arguments. It sets the two flags, and fills
 * the value options through the kValueOptions table. Afterwards each option given is checked
 * against the command it belongs to, the number of positional arguments is checked, and defaults
 * are filled in.
 */
#include "uSetupTool.Arguments.h"

#include "uPackTool.Arguments.h"

namespace {

// One row per option that takes a value. Field points to a member of the options, so one loop can
// fill any of them.
struct TValueOption {
  const char16_t* Long;
  const char16_t* Short;  // may be null
  std::u16string TSetupBuilderOptions::*Field;
  TSetupBuilderCommand Command;  // the one command that takes it
};

const TValueOption kValueOptions[] = {
    {u"--output", u"-o", &TSetupBuilderOptions::Output, TSetupBuilderCommand::Build},
    {u"--program", nullptr, &TSetupBuilderOptions::Program, TSetupBuilderCommand::Build},
    {u"--script", nullptr, &TSetupBuilderOptions::Script, TSetupBuilderCommand::Components},
};

// Help has no command word, so "--help" stands in for it in messages.
const char16_t* CommandName(TSetupBuilderCommand ACommand) {
  switch (ACommand) {
    case TSetupBuilderCommand::Build: return u"build";
    case TSetupBuilderCommand::Components: return u"components";
    case TSetupBuilderCommand::Resources: return u"resources";
    case TSetupBuilderCommand::Help: break;
  }
  return u"--help";
}

bool ParseCommand(const std::u16string& AWord, TSetupBuilderCommand& ACommand) {
  // Only the three command words are tried; Help is never chosen from a word.
  for (const auto command :
       {TSetupBuilderCommand::Build, TSetupBuilderCommand::Components, TSetupBuilderCommand::Resources}) {
    if (AWord != CommandName(command)) continue;
    ACommand = command;
    return true;
  }
  return false;
}

std::u16string Quoted(const std::u16string& AText) { return u"\"" + AText + u"\""; }

// A build with one positional argument gives "missing arguments: build SETUP_DATA PRODUCT"; with
// three, the third is quoted as unexpected.
void RequireCount(const std::vector<std::u16string>& APositional, size_t ACount, const char16_t* AShape) {
  if (APositional.size() < ACount) throw EPackToolUsage(u"missing arguments: " + std::u16string(AShape));
  if (APositional.size() > ACount)
    throw EPackToolUsage(u"unexpected argument " + Quoted(APositional[ACount]) + u": " + AShape);
}

}  // namespace

TSetupBuilderOptions ParseSetupBuilderArguments(const std::vector<std::u16string>& AArguments) {
  TSetupBuilderOptions options;
  // Help wins over everything else on the line, mistakes included.
  for (const auto& arg : AArguments) {
    // After "--", "-h" is an ordinary word and no longer asks for help.
    if (arg == u"--") break;
    if (arg == u"--help" || arg == u"-h") return options;
  }

  bool haveCommand = false, optionsEnded = false;
  std::vector<std::u16string> positional;
  std::vector<std::u16string> given;  // the options used, for the check against the command
  for (size_t i = 0; i < AArguments.size(); ++i) {
    const std::u16string& arg = AArguments[i];
    // A lone "-", any word not starting with '-', and every argument after "--" are taken as
    // words.
    if (optionsEnded || arg.size() < 2 || arg[0] != u'-') {
      // An empty argument has fewer than 2 characters, so it always arrives here.
      if (arg.empty()) throw EPackToolUsage(u"an empty argument was given");
      if (haveCommand) {
        positional.push_back(arg);
      } else if (ParseCommand(arg, options.Command)) {
        haveCommand = true;
      } else {
        throw EPackToolUsage(u"unknown command " + Quoted(arg) + u" (build, components, resources)");
      }
      continue;
    }
    if (arg == u"--") {
      optionsEnded = true;
      continue;
    }
    // Only long options take "=value": "--output=a.exe" gives the name "--output" and the value
    // "a.exe". "-o=x" keeps the whole text as its name and fails as unknown.
    const size_t eq = arg.rfind(u"--", 0) == 0 ? arg.find(u'=') : std::u16string::npos;
    const std::u16string name = arg.substr(0, eq);
    if (name == u"--progress" || name == u"--update") {
      if (eq != std::u16string::npos) throw EPackToolUsage(name + u" takes no value");
      (name == u"--progress" ? options.Progress : options.Update) = true;
      given.push_back(name);
      continue;
    }
    const TValueOption* option = nullptr;
    for (const auto& candidate : kValueOptions)
      if (name == candidate.Long || (candidate.Short && name == candidate.Short)) option = &candidate;
    if (!option) throw EPackToolUsage(u"unknown option " + Quoted(name));
    std::u16string& field = options.*option->Field;
    // A second use is found through the field already being filled, which works because an
    // accepted value is never empty (see the check below).
    if (!field.empty()) throw EPackToolUsage(name + u" is given twice");
    if (eq != std::u16string::npos)
      field = arg.substr(eq + 1);
    else if (i + 1 < AArguments.size())
      field = AArguments[++i];
    // Both "--output=" and a trailing "-o" leave the field empty and end here.
    if (field.empty()) throw EPackToolUsage(name + u" needs a value");
    // The long name is recorded even for -o, so the ownership check and its message use one
    // spelling.
    given.push_back(option->Long);
  }
  if (!haveCommand) throw EPackToolUsage(u"no command given");

  // Each option belongs to one command.
  for (const auto& name : given) {
    // Every option not named on the next line belongs to build: --output, --program and
    // --progress.
    TSetupBuilderCommand owner = TSetupBuilderCommand::Build;
    if (name == u"--script" || name == u"--update") owner = TSetupBuilderCommand::Components;
    // For example, "components product -o x" fails with "--output belongs to build".
    if (owner != options.Command) throw EPackToolUsage(name + u" belongs to " + CommandName(owner));
  }
  switch (options.Command) {
    case TSetupBuilderCommand::Build:
      RequireCount(positional, 2, u"build SETUP_DATA PRODUCT");
      options.SetupData = positional[0];
      options.Product = positional[1];
      // Output is filled only for build; for the other commands it stays empty.
      if (options.Output.empty()) options.Output = u"setup.exe";
      break;
    case TSetupBuilderCommand::Components:
      RequireCount(positional, 1, u"components PRODUCT");
      options.Product = positional[0];
      // --update writes into the script, so it has nothing to write into without --script.
      if (options.Update && options.Script.empty()) throw EPackToolUsage(u"--update needs --script");
      break;
    case TSetupBuilderCommand::Resources:
      RequireCount(positional, 1, u"resources PROGRAM");
      // The resources command's argument goes to Program. --program belongs to build, so the two
      // cannot both be given.
      options.Program = positional[0];
      break;
    case TSetupBuilderCommand::Help: break;
  }
  return options;
}

// The default program's name is joined in from SetupProgramFileName, so the text always matches
// the file the builder looks for.
std::u16string SetupBuilderHelpText() {
  return u"Usage: orvu-setup-builder COMMAND [OPTIONS] ARGUMENTS\n"
         u"Builds setup.exe and setup.dat from the prebuilt setup program, a folder of setup\n"
         u"data and a folder of product files.\n"
         u"\n"
         u"Commands:\n"
         u"  build SETUP_DATA PRODUCT [-o SETUP.EXE] [--program PROGRAM] [--progress]\n"
         u"      writes SETUP.EXE (default setup.exe) and, beside it, the product package\n"
         u"      named like it with .dat (setup.dat). SETUP.EXE is the setup program with\n"
         u"      - the setup data as its resource \"SETUP\": the files at the top of SETUP_DATA\n"
         u"        ending in .xml, .lng, .rtf, .png or .exe, Install.xml among them;\n"
         u"      - version information from Install.xml (ProductName, ProductVersion,\n"
         u"        Publisher);\n"
         u"      - SETUP_DATA/setup.ico as its icon, when there is one.\n"
         u"      The .dat holds every file below PRODUCT. A file the install script's\n"
         u"      Components name that neither PRODUCT nor the setup data holds is an\n"
         u"      error, and nothing is written; a product file no component names is a\n"
         u"      warning. The program is " +
         std::u16string(SetupProgramFileName) +
         u" beside this tool unless\n"
         u"      --program names another.\n"
         u"  components PRODUCT [--script INSTALL.XML [--update]]\n"
         u"      prints a <Components> list with an entry \"$DEST\\<file>\" for every file below\n"
         u"      PRODUCT; with --script, the script's own entries for a file are kept as\n"
         u"      they are (and those for files PRODUCT lacks, with a warning); --update\n"
         u"      writes the list into the script instead of printing it.\n"
         u"  resources PROGRAM\n"
         u"      lists the resources of a Windows program: type, name, language, size and\n"
         u"      where the bytes lie in the file.\n"
         u"\n"
         u"Options:\n"
         u"  -o, --output F   build: the setup program to write (default setup.exe)\n"
         u"  --program P      build: the prebuilt setup program to start from\n"
         u"  --progress       build: report progress on stderr even when it is not a terminal\n"
         u"  --script S       components: the install script whose entries are kept\n"
         u"  --update         components: write the list into the script\n"
         u"  -h, --help       show this text\n"
         u"  --               end of options\n"
         u"\n"
         u"Exit status: 0 success, 1 failure, 2 usage error.\n";
}
