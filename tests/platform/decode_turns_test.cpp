// Decodes on different threads run side by side, as far as the memory they hold together allows.
// One lock once kept every decode in turn, the whole decode long, so a picture shown on the
// window's thread waited for any slow picture decoded in the background. A picture format of the
// test's own holds each decode open until the test lets it go.
#define QT_STATICPLUGIN
#include <gtest/gtest.h>

#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QtPlugin>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/background.h"
#include "platform/decode_budget.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/image_file.h"
#include "platform/qt/image_file_qt.h"
#include "scratch_folder.h"
#include "tests/support/patience.h"

namespace {

// The gates a decode of the test's format waits at, by the name its file gives.
class Gates {
public:
    static Gates& Instance() {
        static Gates gates;
        return gates;
    }

    void Wait(const std::string& name) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived.insert(name);
        m_changed.notify_all();
        m_changed.wait(lock, [this, &name] { return m_open.count(name) != 0; });
    }

    // Whether a decode of name has come to its gate, waiting up to ms for one.
    bool Arrived(const std::string& name, int ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                                  [this, &name] { return m_arrived.count(name) != 0; });
    }

    void Open(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open.insert(name);
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_arrived;
    std::set<std::string> m_open;
};

// A gate picture: "GATE <name> <width> <height>", then anything. It announces that size, as a
// picture of it would cost to decode, and is an 8 x 8 grey picture once its gate opens.
struct GateHeader {
    std::string name;
    QSize size;
};

std::optional<GateHeader> ReadGateHeader(QIODevice* device) {
    if (device == nullptr) {
        return std::nullopt;
    }
    const QList<QByteArray> words = device->peek(64).split(' ');
    if (words.size() < 4 || words[0] != "GATE") {
        return std::nullopt;
    }
    return GateHeader{words[1].toStdString(), QSize(words[2].toInt(), words[3].toInt())};
}

class GateHandler : public QImageIOHandler {
public:
    bool canRead() const override { return ReadGateHeader(device()).has_value(); }
    bool read(QImage* image) override {
        const std::optional<GateHeader> header = ReadGateHeader(device());
        if (!header) {
            return false;
        }
        Gates::Instance().Wait(header->name);
        device()->readAll();
        *image = QImage(8, 8, QImage::Format_RGB32);
        image->fill(Qt::gray);
        return true;
    }
    bool supportsOption(ImageOption option) const override { return option == Size; }
    QVariant option(ImageOption option) const override {
        const std::optional<GateHeader> header = ReadGateHeader(device());
        return option == Size && header ? QVariant(header->size) : QVariant();
    }
};

class GatePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "gate_picture.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
        const bool ours = format == "gate" ||
                          (format.isEmpty() && device != nullptr && device->peek(5) == "GATE ");
        return ours ? CanRead : Capabilities();
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
        auto* handler = new GateHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

// A gate picture named name of side × side pixels, with bytes enough for the checks to let in
// the cost of its decode (its pixels, at 32 bits each).
std::string WriteGatePicture(const ScratchFolder& folder, const std::string& name, int side) {
    const std::string path = folder / (name + ".gate");
    std::string bytes =
        "GATE " + name + " " + std::to_string(side) + " " + std::to_string(side) + " ";
    bytes.resize(static_cast<std::size_t>(std::int64_t{side} * side * 4 / 1024 + 4096), '.');
    WriteWholeFile(path, bytes);
    return path;
}

// A decode of a gate picture on a thread of its own: one the background runs (it can be given
// up), or one of the window's own (it cannot). A test that ends early lets it go.
struct Decode {
    Decode(std::string name, const std::string& path, bool canBeGivenUp)
        : gate(std::move(name)), outcome(std::async(std::launch::async, [this, path, canBeGivenUp] {
              CBitmap bitmap;
              return platform::DecodeImageFile(path, SIZE{}, bitmap,
                                               canBeGivenUp ? &task.StopFlag() : nullptr);
          })) {}
    ~Decode() {
        Gates::Instance().Open(gate);
        task.Stop();
    }

    bool Ended() const {
        return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    std::string gate;
    platform::BackgroundTask task;
    std::future<platform::ImageDecode> outcome;
};

using testsupport::Eventually;

TEST(DecodeTurns, APictureIsDecodedWhileAnotherThreadDecodesASlowOne) {
    platform::InstallQtImageFileLoader();
    ScratchFolder folder;
    const std::string held = folder / "held.gate";
    WriteWholeFile(held, "GATE held 8 8 and some bytes");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const std::string small = folder / "small.png";
    ASSERT_TRUE(image.save(QString::fromStdString(small)));

    std::thread slow([&held] {
        CBitmap bitmap;
        EXPECT_EQ(platform::DecodeImageFile(held, SIZE{}, bitmap), platform::ImageDecode::kDone);
    });
    ASSERT_TRUE(Gates::Instance().Arrived("held", testsupport::kPatienceMs));

    std::future<platform::ImageDecode> quick = std::async(std::launch::async, [&small] {
        CBitmap bitmap;
        return platform::DecodeImageFile(small, SIZE{}, bitmap);
    });
    EXPECT_EQ(quick.wait_for(std::chrono::milliseconds(testsupport::kPatienceMs)),
              std::future_status::ready)
        << "the small picture waited for the held one";
    Gates::Instance().Open("held");
    EXPECT_EQ(quick.get(), platform::ImageDecode::kDone);
    slow.join();
}

// Decodes side by side once held what each would, all at once: eight of the largest pictures
// the checks let in took 2.7 GB. Decodes whose costs together pass the one budget take turns:
// the third of three, each more than a third of it, waits until one of the others ends.
class DecodeBudgetTurns : public ::testing::Test {
protected:
    void SetUp() override {
        static int runs = 0;
        m_run = ++runs;
        platform::InstallQtImageFileLoader();
        ASSERT_EQ(Budget().Held(), 0) << "a decode of an earlier test still runs";
    }

    static platform::DecodeBudget& Budget() { return platform::DecodeBudget::Shared(); }

    // A decode of a picture costing kCost, started now.
    std::unique_ptr<Decode> Start(const std::string& name, bool canBeGivenUp = true) {
        return std::make_unique<Decode>(Gate(name), WriteGatePicture(m_folder, Gate(name), kSide),
                                        canBeGivenUp);
    }

    bool Arrived(const std::string& name) const {
        return Gates::Instance().Arrived(Gate(name), testsupport::kPatienceMs);
    }
    bool ArrivedYet(const std::string& name) const {
        return Gates::Instance().Arrived(Gate(name), 0);
    }
    void Open(const std::string& name) const { Gates::Instance().Open(Gate(name)); }

    // The gate of name in this run of the test: gates stay open once opened.
    std::string Gate(const std::string& name) const { return name + "-" + std::to_string(m_run); }

    static constexpr int kSide = 7000;
    static constexpr std::int64_t kCost = std::int64_t{kSide} * kSide * 4;
    static_assert(2 * kCost <= platform::DecodeBudget::kSharedLimit &&
                  3 * kCost > platform::DecodeBudget::kSharedLimit);
    ScratchFolder m_folder;
    int m_run = 0;
};

TEST_F(DecodeBudgetTurns, TheDecodeThatWouldPassTheBudgetStartsWhenAnotherEnds) {
    const std::unique_ptr<Decode> first = Start("turn-first");
    const std::unique_ptr<Decode> second = Start("turn-second");
    ASSERT_TRUE(Arrived("turn-first"));
    ASSERT_TRUE(Arrived("turn-second"));
    EXPECT_EQ(Budget().Held(), 2 * kCost);

    const std::unique_ptr<Decode> third = Start("turn-third");
    ASSERT_TRUE(Eventually([] { return Budget().Waiting() == 1; }));
    EXPECT_FALSE(ArrivedYet("turn-third")) << "three decoded at once";

    // The window's own decode does not wait for its turn; the third waits for it too.
    const std::unique_ptr<Decode> window = Start("turn-window", false);
    ASSERT_TRUE(Arrived("turn-window"));
    EXPECT_EQ(Budget().Held(), 3 * kCost);
    Open("turn-window");
    EXPECT_EQ(window->outcome.get(), platform::ImageDecode::kDone);
    EXPECT_EQ(Budget().Held(), 2 * kCost);
    EXPECT_EQ(Budget().Waiting(), 1);
    EXPECT_FALSE(ArrivedYet("turn-third"));

    Open("turn-first");
    EXPECT_EQ(first->outcome.get(), platform::ImageDecode::kDone);
    ASSERT_TRUE(Arrived("turn-third"));
    EXPECT_EQ(Budget().Held(), 2 * kCost);
    EXPECT_FALSE(second->Ended());

    Open("turn-second");
    Open("turn-third");
    EXPECT_EQ(second->outcome.get(), platform::ImageDecode::kDone);
    EXPECT_EQ(third->outcome.get(), platform::ImageDecode::kDone);
    EXPECT_EQ(Budget().Held(), 0);
}

TEST_F(DecodeBudgetTurns, ADecodeGivenUpWhileItWaitsEndsUndecoded) {
    const std::unique_ptr<Decode> first = Start("given-first");
    const std::unique_ptr<Decode> second = Start("given-second");
    ASSERT_TRUE(Arrived("given-first"));
    ASSERT_TRUE(Arrived("given-second"));
    const std::unique_ptr<Decode> third = Start("given-third");
    ASSERT_TRUE(Eventually([] { return Budget().Waiting() == 1; }));

    third->task.Stop();  // as when no window waits for it any more, or the program ends
    EXPECT_EQ(third->outcome.get(), platform::ImageDecode::kUnreadable);
    EXPECT_FALSE(ArrivedYet("given-third"));
    EXPECT_EQ(Budget().Waiting(), 0);
    EXPECT_EQ(Budget().Held(), 2 * kCost);

    Open("given-first");
    Open("given-second");
    EXPECT_EQ(first->outcome.get(), platform::ImageDecode::kDone);
    EXPECT_EQ(second->outcome.get(), platform::ImageDecode::kDone);
    EXPECT_EQ(Budget().Held(), 0);
}

}  // namespace

Q_IMPORT_PLUGIN(GatePlugin)

#include "decode_turns_test.moc"
