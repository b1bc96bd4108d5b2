// Shared by the XML fuzz targets: byte helpers and the walk over what a load produced.
#pragma once

#include <cstdlib>
#include <string>

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.XML.h"

inline std::string SavedXML(TZELXMLDocument& ADocument, TZELXMLDocumentFormat AFormat) {
  TMemoryStream stream;
  ADocument.SaveToStream(stream, AFormat);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

inline void LoadXML(TZELXMLDocument& ADocument, const std::string& ABytes) {
  TMemoryStream stream;
  stream.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
  stream.SetPosition(0);
  ADocument.LoadFromStream(stream);
}

// Reads the attributes of the first nodes with each typed reader. Malformed date-time and
// floating-point texts are the only failures these readers may raise.
inline void ReadTypedValues(const TZELXMLNode& ARoot) {
  int budget = 32;
  const TZELXMLNode* stack[64];
  int depth = 0;
  stack[depth++] = &ARoot;
  while (depth > 0 && budget-- > 0) {
    const TZELXMLNode* node = stack[--depth];
    const TZELXMLAttributes& list = node->Attributes();
    for (int a = 0; a < list.Count() && a < 8; ++a) {
      const TZELXMLAttribute* attr = list.GetItem(a);
      list.GetValueAsInteger(attr->Name(), 0);
      list.GetValueAsInt64(attr->Name(), 0);
      list.GetValueAsBoolean(attr->Name(), false);
      list.GetValueAsRect(attr->Name());
      list.GetValueAsSize(attr->Name());
      list.GetValueAsVariant(attr->Name());
      try {
        list.GetValueAsDouble(attr->Name(), 0);
      } catch (const EConvertError&) {
      }
      try {
        list.GetValueAsDateTime(attr->Name(), TZELXMLDateTime{});
      } catch (const EZELXMLUnexpectedToken&) {
      }
    }
    for (int i = 0; i < node->Count() && depth < 64; ++i) stack[depth++] = node->GetNode(i);
  }
}

// Binary save, load and save again must give the same bytes, and a copy the same tree.
inline void CheckRoundTrips(TZELXMLDocument& ADocument) {
  std::string first;
  try {
    first = SavedXML(ADocument, xdfBinary);
  } catch (const EZELXMLDocument&) {
    return;  // a name or value the binary form cannot carry
  }
  TZELXMLDocument again;
  again.SetValidation(false);
  LoadXML(again, first);
  if (SavedXML(again, xdfBinary) != first) std::abort();

  TZELXMLDocument copy;
  copy.SetValidation(false);
  copy.Assign(ADocument);
  if (SavedXML(copy, xdfBinary) != first) std::abort();
  SavedXML(ADocument, xdfText);
}
