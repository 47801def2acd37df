// Print Setup and printing from the command line.
//
// Faults guarded here: Print Setup was always greyed out, so the printer, paper and orientation
// could not be chosen before a print; and "/pt FILE PRINTER DRIVER PORT" printed on the default
// printer whatever printer it named.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "document/ostrand_doc.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/support/patience.h"
#include "tests/support/printed_pages.h"
#include "tests/support/ring_defaults.h"
#include "view/ostrand_view.h"
#include "view/printing.h"

namespace {

// Answers the modal dialogs that open, in order, each with its own step; a dialog that no step
// is left for is cancelled. Records the class of each dialog met.
class DialogScript {
public:
    using Step = std::function<void(QDialog&)>;

    explicit DialogScript(std::vector<Step> steps) : m_steps(std::move(steps)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
        m_timer.start();
    }

    std::vector<std::string> m_met;

private:
    void Check() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == m_last) {
            return;
        }
        m_last = dialog;
        m_met.push_back(dialog->metaObject()->className());
        if (m_next < m_steps.size()) {
            m_steps[m_next++](*dialog);
        } else {
            dialog->reject();
        }
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QPointer<QDialog> m_last;
    QTimer m_timer;
};

// Chooses a PDF file, the one printer every machine has, in the printer dialog.
void ChoosePdfFile(QDialog& dialog, const QString& pdf) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_TRUE(printers != nullptr && file != nullptr);
    printers->setCurrentIndex(printers->count() - 1);
    file->setText(pdf);
}

// The page size line of pdfinfo, e.g. "595.276 x 419.528 pts (A5)".
QString PdfPageSize(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QStringLiteral("Page size:"))) {
            return line.mid(10).trimmed();
        }
    }
    return {};
}

}  // namespace

class PrintSetup : public AppFixture {};

TEST_F(PrintSetup, ChoosesThePrinterAndPageThatTheNextPrintUses) {
    ASSERT_TRUE(Start());
    Frame().UpdateCommandUI();
    QAction* setup = Frame().Action(res::ID_FILE_PRINT_SETUP);
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->isEnabled());

    const QString pdf = QString::fromStdString(TempPath("setup.pdf"));
    QString title;
    QString okText;
    DialogScript script({
        // The printer: here a PDF file, the one printer every machine has.
        [&](QDialog& dialog) {
            title = dialog.windowTitle();
            if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
                okText = buttons->button(QDialogButtonBox::Ok)->text();
            }
            ChoosePdfFile(dialog, pdf);
            dialog.accept();
        },
        // The page: A5, landscape.
        [&](QDialog& dialog) {
            auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
            auto* landscape = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"));
            ASSERT_TRUE(sizes != nullptr && landscape != nullptr);
            const int a5 = sizes->findText(QStringLiteral("A5"), Qt::MatchStartsWith);
            ASSERT_GE(a5, 0);
            sizes->setCurrentIndex(a5);
            landscape->click();
            dialog.accept();
        },
        // The next print's own dialog starts from that choice.
        [&](QDialog& dialog) { dialog.accept(); },
    });
    setup->trigger();
    EXPECT_EQ(title, QStringLiteral("Print Setup"));
    EXPECT_EQ(okText, QStringLiteral("OK"));
    EXPECT_FALSE(QFile::exists(pdf));  // nothing printed by the set-up itself

    Frame().Action(res::ID_FILE_PRINT)->trigger();
    EXPECT_EQ(script.m_met,
              (std::vector<std::string>{"QPrintDialog", "QPageSetupDialog", "QPrintDialog"}));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString size = PdfPageSize(pdf);
    EXPECT_TRUE(size.contains(QStringLiteral("(A5)"))) << size.toStdString();
    const QStringList sides = size.split(' ');
    ASSERT_GE(sides.size(), 3);
    EXPECT_GT(sides[0].toDouble(), sides[2].toDouble()) << "landscape: " << size.toStdString();
}

TEST_F(PrintSetup, CancellingThePrinterDialogChangesNothing) {
    ASSERT_TRUE(Start());
    QPrinter& printer = Frame().GetActiveView()->GetPrinter();
    const QPageLayout before = printer.pageLayout();
    const QString name = printer.printerName();
    DialogScript script({[](QDialog& dialog) { dialog.reject(); }});
    Frame().Action(res::ID_FILE_PRINT_SETUP)->trigger();
    EXPECT_EQ(script.m_met, std::vector<std::string>{"QPrintDialog"});
    EXPECT_TRUE(printer.pageLayout().isEquivalentTo(before));
    EXPECT_EQ(printer.printerName(), name);
}

// The program itself, started as the desktop's Print action or a shell's print-to starts it,
// with a project it made and no printer of that name: it says so and ends with 1.
class CommandLinePrinting : public AppFixture {
protected:
    struct Run {
        int exitCode = -1;
        QString errors;
    };

    Run RunProgram(const QStringList& arguments) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = QString::fromStdString(TempPath("home"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TORNIVO_NO_DESKTOP_REGISTRATION"), QStringLiteral("1"));
        env.insert(QStringLiteral("TORNIVO_SIBLING_SOCKET"),
                   QString::fromStdString(TempPath("sibling.sock")));
        env.insert(QStringLiteral("TORNIVO_UNATTENDED"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TORNIVO_PROGRAM_PATH), arguments);
        Run run;
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the program did not end";
            return run;
        }
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        run.errors = QString::fromUtf8(program.readAllStandardError());
        return run;
    }

    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        m_nextFileName = TempPath("bowl.tvo");
        ASSERT_TRUE(m_app->DoSave());
        m_app.reset();
        m_project = QString::fromStdString(TempPath("bowl.tvo"));
    }

    QString m_project;
};

TEST_F(CommandLinePrinting, APrinterThatDoesNotExistIsNamedAndTheProgramEndsWithOne) {
    const QString missing = QStringLiteral("No Such Printer 7f3a");
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("/pt"), m_project, missing, QStringLiteral("driver"),
                      QStringLiteral("port")},
          QStringList{m_project, QStringLiteral("/pt"), missing}}) {
        const Run run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.errors.contains(m_project +
                                        QStringLiteral(" cannot be printed: there is no printer "
                                                       "named No Such Printer 7f3a.")))
            << run.errors.toStdString();
    }
}

// With no printer at all, "the default printer" would be a PDF file that nobody named: nothing
// is printed, so the program must not end as if it had been.
TEST_F(CommandLinePrinting, WithoutAnyPrinterPrintSaysSoAndEndsWithOne) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "this machine has printers; the print would go to one";
    }
    const Run run = RunProgram({QStringLiteral("--print"), m_project});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(m_project +
                                    QStringLiteral(" cannot be printed: no printer is set up.")))
        << run.errors.toStdString();
}

// The user's way to a tiled template: a project with a 14-inch platter ring opened as the
// desktop opens it, the ring template chosen in the shown window and File > Print to a PDF
// printer of A4 with 10 mm margins. Nothing is printed in any page's margins, and across the
// seam of the sheets trimmed and laid edge to edge the ring measures 14 inches between its flats
// within 0.1 mm.
//
// Fault guarded here: each page also printed the first 10 mm of the next tile in its margin.
TEST_F(PrintSetup, ATiledRingPrintedFromTheWindowKeepsOutOfTheMarginsAndJoinsTrue) {
    const std::string project = TempPath("platter.tvo");
    {
        COstrandDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        // The new project's one row becomes the platter ring.
        testsupport::RowValues values = testsupport::Defaults(res::IDS_RING_FLAT);
        values[2] = 14.0;  // outside diameter
        values[3] = 11.0;  // inside diameter
        ASSERT_NE(
            doc.SetRowValues(doc.GetFirstRow(), 1, res::IDS_RING_FLAT, values, nullptr, "Ash"),
            nullptr);
        ASSERT_TRUE(doc.OnSaveDocument(project));
    }
    ASSERT_TRUE(Start({QString::fromStdString(project)}));
    Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame(), testsupport::kPatienceMs));
    Frame().Action(res::ID_VIEW_RING)->trigger();
    COstrandView& view = *Frame().GetActiveView();
    view.viewport()->repaint();
    ASSERT_EQ(Doc().m_nViewMode, VIEW_RING);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("platter.pdf"));
    testsupport::MakeA4WithMargins(view.GetPrinter(), pdf, 1200);
    DialogScript script({[](QDialog& dialog) { dialog.accept(); }});
    Frame().Action(res::ID_FILE_PRINT)->trigger();
    EXPECT_EQ(script.m_met, std::vector<std::string>{"QPrintDialog"});

    const std::vector<QImage> pages = testsupport::PdfImages(dir, pdf, testsupport::kMmDpi);
    std::unique_ptr<CDC> measure = platform::CreatePrinterMeasureDC(view.GetPrinter());
    const print::TileGrid grid = print::CountTiles(view.m_nExtentX, view.m_nExtentY, measure.get());
    ASSERT_GT(grid.columns, 1);
    ASSERT_EQ(static_cast<std::int64_t>(pages.size()), grid.Pages());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(testsupport::InkOutside(pages[i], testsupport::kA4Printable), 0)
            << "page " << i + 1;
    }
    const int horzres = measure->GetDeviceCaps(HORZRES);
    const int vertres = measure->GetDeviceCaps(VERTRES);
    const QImage joined = testsupport::Stitch(
        pages, static_cast<int>(grid.columns), testsupport::kA4Printable.topLeft(),
        QSizeF(horzres * testsupport::kMmDpi / 1200.0, vertres * testsupport::kMmDpi / 1200.0));
    EXPECT_NEAR(testsupport::FlatToFlat(joined, testsupport::kMmDpi, joined.height()),
                14 * testsupport::kMmDpi, 0.1 / 25.4 * testsupport::kMmDpi);
}

// Sets an environment variable (or unsets it, for nothing) until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : m_name(name),
          m_saved(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                  : std::nullopt) {
        Set(value);
    }
    ~ScopedEnv() { Set(m_saved); }

private:
    void Set(const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(m_name, *value);
        } else {
            qunsetenv(m_name);
        }
    }

    const char* m_name;
    std::optional<QByteArray> m_saved;
};

// With no printer to give a paper, the user's locale chooses it: Letter in the United States,
// A4 in Germany, the same in Print Setup's page dialog, the print preview and the printed file.
//
// Fault guarded here: every print without a printer came out on A4, also in the United States.
TEST_F(PrintSetup, WithoutAPrinterThePaperIsTheLocales) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "this machine has printers; their paper comes first";
    }
    struct Case {
        const char* locale;
        QPageSize::PageSizeId paper;
        QString pdfPaper;
    };
    const Case cases[] = {{"en_US.UTF-8", QPageSize::Letter, QStringLiteral("(letter)")},
                          {"de_DE.UTF-8", QPageSize::A4, QStringLiteral("(A4)")}};
    const ScopedEnv all("LC_ALL", std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedEnv paper("LC_PAPER", QByteArray(c.locale));
        ASSERT_TRUE(Start());
        Frame().show();
        const QString pdf = QString::fromStdString(TempPath("paper.pdf"));
        QFile::remove(pdf);
        QString setupPaper;
        std::optional<QPageSize::PageSizeId> previewPaper;
        DialogScript script({
            // Print Setup: a PDF file as the printer, and the page dialog as it starts.
            [&](QDialog& dialog) {
                ChoosePdfFile(dialog, pdf);
                dialog.accept();
            },
            [&](QDialog& dialog) {
                if (auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
                    setupPaper = sizes->currentText();
                }
                dialog.accept();
            },
            [&](QDialog& dialog) {
                if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog)) {
                    previewPaper = preview->printer()->pageLayout().pageSize().id();
                }
                dialog.reject();
            },
            [&](QDialog& dialog) { dialog.accept(); },
        });
        Frame().Action(res::ID_FILE_PRINT_SETUP)->trigger();
        Frame().Action(res::ID_FILE_PRINT_PREVIEW)->trigger();
        Frame().Action(res::ID_FILE_PRINT)->trigger();
        EXPECT_EQ(script.m_met, (std::vector<std::string>{"QPrintDialog", "QPageSetupDialog",
                                                          "QPrintPreviewDialog", "QPrintDialog"}));
        EXPECT_TRUE(setupPaper.startsWith(QPageSize(c.paper).name())) << setupPaper.toStdString();
        EXPECT_EQ(previewPaper, c.paper);
        const QString printed = PdfPageSize(pdf);
        EXPECT_TRUE(printed.contains(c.pdfPaper)) << printed.toStdString();
        m_app.reset();
    }
}
