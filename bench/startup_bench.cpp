// The program's start-up with the sample project, until its window has painted once, beside a
// bare Qt main window of the same build (docks, a form, menus, toolbar, status bar) doing the
// same. Only the ratio of the two says anything: the bare window is the floor Qt itself sets.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "app/ostrand_app.h"
#include "platform/memory_registry.h"
#include "platform/qt/image_file_qt.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/texture_library.h"
#include "platform/ui.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Lets the window system's show and resize events through, then paints the whole window.
void PaintOnce(QWidget& window) {
    QCoreApplication::processEvents();
    QPixmap picture = window.grab();
    benchmark::DoNotOptimize(picture.cacheKey());
}

// One start of the program with the sample project until painted: the seconds it took, or an
// error text when it did not come up cleanly. The program is closed again untimed.
struct StartResult {
    double seconds = 0;
    std::string error;
};

StartResult StartTornivoOnce() {
    // A fresh store each time, as on a first start: no recent files, default settings.
    platform::MemoryRegistry store;
    platform::ScriptedUi ui;
    platform::ScopedUi scopedUi(ui);
    StartResult result;
    Clock::time_point start = Clock::now();
    auto app = std::make_unique<COstrandApp>(store);
    if (!app->InitInstance({QStringLiteral(TORNIVO_SAMPLE_PROJECT)}) ||
        app->GetMainWnd() == nullptr) {
        result.error = "the program did not start";
        return result;
    }
    PaintOnce(*app->GetMainWnd());
    result.seconds = Seconds(start);
    if (!ui.Messages().empty()) {
        result.error = "the program said: " + ui.Messages().front().text;
    }
    app.reset();
    QCoreApplication::processEvents();
    return result;
}

void TornivoStartup(benchmark::State& state) {
    for (auto _ : state) {
        StartResult result = StartTornivoOnce();
        if (!result.error.empty()) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        state.SetIterationTime(result.seconds);
    }
}

// About as many fields as the program's left panel holds.
QWidget* MakeForm() {
    auto* form = new QWidget;
    auto* layout = new QFormLayout(form);
    for (int i = 0; i < 5; ++i) {
        layout->addRow(QStringLiteral("Diameter %1").arg(i), new QDoubleSpinBox);
        layout->addRow(QStringLiteral("Segments %1").arg(i), new QSpinBox);
        auto* choice = new QComboBox;
        choice->addItems({QStringLiteral("Inches"), QStringLiteral("Millimeters")});
        layout->addRow(QStringLiteral("Units %1").arg(i), choice);
        layout->addRow(new QCheckBox(QStringLiteral("Option %1").arg(i)));
    }
    return form;
}

// One bare window built, shown and painted: the seconds it took; it is closed again untimed.
double BareWindowOnce() {
    Clock::time_point start = Clock::now();
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Bare"));
    for (const char* title : {"&File", "&Edit", "&View", "&Help"}) {
        QMenu* menu = window->menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 8; ++i) {
            menu->addAction(QStringLiteral("Item %1").arg(i));
        }
    }
    QToolBar* toolbar = window->addToolBar(QStringLiteral("Standard"));
    for (int i = 0; i < 12; ++i) {
        toolbar->addAction(QStringLiteral("T%1").arg(i));
    }
    auto* left = new QDockWidget(QStringLiteral("Dimensions"), window.get());
    left->setWidget(MakeForm());
    window->addDockWidget(Qt::LeftDockWidgetArea, left);
    auto* right = new QDockWidget(QStringLiteral("Help"), window.get());
    right->setWidget(new QLabel(QStringLiteral("Help text")));
    window->addDockWidget(Qt::RightDockWidgetArea, right);
    window->setCentralWidget(new QLabel(QStringLiteral("View")));
    window->statusBar()->showMessage(QStringLiteral("Ready"));
    window->showMaximized();
    PaintOnce(*window);
    const double seconds = Seconds(start);
    window.reset();
    QCoreApplication::processEvents();
    return seconds;
}

void BareMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        state.SetIterationTime(BareWindowOnce());
    }
}

BENCHMARK(TornivoStartup)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BareMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's mean time for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> m_times;
};

// The offscreen platform warns of every window it cannot size-hint; that is no news here.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("propagateSizeHints"))) {
        qt_message_output(type, context, message);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(QuietHandler);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromLatin1(COstrandApp::kAppName));
    platform::InstallQtImageFileLoader();
    platform::InstallScreenDevice();
    platform::SetTextureLibraryPath(TORNIVO_TEXTURE_LIBRARY);

    // The first of each pays the one-off costs: Qt's fonts and style for the bare window,
    // then the program's own (its texture library, its bitmaps) for the program.
    const double firstBare = BareWindowOnce();
    const StartResult firstStart = StartTornivoOnce();
    std::printf("First start: bare window %.1f ms, then the program %.1f ms%s%s\n\n",
                firstBare * 1e3, firstStart.seconds * 1e3, firstStart.error.empty() ? "" : " - ",
                firstStart.error.c_str());

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto program = reporter.m_times.find("TornivoStartup");
    auto bare = reporter.m_times.find("BareMainWindow");
    if (program == reporter.m_times.end() || bare == reporter.m_times.end() || bare->second <= 0) {
        return 0;
    }
    const double ratio = program->second / bare->second;
    std::printf("\nStart-up with the sample project against a bare main window: %.2fx (%s 2x)\n",
                ratio, ratio <= 2.0 ? "within" : "over");
    return 0;
}
