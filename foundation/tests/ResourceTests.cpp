// Resources of the program's module read as streams, and the INI and XML loaders over them.
// The resources are in ResourceTests.rc (Windows); the native build has none, so there a
// resource is never found.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.FileFormats.XML.h"

namespace {

// ExpectNotFound runs the load and passes only if it throws EResNotFound with a message that
// contains AName. A load that returns normally fails the test, and any other exception escapes to
// gtest and fails it too.
void ExpectNotFound(const std::function<void()>& ALoad, const std::string& AName) {
  try {
    ALoad();
    FAIL() << AName << ": no error";
  } catch (const EResNotFound& E) {
    EXPECT_NE(U16ToUtf8(E.Message()).find(AName), std::string::npos) << U16ToUtf8(E.Message());
  }
}

}  // namespace

// Each of the three loaders must report the missing name: the raw stream, the INI file and the XML
// document. These checks run on every build, including the native one.
TEST(ResourceStream, AMissingResourceRaisesNamingIt) {
  ExpectNotFound([] { TResourceStream stream(nullptr, u"NO_SUCH_THING", ZELResourceTypeRCData); }, "NO_SUCH_THING");
  ExpectNotFound(
      [] {
        TZELIniFile ini;
        ini.LoadFromResources(nullptr, u"NO_SUCH_LNG", ZELResourceTypeRCData);
      },
      "NO_SUCH_LNG");
  ExpectNotFound(
      [] {
        TZELXMLDocument document;
        document.LoadFromResource(nullptr, u"NO_SUCH_XML", ZELResourceTypeRCData);
      },
      "NO_SUCH_XML");
}

#ifdef _WIN32

// "#200" names the TEXTFILE resource by number. Reading exactly Size() bytes leaves the stream at
// its end, so the next Read returns 0 instead of throwing. Position 10 is where "E1" starts:
// "[Common]" is 8 bytes, plus CR LF.
TEST(ResourceStream, ReadsTheResourcesBytesAndRefusesWrites) {
  TResourceStream stream(nullptr, u"#200", u"TEXTFILE");
  const std::string expected = "[Common]\r\nE1=Setup failed\r\n";
  ASSERT_EQ(stream.Size(), static_cast<int64_t>(expected.size()));
  std::string bytes(expected.size(), '\0');
  stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(bytes, expected);
  char more;
  EXPECT_EQ(stream.Read(&more, 1), 0);
  stream.SetPosition(10);
  EXPECT_EQ(stream.ReadUInt8(), static_cast<uint8_t>('E'));
  // Writing and resizing both throw EStreamError and leave the size as it was.
  EXPECT_THROW(stream.WriteBuffer("x", 1), EStreamError);
  EXPECT_THROW(stream.SetSize(0), EStreamError);
  EXPECT_EQ(stream.Size(), static_cast<int64_t>(expected.size()));
}

TEST(IniResources, LoadsTheResourceWithItsEncoding) {
  TZELIniFile ini;
  ini.LoadFromResources(nullptr, u"RUSSIAN_LNG", ZELResourceTypeRCData);
  EXPECT_EQ(ini.Encoding(), TZELTextEncoding::UTF8);
  EXPECT_EQ(ini.ReadString(u"File", u"Name", u""), u"\u0420\u0443\u0441\u0441\u043a\u0438\u0439");
  EXPECT_EQ(ini.ReadInteger(u"File", u"LangId", 0), 1049);
  // A type of its own name, a numeric name; what was there before goes.
  ini.LoadFromResources(nullptr, u"#200", u"TEXTFILE");
  EXPECT_FALSE(ini.ExistsSection(u"File"));
  EXPECT_EQ(ini.ReadString(u"Common", u"E1", u""), u"Setup failed");
}

TEST(XMLResources, LoadsTheResource) {
  TZELXMLDocument document;
  // Count is the number of top-level nodes. FindNode can return nullptr, hence the ASSERT before
  // dereferencing; node and attribute names are narrow strings, while attribute values are UTF-16.
  document.LoadFromResource(nullptr, u"INSTALL_XML", ZELResourceTypeRCData);
  ASSERT_EQ(document.Count(), 1);
  TZELXMLNode* root = document.GetNode(0);
  EXPECT_EQ(root->NodeName(), "Install");
  TZELXMLNode* settings = root->FindNode("Settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->Attributes().GetValue("ProductName"), u"ORVU");
}

#endif
