#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/gdi/gdi_types.h"

class CDC;
class QPrinter;

// How a true-size drawing is cut into printed pages. Pages are cut at whole device pixels of the
// printable area, so neighbouring pages join without a gap or an overlap.
namespace print {

// Counted in 64 bits: a mistyped size can ask for more pages than an int holds.
struct TileGrid {
    std::int64_t columns = 0;
    std::int64_t rows = 0;

    std::int64_t Pages() const { return columns * rows; }
};

// More pages than this are printed only when the user says so.
inline constexpr std::int64_t kPagesWithoutAsking = 100;

// Pages across and down for a drawing reaching extentX × extentY logical units (0.001 inch) on
// printerDC's printable area; none when either extent is 0 or less.
TileGrid CountTiles(int extentX, int extentY, CDC* printerDC);

// Device offset of page (from 1) of a grid with columns pages per band: bands run left to right,
// then down.
POINT TileOffset(std::int64_t page, std::int64_t columns, CDC* printerDC);

// Starts printer, asks countPages (on the printer's context) how many pages there are and runs
// them with drawPage (pages from 1). A printer asked for a page range keeps to it. More than
// kPagesWithoutAsking pages are printed only when the user agrees. False, with the job dropped
// and the user told why, when the printer cannot start or there is no page; false without a
// word when the user declines.
bool RunPages(QPrinter& printer, const std::function<std::int64_t(CDC*)>& countPages,
              const std::function<void(CDC*, std::int64_t page)>& drawPage, bool askFirst = true);

// The pages of a print, from 1.
struct PageRange {
    std::int64_t first = 1;
    std::int64_t last = 0;
};

// The counting and asking of RunPages on their own: the pages to print, or nothing when there is
// none (the user is told) or the user declines. With askFirst false, RunPages takes them as agreed
// and says nothing.
std::optional<PageRange> AgreePages(QPrinter& printer,
                                    const std::function<std::int64_t(CDC*)>& countPages);

// Whether the locale (a name such as "en_US.UTF-8") prints on Letter: the United States and the
// other countries of the Americas and the Philippines that use it. Every other locale, and one
// without a country ("C", "POSIX"), prints on A4.
bool LocaleUsesLetter(std::string_view locale);

// The locale the user's paper follows: LC_ALL, else LC_PAPER, else LANG, as the C library reads
// them.
std::string_view PaperLocale();

// Gives printer its own default paper, or the paper of the user's locale where no printer gives
// one (no printer at all, a PDF file, or a printer without a default page size).
void UsePrinterOrLocalePaper(QPrinter& printer);

}  // namespace print
