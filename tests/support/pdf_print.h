#pragma once

// The view's pages printed to a PDF file, laid out as on the view's own printer, so that tests
// can read back what a sheet would carry.

#include <QPrinter>
#include <QString>
#include <string>

#include "view/ostrand_view.h"

namespace testsupport {

// The pages of the view's current mode as a PDF file at path; false when nothing was printed.
inline bool PrintToPdf(COstrandView& view, const std::string& path) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QString::fromStdString(path));
    pdf.setPageLayout(view.GetPrinter().pageLayout());
    return view.Print(pdf);
}

}  // namespace testsupport
