// The data file unpacked in the background while the start-up goes on: lookups before it is
// ready, the run that waits for it, and a damaged one reported before anything is touched.
#include <gtest/gtest.h>

#include <atomic>

#include "EngineTestSupport.h"
#include "SessionTestSupport.h"
#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.ProductPackage.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.Package.h"
#include "uInstaller.h"

namespace {

// Bytes that do not pack, so that unpacking them takes several blocks.
std::string NoiseBytes(size_t ASize, uint32_t ASeed) {
  std::string bytes(ASize, '\0');
  for (char& c : bytes) {
    ASeed = ASeed * 1103515245u + 12345u;
    c = static_cast<char>(ASeed >> 24);
  }
  return bytes;
}

// Notes the events of a run; on the first status text, calls AOnStatus.
class TEvents : public IInstallerNotify {
public:
  void Notify(int32_t AEvent, intptr_t AData) override {
    if (AEvent == INSTALLER_EVENT_STATUS) {
      Statuses.push_back(U8(*reinterpret_cast<const std::u16string*>(AData)));
      if (OnStatus && Statuses.size() == 1) OnStatus();
    }
    if (AEvent == INSTALLER_EVENT_PROGRESS) Progress.push_back(static_cast<int>(AData & 0xFFFF));
  }
  std::vector<std::string> Statuses;
  std::vector<int> Progress;
  std::function<void()> OnStatus;
};

class ProductPackage_ : public TEngineTest {
protected:
  void SetUp() override {
    TEngineTest::SetUp();
    FSavedUI = InstallerUI();
    FSavedSettings = ProductPackageSettings();
    FSavedStorage = ORVUPackageDefaultStorage();
    // Every data file goes to the background, and its body to a temporary file.
    ProductPackageSettings().BackgroundThreshold = 0;
    ORVUPackageDefaultStorage().MemoryLimit = 0;
    InstallerUI().ShowErrorReport = [this](const std::u16string& AReport, const std::u16string& ACaption) {
      FReports.push_back(U8(ACaption) + ": " + U8(AReport));
    };
    InstallerUI().CloseWindows = [this] { ++FClosings; };
    FDest = FFolder.Path() + u"Player\\";
  }
  void TearDown() override {
    InstallerUI() = FSavedUI;
    ProductPackageSettings() = FSavedSettings;
    ORVUPackageDefaultStorage() = FSavedStorage;
    TEngineTest::TearDown();
  }
  // The setup program and its data file, without an installer yet.
  void WriteSetup(const TPackageFiles& AProduct, const std::string& AComponents,
                  const TPackageFiles& ASetup = {{u"english.lng", TestLanguage()}}) {
    TPackageFiles setup = ASetup;
    setup.insert(setup.begin(), {u"Install.xml", TestInstallXml(AComponents)});
    FSetup.reset();
    FSetup = std::make_unique<TTestSetup>(FFolder.Path(), setup, AProduct,
                                          u"/AUTO=\"" + FDest + u"\" /PORTABLE /SILENT");
  }
  // Flips a byte in the middle of the data file's packed body.
  void DamageDataFile() {
    const std::u16string data = FFolder.Path() + u"setup.dat";
    std::string bytes = ReadFileBytes(data);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x40);
    WriteFileBytes(data, bytes);
  }
  // Serves the main thread's messages until ADone or ATimeOut ms.
  static void ServeMessagesUntil(const std::function<bool()>& ADone, int ATimeOut = 20000) {
    for (int i = 0; i < ATimeOut / 10 && !ADone(); ++i) {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      ::Sleep(10);
    }
  }

  TInstallerUI FSavedUI;
  TProductPackageSettings FSavedSettings;
  TORVUPackageStorage FSavedStorage;
  std::vector<std::string> FReports;
  int FClosings = 0;
  std::u16string FDest;
};

TEST_F(ProductPackage_, ALargeDataFileIsUnpackedWhileTheStartUpGoesOnAndTheRunWaitsForIt) {
  // The reading stops at its first block until the run has begun to wait.
  TZELKernelHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ProductPackageSettings().OnBlock = [&] { ::WaitForSingleObject(release.Get(), 20000); };
  const std::string player = NoiseBytes(700000, 1);
  WriteSetup({{u"player.bin", player}, {u"Data\\readme.txt", "read me"}},
             "<File name=\"$DEST\\ORVU.exe\">player.bin</File><File name=\"$DEST\\readme.txt\">Data\\readme.txt</File>");
  TInstaller installer;
  installer.Resources().LoadLanguage(u"english.lng");
  TInstallerProductPackage& package = installer.Resources().ProductPackage();
  // The start-up is done while the data file is still being unpacked.
  EXPECT_TRUE(package.InBackground());
  EXPECT_FALSE(package.Ended());
  EXPECT_FALSE(installer.Resources().ProductPackageChecked());
  EXPECT_EQ(installer.Mode(), imInstall);
  EXPECT_EQ(U8(installer.Resources().LoadString(u"Common", u"A4")), "Copying files");

  TEvents events;
  events.OnStatus = [&] { ::SetEvent(release.Get()); };
  installer.ListenerAdd(&events);
  installer.Run(true);
  installer.ListenerRemove(&events);
  EXPECT_TRUE(installer.Resources().ProductPackageChecked());
  EXPECT_TRUE(installer.ErrorLog().Count() == 0) << U8(installer.ErrorLog().Text());
  EXPECT_EQ(ReadFileBytes(FDest + u"ORVU.exe"), player);
  EXPECT_EQ(ReadFileBytes(FDest + u"readme.txt"), "read me");
  ASSERT_FALSE(events.Statuses.empty());
  EXPECT_EQ(events.Statuses.front(), "Copying files");  // the wait shows as the extraction's start
  for (const int p : events.Progress) EXPECT_LE(p, 100);
  EXPECT_TRUE(FReports.empty());
}

TEST_F(ProductPackage_, ACancelWhileTheRunWaitsEndsTheWaitWithoutARun) {
  TZELKernelHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ProductPackageSettings().OnBlock = [&] { ::WaitForSingleObject(release.Get(), 20000); };
  WriteSetup({{u"player.bin", NoiseBytes(300000, 2)}}, "<File name=\"$DEST\\ORVU.exe\">player.bin</File>");
  auto installer = std::make_unique<TInstaller>();
  installer->Resources().LoadLanguage(u"english.lng");
  TEvents events;
  events.OnStatus = [&] { Installer()->Cancel(); };
  installer->ListenerAdd(&events);
  installer->Run(true);
  installer->ListenerRemove(&events);
  EXPECT_EQ(installer->State(), isPreparing);
  EXPECT_FALSE(DirectoryExists(FDest));
  // The reading still held back is stopped with the installer.
  ::SetEvent(release.Get());
  installer.reset();
  EXPECT_TRUE(FReports.empty());
}

TEST_F(ProductPackage_, ADamagedDataFileIsReportedOnceAsSoonAsItIsKnown) {
  struct TCase {
    const char* What;
    bool RunAtOnce;  // the run waits for it, instead of the message the reading posts
  };
  for (const TCase c : {TCase{"found by the message of the reading", false}, TCase{"found by the run", true}}) {
    SCOPED_TRACE(c.What);
    FReports.clear();
    FClosings = 0;
    WriteSetup({{u"player.bin", NoiseBytes(300000, 3)}}, "<File name=\"$DEST\\ORVU.exe\">player.bin</File>");
    DamageDataFile();
    TInstaller installer;
    installer.Resources().LoadLanguage(u"english.lng");
    if (c.RunAtOnce) installer.Run(true);
    ServeMessagesUntil([&] { return installer.StartupFailed(); });
    ServeMessagesUntil([] { return false; }, 300);  // the posted message, if any, comes and goes
    EXPECT_TRUE(installer.StartupFailed());
    EXPECT_EQ(FReports, (std::vector<std::string>{"Setup: Package was corrupted"}));
    EXPECT_EQ(FClosings, 1);
    installer.Run(true);  // no run after a failed start-up
    EXPECT_EQ(installer.State(), isPreparing);
    EXPECT_FALSE(DirectoryExists(FDest));
    EXPECT_EQ(FReports.size(), 1u);
  }
}

TEST_F(ProductPackage_, ADataFileMayNotHoldANameTheStartUpTookFromTheSetupData) {
  const TPackageFiles product = {{u"english.lng", "[File]\r\nFamily=RU\r\n"}, {u"player.bin", "player"}};
  const std::string components = "<File name=\"$DEST\\ORVU.exe\">player.bin</File>";
  // Read at once, the data file comes first, as it always did.
  ProductPackageSettings().BackgroundThreshold = int64_t{1} << 30;
  WriteSetup(product, components);
  {
    TInstaller installer;
    installer.Resources().LoadLanguage(u"english.lng");
    EXPECT_EQ(U8(installer.Resources().LangFamily()), "RU");
  }
  // Read in the background, the language was taken from the setup data: the run refuses.
  ProductPackageSettings().BackgroundThreshold = 0;
  WriteSetup(product, components);
  TInstaller installer;
  installer.Resources().LoadLanguage(u"english.lng");
  EXPECT_EQ(U8(installer.Resources().LangFamily()), "EN");
  installer.Run(true);
  EXPECT_TRUE(installer.StartupFailed());
  ASSERT_EQ(FReports.size(), 1u);
  EXPECT_NE(FReports[0].find("\"english.lng\""), std::string::npos) << FReports[0];
  EXPECT_NE(FReports[0].find(U8(FFolder.Path() + u"setup.dat")), std::string::npos) << FReports[0];
  EXPECT_FALSE(DirectoryExists(FDest));
}

TEST_F(ProductPackage_, AStartUpThatFailsOnTheDataFileEndsWithTheStartUpCode) {
  struct TCase {
    const char* What;
    int64_t Threshold;
    bool Damaged;
    std::string Report;  // a part of it
  };
  const TCase cases[] = {
      {"damaged, in the background", 0, true, "Setup: Package was corrupted"},
      {"damaged, read at once", int64_t{1} << 30, true, "Setup: Package was corrupted"},
      {"no room for the body, in the background", 0, false, "Not enough free disk space to unpack"},
      {"no room for the body, read at once", int64_t{1} << 30, false, "Not enough free disk space to unpack"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    FReports.clear();
    ProductPackageSettings().BackgroundThreshold = c.Threshold;
    ORVUPackageDefaultStorage().FreeSpace = nullptr;
    WriteSetup({{u"player.bin", NoiseBytes(200000, 4)}}, "<File name=\"$DEST\\ORVU.exe\">player.bin</File>");
    if (c.Damaged) DamageDataFile();
    // Without room, a body of any size goes to a file, and no folder has room for it.
    if (!c.Damaged) ORVUPackageDefaultStorage().FreeSpace = [](const std::u16string&) { return int64_t{0}; };
    TCapturedStandardError captured(FFolder.Path() + u"stderr.txt");
    EXPECT_EQ(InstallerMain(), iecStartupFailure);
    ASSERT_EQ(FReports.size(), 1u);
    EXPECT_NE(FReports[0].find(c.Report), std::string::npos) << FReports[0];
    if (!c.Damaged) {
      EXPECT_NE(FReports[0].find(U8(FFolder.Path() + u"setup.dat")), std::string::npos) << FReports[0];
      EXPECT_NE(FReports[0].find(U8(HostTempPath())), std::string::npos) << FReports[0];
      EXPECT_NE(FReports[0].find(U8(FFolder.Path())), std::string::npos) << FReports[0];
    }
    EXPECT_FALSE(DirectoryExists(FDest));
  }
}

}  // namespace
