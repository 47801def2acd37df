// Records from the sibling programs, sent through the program's real socket: an exchange file
// that becomes the overlay, a lamination that becomes a species and a supporting file, and the
// records a careless or hostile sender may make.
//
// Faults guarded here: a block whose strings did not end inside it was read past its end; a
// path naming a fifo held the program; a second lamination arriving while the species dialog
// was open gave the first species the second one's instructions.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidgetItem>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <random>
#include <thread>

#include "app/dialogs/species_dialog.h"
#include "app/panels/project_panel.h"
#include "app/sibling/sibling_link.h"
#include "app/sibling/sibling_messages.h"
#include "app/sibling/sibling_server.h"
#include "model/dimension.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/species.h"
#include "platform/archive.h"
#include "platform/background.h"
#include "platform/gdi/image_file.h"
#include "platform/qt/image_file_qt.h"
#include "platform/qt/qt_ui.h"
#include "platform/temp_files.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "tests/app/app_fixture.h"
#include "tests/app/program_process.h"
#include "tests/support/crafted_bitmap.h"
#include "tests/support/foreign_listener.h"
#include "tests/support/list_files.h"
#include "tests/support/modal_closer.h"
#include "tests/support/patience.h"
#include "tests/support/tiny_pictures.h"
#include "view/exchange_export.h"
#include "view/ostrand_view.h"

using namespace res;

namespace {

// Runs a blocking sender on its own thread while this thread's event loop serves the program,
// as another process would.
template <typename Function>
auto RunBeside(Function function) {
    auto future = std::async(std::launch::async, std::move(function));
    const QDeadlineTimer deadline(testsupport::kPatienceMs);
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return future.get();
}

template <typename Condition>
bool WaitFor(Condition condition, int milliseconds = testsupport::kPatienceMs) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return condition();
}

struct RawResult {
    QByteArray reply;
    bool closedByReceiver = false;
};

// Writes bytes as they stand, then waits up to holdMs for an answer or the receiver's close.
RawResult SendRaw(const std::string& server, const QByteArray& bytes, int holdMs,
                  bool closeAfterWriting = false) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(server));
    if (!socket.waitForConnected(2000)) {
        return {};
    }
    socket.write(bytes);
    socket.waitForBytesWritten(2000);
    if (closeAfterWriting) {
        socket.disconnectFromServer();
        return {};
    }
    RawResult result;
    const QDeadlineTimer deadline(holdMs);
    while (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        result.reply += socket.readAll();
    }
    result.reply += socket.readAll();
    result.closedByReceiver = socket.state() != QLocalSocket::ConnectedState;
    return result;
}

QByteArray Header(std::uint32_t code, std::uint32_t count) {
    const std::vector<std::uint8_t> header = sibling::EncodeRecord(code, {});
    QByteArray bytes(reinterpret_cast<const char*>(header.data()), 4);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.append(static_cast<char>(count >> shift));
    }
    return bytes;
}

std::string ReadText(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

const std::vector<PROFILENODE> kThreeNodes = {
    {120, 900, 0, 1}, {300, 950, 0, 0}, {200, 1000, 0, 1}};

class SiblingMessagesTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        m_socket = UseOwnSiblingSocket();
        g_settings.m_nDisplayUnits = 0;
        ASSERT_TRUE(Start());
        Messages().m_runSpeciesDialog = [this](CDlgSpecies& dialog) {
            ++m_dialogRuns;
            return m_answerDialog ? m_answerDialog(dialog) : int(platform::IDCANCEL);
        };
    }

    void TearDown() override {
        AppFixture::TearDown();
        g_species.PurgeProjectSpecies();
    }

    SiblingMessages& Messages() { return *Frame().Siblings(); }

    std::optional<std::int32_t> Send(std::uint32_t code, const std::vector<std::string>& strings) {
        const std::vector<std::uint8_t> block = sibling::JoinStrings(strings);
        const std::string server = m_socket;
        return RunBeside(
            [server, code, block] { return sibling::SendCopyData(server, code, block, 10000); });
    }

    std::string WriteExchangeFileAt(const char* name, const std::vector<PROFILENODE>& nodes) {
        platform::MemoryArchive archive;
        WriteExchangeFile(archive, nodes);
        return WriteBytes(name, archive.Data());
    }

    // An exchange file with the wrong mark ("Not a 3D File") and one that ends early.
    struct BrokenExchangeFiles {
        std::string notOne;
        std::string cutShort;
    };
    BrokenExchangeFiles WriteBrokenExchangeFiles() {
        platform::MemoryArchive archive;
        WriteExchangeFile(archive, kThreeNodes);
        std::vector<std::uint8_t> wrongMagic = archive.Data();
        wrongMagic[1] = 'X';
        std::vector<std::uint8_t> cut = archive.Data();
        cut.resize(cut.size() - 6);
        return {WriteBytes("magic.vlf", wrongMagic), WriteBytes("cut.vlf", cut)};
    }

    std::string WriteBytes(const char* name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = TempPath(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    std::string WriteBitmap() {
        const std::string path = TempPath("lamination.png");
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    std::vector<std::string> SupportingFileNames() {
        std::vector<std::string> names;
        for (const ATTACHMENTSSTRUCT& file : Doc().m_supportingFiles) {
            names.push_back(file.m_strName);
        }
        return names;
    }

    std::vector<std::string> SupportingFilesInTree() {
        std::vector<std::string> names;
        if (QTreeWidgetItem* category =
                Frame().ProjectBar()->FindCategory(LoadString(IDS_SUPPORTING_FILES))) {
            for (int i = 0; i < category->childCount(); ++i) {
                names.push_back(category->child(i)->text(0).toStdString());
            }
        }
        return names;
    }

    const cSpecies::CSPECIESNODE* Species(const char* name) {
        const auto it = g_species.Find(name);
        return it == g_species.m_species.end() ? nullptr : &*it;
    }

    std::string m_socket;
    int m_dialogRuns = 0;
    std::function<int(CDlgSpecies&)> m_answerDialog;
};

}  // namespace

TEST(SiblingLink, RecordsAreLittleEndianHeadersFollowedByTheBlock) {
    const std::vector<std::uint8_t> block = {'a', 0, 'b'};
    const std::vector<std::uint8_t> record = sibling::EncodeRecord(0x01020304u, block);
    const std::vector<std::uint8_t> expected = {4, 3, 2, 1, 3, 0, 0, 0, 'a', 0, 'b'};
    EXPECT_EQ(record, expected);
    std::uint32_t code = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(sibling::DecodeHeader(record, code, count));
    EXPECT_EQ(code, 0x01020304u);
    EXPECT_EQ(count, 3u);
    EXPECT_FALSE(sibling::DecodeHeader(std::span(record).first(7), code, count));
}

TEST(SiblingLink, StringsMustEndInsideTheBlock) {
    struct Case {
        std::string block;
        std::size_t count;
        std::optional<std::vector<std::string>> expected;
    };
    using Strings = std::vector<std::string>;
    // The literals' sizes keep their NULs and leave out the one C++ adds.
    auto bytes = [](const auto& literal) { return std::string(literal, sizeof literal - 1); };
    const Case cases[] = {
        {bytes("2.5\0"
               "1.25\0"
               "/a.bmp\0"
               "text\0"),
         4, Strings{"2.5", "1.25", "/a.bmp", "text"}},
        {bytes("/x.vlf\0junk"), 1, Strings{"/x.vlf"}},  // bytes after the strings are ignored
        {bytes("\0"), 1, Strings{""}},
        {bytes("2.5\0"
               "1.25\0"
               "/a.bmp\0"
               "text"),
         4, std::nullopt},
        {bytes("/x.vlf"), 1, std::nullopt},
        {bytes(""), 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> block(c.block.begin(), c.block.end());
        EXPECT_EQ(sibling::SplitStrings(block, c.count), c.expected) << c.block;
    }
}

TEST_F(SiblingMessagesTest, AnExchangeFileBecomesTheOverlayAndItsSizeDialogFollows) {
    EXPECT_EQ(Frame().Siblings()->Server()->FullServerName(), m_socket);
    Frame().GetActiveView()->m_bShowOverlay = false;
    const std::string path = WriteExchangeFileAt("shape.vlf", kThreeNodes);

    testsupport::ModalCloser closer(0);
    EXPECT_EQ(Send(sibling::kProfileFileCode, {path}), 1);
    // Read once the sender has its answer.
    ASSERT_TRUE(WaitFor([this] { return Doc().HasProfile(); }));
    std::vector<int> ys;
    for (const PROFILENODE& node : Doc().m_profile) {
        ys.push_back(node.y);
    }
    EXPECT_EQ(ys, (std::vector<int>{0, 50, 100}));
    EXPECT_TRUE(Frame().GetActiveView()->m_bShowOverlay);

    // The posted size command: its dialog, closed as it stands, then the cutaway view.
    ASSERT_TRUE(WaitFor([this] { return Doc().m_nViewMode == VIEW_CUTAWAY; }));
    EXPECT_NEAR(Doc().m_dProfileHeight, 100.0 / 72.0, 0.01);
    EXPECT_NEAR(Doc().m_dProfileDiameter, 600.0 / 72.0, 0.01);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(m_ui.Texts().empty());
}

TEST_F(SiblingMessagesTest, PathsThatAreNoReadableFileAreIgnoredWithoutWaiting) {
    const std::string fifo = TempPath("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {TempPath("missing.vlf"), fifo, TempPath("")}) {
        EXPECT_EQ(Send(sibling::kProfileFileCode, {path}), 1) << path;
    }
    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_FALSE(Doc().HasProfile());
    EXPECT_EQ(Doc().m_nViewMode, VIEW_VESSEL);
    EXPECT_TRUE(m_ui.Texts().empty());
}

TEST_F(SiblingMessagesTest, AnExchangeFileThatIsNotOneLeavesNoOverlay) {
    const BrokenExchangeFiles broken = WriteBrokenExchangeFiles();

    // A profile shown before is gone either way; the sender is told the file was taken.
    Doc().AddProfileNode(10, 10, 0, 0);
    EXPECT_EQ(Send(sibling::kProfileFileCode, {broken.notOne}), 1);
    ASSERT_TRUE(WaitFor([this] { return !Doc().HasProfile(); }));
    ASSERT_TRUE(testsupport::RunPostedWork());
    // The posted size command finds nothing to size and does not run.
    EXPECT_EQ(Doc().m_nViewMode, VIEW_VESSEL);

    Doc().AddProfileNode(10, 10, 0, 0);
    EXPECT_EQ(Send(sibling::kProfileFileCode, {broken.cutShort}), 1);
    ASSERT_TRUE(WaitFor([this] { return !Doc().HasProfile(); }));
    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_EQ(Doc().m_nProfileNodes, 0);
    EXPECT_EQ(Doc().m_nViewMode, VIEW_VESSEL);
    EXPECT_EQ(m_ui.Texts(),
              (std::vector<std::string>{"Not a 3D File",
                                        "The 3D file announces 3 points but holds only 2."}));
}

// The message of a broken exchange file opened inside the receive handler: the sender had no
// answer until the user closed it. Now the file is read only after the answer has gone.
TEST_F(SiblingMessagesTest, ABrokenExchangeFileIsAnsweredBeforeItsMessageOpens) {
    platform::QtUi boxes;
    platform::ScopedUi shown(boxes);
    Frame().show();
    {
        // What the first paint has to say (here, that the texture library is missing) is closed.
        testsupport::ModalCloser paintMessages(0);
        Frame().GetActiveView()->viewport()->repaint();
        ASSERT_TRUE(testsupport::RunPostedWork());
    }
    const auto [notOne, cutShort] = WriteBrokenExchangeFiles();

    // Where the sender has its answer, it notes how many of the boxes had closed by then: an
    // answer held back until the work is done comes after its box, however fast the machine.
    std::atomic<int> closedBoxes{0};
    const std::string server = m_socket;
    auto answeredSend = [server, &closedBoxes](const std::string& path) {
        const std::vector<std::uint8_t> block = sibling::JoinStrings({path});
        return RunBeside([server, block, &closedBoxes] {
            const auto answer =
                sibling::SendCopyData(server, sibling::kProfileFileCode, block, 10000);
            return std::make_pair(answer, closedBoxes.load());
        });
    };

    // While the first message is up, a second sender is answered too; then the boxes close.
    std::vector<std::string> texts;
    // Boxes live on the stack: a later one may stand where a closed one stood.
    std::vector<QPointer<QMessageBox>> seen;
    QTimer recorder;
    recorder.setInterval(10);
    QObject::connect(&recorder, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && std::find(seen.begin(), seen.end(), box) == seen.end()) {
            seen.emplace_back(box);
            // A paint's own message may still come, late, on a busy machine.
            if (!box->text().startsWith(QStringLiteral("Unable to load"))) {
                texts.push_back(box->text().toStdString());
                QObject::connect(box, &QDialog::finished, [&closedBoxes] { ++closedBoxes; });
            }
        }
    });
    recorder.start();
    std::pair<std::optional<std::int32_t>, int> whileShown{std::nullopt, -1};
    bool acted = false;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || acted ||
            box->text() != QStringLiteral("Not a 3D File")) {
            return;
        }
        acted = true;
        whileShown = answeredSend(cutShort);
        box->accept();
    });
    watcher.start();
    // Closes the second box, opened inside the first's wait, which the watcher cannot reach.
    testsupport::ModalCloser closer(1500);

    const auto first = answeredSend(notOne);
    EXPECT_EQ(first.first, 1);
    EXPECT_EQ(first.second, 0) << "answered only after its message closed";
    ASSERT_TRUE(
        WaitFor([&] { return texts.size() == 2 && QApplication::activeModalWidget() == nullptr; },
                testsupport::kPatienceMs));
    EXPECT_EQ(whileShown.first, 1);
    EXPECT_EQ(whileShown.second, 0) << "answered only after its message closed";
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Not a 3D File", "The 3D file announces 3 points but holds only 2."}));
    EXPECT_FALSE(Doc().HasProfile());
}

// Another user's socket at the path: a planted one in a shared folder. Nothing is written to it.
TEST_F(SiblingMessagesTest, NothingIsSentToAnotherUsersSocketAndTheReceiverListensElsewhere) {
    testsupport::ForeignListener foreign;
    if (!foreign.Started()) {
        GTEST_SKIP() << foreign.Reason();
    }
    const std::string secret = TempPath("my bowl.vlf");
    sibling::SendFailure failure = sibling::SendFailure::kNone;
    EXPECT_EQ(RunBeside([&] {
                  return sibling::SendCopyData(foreign.Path(), sibling::kProfileFileCode,
                                               sibling::JoinStrings({secret}), 5000, &failure);
              }),
              std::nullopt);
    EXPECT_EQ(failure, sibling::SendFailure::kOtherUser);

    QProcess sender;
    sender.start(QStringLiteral(TORNIVO_SEND_PATH),
                 {"--socket", QString::fromStdString(foreign.Path()), "profile",
                  QString::fromStdString(secret)});
    ASSERT_TRUE(WaitFor([&sender] { return sender.state() == QProcess::NotRunning; },
                        testsupport::kPatienceMs));
    EXPECT_EQ(sender.exitCode(), 2);
    EXPECT_TRUE(
        sender.readAllStandardError().contains("belongs to another user; nothing was sent"));

    // A receiver that finds the name taken by another user listens at a path of its own.
    EXPECT_TRUE(Messages().Listen(foreign.Path()));
    const std::string own = Messages().Server()->FullServerName();
    EXPECT_NE(own, foreign.Path());
    EXPECT_EQ(RunBeside([own] { return sibling::SendCopyData(own, 9, {}, 5000); }), 0);

    // Once the listener has seen each connection end, it has counted every byte sent on it.
    ASSERT_TRUE(WaitFor([&] { return foreign.Closed() >= 3; }));
    EXPECT_EQ(foreign.BytesReceived(), 0u);
    // Its own folder goes with it.
    const std::string folder = QFileInfo(QString::fromStdString(own)).absolutePath().toStdString();
    Messages().Server()->Close();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder)));
}

// A folder others may write to lets them swap the socket for their own.
TEST_F(SiblingMessagesTest, NoSocketIsMadeInAFolderOthersCanWriteTo) {
    const std::string open = TempPath("open");
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    SiblingServer server([](const sibling::CopyData&) { return 1; });
    EXPECT_FALSE(server.Listen(open + "/sibling.sock"));
    EXPECT_TRUE(server.HeldByOtherUser());
    ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
    EXPECT_TRUE(server.Listen(open + "/sibling.sock"));
}

TEST_F(SiblingMessagesTest, ALaminationBecomesAProjectSpeciesAndItsInstructionsAFile) {
    const std::string bitmap = WriteBitmap();
    const std::string text = "Glue strip A to strip B.\r\nThen cut at 45 degrees.";
    struct Seen {
        std::string width, height, path;
        bool pathEnabled = true, solidEnabled = true, bitmapChecked = false;
    } seen;
    m_answerDialog = [&seen](CDlgSpecies& dialog) {
        dialog.OnInitDialog();
        seen = {dialog.m_strWidth,
                dialog.m_strHeight,
                dialog.m_strPath,
                dialog.findChild<QLineEdit*>(QStringLiteral("IDC_TEXTURE_PATH"))->isEnabled(),
                dialog.findChild<QRadioButton*>(QStringLiteral("IDC_SOLID_COLOR"))->isEnabled(),
                dialog.findChild<QRadioButton*>(QStringLiteral("IDC_BITMAP"))->isChecked()};
        dialog.m_strName = "Zebra Strip";
        return int(platform::IDOK);
    };
    m_ui.QueueAnswer(platform::IDYES);
    Doc().SetModifiedFlag(false);

    EXPECT_EQ(Send(sibling::kLaminationCode, {"2.5", "1.25", bitmap, text}), 1);
    ASSERT_TRUE(WaitFor([this] { return m_dialogRuns == 1 && !m_ui.Texts().empty(); }));

    EXPECT_EQ(seen.width, CDimension(2.5).Format(IDS_OUTSIDE_DIAMETER));
    EXPECT_EQ(seen.height, CDimension(1.25).Format(IDS_OUTSIDE_DIAMETER));
    EXPECT_FALSE(seen.pathEnabled);
    EXPECT_FALSE(seen.solidEnabled);
    EXPECT_TRUE(seen.bitmapChecked);

    const cSpecies::CSPECIESNODE* species = Species("Zebra Strip");
    ASSERT_NE(species, nullptr);
    EXPECT_EQ(species->nFlags, cSpecies::SPECIES_PROJECT);
    EXPECT_TRUE(species->bTextured);
    EXPECT_EQ(species->crColor, RGB(80, 80, 0));
    EXPECT_DOUBLE_EQ(species->dWidth, 2.5);
    EXPECT_DOUBLE_EQ(species->dHeight, 1.25);
    // The image is the project's own copy.
    EXPECT_EQ(species->strTexturePath, seen.path);
    EXPECT_EQ(species->strTexturePath.rfind(Doc().m_szTempDir + "/DET", 0), 0u);
    EXPECT_EQ(ReadText(species->strTexturePath), ReadText(bitmap));
    const std::vector<std::string> box = Frame().SpeciesBoxEntries();
    EXPECT_NE(std::find(box.begin(), box.end(), "Zebra Strip"), box.end());

    EXPECT_EQ(m_ui.Texts(),
              (std::vector<std::string>{std::string(LoadString(IDS_LAMINATION_ADD_INSTRUCTIONS))}));
    ASSERT_EQ(SupportingFileNames(),
              (std::vector<std::string>{"Zebra Strip Lamination Instructions"}));
    const std::string& instructions = Doc().m_supportingFiles.back().m_strPath;
    EXPECT_EQ(instructions.rfind(Doc().m_szTempDir + "/INS", 0), 0u);
    EXPECT_EQ(instructions.substr(instructions.size() - 4), ".txt");
    EXPECT_EQ(ReadText(instructions), text);
    EXPECT_EQ(SupportingFilesInTree(), SupportingFileNames());
    EXPECT_TRUE(Doc().IsModified());
}

// Fault guarded here: a lamination's file was copied whole into the project's folder (2.1 GB
// and 15.8 s of the window for a 2 GB file) before anything looked at whether it could be a
// texture, and an absurd one (70 bytes announcing 3 × 17,825,794 pixels) became a species that
// every paint then refused. Whatever the named file is, it is judged by its first bytes when
// the lamination arrives: one that can be no texture is refused with the texture's usual
// message, once, and nothing is copied, asked or made.
TEST_F(SiblingMessagesTest, ALaminationThatCanBeNoTextureIsRefusedBeforeItIsCopied) {
    const std::string top = testsupport::CraftedBitmap(true);
    const std::string bottom = testsupport::CraftedBitmap(false);
    const std::string fifo = TempPath("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = TempPath("folder.bmp");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string tooLarge = "its picture of 3 x 17825794 pixels is too large.";
    const std::string unreadable = "it is not a picture that can be read.";
    const std::string large = testsupport::PngHeader(9000, 9000);
    const std::string tailed = WriteBitmap();
    ASSERT_TRUE(QFile::resize(QString::fromStdString(tailed), 2LL << 30));  // sparse
    struct Case {
        std::string path;
        std::string why;
    };
    const Case cases[] = {
        {WriteBytes("large.png", std::vector<std::uint8_t>(large.begin(), large.end())),
         "its picture of 9000 x 9000 pixels is too large."},
        {tailed, "its file is far larger than its picture of 8 x 4 pixels needs."},
        {WriteBytes("top.bmp", std::vector<std::uint8_t>(top.begin(), top.end())), tooLarge},
        {WriteBytes("bottom.bmp", std::vector<std::uint8_t>(bottom.begin(), bottom.end())),
         tooLarge},
        {WriteBytes("text.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}), unreadable},
        {WriteBytes("empty.png", {}), unreadable},
        {fifo, unreadable},
        {folder, unreadable},
        {TempPath("missing.png"), unreadable},
    };
    const std::size_t species = g_species.m_species.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_ui.Clear();
        EXPECT_EQ(Send(sibling::kLaminationCode, {"1", "1", c.path, "steps"}), 1);
        ASSERT_TRUE(WaitFor([this] { return !m_ui.Texts().empty(); }));
        // Answered, so any further message would have come first.
        EXPECT_EQ(Send(7, {"anything"}), 0);
        EXPECT_EQ(m_ui.Texts(),
                  std::vector<std::string>{c.path + " cannot be used as a wood texture: " + c.why});
    }
    EXPECT_EQ(m_dialogRuns, 0);
    EXPECT_EQ(g_species.m_species.size(), species);
    EXPECT_TRUE(testsupport::ListFiles(Doc().m_szTempDir).empty());
}

// Over random sizes and file sizes: whatever the header check refuses is refused with its
// message and never copied; whatever it admits is copied whole, and its decode admits it too.
TEST_F(SiblingMessagesTest, WhatTheHeaderCheckRefusesIsNeverCopied) {
    std::mt19937_64 random(1218);
    const auto spread = [&random](double low, double high) {
        std::uniform_real_distribution<double> exponent(std::log(low), std::log(high));
        return static_cast<std::int64_t>(std::exp(exponent(random)));
    };
    const std::size_t species = g_species.m_species.size();
    int refused = 0;
    int copied = 0;
    for (int i = 0; i < 60; ++i) {
        const auto width = static_cast<std::uint32_t>(spread(1, 100000));
        const auto height = static_cast<std::uint32_t>(spread(1, 100000));
        const std::string header = testsupport::PngHeader(width, height);
        // Up to 24 MiB: whatever is admitted is really copied.
        const std::int64_t bytes = std::max<std::int64_t>(spread(1, 24 << 20), header.size());
        const std::string path =
            WriteBytes("random.png", std::vector<std::uint8_t>(header.begin(), header.end()));
        ASSERT_TRUE(QFile::resize(QString::fromStdString(path), bytes));
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " in " +
                     std::to_string(bytes) + " bytes");
        const bool fits = platform::JudgePictureFile(path).Fits();
        m_ui.Clear();
        const int runs = m_dialogRuns;
        Messages().m_strLaminationBitmap = path;
        Messages().OnLaminationInstructions();
        if (fits) {
            ++copied;
            ASSERT_TRUE(WaitFor([this, runs] { return m_dialogRuns == runs + 1; }));
            const std::vector<std::string> made = testsupport::ListFiles(Doc().m_szTempDir);
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(QFileInfo(QString::fromStdString(made.front())).size(), bytes);
            EXPECT_EQ(platform::AdmitPicture(QString::fromStdString(made.front())),
                      platform::ImageDecode::kDone);
            EXPECT_TRUE(m_ui.Texts().empty());
            platform::DeleteFile(made.front());
        } else {
            ++refused;
            ASSERT_EQ(m_ui.Texts().size(), 1u);
            EXPECT_NE(m_ui.Texts().front().find(path + " cannot be used as a wood texture: its "),
                      std::string::npos)
                << m_ui.Texts().front();
            EXPECT_EQ(m_dialogRuns, runs);
            EXPECT_TRUE(testsupport::ListFiles(Doc().m_szTempDir).empty());
        }
    }
    // The draw reached both.
    EXPECT_GT(refused, 5);
    EXPECT_GT(copied, 5);
    EXPECT_EQ(g_species.m_species.size(), species);
}

// The work of the program's background, held back until the test lets it go; then done and
// landed here, as the pool and the event loop would.
class HeldBackground {
public:
    HeldBackground() {
        platform::SetBackgroundRunner(
            [this](std::shared_ptr<platform::BackgroundTask>, std::function<void()> work,
                   std::function<void()> landed) {
                m_held.emplace_back(std::move(work), std::move(landed));
            });
    }
    ~HeldBackground() { platform::SetBackgroundRunner(nullptr); }
    HeldBackground(const HeldBackground&) = delete;
    HeldBackground& operator=(const HeldBackground&) = delete;

    std::size_t Held() const { return m_held.size(); }
    void Release() {
        for (auto& [work, landed] : std::exchange(m_held, {})) {
            work();
            landed();
        }
    }

private:
    std::vector<std::pair<std::function<void()>, std::function<void()>>> m_held;
};

// The picture of a lamination is copied beside the window, which answers meanwhile; the
// dialog follows once the copy is in. A project begun meanwhile, and the program's end, leave
// the copy to nobody: nothing is asked and nothing is made.
TEST_F(SiblingMessagesTest, ALaminationsPictureIsCopiedBesideTheWindowAndTheDialogFollowsIt) {
    HeldBackground background;
    const std::string bitmap = WriteBitmap();
    std::string path;
    m_answerDialog = [&path](CDlgSpecies& dialog) {
        path = dialog.m_strPath;
        dialog.m_strName = "Held Strip";
        return int(platform::IDOK);
    };
    m_ui.QueueAnswer(platform::IDNO);
    EXPECT_EQ(Send(sibling::kLaminationCode, {"1", "1", bitmap, "steps"}), 1);
    ASSERT_TRUE(WaitFor([&background] { return background.Held() == 1; }));
    EXPECT_EQ(Send(7, {"anything"}), 0);
    EXPECT_EQ(m_dialogRuns, 0);
    background.Release();
    ASSERT_NE(Species("Held Strip"), nullptr);
    EXPECT_EQ(Species("Held Strip")->strTexturePath, path);
    EXPECT_EQ(ReadText(path), ReadText(bitmap));

    // A new project while the copy is under way.
    EXPECT_EQ(Send(sibling::kLaminationCode, {"1", "1", bitmap, "steps"}), 1);
    ASSERT_TRUE(WaitFor([&background] { return background.Held() == 1; }));
    Doc().SetModifiedFlag(false);
    m_app->OnFileNew();
    background.Release();
    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_EQ(m_dialogRuns, 1);
    EXPECT_EQ(m_ui.Texts(),
              std::vector<std::string>{std::string(LoadString(IDS_LAMINATION_ADD_INSTRUCTIONS))});

    // The receiver goes while its copy is under way: the copy stops and lands nowhere.
    auto receiver = std::make_unique<SiblingMessages>(Frame());
    int receiverDialogs = 0;
    receiver->m_runSpeciesDialog = [&receiverDialogs](CDlgSpecies&) {
        ++receiverDialogs;
        return int(platform::IDCANCEL);
    };
    receiver->m_strLaminationBitmap = bitmap;
    receiver->OnLaminationInstructions();
    ASSERT_EQ(background.Held(), 1u);
    receiver.reset();
    background.Release();
    EXPECT_EQ(receiverDialogs, 0);
    const std::vector<std::string> left = testsupport::ListFiles(Doc().m_szTempDir);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(ReadText(left.front()), "");
}

// A copy had a way of stopping of its own, which the program's end did not reach: it is
// background work like any other, and stopping the background stops it.
TEST_F(SiblingMessagesTest, StoppingTheBackgroundStopsALaminationsCopy) {
    HeldBackground background;
    EXPECT_EQ(Send(sibling::kLaminationCode, {"1", "1", WriteBitmap(), "steps"}), 1);
    ASSERT_TRUE(WaitFor([&background] { return background.Held() == 1; }));
    platform::StopBackgroundWork();
    background.Release();
    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_EQ(m_dialogRuns, 0);
    EXPECT_TRUE(m_ui.Texts().empty());
    const std::vector<std::string> left = testsupport::ListFiles(Doc().m_szTempDir);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(ReadText(left.front()), "");
}

TEST_F(SiblingMessagesTest, InMillimetresTheSizeIsShownAndReadInMillimetres) {
    g_settings.m_nDisplayUnits = 4;
    std::string shownWidth;
    m_answerDialog = [&shownWidth](CDlgSpecies& dialog) {
        shownWidth = dialog.m_strWidth;
        dialog.m_strName = "Metric Strip";
        return int(platform::IDOK);
    };
    m_ui.QueueAnswer(platform::IDNO);
    EXPECT_EQ(Send(sibling::kLaminationCode, {"2.5", "junk", WriteBitmap(), ""}), 1);
    ASSERT_TRUE(WaitFor([this] { return Species("Metric Strip") != nullptr; }));
    EXPECT_EQ(shownWidth, CDimension(2.5).Format(IDS_OUTSIDE_DIAMETER));
    EXPECT_NEAR(Species("Metric Strip")->dWidth, 2.5, 0.01);
    // A number that cannot be read is 0.
    EXPECT_EQ(Species("Metric Strip")->dHeight, 0.0);
    // No: the project's files stay as they were.
    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_TRUE(SupportingFileNames().empty());
}

TEST_F(SiblingMessagesTest, CancellingCreatesNoSpeciesButKeepsTheCopiedBitmap) {
    const std::size_t before = g_species.m_species.size();
    EXPECT_EQ(Send(sibling::kLaminationCode, {"1", "1", WriteBitmap(), "text"}), 1);
    ASSERT_TRUE(WaitFor([this] { return m_dialogRuns == 1; }));
    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_EQ(g_species.m_species.size(), before);
    EXPECT_TRUE(m_ui.Texts().empty());
    const std::vector<std::string> files = testsupport::ListFiles(Doc().m_szTempDir);
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [this](const std::string& f) {
                                return f.rfind(Doc().m_szTempDir + "/DET", 0) == 0;
                            }),
              1);
}

TEST_F(SiblingMessagesTest, TakenNamesAskAgainAndAProjectSpeciesIsReplacedOnlyAfterYes) {
    g_species.AddSpecies(cSpecies::CSPECIESNODE("Lam", RGB(80, 80, 0), cSpecies::SPECIES_PROJECT,
                                                "/old.bmp", 1.0, 1.0));
    Frame().AddSupportingFileEntry("Lam Lamination Instructions", TempPath("old.txt"), &Doc());
    Frame().AddSupportingFileEntry("Other notes", TempPath("other.txt"), &Doc());

    const std::vector<std::string> names = {"", "ash", "lam", "Lam"};
    m_answerDialog = [this, &names](CDlgSpecies& dialog) {
        dialog.m_strName = names.at(static_cast<std::size_t>(m_dialogRuns - 1));
        return int(platform::IDOK);
    };
    for (int answer :
         {platform::IDOK, platform::IDOK, platform::IDNO, platform::IDYES, platform::IDNO}) {
        m_ui.QueueAnswer(answer);
    }
    EXPECT_EQ(Send(sibling::kLaminationCode, {"1", "1", WriteBitmap(), "text"}), 1);
    ASSERT_TRUE(WaitFor([this] { return m_ui.Texts().size() == 5; }));

    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{
                                std::string(LoadString(IDS_LAMINATION_NAME_EMPTY)),
                                std::string(LoadString(IDS_LAMINATION_NAME_TAKEN)),
                                std::string(LoadString(IDS_LAMINATION_REPLACE_SPECIES)),
                                std::string(LoadString(IDS_LAMINATION_REPLACE_SPECIES)),
                                std::string(LoadString(IDS_LAMINATION_ADD_INSTRUCTIONS)),
                            }));
    EXPECT_EQ(m_dialogRuns, 4);
    const auto lams = std::count_if(g_species.m_species.begin(), g_species.m_species.end(),
                                    [](const auto& s) { return s.strName == "Lam"; });
    EXPECT_EQ(lams, 1);
    EXPECT_NE(Species("Lam")->strTexturePath, "/old.bmp");
    EXPECT_EQ(SupportingFileNames(), (std::vector<std::string>{"Other notes"}));
    EXPECT_EQ(SupportingFilesInTree(), SupportingFileNames());
}

TEST_F(SiblingMessagesTest, TheHandlerOnlyStoresAndTheDialogsFollowLater) {
    const std::vector<std::string> first = {"2", "3", WriteBitmap(), "first instructions"};
    const std::vector<std::string> second = {"4", "5", WriteBitmap(), "second instructions"};
    auto record = [](const std::vector<std::string>& strings) {
        return sibling::CopyData{sibling::kLaminationCode, sibling::JoinStrings(strings)};
    };
    m_answerDialog = [&](CDlgSpecies& dialog) {
        if (m_dialogRuns == 1) {
            // The next lamination arrives while this dialog is open.
            EXPECT_TRUE(Frame().OnCopyData(record(second)));
            dialog.m_strName = "First";
        } else {
            dialog.m_strName = "Second";
        }
        return int(platform::IDOK);
    };
    m_ui.QueueAnswer(platform::IDYES);
    m_ui.QueueAnswer(platform::IDYES);

    EXPECT_TRUE(Frame().OnCopyData(record(first)));
    EXPECT_EQ(m_dialogRuns, 0);
    EXPECT_DOUBLE_EQ(Messages().m_dLaminationWidth, 2.0);
    EXPECT_EQ(Messages().m_strLaminationText, "first instructions");
    ASSERT_TRUE(WaitFor([this] { return SupportingFileNames().size() == 2; }));

    EXPECT_EQ(ReadText(Doc().m_supportingFiles.front().m_strPath), "first instructions");
    EXPECT_EQ(ReadText(Doc().m_supportingFiles.back().m_strPath), "second instructions");
    EXPECT_DOUBLE_EQ(Species("First")->dWidth, 2.0);
    EXPECT_DOUBLE_EQ(Species("Second")->dWidth, 4.0);
}

TEST_F(SiblingMessagesTest, MalformedRecordsAreRefusedAndTheReceiverCarriesOn) {
    Frame().Siblings()->Server()->SetRecordTimeout(200);
    const std::string server = m_socket;
    auto raw = [&server](QByteArray bytes, int holdMs, bool close = false) {
        return RunBeside([=] { return SendRaw(server, bytes, holdMs, close); });
    };

    // Answered with 0: strings that run off the block, and a code nobody knows.
    EXPECT_EQ(Send(sibling::kLaminationCode, {"1", "1", "/a.bmp"}), 0);
    const std::vector<std::uint8_t> path = {'/', 't', 'm', 'p'};
    EXPECT_EQ(RunBeside([&] { return sibling::SendCopyData(server, 1, path, 5000); }), 0);
    EXPECT_EQ(Send(7, {"anything"}), 0);

    // Dropped unanswered: a count beyond the limit, a record cut short, a sender that stalls.
    const RawResult huge = raw(Header(sibling::kLaminationCode, sibling::kMaxBlockBytes + 1), 3000);
    EXPECT_TRUE(huge.closedByReceiver);
    EXPECT_TRUE(huge.reply.isEmpty());
    raw(Header(sibling::kProfileFileCode, 100) + QByteArray("/tmp/x", 6), 0, true);
    const RawResult stalled = raw(Header(sibling::kProfileFileCode, 100) + "/tm", 3000);
    EXPECT_TRUE(stalled.closedByReceiver);
    EXPECT_TRUE(stalled.reply.isEmpty());
    EXPECT_TRUE(raw(QByteArray("\x01\x00", 2), 3000).reply.isEmpty());

    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_EQ(m_dialogRuns, 0);
    EXPECT_FALSE(Doc().HasProfile());
    EXPECT_TRUE(m_ui.Texts().empty());

    // A record at the limit is still taken, given the time a whole record may take to arrive.
    Frame().Siblings()->Server()->SetRecordTimeout(SiblingServer::kRecordTimeoutMs);
    std::vector<std::uint8_t> atLimit(sibling::kMaxBlockBytes, 'x');
    atLimit.back() = 0;
    EXPECT_EQ(RunBeside([&] { return sibling::SendCopyData(server, 1, atLimit, 10000); }), 1);
}

TEST_F(SiblingMessagesTest, ASecondInstanceLeavesTheSocketToTheFirst) {
    int handled = 0;
    SiblingServer second([&handled](const sibling::CopyData&) { return ++handled; });
    EXPECT_FALSE(second.Listen(m_socket));
    EXPECT_TRUE(Frame().Siblings()->Server()->IsListening());

    // Nothing but a socket is ever removed to make room.
    const std::string plain = WriteBytes("plain", {'k', 'e', 'e', 'p'});
    EXPECT_FALSE(second.Listen(plain));
    EXPECT_EQ(ReadText(plain), "keep");

    // The socket a crashed instance left behind is taken over.
    const std::string stale = TempPath("stale.sock");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(second.Listen(stale));
    EXPECT_EQ(RunBeside([&] { return sibling::SendCopyData(stale, 9, {}, 5000); }), 1);
    EXPECT_EQ(handled, 1);
    // Only this user can reach it.
    struct stat info {};
    ASSERT_EQ(::stat(stale.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

// In a folder nobody else may enter and in a shared one with the sticky bit alike, the socket
// answers this user's sender, is this user's alone, and nothing else is left in its folder.
TEST_F(SiblingMessagesTest, TheSocketIsThisUsersAloneInAPrivateAndInASharedFolder) {
    for (const mode_t mode : {mode_t{0700}, mode_t{01777}}) {
        SCOPED_TRACE(mode);
        const std::string folder = TempPath(("sockets-" + std::to_string(mode)).c_str());
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        int handled = 0;
        SiblingServer server([&handled](const sibling::CopyData&) { return ++handled; });
        const std::string socket = folder + "/sibling.sock";
        ASSERT_TRUE(server.Listen(socket));
        EXPECT_EQ(RunBeside([&] { return sibling::SendCopyData(socket, 9, {}, 5000); }), 1);
        struct stat info {};
        ASSERT_EQ(::stat(socket.c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0077, 0u);
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            entries.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(entries, std::vector<std::string>{"sibling.sock"});
    }
}

TEST_F(SiblingMessagesTest, TheSenderProgramDeliversALamination) {
    const std::string instructions = WriteBytes("steps.txt", {'s', 't', 'e', 'p', 's'});
    auto run = [](QStringList arguments) {
        QProcess sender;
        sender.start(QStringLiteral(TORNIVO_SEND_PATH), arguments);
        EXPECT_TRUE(WaitFor([&sender] { return sender.state() == QProcess::NotRunning; },
                            testsupport::kPatienceMs));
        return sender.exitCode();
    };
    const QString socket = QString::fromStdString(m_socket);
    const QString bitmap = QString::fromStdString(WriteBitmap());
    EXPECT_EQ(run({"--socket", socket, "lamination", "2.5", "1.25", bitmap,
                   QString::fromStdString(instructions)}),
              0);
    EXPECT_DOUBLE_EQ(Messages().m_dLaminationWidth, 2.5);
    EXPECT_DOUBLE_EQ(Messages().m_dLaminationHeight, 1.25);
    EXPECT_EQ(Messages().m_strLaminationBitmap, bitmap.toStdString());
    EXPECT_EQ(Messages().m_strLaminationText, "steps");

    const std::string block = WriteBytes("block", {'x'});
    EXPECT_EQ(run({"--socket", socket, "raw", "7", QString::fromStdString(block)}), 1);
    EXPECT_EQ(run({"--socket", QString::fromStdString(TempPath("nobody.sock")), "profile", "a"}),
              2);
    ASSERT_TRUE(testsupport::RunPostedWork());
}
