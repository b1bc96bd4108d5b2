// orvu-setup-builder.exe, the Windows build, rewrites a library whose preferred base is the
// test program's own: loaded, the library has to be moved, with the base relocations that
// the builder moved behind the grown resource section. What the builder put in is read back
// through Windows: the setup data with FindResource, the version information with
// GetFileVersionInfo, the icon with CreateIconFromResourceEx.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SetupToolTestSupport.h"
#include "ZEL.Win32.h"
#include "uInstaller.Package.h"

namespace fs = std::filesystem;

namespace {

std::u16string Text(const fs::path& APath) { return APath.u16string(); }

// Runs the builder with the arguments (each quoted) and returns its exit code.
DWORD RunBuilder(const std::vector<std::u16string>& AArguments) {
  // The builder path and each argument are put in double quotes so paths with spaces stay one
  // argument.
  std::u16string commandLine = u"\"" + Utf8ToU16(ORVU_SETUP_BUILDER_EXE) + u"\"";
  for (const auto& argument : AArguments) commandLine += u" \"" + argument + u"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, const_cast<wchar_t*>(WStr(commandLine)), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    ADD_FAILURE() << "cannot start " << U16ToUtf8(commandLine) << ": " << ::GetLastError();
    // All bits set, so a caller asserting an exit code of 0 fails too.
    return 0xFFFFFFFF;
  }
  const TZELKernelHandle process(info.hProcess), thread(info.hThread);
  // Waits up to 120000 ms; on a timeout the builder is killed so the test run cannot hang, and a
  // failure is recorded.
  if (::WaitForSingleObject(process.Get(), 120000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.Get(), 99);
    ADD_FAILURE() << "still running: " << U16ToUtf8(commandLine);
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.Get(), &code);
  return code;
}

// An empty string means the resource was not found; otherwise the resource's bytes are copied, as
// many as SizeofResource reports.
std::string ResourceBytes(HMODULE AModule, LPCWSTR AName, LPCWSTR AType) {
  HRSRC found = ::FindResourceW(AModule, AName, AType);
  if (!found) return {};
  const void* data = ::LockResource(::LoadResource(AModule, found));
  return std::string(static_cast<const char*>(data), ::SizeofResource(AModule, found));
}

std::u16string VersionString(const std::vector<unsigned char>& AData, const std::u16string& AName) {
  void* value = nullptr;
  UINT length = 0;
  const std::u16string path = u"\\StringFileInfo\\040904B0\\" + AName;
  if (!::VerQueryValueW(AData.data(), WStr(path), &value, &length) || !value) return u"<none>";
  std::u16string text(static_cast<const char16_t*>(value), length);
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

class SetupBuilderOnWindows : public ::testing::Test {
protected:
  void SetUp() override {
    FWork = TestFolder("setup_builder_windows");
    WriteText(FWork / "data" / "Install.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<Install><product>
  <Settings>
    <Setting name="ProductName" value="Probe &quot;Player&quot; &amp; Co"/>
    <Setting name="ProductVersion" value="3.2.1"/>
    <Setting name="BuildDate" value="2027.05.06"/>
    <Setting name="Publisher" value="Makers Ltd."/>
  </Settings>
  <Components>
    <File name="$DEST\a.txt">a.txt</File>
    <File name="$DEST\Sub\b.bin">Sub\b.bin</File>
    <File name="$DEST\c.dat">c.dat</File>
  </Components>
</product></Install>
)");
    WriteText(FWork / "data" / "English.lng", "[Common]\r\nA4=Copying files\r\n");
    // notes.txt and setup.ico sit in the data folder as well, yet the setup data checked below
    // holds only the two setup files.
    WriteText(FWork / "data" / "notes.txt", "not setup data");
    WriteBytes(FWork / "data" / "setup.ico", MakeIconFile({16, 32}));
    WriteText(FWork / "product" / "a.txt", "first");
    // 70000 bytes, so the product package has one larger file among two small ones.
    WriteText(FWork / "product" / "Sub" / "b.bin", std::string(70000, '\x5A'));
    WriteText(FWork / "product" / "c.dat", "third");
  }

  fs::path FWork;
};

TEST_F(SetupBuilderOnWindows, TheRewrittenLibraryLoadsMovedAndWindowsReadsWhatWasPutIn) {
  const fs::path out = FWork / "out" / "probe.dll";
  // Besides the library, the builder writes the product package probe.dat into the output folder.
  ASSERT_EQ(RunBuilder({u"build", Text(FWork / "data"), Text(FWork / "product"), u"-o", Text(out), u"--program",
                        Utf8ToU16(ORVU_SETUP_BUILDER_PROBE)}),
            0u);

  const TZELModuleHandle module(::LoadLibraryW(WStr(Text(out))));
  ASSERT_TRUE(module) << "LoadLibraryW: " << ::GetLastError();
  // The test program holds the library's preferred base, so the loader moved it.
  ASSERT_EQ(::GetModuleHandleW(nullptr), reinterpret_cast<HMODULE>(0x400000));
  EXPECT_NE(module.Get(), reinterpret_cast<HMODULE>(0x400000));
  using TProbeWord = const char* (*)(int);
  // Running a function exported by the moved library shows its code works at the new base.
  const auto probeWord = reinterpret_cast<TProbeWord>(reinterpret_cast<void*>(::GetProcAddress(module.Get(), "ProbeWord")));
  ASSERT_NE(probeWord, nullptr);
  EXPECT_STREQ(probeWord(0), "alpha");
  EXPECT_STREQ(probeWord(2), "gamma");

  // The setup data, as the setup program reads it from its own module.
  const std::string setup = ResourceBytes(module.Get(), L"SETUP", MAKEINTRESOURCEW(10));
  ASSERT_FALSE(setup.empty());
  TMemoryStream stream;
  stream.WriteBuffer(setup.data(), static_cast<int64_t>(setup.size()));
  stream.SetPosition(0);
  TORVUPackageReader setupData(stream);
  ASSERT_EQ(setupData.Table().Count(), 2);
  EXPECT_EQ(setupData.Table().GetItem(0).Name(), u"English.lng");
  EXPECT_EQ(setupData.Table().GetItem(1).Name(), u"Install.xml");
  // A resource the probe library brings with it must come out unchanged.
  EXPECT_EQ(ResourceBytes(module.Get(), L"KEEP", MAKEINTRESOURCEW(10)), "kept as it was");

  // The version information, through the version library.
  DWORD ignored = 0;
  // The size call tells how big a buffer GetFileVersionInfoW then fills.
  std::vector<unsigned char> version(::GetFileVersionInfoSizeW(WStr(Text(out)), &ignored));
  ASSERT_FALSE(version.empty());
  ASSERT_TRUE(::GetFileVersionInfoW(WStr(Text(out)), 0, static_cast<DWORD>(version.size()), version.data()));
  EXPECT_EQ(VersionString(version, u"ProductName"), u"Probe \"Player\" & Co");
  EXPECT_EQ(VersionString(version, u"ProductVersion"), u"3.2.1");
  EXPECT_EQ(VersionString(version, u"LegalCopyright"), u"Copyright \u00A9 2027 Makers Ltd.");
  EXPECT_EQ(VersionString(version, u"OriginalFilename"), u"probe.dll");
  void* fixed = nullptr;
  UINT fixedLength = 0;
  ASSERT_TRUE(::VerQueryValueW(version.data(), L"\\", &fixed, &fixedLength));
  // 3.2.1 gives the high word 3 and low 2 in the MS part, and 1 with a fourth part of 0 in the LS
  // part.
  EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(fixed)->dwFileVersionMS, 3u << 16 | 2u);
  EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(fixed)->dwFileVersionLS, 1u << 16);

  // The icon: the system picks the 32-pixel image from the group and makes an icon of it.
  const std::string group = ResourceBytes(module.Get(), MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  ASSERT_FALSE(group.empty());
  // TRUE asks for icons, not cursors: the call chooses the group's entry best fitting 32x32 and
  // returns its RT_ICON id, 0 if none.
  const int id = ::LookupIconIdFromDirectoryEx(reinterpret_cast<PBYTE>(const_cast<char*>(group.data())), TRUE, 32, 32,
                                               LR_DEFAULTCOLOR);
  ASSERT_NE(id, 0);
  std::string image = ResourceBytes(module.Get(), MAKEINTRESOURCEW(id), RT_ICON);
  const std::vector<uint8_t> icon = MakeIconFile({16, 32});
  const std::vector<uint8_t> imageBytes(image.begin(), image.end());
  // The single image must appear byte for byte inside an icon file made the same way, which shows
  // the builder copied the image data without the file's directory.
  EXPECT_NE(std::search(icon.begin(), icon.end(), imageBytes.begin(), imageBytes.end()), icon.end());
  // 0x00030000 is the format version this call requires for icon data.
  HICON handle = ::CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()), static_cast<DWORD>(image.size()),
                                            TRUE, 0x00030000, 32, 32, LR_DEFAULTCOLOR);
  EXPECT_NE(handle, nullptr) << ::GetLastError();
  if (handle) ::DestroyIcon(handle);

  // The product beside it.
  TORVUPackageReader product(Text(FWork / "out" / "probe.dat"));
  // All three product files are in the package beside the library.
  EXPECT_EQ(product.Table().Count(), 3);
}

}  // namespace
