/*
 * Carries out the setup builder's commands behind RunSetupBuilder, which parses the arguments and
 * dispatches to help, components, resources or build. The components command collects and checks
 * the product folder's members and may load the install script. It then either prints a fresh
 * Components list or rewrites the script's own list through a temporary file. The resources
 * command parses the program's resource table and prints one row per resource. The build command
 * fills the build options, falling back to the prebuilt program beside the tool, and hands over to
 * RunBuild; every failure a command raises is caught in RunSetupBuilder and reported as one
 * console line.
 */
#include "uSetupTool.Commands.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "ZEL.Classes.Streams.h"
#include "uInstaller.Engine.Script.h"
#include "uPackTool.Commands.h"
#include "uPackTool.Names.h"
#include "uSetupTool.Builder.h"
#include "uSetupTool.Components.h"
#include "uSetupTool.PEImage.h"
#include "uSetupTool.Resources.h"

namespace fs = std::filesystem;

namespace {

// The prefix of every error and warning line the commands write to the console.
constexpr char16_t kTool[] = u"orvu-setup-builder: ";
// The indentation of a printed list: Components inside <Install><product>.
constexpr char kListIndent[] = "    ";

// The whole file as raw bytes, with no decoding, so that the Components edit works on the script's
// exact text and writes the rest of it back unchanged.
std::string FileText(const std::u16string& AFileName) {
  TMemoryStream stream;
  stream.LoadFromFile(AFileName);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// Only a UTF-8 text script is edited in place: the binary form and UTF-16 text are not.
void RequireUtf8Text(const std::u16string& AScript, const std::string& AText) {
  // rfind with position 0 matches only at the very start, so a leading UTF-8 byte order mark is
  // skipped, then blanks; the first remaining byte must be '<', and an empty or all-blank text is
  // refused as well.
  size_t at = AText.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (at < AText.size() && (AText[at] == ' ' || AText[at] == '\t' || AText[at] == '\r' || AText[at] == '\n')) ++at;
  if (at >= AText.size() || AText[at] != '<')
    throw EPackToolError(AScript + u": only an install script in UTF-8 text can be updated");
}

// Numeric types 1 to 24 that have a name in the table print as that name; the gaps (0, 13, 15,
// 18), named types and numbers past the table fall back to AType.Text().
std::u16string TypeText(const TResourceId& AType) {
  static const char16_t* const kNames[] = {nullptr,   u"CURSOR",       u"BITMAP",       u"ICON", u"MENU",
                                           u"DIALOG", u"STRING",       u"FONTDIR",      u"FONT", u"ACCELERATOR",
                                           u"RCDATA", u"MESSAGETABLE", u"GROUP_CURSOR", nullptr, u"GROUP_ICON",
                                           nullptr,   u"VERSION",      u"DLGINCLUDE",   nullptr, u"PLUGPLAY",
                                           u"VXD",    u"ANICURSOR",    u"ANIICON",      u"HTML", u"MANIFEST"};
  if (!AType.IsName() && AType.Number < std::size(kNames) && kNames[AType.Number]) return kNames[AType.Number];
  return AType.Text();
}

// Pads to AWidth and always adds one separating space; a wider text is not cut, so its row shifts.
// Padded(u"abc", 5) gives "abc" plus three spaces, and with ARight two spaces, "abc" and one
// space.
std::u16string Padded(std::u16string AText, size_t AWidth, bool ARight = false) {
  if (AText.size() >= AWidth) return AText + u" ";
  const std::u16string pad(AWidth - AText.size(), u' ');
  return (ARight ? pad + AText : AText + pad) + u" ";
}

// Upper-case hex with at least ADigits digits after "0x": HexText(0x409, 4) gives "0x0409".
// Twenty-four chars hold "0x", sixteen digits and the terminator.
std::u16string HexText(uint64_t AValue, int ADigits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", ADigits, static_cast<unsigned long long>(AValue));
  return Utf8ToU16(text);
}

}  // namespace

int RunComponents(const TSetupBuilderOptions& AOptions, TPackToolConsole& AConsole) {
  std::vector<TPackSource> sources = CollectFolder(ToPath(AOptions.Product), {});
  CheckSources(sources);
  std::vector<std::u16string> product;
  for (const auto& source : sources) product.push_back(source.Name);

  TInstallerScript script;
  std::string text;
  if (!AOptions.Script.empty()) {
    try {
      // Open failures pass through unchanged so their own message reaches the console; any other
      // load error gets the script's name in front.
      script.LoadFromXML(AOptions.Script);
    } catch (const EFOpenError&) {
      throw;
    } catch (const Exception& e) {
      throw EPackToolError(AOptions.Script + u": " + e.Message());
    }
    // The script is read twice: its entries come from the parsed form, while the edit needs the
    // original bytes.
    text = FileText(AOptions.Script);
  }
  const TInstallerScript* kept = AOptions.Script.empty() ? nullptr : &script;

  TComponentsList list;
  if (AOptions.Update) {
    // With no script the text is empty, so RequireUtf8Text refuses an update before anything is
    // written.
    RequireUtf8Text(AOptions.Script, text);
    TComponentsPlace place;
    try {
      place = FindComponentsElement(text);
    } catch (const EComponentsError& e) {
      throw EPackToolError(AOptions.Script + u": " + e.Message());
    }
    // The list takes the found element's indentation and the text's line break so it matches the
    // lines around it.
    list = MakeComponentsList(kept, product, place.Indent, place.LineBreak);
    const std::string updated = PutComponentsElement(text, place, list.Element);
    // The updated text goes to a ".partial" file first and only then replaces the script, so a
    // failed write leaves the script as it was; the inner block closes the stream before the
    // replacement.
    const std::u16string partial = AOptions.Script + u".partial";
    {
      TZELFileStream file(partial, TZELFileStream::TFileAccess::Create);
      file.WriteBuffer(updated.data(), static_cast<int64_t>(updated.size()));
    }
    if (!ZELPlatform::ReplaceFileWith(partial, AOptions.Script)) {
      ZELPlatform::EraseFile(partial);
      throw EPackToolError(AOptions.Script + u": cannot replace the file with the updated one");
    }
    AConsole.Out(AOptions.Script + u": Components list of " + IntToStr(static_cast<int64_t>(list.Added + list.Kept)) +
                 u" entries written (" + IntToStr(static_cast<int64_t>(list.Added)) + u" new, " +
                 IntToStr(static_cast<int64_t>(list.Kept)) + u" kept)\n");
  } else {
    // The printed list uses kListIndent and "\n" so it fits inside <Install><product>; its first
    // line gets the indentation here, the later lines get it from MakeComponentsList.
    list = MakeComponentsList(kept, product, kListIndent, "\n");
    AConsole.Out(Utf8ToU16(kListIndent + list.Element + "\n"));
  }
  // Kept entries the product lacks are only warned about; the exit code stays 0.
  for (const auto& name : list.KeptMissing)
    AConsole.Err(kTool + std::u16string(u"warning: ") + AOptions.Script + u" names the component file \"" +
                 DisplayName(name) + u"\", which the product folder " + AOptions.Product + u" lacks\n");
  return 0;
}

int RunResources(const TSetupBuilderOptions& AOptions, TPackToolConsole& AConsole) {
  TMemoryStream stream;
  stream.LoadFromFile(AOptions.Program);
  TResourceTable table;
  try {
    // The whole program is loaded into memory; image and resource table errors are both reported
    // with the program's name in front.
    const TPEImage image(std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.Size()));
    table = TResourceTable::Read(image);
  } catch (const EPEImageError& e) {
    throw EPackToolError(AOptions.Program + u": " + e.Message());
  } catch (const EResourceTableError& e) {
    throw EPackToolError(AOptions.Program + u": " + e.Message());
  }
  std::u16string text = Padded(u"type", 12) + Padded(u"name", 16) + Padded(u"language", 8) +
                        Padded(u"bytes", 10, true) + u"file offset\n";
  // One row per resource: type, name, language as four hex digits, data size right-aligned, and
  // the file offset as eight hex digits.
  for (const TResource& item : table.Items())
    text += Padded(TypeText(item.Type), 12) + Padded(DisplayName(item.Name.Text()), 16) +
            Padded(HexText(item.Language, 4), 8) + Padded(IntToStr(static_cast<int64_t>(item.Data.size())), 10, true) +
            HexText(item.FileOffset, 8) + u"\n";
  AConsole.Out(text);
  return 0;
}

int RunSetupBuilder(const std::vector<std::u16string>& AArguments, TPackToolConsole& AConsole,
                    const std::u16string& AToolFolder) {
  TSetupBuilderOptions options;
  try {
    // A usage error returns 2 before any command runs.
    options = ParseSetupBuilderArguments(AArguments);
  } catch (const EPackToolUsage& e) {
    AConsole.Err(kTool + e.Message() + u"\nTry 'orvu-setup-builder --help'.\n");
    return 2;
  }
  try {
    // Every case returns, so reaching the end of the function means an exception was reported,
    // which gives 1.
    switch (options.Command) {
      case TSetupBuilderCommand::Help: AConsole.Out(SetupBuilderHelpText()); return 0;
      case TSetupBuilderCommand::Components: return RunComponents(options, AConsole);
      case TSetupBuilderCommand::Resources: return RunResources(options, AConsole);
      case TSetupBuilderCommand::Build: {
        TSetupBuildOptions build{options.Program, options.SetupData, options.Product, options.Output, options.Progress};
        // With no --program, the prebuilt program is looked for in AToolFolder; is_regular_file
        // with an error_code does not throw, so a path that cannot be examined counts as absent.
        if (build.Program.empty()) {
          build.Program = PathText(ToPath(AToolFolder) / ToPath(SetupProgramFileName));
          std::error_code ec;
          if (!fs::is_regular_file(ToPath(build.Program), ec))
            throw EPackToolError(u"the prebuilt setup program " + build.Program +
                                 u" is not beside this tool; name one with --program");
        }
        return RunBuild(build, AConsole);
      }
    }
  } catch (const EPackToolError& e) {
    AConsole.Err(kTool + e.Message() + u"\n");
  } catch (const EFOpenError& e) {
    AConsole.Err(kTool + e.Message() + u"\n");
  } catch (const EFCreateError& e) {
    AConsole.Err(kTool + e.Message() + u"\n");
  } catch (const Exception& e) {
    AConsole.Err(kTool + e.Message() + u"\n");
  } catch (const std::bad_alloc&) {
    AConsole.Err(kTool + std::u16string(u"out of memory\n"));
  } catch (const std::exception& e) {
    AConsole.Err(kTool + Utf8ToU16(e.what()) + u"\n");
  }
  return 1;
}
