// The XML tree of the in-house library. Element and attribute names are 8-bit strings
// holding the bytes as they stand in the file; values are UTF-16. A document is stored as
// markup (ZEL.FileFormats.XML.Text) or as length-prefixed records
// (ZEL.FileFormats.XML.Binary); loading tells the two apart by the first bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.XML.Attributes.h"

enum TZELXMLEncodingType : uint8_t { mxeNone, mxeUTF8, mxeWindows };

// How the text form's bytes map to characters: UTF-8, the Windows code page CodePage, or
// (mxeNone) the system's ANSI code page.
struct TZELXMLEncoding {
  int32_t CodePage = 0;
  TZELXMLEncodingType Encoding = mxeNone;

  static TZELXMLEncoding Create(TZELXMLEncodingType AEncoding, int32_t ACodePage) {
    return TZELXMLEncoding{ACodePage, AEncoding};
  }
  bool operator==(const TZELXMLEncoding&) const = default;
};

enum TZELXMLDocumentFormat : uint8_t { xdfText, xdfBinary };

// Loaders refuse elements nested deeper than this, so that the recursive walks over a
// loaded tree (copying, writing, freeing) stay far from the end of the stack.
constexpr int ZELXMLMaxNestingDepth = 1000;

class TZELXMLNode;
using TZELXMLNodeFindProc = std::function<bool(TZELXMLNode* ANode)>;
// <0, 0 or >0 as the first node sorts before, with or after the second.
using TZELXMLNodeSortProc = std::function<int(TZELXMLNode* A, TZELXMLNode* B)>;

class TZELXMLNode {
public:
  // Sets the parent reference only: the node does not enter the parent's child list.
  explicit TZELXMLNode(TZELXMLNode* AParent = nullptr);
  virtual ~TZELXMLNode();
  TZELXMLNode(const TZELXMLNode&) = delete;
  TZELXMLNode& operator=(const TZELXMLNode&) = delete;

  // Virtual constructor: a new node of this node's class, so that children share the class
  // of the node that adds them.
  virtual std::unique_ptr<TZELXMLNode> Create(TZELXMLNode* AParent) const;
  // Appends a new child named AName and returns it.
  virtual TZELXMLNode* Add(const std::string& AName);
  // Makes this node a deep copy of ANode (attributes, children, name and value).
  virtual void Assign(const TZELXMLNode& ANode);
  // Frees every child; attributes and value stay.
  virtual void Clear();

  TZELXMLAttributes& Attributes() noexcept { return FAttributes; }
  const TZELXMLAttributes& Attributes() const noexcept { return FAttributes; }
  int Count() const noexcept { return static_cast<int>(FSubNodes.size()); }
  // No attributes, no children and an empty value.
  bool Empty() const noexcept;
  // nullptr when AIndex is out of range.
  TZELXMLNode* GetNode(int AIndex) const noexcept;

  const std::string& NodeName() const noexcept { return FNodeName; }
  void SetNodeName(std::string AValue) { FNodeName = std::move(AValue); }
  const std::u16string& NodeValue() const noexcept { return FNodeValue; }
  // A changed value also sets "xml:space" to "preserve" when the value needs its blanks
  // and line breaks kept, and removes "xml:space" otherwise.
  void SetNodeValue(const std::u16string& AValue);

  TZELXMLNode* Parent() const noexcept { return FParent; }
  // Moves the node to the end of ANewParent's children. Ignored for none, for the current
  // parent, for the node itself or a node below it, and for a node that is not in its
  // parent's child list (take a node out of a tree with Detach, put one in with Adopt).
  void SetParent(TZELXMLNode* ANewParent);
  // Position in the parent's child list; -1 without one.
  int Index() const noexcept;
  // Moves the node within its parent's list; a position outside it raises EListError.
  void SetIndex(int AValue);
  // Takes the node out of its parent's child list and hands it to the caller (nullptr when
  // it was not in the list); the node then has no parent.
  std::unique_ptr<TZELXMLNode> Detach();
  // Appends a node that has no place in a tree yet; returns it.
  // A node that would contain itself raises EZELXMLDocument and stays with the caller.
  TZELXMLNode* Adopt(std::unique_ptr<TZELXMLNode>&& ANode);

  // The first direct child whose name matches (ASCII letters ignoring case).
  TZELXMLNode* FindNode(std::string_view ANodeName) const noexcept;
  bool FindNode(std::string_view ANodeName, TZELXMLNode*& ANode) const noexcept;
  // Follows the names from this node, one level per name; with ACanCreate a missing step
  // is added. True when the last step exists; an empty list finds nothing.
  bool FindNode(const std::vector<std::string>& ANodesNames, TZELXMLNode*& ANode, bool ACanCreate);
  // The first direct child that AFindProc accepts; with ARecursive, then the same search
  // in each child in order.
  bool FindNodeByData(TZELXMLNode*& ANode, const TZELXMLNodeFindProc& AFindProc, bool ARecursive) const;
  // The value of the first direct child of that name; empty when there is none.
  std::u16string NodeValueByName(std::string_view ANodeName) const;
  // Stable sort of the children.
  void Sort(const TZELXMLNodeSortProc& ASortProc);

protected:
  TZELXMLNode* AppendChild(std::unique_ptr<TZELXMLNode> ANode);

private:
  bool IsInSubtree(const TZELXMLNode* ANode) const noexcept;
  std::vector<std::unique_ptr<TZELXMLNode>>::iterator FindInParent() const noexcept;

  std::vector<std::unique_ptr<TZELXMLNode>> FSubNodes;  // holds no memory while empty
  TZELXMLAttributes FAttributes;
  std::string FNodeName;
  std::u16string FNodeValue;
  TZELXMLNode* FParent;  // not owned
};

// The invisible top node of a tree; its children are the root elements.
class TZELXMLDocument : public TZELXMLNode {
public:
  TZELXMLDocument();
  explicit TZELXMLDocument(TStream& AStream);            // then LoadFromStream
  explicit TZELXMLDocument(const std::u16string& AFileName);  // then LoadFromFile
  ~TZELXMLDocument() override;

  // The elements of a document are plain nodes.
  std::unique_ptr<TZELXMLNode> Create(TZELXMLNode* AParent) const override;
  // "Only one Root available" when a root exists and Validation is on.
  TZELXMLNode* Add(const std::string& AName) override;

  const TZELXMLEncoding& Encoding() const noexcept { return FEncoding; }
  void SetEncoding(const TZELXMLEncoding& AValue) noexcept { FEncoding = AValue; }
  bool Validation() const noexcept { return FValidation; }
  void SetValidation(bool AValue) noexcept { FValidation = AValue; }

  // A file that cannot be opened leaves the document empty, without error.
  void LoadFromFile(const std::u16string& AFileName);
  void LoadFromStream(TStream& AStream) { LoadFromStream(AStream, TZELXMLEncoding{}); }
  // Reads the rest of the stream: the binary form when it starts with "BXML", else the
  // text form, whose declaration-less processing instructions give ADefaultEncoding. Fewer
  // than 5 bytes give an empty document.
  void LoadFromStream(TStream& AStream, const TZELXMLEncoding& ADefaultEncoding);
  void LoadFromString(const std::string& AString);  // the text form
  // Loads a resource of a module (nullptr: the program's own) in either form; a missing
  // resource raises EResNotFound naming it.
  void LoadFromResource(const void* AInstance, const std::u16string& AName, const std::u16string& AType);
  // Creates or replaces the file; failing to create it raises EFCreateError. A document
  // the form cannot carry raises before the file is touched.
  void SaveToFile(const std::u16string& AFileName, TZELXMLDocumentFormat AFormat = xdfText);
  // Writes from the stream's position.
  void SaveToStream(TStream& AStream, TZELXMLDocumentFormat AFormat = xdfText);

private:
  TZELXMLEncoding FEncoding{0, mxeUTF8};
  bool FValidation = true;
};

// A writer of one storage form, from the stream's position.
class TZELXMLBuilder {
public:
  TZELXMLBuilder(TStream& AStream, TZELXMLDocument& ADocument)
      : FDocument(&ADocument), FStream(&AStream) {}
  virtual ~TZELXMLBuilder() = default;
  virtual void Build() = 0;

  TZELXMLDocument& Document() const noexcept { return *FDocument; }
  TStream& Stream() const noexcept { return *FStream; }

private:
  TZELXMLDocument* FDocument;  // not owned
  TStream* FStream;            // not owned
};
