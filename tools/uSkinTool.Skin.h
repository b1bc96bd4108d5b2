// The default skin as a stored component description: a TZELStyleSource named RootStyle
// with every colour, font and texture the toolkit's default look sets.
#pragma once

#include "ZEL.UI.Styles.Description.h"

TZELComponentDescription MakeDefaultSkinDescription();
