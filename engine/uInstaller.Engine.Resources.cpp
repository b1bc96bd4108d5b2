/*
 * Gives the installer its files, script, languages, shell folders and texts with variables filled
 * in. Files come from two packages: the setup package built into the program, and the data file
 * beside it, which may still be unpacking in the background. Every lookup goes through ProductFor.
 * Until CheckProductPackage has run, lookups are answered from the setup package alone and their
 * names are noted. The check then rejects a data file holding any of those names, since a
 * product-first lookup would have answered differently. ExpandString and ExpandPath replace the
 * same variables but treat backslashes differently.
 */
#include "uInstaller.Engine.Resources.h"

#include <shlobj.h>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Graphics.GdiplusImage.h"
#include "ZEL.Utils.Strings.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.RunLog.h"
#include "uInstaller.Engine.ProductPackage.h"
#include "uInstaller.Engine.Script.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Package.h"

namespace {

// The setup package compiled into the program as RCDATA "SETUP".
std::unique_ptr<TORVUPackageReader> OpenSetupPackage() {
  const HMODULE module = HostModule();
  const HRSRC info = ::FindResourceW(module, L"SETUP", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  const HGLOBAL data = info ? ::LoadResource(module, info) : nullptr;
  const void* bytes = data ? ::LockResource(data) : nullptr;
  // A failure at any of the three steps leaves bytes null; the last error is reported, or
  // resource-not-found when no code was set.
  if (!bytes) {
    const DWORD code = ::GetLastError();
    throw EOSError(SysErrorMessage(code ? code : ERROR_RESOURCE_NAME_NOT_FOUND), code);
  }
  TMemoryStream stream;
  // The whole resource is copied into a local stream and rewound before the reader is built on it.
  stream.WriteBuffer(bytes, ::SizeofResource(module, info));
  stream.SetPosition(0);
  // The setup data is part of the program's image: its body stays in memory, whatever size.
  TORVUPackageReadOptions options;
  options.Storage.MemoryLimit = INT64_MAX;
  return std::make_unique<TORVUPackageReader>(stream, ORVUPackageBuildCode, options);
}

std::u16string SpecialFolder(int ACsidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  // The temporary folder is used when the shell call fails or gives an empty path; a shell path
  // gets a trailing backslash.
  if (!::SHGetSpecialFolderPathW(nullptr, buffer, ACsidl, FALSE) || !buffer[0]) return HostTempPath();
  return IncludeTrailingBackslash(U16(buffer));
}

// The log of a run asked for without a file is named after the product, which the setup
// data's script names: known even when the product package turns out to be damaged.
void NameRunLogAfterSetupData(TORVUPackageReader& ASetupPackage) noexcept {
  // Without /LOG nothing is read; a missing Install.xml or a script that fails to parse is
  // ignored.
  if (!RunLogActive()) return;
  try {
    std::unique_ptr<TMemoryStream> stream;
    if (!ASetupPackage.ExtractFile(u"Install.xml", stream)) return;
    TInstallerScript script;
    script.LoadFromXML(*stream);
    NameRunLogAfterProduct(script.GetSetting(u"ProductName"));
  } catch (...) {
    // No name: the log is named after the program.
  }
}

}  // namespace

std::u16string StringReplaceAll(const std::u16string& AText, const std::u16string& AFrom,
                                const std::u16string& ATo) {
  // An empty AFrom would be found at every position, so the text is returned unchanged instead.
  if (AFrom.empty()) return AText;
  std::u16string result;
  size_t start = 0;
  // Each search starts past the inserted ATo, so nothing put in is matched again: "aXbXc" with "X"
  // to "YY" gives "aYYbYYc".
  for (size_t found; (found = AText.find(AFrom, start)) != std::u16string::npos; start = found + AFrom.size())
    result.append(AText, start, found - start).append(ATo);
  return result.append(AText, start, std::u16string::npos);
}

std::u16string ExtractFilePath(const std::u16string& AFileName) {
  // "C:\a\b.txt" gives "C:\a\"; "C:b.txt" gives "C:"; a bare "b.txt" gives an empty folder.
  const size_t pos = AFileName.find_last_of(u"\\/:");
  return pos == std::u16string::npos ? std::u16string() : AFileName.substr(0, pos + 1);
}

std::u16string ExtractFileName(const std::u16string& AFileName) {
  return AFileName.substr(ExtractFilePath(AFileName).size());
}

std::u16string ChangeFileExt(const std::u16string& AFileName, const std::u16string& AExt) {
  const size_t dot = AFileName.find_last_of(u'.');
  const size_t folder = ExtractFilePath(AFileName).size();
  // A dot inside the folder part is not an extension: "C:\v1.2\setup" becomes "C:\v1.2\setup.dat".
  if (dot == std::u16string::npos || dot < folder) return AFileName + AExt;
  return AFileName.substr(0, dot) + AExt;
}

std::u16string IncludeTrailingBackslash(const std::u16string& APath) {
  // An empty path becomes a lone backslash.
  return !APath.empty() && APath.back() == u'\\' ? APath : APath + u'\\';
}

TInstallerResources::TInstallerResources()
    : FLangFile(std::make_unique<TZELIniFile>()),
      FLanguages(std::make_unique<TZELStringList>()),
      FScript(std::make_unique<TInstallerScript>()) {
  // The setup package is opened first so the log can be named even when the data file then fails
  // to open.
  FPackageSetup = OpenSetupPackage();
  NameRunLogAfterSetupData(*FPackageSetup);
  // This raises on a bad header and on any failure of a body read at once, so the constructor
  // fails with it.
  FProductPackage = std::make_unique<TInstallerProductPackage>(ChangeFileExt(HostProgramFileName(), u".dat"));
  // A data file read at once is checked at once: every lookup goes to it first.
  if (!FProductPackage->InBackground()) CheckProductPackage();
  // With a background read, "Install.xml" is noted as an early lookup and taken from the setup
  // package.
  std::unique_ptr<TMemoryStream> script = FileStream(u"Install.xml");
  FScript->LoadFromXML(*script);
  PopulateLanguages();
  InitializePaths();
}

TInstallerResources::~TInstallerResources() {
  FLangFile.reset();
  FLanguages.reset();
  // The data file is released before the setup package; its destructor stops a running background
  // read and waits for it.
  FProductPackage.reset();
  FPackageSetup.reset();
  FScript.reset();
}

void TInstallerResources::PopulateLanguages() {
  // Only the setup package's table is scanned, so language files never come from the data file.
  TORVUPackageFileTable& table = FPackageSetup->Table();
  for (int i = 0; i < table.Count(); ++i) {
    const std::u16string& name = table.GetItem(i).Name();
    const size_t dot = name.find_last_of(u'.');
    // The extension test ignores case: "German.LNG" is listed.
    if (dot != std::u16string::npos && ZELPlatform::SameTextIgnoreCase(name.substr(dot), u".lng"))
      FLanguages->Add(name);
  }
  FLanguages->CustomSort(CompareLogical);
}

void TInstallerResources::InitializePaths() {
  FPathDesktop = SpecialFolder(0x19);       // CSIDL_COMMON_DESKTOPDIRECTORY
  FPathProgramFiles = SpecialFolder(0x26);  // CSIDL_PROGRAM_FILES
  FPathStartMenu = SpecialFolder(0x17);     // CSIDL_COMMON_PROGRAMS
  // Removes every " (x86)", case-sensitively: "C:\Program Files (x86)\" gives "C:\Program Files\".
  FPathProgramFiles2 = StringReplaceAll(FPathProgramFiles, u" (x86)", u"");
}

TORVUPackageReader& TInstallerResources::PackageProduct() { return FProductPackage->Reader(); }

TORVUPackageReader* TInstallerResources::ProductFor(const std::u16string& AName) {
  // A name looked up several times before the check is noted each time.
  if (FProductChecked) return &FProductPackage->Reader();
  FEarlyLookups.push_back(AName);
  return nullptr;
}

void TInstallerResources::CheckProductPackage() {
  if (FProductChecked) return;
  // A failed background read is raised here. FProductChecked stays false and the noted names are
  // kept, so a later call tries again.
  TORVUPackageReader& product = FProductPackage->Reader();
  // If "Install.xml" was taken from the setup package early and the data file also holds it, the
  // start-up used the wrong file, so the run stops.
  for (const std::u16string& name : FEarlyLookups)
    if (product.Exists(name))
      throw Exception(u"The data file \"" + FProductPackage->FileName() + u"\" holds \"" + name +
                      u"\", a name the setup program had to take from its own setup data while the data file was "
                      u"still being unpacked. Give the product's file a folder in the data file.");
  FEarlyLookups.clear();
  FProductChecked = true;
}

bool TInstallerResources::ProductHasFile(const std::u16string& AFileName) {
  TORVUPackageReader* product = ProductFor(AFileName);
  // Always false before the check, even if the data file will hold the name.
  return product && product->Exists(AFileName);
}

std::unique_ptr<TMemoryStream> TInstallerResources::FileStream(const std::u16string& AFileName) {
  std::unique_ptr<TMemoryStream> stream;
  TORVUPackageReader* product = ProductFor(AFileName);
  // The data file wins when checked and holding the name; otherwise the setup package is tried.
  if (!(product && product->ExtractFile(AFileName, stream)) && !FPackageSetup->ExtractFile(AFileName, stream))
    throw Exception(u"Cannot locate \"" + AFileName + u"\" file in setup archive");
  // Rewound so the caller reads from the first byte.
  stream->SetPosition(0);
  return stream;
}

std::unique_ptr<TStream> TInstallerResources::OpenFileStream(const std::u16string& AFileName) {
  std::unique_ptr<TStream> stream;
  TORVUPackageReader* product = ProductFor(AFileName);
  if (!(product && product->OpenFile(AFileName, stream)) && !FPackageSetup->OpenFile(AFileName, stream))
    throw Exception(u"Cannot locate \"" + AFileName + u"\" file in setup archive");
  return stream;
}

void TInstallerResources::CheckComponents() {
  // Forces the data file to be read and checked first; its failure propagates before any component
  // is tested.
  CheckProductPackage();
  TORVUPackageReader* product = &FProductPackage->Reader();
  const TInstallerScriptGroup& components = FScript->Components();
  // Every component is tested whatever its language family, so a missing file for another language
  // also stops the install.
  for (int i = 0; i < components.FilesCount(); ++i) {
    const std::u16string name = components.GetFile(i)->FileName();
    if (!(product && product->Exists(name)) && !FPackageSetup->Exists(name))
      throw Exception(u"Cannot locate \"" + name + u"\" file in setup archive");
  }
}

std::unique_ptr<TZELGdiplusImage> TInstallerResources::SetupImage(const std::u16string& AFileName) {
  std::unique_ptr<TMemoryStream> stream = FileStream(AFileName);
  return std::make_unique<TZELGdiplusImage>(*stream);
}

std::unique_ptr<TMemoryStream> TInstallerResources::LoadLicense() {
  TInstallerScriptFile* file = nullptr;
  // A licence entry without a language family matches any family. The first match in script order
  // wins, then "EN" is tried.
  if (!FScript->LicenseFiles().Find(LangFamily(), file) && !FScript->LicenseFiles().Find(u"EN", file))
    return nullptr;
  // The entry's destination name is the name looked up in the packages.
  return FileStream(file->DestFileName());
}

std::u16string TInstallerResources::LangFamily() {
  // "EN" when no language file is loaded or it lacks the key.
  return FLangFile->ReadString(u"File", u"Family", u"EN");
}

std::u16string TInstallerResources::LoadString(const std::u16string& AName, const std::u16string& AItemName) {
  return ExpandString(FLangFile->ReadString(AName, AItemName, std::u16string()));
}

std::u16string TInstallerResources::ExpandString(const std::u16string& AText) {
  TInstaller& installer = *Installer();
  TInstallerProductInfo& product = installer.ProductInfo();
  // Every value is asked for on every call, whether the text needs it or not.
  const std::u16string dest = installer.DestPath();
  const std::u16string temp = HostTempPath();
  const std::u16string link = product.HomePage();
  const std::u16string name = product.Name();
  const std::u16string version = product.VersionIncludeDate();

  // The two-character sequence backslash-n written in a language file becomes a CRLF line break
  // before any variable is filled in.
  std::u16string s = StringReplaceAll(AText, u"\\n", u"\r\n");
  s = StringReplaceAll(s, u"$DEST", dest);
  s = StringReplaceAll(s, u"$TEMP", temp);
  s = StringReplaceAll(s, u"$LINK", link);
  s = StringReplaceAll(s, u"$NAME", name);
  s = StringReplaceAll(s, u"$VERSION", version);
  s = StringReplaceAll(s, u"$DESKTOP", FPathDesktop);
  s = StringReplaceAll(s, u"$STARTMENU", FPathStartMenu);
  s = StringReplaceAll(s, u"$PROGRAMS", FPathProgramFiles);
  // A folder variable followed by a backslash doubles it. A leading "\\" is a network
  // path's prefix and stays.
  const bool unc = s.rfind(u"\\\\", 0) == 0;
  // "$DESKTOP\a.txt" with a desktop of "C:\Users\Public\Desktop\" first gives "...Desktop\\a.txt",
  // then "...Desktop\a.txt".
  s = StringReplaceAll(unc ? s.substr(2) : s, u"\\\\", u"\\");
  // The stripped network prefix is put back: "\\srv\$NAME" keeps its two leading backslashes.
  return unc ? u"\\\\" + s : s;
}

std::u16string TInstallerResources::ExpandPath(const std::u16string& APath) {
  TInstaller& installer = *Installer();
  TInstallerProductInfo& product = installer.ProductInfo();
  const std::pair<const char16_t*, std::u16string> variables[] = {
      {u"$DEST", installer.DestPath()},
      {u"$TEMP", HostTempPath()},
      {u"$LINK", product.HomePage()},
      {u"$NAME", product.Name()},
      {u"$VERSION", product.VersionIncludeDate()},
      {u"$DESKTOP", FPathDesktop},
      {u"$STARTMENU", FPathStartMenu},
      {u"$PROGRAMS", FPathProgramFiles},
  };
  std::u16string result;
  // Variables are tried in table order at each position, and the first match wins.
  for (size_t i = 0; i < APath.size();) {
    bool replaced = false;
    for (const auto& [name, value] : variables) {
      const std::u16string_view variable(name);
      if (APath.compare(i, variable.size(), variable) != 0) continue;
      result += value;
      i += variable.size();
      // A folder variable ends with a backslash; the script's own one after it is dropped.
      if (!value.empty() && value.back() == u'\\' && i < APath.size() && APath[i] == u'\\') ++i;
      replaced = true;
      break;
    }
    if (replaced) continue;
    // A doubled backslash of the script counts once, except the prefix of a network path.
    if (APath[i] == u'\\' && !result.empty() && result.back() == u'\\' && i > 1) {
      ++i;
      continue;
    }
    result += APath[i++];
  }
  return result;
}

void TInstallerResources::InitializeLanguages() {
  // The imaAuto bit of the run's mode is passed to the language dialog.
  const bool automatic = (Installer()->ModeAttributes() & imaAuto) != 0;
  LoadLanguage(InstallerUI().SelectLanguage(*FLanguages, automatic));
}

void TInstallerResources::LoadLanguage(const std::u16string& AFileName) {
  // Once the data file is checked, a language file of the same name there is used instead.
  std::unique_ptr<TMemoryStream> stream = FileStream(AFileName);
  FLangFile->LoadFromStream(*stream);
  std::u16string id = ExtractFileName(AFileName);
  const size_t dot = id.find_last_of(u'.');
  // "Lang\German.lng" gives "German"; this is set only after the file loaded without raising.
  FLangID = dot == std::u16string::npos ? id : id.substr(0, dot);
}
