#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "view/export_prompt.h"

namespace platform {
class Archive;
}

// The vessel's wall section as an exchange file for the sibling shape designer: the profile
// runs from the base on the axis up the inside, across the rim and down the outside to the
// outer base corner, in integer units with y growing downwards and the base at 950; the vessel
// fits within 1600 units of diameter and 900 of height.

// Profile units per inch for the document's current plan: 1600 across its widest diameter or
// 900 up its height, whichever is smaller, and at least 2. A plan without width or height is
// sized by the other measure alone.
double ExchangeProfileScale(const COstrandDoc& doc);

// The 2n + 3 nodes of the current plan's n rows; none for a plan without rows.
std::vector<PROFILENODE> BuildExchangeProfile(const COstrandDoc& doc);

// The exchange file: its magic text, the node count, 12 curve steps and the nodes (x, y, 0,
// anchor).
void WriteExchangeFile(platform::Archive& ar, const std::vector<PROFILENODE>& nodes);

// The export command: asks for a file, then writes the current plan's profile to it with the
// safe save, or straight into a named pipe or device the user chose. Nothing is written for a
// plan without rows. A file that cannot be made is reported as "Open failed"; a failed write
// leaves an existing file as it was. True when written.
bool ExportVoluteform(const COstrandDoc* doc, ExportPrompt& prompt);
