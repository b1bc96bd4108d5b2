/*
 * Covers two lists. The UTF-16 string list keeps each line with an optional object pointer and
 * splits name=value at a settable delimiter. It reads and writes its text with line breaks, and it
 * looks up and sorts ignoring case unless IgnoryCase is turned off. The object list either owns
 * its items through unique_ptr and frees them, or only refers to them, and each mode refuses the
 * other kind of Add. Bad positions in both raise EListError.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZEL.Classes.StringList.h"
#include "ZEL.Classes.h"
#include "ZEL.Utils.Strings.h"

namespace {

// Lines copies the lines into a vector, so a whole list compares with one EXPECT_EQ and prints
// when it fails.
std::vector<std::u16string> Lines(const TZELStringList& AList) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < AList.Count(); ++i) lines.push_back(AList.Strings(i));
  return lines;
}

// Only the first delimiter splits, and a line without one yields an empty name with the whole line
// as value. With ':' as delimiter, '=' is plain text.
TEST(StringList, NameValueSplitAtFirstDelimiter) {
  struct Case {
    std::u16string line;
    char16_t delimiter;
    std::u16string name, value;
  };
  const Case cases[] = {
      {u"Key=Value", u'=', u"Key", u"Value"},
      {u"a=b=c", u'=', u"a", u"b=c"},
      {u"no delimiter", u'=', u"", u"no delimiter"},
      {u"=value", u'=', u"", u"value"},
      {u"key=", u'=', u"key", u""},
      {u"Key = 1", u'=', u"Key ", u" 1"},  // nothing is trimmed
      {u"a=b:c", u':', u"a=b", u"c"},
  };
  for (const auto& c : cases) {
    TZELStringList list;
    list.SetDelimiter(c.delimiter);
    list.Add(c.line);
    EXPECT_EQ(list.Names(0), c.name) << U16ToUtf8(c.line);
    EXPECT_EQ(list.ValueFromIndex(0), c.value) << U16ToUtf8(c.line);
  }
}

// Each break kind ends a line: CR LF, lone CR, lone LF and U+2028. CR LF is one break, but LF CR
// is two. The "old line" added first must vanish, so SetText replaces the list rather than
// appending.
TEST(StringList, SettingTextSplitsAtEveryKindOfBreak) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\nb", {u"a", u"b"}},
      {u"a\rb", {u"a", u"b"}},
      {u"a\nb", {u"a", u"b"}},
      {u"a\u2028b", {u"a", u"b"}},
      {u"a\n\rb", {u"a", u"", u"b"}},  // LF CR: a break, then an empty line
      {u"a\r\n", {u"a"}},              // a final break adds no empty line
      {u"a\r\n\r\n", {u"a", u""}},
      {u"\r\n", {u""}},
      {u"a\r\n\r\nb", {u"a", u"", u"b"}},
      {u"a\u2028\r\nb", {u"a", u"", u"b"}},
  };
  for (const auto& c : cases) {
    TZELStringList list;
    list.Add(u"old line");
    list.SetText(c.text);
    EXPECT_EQ(Lines(list), c.lines) << U16ToUtf8(c.text);
  }
}

// An empty list gives empty text. Because SetText ignores a final break, the CR LF that Text
// writes after the last line does not add an empty line on the round trip.
TEST(StringList, ReadingTextEndsEveryLineWithCrLf) {
  TZELStringList list;
  EXPECT_EQ(list.Text(), u"");
  list.Add(u"a");
  list.Add(u"");
  list.Add(u"b=c");
  EXPECT_EQ(list.Text(), u"a\r\n\r\nb=c\r\n");
  TZELStringList copy;
  copy.SetText(list.Text());
  EXPECT_EQ(Lines(copy), Lines(list));
}

TEST(StringList, LookupsFollowIgnoryCase) {
  TZELStringList list;
  EXPECT_TRUE(list.IgnoryCase());
  list.Add(u"comment line");
  list.Add(u"Path=C:\\A");
  list.Add(u"path=C:\\B");
  list.Add(u"=empty name");
  EXPECT_EQ(list.IndexOf(u"PATH=c:\\a"), 1);
  EXPECT_EQ(list.IndexOfName(u"PATH"), 1);
  EXPECT_EQ(list.Values(u"pAtH"), u"C:\\A");
  EXPECT_EQ(list.Values(u"missing"), u"");
  // A line without the delimiter is no name/value line, even for the empty name.
  EXPECT_EQ(list.IndexOfName(u""), 3);

  list.SetIgnoryCase(false);
  EXPECT_EQ(list.IndexOf(u"PATH=c:\\a"), -1);
  EXPECT_EQ(list.IndexOfName(u"path"), 2);
  EXPECT_EQ(list.Values(u"PATH"), u"");
}

// SetValues changes only the first match ignoring case, so "A=2" stays. A missing name is
// appended, even with an empty value, as "b=".
TEST(StringList, SetValuesReplacesTheFirstOrAppends) {
  TZELStringList list;
  list.Add(u"a=1");
  list.Add(u"A=2");
  list.SetValues(u"a", u"x");
  list.SetValues(u"b", u"");
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"a=x", u"A=2", u"b="}));
}

// CompareLogical compares digit runs by value, so file9 sorts before file10.txt. Objects move with
// their lines, and Delete removes the object pointer with its line.
TEST(StringList, ObjectsTravelWithTheirLines) {
  int first = 1, second = 2;

  TZELStringList list;
  list.AddObject(u"file10", &first);
  list.AddObject(u"file9", &second);

  list.SetStrings(0, u"file10.txt");  // replacing the text keeps the object
  EXPECT_EQ(list.Objects(0), &first);
  list.CustomSort(CompareLogical);
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"file9", u"file10.txt"}));
  EXPECT_EQ(list.Objects(0), &second);
  EXPECT_EQ(list.Objects(1), &first);
  EXPECT_EQ(list.IndexOfObject(&first), 1);
  list.Delete(1);
  EXPECT_EQ(list.IndexOfObject(&first), -1);
}

// Ignoring case, "b" and "B" are equal and the stable sort keeps their order. Following case, "B"
// sorts before every lowercase letter.
TEST(StringList, SortIsStableAndFollowsCase) {
  TZELStringList list;
  for (const char16_t* s : {u"b", u"B", u"a", u"c"}) list.Add(s);
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"a", u"b", u"B", u"c"}));
  list.SetIgnoryCase(false);
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"B", u"a", u"b", u"c"}));
}

// Insert takes any index from 0 to Count, so 1 appends to a one-line list while 2 is out of
// bounds. The message carries the bad index.
TEST(StringList, PositionsOutsideTheListRaiseListError) {
  TZELStringList list;
  list.Add(u"only");
  EXPECT_THROW(list.Strings(1), EListError);
  EXPECT_THROW(list.Strings(-1), EListError);
  EXPECT_THROW(list.Delete(1), EListError);
  EXPECT_THROW(list.Insert(2, u"x"), EListError);
  list.Insert(1, u"end");
  list.Insert(0, u"start");
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"start", u"only", u"end"}));
  try {
    list.Objects(7);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (7)");
  }
}

// Assign drops the old lines and copies the object pointers with the lines. AddStrings of the list
// onto itself appends exactly one copy of its single line.
TEST(StringList, AssignAndAddStringsCopyLinesAndSlots) {
  int tag = 0;
  TZELStringList source;
  source.AddObject(u"x=1", &tag);
  TZELStringList target;
  target.Add(u"old");
  target.Assign(source);
  EXPECT_EQ(Lines(target), std::vector<std::u16string>{u"x=1"});
  EXPECT_EQ(target.Objects(0), &tag);
  target.AddStrings(target);
  EXPECT_EQ(Lines(target), (std::vector<std::u16string>{u"x=1", u"x=1"}));
}

// ---- TZELObjectList ----

struct Counted {
  // Counted raises the shared counter when it is built and lowers it when destroyed, so live
  // counts the instances still alive.
  explicit Counted(int& ALive) : live(ALive) { ++live; }
  ~Counted() { --live; }
  int& live;
};

// Add returns the pointer it now owns, and Insert at 0 shifts a to index 1. Delete frees its item,
// Extract hands ownership back without freeing, and the list frees the rest when it is destroyed.
TEST(ObjectList, AnOwningListFreesWhatItDeletesAndHolds) {
  int live = 0;
  {
    TZELObjectList<Counted> list;
    Counted* a = list.Add(std::make_unique<Counted>(live));
    list.Add(std::make_unique<Counted>(live));
    list.Insert(0, std::make_unique<Counted>(live));
    EXPECT_EQ(live, 3);
    EXPECT_EQ(list.IndexOf(a), 1);
    list.Delete(1);
    EXPECT_EQ(live, 2);
    std::unique_ptr<Counted> taken = list.Extract(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(live, 2);
    taken.reset();
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

// The false argument makes the list non-owning. Remove returns the index it removed from, and
// Extract gives nullptr because there is no ownership to hand over.
TEST(ObjectList, ANonOwningListNeverFrees) {
  int live = 0;
  Counted a(live), b(live);
  {
    TZELObjectList<Counted> list(false);
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(list.Remove(&a), 0);
    EXPECT_EQ(list.GetItem(0), &b);
    EXPECT_EQ(list.Extract(0), nullptr);
    list.Add(b);
    list.Clear();
  }
  EXPECT_EQ(live, 2);
}

// live ends at 1, just the local, so both rejected unique_ptrs were destroyed by the failed calls
// and nothing was created twice.
TEST(ObjectList, MisuseRaisesListError) {
  int live = 0;
  TZELObjectList<Counted> owning;
  TZELObjectList<Counted> referring(false);
  Counted local(live);
  EXPECT_THROW(owning.Add(local), EListError);
  EXPECT_THROW(referring.Add(std::make_unique<Counted>(live)), EListError);
  EXPECT_THROW(owning.GetItem(0), EListError);
  EXPECT_THROW(owning.Insert(1, std::make_unique<Counted>(live)), EListError);
  EXPECT_EQ(live, 1);  // nothing leaked or lost on the way
}

}  // namespace
