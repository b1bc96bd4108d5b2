/*
 * Checks the package format, its reader and its builder end to end. Each test builds a package
 * with the shared helpers or TORVUPackageBuilder, reopens it with TORVUPackageReader, and compares
 * the table, the body and the member bytes. Layout tests pin the exact header, unpacked body and
 * coder property bytes, so any change to the format fails here first. Damage tests patch single
 * bytes of a good package, some through the scrambling, and require the reader's own corrupted
 * message rather than any other exception. Name tests hold the reader, the builder and
 * IsValidMemberName to one set of rules.
 */
#include <gtest/gtest.h>

#include "PackageTestSupport.h"
#include "ZEL.Utils.Hashing.h"

using namespace packagetest;

namespace {

TEST(PackageLayout, EmptyPackageHasTheKnownHeaderAndBody) {
  const Bytes file = BuildPackage({});
  // The 12 header bytes of a package with no members are the magic, the stored checksum and a body
  // size of 8.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 12),
            (Bytes{0x49, 0x50, 0x4B, 0x34, 0x05, 0x4C, 0xF5, 0x7C, 0x08, 0x00, 0x00, 0x00}));
  auto reader = ReadPackage(file);
  EXPECT_EQ(reader->Table().Count(), 0);
  // An empty body is the table alone: a 4-byte count of 0, then the table's 4-byte size, which is
  // 4.
  EXPECT_EQ(reader->Body().Size(), 8);
  EXPECT_EQ(BodyBytes(reader->Body()), (Bytes{0, 0, 0, 0, 4, 0, 0, 0}));
}

TEST(PackageLayout, OneMemberBodyIsByteExact) {
  const Bytes file = BuildPackage({{u"A", ToBytes("abc")}});
  auto reader = ReadPackage(file);
  // Three data bytes come first. The 24-byte table follows: a count, then one entry with a 16-bit
  // name length, the UTF-16 name, an 8-byte offset of 0 and an 8-byte size of 3. The table's
  // length ends the body, so 3 + 24 + 4 = 31.
  const Bytes expected = {0x61, 0x62, 0x63, 1, 0, 0, 0, 1, 0, 0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          3,    0,    0,    0, 0, 0, 0, 0, 0x18, 0, 0, 0};
  ASSERT_EQ(reader->Body().Size(), 31);
  EXPECT_EQ(BodyBytes(reader->Body()), expected);
  // Header: checksum and size of that body.
  EXPECT_EQ(file[8], 31);
  // The checksum is stored little-endian and equals UpdateCRC32 of the unpacked body, started from
  // 0.
  uint32_t stored = file[4] | (file[5] << 8) | (file[6] << 16) | (static_cast<uint32_t>(file[7]) << 24);
  EXPECT_EQ(stored, UpdateCRC32(expected.data(), expected.size(), 0));
}

TEST(PackageLayout, PackedBodyStartsWithLevelNineProperties) {
  // Empty, large and tiny contents must all give the same five property bytes, so the input size
  // does not change them.
  for (const auto& members : std::vector<std::vector<std::pair<std::u16string, Bytes>>>{
           {}, {{u"x", Bytes(100000, 7)}}, {{u"a", ToBytes("1")}, {u"b", ToBytes("22")}}}) {
    const Bytes body = Unscrambled(BuildPackage(members));
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 5), (Bytes{0x5D, 0x00, 0x00, 0x00, 0x04}));
  }
}

TEST(PackageReader, LooksUpIgnoringCaseNamesTakenAsTheyStand) {
  const Bytes file = BuildPackage({{u"Uninstall.ini", ToBytes("first")},
                                   {u"Skins\\Dark.png", ToBytes("png")},
                                   {u"Empty.txt", {}},
                                   {u"Язык.lng", ToBytes("ru")}});
  auto reader = ReadPackage(file);
  EXPECT_TRUE(reader->Exists(u"UNINSTALL.INI"));
  std::unique_ptr<TMemoryStream> member;
  ASSERT_TRUE(reader->ExtractFile(u"uninstall.ini", member));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(member->Memory()), member->Size()), "first");
  EXPECT_EQ(member->Position(), 0);
  // Case folding covers non-ASCII letters too, but the two slash kinds are not equated and no
  // space is trimmed.
  EXPECT_TRUE(reader->Exists(u"skins\\dark.PNG"));
  EXPECT_FALSE(reader->Exists(u"Skins/Dark.png"));
  EXPECT_FALSE(reader->Exists(u" Empty.txt"));
  EXPECT_TRUE(reader->Exists(u"ЯЗЫК.LNG"));

  // An empty member still extracts, as a zero-length stream at position 0.
  ASSERT_TRUE(reader->ExtractFile(u"Empty.txt", member));
  EXPECT_EQ(member->Size(), 0);
  EXPECT_EQ(member->Position(), 0);

  std::unique_ptr<TMemoryStream> none;
  // A missing name returns false and leaves the out pointer null.
  EXPECT_FALSE(reader->ExtractFile(u"missing", none));
  EXPECT_EQ(none, nullptr);
  TORVUPackageFileTableItem* item = nullptr;
  // Find gives the stored table entry, whose name keeps the case it was built with.
  ASSERT_TRUE(reader->Find(u"skins\\dark.png", item));
  EXPECT_EQ(item->Name(), u"Skins\\Dark.png");
  EXPECT_EQ(item->FileSize(), 3);
}

TEST(PackageReader, ReadsFromTheStreamPositionAndFromAFile) {
  const Bytes file = BuildPackage({{u"m", ToBytes("data")}}, ORVUPackageBuildCode, "positioned.ipk");
  Bytes prefixed = ToBytes("PREFIX");
  prefixed.insert(prefixed.end(), file.begin(), file.end());
  TMemoryStream s;
  // The reader starts at the stream's current position, 6 bytes in, just past "PREFIX", not at 0.
  Fill(s, prefixed).SetPosition(6);
  TORVUPackageReader fromStream(s);
  EXPECT_TRUE(fromStream.Exists(u"m"));
  // TempFile gives the same path for the same name within a process, so this opens the file that
  // BuildPackage wrote above, with the default build code.
  TORVUPackageReader fromFile(TempFile("positioned.ipk"));
  EXPECT_TRUE(fromFile.Exists(u"M"));
}

TEST(PackageReader, BodyIsAllocatedOnceAtItsSize) {
  // Text-like members pack well but far below the decoder's reservation limit.
  Bytes member;
  // Lines with varying numbers are added until the member holds at least 3 MiB.
  for (uint32_t i = 0; member.size() < 3 * 1024 * 1024; ++i) {
    const std::string line = "line " + std::to_string(i * 2654435761u % 1000003u) + " of the help text\n";
    member.insert(member.end(), line.begin(), line.end());
  }
  auto reader = ReadPackage(BuildPackage({{u"help.txt", member}}));
  ASSERT_TRUE(reader->Body().InMemory());
  // The body holds the member plus its table, so it is larger than the member.
  EXPECT_GT(reader->Body().Size(), static_cast<int64_t>(member.size()));
  // A capacity equal to the size shows that the body buffer was sized once and never grown or
  // over-reserved.
  EXPECT_EQ(reader->Body().MemoryCapacity(), reader->Body().Size());
}

TEST(PackageReader, LongestNameRoundTripsAndLongerIsRefused) {
  // A name of 65535 UTF-16 units is accepted, and one unit more is refused at AddFile, before any
  // Commit.
  const std::u16string longest(65535, u'n');
  auto reader = ReadPackage(BuildPackage({{longest, ToBytes("x")}}));
  EXPECT_TRUE(reader->Exists(longest));
  TORVUPackageBuilder builder(TempFile("toolong.ipk"), ORVUPackageBuildCode);
  TMemoryStream s;
  EXPECT_THROW(builder.AddFile(Fill(s, ToBytes("x")), longest + u"n"), EORVUPackageBuilderError);
}

// Damage must surface as the reader's own error with exactly this message. Any other
// std::exception, a failed allocation for a forged size included, fails the test.
void ExpectCorrupted(const Bytes& AFile, int32_t ABuildCode, const char* AWhat) {
  try {
    ReadPackage(AFile, ABuildCode);
    ADD_FAILURE() << AWhat << ": no exception";
  } catch (const EORVUPackageReaderError& e) {
    EXPECT_EQ(e.Message(), u"Package was corrupted") << AWhat;
  } catch (const std::exception& e) {
    ADD_FAILURE() << AWhat << ": " << e.what();
  }
}

TEST(PackageReader, EveryDamageIsReportedAsCorrupted) {
  std::vector<std::pair<std::u16string, Bytes>> members;
  for (int i = 0; i < 20; ++i) members.push_back({u"file" + IntToStr(i), Bytes(3000 + i * 17, static_cast<uint8_t>(i))});
  const Bytes good = BuildPackage(members);
  // The undamaged package must open, so each failure below comes from its single change.
  ASSERT_NO_THROW(ReadPackage(good));

  auto with = [&](size_t AOffset, uint8_t AValue) {
    Bytes b = good;
    b[AOffset] = AValue;
    return b;
  };
  // The counter starts at AOffset % 4, so the one byte is scrambled as it would be at that offset.
  // AOffset counts from the end of the 12-byte header.
  auto packedWith = [&](size_t AOffset, uint8_t APlain) {  // set an unscrambled packed byte
    Bytes b = good;
    int32_t counter = static_cast<int32_t>(AOffset % 4);
    uint8_t v = APlain;
    ScramblePackageBytes(MakePackageKey(ORVUPackageBuildCode), &v, 1, counter);
    b[12 + AOffset] = v;
    return b;
  };
  // Byte 3 is the magic's last character and byte 0 its first, and letter case counts.
  ExpectCorrupted(with(3, 0x33), ORVUPackageBuildCode, "magic IPK3");
  ExpectCorrupted(with(0, 'i'), ORVUPackageBuildCode, "lower-case magic");
  ExpectCorrupted(with(4, good[4] ^ 1), ORVUPackageBuildCode, "checksum changed");
  // Byte 8 is the low byte of the body size, and a size one more or one less must both be caught.
  ExpectCorrupted(with(8, good[8] + 1), ORVUPackageBuildCode, "size one more");
  ExpectCorrupted(with(8, good[8] - 1), ORVUPackageBuildCode, "size one less");
  ExpectCorrupted(with(good.size() / 2, good[good.size() / 2] ^ 0x40), ORVUPackageBuildCode, "body byte flipped");
  ExpectCorrupted(Bytes(good.begin(), good.end() - 20), ORVUPackageBuildCode, "truncated");
  // The range coder's last bytes may leave the output intact; its final state still shows them.
  for (size_t back = 1; back <= 5; ++back)
    for (uint8_t bit : {0x01, 0x80}) {
      const size_t at = good.size() - back;
      ExpectCorrupted(with(at, good[at] ^ bit), ORVUPackageBuildCode,
                      ("byte " + std::to_string(back) + " from the end flipped").c_str());
    }
  ExpectCorrupted(Bytes(good.begin(), good.end() - 1), ORVUPackageBuildCode, "last byte cut");
  // A header with no coded body at all is reported as corrupted, not as a short read.
  ExpectCorrupted(Bytes(good.begin(), good.begin() + 12), ORVUPackageBuildCode, "header only");
  // The scrambling key is made from the build code, so a different code must not open the same
  // bytes.
  ExpectCorrupted(good, ORVUPackageBuildCode + 1, "another build code");
  // Packed byte 0 is the first of the five property bytes.
  ExpectCorrupted(packedWith(0, 225), ORVUPackageBuildCode, "properties byte 225");

  // Forged sizes and dictionaries up to 4 GiB.
  Bytes forged = good;
  // Four 0xFF bytes claim 4294967295 unpacked bytes.
  forged[8] = forged[9] = forged[10] = forged[11] = 0xFF;
  ExpectCorrupted(forged, ORVUPackageBuildCode, "4 GiB unpacked size");
  Bytes dict = good;
  // Sets packed bytes 1 to 4, the four after the first property byte, to 0xFF, each scrambled with
  // its own counter. Every pass copies dict, so the earlier changes are kept.
  for (size_t i = 1; i <= 4; ++i) dict = [&] { Bytes b = dict; int32_t c = int32_t(i % 4); uint8_t v = 0xFF;
    ScramblePackageBytes(MakePackageKey(ORVUPackageBuildCode), &v, 1, c); b[12 + i] = v; return b; }();
  ExpectCorrupted(dict, ORVUPackageBuildCode, "4 GiB dictionary");
  // Forges the header size on top of the forged dictionary.
  dict[8] = dict[9] = dict[10] = dict[11] = 0xFF;
  ExpectCorrupted(dict, ORVUPackageBuildCode, "4 GiB dictionary and size");
}

TEST(PackageReader, OpensPackagesWhoseCodedBodyEndsJustPastAnInputBlock) {
  // The last of the coded bytes past the block may be one the output does not need but the
  // end check does.
  const std::vector<TBlockEndCase> cases = ContentsEndingJustPastAnInputBlock(
      12, kPackageHeaderSize, [](const Bytes& AMember) { return BuildPackage({{u"Data\\blob.bin", AMember}}); });
  // The sweep gives roughly three cases per seed, so 12 is a loose floor for 12 seeds.
  EXPECT_GE(cases.size(), 12u) << "the sweep should find packages ending just past the block";
  for (const auto& c : cases) {
    std::unique_ptr<TORVUPackageReader> reader;
    ASSERT_NO_THROW(reader = ReadPackage(c.Coded)) << c.What();
    std::unique_ptr<TMemoryStream> out;
    // Looked up in another case, the member must still come back whole.
    ASSERT_TRUE(reader->ExtractFile(u"data\\BLOB.bin", out)) << c.What();
    EXPECT_TRUE(Bytes(out->Memory(), out->Memory() + out->Size()) == c.Content) << c.What();
  }
}

// Bodies of six data bytes whose table does not hold what a builder writes.
TEST(PackageReader, EntriesOutsideTheBodyAndUnsafeOrRepeatedNamesAreCorrupted) {
  const Bytes data = ToBytes("abcdef");
  const int64_t big = INT64_MAX;
  const struct {
    const char* What;
    std::vector<TRawEntry> Entries;
  } cases[] = {
      {"offset past the body", {{u"a", 0, 3}, {u"b", 1000, 1}}},
      {"size past the body", {{u"a", 0, 1000}}},
      {"range ending one byte past the body", {{u"a", 3, 32}}},  // 6 + 4 + 20 + 4 = 34 bytes
      {"negative offset", {{u"a", -1, 2}}},
      {"negative size", {{u"a", 2, -1}}},
      {"offset and size overflowing together", {{u"a", 2, big}}},
      {"largest offset", {{u"a", big, 0}}},
      {"empty name", {{u"", 0, 1}}},
      {"leading backslash", {{u"\\abs.txt", 0, 1}}},
      {"leading slash", {{u"/abs.txt", 0, 1}}},
      {"network path", {{u"\\\\server\\share\\x", 0, 1}}},
      {"drive and root", {{u"C:\\Windows\\x.dll", 0, 1}}},
      {"drive relative", {{u"C:x.dll", 0, 1}}},
      {"file stream", {{u"a.txt:stream", 0, 1}}},
      {"parent alone", {{u"..", 0, 1}}},
      {"parent first", {{u"..\\evil.txt", 0, 1}}},
      {"parent deeper", {{u"a\\..\\..\\evil.txt", 0, 1}}},
      {"parent between slashes", {{u"a/../b", 0, 1}}},
      {"parent last", {{u"a\\..", 0, 1}}},
      {"control character", {{u"a\x01b", 0, 1}}},
      {"NUL cutting the name short", {{std::u16string(u"..\0x", 4), 0, 1}}},
      {"same name", {{u"a", 0, 1}, {u"a", 1, 1}}},
      {"same name in other case", {{u"Readme.txt", 0, 1}, {u"x", 1, 1}, {u"README.TXT", 2, 1}}},
      {"same Cyrillic name in other case", {{u"Язык.lng", 0, 1}, {u"ЯЗЫК.LNG", 1, 1}}},
  };
  // Each raw package has a correct checksum and coding, so only its table can make it corrupted.
  for (const auto& c : cases) ExpectCorrupted(BuildRawPackage(data, c.Entries), ORVUPackageBuildCode, c.What);
}

TEST(PackageReader, EntriesInsideTheBodyWithSafeNamesAreAccepted) {
  const Bytes data = ToBytes("abcdef");
  const std::u16string names[] = {u"a", u"Data\\Skins\\Dark.png", u"Data/Skins/Dark.png", u"...a",
                                  u".hidden", u"a..b\\c", u"Язык.lng"};
  // Counts 6 data bytes, the 4-byte entry count and the 4-byte table size. Each entry adds a
  // 2-byte name length, 2 bytes per UTF-16 unit and an 8-byte offset and size, so "a" adds 2 + 2 +
  // 16 = 20.
  int64_t bodySize = 6 + 4 + 4;
  for (const auto& name : names) bodySize += 2 + 2 * static_cast<int64_t>(name.size()) + 16;
  // Any range up to the body's end is valid, even one that covers the table itself.
  const std::vector<TRawEntry> entries = {
      {names[0], 0, 6},
      {names[1], 2, 2},         // ranges may overlap
      {names[2], 0, 0},         // not the same name to a lookup
      {names[3], bodySize, 0},  // empty, at the very end of the body
      {names[4], 0, bodySize},  // the whole body, table included
      {names[5], 5, 1},
      {names[6], 6, 0},
  };
  std::unique_ptr<TORVUPackageReader> reader;
  ASSERT_NO_THROW(reader = ReadPackage(BuildRawPackage(data, entries)));
  ASSERT_EQ(reader->Body().Size(), bodySize);
  // All seven entries are kept, though names[1] and names[2] differ only in their slashes.
  EXPECT_EQ(reader->Table().Count(), static_cast<int>(entries.size()));
  std::unique_ptr<TMemoryStream> member;
  // This matches names[1] only, whose range of 2 bytes at offset 2 holds "cd". names[2] would give
  // an empty member.
  ASSERT_TRUE(reader->ExtractFile(u"DATA\\skins\\dark.png", member));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(member->Memory()), member->Size()), "cd");
}

TEST(MemberNames, RelativeNamesThatStayBelowTheirFolderAreValid) {
  // "." parts, doubled or trailing separators, device names, surrogate pairs and 65535 units are
  // all accepted.
  for (const std::u16string& name : std::vector<std::u16string>{u"a", u"Install.xml", u"Data\\Skins\\Dark.png", u"Data/Skins/Dark.png",
                                    u"Язык.lng", u"...a", u".hidden", u"a..b", u"a\\.\\b", u"a\\\\b", u"a\\",
                                    u"con.txt", u"emoji \U0001F600.txt", std::u16string(65535, u'n')})
    EXPECT_TRUE(IsValidMemberName(name)) << U16ToUtf8(name);

  const struct {
    std::u16string Name;
    std::u16string Reason;  // a part of the reason given
  } invalid[] = {
      {u"", u"empty"},
      {u"\\abs.txt", u"absolute"},
      {u"/abs.txt", u"absolute"},
      {u"\\\\server\\share\\x", u"absolute"},
      {u"\\\\?\\C:\\x", u"absolute"},
      {u"C:\\x", u"':'"},
      {u"C:x", u"':'"},
      {u"a:b", u"':'"},
      {u"..", u"\"..\""},
      {u"..\\x", u"\"..\""},
      {u"a\\..\\..\\x", u"\"..\""},
      {u"a/../b", u"\"..\""},
      {u"a\\..", u"\"..\""},
      {u"line\nbreak", u"control character"},
      {std::u16string(u"..\0x", 4), u"control character"},
  };
  for (const auto& c : invalid) {
    EXPECT_FALSE(IsValidMemberName(c.Name)) << U16ToUtf8(c.Name);
    // Each rejection must come with a reason, and only a fragment of that reason is checked.
    const std::u16string reason = MemberNameProblem(c.Name);
    EXPECT_NE(reason.find(c.Reason), std::u16string::npos) << U16ToUtf8(c.Name) << ": " << U16ToUtf8(reason);
  }
}

TEST(PackageReader, ShortHeaderAndMissingFileRaiseTheStreamLayersErrors) {
  const Bytes header = {'I', 'P', 'K', '4', 0, 0, 0, 0, 0, 0, 0, 0};
  // Headers of 0, 4 and 11 bytes all stop short of 12. The stream's read error comes out, not the
  // corrupted message.
  for (size_t n : {0u, 4u, 11u}) {
    TMemoryStream s;
    Fill(s, Bytes(header.begin(), header.begin() + n));
    EXPECT_THROW(TORVUPackageReader r(s), EReadError) << n;
  }
  const auto missing = TempFile("no_such_package.dat");
  // A missing package raises the open error, and its message names the file.
  try {
    TORVUPackageReader r(missing);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find(u"no_such_package.dat"), std::u16string::npos);
  }
}

TEST(PackageReader, FileTableCutShortIsAStreamReadError) {
  // Bodies whose checksum is right but whose table does not fit.
  const Bytes bodies[] = {
      {1, 2},                                   // no room for the table size
      {0xFF, 0, 0, 0},                          // table size beyond the body
      {5, 0, 0, 0, 4, 0, 0, 0},                 // count 5, no entries
      {1, 0, 0, 0, 3, 0, 0x41, 0, 6, 0, 0, 0},  // entry without offset and size
  };
  for (const auto& body : bodies) {
    TMemoryStream s;
    Fill(s, body);
    TORVUPackageFileTable table;
    EXPECT_THROW(TORVUPackageReader::ReadFileTable(s, table), EReadError);
  }
  TMemoryStream s;
  // A negative count reads as no entries rather than as an error.
  Fill(s, Bytes{0xFE, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0});  // a negative count: an empty table
  TORVUPackageFileTable table;
  TORVUPackageReader::ReadFileTable(s, table);
  EXPECT_EQ(table.Count(), 0);
}

TEST(PackageBuilder, AddsFilesFromDiskAndWritesNothingBeforeCommit) {
  const auto member = TempFile("member.txt");
  WriteAll(member, ToBytes("from disk"));
  const auto out = TempFile("from_disk.ipk");
  // Any earlier output is removed so that the existence check below tests this builder alone.
  std::filesystem::remove(std::filesystem::path(out));
  {
    TORVUPackageBuilder builder(out, ORVUPackageBuildCode);
    builder.AddFile(member, u"Docs\\member.txt");
    // Nothing is written to the output before Commit.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(out)));
    builder.Commit();
    // A second Commit is refused.
    EXPECT_THROW(builder.Commit(), EORVUPackageBuilderError);
  }
  TORVUPackageReader reader(out);
  std::unique_ptr<TMemoryStream> m;
  ASSERT_TRUE(reader.ExtractFile(u"docs\\MEMBER.txt", m));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m->Memory()), m->Size()), "from disk");

  TORVUPackageBuilder builder(TempFile("never.ipk"), ORVUPackageBuildCode);
  // A missing member file fails at AddFile with the open error.
  EXPECT_THROW(builder.AddFile(TempFile("no_such_member.txt"), u"x"), EFOpenError);
}

TEST(PackageBuilder, SourceShorterThanItsSizeLeavesNoPartialMember) {
  const auto out = TempFile("partial.ipk");
  TORVUPackageBuilder builder(out, ORVUPackageBuildCode);
  TMemoryStream s;
  Fill(s, ToBytes("0123456789")).SetPosition(4);  // not at its start: 6 of 10 bytes left
  // AddFile must fail on the short source and take back the partial member, leaving the table and
  // the body empty.
  EXPECT_THROW(builder.AddFile(s, u"bad"), EReadError);
  EXPECT_EQ(builder.Table().Count(), 0);
  EXPECT_EQ(builder.BodySize(), 0);
  // The builder stays usable after the failure.
  builder.AddFile(Fill(s, ToBytes("ok")), u"good");
  builder.Commit();
  TORVUPackageReader reader(out);
  EXPECT_FALSE(reader.Exists(u"bad"));
  EXPECT_TRUE(reader.Exists(u"good"));
}

TEST(PackageBuilder, OutputThatCannotBeCreatedRaisesTheOpenError) {
  // Constructing the builder does not touch the output, so the missing folder shows only at
  // Commit.
  TORVUPackageBuilder builder(TempFile("no_such_dir/out.ipk"), ORVUPackageBuildCode);
  EXPECT_THROW(builder.Commit(), EFCreateError);
}

TEST(PackageBuilder, RefusesNamesThatTheReaderWouldRefuse) {
  const struct {
    std::u16string Name;
    std::u16string Reason;  // a part of the message
  } cases[] = {
      {u"", u"empty"},
      {u"\\abs.txt", u"absolute"},
      {u"C:\\x", u"':'"},
      {u"Data\\..\\..\\x", u"\"..\""},
      {u"Tab\there", u"control character"},
      {u"FIRST.TXT", u"already"},
  };
  for (const auto& c : cases) {
    // Each case starts a fresh package at the same path, with one member already added.
    const auto out = TempFile("refused.ipk");
    std::filesystem::remove(std::filesystem::path(out));
    TORVUPackageBuilder builder(out, ORVUPackageBuildCode);
    TMemoryStream s;
    builder.AddFile(Fill(s, ToBytes("1")), u"first.txt");
    try {
      builder.AddFile(Fill(s, ToBytes("22")), c.Name);
      ADD_FAILURE() << U16ToUtf8(c.Name) << ": accepted";
    } catch (const EORVUPackageBuilderError& e) {
      // The message quotes the refused name and contains the reason.
      EXPECT_NE(e.Message().find(u"\"" + c.Name + u"\""), std::u16string::npos) << U16ToUtf8(e.Message());
      EXPECT_NE(e.Message().find(c.Reason), std::u16string::npos) << U16ToUtf8(e.Message());
    }
    // A refused name changes nothing: one entry and one body byte remain, and the package still
    // commits and reads.
    EXPECT_EQ(builder.Table().Count(), 1) << U16ToUtf8(c.Name);
    EXPECT_EQ(builder.BodySize(), 1) << U16ToUtf8(c.Name);
    builder.Commit();
    EXPECT_TRUE(ReadPackage(ReadAll(out))->Exists(u"first.txt"));
  }
}

TEST(PackageBuilder, SameInputGivesTheSameBytes) {
  const std::vector<std::pair<std::u16string, Bytes>> members = {{u"a", Bytes(50000, 1)}, {u"b", ToBytes("bb")}};
  // Two builds of the same members to different files must match byte for byte.
  EXPECT_EQ(BuildPackage(members, ORVUPackageBuildCode, "d1.ipk"), BuildPackage(members, ORVUPackageBuildCode, "d2.ipk"));
}

}  // namespace
