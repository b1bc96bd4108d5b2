// Fuzzes the XML text reader: any bytes give a tree (the only refusal is nesting deeper
// than the loaders accept), whose typed values, copies and saved forms are then exercised.
#include <cstddef>
#include <cstdint>
#include <string>

#include "XMLFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TZELXMLDocument doc;
  doc.SetValidation(false);
  try {
    doc.LoadFromString(std::string(reinterpret_cast<const char*>(AData), ASize));
  } catch (const EZELXMLDocument&) {
    return 0;
  }
  ReadTypedValues(doc);
  CheckRoundTrips(doc);

  // The single-root rule on the same input.
  TZELXMLDocument strict;
  try {
    strict.LoadFromString(std::string(reinterpret_cast<const char*>(AData), ASize));
  } catch (const EZELXMLDocument&) {
  }
  return 0;
}
