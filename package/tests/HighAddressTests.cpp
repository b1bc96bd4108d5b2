// The program is large-address-aware: buffers may lie above 2 GiB, where an address taken
// as a signed 32-bit number is negative. With the address space below 2 GiB reserved first,
// every large buffer of a package read lies above it. Windows (Wine) only.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "PackageTestSupport.h"

using namespace packagetest;

namespace {

constexpr uintptr_t kTwoGiB = uintptr_t{1} << 31;

// Reserves all the free address space below 2 GiB in blocks of at least 64 KiB, so that
// new blocks of memory (the heap's large blocks, the coder's window) come from above it.
class TLowAddressSpaceReserved {
public:
  TLowAddressSpaceReserved() {
    for (SIZE_T size = SIZE_T{1} << 30; size >= 64 * 1024;) {
      void* block = ::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
      if (!block) {
        size /= 2;
        continue;
      }
      if (reinterpret_cast<uintptr_t>(block) >= kTwoGiB) {
        ::VirtualFree(block, 0, MEM_RELEASE);  // above already: that space stays free
        size /= 2;
        continue;
      }
      FBlocks.push_back(block);
    }
  }
  ~TLowAddressSpaceReserved() {
    for (void* block : FBlocks) ::VirtualFree(block, 0, MEM_RELEASE);
  }
  TLowAddressSpaceReserved(const TLowAddressSpaceReserved&) = delete;
  TLowAddressSpaceReserved& operator=(const TLowAddressSpaceReserved&) = delete;

private:
  std::vector<void*> FBlocks;
};

bool IsHigh(const void* APointer) { return reinterpret_cast<uintptr_t>(APointer) >= kTwoGiB; }

TEST(HighAddresses, TheTestProgramSeesAddressesAbove2GiB) {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  EXPECT_GT(reinterpret_cast<uintptr_t>(info.lpMaximumApplicationAddress), kTwoGiB)
      << "the program is not large-address-aware (or the system gives it no more than 2 GiB)";
}

TEST(HighAddresses, PackagesAreReadAndWrittenWithBuffersAbove2GiB) {
  // Members larger than a heap's small blocks, in a body held in memory and one in a file.
  const std::vector<std::pair<std::u16string, Bytes>> members = {
      {u"Data\\noise.bin", RandomBytes(3 << 20, 21)}, {u"Data\\runs.bin", Bytes(5 << 20, 0x5A)},
      {u"small.txt", ToBytes("small")}};
  const Bytes package = BuildPackage(members);
  TLowAddressSpaceReserved reserved;
  // A new large block must now come from above 2 GiB, or the test proves nothing.
  std::unique_ptr<uint8_t[]> probe(new uint8_t[8 << 20]);
  ASSERT_TRUE(IsHigh(probe.get())) << "no room above 2 GiB: the program is not large-address-aware";
  probe.reset();

  for (const int64_t limit : {ORVUPackageMemoryBodyLimit, int64_t{0}}) {
    SCOPED_TRACE(limit);
    TMemoryStream source;
    TORVUPackageReadOptions options;
    options.Storage.MemoryLimit = limit;
    TORVUPackageReader reader(Fill(source, package), ORVUPackageBuildCode, options);
    if (reader.Body().InMemory()) EXPECT_TRUE(IsHigh(reader.Body().Memory()));
    for (const auto& [name, data] : members) {
      std::unique_ptr<TMemoryStream> copy;
      ASSERT_TRUE(reader.ExtractFile(name, copy));
      if (data.size() > (1 << 20)) EXPECT_TRUE(IsHigh(copy->Memory()));
      EXPECT_TRUE(Bytes(copy->Memory(), copy->Memory() + copy->Size()) == data) << U16ToUtf8(name);
      std::unique_ptr<TStream> streamed;
      ASSERT_TRUE(reader.OpenFile(name, streamed));
      Bytes read(data.size());
      streamed->ReadBuffer(read.data(), static_cast<int64_t>(read.size()));
      EXPECT_TRUE(read == data) << U16ToUtf8(name);
    }
  }
  // Writing a package with its body in high memory gives the same bytes.
  EXPECT_TRUE(BuildPackage(members, ORVUPackageBuildCode, "high.ipk") == package);
}

}  // namespace
