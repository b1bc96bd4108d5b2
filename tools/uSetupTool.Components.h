// The install script's Components against the files of a product: the files an entry names
// that neither package will hold, the product's files no entry names, and a Components list
// made from a product folder and written into the script's text.
#pragma once

#include <string>
#include <vector>

#include "ZEL.SysUtils.h"

class TInstallerScript;

// The script's text cannot take a Components list; the message says why.
class EComponentsError : public Exception {
public:
  using Exception::Exception;
};

struct TComponentsCheck {
  std::vector<std::u16string> Missing;  // file names of entries in neither package, in script order, each once
  std::vector<std::u16string> Unnamed;  // product members that no entry names, in the product's order
  std::vector<std::u16string> Shadows;  // product members named like a setup data member
};

// The setup program looks each entry's file up in the product package (AProduct, the
// members of setup.dat) and then in the setup data (ASetupData, the members of its "SETUP"
// resource), ignoring case: the check does the same for every entry, whatever its language
// family. A product member of a setup data member's name would be found in its place (the
// script, a language file, a picture), which the setup program refuses at its start.
TComponentsCheck CheckComponents(const TInstallerScript& AScript, const std::vector<std::u16string>& AProduct,
                                 const std::vector<std::u16string>& ASetupData);

// Where a script's text holds its Components element, or where a new one goes.
struct TComponentsPlace {
  size_t Begin = 0;       // the element's "<", or where a new one is inserted
  size_t End = 0;         // just after the element; Begin for an insertion
  std::string Indent;     // the indentation of the element's line
  std::string LineBreak;  // "\r\n" when the text uses it, else "\n"
  bool Insert = false;    // no element yet: a new one goes before the end of <product>
};

// Raises EComponentsError when the text has neither a Components nor a product element.
TComponentsPlace FindComponentsElement(const std::string& AText);

struct TComponentsList {
  std::string Element;                      // "<Components>" ... "</Components>", UTF-8
  size_t Added = 0;                         // entries made for members the script did not name
  size_t Kept = 0;                          // entries taken from the script
  std::vector<std::u16string> KeptMissing;  // file names of kept entries that the product lacks
};

// A list for the product's members, in their order: the script's own entries for a member
// (AScript may be null), as they are, else a new entry "$DEST\<member>" for it. The script's
// entries for files the product lacks are kept at the end, and reported. Entries sit on
// lines of their own, indented two spaces more than AIndent.
TComponentsList MakeComponentsList(const TInstallerScript* AScript, const std::vector<std::u16string>& AProduct,
                                   const std::string& AIndent, const std::string& ALineBreak);

// AText with the element at APlace replaced by (or, for an insertion, given) AElement.
std::string PutComponentsElement(const std::string& AText, const TComponentsPlace& APlace, const std::string& AElement);
