// TInstallerResources: the two packages, the install script, the languages, the special
// folders, language strings and the expansion of variables in texts.
#pragma once

// windows.h maps LoadString to LoadStringW; the engine's LoadString is its own.
#include <windows.h>
#undef LoadString

#include <memory>
#include <string>
#include <vector>

class TMemoryStream;
class TStream;
class TInstallerProductPackage;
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

  // The named file, from the data file first, else from the setup package, copied into
  // memory: for the small files of the setup (script, languages, pictures, licences).
  std::unique_ptr<TMemoryStream> FileStream(const std::u16string& AFileName);
  // The same file as a read-only stream over the package's body, read through a buffer of
  // a fixed size: for the product's files, of any size. Raises as FileStream does.
  std::unique_ptr<TStream> OpenFileStream(const std::u16string& AFileName);
  // Whether the data file holds the named file (the mode decision asks for "Uninstall.ini").
  bool ProductHasFile(const std::u16string& AFileName);

  // The data file, which may still be being unpacked in the background. Until it has been
  // unpacked and checked (CheckProductPackage), lookups are answered from the setup package
  // alone and their names noted: the script, the languages, the pictures and the licence
  // are the setup data's own.
  TInstallerProductPackage& ProductPackage() noexcept { return *FProductPackage; }
  // Whether CheckProductPackage has succeeded.
  bool ProductPackageChecked() const noexcept { return FProductChecked; }
  // Once the data file has been unpacked: raises its failure ("Package was corrupted", no
  // room for its body, ...), or an Exception when it holds a file of a name that the
  // start-up looked up before it was unpacked and took from the setup package (a lookup of
  // the data file first would have found the other file). Then lookups go to the data file
  // first. Main thread; does nothing once it has succeeded.
  void CheckProductPackage();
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
  // The data file's reader: only once it has been checked (CheckProductPackage).
  TORVUPackageReader& PackageProduct();
  TORVUPackageReader& PackageSetup() noexcept { return *FPackageSetup; }
  const std::u16string& PathDesktop() const noexcept { return FPathDesktop; }
  const std::u16string& PathProgramFiles() const noexcept { return FPathProgramFiles; }
  const std::u16string& PathProgramFiles2() const noexcept { return FPathProgramFiles2; }
  const std::u16string& PathStartMenu() const noexcept { return FPathStartMenu; }
  TInstallerScript& Script() noexcept { return *FScript; }

private:
  void PopulateLanguages();
  void InitializePaths();
  // The data file's reader when it has been checked, else nullptr with AName noted.
  TORVUPackageReader* ProductFor(const std::u16string& AName);

  std::unique_ptr<TZELIniFile> FLangFile;
  std::u16string FLangID;
  std::unique_ptr<TZELStringList> FLanguages;
  std::unique_ptr<TInstallerProductPackage> FProductPackage;
  bool FProductChecked = false;
  // Names looked up before the data file was checked, answered from the setup package.
  std::vector<std::u16string> FEarlyLookups;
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
