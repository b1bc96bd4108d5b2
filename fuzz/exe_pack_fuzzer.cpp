// Feeds arbitrary bytes to what the program packer and the unpacker read: the unpacker's
// decoder (a damaged download reaches it when the packed program starts), the program
// reader, and the reader of the unpacker's object file. The first byte picks the reader
// and, for the decoder, the literal and position bits. A damaged input may only make the
// decoder say so or the readers raise EExePackError; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "uExePack.Codec.h"
#include "uExePack.Image.h"
#include "uExePack.UnpackerCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 1) return 0;
  const uint8_t mode = AData[0];
  const std::vector<uint8_t> bytes(AData + 1, AData + ASize);
  if (mode < 0x80) {
    // The decoder: lc 0-4 with lc + lp <= 4, pb 0-4, output up to 64 KiB.
    const unsigned lc = mode % 5, lp = (mode / 5) % (5 - lc), pb = (mode / 25) % 5;
    std::vector<uint16_t> probs(ExePackProbabilities(lc + lp));
    std::vector<uint8_t> out(bytes.size() * 8 % 65536);
    ExePackDecode(lc, lp, pb, probs.data(), bytes.data(), static_cast<uint32_t>(bytes.size()), out.data(),
                  static_cast<uint32_t>(out.size()));
    ExePackBranches(out.data(), static_cast<uint32_t>(out.size()), 0);
    return 0;
  }
  try {
    if (mode & 1) {
      ReadUnpackerObject(bytes);
      return 0;
    }
    const TPeImage image = TPeImage::Parse(bytes);
    for (const TPeDataDirectory& directory : image.Directories)
      if (directory.Rva) image.ReadText(directory.Rva);
    image.Write();
  } catch (const EExePackError&) {
  }
  return 0;
}
