// An icon file (.ico) as a program's icon: each image becomes an icon resource (RT_ICON)
// and the file's directory an icon group (RT_GROUP_ICON) that lists them by number.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ZEL.SysUtils.h"

class TResourceTable;

// Not an icon file; the message says why.
class EIconFileError : public Exception {
public:
  using Exception::Exception;
};

struct TIconImage {
  uint8_t Width = 0;  // 0 stands for 256
  uint8_t Height = 0;
  uint8_t Colors = 0;
  uint16_t Planes = 0;
  uint16_t BitCount = 0;
  std::vector<uint8_t> Data;  // the image as the file holds it (a DIB or a PNG)
};

// The images of an icon file, in the file's order. Raises EIconFileError.
std::vector<TIconImage> ReadIconFile(std::span<const uint8_t> ABytes);

// Makes AImages the program's icon: the first icon group (the one Explorer shows) is
// replaced, keeping its name and language, together with the images only it lists; other
// groups and their images stay. A program without a group gets group 1 in U.S. English.
void ReplaceIcon(TResourceTable& ATable, const std::vector<TIconImage>& AImages);
