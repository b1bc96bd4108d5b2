/*
 * Checks TZELComponentDescription: a tree of class name, name, named typed properties and child
 * descriptions. SaveToStream writes it after a "TPF0" signature and LoadFromStream reads it back.
 * Round trips must keep every value, and a small description must produce exact bytes. Damaged
 * input must raise EStreamError with a specific message. The last test checks that the style kind
 * and style property tables agree with their lookup functions.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SkinImageTestSupport.h"
#include "ZEL.UI.Styles.Description.h"
#include "ZEL.UI.Styles.Properties.h"

using namespace skintest;

namespace {

// Covers every value kind: integers from -5 up to one beyond 32 bits, non-ASCII text, binary data,
// a set, an empty set, and one child.
TZELComponentDescription Sample() {
  TZELComponentDescription d;
  d.ClassName = u"TZELStyleSource";
  d.Name = u"RootStyle";
  d.Add(u"A.Small", TZELPropertyValue::OfInteger(-5));
  d.Add(u"A.Word", TZELPropertyValue::OfInteger(0x1234));
  d.Add(u"A.Colour", TZELPropertyValue::OfInteger(0xBCBCBC));
  d.Add(u"A.Huge", TZELPropertyValue::OfInteger(-0x123456789LL));
  d.Add(u"A.On", TZELPropertyValue::OfBoolean(true));
  d.Add(u"A.Off", TZELPropertyValue::OfBoolean(false));
  d.Add(u"A.Ident", TZELPropertyValue::OfIdent(u"clWhite"));
  d.Add(u"A.Text", TZELPropertyValue::OfString(u"Привет"));
  d.Add(u"A.Data", TZELPropertyValue::OfBinary({1, 2, 3}));
  d.Add(u"A.Set", TZELPropertyValue::OfSet({u"fsBold", u"fsItalic"}));
  d.Add(u"A.Empty", TZELPropertyValue::OfSet({}));
  TZELComponentDescription child;
  child.ClassName = u"TChild";
  child.Name = u"Inner";
  child.Add(u"X", TZELPropertyValue::OfInteger(1));
  d.Children.push_back(child);
  return d;
}

Bytes Saved(const TZELComponentDescription& D) {
  TMemoryStream s;
  D.SaveToStream(s);
  return BytesOf(s);
}

TZELComponentDescription Loaded(const Bytes& B) {
  TZELComponentDescription d;
  auto s = StreamOf(B);
  d.LoadFromStream(*s);
  return d;
}

// Every field is compared whatever the kind, so fields a kind does not use must also come back
// equal.
void ExpectSameValue(const TZELPropertyValue& A, const TZELPropertyValue& B) {
  EXPECT_EQ(A.Kind, B.Kind);
  EXPECT_EQ(A.Integer, B.Integer);
  EXPECT_EQ(A.Boolean, B.Boolean);
  EXPECT_EQ(A.Text, B.Text);
  EXPECT_EQ(A.Binary, B.Binary);
  EXPECT_EQ(A.Set, B.Set);
}

TEST(ComponentDescription, RoundTripKeepsEveryValue) {
  const TZELComponentDescription original = Sample();
  // Property order matters: the loop compares the properties by position.
  const TZELComponentDescription loaded = Loaded(Saved(original));
  EXPECT_EQ(loaded.ClassName, u"TZELStyleSource");
  EXPECT_EQ(loaded.Name, u"RootStyle");
  ASSERT_EQ(loaded.Properties.size(), original.Properties.size());
  for (size_t i = 0; i < original.Properties.size(); ++i) {
    EXPECT_EQ(loaded.Properties[i].Name, original.Properties[i].Name);
    ExpectSameValue(loaded.Properties[i].Value, original.Properties[i].Value);
  }
  ASSERT_EQ(loaded.Children.size(), 1u);
  EXPECT_EQ(loaded.Children[0].ClassName, u"TChild");
  EXPECT_EQ(loaded.Children[0].Find(u"X")->Value.Integer, 1);
  EXPECT_EQ(loaded.Find(u"A.Ident")->Value.Text, u"clWhite");
  // Find returns nullptr for a name that is not present, rather than throwing.
  EXPECT_EQ(loaded.Find(u"nothing"), nullptr);
}

TEST(ComponentDescription, ByteLayout) {
  TZELComponentDescription d;
  d.ClassName = u"TS";
  d.Name = u"R";
  d.Add(u"C", TZELPropertyValue::OfInteger(300));
  d.Add(u"F", TZELPropertyValue::OfSet({u"fsBold"}));
  // Trace: each string is a length byte then its characters ("TS" is 2,'T','S'). Each property is
  // its name, a type byte and the value. 300 = 0x012C goes out as type 3 with two little-endian
  // bytes. The set is type 11 with length-prefixed element names, closed by a 0 length. One 0 ends
  // the properties and one 0 ends the children list.
  const Bytes expected = {'T', 'P', 'F', '0', 2, 'T', 'S', 1, 'R',
                          1, 'C', 3, 0x2C, 0x01,                        // 16-bit integer
                          1, 'F', 11, 6, 'f', 's', 'B', 'o', 'l', 'd', 0,  // set
                          0,                                            // end of properties
                          0};                                           // end of children
  EXPECT_EQ(Saved(d), expected);
}

TEST(ComponentDescription, BadStreamsAreRefusedWithAReason) {
  const Bytes good = Saved(Sample());
  // Class "TS", empty name, then property "P" with type byte 99, which no reader handles.
  Bytes unknownType = {'T', 'P', 'F', '0', 2, 'T', 'S', 0, 1, 'P', 99};
  // Type 10 announces 0x7FFFFFFF bytes of binary data but only two follow, so the reader must fail
  // on the length rather than read past the stream.
  Bytes hugeBinary = {'T', 'P', 'F', '0', 2, 'T', 'S', 0, 1, 'P', 10, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
  Bytes deep = {'T', 'P', 'F', '0'};
  // None of these groups closes its children list, so each group is read as a child of the one
  // before. That makes 40 levels, beyond what the loader accepts.
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {1, 'C', 0, 0});  // each: class, name, no properties
  const struct {
    const char* Name;
    Bytes Data;
    std::u16string Error;
  } cases[] = {
      {"signature", {'T', 'P', 'F', '1', 0}, u"Not a component description (no \"TPF0\")"},
      {"no class name", {'T', 'P', 'F', '0', 0}, u"Component description without a class name"},
      {"unknown value type", unknownType, u"Unsupported value type 99 of property \"P\" in a component description"},
      {"binary longer than the stream", hugeBinary, u"Stream read error"},
      {"cut short", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), u"Stream read error"},
      {"nested too deeply", deep, u"Component description nested too deeply"},
  };
  // Only EStreamError is caught, so a loader throwing any other type fails the test instead of
  // matching a message.
  for (const auto& c : cases) {
    try {
      Loaded(c.Data);
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message(), c.Error) << c.Name;
    }
  }
}

// The kinds table must be indexed by kind value and source property names must be unique. Both
// reverse lookups must return the table's own entry, compared by address.
TEST(StyleProperties, TablesAreConsistent) {
  const auto kinds = ZELStyleKinds();
  ASSERT_EQ(kinds.size(), static_cast<size_t>(ZELStyleKindCount));
  std::set<std::u16string_view> sourceNames;
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(kinds[i].Kind, static_cast<TZELStyleKind>(i));
    EXPECT_TRUE(sourceNames.insert(kinds[i].SourceProperty).second);
    EXPECT_EQ(ZELStyleKindBySourceProperty(kinds[i].SourceProperty), &kinds[i]);
    // Names are unique, and no two entries of one type share an index.
    std::set<std::u16string_view> names;
    std::set<std::pair<int, int32_t>> slots;
    for (const auto& p : kinds[i].Properties) {
      EXPECT_TRUE(names.insert(p.Name).second) << U16ToUtf8(std::u16string(p.Name));
      EXPECT_TRUE(slots.insert({p.Type, p.Index}).second) << U16ToUtf8(std::u16string(p.Name));
      EXPECT_EQ(ZELFindStyleProperty(kinds[i], p.Name), &p);
    }
  }
  // Spot checks tie a kind and a property to their class name and colour index.
  EXPECT_EQ(ZELStyleKindInfo(skPopup).ClassName, u"TZELStyleMenu");
  const TZELStylePropertyInfo* rowFocused = ZELFindStyleProperty(ZELStyleKindInfo(skTreeList), u"RowColorFocused");
  ASSERT_NE(rowFocused, nullptr);
  EXPECT_EQ(rowFocused->Index, 8);
  EXPECT_EQ(ZELStyleKindBySourceProperty(u"StyleNothing"), nullptr);
}

}  // namespace
