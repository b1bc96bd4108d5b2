// Fixtures for the engine's tests: temporary folders, packages, and a setup program
// (a copy of the test setup executable carrying a "SETUP" resource and its data file).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestProduct.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.h"

using TPackageFiles = std::vector<std::pair<std::u16string, std::string>>;

// A fresh folder under the temporary folder, removed with its content afterwards.
class TTempFolder {
public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const std::u16string& Path() const noexcept { return FPath; }  // trailing backslash

private:
  std::u16string FPath;
};

void RemoveTree(const std::u16string& APath);
// The names AFolder holds (files, folders and links), sorted; empty when it cannot be listed.
std::vector<std::string> FolderNames(const std::u16string& AFolder);
void WriteFileBytes(const std::u16string& AFileName, const std::string& ABytes);
std::string ReadFileBytes(const std::u16string& AFileName);
void BuildPackage(const std::u16string& AFileName, const TPackageFiles& AFiles);
std::string PackageMember(const std::u16string& APackage, const std::u16string& AName);
std::string U8(const std::u16string& AText);

// Starts the command line as a process (no window of its own asked for). False, with a
// test failure, when it cannot start.
bool StartTestProcess(const std::u16string& ACommandLine, PROCESS_INFORMATION& AInfo);
// Waits up to ATimeOut for the process and returns its exit code; one still running then is
// ended and fails the test (0xFFFFFFFF). Closes the process's handles.
DWORD FinishTestProcess(const std::u16string& ACommandLine, PROCESS_INFORMATION& AInfo, DWORD ATimeOut);
// Runs the command line and returns its exit code, as FinishTestProcess.
DWORD RunProcess(const std::u16string& ACommandLine, DWORD ATimeOut = 120000);

// The setup data most tests need: "Install.xml" naming "Test Player" and its components,
// and "english.lng" with the strings of section "Common".
std::string TestInstallXml(const std::string& AComponents = "", const std::string& AActions = "");
std::string TestLanguage();

// Writes <folder>setup.exe (with "SETUP") and <folder>setup.dat and points the engine's
// host at them with the command line "<folder>setup.exe" + AArguments.
class TTestSetup {
public:
  TTestSetup(const std::u16string& AFolder, const TPackageFiles& ASetupFiles, const TPackageFiles& AProductFiles,
             const std::u16string& AArguments = u"");
  ~TTestSetup();
  TTestSetup(const TTestSetup&) = delete;
  TTestSetup& operator=(const TTestSetup&) = delete;
  const std::u16string& ProgramFileName() const noexcept { return FProgram; }

private:
  std::u16string FProgram;
  TZELModuleHandle FModule;
};

// Writes the setup program without touching the host: for runs as a separate process.
std::u16string WriteSetupProgram(const std::u16string& AFolder, const TPackageFiles& ASetupFiles,
                                 const TPackageFiles& AProductFiles);

// Each test starts with the test product registered and its state cleared.
class TEngineTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // A setup program in the test's folder with the default setup data, then the installer.
  std::unique_ptr<TInstaller> MakeInstaller(const std::u16string& AArguments = u"",
                                            const TPackageFiles& AProductFiles = {},
                                            const std::string& AComponents = "");
  TTempFolder FFolder;
  std::unique_ptr<TTestSetup> FSetup;
};
