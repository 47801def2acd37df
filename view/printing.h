#pragma once

#include <functional>

#include "platform/gdi/gdi_types.h"

class CDC;
class QPrinter;

// How a true-size drawing is cut into printed pages. Pages are cut at whole device pixels of the
// printable area, so neighbouring pages join without a gap or an overlap.
namespace print {

struct TileGrid {
    int columns = 0;
    int rows = 0;

    int Pages() const { return columns * rows; }
};

// Pages across and down for a drawing reaching extentX × extentY logical units (0.001 inch) on
// printerDC's printable area; none when either extent is 0 or less.
TileGrid CountTiles(int extentX, int extentY, CDC* printerDC);

// Device offset of page (from 1) of a grid with columns pages per band: bands run left to right,
// then down.
POINT TileOffset(int page, int columns, CDC* printerDC);

// Starts printer, asks countPages (on the printer's context) how many pages there are and runs
// them with drawPage (pages from 1). A printer asked for a page range keeps to it. False, with
// the job dropped, when the printer cannot start or there is no page.
bool RunPages(QPrinter& printer, const std::function<int(CDC*)>& countPages,
              const std::function<void(CDC*, int page)>& drawPage);

}  // namespace print
