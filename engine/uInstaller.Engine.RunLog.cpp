#include "uInstaller.Engine.RunLog.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "ZEL.SysUtils.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.CommandLine.h"
#include "uInstaller.Engine.Host.h"

namespace {

struct TRunLogState {
  std::mutex Lock;
  std::atomic<bool> Active{false};
  std::u16string FileName;             // empty until chosen
  std::vector<std::string> Pending;    // lines written before the file was chosen
  TZELFileHandle File;                // open once the first line went to the file
  bool GaveUp = false;                 // the file could not be opened or written
  SYSTEMTIME Started{};                // for the default file's name
};

TRunLogState& State() {
  static TRunLogState state;
  return state;
}

// "2026-12-13 07:50:01.123 [1234] ": the local time and the process, which tells the
// uninstaller's lines from those of its copy in the temporary folder.
std::string Stamp() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  char text[64];
  std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u.%03u [%lu] ", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
                static_cast<unsigned long>(::GetCurrentProcessId()));
  return text;
}

// AText's lines, each behind the stamp; the lines after the first are indented.
std::string FormatLines(const std::u16string& AText) {
  const std::string stamp = Stamp();
  std::string result;
  size_t start = 0;
  for (bool first = true; start <= AText.size(); first = false) {
    size_t end = AText.find(u'\n', start);
    if (end == std::u16string::npos) end = AText.size();
    std::u16string line = AText.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (first || !line.empty()) result += stamp + (first ? "" : "    ") + U16ToUtf8(line) + "\r\n";
    start = end + 1;
  }
  return result;
}

// A file name made of AText: the characters a file name may not hold become "_".
std::u16string FileNameOf(const std::u16string& AText) {
  std::u16string name = AText;
  for (char16_t& c : name)
    if (c < 32 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) c = u'_';
  return name;
}

std::u16string DefaultFileName(const TRunLogState& AState, const std::u16string& AName) {
  const SYSTEMTIME& t = AState.Started;
  char time[32];
  std::snprintf(time, sizeof(time), " %04u-%02u-%02u %02u-%02u-%02u.log", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond);
  return HostTempPath() + FileNameOf(AName) + Utf8ToU16(time);
}

// Appends ABytes to the file, opening it first; gives the log up on the first failure.
void WriteToFile(TRunLogState& AState, const std::string& ABytes) {
  if (AState.GaveUp || AState.FileName.empty()) return;
  if (!AState.File) {
    // Append only: every write goes to the end, also when another process writes the
    // same log (the uninstaller and its copy).
    AState.File.Reset(::CreateFileW(WStr(AState.FileName), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
    if (!AState.File) {
      AState.GaveUp = true;
      return;
    }
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(AState.File.Get(), &size) && size.QuadPart == 0) WriteToFile(AState, "\xEF\xBB\xBF");
  }
  DWORD written = 0;
  if (!::WriteFile(AState.File.Get(), ABytes.data(), static_cast<DWORD>(ABytes.size()), &written, nullptr) ||
      written != ABytes.size())
    AState.GaveUp = true;
}

void WritePending(TRunLogState& AState) {
  for (const std::string& lines : AState.Pending) WriteToFile(AState, lines);
  AState.Pending.clear();
  AState.Pending.shrink_to_fit();
}

}  // namespace

void StartRunLog(const std::u16string& ACommandLine) {
  TRunLogState& state = State();
  std::lock_guard<std::mutex> guard(state.Lock);
  state.File.Reset();
  state.Active = false;
  state.FileName.clear();
  state.Pending.clear();
  state.GaveUp = false;
  std::u16string file;
  if (!FindCmdLineSwitch(ACommandLine, RunLogSwitch, file)) return;
  ::GetLocalTime(&state.Started);
  if (!file.empty()) {
    wchar_t full[MAX_PATH * 4];
    const DWORD length = ::GetFullPathNameW(WStr(file), MAX_PATH * 4, full, nullptr);
    state.FileName = length > 0 && length < MAX_PATH * 4 ? U16(full) : file;
  }
  state.Active = true;
}

void NameRunLogAfterProduct(const std::u16string& AProductName) noexcept {
  TRunLogState& state = State();
  if (!state.Active || AProductName.empty()) return;
  try {
    std::lock_guard<std::mutex> guard(state.Lock);
    if (state.FileName.empty()) state.FileName = DefaultFileName(state, AProductName + u" Setup");
    WritePending(state);
  } catch (...) {
    // Memory: the log is given up, the run goes on.
  }
}

bool RunLogActive() noexcept { return State().Active; }

std::u16string RunLogFileName() {
  TRunLogState& state = State();
  std::lock_guard<std::mutex> guard(state.Lock);
  return state.FileName;
}

void RunLog(const std::u16string& AText) noexcept {
  TRunLogState& state = State();
  if (!state.Active) return;
  try {
    std::string lines = FormatLines(AText);
    std::lock_guard<std::mutex> guard(state.Lock);
    if (state.FileName.empty())
      state.Pending.push_back(std::move(lines));
    else
      WriteToFile(state, lines);
  } catch (...) {
    // Memory: this line is lost, the run goes on.
  }
}

void FinishRunLog() noexcept {
  TRunLogState& state = State();
  if (!state.Active) return;
  try {
    std::lock_guard<std::mutex> guard(state.Lock);
    // Nothing told the product's name (the setup data could not be read): the program's.
    if (state.FileName.empty()) {
      std::u16string program = HostProgramFileName();
      program = program.substr(program.find_last_of(u"\\/") + 1);
      state.FileName = DefaultFileName(state, program.substr(0, program.rfind(u'.')));
    }
    WritePending(state);
    state.File.Reset();
  } catch (...) {
    state.File.Reset();
  }
}
