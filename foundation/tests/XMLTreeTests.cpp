// Nodes and documents: building, finding, moving and copying, loading and saving files.
#include <gtest/gtest.h>

#include <filesystem>

#include "XMLTestSupport.h"
#include "ZEL.Classes.h"

namespace {

// A node class of its own: the children it adds are of its class.
class TTaggedNode : public TZELXMLNode {
public:
  using TZELXMLNode::TZELXMLNode;
  // Returning a TTaggedNode here is what makes the checks below find a TTaggedNode as both the
  // child and the grandchild.
  std::unique_ptr<TZELXMLNode> Create(TZELXMLNode* AParent) const override {
    return std::make_unique<TTaggedNode>(AParent);
  }
};

// r{a{a1 a2} b{b1} c}
void FillSample(TZELXMLDocument& ADoc) {
  // The root is added to the document, so with validation on this only works while the document
  // has no root.
  TZELXMLNode* r = ADoc.Add("r");
  TZELXMLNode* a = r->Add("a");
  a->Add("a1");
  a->Add("a2");
  r->Add("b")->Add("b1");
  r->Add("c");
}

TEST(XMLTree, ChildrenShareTheClassOfTheNodeThatAddsThem) {
  TTaggedNode tagged;
  TZELXMLNode* child = tagged.Add("x");
  EXPECT_NE(dynamic_cast<TTaggedNode*>(child), nullptr);
  EXPECT_NE(dynamic_cast<TTaggedNode*>(child->Add("y")), nullptr);
  EXPECT_EQ(child->Parent(), &tagged);

  TZELXMLDocument doc;
  TZELXMLNode* root = doc.Add("r");
  // The document makes plain nodes for its children, not further documents.
  EXPECT_EQ(dynamic_cast<TZELXMLDocument*>(root), nullptr);
  EXPECT_EQ(root->Parent(), &doc);
  EXPECT_EQ(root->Index(), 0);
  // A document has no parent list, so its index is -1.
  EXPECT_EQ(doc.Index(), -1);

  // A node made with a parent is not in the parent's list until added.
  TZELXMLNode loose(root);
  EXPECT_EQ(root->Count(), 0);
  EXPECT_EQ(loose.Index(), -1);
}

TEST(XMLTree, SingleRootAppliesToTheDocumentOnly) {
  TZELXMLDocument doc;
  TZELXMLNode* root = doc.Add("r");
  EXPECT_THROW(doc.Add("s"), EZELXMLDocument);
  root->Add("a");
  root->Add("b");
  EXPECT_EQ(root->Count(), 2);
  // Turning validation off lifts the one-root limit, and a second root is accepted.
  doc.SetValidation(false);
  doc.Add("s");
  EXPECT_EQ(doc.Count(), 2);
}

TEST(XMLTree, FindByNameIgnoresAsciiCaseOnly) {
  TZELXMLDocument doc;
  TZELXMLNode* r = doc.Add("r");
  TZELXMLNode* first = r->Add("Item");
  r->Add("ITEM");
  TZELXMLNode* upper = r->Add("\xC3\x84");  // bytes other than A-Z compare exactly
  first->SetNodeValue(u"1");

  // Matches are tried in child order, so "item" finds "Item" before "ITEM".
  EXPECT_EQ(r->FindNode("item"), first);
  EXPECT_EQ(r->FindNode("\xC3\x84"), upper);
  // This second byte differs from the one above by 0x20, the same gap as between ASCII cases, yet
  // it does not match, because only A-Z are folded.
  EXPECT_EQ(r->FindNode("\xC3\xA4"), nullptr);
  TZELXMLNode* found = nullptr;
  EXPECT_FALSE(r->FindNode("none", found));
  EXPECT_EQ(found, nullptr);
  // "ITEM" first matches the node named "Item", whose value is "1". The node named "ITEM" has no
  // value.
  EXPECT_EQ(r->NodeValueByName("ITEM"), u"1");
  EXPECT_EQ(r->NodeValueByName("none"), u"");
  // r has three children, so index 3 and index -1 give nullptr rather than an exception.
  EXPECT_EQ(r->GetNode(3), nullptr);
  EXPECT_EQ(r->GetNode(-1), nullptr);
}

TEST(XMLTree, FindPath) {
  TZELXMLDocument doc;
  FillSample(doc);
  TZELXMLNode* found = nullptr;
  EXPECT_TRUE(doc.FindNode({"R", "A", "a2"}, found, false));
  EXPECT_EQ(DumpXML(*found), "a2");
  EXPECT_FALSE(doc.FindNode({"r", "x", "y"}, found, false));
  EXPECT_EQ(found, nullptr);
  // An empty path finds nothing, even when missing nodes may be created.
  EXPECT_FALSE(doc.FindNode(std::vector<std::string>{}, found, true));

  // Only the levels that are missing, x and then y, are created under the existing r.
  EXPECT_TRUE(doc.FindNode({"r", "x", "y"}, found, true));
  EXPECT_EQ(DumpRoots(doc), "r{a{a1 a2} b{b1} c x{y}}");
  // Creating a second root falls under the single-root rule.
  EXPECT_THROW(doc.FindNode({"other"}, found, true), EZELXMLDocument);
}

TEST(XMLTree, FindByDataTriesEachLevelBeforeDescending) {
  TZELXMLDocument doc;
  FillSample(doc);
  TZELXMLNode* r = doc.GetNode(0);
  std::vector<std::string> asked;
  TZELXMLNode* found = nullptr;
  const auto isLeaf = [&](TZELXMLNode* n) {
    asked.push_back(n->NodeName());
    return n->Count() == 0 && n->NodeName() != "c";
  };
  // Without descending, only a, b and c are asked. a and b have children, and c is excluded by
  // name, so nothing matches.
  EXPECT_FALSE(r->FindNodeByData(found, isLeaf, false));
  EXPECT_TRUE(r->FindNodeByData(found, isLeaf, true));
  EXPECT_EQ(found->NodeName(), "a1");
  // When descending, the whole level a, b, c is asked again first, then a's children. a1 matches,
  // so b1 is never asked.
  EXPECT_EQ(asked, (std::vector<std::string>{"a", "b", "c", "a", "b", "c", "a1"}));
}

TEST(XMLTree, IndexParentDetachAdopt) {
  TZELXMLDocument doc;
  FillSample(doc);
  TZELXMLNode* r = doc.GetNode(0);
  TZELXMLNode* a = r->GetNode(0);
  TZELXMLNode* c = r->GetNode(2);

  c->SetIndex(0);
  EXPECT_EQ(DumpXML(*r), "r{c a{a1 a2} b{b1}}");
  // There are three children, so 3 is past the last index and raises.
  EXPECT_THROW(c->SetIndex(3), EListError);

  // Moves that would cut the node off its tree or make a cycle are ignored.
  a->SetParent(a);
  a->SetParent(a->GetNode(0));
  // r is already a's parent, so this is not a move. a keeps its place before b.
  a->SetParent(r);
  a->SetParent(nullptr);
  EXPECT_EQ(DumpXML(*r), "r{c a{a1 a2} b{b1}}");

  a->SetParent(c);
  EXPECT_EQ(DumpXML(*r), "r{c{a{a1 a2}} b{b1}}");
  EXPECT_EQ(a->Parent(), c);

  std::unique_ptr<TZELXMLNode> b = r->GetNode(1)->Detach();
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(DumpXML(*r), "r{c{a{a1 a2}}}");
  // Adopt appends the node at the end of a's children and returns it.
  EXPECT_EQ(a->Adopt(std::move(b))->Parent(), a);
  EXPECT_EQ(DumpXML(*r), "r{c{a{a1 a2 b{b1}}}}");

  std::unique_ptr<TZELXMLNode> detachedRoot = r->Detach();
  TZELXMLNode* inner = detachedRoot->GetNode(0);
  // r is an ancestor of inner, so adopting it would make a cycle. The call raises and leaves the
  // pointer with the caller.
  EXPECT_THROW(inner->Adopt(std::move(detachedRoot)), EZELXMLDocument);
  ASSERT_NE(detachedRoot, nullptr);  // still the caller's
  EXPECT_EQ(DumpXML(*detachedRoot), "r{c{a{a1 a2 b{b1}}}}");
}

TEST(XMLTree, ClearAssignSortEmpty) {
  TZELXMLDocument doc;
  FillSample(doc);
  TZELXMLNode* r = doc.GetNode(0);
  r->Attributes().Add("k", u"v");
  r->SetNodeValue(u"text");

  TZELXMLNode copy;
  copy.Assign(*r);
  EXPECT_EQ(DumpXML(copy), DumpXML(*r));
  // The copy's nodes point to their parents within the copy, not to the nodes of r.
  EXPECT_EQ(copy.GetNode(0)->GetNode(1)->Parent(), copy.GetNode(0));

  // The comparator returns a three-way int, and the arguments are swapped, so the children are
  // sorted by name in descending order.
  r->Sort([](TZELXMLNode* x, TZELXMLNode* y) { return y->NodeName().compare(x->NodeName()); });
  EXPECT_EQ(DumpXML(*r), "r[k=v](\"text\"){c b{b1} a{a1 a2}}");

  // Clear removes only the children. The attributes and the value stay.
  r->Clear();
  EXPECT_EQ(r->Count(), 0);
  EXPECT_EQ(DumpXML(*r), "r[k=v](\"text\")");
  EXPECT_FALSE(r->Empty());
  TZELXMLNode* leaf = r->Add("leaf");
  // A node is empty only with no children, no value and no attributes. An attribute makes it
  // non-empty even when its value is empty.
  EXPECT_TRUE(leaf->Empty());
  leaf->Attributes().Add("x", u"");
  EXPECT_FALSE(leaf->Empty());
}

TEST(XMLTree, AssignFromItsOwnSubtreeOrAncestor) {
  TZELXMLDocument doc;
  FillSample(doc);
  TZELXMLNode* r = doc.GetNode(0);
  TZELXMLNode* a = r->GetNode(0);
  a->Assign(*r);  // from an ancestor: the copy must not include itself endlessly
  // a receives r as r was before the call: r's children, with a's old a1 and a2 replaced.
  EXPECT_EQ(DumpXML(*r), "r{r{a{a1 a2} b{b1} c} b{b1} c}");
  r->Assign(*r->GetNode(1));  // from a child: the source must survive the clearing
  // The name is copied too, so r becomes "b".
  EXPECT_EQ(DumpXML(*r), "b{b1}");
}

TEST(XMLTree, NodeValueKeepsXmlSpaceInStep) {
  TZELXMLNode node;
  node.SetNodeValue(u" padded");
  // Leading whitespace adds xml:space="preserve".
  EXPECT_EQ(DumpXML(node), "[xml:space=preserve](\" padded\")");
  node.Attributes().SetValue("xml:space", u"custom");
  node.SetNodeValue(u" padded");  // unchanged value: nothing happens
  EXPECT_EQ(node.Attributes().GetValue("xml:space"), u"custom");
  // A line break also brings back "preserve" over the custom value.
  node.SetNodeValue(u"line\nbreak");
  EXPECT_EQ(node.Attributes().GetValue("xml:space"), u"preserve");
  node.SetNodeValue(u"plain");
  // A plain value removes the attribute, so the empty value below leaves the node fully empty.
  EXPECT_FALSE(node.Attributes().Exists("xml:space"));
  node.SetNodeValue(u"");
  EXPECT_TRUE(node.Empty());
}

class XMLFiles : public ::testing::Test {
protected:
  void SetUp() override {
    FDir = std::filesystem::temp_directory_path() /
           ("xml-tests-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Anything left by an earlier run that did not reach TearDown is removed first.
    std::filesystem::remove_all(FDir);
    std::filesystem::create_directories(FDir);
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }
  std::u16string Path(const char* AName) const { return (FDir / AName).u16string(); }

  std::filesystem::path FDir;
};

TEST_F(XMLFiles, SaveAndLoadBothForms) {
  for (const TZELXMLDocumentFormat format : {xdfText, xdfBinary}) {
    TZELXMLDocument doc;
    FillSample(doc);
    doc.SaveToFile(Path("doc.xml"), format);
    // The constructor loads the file without being told which form it was saved in.
    TZELXMLDocument back(Path("doc.xml"));
    EXPECT_EQ(DumpRoots(back), DumpRoots(doc)) << format;
  }
}

TEST_F(XMLFiles, FailedLoadsAndSaves) {
  TZELXMLDocument doc;
  FillSample(doc);
  // A load first clears the tree, so a missing file leaves an empty document.
  doc.LoadFromFile(Path("missing.xml"));  // no error, and nothing left of before
  EXPECT_EQ(doc.Count(), 0);
  EXPECT_THROW(doc.SaveToFile(Path("no-such-folder/doc.xml")), EFCreateError);

  // A document the binary form refuses leaves an existing file as it was.
  FillSample(doc);
  doc.SaveToFile(Path("kept.xml"), xdfBinary);
  const auto size = std::filesystem::file_size(FDir / "kept.xml");
  doc.GetNode(0)->Add(std::string(70000, 'n'));
  EXPECT_THROW(doc.SaveToFile(Path("kept.xml"), xdfBinary), EZELXMLDocument);
  // An unchanged size shows the refused save never truncated or rewrote the file.
  EXPECT_EQ(std::filesystem::file_size(FDir / "kept.xml"), size);
  doc.Clear();

  TMemoryStream stream;
  stream.WriteBuffer("skip<a/>", 8);
  stream.SetPosition(4);
  // From position 4 only "<a/>" remains.
  doc.LoadFromStream(stream);  // four bytes after the position are too few
  EXPECT_EQ(doc.Count(), 0);
  stream.SetPosition(3);
  // From position 3, "p<a/>" remains. That is enough to load, and the stray byte before the
  // element does not become a root.
  doc.LoadFromStream(stream);
  EXPECT_EQ(DumpRoots(doc), "a");
}

}  // namespace
