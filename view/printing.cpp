/*
 * Prints and previews the view, splitting drawings too large for one sheet into tiles. The print
 * namespace counts pages, settles the page range with the user and runs the page loop; the view
 * supplies two callbacks, one that counts and one that draws. A job runs OnPreparePrinting, then
 * OnBeginPrinting to count, then OnPrepareDC and OnDraw for each page, and finally OnEndPrinting.
 * CPrintInfo carries the page number and the tile columns from counting to drawing, so the count
 * has to come first.
 */
#include "view/printing.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "document/ostrand_doc.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/ui.h"
#include "view/cutting_summary.h"
#include "view/ostrand_view.h"
#include "view/print_info.h"

namespace print {

namespace {

// Matches MM_HIENGLISH, which OnPrepareDC sets: one logical unit is a thousandth of an inch.
// Changing one without the other would make the page count disagree with the drawing.
constexpr std::int64_t kUnitsPerInch = 1000;

constexpr const char* kNothingToPrint = "There is nothing to print in this view.";
constexpr const char* kPrinterNotStarted = "The printer could not be started. Nothing was printed.";

// Pages needed for extent logical units at dpi on pages of pagePixels.
std::int64_t PagesAcross(int extent, int dpi, int pagePixels) {
    if (extent <= 0 || dpi <= 0 || pagePixels <= 0) {
        return 0;
    }
    // Both sides are scaled by dpi and units per inch instead of divided, so nothing is lost
    // before rounding up. An extent of 12000 at 600 dpi on 4800 pixel pages gives 7200000 against
    // 4800000, hence 2 pages.
    const std::int64_t reach = std::int64_t{extent} * dpi;
    const std::int64_t page = std::int64_t{pagePixels} * kUnitsPerInch;
    return (reach + page - 1) / page;
}

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The countries that print on Letter rather than A4.
constexpr std::array<std::string_view, 14> kLetterCountries = {
    "BZ", "CA", "CL", "CO", "CR", "GT", "MX", "NI", "PA", "PH", "PR", "SV", "US", "VE"};

bool UserWantsPages(std::int64_t pages) {
    const std::string question = "This printout takes " + std::to_string(pages) +
                                 " pages.\nDo you want to print all of them?";
    return platform::CurrentUi().MessageBox(
               question, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

}  // namespace

TileGrid CountTiles(int extentX, int extentY, CDC* printerDC) {
    if (printerDC == nullptr) {
        return {};
    }
    const TileGrid grid{PagesAcross(extentX, printerDC->GetDeviceCaps(LOGPIXELSX),
                                    printerDC->GetDeviceCaps(HORZRES)),
                        PagesAcross(extentY, printerDC->GetDeviceCaps(LOGPIXELSY),
                                    printerDC->GetDeviceCaps(VERTRES))};
    // A drawing without extent in one direction has no pages at all, so the caller gets an empty
    // grid.
    if (grid.columns == 0 || grid.rows == 0) {
        return {};
    }
    return grid;
}

// Tiles run left to right, then down. With 3 columns, page 5 has index 4, which is column 1 of row
// 1: one page width across and one page height down. The guard on columns also prevents a division
// by zero.
POINT TileOffset(std::int64_t page, std::int64_t columns, CDC* printerDC) {
    if (printerDC == nullptr || page < 1 || columns < 1) {
        return {};
    }
    const std::int64_t index = page - 1;
    return POINT{ClampToInt((index % columns) * printerDC->GetDeviceCaps(HORZRES)),
                 ClampToInt((index / columns) * printerDC->GetDeviceCaps(VERTRES))};
}

std::optional<PageRange> AgreePages(QPrinter& printer,
                                    const std::function<std::int64_t(CDC*)>& countPages) {
    // Counted before the job starts, so a print without pages or one the user declines leaves
    // no blank sheet and no empty file behind.
    PageRange range{1, 0};
    if (std::unique_ptr<CDC> measure = platform::CreatePrinterMeasureDC(printer)) {
        range.last = countPages(measure.get());
    }
    // The chosen range is cut to the pages that exist: 8 to 12 of 10 pages becomes 8 to 10, while
    // starting at 12 leaves an empty range and the message below. An end before the start counts
    // as the start page alone.
    if (range.last >= 1 && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        range.first = std::max<std::int64_t>(range.first, printer.fromPage());
        range.last =
            std::min<std::int64_t>(range.last, std::max(printer.toPage(), printer.fromPage()));
    }
    if (range.last < range.first) {
        platform::CurrentUi().MessageBox(kNothingToPrint, platform::MB_ICONINFORMATION);
        return std::nullopt;
    }
    if (range.last - range.first + 1 > kPagesWithoutAsking &&
        !UserWantsPages(range.last - range.first + 1)) {
        return std::nullopt;
    }
    return range;
}

// With askFirst the range is agreed on a measuring context before the printer context is created,
// and that count stands. Without it no message is shown, the count is made on the printer context
// itself, and an empty range draws nothing yet returns true.
bool RunPages(QPrinter& printer, const std::function<std::int64_t(CDC*)>& countPages,
              const std::function<void(CDC*, std::int64_t page)>& drawPage, bool askFirst) {
    PageRange range{1, 0};
    if (askFirst) {
        const std::optional<PageRange> agreed = AgreePages(printer, countPages);
        if (!agreed) {
            return false;
        }
        range = *agreed;
    }
    std::unique_ptr<CDC> dc = platform::CreatePrinterDC(printer);
    if (!dc) {
        if (askFirst) {
            platform::CurrentUi().MessageBox(kPrinterNotStarted, platform::MB_ICONERROR);
        }
        return false;
    }
    if (!askFirst) {
        // The user agreed to these pages already (print preview redraws its pages whenever its
        // layout changes): count them again quietly on the printer itself.
        range.last = countPages(dc.get());
        if (range.last >= 1 && printer.printRange() == QPrinter::PageRange &&
            printer.fromPage() > 0) {
            range.first = std::max<std::int64_t>(1, printer.fromPage());
            range.last =
                std::min<std::int64_t>(range.last, std::max(printer.toPage(), printer.fromPage()));
        }
    }
    for (std::int64_t page = range.first; page <= range.last; ++page) {
        dc->StartPage();
        // Drawing changes the mapping mode and viewport origin; saving and restoring around each
        // page keeps them from reaching the next.
        dc->SaveDC();
        drawPage(dc.get(), page);
        dc->RestoreDC(-1);
        dc->EndPage();
    }
    return true;
}

// "en_US.UTF-8" is cut to "en_US" and then to "US", which is in the list. A locale without a
// country, such as "C", means A4.
bool LocaleUsesLetter(std::string_view locale) {
    // language[_COUNTRY][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) {
        return false;
    }
    const std::string_view country = locale.substr(underscore + 1);
    return std::find(kLetterCountries.begin(), kLetterCountries.end(), country) !=
           kLetterCountries.end();
}

// The first variable that is set and not empty wins, following the usual precedence of locale
// settings. The result points into the environment, so use it before the environment is changed.
std::string_view PaperLocale() {
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

// Only a real printer has a default paper to ask for; other output, or a printer reporting no
// valid size, takes the locale's paper.
void UsePrinterOrLocalePaper(QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QPageSize paper = QPrinterInfo::printerInfo(printer.printerName()).defaultPageSize();
        if (paper.isValid()) {
            printer.setPageSize(paper);
            return;
        }
    }
    printer.setPageSize(
        QPageSize(LocaleUsesLetter(PaperLocale()) ? QPageSize::Letter : QPageSize::A4));
}

}  // namespace print

// The paper is chosen only when the printer is created, so later choices in the print dialog last
// for the life of this object.
QPrinter& COstrandView::GetPrinter() {
    if (!m_pPrinter) {
        m_pPrinter = std::make_shared<QPrinter>(QPrinter::HighResolution);
        print::UsePrinterOrLocalePaper(*m_pPrinter);
    }
    return *m_pPrinter;
}

bool COstrandView::OnPreparePrinting(QPrinter& printer) {
    // Saved in every mode and before the dialog opens, so that OnEndPrinting can return to the
    // orientation from before the summary's turn.
    m_savedOrientation = static_cast<int>(printer.pageLayout().orientation());
    const COstrandDoc* doc = GetDocument();
    if (doc != nullptr && doc->m_nViewMode == VIEW_SUMMARY) {
        printer.setPageOrientation(QPageLayout::Landscape);
    }
    return true;
}

void COstrandView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    COstrandDoc* doc = GetDocument();
    std::int64_t pages = 0;
    if (doc != nullptr) {
        switch (doc->m_nViewMode) {
            case VIEW_SUMMARY: {
                SummaryViewState state;
                GetClientRect(&state.clientRect);
                state.m_dZoom = m_dZoom;
                pages = CountCuttingSummaryPages(pDC, doc, state);
                break;
            }
            case VIEW_SEGMENT:
            case VIEW_RING: {
                const print::TileGrid grid = print::CountTiles(m_nExtentX, m_nExtentY, pDC);
                // OnPrepareDC needs these columns to place each page, so they are stored along
                // with the count.
                pInfo->m_nTileColumns = grid.columns;
                pages = grid.Pages();
                break;
            }
            default:
                // The vessel, cutaway and photo are fitted to one page and record no extent.
                pages = 1;
                break;
        }
    }
    m_bLastPrintPage = false;
    m_nPrintPage = 0;
    pInfo->SetMaxPage(pages);
}

void COstrandView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    if (!pDC->IsPrinting() || pInfo == nullptr) {
        OnPrepareDC(pDC);
        return;
    }
    pDC->SetMapMode(MM_HIENGLISH);
    const COstrandDoc* doc = GetDocument();
    const int mode = doc != nullptr ? doc->m_nViewMode : VIEW_VESSEL;
    const std::int64_t page = std::max<std::int64_t>(pInfo->m_nCurPage, 1);
    POINT offset{};
    switch (mode) {
        case VIEW_SUMMARY:
            // The summary skips the rows of the earlier pages itself; it never has more pages
            // than rows.
            m_nPrintPage = print::ClampToInt(page);
            break;
        case VIEW_SEGMENT:
        case VIEW_RING:
            // Each page's drawing records its extent again: keep the grid that was counted.
            offset = print::TileOffset(page, pInfo->m_nTileColumns, pDC);
            break;
        default:
            offset.y = print::ClampToInt((page - 1) * pDC->GetDeviceCaps(VERTRES));
            break;
    }
    // The origin moves by the negative offset, in device pixels, so that the wanted tile lands on
    // the sheet. For page 5 of a 3 column grid with 4800 by 6600 pixel pages it is -4800, -6600.
    pDC->SetViewportOrg(-offset.x, -offset.y);
}

void COstrandView::OnEndPrinting(QPrinter& printer) {
    if (m_savedOrientation) {
        const COstrandDoc* doc = GetDocument();
        // Only the summary turned the printer; the other modes keep what the dialog chose.
        if (doc != nullptr && doc->m_nViewMode == VIEW_SUMMARY) {
            printer.setPageOrientation(static_cast<QPageLayout::Orientation>(*m_savedOrientation));
        }
    }
    // Emptying the saved value makes a further call leave the orientation alone.
    m_savedOrientation.reset();
    m_nPrintPage = 0;
    m_bLastPrintPage = false;
}

// Both callbacks share one info: counting fills in the pages and tile columns, drawing sets the
// current page and reads the columns back. OnPrepareDC must run before OnDraw, as it selects the
// page.
bool COstrandView::PrintPages(QPrinter& printer, bool askFirst) {
    CPrintInfo info;
    const bool printed = print::RunPages(
        printer,
        [this, &info](CDC* dc) {
            OnBeginPrinting(dc, &info);
            return info.GetMaxPage();
        },
        [this, &info](CDC* dc, std::int64_t page) {
            info.m_nCurPage = page;
            OnPrepareDC(dc, &info);
            OnDraw(dc);
        },
        askFirst);
    m_nPrintPage = 0;
    m_bLastPrintPage = false;
    return printed;
}

bool COstrandView::Print(QPrinter& printer) {
    return Print(printer, [](QPrinter&) { return true; });
}

bool COstrandView::Print(QPrinter& printer, const std::function<bool(QPrinter&)>& askUser) {
    if (!OnPreparePrinting(printer)) {
        return false;
    }
    // A cancelled dialog must not leave the printer turned for the next print.
    struct EndScope {
        COstrandView& view;
        QPrinter& printer;
        ~EndScope() { view.OnEndPrinting(printer); }
    } end{*this, printer};
    // An empty askUser counts as consent.
    if (askUser && !askUser(printer)) {
        return false;
    }
    return PrintPages(printer);
}

bool COstrandView::OnFilePrint() {
    return Print(GetPrinter(), [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    });
}

// Skips the dialog, but AgreePages still asks about a long printout.
bool COstrandView::OnFilePrintDirect() {
    return Print(GetPrinter());
}

void COstrandView::OnFilePrintPreview() {
    QPrinter& printer = GetPrinter();
    OnPreparePrinting(printer);
    // Asked once, before the preview opens: the preview draws its pages again at every change of
    // its layout.
    CPrintInfo info;
    if (!print::AgreePages(printer, [this, &info](CDC* dc) {
            OnBeginPrinting(dc, &info);
            return info.GetMaxPage();
        })) {
        // Nothing to show or the user declined: the orientation still has to be put back.
        OnEndPrinting(printer);
        return;
    }
    {
        QPrintPreviewDialog dialog(&printer, this);
        // Each repaint counts and draws with a fresh CPrintInfo inside PrintPages; the one above
        // serves only the question.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* target) { PrintPages(*target, false); });
        dialog.exec();
    }
    // Runs after the dialog is gone, so the preview keeps the turned page for as long as it is
    // open.
    OnEndPrinting(printer);
}
