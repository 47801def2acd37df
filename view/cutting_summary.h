#pragma once

#include <functional>
#include <string>

#include "platform/gdi/gdi_types.h"

class CBitmap;
class CDC;
class COstrandDoc;

// What the cutting summary reads from the view and hands back to it. The view copies its fields
// in before the call and takes the results back after it.
struct SummaryViewState {
    // ---- Read ----
    RECT clientRect{};  // the view's client rectangle, device pixels
    double m_dZoom = 1.0;
    // The view's cached off-screen bitmap for the target at the current zoom (GetZoomBitmap);
    // empty or null for none.
    std::function<CBitmap*(CDC*)> getZoomBitmap;
    int m_nPrintPage = 0;  // page being printed or counted, from 1

    // ---- Written ----
    int m_nExtentX = 0;             // right edge of the table's frame, logical units
    int m_nExtentY = 0;             // depth of the table with its legend, logical units
    bool m_bLastPrintPage = false;  // set (never cleared) when a printed page holds the last row
    // On screen only: the scroll ranges are 0 to these, both bars to be redrawn.
    bool m_bScrollRangesSet = false;
    int m_nVScrollMax = 0;
    int m_nHScrollMax = 0;
};

// The cutting summary of doc's current plan on pDC (display mode 3): a title, a header of
// thirteen columns and one line per row from the top of the vessel down, with species samples,
// notes, a frame with its shadow and a legend, at true size (0.001 inch units, y up), through
// the view's off-screen surface and zoom. On a printer only the rows of page m_nPrintPage are
// laid out, and every page holds at least one row, so counting the pages always ends. With
// bDraw false nothing is drawn: only the extents and the last-page flag are worked out.
void DrawCuttingSummary(CDC* pDC, COstrandDoc* doc, bool bDraw, SummaryViewState& state);

// The same table as comma-separated values, from the same row texts, without drawing: the
// header line and one line per row, cells as the table shows them (numbers in decimal inches
// or millimetres), lines ended by CR LF.
std::string CuttingSummaryCsv(const COstrandDoc& doc);

// The number of printed pages of the summary on a printer context: lays out page 1, 2, ...
// without drawing until one holds the last row. Leaves m_nPrintPage 0 and m_bLastPrintPage
// false, as printing expects before its first page.
int CountCuttingSummaryPages(CDC* printerDC, COstrandDoc* doc, SummaryViewState& state);
