// The program's help: the help-id table, context popups and their colours, the help window and
// where its links may lead, the pages built into the program, and how the main window reaches
// all of it (the Help menu, F1, context-help mode).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include "app/help/context_help.h"
#include "app/help/help_window.h"
#include "app/help/html_help.h"
#include "app/panels/dimensions_panel.h"
#include "platform/shell.h"
#include "resources/command_ids.h"
#include "tests/app/app_fixture.h"

using namespace res;

namespace {

const QColor kPaleYellow(255, 255, 208);
const QColor kBlack(0, 0, 0);

// Deletes outright instead of closing, so nothing is left waiting for the event loop when the next
// step asks for the current window.
void CloseHelpWindows() {
    if (CHelpPopup* popup = CHelpPopup::Current()) {
        delete popup;
    }
    if (CHelpWindow* window = CHelpWindow::Current()) {
        delete window;
    }
}

// Gives an empty string for a missing or hidden popup, so a comparison with the expected text
// fails cleanly instead of using a null pointer.
QString PopupText() {
    CHelpPopup* popup = CHelpPopup::Current();
    return popup != nullptr && popup->isVisible() ? popup->text() : QString();
}

// Returns void because ASSERT_TRUE needs that. The text is flushed and the file closed when the
// QFile goes out of scope.
void WriteFile(const QString& path, const char* text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Help pages in a folder of their own.
class HtmlHelp : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(m_dir.filePath(QStringLiteral("index.html")),
                  "<html><body><a href=\"other.html\">x</a></body></html>");
        // A ".topic N" line starts a topic and the lines up to the next one are its text. Topic 2
        // has two lines, to show that inner line breaks are kept.
        WriteFile(m_dir.filePath(QStringLiteral("popup.txt")),
                  ".topic 1\nThe first topic.\n.topic 2\nThe second topic,\non two lines.\n");
    }
    void TearDown() override { CloseHelpWindows(); }

    // Ends in a slash, like ":/help/", because names are appended directly to it.
    std::string Folder() const { return m_dir.path().toStdString() + "/"; }

    QTemporaryDir m_dir;
    platform::ScriptedUi m_ui;
    // Declared after m_ui so that it is destroyed first, while the object it refers to still
    // exists.
    platform::ScopedUi m_scopedUi{m_ui};
};

}  // namespace

// An entry with id 0 ends the table, and its topic answers for ids not listed. In the custom table
// 0x1E100 finds topic 2, while 0x1E101 runs to the end and gets 9. Without a table the answer is
// 0.
TEST(HelpIdTable, GivesEveryIdTheTopicOfItsEntryOrOfTheEnd) {
    const CHtmlHelp help(":/help/", "index.html", "popup.txt");
    for (std::uint32_t id : {0x1E100u, 0x1E101u, 0x1E103u, 0x20080u, 1u}) {
        EXPECT_EQ(help.LookupTopic(id), 0u) << std::hex << id;
    }
    const HelpIdTopic table[] = {{0x1E100, 2}, {0, 9}};
    const CHtmlHelp custom(":/help/", "index.html", "popup.txt", table);
    EXPECT_EQ(custom.LookupTopic(0x1E100), 2u);
    EXPECT_EQ(custom.LookupTopic(0x1E101), 9u);
}

// The id is written in capitals with no 0x prefix and no padding to a fixed width.
TEST(HelpIdTable, NoteForAnItemWithoutTopicNamesItsIdInHex) {
    EXPECT_EQ(CHtmlHelp::MissingTopicText(0x1E100),
              "No help topic is associated with this item #1E100.");
    EXPECT_EQ(CHtmlHelp::MissingTopicText(0xABCDEF),
              "No help topic is associated with this item #ABCDEF.");
}

TEST_F(HtmlHelp, ContextHelpOnNewShowsTheNotePaleYellowOnBlackAtThePoint) {
    CHtmlHelp help(Folder(), "index.html", "popup.txt");
    ASSERT_TRUE(help.IsReady(true));
    // With no table the id has topic 0, so the note is shown, and that still counts as handled.
    EXPECT_TRUE(help.ShowContextPopup(nullptr, 0x1E100, QPoint(100, 120)));
    CHelpPopup* popup = CHelpPopup::Current();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text(), QStringLiteral("No help topic is associated with this item #1E100."));
    EXPECT_EQ(popup->palette().color(QPalette::WindowText), kPaleYellow);
    EXPECT_EQ(popup->palette().color(QPalette::Window), kBlack);
    EXPECT_EQ(popup->pos(), QPoint(100, 120));
}

TEST_F(HtmlHelp, AnItemWithATopicShowsItsTextBlackOnPaleYellow) {
    // Topic 7 is deliberately absent from popup.txt, so 0x1E101 has an entry but no text.
    const HelpIdTopic table[] = {{0x1E100, 2}, {0x1E101, 7}, {0, 0}};
    CHtmlHelp help(Folder(), "index.html", "popup.txt", table);
    EXPECT_EQ(help.PopupTopicText(1), "The first topic.");
    EXPECT_TRUE(help.ShowContextPopup(nullptr, 0x1E100, QPoint(10, 10)));
    EXPECT_EQ(PopupText(), QStringLiteral("The second topic,\non two lines."));
    // The colours are the note's the other way round, which lets a reader tell a topic from the
    // note.
    EXPECT_EQ(CHelpPopup::Current()->palette().color(QPalette::WindowText), kBlack);
    EXPECT_EQ(CHelpPopup::Current()->palette().color(QPalette::Window), kPaleYellow);
    // A topic the file does not hold: the note, as for no topic at all.
    EXPECT_TRUE(help.ShowContextPopup(nullptr, 0x1E101, QPoint(10, 10)));
    EXPECT_EQ(PopupText(), QStringLiteral("No help topic is associated with this item #1E101."));
}

TEST_F(HtmlHelp, APopupReplacesTheLastAndGoesAtTheNextClickOrKey) {
    CHtmlHelp help(Folder(), "index.html", "popup.txt");
    help.ShowContextPopup(nullptr, 1, QPoint(10, 10));
    // A QPointer turns null when its object is destroyed, so it can be tested after the popup has
    // gone.
    QPointer<CHelpPopup> first = CHelpPopup::Current();
    help.ShowContextPopup(nullptr, 2, QPoint(10, 10));
    // The popup is deleted through a deferred-delete event. No event loop runs here, so that event
    // is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // Not related to the popup, so the popup has to notice clicks and keys that land on other
    // widgets.
    QWidget elsewhere;
    QPointer<CHelpPopup> second = CHelpPopup::Current();
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());

    help.ShowContextPopup(nullptr, 3, QPoint(10, 10));
    QPointer<CHelpPopup> third = CHelpPopup::Current();
    QTest::keyClick(&elsewhere, Qt::Key_Space);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(third.isNull());
}

TEST_F(HtmlHelp, WithoutATopicFilePopupsDoNothingButThePagesStillOpen) {
    CHtmlHelp help(Folder(), "index.html", nullptr);
    // IsReady(true) also demands the topic file, while IsReady(false) asks for the pages alone.
    EXPECT_FALSE(help.IsReady(true));
    EXPECT_TRUE(help.IsReady(false));
    // False here means popups are not available at all, unlike an id without a topic, which shows
    // the note and returns true.
    EXPECT_FALSE(help.ShowContextPopup(nullptr, 0x1E100, QPoint(1, 1)));
    EXPECT_EQ(CHelpPopup::Current(), nullptr);
    EXPECT_TRUE(help.ShowHelp(nullptr));
    ASSERT_NE(CHelpWindow::Current(), nullptr);
    EXPECT_TRUE(CHelpWindow::Current()->isVisible());
    EXPECT_EQ(CHelpWindow::Current()->Browser()->source(),
              QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("index.html"))));
}

TEST_F(HtmlHelp, MissingPagesAreReportedAndNoPopupFileIsAssumed) {
    CHtmlHelp help(Folder() + "gone/", "index.html", "popup.txt");
    // The popup file was named, but the folder does not exist, so no path is given for it.
    EXPECT_FALSE(help.PopupFile().has_value());
    // Returns true although nothing opens: the request was dealt with by one message.
    EXPECT_TRUE(help.ShowHelp(nullptr));
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_NE(m_ui.Messages()[0].text.find("cannot be found"), std::string::npos);
    EXPECT_EQ(CHelpWindow::Current(), nullptr);
}

TEST_F(HtmlHelp, WindowFollowsPageLinksAndSendsOnlyWebLinksOutside) {
    platform::RecordingShell shell;
    // Declared after the shell it installs, so that it is undone before that shell is destroyed.
    platform::ScopedShell scopedShell(shell);
    ASSERT_TRUE(ProgramHelp().ShowHelp(nullptr));
    CHelpWindow* window = CHelpWindow::Current();
    ASSERT_NE(window, nullptr);
    const QUrl contents(QStringLiteral("qrc:/help/index.html"));
    EXPECT_EQ(window->Browser()->source(), contents);
    EXPECT_FALSE(window->Browser()->toPlainText().isEmpty());

    // A relative link is resolved against the page being shown, so it stays under qrc:/help/.
    window->OnAnchorClicked(QUrl(QStringLiteral("designing.html")));
    EXPECT_EQ(window->Browser()->source(), QUrl(QStringLiteral("qrc:/help/designing.html")));

    // Nowhere else: not a local file, not out of the pages' folder, no other scheme.
    for (const char* link :
         {"file:///etc/passwd", "../../etc/passwd", "qrc:/other/page.html", "javascript:alert(1)",
          "mailto:someone@example.com", "ftp://example.com/x"}) {
        window->OnAnchorClicked(QUrl(QString::fromLatin1(link)));
        // Compared with the second page rather than the contents, so a refused link that sent the
        // reader back to the start would also be caught.
        EXPECT_EQ(window->Browser()->source(), QUrl(QStringLiteral("qrc:/help/designing.html")))
            << link;
    }
    // Refused links are dropped, not passed outside; this covers the mail and ftp links too.
    EXPECT_TRUE(shell.m_urls.empty());

    window->OnAnchorClicked(QUrl(QStringLiteral("https://www.tornivo.com/")));
    ASSERT_EQ(shell.m_urls.size(), 1u);
    EXPECT_EQ(shell.m_urls[0], "https://www.tornivo.com/");
    EXPECT_EQ(window->Browser()->source(), QUrl(QStringLiteral("qrc:/help/designing.html")));
}

// Every page is built in, and every link between them leads to a page that is there.
TEST(HelpPages, AreBuiltInWithNoBrokenLinks) {
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/index.html")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/popup.txt")));
    // Captures what stands between the quotes, up to the first closing one.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int pages = 0;
    // Looks only at the folder itself, since no flag asks for subfolders.
    QDirIterator it(QStringLiteral(":/help"), {QStringLiteral("*.html")});
    while (it.hasNext()) {
        const QString page = it.next();
        ++pages;
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << page.toStdString();
        for (const QRegularExpressionMatch& m : href.globalMatch(html)) {
            const QString link = m.captured(1);
            // Web links are left out, so the test needs no network.
            if (link.startsWith(QStringLiteral("https://"))) {
                continue;
            }
            // A colon in what remains would mean some other scheme, which the help window does not
            // follow.
            EXPECT_FALSE(link.contains(QLatin1Char(':')))
                << page.toStdString() << ": " << link.toStdString();
            // Only the part before the first '#' names a file: "a.html#b" is checked as "a.html".
            // The anchor itself is not looked up.
            EXPECT_TRUE(
                QFile::exists(QStringLiteral(":/help/") + link.section(QLatin1Char('#'), 0, 0)))
                << page.toStdString() << ": " << link.toStdString();
        }
    }
    // With no pages found the loop would check nothing and still pass, so a minimum is required.
    EXPECT_GT(pages, 1);
    EXPECT_TRUE(ProgramHelp().IsReady(true));
}

class MainFrameHelp : public AppFixture {
protected:
    void TearDown() override {
        // Help windows opened from the main window are its children, so they are deleted while it
        // still exists.
        CloseHelpWindows();
        AppFixture::TearDown();
    }
};

TEST_F(MainFrameHelp, HelpMenuOpensThePagesAtTheContents) {
    ASSERT_TRUE(Start());
    // Brings the actions up to date first, because trigger() does nothing on a disabled action.
    Frame().UpdateCommandUI();
    for (unsigned id : {ID_HELP_TOPICS, ID_HELP_FINDER, ID_DEFAULT_HELP}) {
        // Removes the window of the previous round, so the one found below was opened by this
        // command.
        CloseHelpWindows();
        Frame().Action(id)->trigger();
        CHelpWindow* window = CHelpWindow::Current();
        ASSERT_NE(window, nullptr) << id;
        EXPECT_EQ(window->parentWidget(), &Frame());
        EXPECT_EQ(window->Browser()->source(), QUrl(QStringLiteral("qrc:/help/index.html")));
    }
}

TEST_F(MainFrameHelp, F1AsksAboutTheMainWindowOrTheHighlightedCommand) {
    ASSERT_TRUE(Start());
    Frame().UpdateCommandUI();
    EXPECT_EQ(Frame().Action(ID_HELP)->shortcut(), QKeySequence(Qt::Key_F1));
    Frame().Action(ID_HELP)->trigger();
    // With no command highlighted the question is about the main window, whose id is 0x20080.
    EXPECT_EQ(PopupText(), QStringLiteral("No help topic is associated with this item #20080."));
    EXPECT_EQ(CHelpPopup::Current()->parentWidget(), &Frame());

    QMenu* file = Frame().menuBar()->actions().at(0)->menu();
    // Highlights New without opening the menu. F1 is then sent to the menu itself, which has to
    // ask about the highlighted item and not the window.
    file->setActiveAction(Frame().Action(ID_FILE_NEW));
    QTest::keyClick(file, Qt::Key_F1);
    EXPECT_EQ(PopupText(), QStringLiteral("No help topic is associated with this item #1E100."));
}

TEST_F(MainFrameHelp, ContextModeAsksAboutWhatTheNextClickLandsOn) {
    ASSERT_TRUE(Start());
    Frame().UpdateCommandUI();
    QWidget* newButton = Frame().ToolBar()->widgetForAction(Frame().Action(ID_FILE_NEW));
    QWidget* rowNumber = Frame().DimensionsBar()->RowNumberEdit();
    const std::uint32_t rowNumberId = rowNumber->property("controlId").toUInt();
    // A missing property reads as 0, which would make the expected id below meaningless.
    ASSERT_NE(rowNumberId, 0u);
    // Three ways to an id: a toolbar button asks about its command, a panel control adds its own
    // id to HID_BASE_CONTROL, and the view asks about the main window, as F1 does.
    const std::pair<QWidget*, std::uint32_t> cases[] = {
        {newButton, 0x1E100},
        {rowNumber, HID_BASE_CONTROL + rowNumberId},
        {Frame().GetActiveView()->viewport(), 0x20080},
    };
    // Counts only from here on, so the change signals of starting the program are left out.
    QSignalSpy changes(m_app.get(), &COstrandApp::documentChanged);
    for (const auto& [widget, id] : cases) {
        // The mode ends with the click it answers, so each case has to enter it again.
        Frame().Action(ID_CONTEXT_HELP)->trigger();
        ASSERT_TRUE(Frame().ContextHelpMode()->IsActive());
        QTest::mouseClick(widget, Qt::LeftButton);
        EXPECT_FALSE(Frame().ContextHelpMode()->IsActive());
        EXPECT_EQ(PopupText(), QString::fromStdString(CHtmlHelp::MissingTopicText(id)))
            << widget->objectName().toStdString();
    }
    // The click only asked: New did not run.
    EXPECT_EQ(changes.count(), 0);

    // Escape leaves the mode without asking.
    CloseHelpWindows();
    Frame().Action(ID_CONTEXT_HELP)->trigger();
    QTest::keyClick(&Frame(), Qt::Key_Escape);
    EXPECT_FALSE(Frame().ContextHelpMode()->IsActive());
    // The last popup was closed before the mode was entered, so one found here could only have
    // come from Escape.
    EXPECT_EQ(CHelpPopup::Current(), nullptr);
}
