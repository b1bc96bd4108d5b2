#include "uPackTool.Arguments.h"

#include <cstdio>

#include "uInstaller.Package.h"

namespace {

struct TValueOption {
  const char16_t* Long;
  const char16_t* Short;  // may be null
  std::u16string TPackToolOptions::*Field;
};

const TValueOption kValueOptions[] = {
    {u"--from-list", nullptr, &TPackToolOptions::ListFile},
    {u"--base", nullptr, &TPackToolOptions::BaseFolder},
    {u"--output", u"-o", &TPackToolOptions::OutputFolder},
};

bool ParseCommand(const std::u16string& AWord, TPackCommand& ACommand) {
  if (AWord == u"create") ACommand = TPackCommand::Create;
  else if (AWord == u"list") ACommand = TPackCommand::List;
  else if (AWord == u"extract") ACommand = TPackCommand::Extract;
  else if (AWord == u"verify") ACommand = TPackCommand::Verify;
  else return false;
  return true;
}

std::u16string Quoted(const std::u16string& AText) { return u"\"" + AText + u"\""; }

void RequireCount(const std::vector<std::u16string>& APositional, size_t ACount, const char16_t* AShape) {
  if (APositional.size() < ACount) throw EPackToolUsage(u"missing arguments: " + std::u16string(AShape));
  if (APositional.size() > ACount)
    throw EPackToolUsage(u"unexpected argument " + Quoted(APositional[ACount]) + u": " + AShape);
}

// Checks what the command takes and moves the positional arguments into place.
void Settle(TPackToolOptions& AOptions, std::vector<std::u16string>& APositional) {
  for (const auto& argument : APositional)
    if (argument.empty()) throw EPackToolUsage(u"an empty file name was given");
  const bool create = AOptions.Command == TPackCommand::Create;
  if (!create && !AOptions.ListFile.empty()) throw EPackToolUsage(u"--from-list belongs to create");
  if (!create && !AOptions.BaseFolder.empty()) throw EPackToolUsage(u"--base belongs to create");
  if (AOptions.Command != TPackCommand::Extract && !AOptions.OutputFolder.empty())
    throw EPackToolUsage(u"-o belongs to extract");

  switch (AOptions.Command) {
    case TPackCommand::Help: break;
    case TPackCommand::Create:
      if (AOptions.ListFile.empty()) {
        if (!AOptions.BaseFolder.empty()) throw EPackToolUsage(u"--base needs --from-list");
        RequireCount(APositional, 2, u"create OUT FOLDER");
        AOptions.Folder = APositional[1];
      } else {
        RequireCount(APositional, 1, u"create OUT --from-list LISTFILE (no FOLDER with a list)");
      }
      AOptions.Package = APositional[0];
      break;
    case TPackCommand::List:
    case TPackCommand::Verify:
      RequireCount(APositional, 1,
                   AOptions.Command == TPackCommand::List ? u"list PACKAGE" : u"verify PACKAGE");
      AOptions.Package = APositional[0];
      break;
    case TPackCommand::Extract:
      if (APositional.empty()) throw EPackToolUsage(u"missing arguments: extract PACKAGE -o FOLDER [MEMBER...]");
      if (AOptions.OutputFolder.empty()) throw EPackToolUsage(u"extract needs the target folder: -o FOLDER");
      AOptions.Package = APositional[0];
      AOptions.Members.assign(APositional.begin() + 1, APositional.end());
      break;
  }
}

}  // namespace

int32_t ParseBuildCode(const std::u16string& AText) {
  const std::u16string bad = u"invalid build code " + Quoted(AText) +
                             u": give a decimal number or 0x and up to 8 hexadecimal digits";
  size_t i = 0;
  const bool negative = !AText.empty() && AText[0] == u'-';
  if (negative || (!AText.empty() && AText[0] == u'+')) i = 1;
  const bool hex = AText.size() > i + 1 && AText[i] == u'0' && (AText[i + 1] == u'x' || AText[i + 1] == u'X');
  if (hex) {
    if (negative || i != 0) throw EPackToolUsage(bad);
    i = 2;
  }
  if (i >= AText.size()) throw EPackToolUsage(bad);
  uint64_t value = 0;
  for (; i < AText.size(); ++i) {
    const char16_t c = AText[i];
    int digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else throw EPackToolUsage(bad);
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFull) throw EPackToolUsage(bad);
  }
  if (hex) return static_cast<int32_t>(static_cast<uint32_t>(value));
  if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) throw EPackToolUsage(bad);
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

std::u16string FormatBuildCode(int32_t ACode) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(static_cast<uint32_t>(ACode)));
  return Utf8ToU16(hex) + u" (" + IntToStr(ACode) + u")";
}

TPackToolOptions ParsePackToolArguments(const std::vector<std::u16string>& AArguments) {
  TPackToolOptions options;
  options.BuildCode = ORVUPackageBuildCode;
  bool haveCommand = false, haveCode = false, optionsEnded = false;
  std::vector<std::u16string> positional;

  // Help wins over everything else on the line, mistakes included.
  for (const auto& arg : AArguments) {
    if (arg == u"--") break;
    if (arg == u"--help" || arg == u"-h") return options;
  }

  for (size_t i = 0; i < AArguments.size(); ++i) {
    const std::u16string& arg = AArguments[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != u'-') {
      if (!haveCommand) {
        if (!ParseCommand(arg, options.Command))
          throw EPackToolUsage(u"unknown command " + Quoted(arg) + u" (create, list, extract, verify)");
        haveCommand = true;
      } else {
        positional.push_back(arg);
      }
      continue;
    }
    if (arg == u"--") {
      optionsEnded = true;
      continue;
    }
    if (arg == u"--progress") {
      options.Progress = true;
      continue;
    }
    // The options that take a value: "--name VALUE" or "--name=VALUE".
    const size_t eq = arg.rfind(u"--", 0) == 0 ? arg.find(u'=') : std::u16string::npos;
    const std::u16string name = arg.substr(0, eq);
    auto takeValue = [&]() -> std::u16string {
      if (eq != std::u16string::npos) return arg.substr(eq + 1);
      if (i + 1 >= AArguments.size()) throw EPackToolUsage(name + u" needs a value");
      return AArguments[++i];
    };
    if (name == u"--code") {
      if (haveCode) throw EPackToolUsage(u"--code is given twice");
      options.BuildCode = ParseBuildCode(takeValue());
      haveCode = true;
      continue;
    }
    bool known = false;
    for (const auto& option : kValueOptions) {
      if (name != option.Long && !(option.Short && name == option.Short)) continue;
      std::u16string& field = options.*option.Field;
      if (!field.empty()) throw EPackToolUsage(name + u" is given twice");
      field = takeValue();
      if (field.empty()) throw EPackToolUsage(name + u" needs a value");
      known = true;
      break;
    }
    if (!known) throw EPackToolUsage(u"unknown option " + Quoted(name));
  }

  if (!haveCommand) throw EPackToolUsage(u"no command given");
  Settle(options, positional);
  return options;
}

std::u16string PackToolHelpText() {
  return u"Usage: orvu-pack COMMAND [OPTIONS] ARGUMENTS\n"
         u"Builds, lists, extracts and checks IPK4 setup packages.\n"
         u"\n"
         u"Commands:\n"
         u"  create OUT FOLDER             pack every file below FOLDER into OUT\n"
         u"  create OUT --from-list LIST [--base FOLDER]\n"
         u"                                pack the files that LIST names into OUT\n"
         u"  list PACKAGE                  show each member's size and name, and the total\n"
         u"  extract PACKAGE -o FOLDER [MEMBER...]\n"
         u"                                write all members, or the named ones, below FOLDER\n"
         u"  verify PACKAGE                check the header, the checksum and the file table\n"
         u"\n"
         u"Options:\n"
         u"  --code N        the build code the package is scrambled with: decimal, or\n"
         u"                  hexadecimal after 0x (the 32-bit pattern). The installer reads\n"
         u"                  only packages made with its own code, the default:\n"
         u"                  " + FormatBuildCode(ORVUPackageBuildCode) + u"\n"
         u"  -o, --output F  extract: the target folder (created when missing)\n"
         u"  --from-list L   create: take the members from the list file L\n"
         u"  --base F        create: the folder that relative paths in the list start from\n"
         u"                  (default: the list file's own folder)\n"
         u"  --progress      report progress on stderr even when it is not a terminal\n"
         u"  -h, --help      show this text\n"
         u"  --              end of options\n"
         u"\n"
         u"Member names are relative paths with backslashes (Data\\Skins\\Dark.png). From a\n"
         u"FOLDER, every file below it is added, ordered by the UTF-16 code units of its\n"
         u"member name; the same input always gives the same bytes. A list file is UTF-8 text\n"
         u"with one member per line, added in list order:\n"
         u"  Data\\Readme.txt              a path relative to the base; the member name is\n"
         u"                                the path with backslashes\n"
         u"  Docs\\Licence.txt=/abs/LICENSE a member name, '=', and a path (relative to the\n"
         u"                                base, or absolute); the first '=' splits\n"
         u"Names and paths may use / or \\; names are stored with \\. Empty lines and lines\n"
         u"starting with # are skipped.\n"
         u"\n"
         u"Names that could write outside the target folder (absolute paths, drive letters,\n"
         u"'..', empty components) or that Windows cannot hold are refused by create and\n"
         u"by extract; extract then writes nothing and names the refused members.\n"
         u"\n"
         u"Exit status: 0 success, 1 failure, 2 usage error.\n";
}
