// The install script "Install.xml": which files make up the product and where they go,
// the licence texts by language family, the programs offered at the end, the shortcuts,
// and the product's settings. Loaded once from the setup package, read-only afterwards.
#pragma once

#include <memory>
#include <string>

#include "ZEL.Classes.StringList.h"
#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.h"

class TZELXMLNode;

// One "File" entry of a group.
class TInstallerScriptFile {
public:
  virtual ~TInstallerScriptFile() = default;

  // The attribute "name": a destination path, a command or a licence file, by group.
  const std::u16string& DestFileName() const noexcept { return FDestFileName; }
  void SetDestFileName(std::u16string AValue) { FDestFileName = std::move(AValue); }
  // The element's text; when it is empty, the last component of DestFileName (the text
  // after its last "\", "/" or ":").
  std::u16string FileName() const;
  void SetFileName(std::u16string AValue) { FFileName = std::move(AValue); }
  // The attribute "lang-family"; empty means every family.
  const std::u16string& LangFamily() const noexcept { return FLangFamily; }
  void SetLangFamily(std::u16string AValue) { FLangFamily = std::move(AValue); }

  // True when the entry has no family or has AFamily, compared ignoring case.
  bool CheckLangFamily(const std::u16string& AFamily) const;
  virtual void LoadFromNode(const TZELXMLNode& ANode);

private:
  std::u16string FDestFileName;
  std::u16string FFileName;
  std::u16string FLangFamily;
};

// The entries of one group element, in document order.
class TInstallerScriptGroup {
public:
  TInstallerScriptGroup() = default;
  virtual ~TInstallerScriptGroup() = default;
  TInstallerScriptGroup(const TInstallerScriptGroup&) = delete;
  TInstallerScriptGroup& operator=(const TInstallerScriptGroup&) = delete;

  // Each child element goes to LoadChildNode; an element without children but with text
  // then adds one entry whose DestFileName is that text.
  virtual void LoadFromNode(const TZELXMLNode& ANode);
  // A child named "File" (any case) becomes an entry; other children are skipped.
  virtual void LoadChildNode(const TZELXMLNode& ANode);
  // Virtual constructor: an empty group of this group's class.
  virtual std::unique_ptr<TInstallerScriptGroup> Create() const;

  TInstallerScriptFile* AddFile();
  // A position outside the group raises EListError.
  TInstallerScriptFile* GetFile(int AIndex) const { return FFiles.GetItem(AIndex); }
  int FilesCount() const noexcept { return FFiles.Count(); }
  // The first entry whose CheckLangFamily(ALangFamily) holds: an entry without a family
  // matches every family and hides the entries after it.
  bool Find(const std::u16string& ALangFamily, TInstallerScriptFile*& AFile) const;

private:
  TZELObjectList<TInstallerScriptFile> FFiles{true};
};

class TInstallerScript {
public:
  TInstallerScript();
  virtual ~TInstallerScript() = default;
  TInstallerScript(const TInstallerScript&) = delete;
  TInstallerScript& operator=(const TInstallerScript&) = delete;

  // Virtual constructor: an empty script of this script's class.
  virtual std::unique_ptr<TInstallerScript> Create() const;

  // root/product/Actions, root/product/Components, root/setup/license,
  // root/product/Shortcuts.
  TInstallerScriptGroup& Actions() const noexcept { return *FActions; }
  TInstallerScriptGroup& Components() const noexcept { return *FComponents; }
  TInstallerScriptGroup& LicenseFiles() const noexcept { return *FLicenseFiles; }
  TInstallerScriptGroup& Shortcuts() const noexcept { return *FShortcuts; }
  // root/product/Settings: one "name=value" line per child element.
  const TZELStringList& Settings() const noexcept { return *FSettings; }

  // Reads the document (text or binary form) from the stream's position and appends its
  // groups and settings to what the script holds. Malformed documents raise the document's
  // exception; missing elements and attributes give nothing or empty strings.
  void LoadFromXML(TStream& AStream);
  // The same from a file, opened for reading while others may read and write it; a file
  // that cannot be opened raises EFOpenError naming it.
  void LoadFromXML(const std::u16string& AFileName);

  // The value of the last setting of that name (compared ignoring case); empty if none.
  std::u16string GetSetting(const std::u16string& AName) const;

private:
  void LoadRoot(const TZELXMLNode& ARoot);
  void LoadLicenseFiles(const TZELXMLNode& ARoot);
  void LoadSettings(const TZELXMLNode& ANode);

  std::unique_ptr<TInstallerScriptGroup> FActions;
  std::unique_ptr<TInstallerScriptGroup> FComponents;
  std::unique_ptr<TInstallerScriptGroup> FLicenseFiles;
  std::unique_ptr<TZELStringList> FSettings;
  std::unique_ptr<TInstallerScriptGroup> FShortcuts;
};
