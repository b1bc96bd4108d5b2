/*
 * Builds setup.exe and the product package beside it. Plan reads and checks everything before
 * anything is written: the setup program's image and resources, the output location, the setup
 * data files at the top of their folder, the product files, and Install.xml, which yields the
 * version information and the components check. It also reads an optional setup.ico. RunBuild
 * stops if components are missing or shadowed, and warns about product files no component names.
 * It then packs the setup data into the program's "SETUP" resource, sets the version information
 * and the icon, and writes the program and the product package under ".partial" names. Both are
 * moved into place only at the end. TPartialFiles erases whatever is still partial when RunBuild
 * leaves early.
 */
#include "uSetupTool.Builder.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "ZEL.Classes.Streams.h"
#include "uInstaller.Engine.Script.h"
#include "uInstaller.Package.h"
#include "uPackTool.Commands.h"
#include "uPackTool.Names.h"
#include "uSetupTool.Components.h"
#include "uSetupTool.Icon.h"
#include "uSetupTool.PEImage.h"
#include "uSetupTool.Resources.h"
#include "uSetupTool.VersionInfo.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kTool[] = u"orvu-setup-builder";
constexpr char16_t kScriptName[] = u"Install.xml";
constexpr char16_t kIconName[] = u"setup.ico";
constexpr char16_t kSetupResource[] = u"SETUP";
// Unnamed product files are listed one by one up to this many.
constexpr size_t kWarningsListed = 10;

[[noreturn]] void Fail(const fs::path& APath, const std::u16string& AProblem) {
  throw EPackToolError(PathText(APath) + u": " + AProblem);
}

// Only A to Z are folded, independent of any locale, so "INSTALL.XML" and "Install.xml" compare
// equal.
std::u16string AsciiLower(std::u16string AText) {
  for (char16_t& c : AText)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return AText;
}

bool IsSetupDataName(const std::u16string& AName) {
  const std::u16string name = AsciiLower(AName);
  for (const std::u16string extension : {u".xml", u".lng", u".rtf", u".png", u".exe"})
    if (name.size() > extension.size() && name.ends_with(extension)) return true;
  return false;
}

std::u16string Plural(int64_t ACount, const char16_t* AWord) {
  return IntToStr(ACount) + u" " + AWord + (ACount == 1 ? u"" : u"s");
}

std::u16string Quoted(const std::u16string& AName) {
  std::u16string text(1, u'"');
  text += DisplayName(AName);
  text += u'"';
  return text;
}

std::vector<uint8_t> ReadFileBytes(const std::u16string& AFileName) {
  TMemoryStream stream;
  stream.LoadFromFile(AFileName);
  // The whole file is read into memory.
  return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

fs::path Canonical(const fs::path& APath) {
  std::error_code ec;
  // weakly_canonical resolves the part of the path that exists and keeps the rest as written, so
  // an output not created yet still compares properly. On any error the path is used as given.
  fs::path result = fs::weakly_canonical(fs::absolute(APath, ec), ec);
  return ec ? APath : result;
}

// What the build writes, all of it read and checked.
struct TSetupPlan {
  std::optional<TPEImage> Image;
  TResourceTable Resources;
  std::vector<TPackSource> SetupData;
  std::vector<TPackSource> Product;
  std::vector<uint8_t> VersionInfo;
  std::u16string VersionText;
  std::vector<TIconImage> Icon;  // empty: the program's own icon stays
  std::u16string DataFile;
  TComponentsCheck Components;
};

// The program, read and checked: every problem names the file.
void ReadProgram(const std::u16string& AProgram, TSetupPlan& APlan) {
  try {
    // Errors from the image and from its resources both become EPackToolError naming the program.
    APlan.Image.emplace(ReadFileBytes(AProgram));
    APlan.Resources = TResourceTable::Read(*APlan.Image);
  } catch (const EPEImageError& e) {
    Fail(ToPath(AProgram), e.Message());
  } catch (const EResourceTableError& e) {
    Fail(ToPath(AProgram), e.Message());
  }
}

void CheckOutput(const TSetupBuildOptions& AOptions, const TSetupPlan& APlan) {
  const fs::path output = Canonical(ToPath(AOptions.Output));
  // A name ending in a separator has an empty file name.
  if (output.filename().empty() || fs::is_directory(output))
    Fail(output, u"the output must be a file name, not a folder");
  for (const auto& [folder, what] : {std::pair{AOptions.Product, u"product"}, {AOptions.SetupData, u"setup data"}})
    if (PathIsInside(output, Canonical(ToPath(folder))))
      Fail(output, u"the output must not lie in the " + std::u16string(what) +
                       u" folder, where the next build would take it in");
  std::error_code ec;
  // With an error code, equivalent gives false when a path does not exist yet, so a first build
  // passes; only an existing file that is the program itself fails.
  if (fs::equivalent(ToPath(AOptions.Program), ToPath(AOptions.Output), ec) ||
      fs::equivalent(ToPath(AOptions.Program), ToPath(APlan.DataFile), ec))
    Fail(output, u"the output would replace the setup program it is built from");
}

// The install script (version information, the Components checked) and the icon.
void ReadSetupData(const TSetupBuildOptions& AOptions, TSetupPlan& APlan) {
  const fs::path folder = ToPath(AOptions.SetupData);
  // "install.xml" or any other case spelling counts as the script.
  const auto script = std::find_if(APlan.SetupData.begin(), APlan.SetupData.end(),
                                   [](const TPackSource& A) { return AsciiLower(A.Name) == AsciiLower(kScriptName); });
  if (script == APlan.SetupData.end()) Fail(folder, u"the setup data has no install script Install.xml");
  const std::u16string scriptPath = PathText(script->Path);
  TInstallerScript installScript;
  try {
    installScript.LoadFromXML(scriptPath);
    const TSetupVersionInfo info = MakeSetupVersionInfo(installScript, PathText(ToPath(AOptions.Output).filename()));
    APlan.VersionInfo = VersionInfoResource(info);
    APlan.VersionText = info.Value("ProductName") + u" " + info.Value("ProductVersion");
  } catch (const EFOpenError&) {
    throw;
  } catch (const Exception& e) {
    Fail(script->Path, e.Message());
  }

  std::vector<std::u16string> product, setupData;
  for (const auto& source : APlan.Product) product.push_back(source.Name);
  for (const auto& source : APlan.SetupData) setupData.push_back(source.Name);
  // Only the member names are compared; the paths play no part in the components check.
  APlan.Components = CheckComponents(installScript, product, setupData);

  std::error_code ec;
  // setup.ico is not among the setup data extensions, so it needs a scan of its own. If several
  // spellings of the name exist, the last one listed wins.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (AsciiLower(PathText(entry.path().filename())) != kIconName || !entry.is_regular_file(ec)) continue;
    try {
      APlan.Icon = ReadIconFile(ReadFileBytes(PathText(entry.path())));
    } catch (const EIconFileError& e) {
      Fail(entry.path(), e.Message());
    }
  }
}

TSetupPlan Plan(const TSetupBuildOptions& AOptions) {
  TSetupPlan plan;
  // DataFile is set first because CheckOutput compares the program against it.
  plan.DataFile = SetupDataFileName(AOptions.Output);
  ReadProgram(AOptions.Program, plan);
  CheckOutput(AOptions, plan);
  plan.SetupData = CollectSetupData(ToPath(AOptions.SetupData));
  CheckSources(plan.SetupData);
  plan.Product = CollectFolder(ToPath(AOptions.Product), ToPath(plan.DataFile));
  CheckSources(plan.Product);
  // Must come after both collections, since the components check and the script lookup use their
  // names.
  ReadSetupData(AOptions, plan);
  return plan;
}

void Warn(TPackToolConsole& AConsole, const TSetupBuildOptions& AOptions, const std::vector<std::u16string>& AUnnamed) {
  // At most ten are listed and the rest are counted: 13 unnamed files give ten warnings and "and 3
  // more files".
  for (size_t i = 0; i < AUnnamed.size() && i < kWarningsListed; ++i)
    AConsole.Err(std::u16string(kTool) + u": warning: " + AOptions.Product + u": no component of Install.xml names " +
                 Quoted(AUnnamed[i]) + u"; it is packed but not installed\n");
  if (AUnnamed.size() > kWarningsListed)
    AConsole.Err(std::u16string(kTool) + u": warning: " + AOptions.Product + u": and " +
                 Plural(static_cast<int64_t>(AUnnamed.size() - kWarningsListed), u"more file") +
                 u" that no component names\n");
}

// Files written under temporary names, removed again unless the build completes.
class TPartialFiles {
public:
  TPartialFiles() = default;
  TPartialFiles(const TPartialFiles&) = delete;
  TPartialFiles& operator=(const TPartialFiles&) = delete;
  // After PutInPlace the list is empty, so a completed build keeps its files; an early exit erases
  // every name still held.
  ~TPartialFiles() {
    for (const auto& file : FFiles) ZELPlatform::EraseFile(file);
  }
  std::u16string Add(const std::u16string& AFinal) {
    // "setup.exe" is written as "setup.exe.partial".
    FFiles.push_back(AFinal + u".partial");
    return FFiles.back();
  }
  // The finals are paired by index with the first names added, so the Add calls must come in the
  // same order. Files added later, such as the setup data package, are not moved. If one replace
  // fails, the list is not cleared and the destructor erases the partial names.
  void PutInPlace(const std::vector<std::u16string>& AFinals) {
    for (size_t i = 0; i < AFinals.size(); ++i)
      if (!ZELPlatform::ReplaceFileWith(FFiles[i], AFinals[i]))
        Fail(ToPath(AFinals[i]), u"cannot replace the file with the new one");
    FFiles.clear();
  }

private:
  std::vector<std::u16string> FFiles;
};

// One version resource: the program's own name and language for it, else 1 in U.S. English.
void PutVersionInfo(TResourceTable& ATable, std::vector<uint8_t> AData) {
  const TResourceId type = TResourceId::Of(ResourceType::Version);
  std::optional<TResourceId> kept;
  std::vector<TResourceId> others;
  // The first version resource keeps its name; every version resource with another name is
  // removed, so one remains.
  for (const TResource& item : ATable.Items()) {
    if (item.Type != type) continue;
    if (!kept)
      kept = item.Name;
    else if (item.Name != *kept)
      others.push_back(item.Name);
  }
  for (const auto& name : others) ATable.Remove(type, name);
  // With names 1 and 2 present, 2 is removed and 1 receives the data. With none present, name 1 is
  // used.
  ATable.Set(type, kept.value_or(TResourceId::Of(1)), std::move(AData));
}

}  // namespace

// Only the folder's top level is read, so setup data members are plain file names without folders.
std::vector<TPackSource> CollectSetupData(const fs::path& AFolder) {
  std::error_code ec;
  const fs::file_status status = fs::status(AFolder, ec);
  if (!fs::exists(status)) Fail(AFolder, u"no such folder");
  if (!fs::is_directory(status)) Fail(AFolder, u"not a folder");
  std::vector<TPackSource> sources;
  fs::directory_iterator it(AFolder, ec);
  if (ec) Fail(AFolder, Utf8ToU16(ec.message()));
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // Every entry's name must convert, including those of files skipped because of their
    // extension.
    const std::u16string name = PathComponentText(it->path().filename());
    if (!IsSetupDataName(name)) continue;
    // status follows links; an error leaves a not-found status, which is reported below as a
    // missing link target.
    const fs::file_status fileStatus = it->status(ec);
    // A folder whose name ends in one of the extensions is skipped, not refused.
    if (fs::is_directory(fileStatus)) continue;
    if (!fs::exists(fileStatus)) Fail(it->path(), u"a symbolic link whose target is missing");
    if (!fs::is_regular_file(fileStatus)) Fail(it->path(), u"not a regular file");
    sources.push_back({name, it->path(), PathText(it->path())});
  }
  if (ec) Fail(AFolder, Utf8ToU16(ec.message()));
  std::sort(sources.begin(), sources.end(), [](const TPackSource& A, const TPackSource& B) { return A.Name < B.Name; });
  return sources;
}

std::u16string SetupDataFileName(const std::u16string& AProgram) {
  // "out/setup.exe" gives "out/setup.dat"; a name without an extension gets ".dat" added.
  return PathText(ToPath(AProgram).replace_extension(".dat"));
}

int RunBuild(const TSetupBuildOptions& AOptions, TPackToolConsole& AConsole) {
  TSetupPlan plan = Plan(AOptions);
  // Every problem is reported before returning, and nothing is created, not even the output
  // folder.
  if (!plan.Components.Missing.empty() || !plan.Components.Shadows.empty()) {
    for (const auto& name : plan.Components.Missing)
      AConsole.Err(std::u16string(kTool) + u": Install.xml names the component file " + Quoted(name) +
                   u", which neither the product folder " + AOptions.Product + u" nor the setup data holds\n");
    for (const auto& name : plan.Components.Shadows)
      AConsole.Err(std::u16string(kTool) + u": " + AOptions.Product + u": the product file " + Quoted(name) +
                   u" has the name of a setup data file, which the setup program would take it for; give it a "
                   u"folder in the product\n");
    AConsole.Err(std::u16string(kTool) + u": nothing written\n");
    return 1;
  }
  Warn(AConsole, AOptions, plan.Components.Unnamed);

  const fs::path outputFolder = ToPath(AOptions.Output).parent_path();
  std::error_code ec;
  if (!outputFolder.empty()) fs::create_directories(outputFolder, ec);
  if (ec) Fail(outputFolder, u"cannot create the folder: " + Utf8ToU16(ec.message()));

  TPartialFiles partial;
  // Program first, then data: the same order as the list given to PutInPlace.
  const std::u16string programPartial = partial.Add(AOptions.Output);
  const std::u16string dataPartial = partial.Add(plan.DataFile);
  TPackToolProgress progress(AConsole, AOptions.Progress, kTool);

  // The setup data, packed as orvu-pack packs it, into the program's resource.
  progress.Stage(u"packing the setup data");
  // The setup data package is written to a file of its own, read back as the resource's bytes,
  // then erased. It stays registered, so it is also erased if an error comes before that.
  const std::u16string setupPackage = partial.Add(AOptions.Output + u".setup-data");
  const TPackResult setupData = WritePackage(setupPackage, plan.SetupData, ORVUPackageBuildCode, nullptr);
  plan.Resources.Set(TResourceId::Of(ResourceType::RCData), TResourceId::Of(kSetupResource),
                     ReadFileBytes(setupPackage));
  ZELPlatform::EraseFile(setupPackage);
  PutVersionInfo(plan.Resources, std::move(plan.VersionInfo));
  if (!plan.Icon.empty()) ReplaceIcon(plan.Resources, plan.Icon);
  // The resource section is laid out for the virtual address of the image's existing resource
  // section, and the image is rebuilt around it.
  const std::vector<uint8_t> program =
      plan.Image->WithResourceSection(plan.Resources.Write(plan.Image->ResourceSection().VirtualAddress));
  {
    // The inner block closes the file before the partial files are moved.
    TZELFileStream file(programPartial, TZELFileStream::TFileAccess::Create);
    file.WriteBuffer(program.data(), static_cast<int64_t>(program.size()));
  }

  // Only the product package reports progress; the setup data was packed without it.
  const TPackResult product = WritePackage(dataPartial, plan.Product, ORVUPackageBuildCode, &progress);
  progress.Finish();
  // Both files are moved only now, after both have been written completely.
  partial.PutInPlace({AOptions.Output, plan.DataFile});

  std::u16string icon =
      plan.Icon.empty() ? u"the program's own icon"
                        : u"icon of " + Plural(static_cast<int64_t>(plan.Icon.size()), u"image") + u" from setup.ico";
  AConsole.Out(AOptions.Output + u": " + IntToStr(static_cast<int64_t>(program.size())) + u" bytes; setup data " +
               Plural(setupData.Members, u"member") + u" packed into " + IntToStr(setupData.PackedBytes) +
               u" bytes; version information of " + plan.VersionText + u"; " + icon + u"\n");
  AConsole.Out(plan.DataFile + u": " + Plural(product.Members, u"member") + u", " + IntToStr(product.MemberBytes) +
               u" bytes, packed into " + IntToStr(product.PackedBytes) + u" bytes\n");
  return 0;
}
