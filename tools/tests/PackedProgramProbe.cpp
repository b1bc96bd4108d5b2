// A program that checks, from the inside, what packing must keep: the TLS callbacks of the
// process and of new threads, thread-local objects, exceptions, resources, the image base,
// and the protection of its code. Run packed under Wine by RunPackedProbe.cmake; prints one
// line per check and ends with 0 when all hold.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

std::atomic<int> ProcessAttach{0}, ThreadAttach{0}, ThreadDetach{0};
thread_local std::string PerThread = "fresh";

void NTAPI OnTls(PVOID, DWORD AReason, PVOID) {
  if (AReason == DLL_PROCESS_ATTACH) ++ProcessAttach;
  if (AReason == DLL_THREAD_ATTACH) ++ThreadAttach;
  if (AReason == DLL_THREAD_DETACH) ++ThreadDetach;
}

int Failures = 0;

void Check(bool AHolds, const char* AWhat) {
  std::printf("%s: %s\n", AHolds ? "ok" : "FAIL", AWhat);
  if (!AHolds) ++Failures;
}

int Throws(int AValue) {
  if (AValue > 0) throw std::runtime_error("thrown " + std::to_string(AValue));
  return AValue;
}

}  // namespace

// The program's own TLS callback, in the list the loader walks.
extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK ProbeTlsCallback = OnTls;

int main() {
  Check(ProcessAttach == 1, "the TLS callback saw the process start once");

  PerThread = "main";
  std::string seen;
  std::thread worker([&] {
    seen = PerThread;
    PerThread = "worker";
  });
  worker.join();
  Check(seen == "fresh" && PerThread == "main", "thread-local objects start afresh in each thread");
  Check(ThreadAttach >= 1 && ThreadDetach >= 1, "the TLS callback saw a thread start and end");

  std::string message;
  try {
    Throws(7);
  } catch (const std::runtime_error& error) {
    message = error.what();
  }
  Check(message == "thrown 7", "an exception is thrown and caught");

  const HRSRC info = FindResourceW(nullptr, L"PROBE", MAKEINTRESOURCEW(10));
  const HGLOBAL data = info ? LoadResource(nullptr, info) : nullptr;
  const char* text = data ? static_cast<const char*>(LockResource(data)) : nullptr;
  Check(text && SizeofResource(nullptr, info) >= 12 && std::string(text, 12) == "packed probe",
        "the program reads its own resource");

  Check(GetModuleHandleW(nullptr) == reinterpret_cast<HMODULE>(0x400000), "the program runs at its image base");

  MEMORY_BASIC_INFORMATION memory{};
  VirtualQuery(reinterpret_cast<const void*>(&Throws), &memory, sizeof memory);
  Check(memory.Protect == PAGE_EXECUTE_READ, "its code is executable and read-only again");

  std::printf("%d failed\n", Failures);
  return Failures ? 1 : 0;
}
