// The version information a setup program carries (the resource Windows shows in the
// file's properties, in the elevation prompt and in the task manager), made from the
// settings of its install script, and its bytes as the resource VS_VERSIONINFO.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZEL.SysUtils.h"

class TInstallerScript;

// Install script settings that cannot become version information.
class ESetupVersionInfoError : public Exception {
public:
  using Exception::Exception;
};

// Four numbers, as FILEVERSION and PRODUCTVERSION hold them.
using TSetupVersionNumber = std::array<uint16_t, 4>;

struct TSetupVersionInfo {
  TSetupVersionNumber Version{};
  // StringFileInfo values in the order they are written: name, value.
  std::vector<std::pair<std::string, std::u16string>> Strings;

  // The value of that name, or empty.
  std::u16string Value(const std::string& AName) const;
};

// The numbers of a product version text: its leading dot-separated decimal parts ("4.12",
// "4.12.3 beta" gives 4.12.3.0). A text that does not start with a digit gives the numbers
// of the version id instead (thousands the major version, the rest divided by ten the
// minor: 4120 is 4.12), and without either the version is 0.0.0.0. More than four parts
// or a part above 65,535 raise ESetupVersionInfoError, since Windows could not show them.
TSetupVersionNumber ParseProductVersion(const std::u16string& AVersion, const std::u16string& AVersionId);

// The version information of a setup program named AProgramFileName ("setup.exe") for the
// script's settings: ProductName (required), ProductVersion, ProductVersionId, Publisher
// (the company name and the copyright holder) and BuildDate (the copyright year).
TSetupVersionInfo MakeSetupVersionInfo(const TInstallerScript& AScript, const std::u16string& AProgramFileName);

// The bytes of the version resource (RT_VERSION): the fixed part (the numbers twice, an
// application for 32-bit Windows) and one string table in U.S. English and UTF-16, whose
// values are stored as they are, each ending with a null.
std::vector<uint8_t> VersionInfoResource(const TSetupVersionInfo& AInfo);
