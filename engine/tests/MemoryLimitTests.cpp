// A product whose unpacked body is larger than the memory the process may still use installs
// all the same: the body goes to a temporary file and every file passes through buffers of
// a fixed size, as do the comparison of a file in use with its member (MD5) and a backup
// archive of a file larger than that memory. The limit is a small address space:
// everything but a few tens of MB of the process's 2 GiB is reserved before the work runs.
// A program of its own, so that no other test shares that address space.
#include <windows.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "ZEL.Classes.Streams.h"
#include "ZEL.Utils.Hashing.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.ProductPackage.h"
#include "uInstaller.Package.h"
#include "uInstaller.Zip.h"
#include "uInstaller.h"

namespace {

// The address space the installation may still use, and the body that exceeds it.
constexpr size_t kFreeAddressSpace = size_t{96} << 20;
// One member larger than the memory left on its own, and a few smaller ones: 136 MiB in all.
constexpr int kMembers = 4;
int64_t MemberSize(int AMember) { return AMember == 0 ? int64_t{112} << 20 : int64_t{8} << 20; }

// A member's bytes, made again for the comparison: a random 64 KiB block repeated, each copy
// stamped with the member and its place, so that members and copies all differ but pack
// fast.
class TMemberBytes {
public:
  explicit TMemberBytes(int AMember) : FBlock(kBlock) {
    uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(AMember + 1);
    for (uint8_t& b : FBlock) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<uint8_t>(seed >> 24);
    }
    FMember = AMember;
  }
  // Block ABlock of the member.
  const std::vector<uint8_t>& Block(int64_t ABlock) {
    const int64_t stamp = FMember * 1000003 + ABlock;
    for (int i = 0; i < 8; ++i) FBlock[static_cast<size_t>(i)] = static_cast<uint8_t>(stamp >> (8 * i));
    return FBlock;
  }
  static constexpr int64_t kBlock = 64 * 1024;

private:
  std::vector<uint8_t> FBlock;
  int FMember = 0;
};

std::u16string MemberName(int AMember) { return u"Data\\part" + IntToStr(AMember) + u".bin"; }

// The data file, written as the builder writes one but coded at LZMA's fastest level: the
// reader takes any LZMA stream, and the test's time goes to the installation, not to packing.
void WriteLargeDataFile(const std::u16string& AFileName) {
  TORVUPackageStorage storage;
  storage.MemoryLimit = 0;  // the body of the data file is made in a temporary file too
  TORVUPackageBody body(storage, -1, AFileName);
  TORVUPackageFileTable table;
  for (int m = 0; m < kMembers; ++m) {
    TMemberBytes bytes(m);
    TORVUPackageFileTableItem& item = table.Add();
    item.SetName(MemberName(m));
    item.SetFileOffset(body.Size());
    item.SetFileSize(MemberSize(m));
    for (int64_t b = 0; b < MemberSize(m) / TMemberBytes::kBlock; ++b)
      body.Append(bytes.Block(b).data(), static_cast<size_t>(TMemberBytes::kBlock));
  }
  TMemoryStream tableBytes;
  table.SaveToStream(tableBytes);
  body.Append(tableBytes.Memory(), static_cast<size_t>(tableBytes.Size()));
  const auto tableSize = static_cast<uint32_t>(tableBytes.Size());
  body.Append(&tableSize, 4);

  const std::unique_ptr<TStream> source = body.OpenRange(0, body.Size());
  const uint32_t checksum = CalcStreamCRC32(*source);
  source->SetPosition(0);
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::Create);
  file.WriteBuffer("IPK4", 4);
  file.WriteUInt32(checksum);
  file.WriteUInt32(static_cast<uint32_t>(body.Size()));
  const TPackageKey key = MakePackageKey(ORVUPackageBuildCode);
  int32_t counter = 0;
  LZMAEncodeStream(*source, file, 0, [&](uint8_t* ABuffer, size_t ACount) {
    ScramblePackageBytes(key, ABuffer, ACount, counter);
  });
}

// Reserves the process's free address space but AKeep bytes, in blocks of at most 128 MiB
// (the largest left free holds a coder's window of 64 MiB).
class TSmallAddressSpace {
public:
  explicit TSmallAddressSpace(size_t AKeep) {
    for (SIZE_T size = SIZE_T{128} << 20; size >= 64 * 1024;) {
      if (void* block = ::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS))
        FBlocks.push_back({block, size});
      else
        size /= 2;
    }
    // Give back blocks until AKeep bytes are free again: each time the largest that fits in
    // what is still to give, else the smallest.
    for (size_t kept = 0; kept < AKeep && !FBlocks.empty();) {
      auto pick = FBlocks.end();
      for (auto it = FBlocks.begin(); it != FBlocks.end(); ++it) {
        if (it->second <= AKeep - kept && (pick == FBlocks.end() || it->second > pick->second)) pick = it;
      }
      if (pick == FBlocks.end()) pick = std::prev(FBlocks.end());  // the smallest, reserved last
      kept += pick->second;
      ::VirtualFree(pick->first, 0, MEM_RELEASE);
      FBlocks.erase(pick);
    }
  }
  ~TSmallAddressSpace() {
    for (const auto& block : FBlocks) ::VirtualFree(block.first, 0, MEM_RELEASE);
  }
  TSmallAddressSpace(const TSmallAddressSpace&) = delete;
  TSmallAddressSpace& operator=(const TSmallAddressSpace&) = delete;

private:
  std::vector<std::pair<void*, SIZE_T>> FBlocks;
};

// How many bytes the process can still allocate, 1 MiB at a time (given back at once).
size_t AllocatableBytes() {
  std::vector<std::unique_ptr<uint8_t[]>> blocks;
  try {
    for (;;) blocks.emplace_back(new uint8_t[1 << 20]);
  } catch (const std::bad_alloc&) {
  }
  return blocks.size() << 20;
}

// Whether the file holds member AMember's bytes.
void ExpectMemberBytes(const std::u16string& AFileName, int AMember) {
  SCOPED_TRACE(U8(AFileName));
  TZELFileStream file(AFileName, TZELFileStream::TFileAccess::OpenRead);
  ASSERT_EQ(file.Size(), MemberSize(AMember));
  TMemberBytes expected(AMember);
  std::vector<uint8_t> read(static_cast<size_t>(TMemberBytes::kBlock));
  int64_t wrong = 0;
  for (int64_t b = 0; b < MemberSize(AMember) / TMemberBytes::kBlock; ++b) {
    file.ReadBuffer(read.data(), TMemberBytes::kBlock);
    if (read != expected.Block(b)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// The one entry of a zip archive, inflated block by block: whether it is member AMember,
// by its size, its CRC-32 and the bytes themselves.
void ExpectZippedMember(const std::u16string& AArchive, int AMember) {
  TZELFileStream zip(AArchive, TZELFileStream::TFileAccess::OpenRead);
  uint8_t header[30];
  zip.ReadBuffer(header, sizeof header);
  ASSERT_EQ(header[0], 'P');
  ASSERT_EQ(header[1], 'K');
  const auto u32 = [&](int AAt) {
    return static_cast<uint32_t>(header[AAt] | (header[AAt + 1] << 8) | (header[AAt + 2] << 16)) |
           (static_cast<uint32_t>(header[AAt + 3]) << 24);
  };
  const uint32_t crc = u32(14), packed = u32(18), size = u32(22);
  EXPECT_EQ(size, static_cast<uint32_t>(MemberSize(AMember)));
  zip.Seek(header[26] | (header[27] << 8), TSeekOrigin::Current);  // the name
  TMemberBytes expected(AMember);
  z_stream z{};
  ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
  std::vector<uint8_t> in(64 * 1024), out(static_cast<size_t>(TMemberBytes::kBlock));
  uint32_t left = packed, check = crc32(0, Z_NULL, 0);
  int64_t block = 0, wrong = 0;
  int rc = Z_OK;
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  while (rc == Z_OK) {
    if (z.avail_in == 0 && left > 0) {
      const uint32_t n = std::min<uint32_t>(left, static_cast<uint32_t>(in.size()));
      zip.ReadBuffer(in.data(), n);
      left -= n;
      z.next_in = in.data();
      z.avail_in = n;
    }
    rc = inflate(&z, Z_NO_FLUSH);
    if (z.avail_out == 0 || rc == Z_STREAM_END) {
      const size_t produced = out.size() - z.avail_out;
      check = crc32(check, out.data(), static_cast<uInt>(produced));
      if (produced != out.size() || out != expected.Block(block)) ++wrong;
      ++block;
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
    }
  }
  inflateEnd(&z);
  EXPECT_EQ(rc, Z_STREAM_END);
  EXPECT_EQ(check, crc);
  EXPECT_EQ(block, MemberSize(AMember) / TMemberBytes::kBlock);
  EXPECT_EQ(wrong, 0);
}

class MemoryLimit : public TEngineTest {};

TEST_F(MemoryLimit, AProductLargerThanTheMemoryLeftInstallsComparesAndIsBackedUp) {
  const std::u16string dest = FFolder.Path() + u"Player\\";
  std::string components;
  for (int m = 0; m < kMembers; ++m)
    components += "<File name=\"$DEST\\" + U8(MemberName(m)) + "\">" + U8(MemberName(m)) + "</File>";
  FSetup = std::make_unique<TTestSetup>(
      FFolder.Path(), TPackageFiles{{u"Install.xml", TestInstallXml(components)}, {u"english.lng", TestLanguage()}},
      TPackageFiles{}, u"/AUTO=\"" + dest + u"\" /PORTABLE /SILENT /NOPROMPT");
  WriteLargeDataFile(FFolder.Path() + u"setup.dat");
  const std::u16string big = dest + MemberName(0);

  // Wine's own side shares the address space and maps what it needs when first asked: the
  // libraries a thread needs to end, the window system's state. Both are made once before
  // the limit, by a thread that ends and an installer made and freed (its window class
  // stays registered).
  std::thread([] {}).join();
  std::make_unique<TInstaller>().reset();
  int installed = -1, reinstalled = -1;
  {
    TSmallAddressSpace limit(kFreeAddressSpace);
    // The limit holds: neither the unpacked body nor its largest file would fit in it.
    const size_t allocatable = AllocatableBytes();
    ASSERT_LT(allocatable, static_cast<size_t>(MemberSize(0)));
    RecordProperty("AllocatableMiB", static_cast<int>(allocatable >> 20));
    installed = InstallerMain();
    {
      // Again, with the largest file held open so that it cannot be written: it is compared
      // with its member and kept.
      TZELFileHandle held(::CreateFileW(WStr(big), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
      EXPECT_TRUE(held);
      reinstalled = InstallerMain();
    }
    TZipBuilder zip(dest + u"backup.zip");
    zip.AddFile(u"part0.bin", big);
    zip.Close();
  }
  EXPECT_EQ(installed, iecSuccess);
  EXPECT_EQ(reinstalled, iecSuccess);
  EXPECT_FALSE(FileExists(big + u".bak"));  // identical: neither set aside nor rewritten
  for (int m = 0; m < kMembers; ++m) ExpectMemberBytes(dest + MemberName(m), m);
  ExpectZippedMember(dest + u"backup.zip", 0);
}

}  // namespace
