// Another process holding a file open with a share mode until it is let go: the file in use
// that extraction meets. The holder is the engine's test setup program started as
// "/HOLD <file> <share>"; it marks the file "<file>.held" once it holds it and lets go when
// "<file>.release" appears. For test programs built with ORVU_TEST_SETUP_EXE.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "ZEL.SysUtils.h"
#include "uInstaller.Engine.Helpers.h"
#include "ZEL.Win32.h"

class TFileHolder {
public:
  TFileHolder(const std::u16string& AFileName, DWORD AShare) : FFileName(AFileName) {
    PROCESS_INFORMATION info;
    if (!StartTestProcess(u"\"" + Utf8ToU16(ORVU_TEST_SETUP_EXE) + u"\" /HOLD \"" + AFileName + u"\" " +
                              IntToStr(AShare),
                          info))
      return;
    FProcess.Reset(info.hProcess);
    TZELKernelHandle thread(info.hThread);
    for (int i = 0; i < 3000 && !FileExists(AFileName + u".held"); ++i) ::Sleep(10);
    EXPECT_TRUE(FileExists(AFileName + u".held")) << "the holder did not start";
  }
  ~TFileHolder() { Release(); }
  TFileHolder(const TFileHolder&) = delete;
  TFileHolder& operator=(const TFileHolder&) = delete;

  // Lets the file go and waits for the holder to end.
  void Release() {
    if (!FProcess) return;
    WriteFileBytes(FFileName + u".release", "");
    EXPECT_EQ(::WaitForSingleObject(FProcess.Get(), 10000), WAIT_OBJECT_0) << "the holder did not end";
    FProcess.Reset();
    ::DeleteFileW(WStr(FFileName + u".held"));
    ::DeleteFileW(WStr(FFileName + u".release"));
  }

private:
  std::u16string FFileName;
  TZELKernelHandle FProcess;
};
