#include "view/cutting_summary.h"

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
#include "model/ring_cutting.h"
#include "model/ring_types.h"
#include "model/row_value.h"
#include "model/settings.h"
#include "model/texture_fill.h"
#include "platform/gdi/dc.h"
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

constexpr std::string_view kDefaultPlanName = "My Plan";

// Geometry, in 0.001 inch with y up.
constexpr int kLeft = 250;       // left side of the first column
constexpr int kColumnGap = 125;  // from one column's text to the next one's
// A column's rule stands in the gap after its text; its cells and its header fill reach back
// across the gap before it, so the two halves make up the gap.
constexpr int kRuleOffset = kColumnGap / 2;
constexpr int kCellOverhang = kColumnGap - kRuleOffset;
// Room between a line across the table and the text below it. The lines across also run this
// far past the last column's text, just beyond its rule.
constexpr int kLineGap = 64;
constexpr int kTitleTop = -500;
// The header starts this far below the top of the title, one title height further down.
constexpr int kTitleToHeader = 32;
// A species sample reaches this far beyond the Type column on both sides.
constexpr int kSampleMargin = 32;
// A printer reports its page in millimetres.
constexpr double kThousandthsPerMillimetre = 39.37;
constexpr int kShadowSteps = 31;  // the frame's shadow, one unit a step

std::string IntText(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A count as the summary writes it: nothing when the ring has none.
std::string CountText(double count) {
    return std::isfinite(count) ? IntText(Trunc<long long>(count)) : std::string();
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

// Columns 3 to 13 of a row: its inputs and what the ring's cutting data answers.
std::array<Cell, kColumns> RowCells(const CRowCollection& row) {
    using namespace res;
    const std::uint16_t type = row.m_nType;
    const bool stave = type == IDS_RING_STAVE;
    const bool sloped = stave || type == IDS_RING_COMPOUND;
    const auto value = [&row](unsigned label) { return COstrandDoc::GetRowValue(&row, label); };
    const double od = value(IDS_OUTSIDE_DIAMETER);
    const double id = value(IDS_INSIDE_DIAMETER);
    const RingCutting cut = ComputeRingCutting(row, g_settings);

    std::array<Cell, kColumns> cells{};
    if (RingTypeHasInput(type, IDS_SEGMENTS)) {
        cells[2] = Cell::Count(cut.segmentCount);
    }
    cells[3] = Cell::Value(value(IDS_BOARD_THICKNESS), IDS_BOARD_THICKNESS);
    if (od != kNotApplicable) {
        cells[4] = Cell::Value(od, IDS_OUTSIDE_DIAMETER, sloped ? "\nuod" : "\nod");
    }
    if (id != kNotApplicable) {
        cells[5] = Cell::Value(id, IDS_INSIDE_DIAMETER, sloped ? "\nlod" : "\nid");
    }
    if (RingTypeHasOutput(type, IDS_SEGMENT_EDGE_LENGTH) && row.m_pSegment) {
        cells[6] = Cell::Value(cut.segmentEdgeLength, IDS_SEGMENT_EDGE_LENGTH);
    }
    if (RingTypeHasInput(type, IDS_VERTICAL_SPACERS) || RingTypeHasInput(type, IDS_SPOKE_WIDTH)) {
        cells[7] = Cell::Value(value(IDS_VERTICAL_SPACERS), IDS_VERTICAL_SPACERS);
    } else if (RingTypeHasInput(type, IDS_OUTSIDE_OPEN_SPACE)) {
        cells[7] = Cell::Value(value(IDS_OUTSIDE_OPEN_SPACE), IDS_OUTSIDE_OPEN_SPACE);
    }
    if (RingTypeHasOutput(type, IDS_BOARD_WIDTH) || RingTypeHasOutput(type, IDS_VENEER_WIDTH) ||
        RingTypeHasOutput(type, IDS_SEGMENT_LENGTH)) {
        cells[8] = Cell::Value(cut.boardWidth, IDS_BOARD_WIDTH);
    }
    if (RingTypeHasOutput(type, IDS_ECONOMY_BOARD_LENGTH) ||
        RingTypeHasOutput(type, IDS_VENEER_LENGTH)) {
        cells[9] = Cell::Value(cut.boardLength, IDS_ECONOMY_BOARD_LENGTH);
    }
    if (RingTypeHasOutput(type, IDS_MITER_ANGLE)) {
        cells[10] = Cell::Value(cut.miterAngle, IDS_MITER_ANGLE);
    }
    if (RingTypeHasOutput(type, IDS_BLADE_TILT_ANGLE)) {
        cells[11] = Cell::Value(cut.bladeTiltAngle, IDS_BLADE_TILT_ANGLE);
    }
    // A Stave shows how far its wall leans, a Compound the slope the turner asked for.
    if (stave) {
        if (cut.slope != kNotApplicable) {
            cells[12] = Cell::Value(cut.slope, IDS_SLOPE);
        }
    } else if (type == IDS_RING_COMPOUND) {
        cells[12] = Cell::Value(cut.wallSlope, IDS_DESIRED_COMPOUND_SLOPE);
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
    // The end of the character that byte at - 1 belongs to, so a cut never splits a UTF-8
    // sequence. The search runs over bytes, with no table of character ends: a note may hold
    // millions.
    auto characterEnd = [&notes](std::size_t at) {
        while (at < notes.size() && IsUtf8Continuation(notes[at])) {
            ++at;
        }
        return at;
    };
    // The longest start that fits: widths grow with the text, so search.
    std::size_t lo = 0;
    std::size_t hi = notes.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (dc.GetTextExtent(std::string_view(notes).substr(0, characterEnd(mid))).cx <= maxWidth) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    const std::size_t fits = lo > 0 ? characterEnd(lo) : 0;
    for (std::size_t i = fits; i > 0; --i) {
        if (IsWhiteSpace(notes[i - 1])) {
            notes[i - 1] = '\n';
            return notes;
        }
    }
    // No blank to break at: break after the part that fits (one character at the least).
    const std::size_t cut = std::max(fits, characterEnd(std::min<std::size_t>(1, notes.size())));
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
    const CRowCollection* row = nullptr;
    std::string number;
    std::string_view caption;
    std::array<Cell, kColumns> cells;
    std::array<std::string, kColumns> texts;
};

RowTexts TextsOf(const CRowCollection& row, std::size_t number) {
    RowTexts line;
    line.row = &row;
    line.number = IntText(static_cast<long long>(number));
    line.caption = res::LoadString(row.m_nType);
    line.cells = RowCells(row);
    for (int i = 2; i < kColumns; ++i) {
        const Cell& cell = line.cells[i];
        if (!cell.filled) {
            continue;
        }
        line.texts[i] =
            cell.count ? CountText(cell.value) : CDimension(cell.value).Format(cell.labelId);
        line.texts[i] += cell.mark;
    }
    return line;
}

// The lines of the current plan from the top of the vessel down: what the screen, the printer
// and the CSV all show. Needs no surface.
std::vector<RowTexts> RowTextsOf(const COstrandDoc& doc) {
    std::vector<const CRowCollection*> rows;
    for (const CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
        rows.push_back(row);
    }
    std::reverse(rows.begin(), rows.end());
    std::vector<RowTexts> lines;
    lines.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        lines.push_back(TextsOf(*rows[i], rows.size() - i));
    }
    return lines;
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
int RightOf(const std::array<int, kColumns>& widths) {
    std::int64_t right = kLeft;
    for (int w : widths) {
        right += w;
    }
    right += std::int64_t{kColumnGap} * (kColumns - 1);
    return static_cast<int>(std::min<std::int64_t>(right, INT_MAX / 2));
}

// The summary laid out for one surface and, on a printer, one page: fonts, columns, title and
// the rows the page holds. The screen and the printer draw from it.
struct SummaryLayout {
    std::vector<RowTexts> lines;
    std::unique_ptr<SummaryFonts> fonts;
    std::array<int, kColumns> L{};  // left and right side of each column's text
    std::array<int, kColumns> R{};
    int right = 0;  // right side of the last column
    std::string title;
    int yH = 0;             // top of the header
    int B = 0;              // bottom of the column titles
    int lh = 0;             // height of a line in the row font
    std::size_t first = 0;  // the lines this page holds: first up to (not including) end
    std::size_t end = 0;
    int yE = 0;  // the line under the last row on the page
    bool reachedEnd() const { return end == lines.size(); }
};

// Columns as wide as their widest cell. On paper a table wider than the page gets smaller type
// rather than losing its right-hand columns; every page lays out every row the same way, so
// the pages agree on what they hold.
void LayOutColumns(CDC* pDC, CDC& dc, SummaryLayout& layout) {
    const bool printing = pDC->IsPrinting();
    const int pageWidth =
        printing ? static_cast<int>(pDC->GetDeviceCaps(HORZSIZE) * kThousandthsPerMillimetre) : 0;
    layout.fonts = std::make_unique<SummaryFonts>(100, pDC);
    std::array<int, kColumns> widths = ColumnWidths(dc, *layout.fonts, layout.lines);
    const auto tableWidth = [&widths] { return RightOf(widths) + kRuleOffset + kShadowSteps; };
    if (printing && pageWidth > 0 && tableWidth() > pageWidth) {
        const int fixed = RightOf(std::array<int, kColumns>{});
        const double text = std::max(RightOf(widths) - fixed, 1);
        int percent =
            static_cast<int>((pageWidth - kRuleOffset - kShadowSteps - fixed) * 100.0 / text);
        percent = std::clamp(percent, 10, 99);
        while (true) {
            layout.fonts = std::make_unique<SummaryFonts>(percent, pDC);
            widths = ColumnWidths(dc, *layout.fonts, layout.lines);
            if (tableWidth() <= pageWidth || percent <= 10) {
                break;
            }
            --percent;
        }
    }
    layout.L[0] = kLeft;
    for (int i = 0; i < kColumns; ++i) {
        layout.R[i] = layout.L[i] + widths[i];
        if (i + 1 < kColumns) {
            layout.L[i + 1] = layout.R[i] + kColumnGap;
        }
    }
    layout.right = layout.R[kColumns - 1];
}

// The rows of page printPage, from 1; on screen all of them. Each page takes at least one row,
// even when the page is too small for it, so the pages always come to an end.
void LayOutPage(CDC* pDC, int printPage, SummaryLayout& layout) {
    const bool printing = pDC->IsPrinting();
    const int pageHeight =
        printing ? static_cast<int>(pDC->GetDeviceCaps(VERTSIZE) * kThousandthsPerMillimetre) : 0;
    // A row whose top lies below this does not fit on the printed page.
    const int pageLimit = 4 * layout.lh - pageHeight;
    const std::size_t count = layout.lines.size();
    std::size_t next = 0;
    // The rows from next on that fit one page, with the line under the last of them.
    const auto fill = [&](std::size_t from, int& y) {
        y = layout.B - kLineGap;
        for (next = from; next < count; ++next) {
            if (printing && next > from && y - kLineGap < pageLimit) {
                break;
            }
            y -= 3 * layout.lh;
        }
    };
    int y = 0;
    if (printing) {
        for (int page = 1; page < printPage && next < count; ++page) {
            fill(next, y);
        }
    }
    layout.first = next;
    fill(next, y);
    layout.end = next;
    layout.yE = y;
}

SummaryLayout LayOutCuttingSummary(CDC* pDC, CDC& dc, COstrandDoc& doc, int printPage) {
    SummaryLayout layout;
    layout.lines = RowTextsOf(doc);
    LayOutColumns(pDC, dc, layout);

    CFont* oldFont = dc.SelectObject(&layout.fonts->title);
    const std::string_view summaryText = res::LoadString(res::IDS_CUTTING_SUMMARY);
    layout.yH = kTitleTop - kTitleToHeader - dc.GetTextExtent(summaryText).cy;
    const CPlan* plan = doc.GetCurrentPlan();
    layout.title = summaryText;
    layout.title += ' ';
    layout.title +=
        plan != nullptr && plan->m_strName != kDefaultPlanName ? plan->m_strName : doc.GetTitle();
    if (pDC->IsPrinting()) {
        layout.title += " Page.";
        layout.title += IntText(printPage);
    }
    dc.SelectObject(&layout.fonts->bold);
    layout.B = layout.yH - 3 * dc.GetTextExtent("A").cy;
    dc.SelectObject(&layout.fonts->row);
    layout.lh = dc.GetTextExtent("A").cy;
    dc.SelectObject(oldFont);

    LayOutPage(pDC, printPage, layout);
    return layout;
}

void DrawHeader(CDC& dc, const SummaryLayout& layout) {
    const auto& L = layout.L;
    const auto& R = layout.R;
    dc.SelectObject(&layout.fonts->bold);
    const COLORREF oldTextColor = dc.SetTextColor(kWhite);
    for (int i = 0; i < kColumns; ++i) {
        RECT fill = Rect(i == 0 ? L[i] : L[i] - kCellOverhang, layout.yH, R[i] + kRuleOffset,
                         layout.B - kLineGap);
        dc.FillSolidRect(&fill, kHeaderFill);
        RECT box = Rect(L[i], layout.yH, R[i], layout.B);
        dc.DrawText(kTitles[i], &box, DT_CENTER | DT_EXPANDTABS);
    }
    dc.SetTextColor(oldTextColor);
    dc.SetBkColor(kWhite);

    dc.SelectObject(&layout.fonts->title);
    RECT box = Rect(0, kTitleTop, layout.right, kTitleTop - dc.GetTextExtent(layout.title).cy);
    dc.DrawText(layout.title, &box, DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

// The first pass: the numbers and the lines between the rows.
void DrawRowNumbers(CDC& dc, const SummaryLayout& layout) {
    const auto& L = layout.L;
    const auto& R = layout.R;
    const int lh = layout.lh;
    dc.SelectObject(&layout.fonts->row);
    int y = layout.B - kLineGap;
    dc.MoveTo(L[0], y);
    dc.LineTo(layout.right + kLineGap, y);
    for (std::size_t r = layout.first; r < layout.end; ++r) {
        const RowTexts& line = layout.lines[r];
        const int yT = y - kLineGap;
        RECT box = Rect(L[0] - kCellOverhang, yT, R[0] + kCellOverhang, yT - 3 * lh);
        dc.DrawText(line.number, &box, DT_CENTER | DT_VCENTER);
        for (int i = 2; i < kColumns; ++i) {
            if (!line.cells[i].filled) {
                continue;
            }
            box = Rect(L[i] - kCellOverhang, yT, R[i] + kCellOverhang, yT - 3 * lh);
            dc.DrawText(line.texts[i], &box, DT_CENTER | DT_VCENTER);
        }
        y = yT + kLineGap - 3 * lh;
        dc.MoveTo(L[0], y);
        dc.LineTo(layout.right + kLineGap, y);
    }
}

// The frame, the column rules and the shadow.
void DrawFrame(CDC& dc, const SummaryLayout& layout) {
    const int left = layout.L[0];
    const int frameRight = layout.right + kRuleOffset;
    const int yH = layout.yH;
    const int yE = layout.yE;
    dc.MoveTo(left, yH);
    dc.LineTo(frameRight, yH);
    dc.MoveTo(left, yH);
    dc.LineTo(left, yE);
    for (int i = 0; i < kColumns; ++i) {
        dc.MoveTo(layout.R[i] + kRuleOffset, yH);
        dc.LineTo(layout.R[i] + kRuleOffset, yE);
    }
    if (g_settings.m_nDisplayQuality != 0) {
        for (int k = 1; k <= kShadowSteps; ++k) {
            dc.MoveTo(frameRight + k, yH - k);
            dc.LineTo(frameRight + k, yE - k);
            dc.MoveTo(left + k, yE - k);
            dc.LineTo(frameRight + k, yE - k);
        }
    }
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

// The second pass: species samples, type captions, species names and notes, in the row font
// that the first pass left selected.
void DrawRowCaptions(CDC& dc, const SummaryLayout& layout) {
    const auto& L = layout.L;
    const auto& R = layout.R;
    const int lh = layout.lh;
    const int right = layout.right;
    int T = layout.B - 2 * kLineGap;
    std::unique_ptr<CFont> notesFont;
    for (std::size_t r = layout.first; r < layout.end; ++r) {
        const CRowCollection& row = *layout.lines[r].row;
        CSegment* segment = row.m_pSegment.get();
        const char* species = segment != nullptr ? segment->GetSpecies() : nullptr;
        // The line under this row: nothing written under it may cover it.
        const int rowBottom = T + kLineGap - 3 * lh;
        if (g_settings.m_nDisplayQuality != 0) {
            CQuad sample;
            sample.SetFromRect(Rect(L[kTypeColumn] - kSampleMargin, T + kSampleMargin,
                                    R[kTypeColumn] + kSampleMargin, T - 2 * lh - kCellOverhang));
            dc.LPtoDP(sample.m_pts.data(), 4);
            const int oldMode = dc.SetMapMode(MM_TEXT);
            dc.DPtoLP(sample.m_pts.data(), 4);
            FillPolygonSpecies(&dc, segment, species, sample, 0.5, 0.35, 0);
            dc.SetMapMode(oldMode);
        }

        const std::string_view caption = layout.lines[r].caption;
        int w = dc.GetTextExtent(caption).cx;
        const int x = L[kTypeColumn] + (R[kTypeColumn] - L[kTypeColumn]) / 2 - w / 2;
        RECT box = Rect(x, T, x + w, T - lh);
        dc.FillSolidRect(&box, kWhite);
        dc.DrawText(caption, &box, DT_BOTTOM);
        T -= lh;

        if (species != nullptr && *species != '\0') {
            w = dc.GetTextExtent(species).cx;
            // A name wider than the space under the caption starts in the Row column.
            box = w > (R[kTypeColumn] - L[kTypeColumn]) + 2 * kSampleMargin
                      ? Rect(L[0] + kCellOverhang, T, L[0] + kCellOverhang + w, T - lh)
                      : Rect(L[kTypeColumn] - kSampleMargin, T, R[kTypeColumn] + kSampleMargin,
                             T - lh);
            dc.DrawText(species, &box, DT_CENTER | DT_BOTTOM | DT_NOPREFIX);
        }

        const char* notes = row.GetNotes();
        if (notes != nullptr && *notes != '\0') {
            std::string text(notes);
            w = dc.GetTextExtent(text).cx;
            box = Rect(L[kThicknessColumn], T, L[kThicknessColumn] + w, T - lh);
            CFont* rowFont = nullptr;
            if (L[kThicknessColumn] + w > right) {
                // Two lines in type small enough to end above the row's line.
                if (!notesFont) {
                    notesFont = TwoLineNotesFont(dc, layout.fonts->row, T - rowBottom - 1);
                }
                rowFont = dc.SelectObject(notesFont.get());
                box.bottom = T - 2 * dc.GetTextExtent("A").cy;
                box.right = right;
                text = BreakNote(dc, std::move(text), right - L[kThicknessColumn]);
            }
            dc.FillSolidRect(&box, kNotesFill);
            dc.DrawText(text, &box, DT_BOTTOM | DT_NOPREFIX);
            if (rowFont != nullptr) {
                dc.SelectObject(rowFont);
            }
        }
        T -= 2 * lh;
    }
}

}  // namespace

void DrawCuttingSummary(CDC* pDC, COstrandDoc* doc, bool bDraw, SummaryViewState& state) {
    if (pDC == nullptr || doc == nullptr) {
        return;
    }

    pDC->SetMapMode(MM_HIENGLISH);
    RECT client = state.clientRect;
    CBitmap* cached = state.getZoomBitmap ? state.getZoomBitmap(pDC) : nullptr;
    CMyMemDC memDC(pDC, &client, CMyMemDC::kFillWhite, state.m_dZoom, cached);
    CDC* dc = memDC.GetDrawingDC();
    const bool printing = pDC->IsPrinting();

    const SummaryLayout layout = LayOutCuttingSummary(pDC, *dc, *doc, state.m_nPrintPage);
    CFont* oldFont = dc->GetCurrentFont();
    if (bDraw) {
        DrawHeader(*dc, layout);
        DrawRowNumbers(*dc, layout);
        DrawFrame(*dc, layout);
        DrawRowCaptions(*dc, layout);
    }

    // Legend, extents and scroll ranges.
    int D = layout.yE;
    if (layout.reachedEnd()) {
        dc->SelectObject(&layout.fonts->legend);
        const std::string_view legend = res::LoadString(res::IDS_SUMMARY_LEGEND);
        const int h8 = dc->GetTextExtent(legend).cy;
        RECT box = Rect(layout.L[0], layout.yE - kLineGap, layout.right, layout.yE - kLineGap - h8);
        D = layout.yE - kLineGap - h8;
        if (bDraw) {
            D += dc->DrawText(legend, &box, DT_LEFT | DT_TOP);
        }
    }
    state.m_nExtentY = 2 - D;
    state.m_nExtentX = layout.right + kRuleOffset;
    if (!printing) {
        state.m_bScrollRangesSet = true;
        state.m_nVScrollMax = -D;
        state.m_nHScrollMax = layout.right + kRuleOffset;
    }
    if (printing && layout.reachedEnd()) {
        state.m_bLastPrintPage = true;
    }
    dc->SelectObject(oldFont);
}

std::string CuttingSummaryCsv(const COstrandDoc& doc) {
    std::string csv;
    for (int i = 0; i < kColumns; ++i) {
        WriteCsvCell(&csv, kTitles[i], i > 0, true);
    }
    csv += "\r\n";
    for (const RowTexts& line : RowTextsOf(doc)) {
        WriteCsvCell(&csv, line.number, false, false);
        WriteCsvCell(&csv, TypeText(*line.row), true, true);
        for (int i = 2; i < kColumns; ++i) {
            const Cell& cell = line.cells[i];
            if (!cell.filled) {
                WriteCsvCell(&csv, {}, true, false);
            } else if (cell.count) {
                WriteCsvCell(&csv, CountText(cell.value), true, false);
            } else {
                WriteCsvNumber(&csv, CDimension(cell.value), true, cell.labelId);
            }
        }
        csv += "\r\n";
    }
    return csv;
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
