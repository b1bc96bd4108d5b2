/*
 * Works on the install script in two ways: CheckComponents compares the parsed Components entries
 * with the members of both packages, and the other functions edit the script as plain text.
 * FindComponentsElement locates the Components element, or the closing product tag to insert
 * before, with a case-insensitive tag search instead of an XML parser. MakeComponentsList builds
 * the element's text from the parsed entries and the product's members, and PutComponentsElement
 * splices it in. A place holds byte offsets, so it must be found in the same text that is then
 * given to PutComponentsElement.
 */
#include "uSetupTool.Components.h"

#include <map>
#include <set>

#include "uInstaller.Engine.Script.h"
#include "uInstaller.Package.h"

namespace {

using TMemberSet = std::set<std::u16string, TMemberNameLess>;

// ASCII letters only, so the bytes of multi-byte UTF-8 sequences never compare equal to a name's
// letters by case folding.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The position of "<" + AName (ASCII case ignored) followed by a blank, ">" or "/", from AFrom.
size_t FindTag(const std::string& AText, const std::string& AName, size_t AFrom) {
  // Each '<' is tried in turn; the whole name must match and be followed by a blank, '>' or '/'.
  // So "<Components/>" matches "components" while "<ComponentsX>" does not, and a tag that ends
  // the text does not match.
  for (size_t at = AText.find('<', AFrom); at != std::string::npos; at = AText.find('<', at + 1)) {
    size_t i = 0;
    while (i < AName.size() && at + 1 + i < AText.size() && AsciiLower(AText[at + 1 + i]) == AsciiLower(AName[i])) ++i;
    const size_t next = at + 1 + i;
    if (i == AName.size() && next < AText.size() && (IsSpace(AText[next]) || AText[next] == '>' || AText[next] == '/'))
      return at;
  }
  return std::string::npos;
}

// The blanks before APosition on its line, when nothing else precedes it there.
bool LineIndent(const std::string& AText, size_t APosition, std::string& AIndent) {
  // Walks back over spaces and tabs and succeeds only on reaching the text's start or a '\n': for
  // "  <a>" at position 2 the indent is two spaces; for "x <a>" the result is false and AIndent is
  // left unchanged.
  size_t start = APosition;
  while (start > 0 && (AText[start - 1] == ' ' || AText[start - 1] == '\t')) --start;
  if (start > 0 && AText[start - 1] != '\n') return false;
  AIndent = AText.substr(start, APosition - start);
  return true;
}

// Works on the UTF-8 bytes, in which multi-byte sequences never contain these ASCII characters;
// double quotes are escaped only in attributes, which are always written with double quotes.
std::string Escaped(const std::u16string& AText, bool AAttribute) {
  std::string text;
  for (const char c : U16ToUtf8(AText)) {
    switch (c) {
      case '&': text += "&amp;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      case '"': text += AAttribute ? "&quot;" : "\""; break;
      default: text += c;
    }
  }
  return text;
}

// Entry(u"$DEST\\a.dll", u"", u"a.dll") gives <File name="$DEST\a.dll">a.dll</File>; lang-family
// is written only when it is not empty.
std::string Entry(const std::u16string& ADest, const std::u16string& AFamily, const std::u16string& AFile) {
  std::string entry = "<File name=\"" + Escaped(ADest, true) + "\"";
  if (!AFamily.empty()) entry += " lang-family=\"" + Escaped(AFamily, true) + "\"";
  return entry + ">" + Escaped(AFile, false) + "</File>";
}

}  // namespace

// All lookups use sets ordered by TMemberNameLess. Missing keeps script order and lists each name
// once through the reported set; Unnamed and Shadows follow AProduct's order.
TComponentsCheck CheckComponents(const TInstallerScript& AScript, const std::vector<std::u16string>& AProduct,
                                 const std::vector<std::u16string>& ASetupData) {
  const TMemberSet product(AProduct.begin(), AProduct.end()), setupData(ASetupData.begin(), ASetupData.end());
  TMemberSet named, reported;
  TComponentsCheck check;
  const TInstallerScriptGroup& components = AScript.Components();
  for (int i = 0; i < components.FilesCount(); ++i) {
    const std::u16string name = components.GetFile(i)->FileName();
    named.insert(name);
    if (!product.count(name) && !setupData.count(name) && reported.insert(name).second) check.Missing.push_back(name);
  }
  for (const auto& member : AProduct) {
    if (!named.count(member)) check.Unnamed.push_back(member);
    if (setupData.count(member)) check.Shadows.push_back(member);
  }
  return check;
}

TComponentsPlace FindComponentsElement(const std::string& AText) {
  TComponentsPlace place;
  // One "\r\n" anywhere in the text decides the line break for the whole element.
  place.LineBreak = AText.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const size_t begin = FindTag(AText, "components", 0);
  // With no Components element, the new one goes just before the first "</product>", two spaces
  // deeper than that tag when the tag begins its line, else with no indentation.
  if (begin == std::string::npos) {
    const size_t close = FindTag(AText, "/product", 0);
    if (close == std::string::npos)
      throw EComponentsError(u"the script has neither a <Components> nor a <product> element");
    place.Begin = place.End = close;
    place.Insert = true;
    if (LineIndent(AText, close, place.Indent)) place.Indent += "  ";
    return place;
  }
  // The first '>' after the tag ends it; a '/' just before that marks "<Components/>", which is
  // replaced whole; otherwise the element runs to the '>' of the next "</Components>".
  const size_t tagEnd = AText.find('>', begin);
  if (tagEnd == std::string::npos) throw EComponentsError(u"the script's <Components> tag is not closed");
  place.Begin = begin;
  if (AText[tagEnd - 1] == '/') {
    place.End = tagEnd + 1;
  } else {
    const size_t close = FindTag(AText, "/components", tagEnd);
    const size_t closeEnd = close == std::string::npos ? close : AText.find('>', close);
    if (closeEnd == std::string::npos) throw EComponentsError(u"the script's <Components> element is not closed");
    place.End = closeEnd + 1;
  }
  // The indentation stays empty when other text precedes the element on its line.
  LineIndent(AText, begin, place.Indent);
  return place;
}

TComponentsList MakeComponentsList(const TInstallerScript* AScript, const std::vector<std::u16string>& AProduct,
                                   const std::string& AIndent, const std::string& ALineBreak) {
  // The script's entries by the file they name.
  std::map<std::u16string, std::vector<const TInstallerScriptFile*>, TMemberNameLess> byFile;
  std::vector<const TInstallerScriptFile*> entries;
  if (AScript) {
    for (int i = 0; i < AScript->Components().FilesCount(); ++i) {
      const TInstallerScriptFile* entry = AScript->Components().GetFile(i);
      byFile[entry->FileName()].push_back(entry);
      entries.push_back(entry);
    }
  }
  TComponentsList list;
  std::vector<std::string> lines;
  std::set<const TInstallerScriptFile*> used;
  auto keep = [&](const TInstallerScriptFile* AEntry) {
    lines.push_back(Entry(AEntry->DestFileName(), AEntry->LangFamily(), AEntry->FileName()));
    used.insert(AEntry);
    ++list.Kept;
  };
  // Example: product [a, b] and script entries [b(x), c, b(y)] give a new entry for a, then b(x),
  // b(y), then c at the end reported in KeptMissing; Added is 1 and Kept is 3.
  for (const auto& member : AProduct) {
    const auto found = byFile.find(member);
    if (found == byFile.end()) {
      // A new entry installs the member under $DEST with its own name and no language family.
      lines.push_back(Entry(u"$DEST\\" + member, u"", member));
      ++list.Added;
      continue;
    }
    for (const auto* entry : found->second)
      if (!used.count(entry)) keep(entry);
  }
  const TMemberSet product(AProduct.begin(), AProduct.end());
  TMemberSet reported;
  for (const auto* entry : entries) {
    if (used.count(entry)) continue;
    keep(entry);
    if (!product.count(entry->FileName()) && reported.insert(entry->FileName()).second)
      list.KeptMissing.push_back(entry->FileName());
  }

  // With no product members and no script entries the element is self-closing.
  if (lines.empty()) {
    list.Element = "<Components/>";
    return list;
  }
  list.Element = "<Components>" + ALineBreak;
  // The opening tag gets no indentation here, because it goes where the old element's '<' stood;
  // the entries sit two spaces deeper and the closing tag at AIndent.
  for (const auto& line : lines) list.Element += AIndent + "  " + line + ALineBreak;
  list.Element += AIndent + "</Components>";
  return list;
}

std::string PutComponentsElement(const std::string& AText, const TComponentsPlace& APlace,
                                 const std::string& AElement) {
  std::string element = AElement;
  if (APlace.Insert) {
    // Before "</product>": on a line of its own when that tag has one.
    std::string closeIndent;
    // The text before "</product>" already ends with that tag's indentation, so the element gets
    // two more spaces, then a line break and the same indentation again so the tag keeps its own
    // line; when the tag shares its line with other text, the element goes in as it is.
    if (LineIndent(AText, APlace.Begin, closeIndent)) element = "  " + element + APlace.LineBreak + closeIndent;
  }
  // The bytes from Begin up to End are replaced; for an insertion they are equal and nothing is
  // removed.
  return AText.substr(0, APlace.Begin) + element + AText.substr(APlace.End);
}
