#include "view/cutting_summary.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/quad.h"
#include "model/ring_types.h"
#include "model/segment_math.h"
#include "model/settings.h"
#include "model/texture_fill.h"
#include "platform/gdi/dc.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "view/csv_export.h"
#include "view/my_mem_dc.h"

namespace {

constexpr int kColumns = 13;
// Column titles; a line feed starts a new line of the title, and a hyphen before one joins the
// word again in the CSV header.
constexpr std::array<std::string_view, kColumns> kTitles = {
    "\nRow",
    "\n     Type     ",
    "\nSegs",
    "Board\nThick-\nness",
    "\nDia-\nmeter",
    "\nDia-\nmeter",
    "Seg\nEdge\nLength",
    "Vertical\nSpacer\nWidth",
    " Board \n Width ",
    "Economy\n   Board   \nLength",
    "Miter\nAngle",
    "Blade\nTilt\nAngle",
    "\nSlope",
};
// Column indices (0-based) that the drawing refers to by name.
constexpr int kTypeColumn = 1;
constexpr int kThicknessColumn = 3;

constexpr COLORREF kHeaderFill = RGB(96, 96, 96);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kNotesFill = RGB(240, 240, 240);

// What GetRowValue answers for a dimension the ring type does not have.
constexpr double kNotApplicable = 0.0001;
constexpr int kShadowSteps = 31;
constexpr std::string_view kDefaultPlanName = "My Plan";

std::string IntText(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// trunc() of a count into an int; values beyond the range saturate and NaN gives 0.
int TruncatedCount(double value) {
    if (!(value == value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// One numeric cell of a row; empty when the ring type has no such value.
struct Cell {
    bool filled = false;
    bool count = false;  // drawn and written as a whole number, without units
    double value = 0.0;
    int labelId = 0;
    std::string_view mark;  // drawn under the value

    static Cell Count(double v) { return {true, true, v, 0, {}}; }
    static Cell Value(double v, unsigned label, std::string_view mark = {}) {
        return {true, false, v, static_cast<int>(label), mark};
    }
};

// Columns 3 to 13 of a row.
std::array<Cell, kColumns> RowCells(const CRowCollection& row) {
    using namespace res;
    const std::uint16_t type = row.m_nType;
    const bool stave = type == IDS_RING_STAVE;
    const bool compound = type == IDS_RING_COMPOUND;
    const bool sloped = stave || compound;
    const auto value = [&row](unsigned label) { return COstrandDoc::GetRowValue(&row, label); };
    const double n = value(IDS_SEGMENTS);
    const double od = value(IDS_OUTSIDE_DIAMETER);
    const double id = value(IDS_INSIDE_DIAMETER);
    const double uod = value(IDS_UPPER_OUTSIDE_DIAMETER);
    const double lod = value(IDS_LOWER_OUTSIDE_DIAMETER);
    const double h = value(IDS_HEIGHT_OF_STAVE);
    const double s = value(IDS_DESIRED_COMPOUND_SLOPE);
    const double t = value(IDS_BOARD_THICKNESS);
    const double spacers = value(IDS_VERTICAL_SPACERS);
    const double openSpace = value(IDS_OUTSIDE_OPEN_SPACE);
    const double kerf = g_settings.m_dSawKerf;

    std::array<Cell, kColumns> cells{};
    if (RingTypeHasInput(type, IDS_SEGMENTS)) {
        cells[2] = Cell::Count(n);
    }
    cells[3] = Cell::Value(t, IDS_BOARD_THICKNESS);
    if (od != kNotApplicable) {
        cells[4] = Cell::Value(od, IDS_OUTSIDE_DIAMETER, sloped ? "\nuod" : "\nod");
    }
    if (id != kNotApplicable) {
        cells[5] = Cell::Value(id, IDS_INSIDE_DIAMETER, sloped ? "\nlod" : "\nid");
    }
    if (RingTypeHasOutput(type, IDS_SEGMENT_EDGE_LENGTH) && row.m_pSegment) {
        cells[6] = Cell::Value(
            std::max(row.m_pSegment->GetUpperEdgeLength(), row.m_pSegment->GetLowerEdgeLength()),
            IDS_SEGMENT_EDGE_LENGTH);
    }
    if (RingTypeHasInput(type, IDS_VERTICAL_SPACERS) || RingTypeHasInput(type, IDS_SPOKE_WIDTH)) {
        cells[7] = Cell::Value(spacers, IDS_VERTICAL_SPACERS);
    } else if (RingTypeHasInput(type, IDS_OUTSIDE_OPEN_SPACE)) {
        cells[7] = Cell::Value(openSpace, IDS_OUTSIDE_OPEN_SPACE);
    }
    if (RingTypeHasOutput(type, IDS_BOARD_WIDTH) || RingTypeHasOutput(type, IDS_VENEER_WIDTH) ||
        RingTypeHasOutput(type, IDS_SEGMENT_LENGTH)) {
        const double width = compound ? CalcCompoundBoardWidth(uod, lod, s, t)
                             : stave  ? CalcStaveLength(uod, lod, h)
                                      : CalcBoardWidth(n, od, id, openSpace);
        cells[8] = Cell::Value(width, IDS_BOARD_WIDTH);
    }
    if (RingTypeHasOutput(type, IDS_ECONOMY_BOARD_LENGTH) ||
        RingTypeHasOutput(type, IDS_VENEER_LENGTH)) {
        double length = 0.0;
        if (compound) {
            length = CalcCompoundEconomyBoardLength(n, uod, lod, s, kerf, spacers);
        } else if (stave) {
            length = CalcStaveBoardLength(n, h, kerf);
        } else if (type == IDS_RING_VENEER) {
            length = CalcEconomyBoardLength(n, od, id, kerf, 0, 0);
        } else {
            length = CalcEconomyBoardLength(n, od, id, kerf, spacers, openSpace);
        }
        cells[9] = Cell::Value(length, IDS_ECONOMY_BOARD_LENGTH);
    }
    if (RingTypeHasOutput(type, IDS_MITER_ANGLE)) {
        const double corner = compound ? CalcCompoundCornerAngle(n, s)
                              : stave  ? CalcCompoundCornerAngle(n, CalcSlope(uod, lod, h))
                                       : CalcCornerAngle(n, od, openSpace);
        cells[10] = Cell::Value(std::fabs(90.0 - corner), IDS_MITER_ANGLE);
    }
    if (RingTypeHasOutput(type, IDS_BLADE_TILT_ANGLE)) {
        const double slope = stave ? CalcSlope(uod, lod, h) : s;
        cells[11] =
            Cell::Value(90.0 - CalcBladeTiltComplement(uod, lod, slope, n), IDS_BLADE_TILT_ANGLE);
    }
    if (stave) {
        const double wall = std::fabs(90.0 - CalcSlope(uod, lod, h));
        if (wall != kNotApplicable) {
            cells[12] = Cell::Value(wall, IDS_SLOPE);
        }
    } else if (s != kNotApplicable) {
        cells[12] = Cell::Value(s, IDS_DESIRED_COMPOUND_SLOPE);
    }
    return cells;
}

// The type cell of the CSV: the ring type's caption and the ring's species.
std::string TypeText(const CRowCollection& row) {
    std::string text(res::LoadString(row.m_nType));
    const char* species = row.m_pSegment ? row.m_pSegment->GetSpecies() : nullptr;
    if (species != nullptr && *species != '\0') {
        text += ' ';
        text += species;
    }
    return text;
}

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Breaks a note that is too wide for one line into two: at the last white space of the longest
// start that fits maxWidth, or, when that start holds none, right after it, so no character is
// lost.
std::string BreakNote(const CDC& dc, std::string notes, int maxWidth) {
    // Where each character ends, so a cut never splits a UTF-8 sequence.
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= notes.size(); ++i) {
        if (i == notes.size() || !IsUtf8Continuation(notes[i])) {
            ends.push_back(i);
        }
    }
    // The longest start that fits: widths grow with the text, so search.
    std::size_t lo = 0;
    std::size_t hi = ends.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (dc.GetTextExtent(std::string_view(notes).substr(0, ends[mid - 1])).cx <= maxWidth) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    const std::size_t fits = lo > 0 ? ends[lo - 1] : 0;
    for (std::size_t i = fits; i > 0; --i) {
        if (IsWhiteSpace(notes[i - 1])) {
            notes[i - 1] = '\n';
            return notes;
        }
    }
    // No blank to break at: break after the part that fits (one character at the least).
    const std::size_t cut = std::max(fits, ends.empty() ? std::size_t{0} : ends.front());
    if (cut < notes.size()) {
        notes.insert(cut, 1, '\n');
    }
    return notes;
}

int WidestLine(const CDC& dc, std::string_view text) {
    int widest = 0;
    while (true) {
        const std::size_t lf = text.find('\n');
        const std::string_view line = text.substr(0, lf);
        if (!line.empty()) {
            widest = std::max(widest, dc.GetTextExtent(line).cx);
        }
        if (lf == std::string_view::npos) {
            return widest;
        }
        text.remove_prefix(lf + 1);
    }
}

RECT Rect(int left, int top, int right, int bottom) {
    return RECT{left, top, right, bottom};
}

// The four fonts of the summary at percent of their sizes: the title, the rows, the column titles
// (the rows' face in black) and the legend.
struct SummaryFonts {
    CFont title;
    CFont row;
    CFont bold;
    CFont legend;

    SummaryFonts(int percent, CDC* pDC) {
        title.CreatePointFont(Tenths(180, percent), "Arial", pDC);
        row.CreatePointFont(Tenths(120, percent), "Arial", pDC);
        LOGFONT heavy;
        row.GetLogFont(&heavy);
        heavy.lfWeight = FW_BLACK;
        bold.CreateFontIndirect(&heavy);
        legend.CreatePointFont(Tenths(80, percent), "Arial", pDC);
    }

    static int Tenths(int full, int percent) { return std::max(1, full * percent / 100); }
};

// What one line of the table shows: the row number, the type caption and the numeric cells as
// drawn (empty where the ring type has no such value).
struct RowTexts {
    std::string number;
    std::string_view caption;
    std::array<Cell, kColumns> cells;
    std::array<std::string, kColumns> texts;
};

RowTexts TextsOf(const CRowCollection& row, std::size_t number) {
    RowTexts line;
    line.number = IntText(static_cast<long long>(number));
    line.caption = res::LoadString(row.m_nType);
    line.cells = RowCells(row);
    for (int i = 2; i < kColumns; ++i) {
        const Cell& cell = line.cells[i];
        if (!cell.filled) {
            continue;
        }
        line.texts[i] = cell.count ? IntText(TruncatedCount(cell.value))
                                   : CDimension(cell.value).Format(cell.labelId);
        line.texts[i] += cell.mark;
    }
    return line;
}

// Each column's width: its widest title line in the bold font or its widest cell in the row
// font, so no number is ever cut, in any unit.
std::array<int, kColumns> ColumnWidths(CDC& dc, SummaryFonts& fonts,
                                       const std::vector<RowTexts>& lines) {
    std::array<int, kColumns> widths{};
    CFont* old = dc.SelectObject(&fonts.bold);
    for (int i = 0; i < kColumns; ++i) {
        widths[i] = WidestLine(dc, kTitles[i]);
    }
    dc.SelectObject(&fonts.row);
    for (const RowTexts& line : lines) {
        widths[0] = std::max(widths[0], dc.GetTextExtent(line.number).cx);
        widths[kTypeColumn] = std::max(widths[kTypeColumn], dc.GetTextExtent(line.caption).cx);
        for (int i = 2; i < kColumns; ++i) {
            widths[i] = std::max(widths[i], WidestLine(dc, line.texts[i]));
        }
    }
    dc.SelectObject(old);
    return widths;
}

// Right side of the last column for these widths, with the first column at kLeft.
constexpr int kLeft = 250;
constexpr int kColumnGap = 125;

int RightOf(const std::array<int, kColumns>& widths) {
    std::int64_t right = kLeft;
    for (int w : widths) {
        right += w;
    }
    right += std::int64_t{kColumnGap} * (kColumns - 1);
    return static_cast<int>(std::min<std::int64_t>(right, INT_MAX / 2));
}

// A font for notes that need two lines, small enough that both lines end above the row's
// bottom line.
std::unique_ptr<CFont> TwoLineNotesFont(CDC& dc, CFont& rowFont, int room) {
    LOGFONT lf;
    rowFont.GetLogFont(&lf);
    CFont* old = dc.GetCurrentFont();
    auto font = std::make_unique<CFont>();
    for (int percent = 100; percent > 10; percent -= 2) {
        font = std::make_unique<CFont>();
        LOGFONT smaller = lf;
        smaller.lfHeight = lf.lfHeight * percent / 100;
        if (smaller.lfHeight == 0) {
            smaller.lfHeight = lf.lfHeight < 0 ? -1 : 1;
        }
        font->CreateFontIndirect(&smaller);
        dc.SelectObject(font.get());
        const int h = dc.GetTextExtent("A").cy;
        dc.SelectObject(old);
        if (2 * h <= room) {
            break;
        }
    }
    return font;
}

}  // namespace

void DrawCuttingSummary(CDC* pDC, COstrandDoc* doc, bool bDraw, SummaryViewState& state,
                        std::string* csv) {
    if (pDC == nullptr || doc == nullptr) {
        return;
    }
    if (!bDraw) {
        csv = nullptr;
    }

    pDC->SetMapMode(MM_HIENGLISH);
    RECT client = state.clientRect;
    CBitmap* cached = state.getZoomBitmap ? state.getZoomBitmap(pDC) : nullptr;
    CMyMemDC memDC(pDC, &client, CMyMemDC::kFillWhite, state.m_dZoom, cached);
    CDC* dc = memDC.GetDrawingDC();

    const bool printing = pDC->IsPrinting();
    const int pageHeight = printing ? static_cast<int>(pDC->GetDeviceCaps(VERTSIZE) * 39.37) : 0;
    const int pageWidth = printing ? static_cast<int>(pDC->GetDeviceCaps(HORZSIZE) * 39.37) : 0;

    // The table lists the rows from the top of the vessel down.
    std::vector<const CRowCollection*> rows;
    for (const CRowCollection* row = doc->GetFirstRow(); row != nullptr; row = row->GetNext()) {
        rows.push_back(row);
    }
    std::reverse(rows.begin(), rows.end());
    std::vector<RowTexts> lines;
    lines.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        lines.push_back(TextsOf(*rows[i], rows.size() - i));
    }

    // Columns as wide as their widest cell. On paper a table wider than the page gets smaller
    // type rather than losing its right-hand columns; every page lays out every row the same
    // way, so the pages agree on what they hold.
    auto fonts = std::make_unique<SummaryFonts>(100, pDC);
    std::array<int, kColumns> widths = ColumnWidths(*dc, *fonts, lines);
    const auto tableWidth = [&widths] { return RightOf(widths) + 62 + kShadowSteps; };
    if (printing && pageWidth > 0 && tableWidth() > pageWidth) {
        const int fixed = RightOf(std::array<int, kColumns>{});
        const double text = std::max(RightOf(widths) - fixed, 1);
        int percent = static_cast<int>((pageWidth - 62 - kShadowSteps - fixed) * 100.0 / text);
        percent = std::clamp(percent, 10, 99);
        while (true) {
            fonts = std::make_unique<SummaryFonts>(percent, pDC);
            widths = ColumnWidths(*dc, *fonts, lines);
            if (tableWidth() <= pageWidth || percent <= 10) {
                break;
            }
            --percent;
        }
    }

    CFont* oldFont = dc->SelectObject(&fonts->title);

    const std::string_view summaryText = res::LoadString(res::IDS_CUTTING_SUMMARY);
    const int titleHeight = dc->GetTextExtent(summaryText).cy;
    const int yH = -532 - titleHeight;

    // Header, its columns and the CSV header line.
    std::array<int, kColumns> L{};
    std::array<int, kColumns> R{};
    L[0] = kLeft;
    dc->SelectObject(&fonts->bold);
    const COLORREF oldTextColor = dc->SetTextColor(kWhite);
    const int B = yH - 3 * dc->GetTextExtent("A").cy;
    for (int i = 0; i < kColumns; ++i) {
        R[i] = L[i] + widths[i];
        if (bDraw) {
            RECT fill = Rect(i == 0 ? L[i] : L[i] - 63, yH, R[i] + 62, B - 64);
            dc->FillSolidRect(&fill, kHeaderFill);
            RECT box = Rect(L[i], yH, R[i], B);
            dc->DrawText(kTitles[i], &box, DT_CENTER | DT_EXPANDTABS);
        }
        if (i + 1 < kColumns) {
            L[i + 1] = R[i] + kColumnGap;
        }
        WriteCsvCell(csv, kTitles[i], i > 0, true);
    }
    dc->SetTextColor(oldTextColor);
    dc->SetBkColor(kWhite);
    if (csv != nullptr) {
        *csv += "\r\n";
    }
    const int right = R[kColumns - 1];

    // Title line.
    dc->SelectObject(&fonts->title);
    const CPlan* plan = doc->GetCurrentPlan();
    std::string title(summaryText);
    title += ' ';
    title +=
        plan != nullptr && plan->m_strName != kDefaultPlanName ? plan->m_strName : doc->GetTitle();
    if (printing) {
        title += " Page.";
        title += IntText(state.m_nPrintPage);
    }
    if (bDraw) {
        RECT box = Rect(0, -500, right, -500 - dc->GetTextExtent(title).cy);
        dc->DrawText(title, &box, DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }

    dc->SelectObject(&fonts->row);
    const int lh = dc->GetTextExtent("A").cy;
    // A row whose top lies below this does not fit on the printed page.
    const int pageLimit = 4 * lh - pageHeight;

    // Printing: skip the rows of the earlier pages. Each page takes at least one row, even when
    // the page is too small for it, so the pages always come to an end.
    std::size_t next = 0;
    if (printing) {
        for (int page = 1; page < state.m_nPrintPage && next < rows.size(); ++page) {
            int y = B - 64;
            for (std::size_t onPage = 0; next < rows.size(); ++onPage, ++next) {
                if (onPage > 0 && y - 64 < pageLimit) {
                    break;
                }
                y -= 3 * lh;
            }
        }
    }
    const std::size_t first = next;

    // First pass: the numbers, the separator lines and the CSV lines.
    int y = B - 64;
    if (bDraw) {
        dc->MoveTo(L[0], y);
        dc->LineTo(right + 64, y);
    }
    for (; next < rows.size(); ++next) {
        const int yT = y - 64;
        if (printing && next > first && yT < pageLimit) {
            break;
        }
        const CRowCollection& row = *rows[next];
        if (bDraw) {
            const RowTexts& line = lines[next];
            RECT box = Rect(L[0] - 63, yT, R[0] + 63, yT - 3 * lh);
            dc->DrawText(line.number, &box, DT_CENTER | DT_VCENTER);
            WriteCsvCell(csv, line.number, false, false);
            WriteCsvCell(csv, TypeText(row), true, true);
            for (int i = 2; i < kColumns; ++i) {
                const Cell& cell = line.cells[i];
                if (!cell.filled) {
                    WriteCsvCell(csv, {}, true, false);
                    continue;
                }
                if (cell.count) {
                    WriteCsvCell(csv, IntText(TruncatedCount(cell.value)), true, false);
                } else {
                    WriteCsvNumber(csv, CDimension(cell.value), true, cell.labelId);
                }
                box = Rect(L[i] - 63, yT, R[i] + 63, yT - 3 * lh);
                dc->DrawText(line.texts[i], &box, DT_CENTER | DT_VCENTER);
            }
        }
        if (csv != nullptr) {
            *csv += "\r\n";
        }
        y = yT + 64 - 3 * lh;
        if (bDraw) {
            dc->MoveTo(L[0], y);
            dc->LineTo(right + 64, y);
        }
    }
    const bool reachedEnd = next == rows.size();
    const int yE = y;

    if (bDraw) {
        // Frame, column lines and the shadow.
        dc->MoveTo(L[0], yH);
        dc->LineTo(right + 62, yH);
        dc->MoveTo(L[0], yH);
        dc->LineTo(L[0], yE);
        for (int i = 0; i < kColumns; ++i) {
            dc->MoveTo(R[i] + 62, yH);
            dc->LineTo(R[i] + 62, yE);
        }
        if (g_settings.m_nDisplayQuality != 0) {
            for (int k = 1; k <= kShadowSteps; ++k) {
                dc->MoveTo(right + 62 + k, yH - k);
                dc->LineTo(right + 62 + k, yE - k);
                dc->MoveTo(L[0] + k, yE - k);
                dc->LineTo(right + 62 + k, yE - k);
            }
        }

        // Second pass: species samples, type captions, species names and notes.
        int T = B - 128;
        std::unique_ptr<CFont> notesFont;
        for (std::size_t r = first; r < next; ++r) {
            const CRowCollection& row = *rows[r];
            CSegment* segment = row.m_pSegment.get();
            const char* species = segment != nullptr ? segment->GetSpecies() : nullptr;
            // The line under this row: nothing written under it may cover it.
            const int rowBottom = T + 64 - 3 * lh;
            if (g_settings.m_nDisplayQuality != 0) {
                CQuad sample;
                sample.SetFromRect(
                    Rect(L[kTypeColumn] - 32, T + 32, R[kTypeColumn] + 32, T - 2 * lh - 63));
                dc->LPtoDP(sample.m_pts.data(), 4);
                const int oldMode = dc->SetMapMode(MM_TEXT);
                dc->DPtoLP(sample.m_pts.data(), 4);
                FillPolygonSpecies(dc, segment, species, sample, 0.5, 0.35, 0);
                dc->SetMapMode(oldMode);
            }

            const std::string_view caption = lines[r].caption;
            int w = dc->GetTextExtent(caption).cx;
            const int x = L[kTypeColumn] + (R[kTypeColumn] - L[kTypeColumn]) / 2 - w / 2;
            RECT box = Rect(x, T, x + w, T - lh);
            dc->FillSolidRect(&box, kWhite);
            dc->DrawText(caption, &box, DT_BOTTOM);
            T -= lh;

            if (species != nullptr && *species != '\0') {
                w = dc->GetTextExtent(species).cx;
                // A name wider than the space under the caption starts in the Row column.
                box = w > (R[kTypeColumn] - L[kTypeColumn]) + 64
                          ? Rect(L[0] + 63, T, L[0] + 63 + w, T - lh)
                          : Rect(L[kTypeColumn] - 32, T, R[kTypeColumn] + 32, T - lh);
                dc->DrawText(species, &box, DT_CENTER | DT_BOTTOM | DT_NOPREFIX);
            }

            const char* notes = row.GetNotes();
            if (notes != nullptr && *notes != '\0') {
                std::string text(notes);
                w = dc->GetTextExtent(text).cx;
                box = Rect(L[kThicknessColumn], T, L[kThicknessColumn] + w, T - lh);
                CFont* rowFont = nullptr;
                if (L[kThicknessColumn] + w > right) {
                    // Two lines in type small enough to end above the row's line.
                    if (!notesFont) {
                        notesFont = TwoLineNotesFont(*dc, fonts->row, T - rowBottom - 1);
                    }
                    rowFont = dc->SelectObject(notesFont.get());
                    box.bottom = T - 2 * dc->GetTextExtent("A").cy;
                    box.right = right;
                    text = BreakNote(*dc, std::move(text), right - L[kThicknessColumn]);
                }
                dc->FillSolidRect(&box, kNotesFill);
                dc->DrawText(text, &box, DT_BOTTOM | DT_NOPREFIX);
                if (rowFont != nullptr) {
                    dc->SelectObject(rowFont);
                }
            }
            T -= 2 * lh;
        }
    }

    // Legend, extents and scroll ranges.
    int D = yE;
    if (reachedEnd) {
        dc->SelectObject(&fonts->legend);
        const std::string_view legend = res::LoadString(res::IDS_SUMMARY_LEGEND);
        const int h8 = dc->GetTextExtent(legend).cy;
        RECT box = Rect(L[0], yE - 64, right, yE - 64 - h8);
        D = yE - 64 - h8;
        if (bDraw) {
            D += dc->DrawText(legend, &box, DT_LEFT | DT_TOP);
        }
    }
    state.m_nExtentY = 2 - D;
    state.m_nExtentX = right + 62;
    if (!printing) {
        state.m_bScrollRangesSet = true;
        state.m_nVScrollMax = -D;
        state.m_nHScrollMax = right + 62;
    }
    if (printing && reachedEnd) {
        state.m_bLastPrintPage = true;
    }
    dc->SelectObject(oldFont);
}

int CountCuttingSummaryPages(CDC* printerDC, COstrandDoc* doc, SummaryViewState& state) {
    state.m_bLastPrintPage = false;
    int pages = 0;
    if (printerDC != nullptr && doc != nullptr && printerDC->IsPrinting()) {
        // Every page holds a row, so the last page comes at the latest with the last row.
        const int most =
            std::max(doc->GetCurrentPlan() ? doc->GetCurrentPlan()->GetRowCount() : 0, 1);
        while (!state.m_bLastPrintPage && pages < most) {
            state.m_nPrintPage = ++pages;
            DrawCuttingSummary(printerDC, doc, false, state);
        }
    } else {
        pages = 1;
    }
    state.m_bLastPrintPage = false;
    state.m_nPrintPage = 0;
    return pages;
}

QImage RenderCuttingSummary(COstrandDoc& doc, int width, int height) {
    constexpr int kDpi = 96;
    if (width <= 0 || height <= 0) {
        // Lay the table out once to learn its size, with room for the frame's shadow.
        QImage probe(1, 1, QImage::Format_RGB32);
        SummaryViewState measure;
        if (auto dc = platform::CreateImageDC(probe, kDpi)) {
            DrawCuttingSummary(dc.get(), &doc, false, measure);
        }
        const auto pixels = [](int units) { return (units * kDpi + 999) / 1000; };
        if (width <= 0) {
            width = pixels(measure.m_nExtentX + kShadowSteps + 250);
        }
        if (height <= 0) {
            height = pixels(measure.m_nExtentY + kShadowSteps + 250);
        }
    }
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (auto dc = platform::CreateImageDC(image, kDpi)) {
        SummaryViewState state;
        state.clientRect = RECT{0, 0, image.width(), image.height()};
        DrawCuttingSummary(dc.get(), &doc, true, state);
    }
    return image;
}
