/*
 * Covers three streams: the memory stream, the file stream and the temporary file stream, which
 * share typed little-endian reads and writes, position and size handling. ReadBuffer and the typed
 * reads throw EReadError when too few bytes remain, while Read returns how many it moved. Open and
 * create failures raise exceptions whose messages name the file or folder. The tests keep their
 * files under the system temp directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ZEL.Classes.Streams.h"

namespace {

// A name containing a slash, as in OpenErrorNamesTheFile, gives a path inside a subfolder that
// does not exist.
std::u16string TempPath(const char* AName) {
  return (std::filesystem::temp_directory_path() / AName).u16string();
}

// The UInt16 takes bytes 0–1, the Int32 bytes 2–5 and the Int64 bytes 6–13, 14 in all.
// Little-endian -2 starts with 0xFE. Seeking -4 from the end lands at 10, whose bytes 05 06 07 08
// read as 0x08070605.
TEST(MemoryStream, WritesReadsAndSeeksLittleEndian) {
  TMemoryStream s;
  s.WriteUInt16(0x0201);
  s.WriteInt32(-2);
  s.WriteInt64(0x0807060504030201LL);
  EXPECT_EQ(s.Size(), 14);
  EXPECT_EQ(s.Memory()[0], 0x01);
  EXPECT_EQ(s.Memory()[2], 0xFE);
  s.SetPosition(0);
  EXPECT_EQ(s.ReadUInt16(), 0x0201);
  EXPECT_EQ(s.ReadInt32(), -2);
  EXPECT_EQ(s.ReadInt64(), 0x0807060504030201LL);
  EXPECT_EQ(s.Seek(-4, TSeekOrigin::End), 10);
  EXPECT_EQ(s.ReadUInt32(), 0x08070605u);
}

TEST(MemoryStream, ShortReadRaisesStreamReadError) {
  TMemoryStream s;
  s.WriteUInt8(7);
  s.SetPosition(0);
  try {
    s.ReadUInt32();
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Stream read error");
  }
  // A plain Read only reports what it moved.
  s.SetPosition(0);
  uint8_t buffer[4];
  EXPECT_EQ(s.Read(buffer, 4), 1);
}

// Setting the position beyond the size is allowed. The write at 3 grows the stream to 4 with zeros
// in bytes 0–2, and cutting the size to 2 pulls the position back to the new end.
TEST(MemoryStream, WritingPastTheEndZeroFillsTheGap) {
  TMemoryStream s;
  s.SetPosition(3);
  s.WriteUInt8(9);
  ASSERT_EQ(s.Size(), 4);
  EXPECT_EQ(s.Memory()[0], 0);
  EXPECT_EQ(s.Memory()[3], 9);
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
}

// With a count of 0, CopyFrom rewinds the source and copies all 5 bytes. With a count, it starts
// at the source's current position, so from 1 it copies "ell". From position 4 only 1 byte
// remains, so asking for 3 throws.
TEST(MemoryStream, CopyFromWholeStreamAndCountedPart) {
  TMemoryStream a;
  a.WriteBuffer("hello", 5);
  TMemoryStream b;
  EXPECT_EQ(b.CopyFrom(a, 0), 5);  // 0: all of it, from the start
  a.SetPosition(1);
  EXPECT_EQ(b.CopyFrom(a, 3), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.Memory()), 8), "helloell");
  a.SetPosition(4);
  EXPECT_THROW(b.CopyFrom(a, 3), EReadError);
}

// Create truncates an existing file, so the second write leaves 3 bytes rather than "abc3456789".
TEST(FileStream, CreateReplacesAndOpenReadsBack) {
  const auto path = TempPath("orvu_stream_test.bin");
  {
    TZELFileStream f(path, TZELFileStream::TFileAccess::Create);
    f.WriteBuffer("0123456789", 10);
  }
  {
    TZELFileStream f(path, TZELFileStream::TFileAccess::Create);
    f.WriteBuffer("abc", 3);
  }
  TZELFileStream f(path, TZELFileStream::TFileAccess::OpenRead);
  EXPECT_EQ(f.Size(), 3);
  char buffer[3];
  f.ReadBuffer(buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_THROW(f.ReadUInt8(), EReadError);
}

TEST(FileStream, OpenErrorNamesTheFile) {
  const auto path = TempPath("orvu_no_such_dir/missing.dat");
  try {
    TZELFileStream f(path, TZELFileStream::TFileAccess::OpenRead);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find(path), std::u16string::npos) << e.what();
  }
  EXPECT_THROW(TZELFileStream(path, TZELFileStream::TFileAccess::Create), EFCreateError);
}

// The loop adds 40-character folders until the folder path reaches 280 UTF-16 units, so the file
// path passes the 260-character MAX_PATH limit.
TEST(FileStream, LongPathsWork) {
  auto dir = std::filesystem::temp_directory_path() / "orvu_long";
  while (dir.u16string().size() < 280) dir /= std::string(40, 'd');
  std::filesystem::create_directories(dir);
  const auto path = (dir / "file.bin").u16string();
  ASSERT_GE(path.size(), 260u);
  {
    TZELFileStream f(path, TZELFileStream::TFileAccess::Create);
    f.WriteUInt32(42);
  }
  TZELFileStream f(path, TZELFileStream::TFileAccess::OpenRead);
  EXPECT_EQ(f.ReadUInt32(), 42u);
}

// Both cutting the size to 4 and extending it to 8 leave the position at 2.
TEST(FileStream, SetSizeCutsAndExtendsKeepingThePosition) {
  const auto path = TempPath("orvu_stream_size.bin");
  TZELFileStream f(path, TZELFileStream::TFileAccess::Create);
  f.WriteBuffer("0123456789", 10);
  f.SetPosition(2);
  f.SetSize(4);
  EXPECT_EQ(f.Size(), 4);
  EXPECT_EQ(f.Position(), 2);
  f.SetSize(8);
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Position(), 2);
}

// ReadAt reads at an absolute offset and returns the count read: 2 at offset 8 of 10 bytes. Once
// the stream is destroyed the folder must be empty, so the file goes with it.
TEST(TemporaryFileStream, ReadsWritesAndReadsAtAnOffsetThenVanishes) {
  const auto folder = std::filesystem::temp_directory_path() / "orvu_temporary_stream";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  {
    TZELTemporaryFileStream f(folder.u16string());
    f.WriteBuffer("0123456789", 10);
    char part[4];
    EXPECT_EQ(f.ReadAt(3, part, 4), 4);
    EXPECT_EQ(std::string(part, 4), "3456");
    EXPECT_EQ(f.ReadAt(8, part, 4), 2);  // only what is there
    f.SetSize(5);
    f.SetPosition(0);
    char all[5];
    f.ReadBuffer(all, 5);
    EXPECT_EQ(std::string(all, 5), "01234");
    EXPECT_THROW(f.ReadUInt8(), EReadError);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(TemporaryFileStream, CreateErrorNamesTheFolder) {
  const auto folder = TempPath("orvu_no_such_dir/inner");
  try {
    TZELTemporaryFileStream f(folder);
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(u"temporary file in \"" + folder + u"\""), std::u16string::npos) << e.what();
  }
}

}  // namespace
