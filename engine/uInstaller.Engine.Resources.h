// TInstallerResources: the two packages, the install script, the languages, the special
// folders, language strings and the expansion of variables in texts.
#pragma once

// windows.h maps LoadString to LoadStringW; the engine's LoadString is its own.
#include <windows.h>
#undef LoadString

#include <memory>
#include <string>

class TMemoryStream;
class TORVUPackageReader;
class TInstallerScript;
class TZELGdiplusImage;
class TZELIniFile;
class TZELStringList;

class TInstallerResources {
public:
  // Opens the setup package (resource "SETUP" of the program) and the data file beside
  // the program, loads "Install.xml", lists the languages, reads the special folders.
  TInstallerResources();
  ~TInstallerResources();
  TInstallerResources(const TInstallerResources&) = delete;
  TInstallerResources& operator=(const TInstallerResources&) = delete;

  // The named file, from the data file first, else from the setup package.
  std::unique_ptr<TMemoryStream> FileStream(const std::u16string& AFileName);
  // Raises the error of FileStream for the first member of the script's Components (of any
  // language family) that neither package holds: checked before anything is installed.
  void CheckComponents();
  // The named picture, decoded with GDI+.
  std::unique_ptr<TZELGdiplusImage> SetupImage(const std::u16string& AFileName);
  // The licence text for the language family (else "EN"), or nullptr.
  std::unique_ptr<TMemoryStream> LoadLicense();
  // The key of the language file's section, expanded; empty when missing.
  std::u16string LoadString(const std::u16string& AName, const std::u16string& AItemName);
  // A text (a language string): its variables replaced and "\n" made a line break.
  std::u16string ExpandString(const std::u16string& AText);
  // A path of the script (a file's destination, a shortcut, a program to start, an uninstall
  // entry): each variable replaced once, left to right, and what it inserts never read again,
  // so that a destination holding "$NAME" or "\new\" stays as it was; no line-break step.
  std::u16string ExpandPath(const std::u16string& APath);
  // Chooses the language (the language dialog) and loads its file.
  void InitializeLanguages();
  // Loads the named language file; InitializeLanguages ends here.
  void LoadLanguage(const std::u16string& AFileName);

  TZELIniFile& LangFile() noexcept { return *FLangFile; }
  const std::u16string& LangID() const noexcept { return FLangID; }
  std::u16string LangFamily();
  TZELStringList& Languages() noexcept { return *FLanguages; }
  TORVUPackageReader& PackageProduct() noexcept { return *FPackageProduct; }
  TORVUPackageReader& PackageSetup() noexcept { return *FPackageSetup; }
  const std::u16string& PathDesktop() const noexcept { return FPathDesktop; }
  const std::u16string& PathProgramFiles() const noexcept { return FPathProgramFiles; }
  const std::u16string& PathProgramFiles2() const noexcept { return FPathProgramFiles2; }
  const std::u16string& PathStartMenu() const noexcept { return FPathStartMenu; }
  TInstallerScript& Script() noexcept { return *FScript; }

private:
  void PopulateLanguages();
  void InitializePaths();

  std::unique_ptr<TZELIniFile> FLangFile;
  std::u16string FLangID;
  std::unique_ptr<TZELStringList> FLanguages;
  std::unique_ptr<TORVUPackageReader> FPackageProduct;
  std::unique_ptr<TORVUPackageReader> FPackageSetup;
  std::u16string FPathDesktop;
  std::u16string FPathProgramFiles;
  std::u16string FPathProgramFiles2;
  std::u16string FPathStartMenu;
  std::unique_ptr<TInstallerScript> FScript;
};

// Every occurrence of AFrom replaced, case-sensitively, without rescanning what was put in.
std::u16string StringReplaceAll(const std::u16string& AText, const std::u16string& AFrom,
                                const std::u16string& ATo);
// The file name with its extension replaced (or ".dat" appended when it has none).
std::u16string ChangeFileExt(const std::u16string& AFileName, const std::u16string& AExt);
// Folder part (up to and including the last "\", "/" or ":"), and the rest.
std::u16string ExtractFilePath(const std::u16string& AFileName);
std::u16string ExtractFileName(const std::u16string& AFileName);
std::u16string IncludeTrailingBackslash(const std::u16string& APath);
