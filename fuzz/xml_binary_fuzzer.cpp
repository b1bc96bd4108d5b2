// Fuzzes the binary XML reader: data that ends early raises "Stream read error", nesting
// deeper than the loaders accept raises the document error, nothing else escapes; what
// loads saves and loads again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "XMLFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  // The loader picks the binary form by its magic; give every input the magic.
  std::string bytes = "BXML";
  bytes.append(reinterpret_cast<const char*>(AData), ASize);
  if (ASize >= 4 && std::string(reinterpret_cast<const char*>(AData), 4) == "BXML") bytes.erase(0, 4);

  TZELXMLDocument doc;
  doc.SetValidation(ASize > 0 && (AData[0] & 1));
  try {
    LoadXML(doc, bytes);
  } catch (const EReadError&) {
    return 0;
  } catch (const EZELXMLDocument&) {
    return 0;
  }
  doc.SetValidation(false);
  ReadTypedValues(doc);
  CheckRoundTrips(doc);
  return 0;
}
