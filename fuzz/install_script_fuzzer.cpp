// Fuzzes the install script loader with text and binary documents: only the document's
// own errors may escape, and the loaded groups and settings answer every question.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.XML.h"
#include "uInstaller.Engine.Script.h"

namespace {

void Walk(const TInstallerScriptGroup& AGroup) {
  for (int i = 0; i < AGroup.FilesCount(); ++i) {
    const TInstallerScriptFile* file = AGroup.GetFile(i);
    file->FileName();
    file->CheckLangFamily(u"RU");
  }
  TInstallerScriptFile* found = nullptr;
  AGroup.Find(u"EN", found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TMemoryStream stream;
  stream.WriteBuffer(AData, static_cast<int64_t>(ASize));
  stream.SetPosition(0);
  TInstallerScript script;
  try {
    script.LoadFromXML(stream);
  } catch (const EZELXMLDocument&) {
    return 0;
  } catch (const EReadError&) {
    return 0;
  }
  Walk(script.LicenseFiles());
  Walk(script.Components());
  Walk(script.Actions());
  Walk(script.Shortcuts());
  for (const char16_t* name : {u"ProductName", u"ProductVersion", u"ProductVersionId", u"BuildDate", u"Publisher",
                               u"HomePage", u""})
    script.GetSetting(name);
  return 0;
}
