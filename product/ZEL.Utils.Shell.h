// Shell services of the product layer: special folders and shell links.
#pragma once

#include <string>

// The special folder with a trailing backslash; the temporary folder when the shell has
// none (an EOSError when even that fails).
std::u16string GetSpecialFolderPath(int ACsidl);
// Writes a link at ALinkFileName to the existing file ATarget; false on any failure.
bool CreateShellLink(const std::u16string& ALinkFileName, const std::u16string& ATarget);
// The target path of a link file, empty on any failure.
std::u16string GetShellLinkTarget(const std::u16string& ALinkFileName);
