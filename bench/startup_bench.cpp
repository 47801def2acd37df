// The program's start-up with the sample project, until its design view has painted, beside a
// bare Qt main window of the same build (docks, a form, menus, toolbar, status bar) doing the
// same. Only the ratio of the two says anything: the bare window is the floor Qt itself sets.
//
// Two measures. A start is a new process, as when a person opens a project: this program runs
// itself again with --start=tornivo or --start=bare and times it from spawn to exit; the child
// exits the moment its window has painted. A repeat start builds and paints the window again in
// this process, where Qt, the fonts and the libraries are warm, so only the windows' own work
// is left.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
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
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/frame/main_frame.h"
#include "app/startup/ostrand_app.h"
#include "bench/bench_support.h"
#include "platform/memory_registry.h"
#include "platform/qt/image_file_qt.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/texture_library.h"
#include "platform/ui.h"
#include "view/ostrand_view.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Notes the first paint of a widget that shows a window's content. It watches the whole
// application from before the window is made, since a start may already paint while it runs.
class PaintWatch : public QObject {
public:
    using Test = std::function<bool(QObject*)>;

    explicit PaintWatch(Test isContent) : m_isContent(std::move(isContent)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Lets the window system's show, resize and expose events through until the content has
    // painted, as it does when a person starts the program: false when it never did. The first
    // paint is what a start costs; painting the window again (say, by grabbing it) would
    // measure a repaint as well.
    bool UntilPainted() {
        const Clock::time_point start = Clock::now();
        while (!m_painted && Seconds(start) < 10) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return m_painted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted && m_isContent(watched)) {
            m_painted = true;
        }
        return false;
    }

private:
    Test m_isContent;
    bool m_painted = false;
};

// One start of the program with the sample project until painted: the seconds it took, or an
// error text when it did not come up cleanly. The program is closed again untimed.
struct StartResult {
    double seconds = 0;
    // Processor time spent on it, which other work on the machine changes far less.
    double cpuSeconds = 0;
    std::string error;
};

StartResult StartTornivoOnce(bool close = true) {
    // A fresh store each time, as on a first start: no recent files, default settings.
    platform::MemoryRegistry store;
    platform::ScriptedUi ui;
    platform::ScopedUi scopedUi(ui);
    StartResult result;
    Clock::time_point start = Clock::now();
    const double cpuStart = bench::CpuSeconds();
    // The design view paints on its scroll area's viewport.
    PaintWatch watch([](QObject* widget) {
        return widget->parent() != nullptr &&
               qobject_cast<COstrandView*>(widget->parent()) != nullptr;
    });
    auto app = std::make_unique<COstrandApp>(store);
    if (!app->InitInstance({QStringLiteral(TORNIVO_SAMPLE_PROJECT)}) ||
        app->GetMainWnd() == nullptr) {
        result.error = "the program did not start";
        return result;
    }
    if (!watch.UntilPainted()) {
        result.error = "the design view was never painted";
        return result;
    }
    result.seconds = Seconds(start);
    result.cpuSeconds = bench::CpuSeconds() - cpuStart;
    if (!ui.Messages().empty()) {
        result.error = "the program said: " + ui.Messages().front().text;
    }
    if (!close) {
        (void)app.release();  // the process ends at once; closing is no part of a start
        return result;
    }
    app.reset();
    QCoreApplication::processEvents();
    return result;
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

// About what the program's project panel holds: a tree of a project's items and its options.
QWidget* MakeProjectPanel() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QPushButton(QStringLiteral("Fit")));
    for (int i = 0; i < 2; ++i) {
        layout->addWidget(new QCheckBox(QStringLiteral("Option %1").arg(i)));
        layout->addWidget(new QSpinBox);
    }
    auto* choice = new QComboBox;
    choice->addItems({QStringLiteral("Walnut"), QStringLiteral("Maple")});
    layout->addWidget(choice);
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QRadioButton(QStringLiteral("Mode %1").arg(i)));
    }
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    for (const char* category : {"Plans", "Supporting Files", "Photos", "Credits"}) {
        auto* item = new QTreeWidgetItem(tree, {QString::fromLatin1(category)});
        new QTreeWidgetItem(item, {QStringLiteral("Item")});
    }
    tree->expandAll();
    layout->addWidget(tree);
    return panel;
}

// One bare window built, shown and painted: the seconds it took, or an error text when it never
// painted; it is closed again untimed.
StartResult BareWindowOnce(bool close = true) {
    const QString content = QStringLiteral("View");
    PaintWatch watch([&](QObject* widget) { return widget->objectName() == content; });
    Clock::time_point start = Clock::now();
    const double cpuStart = bench::CpuSeconds();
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
    auto* project = new QDockWidget(QStringLiteral("Project"), window.get());
    project->setWidget(MakeProjectPanel());
    window->addDockWidget(Qt::RightDockWidgetArea, project);
    auto* view = new QLabel(content);
    view->setObjectName(content);
    window->setCentralWidget(view);
    window->statusBar()->showMessage(QStringLiteral("Ready"));
    window->showMaximized();
    StartResult result;
    if (watch.UntilPainted()) {
        result.seconds = Seconds(start);
        result.cpuSeconds = bench::CpuSeconds() - cpuStart;
    } else {
        result.error = "the bare window was never painted";
    }
    if (!close) {
        (void)window.release();
        return result;
    }
    window.reset();
    QCoreApplication::processEvents();
    return result;
}

// This program's own path, to run it again as a child.
std::string SelfPath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// A start that takes longer than this has hung.
constexpr double kStartTimeoutSeconds = 60;

// Spawns this program with --start=<which> and waits for it: the seconds from spawn to exit, or
// an error text when the child failed.
StartResult SpawnStart(const char* which) {
    static const std::string self = SelfPath();
    const std::string arg = std::string("--start=") + which;
    char* const argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(arg.c_str()), nullptr};
    StartResult result;
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ) != 0) {
        result.error = "cannot start " + self;
        return result;
    }
    int status = 0;
    rusage usage{};
    if (!bench::WaitForChild(child, kStartTimeoutSeconds, &status, &usage)) {
        result.error = std::string("the ") + which + " start did not end within " +
                       std::to_string(static_cast<int>(kStartTimeoutSeconds)) + " s";
        return result;
    }
    result.seconds = Seconds(start);
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error = std::string("the ") + which + " start failed";
    }
    return result;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The program's start and the bare window's in turns, each pair in the other order from the
// last, so that the load of a shared machine falls on both alike. The iteration time is the
// program's; the counters carry the bare window's median and the ratio of the two medians, which
// one slow start of either does not move.
template <typename Start>
void SideBySide(benchmark::State& state, Start start) {
    std::vector<double> program;
    std::vector<double> bare;
    std::vector<double> programCpu;
    std::vector<double> bareCpu;
    bool bareFirst = false;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool isBare = (k == 0) == bareFirst;
            const StartResult result = start(isBare);
            if (!result.error.empty()) {
                state.SkipWithError(result.error.c_str());
                return;
            }
            (isBare ? bare : program).push_back(result.seconds);
            (isBare ? bareCpu : programCpu).push_back(result.cpuSeconds);
        }
        bareFirst = !bareFirst;
        state.SetIterationTime(program.back());
    }
    const auto ratio = [](const std::vector<double>& of, const std::vector<double>& to) {
        const double floor = Median(to);
        return floor > 0 ? Median(of) / floor : 0.0;
    };
    state.counters["bare_ms"] = Median(bare) * 1e3;
    state.counters["ratio"] = ratio(program, bare);
    state.counters["cpu_ratio"] = ratio(programCpu, bareCpu);
}

// A start in a new process, as when a person opens a project.
void ProcessStart(benchmark::State& state) {
    SideBySide(state, [](bool bare) { return SpawnStart(bare ? "bare" : "tornivo"); });
}

// A repeat start in this warm process: only the windows' own work is left.
void RepeatStart(benchmark::State& state) {
    SideBySide(state, [](bool bare) { return bare ? BareWindowOnce() : StartTornivoOnce(); });
}

void Starts(benchmark::internal::Benchmark* benchmark, int iterations) {
    bench::ManualMilliseconds(benchmark);
    if (!bench::SmokeRun()) {
        benchmark->Iterations(iterations);
    }
}

BENCHMARK(ProcessStart)->Apply([](auto* benchmark) { Starts(benchmark, 30); });
BENCHMARK(RepeatStart)->Apply([](auto* benchmark) { Starts(benchmark, 100); });

// Prints as usual and keeps each benchmark's ratios.
class RatioReporter : public bench::Reporter {
public:
    struct Ratios {
        double clock = 0;
        double cpu = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        bench::Reporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto clock = run.counters.find("ratio");
            const auto cpu = run.counters.find("cpu_ratio");
            // With repetitions, the median of their ratios.
            if (!run.error_occurred && clock != run.counters.end() && cpu != run.counters.end() &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")) {
                m_ratios[run.run_name.function_name] = {clock->second, cpu->second};
            }
        }
    }
    std::map<std::string, Ratios> m_ratios;
};

// The offscreen platform warns of every window it cannot size-hint; that is no news here.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("propagateSizeHints"))) {
        qt_message_output(type, context, message);
    }
}

// What the program's own main sets up before its application object starts.
void SetUpLikeTheProgram() {
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromLatin1(COstrandApp::kAppName));
    platform::InstallQtImageFileLoader();
    platform::InstallScreenDevice();
    platform::SetTextureLibraryPath(TORNIVO_TEXTURE_LIBRARY);
}

// A child's one start: exits 0 once the window has painted, 1 when it did not start cleanly.
[[noreturn]] void ChildStart(std::string_view which, int argc, char** argv) {
    QApplication application(argc, argv);
    SetUpLikeTheProgram();
    bool started = false;
    if (which == "tornivo") {
        started = StartTornivoOnce(false).error.empty();
    } else if (which == "bare") {
        started = BareWindowOnce(false).error.empty();
    }
    std::fflush(nullptr);
    std::_Exit(started ? 0 : 1);
}

// The clock's ratio is the measure; the processor time's, which the load of a shared machine
// hardly moves, is printed beside it.
void PrintRatio(const RatioReporter& reporter, const char* what, const char* benchmark,
                double limit) {
    const auto ratios = reporter.m_ratios.find(benchmark);
    if (ratios == reporter.m_ratios.end() || ratios->second.clock <= 0) {
        return;
    }
    const double ratio = ratios->second.clock;
    std::printf(
        "%s with the sample project against a bare main window: %.2fx (%s %.1fx; processor "
        "time %.2fx)\n",
        what, ratio, ratio <= limit ? "within" : "over", limit, ratios->second.cpu);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(QuietHandler);
    // Each start listens for the sibling programs: on a socket of this run's own (the children
    // inherit it), never on that of a Tornivo the developer has open, in a folder of its own as
    // the program's usual runtime folder is.
    std::string ownFolder;
    if (qEnvironmentVariableIsEmpty("TORNIVO_SIBLING_SOCKET")) {
        char folder[] = "/tmp/tornivo-bench-XXXXXX";
        if (::mkdtemp(folder) != nullptr) {
            ownFolder = folder;
            qputenv("TORNIVO_SIBLING_SOCKET", QByteArray(folder) + "/sibling.sock");
        }
    }
    if (argc == 2 && std::string_view(argv[1]).starts_with("--start=")) {
        ChildStart(std::string_view(argv[1]).substr(8), argc, argv);
    }
    QApplication application(argc, argv);
    SetUpLikeTheProgram();

    // The first of each in this process pays the one-off costs: Qt's fonts and style for the
    // bare window, then the program's own for the program; the repeat starts come after.
    const StartResult firstBare = BareWindowOnce();
    const StartResult firstStart = StartTornivoOnce();
    std::printf(
        "First start in this process: bare window %.1f ms, then the program %.1f ms%s%s\n\n",
        firstBare.seconds * 1e3, firstStart.seconds * 1e3, firstStart.error.empty() ? "" : " - ",
        firstStart.error.c_str());

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (!bench::SmokeRun()) {
        std::printf("\n");
        PrintRatio(reporter, "Start in a new process", "ProcessStart", 1.5);
        PrintRatio(reporter, "Repeat start in a warm process", "RepeatStart", 2.0);
    }
    if (!ownFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(ownFolder, ec);
    }
    return !firstBare.error.empty() || !firstStart.error.empty() || reporter.Failed() ? 1 : 0;
}
