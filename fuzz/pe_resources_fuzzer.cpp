// Feeds arbitrary bytes to the setup builder's readers of programs: the PE32 headers and
// sections, the resource directory, and, as an icon file, the icon reader. A program that is
// read is rewritten as the builder rewrites one (the setup data, an icon and the version
// information put in) and must read back with every entry it was given. A damaged program
// may only ever raise the readers' own errors; anything else escaping is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "uSetupTool.Icon.h"
#include "uSetupTool.PEImage.h"
#include "uSetupTool.Resources.h"
#include "uSetupTool.VersionInfo.h"

namespace {

void Rewrite(const std::vector<uint8_t>& ABytes) {
  const TPEImage image(ABytes);
  TResourceTable table = TResourceTable::Read(image);
  table.Set(TResourceId::Of(ResourceType::RCData), TResourceId::Of(u"SETUP"), {'I', 'P', 'K', '4'});
  TSetupVersionInfo version;
  version.Strings = {{"ProductName", u"Fuzz"}};
  table.Set(TResourceId::Of(ResourceType::Version), TResourceId::Of(1), VersionInfoResource(version));
  ReplaceIcon(table, {TIconImage{16, 16, 0, 1, 32, std::vector<uint8_t>(40, 1)}});
  const std::vector<uint8_t> rewritten = image.WithResourceSection(table.Write(image.ResourceSection().VirtualAddress));
  const TResourceTable again = TResourceTable::Read(TPEImage(rewritten));
  if (again.Items().size() != table.Items().size()) __builtin_trap();
  for (size_t i = 0; i < again.Items().size(); ++i)
    if (again.Items()[i].Data != table.Items()[i].Data) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::vector<uint8_t> bytes(AData, AData + ASize);
  try {
    Rewrite(bytes);
  } catch (const EPEImageError&) {
  } catch (const EResourceTableError&) {
  } catch (const EIconFileError&) {
  }
  try {
    ReadIconFile(bytes);
  } catch (const EIconFileError&) {
  }
  return 0;
}
