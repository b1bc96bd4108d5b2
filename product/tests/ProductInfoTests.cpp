// The player's product information: the installed state read from the destination, the
// default folder from the uninstall entries, and the pages and actions of each mode.
#include <gtest/gtest.h>

#include "ProductTestSupport.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.Uninstall.h"
#include "uInstaller.Product.ORVU.h"

// The wizard's page base is not linked into these tests; the pages are never created.
class TInstallerCustomPage {
public:
  // A virtual destructor is all that std::unique_ptr<TInstallerCustomPage> needs, for NoPage's
  // return type to compile.
  virtual ~TInstallerCustomPage() = default;
};

namespace {

// Both uninstall entries are removed after every test, so a registration made in one test cannot
// change the default folder another test sees.
class ProductInfo_ : public TProductTest {
protected:
  void TearDown() override {
    TInstallerProgramsRepository::UninstallUnregister(u"ORVU");
    TInstallerProgramsRepository::UninstallUnregister(u"ORVU3");
    TProductTest::TearDown();
  }
};

// Collects the action class names in the order PopulateActions passes them on; the expected lists
// below depend on that order.
std::vector<std::string> ActionNames(TInstaller& AInstaller) {
  std::vector<std::string> names;
  AInstaller.ProductInfo().PopulateActions(
      [&](const TInstallerActionClass& AClass) { names.push_back(U8(AClass.ClassName)); });
  return names;
}

// The pages are never created here.
std::unique_ptr<TInstallerCustomPage> NoPage() { throw Exception(u"no page in this test"); }

// This page list records class names and creates nothing, so the choice and order of pages can be
// compared without the wizard.
class TNamePageList : public TInstallerPageList {
public:
  void Add(const TInstallerPageClass& APageClass) override { Names.push_back(U8(APageClass.ClassName)); }
  std::vector<std::string> Names;
};

// Each case switches the destination to a new folder holding the given ini files. Version, update
// ability, portability and the Integration section must follow that folder alone. Versions are
// stored as numbers, such as 3600 for 3.60.
TEST_F(ProductInfo_, InstalledStateFollowsTheConfigurationInTheDestination) {
  struct TCase {
    const char* Name;
    std::string OrvuIni;   // empty: no file
    std::string Orvu3Ini;  // empty: no file
    int32_t Version;
    bool CanUpdate;
    bool Portable;
    std::string Integration;
  };
  // Updates are possible from 3600 up to 4199, but not for 3599 or 4200. A missing UserMode means
  // per user. When both files exist, ORVU.ini decides. The Integration section comes from the
  // chosen file.
  const TCase cases[] = {
      {"nothing installed", "", "", 0, false, false, ""},
      {"3.59", "", "[System]\r\nVersion=3599\r\n", 3599, false, false, ""},
      {"3.60 portable", "", "[System]\r\nVersion=3600\r\nUserMode=0\r\n[Integration]\r\nSCDesktop=0\r\n", 3600, true,
       true, "SCDesktop=0\r\n"},
      {"4.19 per user", "[System]\r\nVersion=4199\r\nUserMode=1\r\n", "", 4199, true, false, ""},
      {"4.20", "[System]\r\nVersion=4200\r\n", "", 4200, false, false, ""},
      {"no UserMode is per user", "[System]\r\nVersion=4100\r\n", "", 4100, true, false, ""},
      {"both files: ORVU.ini wins", "[System]\r\nVersion=4010\r\n[Integration]\r\nAssociateWithFiles=0\r\n",
       "[System]\r\nVersion=3600\r\nUserMode=0\r\n", 4010, true, false, "AssociateWithFiles=0\r\n"},
  };
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + FFolder.Path() + u"start\"", {});
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::u16string dest = FFolder.Path() + u"case" + IntToStr(++n) + u"\\";
    ::CreateDirectoryW(WStr(dest), nullptr);
    if (!c.OrvuIni.empty()) WriteFileBytes(dest + u"ORVU.ini", c.OrvuIni);
    if (!c.Orvu3Ini.empty()) WriteFileBytes(dest + u"ORVU3.ini", c.Orvu3Ini);
    // The stale section has to be replaced on every SetDestPath, leaving it empty when the new
    // folder's file has no Integration section.
    installer->Config().SetSectionData(u"Integration", u"Stale=1");  // from an earlier folder
    installer->SetDestPath(dest);
    TInstallerProductInfo& info = installer->ProductInfo();
    EXPECT_EQ(info.InstalledVersionId(), c.Version);
    EXPECT_EQ(info.InstalledCanUpdate(), c.CanUpdate);
    EXPECT_EQ(info.InstalledPortable(), c.Portable);
    EXPECT_EQ(installer->ModeUpdate(), c.CanUpdate);
    EXPECT_EQ(U8(installer->Config().GetSectionData(u"Integration")), c.Integration);
  }
}

// With no entries at all, the default is "ORVU\" under program files. An "ORVU3" entry gives the
// folder of its uninstaller.
TEST_F(ProductInfo_, DefaultFolderComesFromTheUninstallEntries) {
  const std::u16string current = FFolder.Path() + u"Current\\", previous = FFolder.Path() + u"Previous\\";
  ::CreateDirectoryW(WStr(current), nullptr);
  ::CreateDirectoryW(WStr(previous), nullptr);
  auto installer = MakePlayerInstaller(u"/AUTO=\"" + FFolder.Path() + u"x\"", {});
  TInstallerProgramsRepository::UninstallUnregister(u"ORVU");
  TInstallerProgramsRepository::UninstallUnregister(u"ORVU3");
  EXPECT_EQ(U8(installer->ProductInfo().DefaultDestPath()), U8(installer->Resources().PathProgramFiles() + u"ORVU\\"));

  ASSERT_TRUE(TInstallerProgramsRepository::UninstallRegister(u"ORVU3", previous + u"Uninstall.exe", u"3.60", u"", u""));
  EXPECT_EQ(U8(installer->ProductInfo().DefaultDestPath()), U8(previous));

  // An entry of the current generation wins, unless its folder is gone.
  ASSERT_TRUE(TInstallerProgramsRepository::UninstallRegister(u"ORVU", current + u"Uninstall.exe", u"4.10", u"", u""));
  EXPECT_EQ(U8(installer->ProductInfo().DefaultDestPath()), U8(current));
  ::RemoveDirectoryW(WStr(current));
  EXPECT_EQ(U8(installer->ProductInfo().DefaultDestPath()), U8(previous));
}

TEST_F(ProductInfo_, ActionListsOfEveryMode) {
  const std::vector<std::string> install = {"TInstallerActionCloseApplications", "TInstallerActionPrepare",
                                            "TInstallerActionExtract",           "TInstallerActionConfig",
                                            "TInstallerActionIntegrate",         "TInstallerActionShortcuts"};
  const std::u16string dest = u"\"" + FFolder.Path() + u"Player\"";
  {
    // The trailing true gives the Russian run mentioned in the comment below.
    auto installer = MakePlayerInstaller(u"/AUTO=" + dest + u" /SILENT", {}, "", "", true);
    EXPECT_EQ(ActionNames(*installer), install);  // silent: no partner offer, even in Russian
  }
  {
    auto installer = MakePlayerInstaller(u"/AUTO=" + dest + u" /PORTABLE", {});
    EXPECT_EQ(ActionNames(*installer),
              (std::vector<std::string>{"TInstallerActionCloseApplications", "TInstallerActionPrepare",
                                        "TInstallerActionExtract", "TInstallerActionConfig"}));
  }
  {
    // Interactive in Russian: the partner offer follows the preparation.
    auto installer = MakePlayerInstaller(u"", {}, "", "", true);
    std::vector<std::string> offered = install;
    // Index 2 puts the partner action right after CloseApplications and Prepare.
    offered.insert(offered.begin() + 2, "TInstallerActionYandexBarInstall");
    EXPECT_EQ(ActionNames(*installer), offered);
  }
  {
    auto installer = MakePlayerInstaller(u"", {{u"Uninstall.ini", "[Uninstall]\r\nCount=0\r\n"}});
    EXPECT_EQ(ActionNames(*installer),
              (std::vector<std::string>{"TInstallerActionCloseApplications", "TInstallerActionUninstallIntegration",
                                        "TInstallerActionUninstallFiles"}));
  }
}

// The registrar below walks this list, so a page missing here would stay unregistered.
constexpr TORVUPage kAllPages[] = {TORVUPage::Welcome, TORVUPage::License,     TORVUPage::Setup,
                                   TORVUPage::Yandex,  TORVUPage::Integration, TORVUPage::UninstallParams};

// Registers a class for every page of the product, as the wizard does, and takes them back.
class TRegisteredPages {
public:
  // Each page gets its own class name, with NoPage as the factory, which throws if it is ever
  // called. The destructor registers an empty class for every page, so later tests find none.
  TRegisteredPages() {
    for (TORVUPage page : kAllPages) RegisterProductPage(page, TInstallerPageClass{ORVUPageClassName(page), NoPage});
  }
  ~TRegisteredPages() {
    for (TORVUPage page : kAllPages) RegisterProductPage(page, TInstallerPageClass{});
  }
  TRegisteredPages(const TRegisteredPages&) = delete;
  TRegisteredPages& operator=(const TRegisteredPages&) = delete;
};

// An interactive English install shows four pages. The Russian run inserts the partner page at
// index 3, before Integration. An uninstallation shows only the uninstall parameters page.
TEST_F(ProductInfo_, PagesOfEveryModeAsTheWizardRegisteredThem) {
  const TRegisteredPages registered;
  const std::vector<std::string> english = {"TInstallerPageWelcome", "TInstallerPageLicense", "TInstallerPageSetup",
                                            "TInstallerPageIntegration"};
  {
    auto installer = MakePlayerInstaller(u"", {});
    TNamePageList pages;
    installer->ProductInfo().PopulatePages(pages);
    EXPECT_EQ(pages.Names, english);
  }
  {
    auto installer = MakePlayerInstaller(u"", {}, "", "", true);
    TNamePageList pages;
    installer->ProductInfo().PopulatePages(pages);
    std::vector<std::string> russian = english;
    russian.insert(russian.begin() + 3, "TInstallerPageYandex");
    EXPECT_EQ(pages.Names, russian);
  }
  {
    auto installer = MakePlayerInstaller(u"", {{u"Uninstall.ini", "[Uninstall]\r\n"}});
    TNamePageList pages;
    installer->ProductInfo().PopulatePages(pages);
    EXPECT_EQ(pages.Names, std::vector<std::string>{"TInstallerPageUninstallParams"});
  }
}

// Once the Setup page's class is cleared, an install's PopulatePages throws an exception naming
// that page.
TEST_F(ProductInfo_, APageWithoutAClassFailsNamingIt) {
  const TRegisteredPages registered;
  RegisterProductPage(TORVUPage::Setup, TInstallerPageClass{});
  auto installer = MakePlayerInstaller(u"", {});
  TNamePageList pages;
  try {
    installer->ProductInfo().PopulatePages(pages);
    FAIL() << "no failure";
  } catch (const Exception& e) {
    EXPECT_EQ(U8(e.Message()), "The wizard has registered no class for the page \"TInstallerPageSetup\"");
  }
  // An uninstallation does not need that page.
  auto uninstaller = MakePlayerInstaller(u"", {{u"Uninstall.ini", "[Uninstall]\r\n"}});
  TNamePageList uninstallPages;
  uninstaller->ProductInfo().PopulatePages(uninstallPages);
  EXPECT_EQ(uninstallPages.Names, std::vector<std::string>{"TInstallerPageUninstallParams"});
}

}  // namespace
