#include "app/commands/print_setup.h"

#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include "view/printing.h"

bool RunPrintSetup(QPrinter& printer, QWidget* parent) {
    QPrintDialog printerDialog(&printer, parent);
    printerDialog.setObjectName(QStringLiteral("PrintSetupPrinterDialog"));
    printerDialog.setWindowTitle(QStringLiteral("Print Setup"));
    // Only the choice of printer: pages and selection belong to each print.
    printerDialog.setOptions(QAbstractPrintDialog::PrintToFile);
    // Nothing is printed from here, whatever the dialog's own button says.
    if (auto* buttons = printerDialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(QStringLiteral("OK"));
        }
    }
    if (printerDialog.exec() != QDialog::Accepted) {
        return false;
    }
    QPageSetupDialog pageDialog(&printer, parent);
    pageDialog.setObjectName(QStringLiteral("PrintSetupPageDialog"));
    pageDialog.setWindowTitle(QStringLiteral("Page Setup"));
    pageDialog.exec();
    return true;
}

bool PrintsOnAPrinter(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}

bool SelectPrinter(QPrinter& printer, const std::string& name) {
    const QString printerName = QString::fromStdString(name);
    if (printerName.isEmpty() || QPrinterInfo::printerInfo(printerName).isNull()) {
        return false;
    }
    printer.setPrinterName(printerName);
    if (!PrintsOnAPrinter(printer) || printer.printerName() != printerName) {
        return false;
    }
    // A print sent to a named printer comes out on that printer's own paper.
    print::UsePrinterOrLocalePaper(printer);
    return true;
}
