// The vessel at each display quality, the cutaway, the ring view and the cutting summary of a
// 40-row, 48-segment vessel, painted into images and compared with pictures kept from before the
// drawing was made faster: a faster paint must put the same pixels on screen. Text edges may
// differ by their anti-aliasing only.
//
// TORNIVO_WRITE_GOLDENS=<folder> writes the pictures there instead of comparing.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/ostrand_doc.h"
#include "platform/texture_library.h"
#include "platform/ui.h"
#include "tests/support/paint_scenes.h"

namespace {

// A channel may differ this much where text or a line is smoothed differently.
constexpr int kChannelTolerance = 40;

struct GoldenCase {
    const char* name;
    int mode;
    int quality;
    int row;  // 0: the project's current row
    int rotation;
    int width;
    int height;

    // The test list shows the case's name, not its bytes.
    friend void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }
};

const GoldenCase kCases[] = {
    {"vessel_q0", VIEW_VESSEL, 0, 0, 0, 800, 500},
    {"vessel_q1", VIEW_VESSEL, 1, 0, 0, 800, 500},
    {"vessel_q2", VIEW_VESSEL, 2, 0, 0, 800, 500},
    {"vessel_q2_turned", VIEW_VESSEL, 2, 0, 37, 800, 500},
    {"cutaway", VIEW_CUTAWAY, 1, 0, 0, 800, 500},
    {"ring", VIEW_RING, 1, 2, 0, 700, 800},
    {"summary", VIEW_SUMMARY, 1, 0, 0, 1000, 800},
};

class PaintGolden : public ::testing::TestWithParam<GoldenCase> {
protected:
    static void SetUpTestSuite() { platform::SetTextureLibraryPath(TVOTEXTURE_LIBRARY_PATH); }
};

std::string Describe(const QImage& actual, const QImage& expected, int* worst, int* changed) {
    int bad = 0;
    *changed = 0;
    *worst = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < expected.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            const int d =
                std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                          std::abs(qBlue(a[x]) - qBlue(e[x]))});
            *changed += d > 0 ? 1 : 0;
            if (d > kChannelTolerance) {
                if (bad++ == 0) {
                    first = QPoint(x, y);
                }
            }
            *worst = std::max(*worst, d);
        }
    }
    if (bad == 0) {
        return {};
    }
    return std::to_string(bad) + " pixels differ, the first at (" + std::to_string(first.x()) +
           ", " + std::to_string(first.y()) + ")";
}

TEST_P(PaintGolden, PaintsTheSamePixelsAsBefore) {
    const GoldenCase& c = GetParam();
    platform::ScriptedUi ui;
    platform::ScopedUi scopedUi(ui);
    paintscenes::Scene scene;
    ASSERT_TRUE(scene.Open(TORNIVO_TEST_DATA "/projects/vessel_40x48.tvo"));
    if (c.row > 0) {
        ASSERT_NE(scene.Doc().SelectOnlyRow(c.row), nullptr);
    }
    scene.Doc().m_nRotation = c.rotation;
    QImage image(c.width, c.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    scene.Paint(image, c.mode, c.quality);
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front().text;

    const QString file = QStringLiteral("%1.png").arg(QString::fromLatin1(c.name));
    const QByteArray writeTo = qgetenv("TORNIVO_WRITE_GOLDENS");
    if (!writeTo.isEmpty()) {
        ASSERT_TRUE(image.save(QDir(QString::fromLocal8Bit(writeTo)).filePath(file), "PNG"));
        GTEST_SKIP() << "written";
    }
    QImage expected(QStringLiteral(TORNIVO_TEST_DATA "/golden/") + file);
    ASSERT_FALSE(expected.isNull()) << "no golden picture " << file.toStdString();
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), image.size());
    int worst = 0;
    int changed = 0;
    const std::string difference = Describe(image, expected, &worst, &changed);
    if (changed > 0) {
        std::printf("%s: %d pixels differ, by at most %d\n", c.name, changed, worst);
    }
    if (!difference.empty()) {
        const QString saved = QDir::temp().filePath(QStringLiteral("actual_") + file);
        image.save(saved, "PNG");
        ADD_FAILURE() << c.name << ": " << difference << "; the new picture is in "
                      << saved.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Views, PaintGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
