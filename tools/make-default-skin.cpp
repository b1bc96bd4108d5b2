// make-default-skin: writes the toolkit's default skin, the component description that the
// Windows program carries as the RCDATA resource "ZELDEFAULTSKIN".
//   make-default-skin OUTPUT [--bitmaps FOLDER]
// With --bitmaps, every texture is also written as a 32-bit bitmap file for inspection.
#include <cstdio>
#include <string>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Graphics.Bitmap.h"
#include "uSkinTool.Skin.h"
#include "uSkinTool.Textures.h"

int main(int argc, char** argv) {
  std::string output, bitmaps;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::puts("usage: make-default-skin OUTPUT [--bitmaps FOLDER]");
      return 0;
    }
    if (arg == "--bitmaps" && i + 1 < argc) {
      bitmaps = argv[++i];
    } else if (output.empty() && !arg.starts_with("--")) {
      output = arg;
    } else {
      std::fprintf(stderr, "make-default-skin: unexpected argument \"%s\"\n", arg.c_str());
      return 2;
    }
  }
  if (output.empty()) {
    std::fputs("usage: make-default-skin OUTPUT [--bitmaps FOLDER]\n", stderr);
    return 2;
  }
  try {
    TMemoryStream skin;
    MakeDefaultSkinDescription().SaveToStream(skin);
    skin.SaveToFile(Utf8ToU16(output));
    if (!bitmaps.empty()) {
      for (const auto& texture : MakeDefaultSkinTextures()) {
        TMemoryStream file;
        WriteBitmapFile(file, texture.Width, texture.Height, texture.Pixels.data());
        file.SaveToFile(Utf8ToU16(bitmaps) + u"/" + texture.Style + u"." + texture.Property + u".bmp");
      }
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "make-default-skin: %s\n", e.what());
    return 1;
  }
  return 0;
}
