/*
 * Tests the uninstall side of the engine. An install packs an Uninstall.ini into Uninstall.dat and
 * leaves a copy of the setup program as Uninstall.exe. It also writes an uninstall entry under
 * HKEY_LOCAL_MACHINE, which can be registered, unregistered and used for the path lookup, and the
 * uninstaller restarts from the temporary folder. Each install test builds an installer with
 * MakeInstaller from a command line, resources and a component script. The fixture removes the
 * "Test Player" entry before and after each test, so no test sees another's entry.
 */
#include <gtest/gtest.h>

#include <map>

#include "EngineTestSupport.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.Engine.Uninstall.h"
#include "uInstaller.h"

namespace {

// Builds the bytes of a UTF-16 text file as the tests expect it stored: the byte order mark, then
// the string's code units as raw bytes.
std::string Utf16Bytes(const std::u16string& AText) {
  return std::string("\xFF\xFE", 2) + std::string(reinterpret_cast<const char*>(AText.data()), AText.size() * 2);
}

// The uninstall entry read back with the registry API.
struct TEntry {
  bool Exists = false;
  std::map<std::string, std::string> Texts;
  std::map<std::string, DWORD> Numbers;
};

// Returns Exists false when the key cannot be opened. Otherwise it enumerates values by index
// until RegEnumValueW fails, sorting DWORD values into Numbers and string values into Texts under
// their UTF-8 names; other value types are ignored.
TEntry ReadEntry(const std::u16string& AName) {
  TEntry entry;
  TZELRegKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WStr(UninstallKeyName(AName)), 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
    return entry;
  entry.Exists = true;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    // The lengths are reset on every pass because RegEnumValueW overwrites them with the sizes it
    // returned.
    DWORD nameLen = 256, type = 0, size = 4096;
    BYTE data[4096];
    if (::RegEnumValueW(key.Get(), i, name, &nameLen, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    if (type == REG_DWORD) entry.Numbers[U8(U16(name))] = *reinterpret_cast<DWORD*>(data);
    if (type == REG_SZ) {
      EXPECT_GE(size, 2u);
      // A REG_SZ of wide characters must end in a zero code unit, so both of its last two bytes
      // must be zero.
      EXPECT_EQ(data[size - 1] | data[size - 2], 0) << "no terminating zero";
      entry.Texts[U8(U16(name))] = U8(U16(reinterpret_cast<wchar_t*>(data)));
    }
  }
  return entry;
}

class Uninstall_ : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    TInstallerProgramsRepository::UninstallUnregister(u"Test Player");
  }
  void TearDown() override {
    TInstallerProgramsRepository::UninstallUnregister(u"Test Player");
    InstallerUI().ShowErrorReport = FSavedShow;
    TEngineTest::TearDown();
  }
  // Initialized when the fixture is constructed, before SetUp, so TearDown can restore a report
  // handler that a test replaced.
  decltype(TInstallerUI::ShowErrorReport) FSavedShow = InstallerUI().ShowErrorReport;
};

TEST_F(Uninstall_, UninstallIniHoldsTheConfigurationAndTheFiles) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  const std::string components =
      "<File name=\"$DEST\\ORVU.exe\">f</File><File name=\"$DEST\\Plugins\\x.dll\">f</File>"
      "<File name=\"$TEMP\\outside-" + std::to_string(::GetCurrentProcessId()) + ".txt\">f</File>";
  // Resource "f" holds "x", and each File element writes it to its expanded path; /PORTABLE keeps
  // the install out of the registry.
  auto installer = MakeInstaller(u"/AUTO=\"" + dest + u"\" /PORTABLE", {{u"f", "x"}}, components);
  TZELIniFile& config = installer->Config();
  config.WriteString(u"Common", u"Edition", u"Full");
  config.WriteString(u"Uninstall", u"Count", u"99");  // replaced by the fresh list
  config.WriteString(u"Integration", u"Associate", u"1");
  installer->Run(true);
  ASSERT_EQ(U8(installer->ErrorLog().Text()), "");
  // The $TEMP file is the only one installed outside the destination; it is removed here because
  // no uninstall runs in this test.
  const std::u16string outside = HostTempPath() + u"outside-" + IntToStr(::GetCurrentProcessId()) + u".txt";
  ::DeleteFileW(WStr(outside));

  // Files inside the destination are listed relative to it and the outside file with its full
  // path, and Uninstall.exe comes last, giving four entries for three script files. The other
  // sections keep the values the test wrote.
  const std::u16string expected = u"[Common]\r\nEdition=Full\r\n\r\n[Integration]\r\nAssociate=1\r\n\r\n"
                                  u"[Uninstall]\r\n0=ORVU.exe\r\nCount=4\r\n1=Plugins\\x.dll\r\n2=" + outside +
                                  u"\r\n3=Uninstall.exe\r\n\r\n";
  EXPECT_EQ(PackageMember(dest + u"Uninstall.dat", u"Uninstall.ini"), Utf16Bytes(expected));
  // Uninstall.exe is a byte-for-byte copy of the running setup program.
  EXPECT_EQ(ReadFileBytes(dest + u"Uninstall.exe"), ReadFileBytes(FSetup->ProgramFileName()));
  EXPECT_FALSE(ReadEntry(u"Test Player").Exists);  // portable: no entry
}

TEST_F(Uninstall_, FolderNamesBeginningWithNStayFolderNames) {
  // "\\new" and "\\news" are folders, not line breaks, in the destination and in the script.
  const std::u16string dest = FFolder.Path() + u"new\\ORVU\\";
  auto installer = MakeInstaller(u"/AUTO=\"" + dest + u"\" /PORTABLE", {{u"f", "x"}},
                                 "<File name=\"$DEST\\news\\today.txt\">f</File>"
                                 "<File name=\"$DEST\\Plugins\\net\\x.dll\">f</File>");
  installer->Run(true);
  ASSERT_EQ(U8(installer->ErrorLog().Text()), "");
  EXPECT_EQ(ReadFileBytes(dest + u"news\\today.txt"), "x");
  EXPECT_EQ(ReadFileBytes(dest + u"Plugins\\net\\x.dll"), "x");
  // Three entries: both files with their folder names starting with "n" kept as written, then
  // Uninstall.exe.
  const std::u16string expected =
      u"[Uninstall]\r\n0=news\\today.txt\r\nCount=3\r\n1=Plugins\\net\\x.dll\r\n2=Uninstall.exe\r\n\r\n";
  EXPECT_EQ(PackageMember(dest + u"Uninstall.dat", u"Uninstall.ini"), Utf16Bytes(expected));
}

TEST_F(Uninstall_, InstallationRegistersTheUninstaller) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  auto installer = MakeInstaller(u"/AUTO=\"" + dest + u"\"", {}, "");
  installer->Run(true);
  ASSERT_EQ(U8(installer->ErrorLog().Text()), "");
  // Without /PORTABLE the install writes the entry.
  const TEntry entry = ReadEntry(u"Test Player");
  ASSERT_TRUE(entry.Exists);
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  char date[16];
  // InstallDate is the local date as eight digits, year, month, day.
  snprintf(date, sizeof(date), "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  const std::string program = U8(dest + u"Uninstall.exe");
  // Exactly two DWORD values are expected. The string values are compared as a whole map, so any
  // extra value also fails the test.
  EXPECT_EQ(entry.Numbers, (std::map<std::string, DWORD>{{"NoModify", 1}, {"NoRepair", 1}}));
  EXPECT_EQ(entry.Texts, (std::map<std::string, std::string>{{"DisplayIcon", program},
                                                             {"DisplayName", "Test Player"},
                                                             {"DisplayVersion", "4.01, 2016"},
                                                             {"InstallDate", date},
                                                             {"InstallPath", U8(dest)},
                                                             {"Publisher", "Test Publisher"},
                                                             {"UninstallString", program},
                                                             {"URLInfoAbout", "http://example.com/$NAME"}}));
  std::u16string path;
  // With InstallPath present, the lookup returns it unchanged, trailing backslash included.
  EXPECT_TRUE(TInstallerProgramsRepository::GetApplicationPath(u"Test Player", path));
  EXPECT_EQ(U8(path), U8(dest));
}

TEST_F(Uninstall_, RegisterAndUnregisterAgreeOnTheName) {
  // A name of only blanks is refused by both register and unregister, as is an empty name, and no
  // key is created for it.
  EXPECT_FALSE(TInstallerProgramsRepository::UninstallRegister(u"   ", u"C:\\x\\Uninstall.exe", u"", u"", u""));
  EXPECT_FALSE(ReadEntry(u"   ").Exists);
  EXPECT_FALSE(TInstallerProgramsRepository::UninstallUnregister(u"   "));
  EXPECT_FALSE(TInstallerProgramsRepository::UninstallUnregister(u""));

  ASSERT_TRUE(TInstallerProgramsRepository::UninstallRegister(u"Test Player", u"C:\\x\\Uninstall.exe", u"1", u"p", u"h"));
  {
    TZELRegKey deeper;
    // A nested subkey shows that unregistering removes the entry together with the keys below it.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, WStr(UninstallKeyName(u"Test Player") + u"\\Sub\\Deeper"), 0,
                                nullptr, 0, KEY_ALL_ACCESS, nullptr, deeper.Put(), nullptr),
              ERROR_SUCCESS);
  }
  EXPECT_TRUE(TInstallerProgramsRepository::UninstallUnregister(u"Test Player"));
  EXPECT_FALSE(ReadEntry(u"Test Player").Exists);
  // Unregistering an absent entry succeeds, unlike unregistering a blank name.
  EXPECT_TRUE(TInstallerProgramsRepository::UninstallUnregister(u"Test Player"));  // nothing to delete
}

TEST_F(Uninstall_, ApplicationPathFallsBackToTheUninstallerFolder) {
  const std::u16string folder = FFolder.Path();
  ASSERT_TRUE(TInstallerProgramsRepository::UninstallRegister(u"Test Player", folder + u"Uninstall.exe", u"", u"", u""));
  TZELRegKey key;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, WStr(UninstallKeyName(u"Test Player")), 0, KEY_ALL_ACCESS, key.Put()),
            ERROR_SUCCESS);
  ::RegDeleteValueW(key.Get(), L"InstallPath");
  std::u16string path;
  EXPECT_TRUE(TInstallerProgramsRepository::GetApplicationPath(u"Test Player", path));
  EXPECT_EQ(U8(path), U8(folder));
  // Both the uninstall string and the icon now point into a folder that does not exist, so the
  // lookup has no folder to fall back on and fails. Each byte count includes the terminating zero:
  // (size + 1) * 2.
  const std::u16string gone = u"C:\\no\\such\\folder\\Uninstall.exe";
  ::RegSetValueExW(key.Get(), L"UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(WStr(gone)),
                   static_cast<DWORD>((gone.size() + 1) * 2));
  ::RegSetValueExW(key.Get(), L"DisplayIcon", 0, REG_SZ, reinterpret_cast<const BYTE*>(WStr(gone)),
                   static_cast<DWORD>((gone.size() + 1) * 2));
  EXPECT_FALSE(TInstallerProgramsRepository::GetApplicationPath(u"Test Player", path));
  EXPECT_FALSE(TInstallerProgramsRepository::GetApplicationPath(u"No Such Product", path));
  // A failed lookup leaves the out parameter empty.
  EXPECT_EQ(path, u"");
}

TEST_F(Uninstall_, UninstallerRestartsFromTheTemporaryFolder) {
  // Builds and drops an installer whose resources hold an empty uninstall list, leaving setup.dat
  // in the test folder for the restart to copy.
  MakeInstaller(u"", {{u"Uninstall.ini", "[Uninstall]\r\nCount=0\r\n"}}).reset();
  const std::u16string copy = HostTempPath() + u"setup.exe";
  ::DeleteFileW(WStr(copy));
  RestartUninstallerFromTemp();
  EXPECT_TRUE(FileExists(copy));
  EXPECT_TRUE(FileExists(HostTempPath() + u"setup.dat"));
  // The copy runs the uninstall with the folder as "Path"; the test product notes it there.
  const std::u16string marker = FFolder.Path() + u"uninstalled.txt";
  // Waits up to 30 seconds (3000 × 10 ms) for the marker, then 200 ms more, because the file can
  // exist before the copy has written its text.
  for (int i = 0; i < 3000 && !FileExists(marker); ++i) ::Sleep(10);
  ::Sleep(200);
  ASSERT_TRUE(FileExists(marker));
  const std::string commandLine = ReadFileBytes(marker);
  EXPECT_NE(commandLine.find("/PATH=\"" + U8(FFolder.Path()) + "\""), std::string::npos) << commandLine;
}

TEST_F(Uninstall_, CopyStartedFromTheTemporaryFolderNeedsAFolder) {
  MakeInstaller(u"", {{u"Uninstall.ini", "[Uninstall]\r\nCount=0\r\n"}}).reset();
  const std::u16string copy = HostTempPath() + u"setup.exe";
  // The copy of the previous test may still be finishing.
  bool copied = false;
  // Retries for up to 10 seconds (1000 × 10 ms), because Windows refuses to overwrite an
  // executable that a running process still uses.
  for (int i = 0; i < 1000 && !(copied = ::CopyFileW(WStr(FSetup->ProgramFileName()), WStr(copy), FALSE)); ++i)
    ::Sleep(10);
  ASSERT_TRUE(copied);
  ASSERT_TRUE(::CopyFileW(WStr(FFolder.Path() + u"setup.dat"), WStr(HostTempPath() + u"setup.dat"), FALSE));
  // Makes the engine see itself as the copy in the temporary folder, so the /PATH folder decides
  // whether it can start.
  InstallerHost().ProgramFileName = copy;
  std::vector<std::string> reports;
  // Collects each error report as "caption: text" instead of showing it; TearDown restores the
  // saved handler.
  InstallerUI().ShowErrorReport = [&](const std::u16string& AReport, const std::u16string& ACaption) {
    reports.push_back(U8(ACaption) + ": " + U8(AReport));
  };
  InstallerHost().CommandLine = u"\"" + copy + u"\" /PATH=\"C:\\no\\such\\folder\\\"";
  EXPECT_EQ(InstallerMain(), iecStartupFailure);
  EXPECT_EQ(reports, (std::vector<std::string>{"Setup: Cannot Start the Uninstaller"}));
  // After the startup failure no installer object remains.
  EXPECT_EQ(Installer(), nullptr);

  // Clearing the product class gives a second kind of startup failure, with its own report.
  InstallerProductInfoClass() = TInstallerProductInfoClassRef{};
  reports.clear();
  EXPECT_EQ(InstallerMain(), iecStartupFailure);
  EXPECT_EQ(reports, (std::vector<std::string>{"Setup: InstallerProductInfoClass is nil"}));
}

}  // namespace
