// The binary form of an XML document: "BXML", then the root elements as length-prefixed
// records (little-endian): name, flags (1 attributes, 2 children, 4 value), the value as
// UTF-16, the attributes, the children. It carries no character-set information.
#pragma once

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.XML.h"

// The longest name or attribute value the 16-bit lengths can carry.
constexpr size_t ZELBinaryXMLMaxShortLength = 65535;

class TZELBinaryXMLBuilder : public TZELXMLBuilder {
public:
  using TZELXMLBuilder::TZELXMLBuilder;
  // A name or attribute value longer than the format can carry raises EZELXMLDocument and
  // writes nothing.
  void Build() override;
};

class TZELBinaryXMLParser {
public:
  explicit TZELBinaryXMLParser(TZELXMLDocument& ADocument) : FDocument(&ADocument) {}

  TZELXMLDocument& Document() const noexcept { return *FDocument; }
  // Reads from the stream's position: the magic (already checked by the loader), then the
  // root elements into the document. Data that ends early raises EReadError; the nodes
  // read so far stay.
  void Parse(TStream& AStream);

private:
  TZELXMLDocument* FDocument;  // not owned
};
