/*
 * Reads the install script's XML into groups of file entries and a list of name/value settings.
 * LoadFromXML parses the document and passes its first node to LoadRoot. LoadRoot takes the
 * licence group from setup/license, and Components, Actions, Settings and Shortcuts from the
 * children of product; a repeated section adds to what is already loaded. Each file entry holds a
 * package name, a destination and an optional language family, and Find returns the first entry
 * whose family matches. Settings are stored as name, delimiter, value lines, and GetSetting
 * searches them from the end.
 */
#include "uInstaller.Engine.Script.h"

#include "ZEL.FileFormats.XML.h"
#include "ZEL.Platform.h"

// ---------------------------------------------------------------------------------------
// TInstallerScriptFile

std::u16string TInstallerScriptFile::FileName() const {
  // Without element text, the name is the destination's last part: "$DEST\bin\a.exe" gives
  // "a.exe".
  if (!FFileName.empty()) return FFileName;
  const size_t separator = FDestFileName.find_last_of(u"\\/:");
  return separator == std::u16string::npos ? FDestFileName : FDestFileName.substr(separator + 1);
}

bool TInstallerScriptFile::CheckLangFamily(const std::u16string& AFamily) const {
  // An entry without a language family matches every family.
  return FLangFamily.empty() || ZELPlatform::SameTextIgnoreCase(FLangFamily, AFamily);
}

void TInstallerScriptFile::LoadFromNode(const TZELXMLNode& ANode) {
  // The element's text is the package name; the "name" attribute is the destination.
  FFileName = ANode.NodeValue();
  FDestFileName = ANode.Attributes().GetValue("name");
  FLangFamily = ANode.Attributes().GetValue("lang-family");
}

// ---------------------------------------------------------------------------------------
// TInstallerScriptGroup

void TInstallerScriptGroup::LoadFromNode(const TZELXMLNode& ANode) {
  // Only File children add entries; any other child element is skipped by LoadChildNode.
  for (int i = 0; i < ANode.Count(); ++i) LoadChildNode(*ANode.GetNode(i));
  // A group written as a single text, <Components>$DEST\a.txt</Components>.
  if (ANode.Count() == 0 && !ANode.NodeValue().empty()) AddFile()->SetDestFileName(ANode.NodeValue());
}

void TInstallerScriptGroup::LoadChildNode(const TZELXMLNode& ANode) {
  if (SameXMLName(ANode.NodeName(), "File")) AddFile()->LoadFromNode(ANode);
}

std::unique_ptr<TInstallerScriptGroup> TInstallerScriptGroup::Create() const {
  return std::make_unique<TInstallerScriptGroup>();
}

TInstallerScriptFile* TInstallerScriptGroup::AddFile() {
  return FFiles.Add(std::make_unique<TInstallerScriptFile>());
}

// Returns the first match in load order; on a miss AFile is set to null.
bool TInstallerScriptGroup::Find(const std::u16string& ALangFamily, TInstallerScriptFile*& AFile) const {
  for (TInstallerScriptFile* file : FFiles) {
    if (file->CheckLangFamily(ALangFamily)) {
      AFile = file;
      return true;
    }
  }
  AFile = nullptr;
  return false;
}

// ---------------------------------------------------------------------------------------
// TInstallerScript

TInstallerScript::TInstallerScript()
    : FActions(std::make_unique<TInstallerScriptGroup>()),
      FComponents(std::make_unique<TInstallerScriptGroup>()),
      FLicenseFiles(std::make_unique<TInstallerScriptGroup>()),
      FSettings(std::make_unique<TZELStringList>()),
      FShortcuts(std::make_unique<TInstallerScriptGroup>()) {}

std::unique_ptr<TInstallerScript> TInstallerScript::Create() const {
  return std::make_unique<TInstallerScript>();
}

void TInstallerScript::LoadFromXML(TStream& AStream) {
  TZELXMLDocument document(AStream);
  // An empty document leaves the script as it was; only the first top-level node is read.
  if (document.Count() > 0) LoadRoot(*document.GetNode(0));
}

void TInstallerScript::LoadFromXML(const std::u16string& AFileName) {
  TZELFileStream stream(AFileName, ZELPlatform::TFileAccess::OpenRead);
  LoadFromXML(stream);
}

void TInstallerScript::LoadRoot(const TZELXMLNode& ARoot) {
  LoadLicenseFiles(ARoot);
  const TZELXMLNode* product = ARoot.FindNode("product");
  if (!product) return;
  for (int i = 0; i < product->Count(); ++i) {
    const TZELXMLNode& child = *product->GetNode(i);
    const std::string& name = child.NodeName();
    if (SameXMLName(name, "Components")) {
      FComponents->LoadFromNode(child);
    } else if (SameXMLName(name, "Actions")) {
      FActions->LoadFromNode(child);
    } else if (SameXMLName(name, "Settings")) {
      LoadSettings(child);
    } else if (SameXMLName(name, "Shortcuts")) {
      FShortcuts->LoadFromNode(child);
    }
  }
}

void TInstallerScript::LoadLicenseFiles(const TZELXMLNode& ARoot) {
  const TZELXMLNode* setup = ARoot.FindNode("setup");
  const TZELXMLNode* license = setup ? setup->FindNode("license") : nullptr;
  if (license) FLicenseFiles->LoadFromNode(*license);
}

void TInstallerScript::LoadSettings(const TZELXMLNode& ANode) {
  // Reserves room for one line per child before appending.
  FSettings->SetCapacity(FSettings->Count() + ANode.Count());
  for (int i = 0; i < ANode.Count(); ++i) {
    const TZELXMLAttributes& attributes = ANode.GetNode(i)->Attributes();
    FSettings->Add(attributes.GetValue("name") + FSettings->Delimiter() + attributes.GetValue("value"));
  }
}

std::u16string TInstallerScript::GetSetting(const std::u16string& AName) const {
  // From the last line back, so that a later setting of the same name wins.
  const char16_t delimiter = FSettings->Delimiter();
  // With two "ProductName" settings, the one loaded last is returned.
  for (int i = FSettings->Count() - 1; i >= 0; --i) {
    const std::u16string& line = FSettings->Strings(i);
    // The name must be followed directly by the delimiter, and the comparison ignores case.
    // "ProductName<d>Tool" matches "productname" and gives "Tool", but not "Product", since its
    // next character is not the delimiter.
    if (line.size() > AName.size() && line[AName.size()] == delimiter &&
        ZELPlatform::SameTextIgnoreCase(line.substr(0, AName.size()), AName))
      return line.substr(AName.size() + 1);
  }
  // A missing setting gives an empty string.
  return std::u16string();
}
