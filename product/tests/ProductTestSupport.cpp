#include "ProductTestSupport.h"

#include <shlobj.h>

#include "ZEL.Win32.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Product.ORVU.h"

// Both fragments are pasted verbatim between the group tags, so they must be well-formed XML;
// empty strings leave the groups empty.
std::string PlayerInstallXml(const std::string& AComponents, const std::string& AShortcuts) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<setup-script>\n"
         " <product>\n"
         "  <Settings>\n"
         "   <Item name=\"ProductName\" value=\"ORVU\"/>\n"
         "   <Item name=\"ProductVersion\" value=\"4.10\"/>\n"
         "   <Item name=\"ProductVersionId\" value=\"4100\"/>\n"
         "   <Item name=\"BuildDate\" value=\"2016\"/>\n"
         "   <Item name=\"Publisher\" value=\"ORVU Team\"/>\n"
         "   <Item name=\"HomePage\" value=\"http://example.com/\"/>\n"
         "  </Settings>\n"
         "  <Components>" + AComponents + "</Components>\n"
         "  <Shortcuts>" + AShortcuts + "</Shortcuts>\n"
         " </product>\n"
         "</setup-script>\n";
}

std::string PlayerLanguage(bool ARussian) {
  // Keys in [Common] keep their %s placeholders, which the engine fills in with a path or file
  // name.
  return std::string("[File]\r\nName=") + (ARussian ? "Russian\r\nLangId=1049\r\nFamily=RU\r\n" : "English\r\nLangId=1033\r\nFamily=EN\r\n") +
         "[Common]\r\nE1=Cannot write %s\r\nE3=Cannot create folder %s\r\nE4=Installation cancelled\r\n"
         "QM2=File %s is in use\r\nA1=Backing up\r\nA2=Creating shortcuts\r\nA3=Deleting old files\r\n"
         "A4=Copying files\r\nA5=Updating\r\nA6=Writing the configuration\r\nA7=Writing the uninstaller\r\n"
         "A8=Closing the player\r\nA9=Removing\r\n";
}

namespace {
// The build-time path is taken as UTF-8 and converted before reading.
std::string ReadBinary(const char* AFileName) { return ReadFileBytes(Utf8ToU16(AFileName)); }
}  // namespace

std::string StandInPlayer() { return ReadBinary(ORVU_STANDIN_PLAYER); }
std::string StandInMenuLibrary() { return ReadBinary(ORVU_STANDIN_MENU); }
std::string StandInDownloader() { return ReadBinary(ORVU_STANDIN_DOWNLOADER); }

TStandInLog::TStandInLog() {
  // The process id plus this counter keeps the log files of one or several processes apart, e.g.
  // "standin-1234-2.log" for the second log of process 1234.
  static int counter = 0;
  FFileName = HostTempPath() + u"standin-" + IntToStr(::GetCurrentProcessId()) + u"-" + IntToStr(++counter) + u".log";
  ::DeleteFileW(WStr(FFileName));
  ::SetEnvironmentVariableW(L"ORVU_STANDIN_LOG", WStr(FFileName));
}

// Passing nullptr removes the variable, so processes started later do not look for a file that is
// about to be deleted.
TStandInLog::~TStandInLog() {
  ::SetEnvironmentVariableW(L"ORVU_STANDIN_LOG", nullptr);
  ::DeleteFileW(WStr(FFileName));
}

std::vector<std::string> TStandInLog::Lines() const {
  std::vector<std::string> lines;
  if (!Exists(FFileName)) return lines;
  const std::string text = ReadFileBytes(FFileName);
  size_t start = 0;
  while (start < text.size()) {
    // Splits on CRLF only. "a\r\nb\r\n" gives {"a","b"}: once start passes the end, no empty last
    // line is added. A lone LF stays inside its line.
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void TProductTest::SetUp() {
  TEngineTest::SetUp();
  RegisterInstallerProductInfo<TProductInfoORVU>(u"TProductInfoORVU");
}

std::unique_ptr<TInstaller> TProductTest::MakePlayerInstaller(const std::u16string& AArguments,
                                                              const TPackageFiles& AProductFiles,
                                                              const std::string& AComponents,
                                                              const std::string& AShortcuts, bool ARussian) {
  // The previous setup is destroyed before the new one is built on the same FFolder path.
  FSetup.reset();
  const std::u16string language = ARussian ? u"Russian.lng" : u"English.lng";
  FSetup = std::make_unique<TTestSetup>(
      FFolder.Path(),
      TPackageFiles{{u"Install.xml", PlayerInstallXml(AComponents, AShortcuts)}, {language, PlayerLanguage(ARussian)}},
      AProductFiles, AArguments);
  // The installer is made only after the setup exists, and it loads the language file under the
  // same name the package carries.
  auto installer = std::make_unique<TInstaller>();
  installer->Resources().LoadLanguage(language);
  return installer;
}

void WriteTree(const std::u16string& AFolder, const TPackageFiles& AFiles) {
  for (const auto& [name, bytes] : AFiles) {
    const std::u16string path = AFolder + name;
    ::SHCreateDirectoryExW(nullptr, WStr(ExtractFilePath(path).substr(0, ExtractFilePath(path).size() - 1)), nullptr);
    WriteFileBytes(path, bytes);
  }
}

// True for files and folders alike; any failure to read the attributes, not only absence, gives
// false.
bool Exists(const std::u16string& APath) { return ::GetFileAttributesW(WStr(APath)) != INVALID_FILE_ATTRIBUTES; }
