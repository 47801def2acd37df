// tornivo_render: draws one display mode of a project into a PNG without a display, through the
// design view's own drawing, for looking at drawings and comparing them between builds.
//
//   tornivo_render [--mode vessel|cutaway|segment|summary|photo|ring] [--size WxH]
//                  [--zoom PERCENT] [--row N] [--units inches|64|32|16|mm]
//                  [--textures LIBRARY] [--photo PICTURE] [--csv SUMMARY.csv] [project.tvo] out.png
//
// Without a project file a new project is drawn. --units shows lengths in decimal inches,
// fractions of 1/64, 1/32 or 1/16 inch, or millimetres (the default is the program's setting).
// --row makes row N (from 1) of the current plan the current row, for the views that draw one
// row. --photo loads a picture into the view, for the photo view. --csv also writes the current
// plan's cutting summary as the CSV export writes it. The settings and the user's species are the
// program's own, read from the user's config folder. Messages the program would show in a box go
// to standard error instead.

#include <QApplication>
#include <QImage>
#include <QString>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/settings.h"
#include "model/texture_bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/qt/image_file_qt.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/texture_library.h"
#include "platform/ui.h"
#include "view/csv_export.h"
#include "view/cutting_summary.h"
#include "view/ostrand_view.h"

namespace {

constexpr std::string_view kUsage =
    "usage: tornivo_render [--mode vessel|cutaway|segment|summary|photo|ring] [--size WxH]\n"
    "                      [--zoom PERCENT] [--row N] [--units inches|64|32|16|mm]\n"
    "                      [--textures LIBRARY] [--photo PICTURE] [--csv SUMMARY.csv]\n"
    "                      [project.tvo] out.png\n";

// Each message on its own line of standard error; questions get their default answer.
class StderrUi : public platform::Ui {
public:
    int MessageBox(std::string_view text, unsigned style) override {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
        const unsigned buttons = style & 0xF;
        return buttons == platform::MB_YESNO || buttons == platform::MB_YESNOCANCEL
                   ? platform::IDYES
                   : platform::IDOK;
    }
};

struct Options {
    int mode = VIEW_VESSEL;
    int width = 1024;
    int height = 768;
    int zoomPercent = 100;
    int row = 0;               // 0: the row the project left current
    std::optional<int> units;  // the display-units setting's code
    std::string textures;
    std::string photo;
    std::string csv;
    std::string project;
    std::string output;
};

std::optional<int> ModeFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, int> kModes[] = {
        {"vessel", VIEW_VESSEL},   {"cutaway", VIEW_CUTAWAY}, {"segment", VIEW_SEGMENT},
        {"summary", VIEW_SUMMARY}, {"photo", VIEW_PHOTO},     {"ring", VIEW_RING},
    };
    for (const auto& [modeName, mode] : kModes) {
        if (name == modeName) {
            return mode;
        }
    }
    return std::nullopt;
}

std::optional<int> UnitsFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, int> kUnits[] = {
        {"inches", 0}, {"64", 1}, {"32", 2}, {"16", 3}, {"mm", 4},
    };
    for (const auto& [unitsName, code] : kUnits) {
        if (name == unitsName) {
            return code;
        }
    }
    return std::nullopt;
}

std::optional<int> PositiveInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) {
        return std::nullopt;
    }
    return value;
}

// "1200x900"; each side at most 16384 pixels.
bool ParseSize(std::string_view text, int* width, int* height) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return false;
    }
    const std::optional<int> w = PositiveInt(text.substr(0, x));
    const std::optional<int> h = PositiveInt(text.substr(x + 1));
    constexpr int kMaxSide = 16384;
    if (!w || !h || *w > kMaxSide || *h > kMaxSide) {
        return false;
    }
    *width = *w;
    *height = *h;
    return true;
}

bool ParseArguments(int argc, char** argv, Options* options) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--mode" && hasValue) {
            const std::optional<int> mode = ModeFromName(argv[++i]);
            if (!mode) {
                return false;
            }
            options->mode = *mode;
        } else if (arg == "--size" && hasValue) {
            if (!ParseSize(argv[++i], &options->width, &options->height)) {
                return false;
            }
        } else if (arg == "--zoom" && hasValue) {
            const std::optional<int> zoom = PositiveInt(argv[++i]);
            if (!zoom) {
                return false;
            }
            options->zoomPercent = *zoom;
        } else if (arg == "--row" && hasValue) {
            const std::optional<int> row = PositiveInt(argv[++i]);
            if (!row) {
                return false;
            }
            options->row = *row;
        } else if (arg == "--units" && hasValue) {
            options->units = UnitsFromName(argv[++i]);
            if (!options->units) {
                return false;
            }
        } else if (arg == "--textures" && hasValue) {
            options->textures = argv[++i];
        } else if (arg == "--photo" && hasValue) {
            options->photo = argv[++i];
        } else if (arg == "--csv" && hasValue) {
            options->csv = argv[++i];
        } else if (arg.starts_with("--")) {
            return false;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.size() == 1) {
        options->output = files[0];
    } else if (files.size() == 2) {
        options->project = files[0];
        options->output = files[1];
    } else {
        return false;
    }
    return true;
}

void PrintError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// The CSV export's file prompt, answered with the path given.
class FixedCsvPath : public ExportPrompt {
public:
    explicit FixedCsvPath(std::string path) : m_path(std::move(path)) {}
    std::optional<std::string> AskSaveFileName(const std::string&) override { return m_path; }

private:
    std::string m_path;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, &options)) {
        PrintError(kUsage);
        return 2;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    platform::InstallScreenDevice();
    platform::InstallQtImageFileLoader();
    if (!options.textures.empty()) {
        platform::SetTextureLibraryPath(options.textures);
    }
    StderrUi ui;
    platform::ScopedUi scopedUi(ui);
    if (options.units) {
        g_settings.m_nDisplayUnits = *options.units;  // for this drawing only, never stored
    }

    COstrandDoc doc;
    const bool loaded =
        options.project.empty() ? doc.OnNewDocument() : doc.OnOpenDocument(options.project);
    if (!loaded) {
        PrintError("tornivo_render: the project could not be opened\n");
        return 1;
    }
    doc.m_nViewMode = options.mode;
    if (options.row > 0 && doc.SelectOnlyRow(options.row) == nullptr) {
        PrintError("tornivo_render: the plan has no such row\n");
        return 1;
    }

    if (!options.csv.empty()) {
        FixedCsvPath prompt(options.csv);
        if (!ExportCuttingSummaryCsv(&doc, prompt)) {
            PrintError("tornivo_render: the summary could not be written\n");
            return 1;
        }
    }

    COstrandView view;
    view.SetDocument(&doc);
    view.SetZoom(options.zoomPercent / 100.0);
    if (!options.photo.empty() && !view.LoadPhoto(options.photo)) {
        PrintError("tornivo_render: the picture could not be loaded\n");
        return 1;
    }

    QImage image(options.width, options.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        if (!dc) {
            PrintError("tornivo_render: no drawing surface for the image\n");
            return 1;
        }
        view.RenderTo(dc.get(), options.width, options.height);
    }
    for (const std::string& text : CTextureBitmap::TakeRefusals()) {
        ui.MessageBox(text, platform::MB_ICONWARNING);
    }
    if (!image.save(QString::fromStdString(options.output), "PNG")) {
        PrintError("tornivo_render: the image could not be written\n");
        return 1;
    }
    return 0;
}
