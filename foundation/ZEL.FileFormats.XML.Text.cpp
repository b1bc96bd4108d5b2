#include "ZEL.FileFormats.XML.Text.h"

#include "ZEL.Platform.h"
#include "ZEL.Utils.Strings.h"
#include "ZEL.Utils.Utf8.h"

// ---------------------------------------------------------------------------------------
// References and blanks

std::u16string TZELXMLHelper::EncodeString(const std::u16string& AText) {
  std::u16string result;
  result.reserve(AText.size());
  for (const char16_t c : AText) {
    switch (c) {
      case u'&': result += u"&amp;"; break;
      case u'>': result += u"&gt;"; break;
      case u'<': result += u"&lt;"; break;
      case u'"': result += u"&quot;"; break;
      case u'\'': result += u"&apos;"; break;
      default: result += c;
    }
  }
  return result;
}

namespace {

bool IsReferenceChar(char16_t c) {
  return c == u'#' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The text a reference "&AName;" stands for.
std::u16string ResolveReference(const std::u16string& AName) {
  if (AName == u"gt") return u">";
  if (AName == u"lt") return u"<";
  if (AName == u"amp") return u"&";
  if (AName == u"quot") return u"\"";
  if (AName == u"apos") return u"'";
  if (AName[0] != u'#') return AName;
  int32_t code = 0;
  if (!TryStrToInt(AName.substr(1), code)) code = 0;
  const auto value = static_cast<uint32_t>(code);
  // A character beyond the 16-bit range takes a surrogate pair; anything larger than
  // Unicode keeps its low 16 bits.
  if (value >= 0x10000 && value <= 0x10FFFF) {
    const uint32_t v = value - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
  }
  return std::u16string(1, static_cast<char16_t>(value & 0xFFFF));
}

// Every occurrence of APattern removed, in one left-to-right pass.
std::u16string RemoveAll(const std::u16string& AText, std::u16string_view APattern) {
  std::u16string result;
  result.reserve(AText.size());
  size_t from = 0;
  for (;;) {
    const size_t at = AText.find(APattern, from);
    if (at == std::u16string::npos) break;
    result.append(AText, from, at - from);
    from = at + APattern.size();
  }
  result.append(AText, from, std::u16string::npos);
  return result;
}

}  // namespace

std::u16string TZELXMLHelper::DecodeString(const std::u16string& AText) {
  // The CDATA markers go first: markers that references spell out ("&lt;![CDATA[",
  // "]]&gt;", as the writer escapes them) are text and must survive.
  std::u16string text = AText;
  if (text.find(u"<![CDATA[") != std::u16string::npos) text = RemoveAll(text, u"<![CDATA[");
  if (text.find(u"]]>") != std::u16string::npos) text = RemoveAll(text, u"]]>");
  std::u16string result;
  result.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (text[i] == u'&') {
      size_t j = i + 1;
      while (j < n && IsReferenceChar(text[j])) ++j;
      if (j > i + 1 && j < n && text[j] == u';') {
        result += ResolveReference(text.substr(i + 1, j - i - 1));
        i = j + 1;
        continue;
      }
    }
    result += text[i++];
  }
  return result;
}

bool TZELXMLHelper::IsPreserveSpacesNeeded(const std::u16string& AText) noexcept {
  if (AText.empty()) return false;
  const auto blank = [](char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; };
  if (blank(AText.front()) || blank(AText.back())) return true;
  return AText.find_first_of(u"\r\n") != std::u16string::npos;
}

// ---------------------------------------------------------------------------------------
// Character sets

namespace {

// The code page a writer names and converts with: a Windows encoding without a usable
// code page is written as Windows-1250, and its text must then be 1250 too.
int32_t WriterCodePage(const TZELXMLEncoding& AEncoding) {
  return AEncoding.CodePage < 1 ? 1250 : AEncoding.CodePage;
}

}  // namespace

std::u16string XMLBytesToText(const char* AData, size_t ALength, const TZELXMLEncoding& AEncoding) {
  std::u16string text;
  if (AEncoding.Encoding == mxeUTF8) {
    // Three-byte forms of surrogates are accepted, so that the unpaired surrogates older
    // writers wrote read back.
    if (!TryDecodeUtf8(std::string_view(AData, ALength), text, TUtf8Surrogates::Allowed)) text.clear();
    return text;
  }
  const std::string bytes(AData, ALength);
  // A code page the system does not know is read as the ANSI code page.
  if (AEncoding.Encoding == mxeWindows && AEncoding.CodePage > 0 &&
      ZELPlatform::CodePageToUnicode(bytes, static_cast<uint32_t>(AEncoding.CodePage), text))
    return text;
  return ZELPlatform::AnsiToUnicode(bytes);
}

std::string XMLTextToBytes(const std::u16string& AText, const TZELXMLEncoding& AEncoding) {
  if (AEncoding.Encoding == mxeUTF8) return EncodeUtf8(AText, TUtf8Surrogates::Allowed);  // a lone surrogate keeps its form
  std::string bytes;
  if (AEncoding.Encoding == mxeWindows &&
      ZELPlatform::UnicodeToCodePage(AText, static_cast<uint32_t>(WriterCodePage(AEncoding)), bytes))
    return bytes;
  return ZELPlatform::UnicodeToAnsi(AText);
}

// ---------------------------------------------------------------------------------------
// Tokenizer and parser

namespace {

enum class TTokenKind : uint8_t {
  Word, Quoted, TagOpen, EndTagOpen, CloseEmpty, CloseDeclaration, Equals, Greater, Slash, Comment, CData
};

struct TToken {
  TTokenKind Kind = TTokenKind::Word;
  uint32_t Start = 0;   // the token's text: the whole token, or a quoted token's contents
  uint32_t Length = 0;
};

bool IsBlankByte(uint8_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool EndsWord(uint8_t c) {
  return c == '/' || c == '<' || c == '=' || c == '>' || c == '"' || c == '\'' || IsBlankByte(c);
}

class TTokenizer {
public:
  TTokenizer(const uint8_t* AData, uint32_t ALength) : FData(AData), FLength(ALength) {}

  uint32_t Position() const noexcept { return FPos; }
  uint8_t ByteAt(uint32_t APos) const noexcept { return APos < FLength ? FData[APos] : 0; }

  // False at the end of the data.
  bool Next(TToken& AToken) {
    while (FPos < FLength && IsBlankByte(FData[FPos])) ++FPos;
    if (FPos >= FLength) return false;
    const uint32_t start = FPos;
    const uint8_t c = FData[start];
    const uint8_t next = ByteAt(start + 1);
    if (c == '"' || c == '\'') return Quoted(AToken, c);
    if (c == '/' && next == '>') return Emit(AToken, TTokenKind::CloseEmpty, 2);
    if (c == '?' && next == '>') return Emit(AToken, TTokenKind::CloseDeclaration, 2);
    if (c == '<') {
      if (next == '/') return Emit(AToken, TTokenKind::EndTagOpen, 2);
      uint32_t length = 0;
      if (Section("<!--", "-->", FCommentClose, length)) return Emit(AToken, TTokenKind::Comment, length);
      if (Section("<![CDATA[", "]]>", FCDataClose, length)) return Emit(AToken, TTokenKind::CData, length);
      return Emit(AToken, TTokenKind::TagOpen, 1);
    }
    if (c == '=') return Emit(AToken, TTokenKind::Equals, 1);
    if (c == '>') return Emit(AToken, TTokenKind::Greater, 1);
    if (c == '/') return Emit(AToken, TTokenKind::Slash, 1);
    uint32_t end = start;
    while (end < FLength && !EndsWord(FData[end])) ++end;
    return Emit(AToken, TTokenKind::Word, end - start);
  }

private:
  bool Emit(TToken& AToken, TTokenKind AKind, uint32_t ALength) {
    AToken = TToken{AKind, FPos, ALength};
    FPos += ALength;
    return true;
  }

  // Runs to the next identical quote (consumed). A "<" or ">" before it ends the text one
  // byte short of it and is left for the next token; the end of the data ends it too.
  bool Quoted(TToken& AToken, uint8_t AQuote) {
    const uint32_t first = FPos + 1;
    uint32_t i = first;
    while (i < FLength && FData[i] != AQuote && FData[i] != '<' && FData[i] != '>') ++i;
    AToken.Kind = TTokenKind::Quoted;
    AToken.Start = first;
    if (i >= FLength) {
      AToken.Length = FLength - first;
      FPos = FLength;
    } else if (FData[i] == AQuote) {
      AToken.Length = i - first;
      FPos = i + 1;
    } else {
      AToken.Length = i > first ? i - 1 - first : 0;
      FPos = i;
    }
    return true;
  }

  // What the last search for a closing marker found, so that many openings without a
  // close do not each search the rest of the data again.
  struct TMarkerSearch {
    size_t Found = std::string_view::npos;
    bool Done = false;
  };

  // A comment or CDATA section at the position, through its closing marker. Recognised
  // only when the closing marker is there and more bytes remain than both markers hold.
  bool Section(std::string_view AOpen, std::string_view AClose, TMarkerSearch& ASearch, uint32_t& ALength) {
    const uint32_t remaining = FLength - FPos;
    if (remaining <= AOpen.size() + AClose.size()) return false;
    const std::string_view data(reinterpret_cast<const char*>(FData), FLength);
    if (data.substr(FPos, AOpen.size()) != AOpen) return false;
    const size_t from = FPos + AOpen.size();
    // Searches start further on each time: an earlier one still answers when it found
    // nothing, or found a marker at or after this search's start.
    if (!ASearch.Done || (ASearch.Found != std::string_view::npos && ASearch.Found < from)) {
      ASearch = TMarkerSearch{data.find(AClose, from), true};
    }
    if (ASearch.Found == std::string_view::npos) return false;
    ALength = static_cast<uint32_t>(ASearch.Found + AClose.size() - FPos);
    return true;
  }

  TMarkerSearch FCommentClose;
  TMarkerSearch FCDataClose;
  const uint8_t* FData;
  uint32_t FLength;
  uint32_t FPos = 0;
};

[[noreturn]] void NestedTooDeeply() {
  throw EZELXMLDocument(u"XML elements are nested deeper than " + IntToStr(ZELXMLMaxNestingDepth) + u" levels");
}

bool SameAsciiText(const std::u16string& A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i];
    char16_t b = B[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}

// The parse of one document: the tokenizer's state, the current node and the text span.
class TTextReader {
public:
  TTextReader(const uint8_t* AData, uint32_t ALength, TZELXMLDocument& ADocument,
              const TZELXMLEncoding& ADefaultEncoding)
      : FData(AData), FTokens(AData, ALength), FDocument(ADocument), FDefaultEncoding(ADefaultEncoding) {}

  void Run() {
    TZELXMLNode* current = &FDocument;
    int depth = 0;
    TToken token;
    while (FTokens.Next(token)) {
      if (token.Kind == TTokenKind::TagOpen) {
        if (FTokens.ByteAt(token.Start + 1) == '?') {
          ReadDeclaration();
          continue;
        }
        SetNodeText(*current, token.Start);
        if (depth >= ZELXMLMaxNestingDepth) NestedTooDeeply();
        TZELXMLNode* child = current->Add(std::string());
        if (ReadTag(*child)) {
          ++depth;
          current = child;
        }
        FSpanSet = true;
        FSpanStart = FTokens.Position();
      } else if (token.Kind == TTokenKind::EndTagOpen) {
        // End tags are not matched against start tags: any of them closes the current node.
        if (current->Count() == 0) SetNodeText(*current, token.Start);
        FSpanSet = false;
        current = current->Parent();
        if (!current) return;
        --depth;
      }
    }
  }

private:
  std::string Bytes(const TToken& AToken) const {
    return std::string(reinterpret_cast<const char*>(FData + AToken.Start), AToken.Length);
  }

  std::u16string Decode(const char* AData, size_t ALength) const {
    return TZELXMLHelper::DecodeString(XMLBytesToText(AData, ALength, FDocument.Encoding()));
  }

  // Name and attributes up to ">" (true: the element has content), "/>", "?>" or the end
  // of the data (false).
  bool ReadTag(TZELXMLNode& ANode) {
    bool named = false;
    TZELXMLAttribute* pending = nullptr;  // the attribute that an "=" gives a value
    TToken token;
    while (FTokens.Next(token)) {
      switch (token.Kind) {
        case TTokenKind::Greater: return true;
        case TTokenKind::CloseEmpty:
        case TTokenKind::CloseDeclaration: return false;
        default: break;
      }
      if (!named) {
        ANode.SetNodeName(Bytes(token));
        named = true;
      } else if (token.Kind == TTokenKind::Equals) {
        if (!pending) continue;
        if (!FTokens.Next(token)) return false;
        if (token.Kind == TTokenKind::Greater) return true;
        if (token.Kind == TTokenKind::CloseEmpty || token.Kind == TTokenKind::CloseDeclaration) return false;
        pending->SetValue(Decode(reinterpret_cast<const char*>(FData + token.Start), token.Length));
        pending = nullptr;
      } else {
        pending = ANode.Attributes().Add(Bytes(token), std::u16string());
      }
    }
    return false;
  }

  // A processing instruction: its "encoding" attribute sets the document's encoding.
  void ReadDeclaration() {
    TZELXMLNode declaration;
    ReadTag(declaration);
    std::u16string encoding;
    if (!declaration.Attributes().GetValue("encoding", encoding)) {
      FDocument.SetEncoding(FDefaultEncoding);
    } else if (SameAsciiText(encoding, u"utf-8")) {
      FDocument.SetEncoding(TZELXMLEncoding::Create(mxeUTF8, 0));
    } else if (encoding.size() >= 8 && SameAsciiText(encoding.substr(0, 8), u"windows-")) {
      FDocument.SetEncoding(TZELXMLEncoding::Create(mxeWindows, StrToIntDef(encoding.substr(8), 0)));
    } else {
      FDocument.SetEncoding(TZELXMLEncoding::Create(mxeNone, 0));
    }
  }

  // The bytes from the span start to AEnd become the node's value: trimmed of control
  // bytes and blanks unless the node asks to preserve them; nothing left changes nothing.
  void SetNodeText(TZELXMLNode& ANode, uint32_t AEnd) {
    if (!FSpanSet || AEnd < FSpanStart) return;
    uint32_t begin = FSpanStart;
    uint32_t end = AEnd;
    if (!SameAsciiText(ANode.Attributes().GetValue("xml:space"), u"preserve")) {
      while (begin < end && FData[begin] <= 32) ++begin;
      while (end > begin && FData[end - 1] <= 32) --end;
    }
    if (begin == end) return;
    ANode.SetNodeValue(Decode(reinterpret_cast<const char*>(FData + begin), end - begin));
  }

  const uint8_t* FData;
  TTokenizer FTokens;
  TZELXMLDocument& FDocument;
  TZELXMLEncoding FDefaultEncoding;
  bool FSpanSet = false;
  uint32_t FSpanStart = 0;
};

}  // namespace

void TZELTextXMLParser::Parse(const uint8_t* AScan, uint32_t ACount) {
  FData = AScan;
  FDataLength = ACount;
  FDocument->Clear();
  TTextReader(FData, FDataLength, *FDocument, FDefaultEncoding).Run();
}

// ---------------------------------------------------------------------------------------
// Writer

namespace {

class TTextWriter {
public:
  explicit TTextWriter(const TZELXMLEncoding& AEncoding) : FEncoding(AEncoding) {}

  void Declaration() {
    FOut += "<?xml version=\"1.0\" ";
    if (FEncoding.Encoding == mxeUTF8) {
      FOut += "encoding=\"utf-8\"";
    } else if (FEncoding.Encoding == mxeWindows) {
      FOut += "encoding=\"Windows-" + std::to_string(WriterCodePage(FEncoding)) + "\"";
    }
    FOut += "?>\r\n";
  }

  void Node(const TZELXMLNode& ANode, int ADepth) {
    if (ADepth >= ZELXMLMaxNestingDepth) NestedTooDeeply();
    FOut.append(static_cast<size_t>(ADepth), '\t');
    FOut += '<';
    FOut += ANode.NodeName();
    for (const auto& attr : ANode.Attributes()) {
      if (attr->Name().empty()) continue;
      FOut += ' ';
      FOut += attr->Name();
      FOut += "=\"";
      FOut += Text(attr->Value());
      FOut += '"';
    }
    if (!ANode.NodeValue().empty() || ANode.Count() > 0) {
      FOut += '>';
      FOut += Text(ANode.NodeValue());
      if (ANode.Count() > 0) {
        FOut += "\r\n";
        for (int i = 0; i < ANode.Count(); ++i) Node(*ANode.GetNode(i), ADepth + 1);
        FOut.append(static_cast<size_t>(ADepth), '\t');
      }
      FOut += "</";
      FOut += ANode.NodeName();
      FOut += '>';
    } else {
      FOut += "/>";
    }
    FOut += "\r\n";
  }

  const std::string& Result() const noexcept { return FOut; }

private:
  std::string Text(const std::u16string& AText) const {
    return XMLTextToBytes(TZELXMLHelper::EncodeString(AText), FEncoding);
  }

  TZELXMLEncoding FEncoding;
  std::string FOut;
};

}  // namespace

void TZELTextXMLBuilder::Build() {
  TTextWriter writer(Document().Encoding());
  writer.Declaration();
  for (int i = 0; i < Document().Count(); ++i) writer.Node(*Document().GetNode(i), 0);
  Stream().WriteBuffer(writer.Result().data(), static_cast<int64_t>(writer.Result().size()));
}
