// Helpers for the XML tests: a compact, readable dump of a tree and byte conversions.
#pragma once

#include <string>

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.XML.h"

// name[attr=value,...]("value"){child child ...}; values as UTF-8.
inline std::string DumpXML(const TZELXMLNode& ANode) {
  // The dump shows only what exists: attributes in brackets, a non-empty value in quotes and
  // children in braces, so an empty value looks the same as none.
  std::string out = ANode.NodeName();
  if (ANode.Attributes().Count() > 0) {
    out += '[';
    for (int i = 0; i < ANode.Attributes().Count(); ++i) {
      const TZELXMLAttribute* attr = ANode.Attributes().GetItem(i);
      if (i > 0) out += ',';
      out += attr->Name() + "=" + U16ToUtf8(attr->Value());
    }
    out += ']';
  }
  if (!ANode.NodeValue().empty()) out += "(\"" + U16ToUtf8(ANode.NodeValue()) + "\")";
  if (ANode.Count() > 0) {
    out += '{';
    for (int i = 0; i < ANode.Count(); ++i) {
      if (i > 0) out += ' ';
      // Children are dumped recursively and separated by single blanks.
      out += DumpXML(*ANode.GetNode(i));
    }
    out += '}';
  }
  return out;
}

// The document's root elements, separated by blanks.
inline std::string DumpRoots(const TZELXMLDocument& ADocument) {
  std::string out;
  for (int i = 0; i < ADocument.Count(); ++i) {
    if (i > 0) out += ' ';
    out += DumpXML(*ADocument.GetNode(i));
  }
  return out;
}

inline std::string StreamBytes(TMemoryStream& AStream) {
  // Copies the whole stream content whatever the current position is.
  return std::string(reinterpret_cast<const char*>(AStream.Memory()), static_cast<size_t>(AStream.Size()));
}

inline void LoadBytes(TZELXMLDocument& ADocument, const std::string& ABytes) {
  TMemoryStream stream;
  stream.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  // Writing leaves the position at the end, and loading reads from the position, so it must be
  // rewound.
  stream.SetPosition(0);
  ADocument.LoadFromStream(stream);
}

inline std::string SaveBytes(TZELXMLDocument& ADocument, TZELXMLDocumentFormat AFormat) {
  TMemoryStream stream;
  // A fresh stream means the returned bytes start at the document's first byte.
  ADocument.SaveToStream(stream, AFormat);
  return StreamBytes(stream);
}
