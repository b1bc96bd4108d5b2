// Attributes: list operations, typed values, tagged values and the date-time form.
#include <gtest/gtest.h>

#include "ZEL.FileFormats.XML.Attributes.h"

namespace {

using namespace std::chrono;

// Builds the value from calendar fields as local_days plus offsets, so At(2016, 5, 1, 8, 20, 30,
// 500, true) is 08:20:30.500 on 1 May 2016 flagged as UTC.
TZELXMLDateTime At(int AYear, unsigned AMonth, unsigned ADay, int AHour, int AMinute, int ASecond, int AMs,
                   bool AUTC) {
  TZELXMLDateTime t;
  t.Time = local_days{year{AYear} / AMonth / ADay} + hours{AHour} + minutes{AMinute} + seconds{ASecond} +
           milliseconds{AMs};
  t.UTC = AUTC;
  return t;
}

// Joins every attribute in list order as name=value followed by a semicolon, so the tests can
// check order and duplicates, for example "a=1;b=2;".
std::string Names(const TZELXMLAttributes& AList) {
  std::string out;
  for (const auto& a : AList) out += a->Name() + "=" + U16ToUtf8(a->Value()) + ";";
  return out;
}

TEST(XMLAttributes, FirstMatchRulesEveryLookup) {
  TZELXMLAttributes list;
  list.Add("Key", u"1");
  list.Add("KEY", u"2");
  list.Add("other", int64_t{-3});
  // Lookup ignores case and takes the first match: "key" finds "Key" with 1, not "KEY" with 2.
  EXPECT_EQ(list.GetValue("key"), u"1");
  TZELXMLAttribute* found = nullptr;
  EXPECT_TRUE(list.Find("kEy", found));
  EXPECT_EQ(found, list.GetItem(0));
  // An index past the end or below zero gives nullptr rather than throwing.
  EXPECT_EQ(list.GetItem(3), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(list.Last()->Value(), u"-3");

  // SetValue changes the first match in place, and a missing name is appended at the end, which is
  // why "new" comes last.
  list.SetValue("key", u"one");
  list.SetValue("new", u"n");
  // "KEY" matches "Key" first without regard to case, so it is "Key" that gets renamed.
  EXPECT_TRUE(list.Rename("KEY", "Renamed"));
  EXPECT_EQ(Names(list), "Renamed=one;KEY=2;other=-3;new=n;");
  EXPECT_TRUE(list.Remove("renamed"));
  // Once the first entry is gone, "KEY" becomes the first match for "key".
  EXPECT_EQ(list.GetValue("key"), u"2");
  EXPECT_FALSE(list.Remove("none"));
  EXPECT_FALSE(list.Rename("none", "x"));

  std::u16string value = u"stale";
  // A failed lookup also clears the output string, which is why the stale text does not survive.
  EXPECT_FALSE(list.GetValue("none", value));
  EXPECT_EQ(value, u"");

  TZELXMLAttributes copy;
  copy.Add("gone", u"");
  // Assign replaces the whole list, so the "gone" entry is not kept.
  copy.Assign(list);
  EXPECT_EQ(Names(copy), Names(list));
}

TEST(XMLAttributes, IntegerAndBooleanText) {
  const struct {
    std::u16string Text;
    int32_t Integer;  // read with default 7
    bool BooleanFalse, BooleanTrue;  // read with defaults false and true
  } cases[] = {
      {u"12", 12, true, true},       {u" -5", -5, true, true},    {u"+3", 3, true, true},
      {u"$1F", 31, true, true},      {u"0x10", 16, true, true},   {u"x10", 16, true, true},
      {u"$FFFFFFFF", -1, true, true}, {u"0", 0, false, false},    {u"12a", 7, false, true},
      {u"", 7, false, true},         {u"2147483648", 7, false, true}, {u"yes", 7, false, true},
  };
  // Integers accept a leading blank and a sign, and '$', "0x" or "x" marks hex; "$FFFFFFFF" wraps
  // to -1, while trailing letters, empty text or a value past int32 give the default 7. A number
  // reads as a boolean that is false only for 0, and any non-number text gives the boolean
  // default.
  for (const auto& c : cases) {
    TZELXMLAttributes list;
    list.Add("v", c.Text);
    EXPECT_EQ(list.GetValueAsInteger("v", 7), c.Integer) << U16ToUtf8(c.Text);
    EXPECT_EQ(list.GetValueAsBoolean("v", false), c.BooleanFalse) << U16ToUtf8(c.Text);
    EXPECT_EQ(list.GetValueAsBoolean("v", true), c.BooleanTrue) << U16ToUtf8(c.Text);
  }
  TZELXMLAttributes list;
  EXPECT_EQ(list.GetValueAsInteger("missing", 7), 7);
  EXPECT_EQ(list.GetValueAsInt64("missing", -1), -1);
  list.SetValueAsInt64("big", -5000000000);
  EXPECT_EQ(list.GetValue("big"), u"-5000000000");
  EXPECT_EQ(list.GetValueAsInt64("big", 0), -5000000000);
  // -5000000000 does not fit in 32 bits, so the integer read falls back to 9 while the 64-bit read
  // succeeds.
  EXPECT_EQ(list.GetValueAsInteger("big", 9), 9);
  list.SetValueAsBoolean("b", true);
  list.SetValueAsInteger("i", -12);
  // true is written as "1".
  EXPECT_EQ(Names(list), "big=-5000000000;b=1;i=-12;");
}

TEST(XMLAttributes, FloatingPointText) {
  TZELXMLAttributes list;
  list.Add("half", u"1.5");
  list.Add("exp", u"-2.5e3");
  // A comma is not a decimal separator; unlike a missing name, malformed text throws instead of
  // giving the default.
  list.Add("comma", u"1,5");
  EXPECT_EQ(list.GetValueAsDouble("half", 0), 1.5);
  EXPECT_EQ(list.GetValueAsDouble("exp", 0), -2500);
  EXPECT_EQ(list.GetValueAsDouble("missing", 9), 9);
  try {
    list.GetValueAsDouble("comma", 0);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'1,5' is not a valid floating point value");
  }
  list.SetValueAsDouble("tenth", 0.1);
  // 0.1 is written in its shortest round-trip form and reads back as the same double.
  EXPECT_EQ(list.GetValue("tenth"), u"0.1");
  EXPECT_EQ(list.GetValueAsDouble("tenth", 0), 0.1);
}

TEST(XMLAttributes, RectAndSize) {
  const struct {
    std::u16string Text;
    TZELXMLRect Rect;
  } cases[] = {
      {u"1,2,3,4", {1, 2, 3, 4}},     {u"1,2", {1, 2, 0, 0}},         {u"a,-2,$10, 4", {0, -2, 16, 4}},
      {u"1,2,3,4,5", {1, 2, 3, 4}}, {u"", {0, 0, 0, 0}},
  };
  // Parts are comma separated: missing parts are 0, a non-number part ("a") is 0, "$10" is hex 16,
  // a blank before a number is accepted, and a fifth part is ignored.
  for (const auto& c : cases) {
    TZELXMLAttributes list;
    list.Add("r", c.Text);
    EXPECT_EQ(list.GetValueAsRect("r"), c.Rect) << U16ToUtf8(c.Text);
  }
  TZELXMLAttributes list;
  EXPECT_EQ(list.GetValueAsRect("missing"), TZELXMLRect{});
  list.SetValueAsRect("r", TZELXMLRect{-1, 2, 3, 4});
  list.SetValueAsSize("s", TZELXMLSize{640, 480});
  EXPECT_EQ(Names(list), "r=-1,2,3,4;s=640,480;");
  EXPECT_EQ(list.GetValueAsSize("s"), (TZELXMLSize{640, 480}));
  list.SetValue("s", u"5");
  // A size with one number gets 0 for the second.
  EXPECT_EQ(list.GetValueAsSize("s"), (TZELXMLSize{5, 0}));
}

TEST(XMLAttributes, TaggedValues) {
  const struct {
    const char* Name;
    TZELXMLValue Value;
    std::u16string Text, Kind;
    TZELXMLValue ReadBack;
  } cases[] = {
      {"int8", int8_t{-5}, u"-5", u"Int32", int32_t{-5}},
      {"uint16", uint16_t{65535}, u"65535", u"Int32", int32_t{65535}},
      {"int32", int32_t{-2147483647 - 1}, u"-2147483648", u"Int32", int32_t{-2147483647 - 1}},
      {"uint32", uint32_t{4000000000u}, u"4000000000", u"Int34", int64_t{4000000000}},
      {"int64", int64_t{-5000000000}, u"-5000000000", u"Int34", int64_t{-5000000000}},
      {"float", 0.5f, u"0.5", u"Float", 0.5},
      {"double", 1.25, u"1.25", u"Float", 1.25},
      {"bool", true, u"1", u"Bool", true},
      {"string", std::u16string(u"x y"), u"x y", u"String", std::u16string(u"x y")},
  };
  // The text goes to the named attribute and the kind to the name plus "Type". int8, uint16 and
  // int32 are stored as Int32; uint32 and int64 as "Int34" and read back as int64. A float reads
  // back widened to double.
  for (const auto& c : cases) {
    TZELXMLAttributes list;
    list.SetValueAsVariant("Value", c.Value);
    EXPECT_EQ(list.GetValue("Value"), c.Text) << c.Name;
    EXPECT_EQ(list.GetValue("ValueType"), c.Kind) << c.Name;
    EXPECT_EQ(list.GetValueAsVariant("Value"), c.ReadBack) << c.Name;
  }

  TZELXMLAttributes list;
  list.SetValueAsVariant("Value", int32_t{1});
  // An empty value removes both attributes, leaving the list empty.
  list.SetValueAsVariant("Value", std::monostate{});
  EXPECT_EQ(list.Count(), 0);
  try {
    // uint64 has no kind, so it throws and writes nothing.
    list.SetValueAsVariant("Value", uint64_t{1});
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"TZELXMLAttributes");
  }
  EXPECT_EQ(list.Count(), 0);

  const struct {
    std::u16string Text, Kind;
    TZELXMLValue Read;
  } reads[] = {
      {u"1", u"int32", std::monostate{}},  // kinds compare case-sensitively
      {u"1", u"Other", std::monostate{}},
      {u"abc", u"Int32", int32_t{0}},
      {u"abc", u"Float", 0.0},
      {u"abc", u"Int34", int64_t{0}},
      {u"abc", u"Bool", false},
  };
  // Kinds are matched exactly and an unknown kind gives an empty value; text that does not parse
  // under a known kind gives the zero of that type.
  for (const auto& r : reads) {
    TZELXMLAttributes l;
    l.Add("V", r.Text);
    l.Add("VType", r.Kind);
    EXPECT_EQ(l.GetValueAsVariant("V"), r.Read) << U16ToUtf8(r.Kind);
  }
  EXPECT_EQ(list.GetValueAsVariant("missing"), TZELXMLValue{});
}

TEST(XMLAttributes, DateTimeReading) {
  const struct {
    std::u16string Text;
    TZELXMLDateTime Value;
  } cases[] = {
      {u"2016-05-01T10:20:30.5+02:00", At(2016, 5, 1, 8, 20, 30, 500, true)},
      {u"2016-05-01", At(2016, 5, 1, 0, 0, 0, 0, false)},
      {u"2016-05-01Z", At(2016, 5, 1, 0, 0, 0, 0, true)},
      {u"2016-05-01T10:20:30", At(2016, 5, 1, 10, 20, 30, 0, false)},
      {u"2016-05-01T10:20:30Z", At(2016, 5, 1, 10, 20, 30, 0, true)},
      {u"2016-05-01T10:20:30.1234", At(2016, 5, 1, 10, 20, 30, 123, false)},
      {u"2016-05-01T10:20:59.9996", At(2016, 5, 1, 10, 21, 0, 0, false)},
      {u"2016-05-01T23:30:00-01:30", At(2016, 5, 2, 1, 0, 0, 0, true)},
      {u"2016-02-29", At(2016, 2, 29, 0, 0, 0, 0, false)},
  };
  // An offset is folded into UTC: 10:20:30+02:00 becomes 08:20:30 flagged UTC, and 23:30-01:30
  // rolls to 01:00 the next day. Fractions round to the millisecond, so .1234 gives 123 ms and
  // .9996 carries into 10:21:00. Without an offset or "Z" the value stays local.
  for (const auto& c : cases) EXPECT_EQ(DecodeXMLDateTime(c.Text), c.Value) << U16ToUtf8(c.Text);

  const struct {
    std::u16string Text, Token;
  } errors[] = {
      {u"2016", u"#0"},
      {u"", u"#0"},
      {u"-05-01", u"-"},
      {u"2016-05-01T10:20", u"#0"},
      {u"2016-05-01x", u"x"},
      {u"2016-05-01T10:20:30.Z", u"Z"},
      {u"2016-05-01T10:20:30+0200", u"0200"},
      {u"2016-05-01T10:20:30Z ", u" "},
      {u"2016-13-01", u"13"},
      {u"2015-02-29", u"29"},
      {u"2016-05-01T24:00:00", u"24"},
      {u"99999999999-01-01", u"99999999999"},
  };
  // The reported token is the first text the reader could not accept, or "#0" where the input ends
  // too early. A missing colon in the offset, 2015-02-29, hour 24, month 13 and an eleven-digit
  // year are all refused.
  for (const auto& e : errors) {
    try {
      DecodeXMLDateTime(e.Text);
      ADD_FAILURE() << "no exception for " << U16ToUtf8(e.Text);
    } catch (const EZELXMLUnexpectedToken& x) {
      EXPECT_EQ(x.Message(), u"Unexpected token was founded (\"" + e.Token + u"\" in \"" + e.Text + u"\")");
    }
  }
}

TEST(XMLAttributes, DateTimeWritingAndAttributes) {
  // UTC adds "Z", milliseconds always take three digits, and year 5 is padded to "0005".
  EXPECT_EQ(EncodeXMLDateTime(At(2016, 5, 1, 8, 20, 30, 500, true)), u"2016-05-01T08:20:30.500Z");
  EXPECT_EQ(EncodeXMLDateTime(At(5, 1, 2, 3, 4, 5, 6, false)), u"0005-01-02T03:04:05.006");

  TZELXMLAttributes list;
  const TZELXMLDateTime fallback = At(2000, 1, 1, 0, 0, 0, 0, false);
  EXPECT_EQ(list.GetValueAsDateTime("when", fallback), fallback);
  list.SetValueAsDateTime("when", At(2016, 12, 31, 23, 59, 59, 999, false));
  EXPECT_EQ(list.GetValue("when"), u"2016-12-31T23:59:59.999");
  EXPECT_EQ(list.GetValueAsDateTime("when", fallback), At(2016, 12, 31, 23, 59, 59, 999, false));
  list.SetValue("when", u"yesterday");
  // The fallback is used only when the name is missing; malformed text throws.
  EXPECT_THROW(list.GetValueAsDateTime("when", fallback), EZELXMLUnexpectedToken);
}

}  // namespace
