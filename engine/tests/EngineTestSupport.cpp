/*
 * Support for engine tests: building packages, writing a setup program and running it as a
 * process, temporary folders, whole-file reads and writes, and the fixed install script and
 * language file that tests check against. WriteSetupProgram copies the test setup executable,
 * embeds the setup files in it as a resource and writes the product files to "setup.dat" beside
 * it. TTestSetup loads that program as data and points the shared InstallerHost at it. TEngineTest
 * registers the test product info for each test and, through MakeInstaller, builds a TTestSetup
 * followed by an installer that has loaded "english.lng".
 */
#include "EngineTestSupport.h"

#include <shellapi.h>

#include <algorithm>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Utils.FileSystem.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.Package.h"

std::string U8(const std::u16string& AText) { return U16ToUtf8(AText); }

// Names are sorted so tests can compare listings without depending on the order ListFolder
// returns.
std::vector<std::string> FolderNames(const std::u16string& AFolder) {
  std::vector<TZELFolderEntry> entries;
  ListFolder(AFolder, entries);
  std::vector<std::string> names;
  for (const TZELFolderEntry& entry : entries) names.push_back(U8(entry.Name));
  std::sort(names.begin(), names.end());
  return names;
}

bool StartTestProcess(const std::u16string& ACommandLine, PROCESS_INFORMATION& AInfo) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  AInfo = {};
  std::u16string commandLine = ACommandLine;
  if (::CreateProcessW(nullptr, const_cast<wchar_t*>(WStr(commandLine)), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &AInfo))
    return true;
  ADD_FAILURE() << "cannot start " << U8(ACommandLine);
  return false;
}

DWORD FinishTestProcess(const std::u16string& ACommandLine, PROCESS_INFORMATION& AInfo, DWORD ATimeOut) {
  TZELKernelHandle process(AInfo.hProcess);
  TZELKernelHandle thread(AInfo.hThread);
  // A run still going at the deadline, such as one waiting on a dialog, is ended with code 99 and
  // reported as 0xFFFFFFFF, which no exit code a test expects equals.
  if (::WaitForSingleObject(process.Get(), ATimeOut) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.Get(), 99);
    ADD_FAILURE() << "still running (an error dialog?): " << U8(ACommandLine);
    return 0xFFFFFFFF;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.Get(), &code);
  return code;
}

DWORD RunProcess(const std::u16string& ACommandLine, DWORD ATimeOut) {
  PROCESS_INFORMATION info;
  if (!StartTestProcess(ACommandLine, info)) return 0xFFFFFFFF;
  return FinishTestProcess(ACommandLine, info, ATimeOut);
}

TTempFolder::TTempFolder() {
  // The process id keeps concurrent test processes apart, and the counter keeps folders apart
  // within one process, as in "engine-test-1234-2\"; RemoveTree first clears anything left from an
  // earlier run with the same id.
  static int counter = 0;
  FPath = HostTempPath() + u"engine-test-" + IntToStr(::GetCurrentProcessId()) + u"-" + IntToStr(++counter) + u"\\";
  RemoveTree(FPath);
  ::CreateDirectoryW(WStr(FPath), nullptr);
}

TTempFolder::~TTempFolder() { RemoveTree(FPath); }

void RemoveTree(const std::u16string& APath) {
  std::u16string from = APath;
  while (!from.empty() && from.back() == u'\\') from.pop_back();
  from.push_back(u'\0');  // the list ends with two zeros
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = WStr(from);
  op.fFlags = FOF_NO_UI;
  ::SHFileOperationW(&op);
}

void WriteFileBytes(const std::u16string& AFileName, const std::string& ABytes) {
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::Create);
  // For empty bytes no write is made.
  if (!ABytes.empty()) file.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
}

std::string ReadFileBytes(const std::u16string& AFileName) {
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::OpenRead);
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  // An empty file gives an empty string without a read.
  if (!bytes.empty()) file.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

void BuildPackage(const std::u16string& AFileName, const TPackageFiles& AFiles) {
  TORVUPackageBuilder builder(AFileName, ORVUPackageBuildCode);
  for (const auto& [name, bytes] : AFiles) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // The stream is rewound so AddFile reads the member from its first byte.
    stream.SetPosition(0);
    builder.AddFile(stream, name);
  }
  builder.Commit();
}

std::string PackageMember(const std::u16string& APackage, const std::u16string& AName) {
  TORVUPackageReader reader(APackage);
  std::unique_ptr<TMemoryStream> stream;
  // "<missing>" lets a test tell an absent member from an empty one.
  if (!reader.ExtractFile(AName, stream)) return "<missing>";
  return std::string(reinterpret_cast<const char*>(stream->Memory()), static_cast<size_t>(stream->Size()));
}

std::string TestInstallXml(const std::string& AComponents, const std::string& AActions) {
  // These settings are what the end-to-end tests find in the registry (name "Test Player",
  // publisher "Test Publisher"); AComponents and AActions are spliced in unescaped, so they must
  // be well-formed XML fragments.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<setup-script>\n"
         " <setup><license><File name=\"license_en.txt\" lang-family=\"EN\"/>"
         "<File name=\"license_ru.txt\" lang-family=\"RU\"/></license></setup>\n"
         " <product>\n"
         "  <Settings>\n"
         "   <Item name=\"ProductName\" value=\"Test Player\"/>\n"
         "   <Item name=\"ProductVersion\" value=\"4.01\"/>\n"
         "   <Item name=\"ProductVersionId\" value=\"4010\"/>\n"
         "   <Item name=\"BuildDate\" value=\"2016\"/>\n"
         "   <Item name=\"Publisher\" value=\"Test Publisher\"/>\n"
         "   <Item name=\"HomePage\" value=\"http://example.com/$NAME\"/>\n"
         "  </Settings>\n"
         "  <Components>" + AComponents + "</Components>\n"
         "  <Actions>" + AActions + "</Actions>\n"
         " </product>\n"
         "</setup-script>\n";
}

std::string TestLanguage() {
  // Family EN makes RU-only components skip, and E1 and E3 give the "Cannot write" and "Cannot
  // create folder" reports the no-prompt tests look for.
  return "[File]\r\nName=English\r\nLangId=1033\r\nFamily=EN\r\n"
         "[Common]\r\nE1=Cannot write %s\r\nE3=Cannot create folder %s\r\nE4=Installation cancelled\r\n"
         "QM2=File %s is in use\r\nA4=Copying files\r\nA7=Writing the uninstaller\r\n"
         "Caption=$NAME $VERSION\\nSetup\r\n";
}

namespace {

std::u16string TestSetupExecutable() { return Utf8ToU16(ORVU_TEST_SETUP_EXE); }

void AddSetupResource(const std::u16string& AProgram, const std::string& APackage) {
  const HANDLE update = ::BeginUpdateResourceW(WStr(AProgram), FALSE);
  ASSERT_NE(update, nullptr);
  // Type 10 is RT_RCDATA; the package goes in under the name "SETUP" with neutral language, and a
  // failing ASSERT here returns from this function only.
  ASSERT_TRUE(::UpdateResourceW(update, MAKEINTRESOURCEW(10), L"SETUP", MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                const_cast<char*>(APackage.data()), static_cast<DWORD>(APackage.size())));
  ASSERT_TRUE(::EndUpdateResourceW(update, FALSE));
}

}  // namespace

std::u16string WriteSetupProgram(const std::u16string& AFolder, const TPackageFiles& ASetupFiles,
                                 const TPackageFiles& AProductFiles) {
  const std::u16string program = AFolder + u"setup.exe";
  // Overwriting is allowed, so a loop of cases can rewrite the program in the same folder.
  EXPECT_TRUE(::CopyFileW(WStr(TestSetupExecutable()), WStr(program), FALSE));
  BuildPackage(AFolder + u"setup-package.bin", ASetupFiles);
  AddSetupResource(program, ReadFileBytes(AFolder + u"setup-package.bin"));
  ::DeleteFileW(WStr(AFolder + u"setup-package.bin"));
  // The product files go to "setup.dat" beside the program, which is the file that tests delete or
  // damage.
  BuildPackage(AFolder + u"setup.dat", AProductFiles);
  return program;
}

TTestSetup::TTestSetup(const std::u16string& AFolder, const TPackageFiles& ASetupFiles,
                       const TPackageFiles& AProductFiles, const std::u16string& AArguments) {
  FProgram = WriteSetupProgram(AFolder, ASetupFiles, AProductFiles);
  // Loading as a data file lets the engine read the program's resources without running its code.
  FModule.Reset(::LoadLibraryExW(WStr(FProgram), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  EXPECT_TRUE(FModule);
  TInstallerHost& host = InstallerHost();
  host.ProgramFileName = FProgram;
  host.Module = FModule.Get();
  host.CommandLine = u"\"" + FProgram + u"\" " + AArguments;
}

TTestSetup::~TTestSetup() {
  // The host is restored to its default so no later test sees this program or its command line.
  InstallerHost() = TInstallerHost{};
}

void TEngineTest::SetUp() {
  RegisterInstallerProductInfo<TTestProductInfo>(u"TTestProductInfo");
  TestProductState() = TTestProductState{};
}

void TEngineTest::TearDown() {
  FSetup.reset();
  // FSetup goes first so the host is reset before the product info registration is cleared.
  InstallerProductInfoClass() = TInstallerProductInfoClassRef{};
}

std::unique_ptr<TInstaller> TEngineTest::MakeInstaller(const std::u16string& AArguments,
                                                       const TPackageFiles& AProductFiles,
                                                       const std::string& AComponents) {
  // The old setup must be destroyed before the new one is built: its destructor resets
  // InstallerHost, and running it after the new constructor would wipe the host settings just
  // made.
  FSetup.reset();
  FSetup = std::make_unique<TTestSetup>(
      FFolder.Path(), TPackageFiles{{u"Install.xml", TestInstallXml(AComponents)}, {u"english.lng", TestLanguage()}},
      AProductFiles, AArguments);
  auto installer = std::make_unique<TInstaller>();
  installer->Resources().LoadLanguage(u"english.lng");
  return installer;
}
