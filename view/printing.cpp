#include "view/printing.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cstdint>

#include "document/ostrand_doc.h"
#include "platform/qt/qpainter_dc.h"
#include "view/cutting_summary.h"
#include "view/ostrand_view.h"
#include "view/print_info.h"

namespace print {

namespace {

constexpr std::int64_t kUnitsPerInch = 1000;

// Pages needed for extent logical units at dpi on pages of pagePixels.
int PagesAcross(int extent, int dpi, int pagePixels) {
    if (extent <= 0 || dpi <= 0 || pagePixels <= 0) {
        return 0;
    }
    const std::int64_t reach = std::int64_t{extent} * dpi;
    const std::int64_t page = std::int64_t{pagePixels} * kUnitsPerInch;
    return static_cast<int>((reach + page - 1) / page);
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
    if (grid.columns == 0 || grid.rows == 0) {
        return {};
    }
    return grid;
}

POINT TileOffset(int page, int columns, CDC* printerDC) {
    if (printerDC == nullptr || page < 1 || columns < 1) {
        return {};
    }
    const int index = page - 1;
    return POINT{(index % columns) * printerDC->GetDeviceCaps(HORZRES),
                 (index / columns) * printerDC->GetDeviceCaps(VERTRES)};
}

bool RunPages(QPrinter& printer, const std::function<int(CDC*)>& countPages,
              const std::function<void(CDC*, int page)>& drawPage) {
    std::unique_ptr<CDC> dc = platform::CreatePrinterDC(printer);
    if (!dc) {
        return false;
    }
    int first = 1;
    int last = countPages(dc.get());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, std::max(printer.toPage(), printer.fromPage()));
    }
    if (last < first) {
        // No blank sheet for a drawing without pages.
        printer.abort();
        return false;
    }
    for (int page = first; page <= last; ++page) {
        dc->StartPage();
        dc->SaveDC();
        drawPage(dc.get(), page);
        dc->RestoreDC(-1);
        dc->EndPage();
    }
    return true;
}

}  // namespace print

QPrinter& COstrandView::GetPrinter() {
    if (!m_pPrinter) {
        m_pPrinter = std::make_shared<QPrinter>(QPrinter::HighResolution);
    }
    return *m_pPrinter;
}

bool COstrandView::OnPreparePrinting(QPrinter& printer) {
    m_savedOrientation = static_cast<int>(printer.pageLayout().orientation());
    const COstrandDoc* doc = GetDocument();
    if (doc != nullptr && doc->m_nViewMode == VIEW_SUMMARY) {
        printer.setPageOrientation(QPageLayout::Landscape);
    }
    return true;
}

void COstrandView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    COstrandDoc* doc = GetDocument();
    int pages = 0;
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
    const int page = std::max(pInfo->m_nCurPage, 1);
    POINT offset{};
    switch (mode) {
        case VIEW_SUMMARY:
            // The summary skips the rows of the earlier pages itself.
            m_nPrintPage = page;
            break;
        case VIEW_SEGMENT:
        case VIEW_RING:
            // Each page's drawing records its extent again: keep the grid that was counted.
            offset = print::TileOffset(page, pInfo->m_nTileColumns, pDC);
            break;
        default:
            offset.y = (page - 1) * pDC->GetDeviceCaps(VERTRES);
            break;
    }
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
    m_savedOrientation.reset();
    m_nPrintPage = 0;
    m_bLastPrintPage = false;
}

bool COstrandView::PrintPages(QPrinter& printer) {
    CPrintInfo info;
    const bool printed = print::RunPages(
        printer,
        [this, &info](CDC* dc) {
            OnBeginPrinting(dc, &info);
            return info.GetMaxPage();
        },
        [this, &info](CDC* dc, int page) {
            info.m_nCurPage = page;
            OnPrepareDC(dc, &info);
            OnDraw(dc);
        });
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
    if (askUser && !askUser(printer)) {
        return false;
    }
    return PrintPages(printer);
}

bool COstrandView::PrintToPdf(const std::string& path) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QString::fromStdString(path));
    pdf.setPageLayout(GetPrinter().pageLayout());
    return Print(pdf);
}

bool COstrandView::OnFilePrint() {
    return Print(GetPrinter(), [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    });
}

bool COstrandView::OnFilePrintDirect() {
    return Print(GetPrinter());
}

void COstrandView::OnFilePrintPreview() {
    QPrinter& printer = GetPrinter();
    OnPreparePrinting(printer);
    {
        QPrintPreviewDialog dialog(&printer, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* target) { PrintPages(*target); });
        dialog.exec();
    }
    OnEndPrinting(printer);
}
