// Fixtures for the product layer's tests: the player's setup data (script and language)
// for a test setup program, the stand-ins' record, and a fixture that registers the
// player's product information.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"

// "Install.xml" of a player named "ORVU", version 4.10 (id 4100), with the given groups.
std::string PlayerInstallXml(const std::string& AComponents, const std::string& AShortcuts = "");
// A language file (English, or Russian when ARussian) with the status texts of section "Common".
std::string PlayerLanguage(bool ARussian = false);
// The stand-ins' bytes, to put into a product package.
std::string StandInPlayer();
std::string StandInMenuLibrary();
std::string StandInDownloader();

// The lines the stand-ins recorded since the test began (the file ORVU_STANDIN_LOG names).
class TStandInLog {
public:
  TStandInLog();
  ~TStandInLog();
  std::vector<std::string> Lines() const;
  const std::u16string& FileName() const noexcept { return FFileName; }

private:
  std::u16string FFileName;
};

class TProductTest : public TEngineTest {
protected:
  void SetUp() override;
  // A setup program with the player's setup data, then the installer (language loaded).
  std::unique_ptr<TInstaller> MakePlayerInstaller(const std::u16string& AArguments, const TPackageFiles& AProductFiles,
                                                  const std::string& AComponents = "",
                                                  const std::string& AShortcuts = "", bool ARussian = false);
};

// Writes each (relative name, bytes) pair below AFolder, creating folders.
void WriteTree(const std::u16string& AFolder, const TPackageFiles& AFiles);
bool Exists(const std::u16string& APath);
