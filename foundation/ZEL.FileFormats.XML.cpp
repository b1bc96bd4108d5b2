/*
 * Implements the node tree and the document that tops it. Each node owns its children through a
 * vector of unique_ptr and points back to its parent with a raw pointer, and every operation that
 * moves, copies, detaches or adopts a node keeps the two in step. The document's stream loaders
 * copy the rest of the stream into memory and choose the binary or text parser by its first four
 * bytes. The savers hand the tree to a builder of the chosen form, and saving to a file builds
 * into memory first.
 */
#include "ZEL.FileFormats.XML.h"

#include <algorithm>
#include <cstring>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.h"
#include "ZEL.FileFormats.XML.Binary.h"
#include "ZEL.FileFormats.XML.Text.h"

// ---------------------------------------------------------------------------------------
// TZELXMLNode

TZELXMLNode::TZELXMLNode(TZELXMLNode* AParent) : FParent(AParent) {}

TZELXMLNode::~TZELXMLNode() {
  // Free the subtree level by level instead of recursively, so that no shape of tree can
  // exhaust the stack.
  std::vector<std::unique_ptr<TZELXMLNode>> pending = std::move(FSubNodes);
  // Each node's children are moved into the queue before the node dies, so its own destructor
  // finds FSubNodes empty and never recurses.
  while (!pending.empty()) {
    std::unique_ptr<TZELXMLNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->FSubNodes) pending.push_back(std::move(child));
    node->FSubNodes.clear();
  }
}

std::unique_ptr<TZELXMLNode> TZELXMLNode::Create(TZELXMLNode* AParent) const {
  return std::make_unique<TZELXMLNode>(AParent);
}

TZELXMLNode* TZELXMLNode::Add(const std::string& AName) {
  // Create is virtual, so the child gets the class this node's Create chooses. AppendChild sets
  // the parent again regardless.
  std::unique_ptr<TZELXMLNode> node = Create(this);
  node->FNodeName = AName;
  return AppendChild(std::move(node));
}

TZELXMLNode* TZELXMLNode::AppendChild(std::unique_ptr<TZELXMLNode> ANode) {
  ANode->FParent = this;
  FSubNodes.push_back(std::move(ANode));
  return FSubNodes.back().get();
}

void TZELXMLNode::Assign(const TZELXMLNode& ANode) {
  if (&ANode == this) return;
  if (IsInSubtree(&ANode) || ANode.IsInSubtree(this)) {
    // The source lies inside this node (clearing would free it) or around it (it would
    // grow while being copied): copy it out first.
    TZELXMLNode copy;
    copy.Assign(ANode);
    Assign(copy);
    return;
  }
  Clear();
  FAttributes.Assign(ANode.FAttributes);
  // Each child is added unnamed and then overwritten by Assign. On a validating document, a source
  // with more than one child raises at the second Add, because Add is virtual.
  for (const auto& child : ANode.FSubNodes) Add(std::string())->Assign(*child);
  FNodeName = ANode.FNodeName;
  FNodeValue = ANode.FNodeValue;
}

void TZELXMLNode::Clear() {
  // Children are swapped out first, so FSubNodes is already empty while they are being freed.
  std::vector<std::unique_ptr<TZELXMLNode>> children;
  children.swap(FSubNodes);
  for (auto& child : children) {
    child->FParent = nullptr;
    child.reset();
  }
}

bool TZELXMLNode::Empty() const noexcept {
  return FAttributes.Count() == 0 && FSubNodes.empty() && FNodeValue.empty();
}

TZELXMLNode* TZELXMLNode::GetNode(int AIndex) const noexcept {
  // Any negative index, or one at or past Count, yields nullptr instead of raising.
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FSubNodes[static_cast<size_t>(AIndex)].get();
}

void TZELXMLNode::SetNodeValue(const std::u16string& AValue) {
  // An unchanged value returns early and leaves "xml:space" alone. For example, " a" sets
  // "preserve", while a later "a" removes it.
  if (AValue == FNodeValue) return;
  FNodeValue = AValue;
  if (TZELXMLHelper::IsPreserveSpacesNeeded(FNodeValue)) {
    FAttributes.SetValue("xml:space", u"preserve");
  } else {
    FAttributes.Remove("xml:space");
  }
}

std::vector<std::unique_ptr<TZELXMLNode>>::iterator TZELXMLNode::FindInParent() const noexcept {
  // The caller must know FParent is non-null; every caller here checks it first.
  auto& list = FParent->FSubNodes;
  return std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
}

bool TZELXMLNode::IsInSubtree(const TZELXMLNode* ANode) const noexcept {
  for (const TZELXMLNode* p = ANode; p; p = p->FParent)
    if (p == this) return true;
  return false;
}

void TZELXMLNode::SetParent(TZELXMLNode* ANewParent) {
  if (!ANewParent || ANewParent == FParent || IsInSubtree(ANewParent) || !FParent) return;
  const auto it = FindInParent();
  if (it == FParent->FSubNodes.end()) return;
  // The owning pointer is taken before erase, so erasing does not free the node. AppendChild then
  // resets FParent.
  std::unique_ptr<TZELXMLNode> self = std::move(*it);
  FParent->FSubNodes.erase(it);
  ANewParent->AppendChild(std::move(self));
}

int TZELXMLNode::Index() const noexcept {
  if (!FParent) return -1;
  const auto it = FindInParent();
  if (it == FParent->FSubNodes.end()) return -1;
  return static_cast<int>(it - FParent->FSubNodes.begin());
}

void TZELXMLNode::SetIndex(int AValue) {
  const int current = Index();
  if (current < 0) return;
  auto& list = FParent->FSubNodes;
  // The range is checked against the size before removal. With [a,b,c] and a moved to 2, erase
  // leaves [b,c] and the insert at 2 gives [b,c,a].
  if (AValue < 0 || AValue >= static_cast<int>(list.size())) throw EListError::IndexOutOfBounds(AValue);
  std::unique_ptr<TZELXMLNode> self = std::move(list[static_cast<size_t>(current)]);
  list.erase(list.begin() + current);
  list.insert(list.begin() + AValue, std::move(self));
}

std::unique_ptr<TZELXMLNode> TZELXMLNode::Detach() {
  if (!FParent) return nullptr;
  const auto it = FindInParent();
  std::unique_ptr<TZELXMLNode> self;
  if (it != FParent->FSubNodes.end()) {
    self = std::move(*it);
    FParent->FSubNodes.erase(it);
  }
  // The parent link is cleared even when the node was missing from the list, in which case nullptr
  // is returned.
  FParent = nullptr;
  return self;
}

TZELXMLNode* TZELXMLNode::Adopt(std::unique_ptr<TZELXMLNode>&& ANode) {
  if (!ANode) return nullptr;
  // This holds when ANode is this node or one of its ancestors.
  if (ANode->IsInSubtree(this)) throw EZELXMLDocument(u"A node cannot become a child of itself");
  return AppendChild(std::move(ANode));
}

TZELXMLNode* TZELXMLNode::FindNode(std::string_view ANodeName) const noexcept {
  for (const auto& child : FSubNodes)
    if (SameXMLName(child->FNodeName, ANodeName)) return child.get();
  return nullptr;
}

bool TZELXMLNode::FindNode(std::string_view ANodeName, TZELXMLNode*& ANode) const noexcept {
  ANode = FindNode(ANodeName);
  return ANode != nullptr;
}

bool TZELXMLNode::FindNode(const std::vector<std::string>& ANodesNames, TZELXMLNode*& ANode,
                           bool ACanCreate) {
  ANode = nullptr;
  if (ANodesNames.empty()) return false;
  TZELXMLNode* node = this;
  for (const std::string& name : ANodesNames) {
    // For {"a","b"}, this finds "a" among this node's children, then "b" among "a"'s. Missing
    // steps are added through the virtual Add, so a document's single-root rule applies.
    TZELXMLNode* next = node->FindNode(name);
    if (!next) {
      if (!ACanCreate) return false;
      next = node->Add(name);
    }
    node = next;
  }
  ANode = node;
  return true;
}

bool TZELXMLNode::FindNodeByData(TZELXMLNode*& ANode, const TZELXMLNodeFindProc& AFindProc,
                                 bool ARecursive) const {
  for (const auto& child : FSubNodes) {
    if (AFindProc(child.get())) {
      ANode = child.get();
      return true;
    }
  }
  // All direct children are tested before any grandchild; the deeper search then runs child by
  // child, depth first.
  if (ARecursive) {
    for (const auto& child : FSubNodes)
      if (child->FindNodeByData(ANode, AFindProc, true)) return true;
  }
  ANode = nullptr;
  return false;
}

std::u16string TZELXMLNode::NodeValueByName(std::string_view ANodeName) const {
  const TZELXMLNode* node = FindNode(ANodeName);
  return node ? node->FNodeValue : std::u16string();
}

void TZELXMLNode::Sort(const TZELXMLNodeSortProc& ASortProc) {
  // Nodes the procedure calls equal keep their order; only a negative result counts as "before".
  std::stable_sort(FSubNodes.begin(), FSubNodes.end(), [&](const auto& a, const auto& b) {
    return ASortProc(a.get(), b.get()) < 0;
  });
}

// ---------------------------------------------------------------------------------------
// TZELXMLDocument

TZELXMLDocument::TZELXMLDocument() : TZELXMLNode(nullptr) {}

// Delegating to the default constructor sets up encoding and validation before loading.
TZELXMLDocument::TZELXMLDocument(TStream& AStream) : TZELXMLDocument() { LoadFromStream(AStream); }

TZELXMLDocument::TZELXMLDocument(const std::u16string& AFileName) : TZELXMLDocument() {
  LoadFromFile(AFileName);
}

TZELXMLDocument::~TZELXMLDocument() { Clear(); }

std::unique_ptr<TZELXMLNode> TZELXMLDocument::Create(TZELXMLNode* AParent) const {
  return std::make_unique<TZELXMLNode>(AParent);
}

TZELXMLNode* TZELXMLDocument::Add(const std::string& AName) {
  // The check counts existing roots, so Assign, FindNode with ACanCreate and the parsers all hit
  // it too.
  if (FValidation && Count() > 0) throw EZELXMLDocument(u"Only one Root available");
  return TZELXMLNode::Add(AName);
}

void TZELXMLDocument::LoadFromFile(const std::u16string& AFileName) {
  Clear();
  std::unique_ptr<TZELFileStream> stream;
  try {
    stream = std::make_unique<TZELFileStream>(AFileName, ZELPlatform::TFileAccess::OpenRead);
  } catch (const EFOpenError&) {
    return;
  }
  LoadFromStream(*stream);
}

void TZELXMLDocument::LoadFromStream(TStream& AStream, const TZELXMLEncoding& ADefaultEncoding) {
  Clear();
  const int64_t available = AStream.Size() - AStream.Position();
  // Too short for "BXML" plus data, so the document stays empty and nothing is read.
  if (available < 5) return;
  // The text parser addresses the data with 32-bit offsets.
  if (available > INT32_MAX) throw EZELXMLDocument(u"XML data is larger than 2 GiB");
  TMemoryStream data;
  data.CopyFrom(AStream, available);
  data.SetPosition(0);
  // At least five bytes are in memory, so comparing four is in range. The binary parser starts at
  // position 0 and reads the magic again.
  if (std::memcmp(data.Memory(), "BXML", 4) == 0) {
    TZELBinaryXMLParser(*this).Parse(data);
  } else {
    TZELTextXMLParser(*this, ADefaultEncoding).Parse(data.Memory(), static_cast<uint32_t>(available));
  }
}

void TZELXMLDocument::LoadFromResource(const void* AInstance, const std::u16string& AName, const std::u16string& AType) {
  TResourceStream stream(AInstance, AName, AType);
  LoadFromStream(stream);
}

void TZELXMLDocument::LoadFromString(const std::string& AString) {
  if (AString.size() > INT32_MAX) throw EZELXMLDocument(u"XML data is larger than 2 GiB");
  // A string is always parsed as text, even one starting with "BXML". Its declaration-less
  // instructions get the mxeNone encoding.
  TZELTextXMLParser(*this, TZELXMLEncoding{}).Parse(reinterpret_cast<const uint8_t*>(AString.data()),
                                                    static_cast<uint32_t>(AString.size()));
}

void TZELXMLDocument::SaveToFile(const std::u16string& AFileName, TZELXMLDocumentFormat AFormat) {
  // A document the form cannot carry must not cost the file that is already there.
  TMemoryStream data;
  // An exception from the builder leaves any existing file untouched, because the file is created
  // only after this succeeds.
  SaveToStream(data, AFormat);
  TZELFileStream stream(AFileName, ZELPlatform::TFileAccess::Create);
  data.SaveToStream(stream);
}

void TZELXMLDocument::SaveToStream(TStream& AStream, TZELXMLDocumentFormat AFormat) {
  // Every format other than xdfBinary is written as text.
  if (AFormat == xdfBinary) {
    TZELBinaryXMLBuilder(AStream, *this).Build();
  } else {
    TZELTextXMLBuilder(AStream, *this).Build();
  }
}
