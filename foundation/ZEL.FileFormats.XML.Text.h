// The text form of an XML document: a small, forgiving tokenizer that never rejects its
// input (it builds whatever tree its rules give), and the writer of the markup.
#pragma once

#include <cstdint>
#include <string>

#include "ZEL.FileFormats.XML.h"

class TZELXMLHelper {
public:
  // "&" "<" ">" and both quotes as references.
  static std::u16string EncodeString(const std::u16string& AText);
  // Removes every "<![CDATA[" and "]]>", then replaces the references "&name;" ("gt",
  // "lt", "amp", "quot", "apos", "#number"; any other name by itself). Markers spelt
  // with references are text, so that whatever EncodeString wrote reads back.
  static std::u16string DecodeString(const std::u16string& AText);
  // True when the text starts or ends with a blank, tab or line break, or holds a line
  // break: reading it back would lose them unless "xml:space" is "preserve".
  static bool IsPreserveSpacesNeeded(const std::u16string& AText) noexcept;
};

// Text of the given encoding to UTF-16 and back. For UTF-8, any malformed sequence makes
// the whole text empty.
std::u16string XMLBytesToText(const char* AData, size_t ALength, const TZELXMLEncoding& AEncoding);
std::string XMLTextToBytes(const std::u16string& AText, const TZELXMLEncoding& AEncoding);

class TZELTextXMLParser {
public:
  TZELTextXMLParser(TZELXMLDocument& ADocument, const TZELXMLEncoding& ADefaultEncoding)
      : FDocument(&ADocument), FDefaultEncoding(ADefaultEncoding) {}

  TZELXMLDocument& Document() const noexcept { return *FDocument; }
  // Clears the document and reads ACount bytes into it. Raises only for a second root
  // (while the document validates) and for elements nested too deeply.
  void Parse(const uint8_t* AScan, uint32_t ACount);

private:
  const uint8_t* FData = nullptr;
  uint32_t FDataLength = 0;
  TZELXMLDocument* FDocument;  // not owned
  TZELXMLEncoding FDefaultEncoding;
};

// The declaration line, then each root element, one element per line indented by tabs.
class TZELTextXMLBuilder : public TZELXMLBuilder {
public:
  using TZELXMLBuilder::TZELXMLBuilder;
  void Build() override;
};
