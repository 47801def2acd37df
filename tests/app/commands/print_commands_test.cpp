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
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "resources/command_ids.h"
#include "tests/app/app_fixture.h"
#include "view/ostrand_view.h"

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
            auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_TRUE(printers != nullptr && file != nullptr);
            printers->setCurrentIndex(printers->count() - 1);
            file->setText(pdf);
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
