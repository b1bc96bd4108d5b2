// The binary form: exact bytes, round trips, truncated and hostile data, limits.
#include <gtest/gtest.h>

#include "XMLTestSupport.h"
#include "ZEL.FileFormats.XML.Binary.h"

namespace {

// Turns pairs of hex digits into bytes and skips blanks between them. Multi-byte numbers in the
// tables below are little-endian, so "01000000" is 1 and "FFFFFF7F" is the largest int32.
std::string Hex(const std::string& AHex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < AHex.size();) {
    if (AHex[i] == ' ') {
      ++i;
      continue;
    }
    bytes += static_cast<char>(std::stoi(AHex.substr(i, 2), nullptr, 16));
    i += 2;
  }
  return bytes;
}

// A document that uses every part of the format.
void FillRich(TZELXMLDocument& ADoc) {
  TZELXMLNode* root = ADoc.Add("Root");
  root->Attributes().Add("k", u"v");
  // An empty attribute name, and a value with a character above U+FFFF, check that both survive
  // the binary form.
  root->Attributes().Add("", u"unnamed");
  root->Attributes().Add("empty", u"");
  TZELXMLNode* a = root->Add("A");
  a->SetNodeValue(u"\u0416 \U0001F600");
  a->Add("Leaf");
  root->Add("B")->Attributes().Add("n", 1);
}

// After the "42584D4C" signature comes a 32-bit root count. Each node has a 16-bit name length
// with the name bytes, then a flags byte: 04 value, 01 attributes, 02 children. The value is a
// 32-bit count of UTF-16 units, attributes a 32-bit count of name and value pairs with 16-bit
// lengths, and children a 32-bit count; in "05" the value is written before the attributes.
TEST(XMLBinary, ExactBytes) {
  const struct {
    const char* Name;
    void (*Fill)(TZELXMLDocument&);
    std::string Bytes;
  } cases[] = {
      {"empty document", [](TZELXMLDocument&) {}, Hex("42584D4C 00000000")},
      {"one bare root", [](TZELXMLDocument& d) { d.Add("R"); }, Hex("42584D4C 01000000 0100 52 00")},
      {"value, then attributes",
       [](TZELXMLDocument& d) {
         TZELXMLNode* r = d.Add("R");
         r->Attributes().Add("k", u"v");
         r->SetNodeValue(u"ab");
       },
       Hex("42584D4C 01000000 0100 52 05 02000000 6100 6200 01000000 0100 6B 0100 7600")},
      {"children",
       [](TZELXMLDocument& d) {
         TZELXMLNode* r = d.Add("R");
         r->Add("c");
         r->Add("d")->Add("");
       },
       Hex("42584D4C 01000000 0100 52 02 02000000 0100 63 00 0100 64 02 01000000 0000 00")},
  };
  for (const auto& c : cases) {
    TZELXMLDocument doc;
    c.Fill(doc);
    EXPECT_EQ(SaveBytes(doc, xdfBinary), c.Bytes) << c.Name;
  }
}

// Saving starts at the current position and does not rewind, so the four leading bytes stay in
// front.
TEST(XMLBinary, WritesFromTheStreamPosition) {
  TZELXMLDocument doc;
  TMemoryStream stream;
  stream.WriteBuffer("head", 4);
  doc.SaveToStream(stream, xdfBinary);
  EXPECT_EQ(StreamBytes(stream), "head" + Hex("42584D4C 00000000"));
}

TEST(XMLBinary, RoundTripKeepsTheTree) {
  TZELXMLDocument doc;
  doc.SetEncoding(TZELXMLEncoding::Create(mxeWindows, 1251));
  FillRich(doc);
  TZELXMLDocument back;
  back.SetEncoding(TZELXMLEncoding::Create(mxeNone, 0));
  LoadBytes(back, SaveBytes(doc, xdfBinary));
  EXPECT_EQ(DumpRoots(back), DumpRoots(doc));
  // The form carries no character set: a later text save is UTF-8.
  EXPECT_EQ(back.Encoding(), TZELXMLEncoding::Create(mxeUTF8, 0));
}

TEST(XMLBinary, PreservedBlanksKeepOneXmlSpace) {
  TZELXMLDocument doc;
  TZELXMLNode* r = doc.Add("R");
  r->Attributes().Add("k", u"1");
  r->SetNodeValue(u" x");
  // The leading blank in the value adds xml:space=preserve to the node.
  ASSERT_EQ(DumpRoots(doc), "R[k=1,xml:space=preserve](\" x\")");
  TZELXMLDocument once;
  LoadBytes(once, SaveBytes(doc, xdfBinary));
  EXPECT_EQ(DumpRoots(once), DumpRoots(doc));
  TZELXMLDocument twice;
  // A second round trip must not add a second xml:space.
  LoadBytes(twice, SaveBytes(once, xdfBinary));
  EXPECT_EQ(DumpRoots(twice), DumpRoots(doc));

  // An xml:space the value would not add is kept as stored, and so is a second one.
  TZELXMLDocument own;
  r = own.Add("R");
  r->SetNodeValue(u"x");
  r->Attributes().Add("xml:space", u"preserve");
  r->Attributes().Add("xml:space", u"again");
  TZELXMLDocument back;
  LoadBytes(back, SaveBytes(own, xdfBinary));
  EXPECT_EQ(DumpRoots(back), "R[xml:space=preserve,xml:space=again](\"x\")");

  // Data from a writer that left xml:space out still gets it from the value.
  LoadBytes(back, Hex("42584D4C 01000000 0100 52 05 02000000 2000 7800 01000000 0100 6B 0000"));
  // On load the added xml:space goes before the stored attributes.
  EXPECT_EQ(DumpRoots(back), "R[xml:space=preserve,k=](\" x\")");
}

TEST(XMLBinary, TruncatedDataRaisesReadError) {
  TZELXMLDocument doc;
  FillRich(doc);
  const std::string bytes = SaveBytes(doc, xdfBinary);
  // Every prefix that is one byte or more short of the full data is tried.
  for (size_t length = 0; length < bytes.size(); ++length) {
    TZELXMLDocument back;
    if (length < 5) {
      // Below five bytes the form is not even chosen: an empty document.
      EXPECT_NO_THROW(LoadBytes(back, bytes.substr(0, length)));
      EXPECT_EQ(back.Count(), 0);
    } else {
      EXPECT_THROW(LoadBytes(back, bytes.substr(0, length)), EReadError) << "length " << length;
    }
  }
}

TEST(XMLBinary, HostileCountsAndLengths) {
  const struct {
    const char* Name;
    std::string Bytes;
    bool ReadError;
    std::string Tree;
  } cases[] = {
      {"negative root count", Hex("42584D4C FFFFFFFF"), false, ""},
      {"negative child count", Hex("42584D4C 01000000 0100 52 02 00000080"), false, "R"},
      {"negative attribute count", Hex("42584D4C 01000000 0100 52 01 FFFFFFFF"), false, "R"},
      {"zero value length", Hex("42584D4C 01000000 0100 52 04 00000000"), false, "R"},
      {"unknown flag bits are ignored", Hex("42584D4C 01000000 0100 52 F8"), false, "R"},
      {"huge root count", Hex("42584D4C FFFFFF7F 0100 52 00"), true, ""},
      {"huge value length", Hex("42584D4C 01000000 0100 52 04 FFFFFF7F 6100"), true, ""},
      {"huge attribute count", Hex("42584D4C 01000000 0100 52 01 FFFFFF7F 0100 6B 0000"), true, ""},
      {"name longer than the data", Hex("42584D4C 01000000 FFFF 52 00"), true, ""},
      {"attribute value longer than the data", Hex("42584D4C 01000000 0100 52 01 01000000 0100 6B FFFF 7600"),
       true, ""},
  };
  for (const auto& c : cases) {
    TZELXMLDocument doc;
    if (c.ReadError) {
      EXPECT_THROW(LoadBytes(doc, c.Bytes), EReadError) << c.Name;
    } else {
      LoadBytes(doc, c.Bytes);
      EXPECT_EQ(DumpRoots(doc), c.Tree) << c.Name;
    }
  }
}

TEST(XMLBinary, SecondRootFollowsValidation) {
  const std::string bytes = Hex("42584D4C 02000000 0100 61 00 0100 62 00");
  TZELXMLDocument doc;
  try {
    // The error comes after the first root has been added, so "a" stays in the document.
    LoadBytes(doc, bytes);
    FAIL() << "no exception";
  } catch (const EZELXMLDocument& e) {
    EXPECT_EQ(e.Message(), u"Only one Root available");
  }
  EXPECT_EQ(DumpRoots(doc), "a");
  doc.SetValidation(false);
  LoadBytes(doc, bytes);
  EXPECT_EQ(DumpRoots(doc), "a b");
}

TEST(XMLBinary, LongNamesAndValuesAreRefusedWithoutWriting) {
  // ZELBinaryXMLMaxShortLength is the longest name or value that can be written; one character
  // more is refused.
  const std::string longest(ZELBinaryXMLMaxShortLength, 'n');
  const std::u16string longestValue(ZELBinaryXMLMaxShortLength, u'v');
  {
    TZELXMLDocument doc;
    doc.Add(longest)->Attributes().Add(longest, longestValue);
    TZELXMLDocument back;
    LoadBytes(back, SaveBytes(doc, xdfBinary));
    EXPECT_EQ(back.GetNode(0)->NodeName(), longest);
    EXPECT_EQ(back.GetNode(0)->Attributes().GetValue(longest), longestValue);
  }
  const struct {
    const char* Name;
    void (*Fill)(TZELXMLDocument&, const std::string&, const std::u16string&);
  } cases[] = {
      {"element name", [](TZELXMLDocument& d, const std::string& n, const std::u16string&) { d.Add(n + "x"); }},
      {"attribute name",
       [](TZELXMLDocument& d, const std::string& n, const std::u16string&) {
         // A name deep in the tree is checked as well.
         d.Add("R")->Add("C")->Attributes().Add(n + "x", u"");
       }},
      {"attribute value",
       [](TZELXMLDocument& d, const std::string&, const std::u16string& v) {
         d.Add("R")->Attributes().Add("k", v + u"x");
       }},
  };
  for (const auto& c : cases) {
    TZELXMLDocument doc;
    c.Fill(doc, longest, longestValue);
    TMemoryStream stream;
    EXPECT_THROW(doc.SaveToStream(stream, xdfBinary), EZELXMLDocument) << c.Name;
    // Size 0 shows that the whole tree is checked before any byte is written.
    EXPECT_EQ(stream.Size(), 0) << c.Name;
  }
}

TEST(XMLBinary, NestingDepthIsBounded) {
  TZELXMLDocument doc;
  TZELXMLNode* n = &doc;
  // Builds a chain exactly ZELXMLMaxNestingDepth deep, which both saves and loads.
  for (int i = 0; i < ZELXMLMaxNestingDepth; ++i) n = n->Add("a");
  std::string bytes = SaveBytes(doc, xdfBinary);
  TZELXMLDocument back;
  EXPECT_NO_THROW(LoadBytes(back, bytes));

  // One level more: the innermost leaf's flags say a child list follows.
  ASSERT_EQ(bytes.back(), '\0');
  // The last byte is the innermost leaf's flags 00; setting 02 and appending a list with one child
  // "a" makes the data one level too deep.
  bytes.back() = '\x02';
  bytes += Hex("01000000 0100 61 00");
  EXPECT_THROW(LoadBytes(back, bytes), EZELXMLDocument);
  n->Add("a");
  // The writer refuses the same extra level.
  EXPECT_THROW(SaveBytes(doc, xdfBinary), EZELXMLDocument);
}

}  // namespace
