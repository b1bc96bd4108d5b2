// The text form: tokenizer and tree rules, references, whitespace, encodings, writer bytes.
#include <gtest/gtest.h>

#include "XMLTestSupport.h"
#include "ZEL.FileFormats.XML.Text.h"

namespace {

std::string Parse(const std::string& AText) {
  TZELXMLDocument doc;
  doc.LoadFromString(AText);
  return DumpRoots(doc);
}

TEST(XMLText, LoadsAnInstallScript) {
  TZELXMLDocument doc;
  LoadBytes(doc,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<Install Version=\"1\">\r\n\t<File>a.txt</File>\r\n</Install>\r\n");
  // The CRLF and tab between elements are not kept as values, and the declaration sets UTF-8.
  EXPECT_EQ(DumpRoots(doc), "Install[Version=1]{File(\"a.txt\")}");
  EXPECT_EQ(doc.Encoding(), TZELXMLEncoding::Create(mxeUTF8, 0));
}

struct TTreeCase {
  const char* Name;
  std::string Input;
  std::string Tree;
};

TEST(XMLText, ForgivingTreeRules) {
  // In the unterminated-comment case, "<!-- x</a>" is read as a tag named "!--" with the bare
  // attributes x, "</" and a. That tag takes in the closing tag, so nothing ends the element a.
  const TTreeCase cases[] = {
      {"wrong end tag closes the current element", "<a><b>x</c><d/></a>", "a{b(\"x\") d}"},
      {"quote cut short by > drops the byte before it", "<a k=\"vw>t</a>", "a[k=v](\"t\")"},
      {"quote directly before >", "<a k=\">t</a>", "a[k=](\"t\")"},
      {"bare, empty and single-quoted values", "<a b c=d e='x y'/>", "a[b=,c=d,e=x y]"},
      {"blanks and line breaks inside a tag", "<a\tk\n=\r\n\"v\"/>", "a[k=v]"},
      {"unterminated tag at the end", "<a b=\"c", "a[b=c]"},
      {"comment inside text stays in the value", "<a>x<!-- c -->y</a>", "a(\"x<!-- c -->y\")"},
      {"comment hides a tag and becomes text", "<a><!-- <b/> --><c/></a>", "a(\"<!-- <b/> -->\"){c}"},
      {"unterminated comment is an ordinary tag", "<a><!-- x</a>", "a{!--[x=,</=,a=]}"},
      {"CDATA markers removed, references still decoded", "<a><![CDATA[x<y&amp;]]></a>", "a(\"x<y&\")"},
      {"text after a closed child is not kept", "<a>x<b>y</b>z</a>", "a(\"x\"){b(\"y\")}"},
      {"last span before a child wins", "<a>x<b/>z<c/>w</a>", "a(\"z\"){b c}"},
      {"open elements at the end stay", "<a><b>text", "a{b}"},
      {"stray end tag at the top ends parsing", "<a/></x><b/>", "a"},
      {"blank-only text leaves the value alone", "<a> \r\n\t </a>", "a"},
      {"control bytes are trimmed", "<a>\x01\x02x\x1f</a>", "a(\"x\")"},
      {"references in attribute values", "<a k=\"&quot;&apos;&lt;\"/>", "a[k=\"'<]"},
      {"empty input", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.Input), c.Tree) << c.Name;
}

TEST(XMLText, XmlSpaceRules) {
  // xml:space stays only when the value really needs it, and is then stored as lowercase
  // "preserve"; otherwise the blanks around the text are trimmed.
  const TTreeCase cases[] = {
      {"blanks around text are dropped", "<a>  x  </a>", "a(\"x\")"},
      {"preserve keeps them and the attribute", "<a xml:space=\"preserve\">  x  </a>",
       "a[xml:space=preserve](\"  x  \")"},
      {"preserve compares ignoring case", "<a xml:space=\"PreServe\">\r\n x</a>", "a[xml:space=preserve](\"\r\n x\")"},
      {"text that needs no preserving drops the attribute", "<a xml:space=\"preserve\">x</a>", "a(\"x\")"},
      {"other xml:space values trim and drop", "<a xml:space=\"default\"> x </a>", "a(\"x\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.Input), c.Tree) << c.Name;
}

TEST(XMLText, DecodeString) {
  // Numeric references take decimal, x or X hex, and "0x" after '#'. A number that does not parse
  // gives U+0000, and a value above 0xFFFF is cut to its low 16 bits, so 0x110000 gives 0. An
  // unknown name keeps its letters without '&' and ';'. CDATA markers are stripped wherever they
  // stand.
  const struct {
    std::u16string In, Out;
  } cases[] = {
      {u"&lt;&gt;&amp;&quot;&apos;", u"<>&\"'"},
      {u"&#65;&#x41;&#X41;&#0x41;", u"AAAA"},
      {u"&nbsp;", u"nbsp"},
      {u"&GT;", u"GT"},  // names are case-sensitive
      {u"a & b", u"a & b"},
      {u"&;", u"&;"},
      {u"&lt", u"&lt"},
      {u"&amp;lt;", u"&lt;"},  // decoded once
      {std::u16string(u"&#;x", 4), std::u16string(u"\0x", 2)},
      {u"&#zz;", std::u16string(1, u'\0')},
      {u"&#128512;", u"\U0001F600"},
      {u"&#x110000;", std::u16string(1, u'\0')},  // beyond Unicode: low 16 bits
      {u"<![CDATA[a]]>b]]>", u"ab"},
      {u"<![CDATA[&amp;]]>", u"&"},  // references inside CDATA are decoded too
      {u"&lt;![CDATA[x]]&gt;", u"<![CDATA[x]]>"},  // escaped markers are text
  };
  for (const auto& c : cases)
    EXPECT_EQ(TZELXMLHelper::DecodeString(c.In), c.Out) << U16ToUtf8(c.In);
}

TEST(XMLText, EncodeStringAndPreserveTest) {
  // Every '&' is escaped, even one that already starts a reference, so encoding twice is not the
  // same as once.
  EXPECT_EQ(TZELXMLHelper::EncodeString(u"a&<>\"'&amp;"), u"a&amp;&lt;&gt;&quot;&apos;&amp;amp;");
  const struct {
    std::u16string Text;
    bool Needed;
  } cases[] = {
      {u"", false}, {u"x", false}, {u"a b", false}, {u" x", true}, {u"x\t", true},
      {u"a\nb", true}, {u"a\rb", true}, {u"\n", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TZELXMLHelper::IsPreserveSpacesNeeded(c.Text), c.Needed) << U16ToUtf8(c.Text);
}

TEST(XMLText, SecondRootIsRefusedWhileValidating) {
  TZELXMLDocument doc;
  try {
    doc.LoadFromString("<a/><b/>");
    FAIL() << "no exception";
  } catch (const EZELXMLDocument& e) {
    EXPECT_EQ(e.Message(), u"Only one Root available");
  }
  // The exception is raised after "a" is added, and the tree keeps it.
  EXPECT_EQ(DumpRoots(doc), "a");  // what was read stays

  doc.SetValidation(false);
  doc.LoadFromString("<a/><b/>");
  EXPECT_EQ(DumpRoots(doc), "a b");
}

TEST(XMLText, DeclarationSetsTheEncoding) {
  const TZELXMLEncoding fallback = TZELXMLEncoding::Create(mxeWindows, 1252);
  const struct {
    std::string Input;
    TZELXMLEncoding Expected;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", {0, mxeUTF8}},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", {0, mxeUTF8}},
      {"<?xml version=\"1.0\" encoding=\"Windows-1251\"?><a/>", {1251, mxeWindows}},
      {"<?xml version=\"1.0\" encoding=\"WINDOWS-$4E3\"?><a/>", {1251, mxeWindows}},
      {"<?xml version=\"1.0\" encoding=\"windows-abc\"?><a/>", {0, mxeWindows}},
      {"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a/>", {0, mxeNone}},
      {"<?xml version=\"1.0\"?><a/>", fallback},  // no encoding: the loader's default
      {"<a />", {0, mxeUTF8}},                    // no declaration: as it was
  };
  // Encoding names compare without case. The number after "windows-" is read as an integer, so
  // "$4E3" is 1251 and "abc" gives code page 0. An unknown name gives mxeNone, and a declaration
  // without an encoding gives the loader's default.
  for (const auto& c : cases) {
    TZELXMLDocument doc;
    TMemoryStream stream;
    stream.WriteBuffer(c.Input.data(), static_cast<int64_t>(c.Input.size()));
    stream.SetPosition(0);
    doc.LoadFromStream(stream, fallback);
    EXPECT_EQ(doc.Encoding(), c.Expected) << c.Input;
    EXPECT_EQ(DumpRoots(doc), "a") << c.Input;
  }

  TZELXMLDocument doc;
  doc.LoadFromString("<?xml version=\"1.0\" encoding=\"Windows-1251\"?><a/>");
  // A later load without a declaration keeps the encoding set by the earlier one.
  doc.LoadFromString("<b/>");
  EXPECT_EQ(doc.Encoding(), TZELXMLEncoding::Create(mxeWindows, 1251));
}

TEST(XMLText, TextIsDecodedByTheDocumentEncoding) {
  TZELXMLDocument doc;
  doc.LoadFromString("<?xml version=\"1.0\" encoding=\"Windows-1251\"?><a k=\"\xC0\">\xC1\xC2</a>");
  EXPECT_EQ(doc.GetNode(0)->Attributes().GetValue("k"), u"\u0410");
  EXPECT_EQ(doc.GetNode(0)->NodeValue(), u"\u0411\u0412");

  const struct {
    const char* Name;
    std::string Bytes;
    std::u16string Value;
  } utf8[] = {
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
      {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"surrogates as three-byte forms", "\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600"},
      {"invalid byte empties the whole text", "ok\xFF", u""},
      {"overlong form", "a\xC0\x80", u""},
      {"sequence cut by the end", "a\xE2\x82", u""},
  };
  // Surrogates written as separate three-byte forms are joined into one character. An invalid
  // byte, an overlong form or a sequence cut by the end empties the whole text, in attributes as
  // in values.
  for (const auto& c : utf8) {
    doc.LoadFromString("<?xml version=\"1.0\" encoding=\"utf-8\"?><a k=\"" + c.Bytes + "\">" + c.Bytes + "</a>");
    EXPECT_EQ(doc.GetNode(0)->NodeValue(), c.Value) << c.Name;
    EXPECT_EQ(doc.GetNode(0)->Attributes().GetValue("k"), c.Value) << c.Name;
  }
}

TEST(XMLText, WritesTheDeclarationAndOneElementPerLine) {
  TZELXMLDocument doc;
  doc.Add("R");
  // The writer uses CRLF line ends and a tab per level, puts a value right after its start tag and
  // skips unnamed attributes. mxeNone writes the declaration without an encoding.
  EXPECT_EQ(SaveBytes(doc, xdfText), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<R/>\r\n");
  doc.SetEncoding(TZELXMLEncoding::Create(mxeNone, 0));
  EXPECT_EQ(SaveBytes(doc, xdfText), "<?xml version=\"1.0\" ?>\r\n<R/>\r\n");

  TZELXMLDocument tree;
  TZELXMLNode* a = tree.Add("a");
  a->Attributes().Add("k", u"1&2");
  a->Attributes().Add("", u"unnamed attributes are not written");
  a->SetNodeValue(u"v<");
  a->Add("b")->Attributes().Add("x", u"\"y'");
  a->Add("c")->SetNodeValue(u"t");
  a->Add("e")->Add("d");
  EXPECT_EQ(SaveBytes(tree, xdfText),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<a k=\"1&amp;2\">v&lt;\r\n"
            "\t<b x=\"&quot;y&apos;\"/>\r\n"
            "\t<c>t</c>\r\n"
            "\t<e>\r\n"
            "\t\t<d/>\r\n"
            "\t</e>\r\n"
            "</a>\r\n");
}

TEST(XMLText, WritesTextInTheDocumentEncoding) {
  const struct {
    const char* Name;
    TZELXMLEncoding Encoding;
    std::u16string Value;
    std::string Expected;
  } cases[] = {
      {"UTF-8, a pair as one sequence", {0, mxeUTF8}, u"\u00E9\U0001F600",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<R>\xC3\xA9\xF0\x9F\x98\x80</R>\r\n"},
      {"UTF-8, a lone surrogate", {0, mxeUTF8}, std::u16string(1, char16_t(0xD800)),
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<R>\xED\xA0\x80</R>\r\n"},
      {"Windows-1251", {1251, mxeWindows}, u"\u0410",
       "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<R>\xC0</R>\r\n"},
      // Without a code page the declaration names 1250, and the text follows it.
      {"Windows without code page", {0, mxeWindows}, u"\u0150",
       "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<R>\xD5</R>\r\n"},
  };
  // Each case also loads the bytes back, which checks that the declaration it wrote leads to the
  // same decoding.
  for (const auto& c : cases) {
    TZELXMLDocument doc;
    doc.SetEncoding(c.Encoding);
    doc.Add("R")->SetNodeValue(c.Value);
    const std::string bytes = SaveBytes(doc, xdfText);
    EXPECT_EQ(bytes, c.Expected) << c.Name;
    TZELXMLDocument back;
    LoadBytes(back, bytes);
    EXPECT_EQ(back.GetNode(0)->NodeValue(), c.Value) << c.Name;
  }
}

TEST(XMLText, SavedTreeReadsBack) {
  TZELXMLDocument doc;
  TZELXMLNode* root = doc.Add("Root");
  root->Attributes().Add("name", u"a \"b\" & <c>");
  // The leading blanks give this node xml:space=preserve, so the blanks and the line break come
  // back unchanged.
  root->Add("Blank")->SetNodeValue(u"  two blanks, then a line\r\nbreak ");
  root->Add("Special")->SetNodeValue(u"<![CDATA[ & ]]> \u0416");
  root->Add("Empty");
  TZELXMLNode* deep = root->Add("L1")->Add("L2");
  deep->Attributes().Add("n", 42);
  deep->SetNodeValue(u"x");
  const std::string before = DumpRoots(doc);

  TZELXMLDocument back;
  LoadBytes(back, SaveBytes(doc, xdfText));
  // "<![CDATA[" and "]]>" are escaped on writing, so they come back as text.
  EXPECT_EQ(DumpRoots(back), before);
}

TEST(XMLText, NestingDepthIsBounded) {
  const auto nested = [](int ALevels) {
    std::string text;
    for (int i = 0; i < ALevels; ++i) text += "<a>";
    return text;
  };
  TZELXMLDocument doc;
  // Unclosed elements stay open, so this text loads as exactly ZELXMLMaxNestingDepth levels.
  doc.LoadFromString(nested(ZELXMLMaxNestingDepth));
  int levels = 0;
  for (const TZELXMLNode* n = &doc; n->Count() > 0; n = n->GetNode(0)) ++levels;
  EXPECT_EQ(levels, ZELXMLMaxNestingDepth);
  EXPECT_NO_THROW(SaveBytes(doc, xdfText));

  // One level more, a much deeper input, or a child added inside the deepest level is refused.
  EXPECT_THROW(doc.LoadFromString(nested(ZELXMLMaxNestingDepth + 1)), EZELXMLDocument);
  EXPECT_THROW(doc.LoadFromString(nested(200000)), EZELXMLDocument);
  EXPECT_THROW(doc.LoadFromString(nested(ZELXMLMaxNestingDepth) + "<b/>"), EZELXMLDocument);
  // A tree built deeper than a loader accepts is not written either.
  TZELXMLDocument built;
  TZELXMLNode* n = &built;
  // With i running up to the limit itself, the loop builds one level more than the limit.
  for (int i = 0; i <= ZELXMLMaxNestingDepth; ++i) n = n->Add("a");
  EXPECT_THROW(SaveBytes(built, xdfText), EZELXMLDocument);
}

}  // namespace
