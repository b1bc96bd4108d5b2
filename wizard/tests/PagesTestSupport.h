// Fixtures for the page tests: a setup program carrying the sample setup data (or a
// variation of it), the installer made from it with the player's product information, and
// a plain form that hosts one page at a time as the wizard's window would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineTestSupport.h"
#include "ZEL.UI.Forms.h"
#include "uInstaller.Engine.Pages.h"

// The bytes of a file of the sample setup data ("English.lng", "wizard.png", ...).
std::string SampleSetupFile(const std::u16string& AName);
// The sample setup data: script, both language files, licences and pictures.
TPackageFiles SampleSetupFiles();
// AFiles with the member AName replaced (or removed when ABytes is nullptr).
TPackageFiles WithMember(TPackageFiles AFiles, const std::u16string& AName, const std::string* ABytes);

// The section's key as the sample language file gives it, unexpanded.
std::u16string SampleLanguageString(const std::u16string& ALanguageFile, const std::u16string& ASection,
                                    const std::u16string& AKey);

class TPagesTest : public TEngineTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A setup program with ASetupFiles; the installer (the player's product information),
  // with ALanguage loaded.
  TInstaller& MakePlayerSetup(const std::u16string& ALanguage = u"English.lng", const std::u16string& AArguments = u"",
                              const TPackageFiles& ASetupFiles = SampleSetupFiles());

  // Runs the page class's whole construction protocol, as the page list does.
  template <typename T>
  std::unique_ptr<T> MakePage(const std::u16string& AClassName) {
    std::unique_ptr<TInstallerCustomPage> page = PageClassOf<T>(AClassName).Create();
    auto* typed = dynamic_cast<T*>(page.get());
    if (!typed) return nullptr;
    page.release();
    return std::unique_ptr<T>(typed);
  }

  // Puts the page on the host form at the window's page area (640 x 369, or 640 x 436
  // for full-screen pages), gives both windows, shows it and prepares it.
  void Show(TInstallerCustomPage& APage);

  std::unique_ptr<TInstaller> FInstaller;
  std::unique_ptr<TZELForm> FForm;
};

// The bounds a control placed at ADesigned ends up with: check and radio boxes take the
// toolkit's automatic height, everything else keeps the rectangle as given.
TZELRect PlacedBounds(TZELControl& AControl, const TZELRect& ADesigned);

// Counts the navigation events (the window re-evaluates Back and Next) the pages raise.
class TNavigationCounter : public IInstallerNotify {
public:
  TNavigationCounter();
  ~TNavigationCounter() override;
  void Notify(int32_t AEvent, intptr_t AData) override;
  int Count = 0;
};

// The configuration value as text, or "<none>" when the key is absent.
std::u16string ConfigValue(const std::u16string& ASection, const std::u16string& AKey);
