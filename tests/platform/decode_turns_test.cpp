// Decodes on different threads run side by side. One lock once kept every decode in turn, the
// whole decode long, so a picture shown on the window's thread waited for any slow picture
// decoded in the background. A picture format of the test's own holds its decode open until the
// test lets it go.
#define QT_STATICPLUGIN
#include <gtest/gtest.h>

#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QtPlugin>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/image_file.h"
#include "platform/qt/image_file_qt.h"
#include "scratch_folder.h"
#include "tests/support/patience.h"

namespace {

// Where a decode of the test's format waits.
class Gate {
public:
    static Gate& Instance() {
        static Gate gate;
        return gate;
    }

    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }

    bool WaitForADecode(int ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                                  [this] { return m_waiting; });
    }

    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_waiting = false;
    bool m_open = false;
};

class GateHandler : public QImageIOHandler {
public:
    bool canRead() const override { return device() != nullptr && device()->peek(4) == "GATE"; }
    bool read(QImage* image) override {
        Gate::Instance().Wait();
        device()->readAll();
        *image = QImage(8, 8, QImage::Format_RGB32);
        image->fill(Qt::gray);
        return true;
    }
    bool supportsOption(ImageOption option) const override { return option == Size; }
    QVariant option(ImageOption option) const override {
        return option == Size ? QVariant(QSize(8, 8)) : QVariant();
    }
};

class GatePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "gate_picture.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
        const bool ours = format == "gate" ||
                          (format.isEmpty() && device != nullptr && device->peek(4) == "GATE");
        return ours ? CanRead : Capabilities();
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
        auto* handler = new GateHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

TEST(DecodeTurns, APictureIsDecodedWhileAnotherThreadDecodesASlowOne) {
    platform::InstallQtImageFileLoader();
    ScratchFolder folder;
    const std::string held = folder / "held.gate";
    WriteWholeFile(held, "GATE and some bytes");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const std::string small = folder / "small.png";
    ASSERT_TRUE(image.save(QString::fromStdString(small)));

    std::thread slow([&held] {
        CBitmap bitmap;
        EXPECT_EQ(platform::DecodeImageFile(held, SIZE{}, bitmap), platform::ImageDecode::kDone);
    });
    ASSERT_TRUE(Gate::Instance().WaitForADecode(testsupport::kPatienceMs));

    std::future<platform::ImageDecode> quick = std::async(std::launch::async, [&small] {
        CBitmap bitmap;
        return platform::DecodeImageFile(small, SIZE{}, bitmap);
    });
    EXPECT_EQ(quick.wait_for(std::chrono::milliseconds(testsupport::kPatienceMs)),
              std::future_status::ready)
        << "the small picture waited for the held one";
    Gate::Instance().Open();
    EXPECT_EQ(quick.get(), platform::ImageDecode::kDone);
    slow.join();
}

}  // namespace

Q_IMPORT_PLUGIN(GatePlugin)

#include "decode_turns_test.moc"
