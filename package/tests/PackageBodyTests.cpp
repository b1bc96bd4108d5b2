// The unpacked body in memory or in a temporary file, and members read as streams from it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "PackageTestSupport.h"

using namespace packagetest;

namespace {

namespace fs = std::filesystem;

// An empty folder of the test's own for temporary bodies; gone afterwards.
class TBodyFolder {
public:
  // Clears anything left under the same name before creating the folder, so Files() counts only
  // this test's bodies.
  explicit TBodyFolder(const std::string& AName) : FPath(fs::path(TempFile(AName))) {
    fs::remove_all(FPath);
    fs::create_directories(FPath);
  }
  // Errors are ignored so that a body file still open cannot make the destructor throw.
  ~TBodyFolder() {
    std::error_code ignored;
    fs::remove_all(FPath, ignored);
  }
  // Appending an empty part adds the trailing separator. The string then matches, character for
  // character, the folder the FreeSpace stubs compare against.
  std::u16string Path() const { return (FPath / "").u16string(); }
  // Files left in the folder. A body's file shows while it is open on Windows only: the
  // native build's has no name at all.
  size_t Files() const { return static_cast<size_t>(std::distance(fs::directory_iterator(FPath), {})); }

private:
  fs::path FPath;
};

#ifdef _WIN32
constexpr size_t kOpenBodyFiles = 1;
#else
constexpr size_t kOpenBodyFiles = 0;
#endif

// A body larger than AMemoryLimit goes into AFolder. A limit of 0 sends every body to a file,
// since even an empty package's body has 8 bytes.
TORVUPackageReadOptions InFolder(const std::u16string& AFolder, int64_t AMemoryLimit) {
  TORVUPackageReadOptions options;
  options.Storage.MemoryLimit = AMemoryLimit;
  options.Storage.TempFolder = AFolder;
  return options;
}

// Reads a stream to its end in pieces of the given sizes, in turn.
Bytes ReadInPieces(TStream& AStream, const std::vector<int64_t>& APieces) {
  Bytes out;
  // Pieces are taken in turn, and the first short read ends the loop. A stream whose size is an
  // exact sum of pieces therefore costs one extra read that returns 0.
  for (size_t i = 0;; ++i) {
    const int64_t want = APieces[i % APieces.size()];
    Bytes piece(static_cast<size_t>(want));
    const int64_t got = AStream.Read(piece.data(), want);
    // Only the bytes actually read are kept, and the rest of the zeroed piece is dropped.
    out.insert(out.end(), piece.begin(), piece.begin() + got);
    if (got < want) return out;
  }
}

TEST(PackageBody, MembersRoundTripInMemoryAndInATemporaryFileAcrossTheLimit) {
  // Random members larger and smaller than a member stream's buffer, and an empty one.
  const std::vector<std::pair<std::u16string, Bytes>> members = {
      {u"Data\\big.bin", RandomBytes(200000, 1)}, {u"empty.txt", {}}, {u"small.txt", ToBytes("small")},
      {u"Data\\mid.bin", RandomBytes(70000, 2)}};
  const Bytes package = BuildPackage(members);
  // The body size is measured once with a default reader, so the limits below sit exactly on
  // either side of it.
  const int64_t bodySize = ReadPackage(package)->Body().Size();
  TBodyFolder folder("round-trip-bodies");
  // The limit is inclusive: bodySize + 1 and bodySize keep the body in memory, while bodySize - 1
  // and 0 move it to a file.
  for (const int64_t limit : {bodySize + 1, bodySize, bodySize - 1, int64_t{0}}) {
    TMemoryStream source;
    TORVUPackageReader reader(Fill(source, package), ORVUPackageBuildCode, InFolder(folder.Path(), limit));
    EXPECT_EQ(reader.Body().InMemory(), bodySize <= limit) << limit;
    EXPECT_EQ(reader.Body().Folder().empty(), bodySize <= limit) << limit;
    EXPECT_EQ(folder.Files(), bodySize <= limit ? 0u : kOpenBodyFiles) << limit;
    for (const auto& [name, data] : members) {
      std::unique_ptr<TMemoryStream> copy;
      ASSERT_TRUE(reader.ExtractFile(name, copy)) << U16ToUtf8(name);
      EXPECT_TRUE(Bytes(copy->Memory(), copy->Memory() + copy->Size()) == data) << U16ToUtf8(name) << " " << limit;
      std::unique_ptr<TStream> streamed;
      ASSERT_TRUE(reader.OpenFile(name, streamed));
      EXPECT_EQ(streamed->Size(), static_cast<int64_t>(data.size()));
      EXPECT_EQ(streamed->Position(), 0);
      // Small pieces go through the stream's buffer, large ones around it.
      EXPECT_TRUE(ReadInPieces(*streamed, {1, 4095, 65536, 7, 100000}) == data) << U16ToUtf8(name) << " " << limit;
      if (data.size() > 10) {
        // For the 200000-byte member this seeks to 199990 and reads 3, 3, 3, then 1 byte, and the
        // short read ends the loop.
        streamed->SetPosition(static_cast<int64_t>(data.size()) - 10);
        EXPECT_TRUE(ReadInPieces(*streamed, {3}) == Bytes(data.end() - 10, data.end()));
      }
      // Member streams are read-only, so writing throws instead of changing the body.
      EXPECT_THROW(streamed->WriteBuffer("x", 1), EWriteError);
    }
    std::unique_ptr<TStream> none;
    // A missing name returns false and leaves the out pointer null.
    EXPECT_FALSE(reader.OpenFile(u"missing", none));
    EXPECT_EQ(none, nullptr);
  }
  // Each reader is destroyed at the end of its pass, so every temporary body must be gone by now.
  EXPECT_EQ(folder.Files(), 0u);
}

TEST(PackageBody, DamageIsCorruptedBeforeAnyMemberAndLeavesNoTemporaryFile) {
  const Bytes good = BuildPackage({{u"a.bin", RandomBytes(100000, 3)}, {u"b.txt", ToBytes("text")}});
  Bytes flipped = good;
  flipped[good.size() / 2] ^= 0x40;
  Bytes checksum = good;
  // Byte 4 is the first byte of the stored checksum.
  checksum[4] ^= 1;
  TBodyFolder folder("damaged-bodies");
  for (const auto& [what, bytes] : {std::pair<const char*, Bytes>{"body byte flipped", flipped},
                                    {"checksum changed", checksum},
                                    {"cut short", Bytes(good.begin(), good.end() - 100)}}) {
    // A limit of 1 GiB keeps the body in memory and 0 sends it to a file. Damage must be found on
    // both paths, and the file path must delete its partial body.
    for (const int64_t limit : {int64_t{1} << 30, int64_t{0}}) {
      TMemoryStream source;
      try {
        TORVUPackageReader reader(Fill(source, bytes), ORVUPackageBuildCode, InFolder(folder.Path(), limit));
        ADD_FAILURE() << what << ": no exception";
      } catch (const EORVUPackageReaderError& E) {
        EXPECT_EQ(E.Message(), u"Package was corrupted") << what;
      }
      EXPECT_EQ(folder.Files(), 0u) << what;
    }
  }
}

TEST(PackageBody, ProgressCountsTheBodyAndCanStopTheReading) {
  const Bytes package = BuildPackage({{u"a.bin", RandomBytes(300000, 4)}});
  TBodyFolder folder("progress-bodies");
  // A limit of 0 decodes the body into a file.
  TORVUPackageReadOptions options = InFolder(folder.Path(), 0);
  std::vector<std::pair<int64_t, int64_t>> reports;
  options.Progress = [&](int64_t ADone, int64_t ATotal) { reports.emplace_back(ADone, ATotal); };
  TMemoryStream source;
  {
    TORVUPackageReader reader(Fill(source, package), ORVUPackageBuildCode, options);
    // 300000 random bytes do not compress, so the body spans about 4.6 blocks of 64 KiB.
    ASSERT_GE(reports.size(), 4u);  // one per 64 KiB block of output
    // Reports strictly increase, so no amount is reported twice.
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i].first, reports[i - 1].first);
    // The last report gives the whole body against itself as the total.
    EXPECT_EQ(reports.back(), std::make_pair(reader.Body().Size(), reader.Body().Size()));
  }
  struct TStop {};
  // Throwing from the callback past 100000 bytes must abort the constructor with that same
  // exception and remove the partly written body file.
  options.Progress = [](int64_t ADone, int64_t) {
    if (ADone > 100000) throw TStop{};
  };
  EXPECT_THROW(TORVUPackageReader(Fill(source, package), ORVUPackageBuildCode, options), TStop);
  EXPECT_EQ(folder.Files(), 0u);
}

TEST(PackageBody, MembersAreReadConcurrentlyFromTwoReadersAndTwoStreams) {
  std::vector<std::pair<std::u16string, Bytes>> members;
  // Six members of 90000 to 151725 bytes, each with its own seed.
  for (uint32_t i = 0; i < 6; ++i) members.push_back({u"m" + IntToStr(i), RandomBytes(90000 + i * 12345, 10 + i)});
  const auto path = TempFile("concurrent.ipk");
  {
    TORVUPackageBuilder builder(path, ORVUPackageBuildCode);
    for (const auto& [name, data] : members) {
      TMemoryStream s;
      builder.AddFile(Fill(s, data), name);
    }
    builder.Commit();
  }
  TBodyFolder folder("concurrent-bodies");
  // Both readers use the same package file and folder, but each must decode a body of its own.
  const TORVUPackageReader first(path, ORVUPackageBuildCode, InFolder(folder.Path(), 0));
  const TORVUPackageReader second(path, ORVUPackageBuildCode, InFolder(folder.Path(), 0));
  EXPECT_EQ(folder.Files(), 2 * kOpenBodyFiles);
  std::atomic<int> mismatches{0};
  // Four threads, each reading every member of one reader in its own order, in odd pieces.
  auto work = [&](const TORVUPackageReader& AReader, bool ABackwards) {
    // Over three rounds, the second thread of each reader walks the members backwards, so two
    // threads read one reader's body at the same time.
    for (int round = 0; round < 3; ++round)
      for (size_t k = 0; k < members.size(); ++k) {
        const auto& [name, data] = members[ABackwards ? members.size() - 1 - k : k];
        std::unique_ptr<TStream> stream;
        // A failed open and a wrong read both count, and the counter is atomic because all four
        // threads bump it.
        if (!AReader.OpenFile(name, stream) || ReadInPieces(*stream, {333, 70000, 1}) != data) ++mismatches;
      }
  };
  // std::thread copies its arguments, so std::cref is needed to pass the readers by reference.
  std::thread a(work, std::cref(first), false), b(work, std::cref(first), true), c(work, std::cref(second), false),
      d(work, std::cref(second), true);
  a.join();
  b.join();
  c.join();
  d.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(PackageBody, ABodyGoesWhereThereIsRoomOrIsRefusedNamingTheRoomNeeded) {
  const Bytes package = BuildPackage({{u"a.bin", RandomBytes(50000, 5)}});
  const auto path = TempFile("room.ipk");
  WriteAll(path, package);
  // The package's own folder, with a trailing separator, which the reader tries when the temporary
  // folder has too little room.
  const std::u16string beside = (fs::path(path).parent_path() / "").u16string();
  TBodyFolder temp("room-bodies");
  const int64_t bodySize = ReadPackage(package)->Body().Size();

  struct TCase {
    const char* What;
    int64_t TempFree, BesideFree;
    std::u16string Expected;  // the body's folder; empty: refused
  } cases[] = {
      {"room in the temporary folder", bodySize, 0, temp.Path()},
      {"unknown room counts as room", -1, 0, temp.Path()},
      {"the temporary folder is short of one byte", bodySize - 1, bodySize, beside},
      {"no room anywhere", bodySize - 1, 10, u""},
  };
  for (const TCase& c : cases) {
    TORVUPackageReadOptions options = InFolder(temp.Path(), 0);
    // The stub reports each case's room for the two known folders, and -2 for any other folder.
    options.Storage.FreeSpace = [&](const std::u16string& AFolder) {
      return AFolder == temp.Path() ? c.TempFree : AFolder == beside ? c.BesideFree : int64_t{-2};
    };
    // Cases with an expected folder must open and place the body there, and the rest must throw
    // the space error.
    if (!c.Expected.empty()) {
      TORVUPackageReader reader(path, ORVUPackageBuildCode, options);
      EXPECT_EQ(reader.Body().Folder(), c.Expected) << c.What;
      EXPECT_TRUE(reader.Exists(u"a.bin")) << c.What;
      continue;
    }
    try {
      TORVUPackageReader reader(path, ORVUPackageBuildCode, options);
      ADD_FAILURE() << c.What << ": no exception";
    } catch (const EORVUPackageSpaceError& E) {
      const std::string message = U16ToUtf8(E.Message());
      // The message must name the package and the room needed, then each folder tried with its
      // free room: bodySize - 1 bytes in the temporary folder and 10 bytes beside the package.
      for (const std::string& part : {U16ToUtf8(path), U16ToUtf8(FormatByteCount(bodySize)), U16ToUtf8(temp.Path()),
                                      U16ToUtf8(FormatByteCount(bodySize - 1)), U16ToUtf8(beside), std::string("10 bytes")})
        EXPECT_NE(message.find(part), std::string::npos) << c.What << ": " << message << " lacks " << part;
    }
    // A refused body leaves no file behind either.
    EXPECT_EQ(temp.Files(), 0u) << c.What;
  }
  // The room is judged before the body is decoded: a claimed size the file cannot hold is
  // corrupted, whatever room there is.
  Bytes forged = package;
  // Bytes 8 to 11 hold the little-endian body size, and these values make it 0x7FFFFFFF while
  // FreeSpace reports no room anywhere.
  forged[8] = forged[9] = forged[10] = 0xFF;
  forged[11] = 0x7F;
  TORVUPackageReadOptions options = InFolder(temp.Path(), 0);
  options.Storage.FreeSpace = [](const std::u16string&) { return int64_t{0}; };
  TMemoryStream source;
  EXPECT_THROW(TORVUPackageReader(Fill(source, forged), ORVUPackageBuildCode, options), EORVUPackageReaderError);
}

TEST(PackageBody, ABuilderMovesALargeBodyToAFileAndWritesTheSameBytes) {
  const std::vector<std::pair<std::u16string, Bytes>> members = {
      {u"a.bin", RandomBytes(80000, 6)}, {u"b.txt", ToBytes("bb")}, {u"c.bin", RandomBytes(30000, 7)}};
  const Bytes inMemory = BuildPackage(members, ORVUPackageBuildCode, "memory-built.ipk");
  TBodyFolder folder("builder-bodies");
  TORVUPackageStorage storage;
  // 50000 is below the first member's 80000 bytes, so the body must move to a file after the first
  // AddFile.
  storage.MemoryLimit = 50000;
  storage.TempFolder = folder.Path();
  const auto path = TempFile("file-built.ipk");
  {
    TORVUPackageBuilder builder(path, ORVUPackageBuildCode, storage);
    TMemoryStream s;
    builder.AddFile(Fill(s, members[0].second), members[0].first);
    EXPECT_FALSE(builder.Body().InMemory());
    EXPECT_EQ(folder.Files(), kOpenBodyFiles);
    // A member that fails half way leaves nothing of itself in the file either.
    Fill(s, RandomBytes(1000, 8)).SetPosition(10);
    EXPECT_THROW(builder.AddFile(s, u"short.bin"), EReadError);
    // The failed member is taken back, and only the first member's 80000 bytes remain.
    EXPECT_EQ(builder.BodySize(), 80000);
    for (size_t i = 1; i < members.size(); ++i) builder.AddFile(Fill(s, members[i].second), members[i].first);
    builder.Commit();
  }
  EXPECT_EQ(folder.Files(), 0u);
  // The file-backed build must match the in-memory build byte for byte, and its body file is gone
  // once the builder is.
  EXPECT_TRUE(ReadAll(path) == inMemory);
}

TEST(PackageBody, ByteCountsForMessages) {
  // 1 is singular, and from 1000 up the count gets thousands separators and a unit with one
  // decimal. 1999999 shows as 1.9 MB, so the decimal is cut, not rounded. TB is the largest unit,
  // so 5e15 shows as 5000.0 TB.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {999, "999 bytes"},
      {1000, "1,000 bytes (1.0 KB)"},
      {1999999, "1,999,999 bytes (1.9 MB)"},
      {3500000000, "3,500,000,000 bytes (3.5 GB)"},
      {5000000000000000, "5,000,000,000,000,000 bytes (5000.0 TB)"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(U16ToUtf8(FormatByteCount(bytes)), text) << bytes;
}

}  // namespace
