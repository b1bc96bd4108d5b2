/*
 * Writes and reads a binary form of an XML node tree: the four bytes "BXML", then recursive node
 * lists. Each list is an int32 count of nodes. Each node is a uint16-length name, a flags byte, an
 * optional int32-length value, an optional int32-counted attribute list and an optional child
 * list. All integers are little-endian and text is stored as UTF-16 code units, low byte first.
 * TZELBinaryXMLBuilder writes through TBinaryWriter, and TZELBinaryXMLParser reads through
 * TBinaryReader, which adds each node to its parent as soon as its name is read.
 */
#include "ZEL.FileFormats.XML.Binary.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Bit flags combined in the per-node flags byte; a part is only stored when its bit is set.
constexpr uint8_t kHasAttributes = 1;
constexpr uint8_t kHasChildren = 2;
constexpr uint8_t kHasValue = 4;

// A name for a message: at most 64 bytes of it.
std::u16string Quoted(const std::string& AName) {
  if (AName.size() <= 64) return u"\"" + Utf8ToU16(AName) + u"\"";
  // Cuts at 64 bytes and appends "..." so that very long names do not swell error messages.
  return u"\"" + Utf8ToU16(AName.substr(0, 64)) + u"...\"";
}

[[noreturn]] void NestedTooDeeply() {
  throw EZELXMLDocument(u"XML elements are nested deeper than " + IntToStr(ZELXMLMaxNestingDepth) + u" levels");
}

// Collects the whole form in memory, so that a document the format cannot carry leaves
// the stream untouched.
class TBinaryWriter {
public:
  void Magic() { FOut.append("BXML", 4); }

  void NodeList(const TZELXMLNode& AParent, int ALevel) {
    Int32(AParent.Count());
    // The depth check only applies when there are nodes to write, so an empty list at any depth is
    // accepted; the top list is level 1 and each child list is one level deeper.
    if (AParent.Count() > 0 && ALevel > ZELXMLMaxNestingDepth) NestedTooDeeply();
    for (int i = 0; i < AParent.Count(); ++i) Node(*AParent.GetNode(i), ALevel);
  }

  const std::string& Result() const noexcept { return FOut; }

private:
  void Node(const TZELXMLNode& ANode, int ALevel) {
    // Name lengths are stored in 16 bits, so a longer name is refused before anything of it is
    // written.
    if (ANode.NodeName().size() > ZELBinaryXMLMaxShortLength)
      throw EZELXMLDocument(u"The element name " + Quoted(ANode.NodeName()) +
                            u" is too long for the binary XML form (65535 bytes at most)");
    ShortName(ANode.NodeName());
    const TZELXMLAttributes& attributes = ANode.Attributes();
    uint8_t flags = 0;
    if (ANode.Count() > 0) flags |= kHasChildren;
    if (attributes.Count() > 0) flags |= kHasAttributes;
    if (!ANode.NodeValue().empty()) flags |= kHasValue;
    FOut += static_cast<char>(flags);
    if (flags & kHasValue) {
      if (ANode.NodeValue().size() > INT32_MAX)
        throw EZELXMLDocument(u"The value of element " + Quoted(ANode.NodeName()) + u" is too long");
      // The value length counts UTF-16 units, not bytes.
      Int32(static_cast<int32_t>(ANode.NodeValue().size()));
      Units(ANode.NodeValue());
    }
    if (flags & kHasAttributes) {
      Int32(attributes.Count());
      for (const auto& attr : attributes) {
        // Attribute names and values both carry 16-bit lengths, so either exceeding the limit
        // aborts the whole build.
        if (attr->Name().size() > ZELBinaryXMLMaxShortLength || attr->Value().size() > ZELBinaryXMLMaxShortLength)
          throw EZELXMLDocument(u"The attribute " + Quoted(attr->Name()) + u" of element " +
                                Quoted(ANode.NodeName()) +
                                u" is too long for the binary XML form (65535 characters at most)");
        ShortName(attr->Name());
        UInt16(static_cast<uint16_t>(attr->Value().size()));
        Units(attr->Value());
      }
    }
    if (flags & kHasChildren) NodeList(ANode, ALevel + 1);
  }

  void UInt16(uint16_t AValue) {
    // Low byte first: 0x1234 is written as 0x34, 0x12.
    FOut += static_cast<char>(AValue & 0xFF);
    FOut += static_cast<char>(AValue >> 8);
  }
  void Int32(int32_t AValue) {
    const auto v = static_cast<uint32_t>(AValue);
    // Writes the 32 bits low byte first, so -1 becomes four 0xFF bytes.
    for (int shift = 0; shift < 32; shift += 8) FOut += static_cast<char>((v >> shift) & 0xFF);
  }
  void ShortName(const std::string& AName) {
    UInt16(static_cast<uint16_t>(AName.size()));
    FOut += AName;
  }
  void Units(const std::u16string& AText) {
    // Surrogate pairs are written as two separate units, so the reader rebuilds them unchanged.
    for (const char16_t c : AText) UInt16(static_cast<uint16_t>(c));
  }

  std::string FOut;
};

class TBinaryReader {
public:
  explicit TBinaryReader(TStream& AStream) : FStream(AStream) {}

  void NodeList(TZELXMLNode& AParent, int ALevel) {
    const int32_t count = FStream.ReadInt32();
    // A zero or negative count reads as an empty list.
    if (count <= 0) return;
    if (ALevel > ZELXMLMaxNestingDepth) NestedTooDeeply();
    for (int32_t i = 0; i < count; ++i) Node(AParent, ALevel);
  }

private:
  void Node(TZELXMLNode& AParent, int ALevel) {
    // The node is attached to the parent before its body is read, so if reading fails the parent
    // keeps a partly read node.
    TZELXMLNode* node = AParent.Add(ShortName());
    const uint8_t flags = FStream.ReadUInt8();
    if (flags & kHasValue) node->SetNodeValue(Text(FStream.ReadInt32()));
    if (flags & kHasAttributes) {
      std::vector<std::pair<std::string, std::u16string>> stored;
      bool storedSpace = false;
      // Each attribute takes at least four bytes, so the data bounds this loop.
      for (int32_t i = 0, count = FStream.ReadInt32(); i < count; ++i) {
        std::string name = ShortName();
        std::u16string value = Text(FStream.ReadUInt16());
        storedSpace = storedSpace || SameXMLName(name, "xml:space");
        stored.emplace_back(std::move(name), std::move(value));
      }
      // The value assignment adds "xml:space" when the value needs it. A writer stores
      // that attribute with the others, so the stored list, when it has one, stands as it
      // is instead of doubling it.
      if (storedSpace) node->Attributes().Clear();
      for (const auto& [name, value] : stored) node->Attributes().Add(name, value);
    }
    if (flags & kHasChildren) NodeList(*node, ALevel + 1);
  }

  // Lengths are checked against the data before anything is reserved for them.
  void Require(int64_t ACount) {
    // Comparing with the bytes left in the stream stops a corrupt length from causing a large
    // allocation before the read would fail.
    if (ACount > FStream.Size() - FStream.Position()) throw EReadError();
  }

  std::string ShortName() {
    const uint16_t length = FStream.ReadUInt16();
    Require(length);
    std::string name(length, '\0');
    FStream.ReadBuffer(name.data(), length);
    return name;
  }

  std::u16string Text(int64_t ALength) {
    if (ALength <= 0) return std::u16string();
    // Lengths come from ReadInt32 or ReadUInt16, so 2 * ALength cannot overflow int64_t.
    Require(2 * ALength);
    std::string bytes(static_cast<size_t>(2 * ALength), '\0');
    FStream.ReadBuffer(bytes.data(), 2 * ALength);
    std::u16string text(static_cast<size_t>(ALength), u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return text;
  }

  TStream& FStream;
};

}  // namespace

void TZELBinaryXMLBuilder::Build() {
  TBinaryWriter writer;
  writer.Magic();
  writer.NodeList(Document(), 1);
  // Written in a single call only after the whole tree was encoded, so a build that fails leaves
  // the stream untouched.
  Stream().WriteBuffer(writer.Result().data(), static_cast<int64_t>(writer.Result().size()));
}

void TZELBinaryXMLParser::Parse(TStream& AStream) {
  char magic[4];
  // Reads the four magic bytes to move past them before the node lists.
  AStream.ReadBuffer(magic, sizeof magic);
  // The encoding is set before any node is read, so it applies to the whole document that is read
  // in.
  FDocument->SetEncoding(TZELXMLEncoding::Create(mxeUTF8, 0));
  TBinaryReader(AStream).NodeList(*FDocument, 1);
}
