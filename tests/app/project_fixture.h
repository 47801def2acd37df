/*
 * Drives the program's main frame inside the test process, with scripts in place of the prompts
 * and menus that would wait for a user. SetUp starts the program, installs the scripts, then shows
 * the frame and waits until it is active. A test queues its answers or sets a menu choice before
 * it clicks an item or runs a command, and afterwards reads what was asked, which menus came up
 * and what the tree holds.
 */
#pragma once

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/project_commands.h"
#include "app/commands/project_prompts.h"
#include "app/frame/main_frame.h"
#include "app/panels/project_panel.h"
#include "platform/qt/image_file_qt.h"
#include "platform/shell.h"
#include "platform/temp_files.h"
#include "tests/app/app_fixture.h"
#include "tests/support/modal_closer.h"
#include "tests/support/patience.h"

// Name prompts answered from a script (Cancel when it runs out), each one recorded.
class ScriptedNamePrompt : public NamePrompt {
public:
    std::optional<std::string> AskName(const std::string& label, const std::string& name) override {
        m_asked.emplace_back(label, name);
        // A queued nullopt also means Cancel, which lets a script cancel one prompt and still
        // answer the next.
        if (m_answers.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::deque<std::optional<std::string>> m_answers;
    std::vector<std::pair<std::string, std::string>> m_asked;  // label, preset name
};

// Answers file prompts from a queue, one per call, and cancels once it is empty. The filter and
// extension of call n are kept at index n of the two lists, cancelled calls included.
class ScriptedFilePrompt : public OpenFilePrompt {
public:
    std::optional<std::string> AskOpenFileName(std::string_view filter,
                                               std::string_view defaultExtension) override {
        // Copied into strings, as the views may not outlive the call.
        m_filters.emplace_back(filter);
        m_extensions.emplace_back(defaultExtension);
        if (m_answers.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::deque<std::optional<std::string>> m_answers;
    std::vector<std::string> m_filters;
    std::vector<std::string> m_extensions;
};

// The program with its project panel shown, its dialogs, menus and the desktop scripted.
class ProjectFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        platform::InstallQtImageFileLoader();
        ASSERT_TRUE(Start());
        Panel().SetFilePrompt(&m_files);
        Commands().SetNamePrompt(&m_names);
        // The panel and the commands share one script, so answers are used up in the order the
        // prompts appear, whichever of the two asks.
        Commands().SetFilePrompt(&m_files);
        Panel().SetSponsorMarkerPath(TempPath("tvosponsor.txt"));
        // Replaces the blocking menu: records the entries and returns the chosen action at once,
        // or null when no text matches. With Open enabled and Delete disabled, the record is
        // "Open", "(Delete)". The choice is compared with the bare text, without parentheses.
        Panel().SetMenuRunner([this](QMenu& menu, const QPoint&) -> QAction* {
            m_menus.emplace_back();
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                const std::string text = action->text().toStdString();
                m_menus.back().push_back(action->isEnabled() ? text : "(" + text + ")");
                if (text == m_menuChoice) {
                    chosen = action;
                }
            }
            return chosen;
        });
        Frame().show();
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs));
        // Messages from the start are dropped, so a test sees only those it causes.
        m_ui.Clear();
    }

    void TearDown() override {
        // TearDown also runs when SetUp failed, possibly before there was a program or a frame to
        // hide.
        if (m_app) {
            Frame().hide();
        }
        AppFixture::TearDown();
    }

    CDlgProject& Panel() { return *Frame().ProjectBar(); }
    ProjectCommands& Commands() { return *Frame().ProjectItemCommands(); }
    QTreeWidget& Tree() { return *Panel().Tree(); }

    QTreeWidgetItem* Category(const char* caption) { return Panel().FindCategory(caption); }
    QTreeWidgetItem* Item(const char* caption, const char* name) {
        QTreeWidgetItem* category = Category(caption);
        // A missing category ends the loop at once, so the result is null, as for a missing item.
        for (int i = 0; category != nullptr && i < category->childCount(); ++i) {
            if (category->child(i)->text(0) == QString::fromUtf8(name)) {
                return category->child(i);
            }
        }
        return nullptr;
    }
    // Texts in tree order; empty for a null category as well as for one without children.
    static std::vector<std::string> Children(const QTreeWidgetItem* category) {
        std::vector<std::string> names;
        for (int i = 0; category != nullptr && i < category->childCount(); ++i) {
            names.push_back(category->child(i)->text(0).toStdString());
        }
        return names;
    }
    std::string CurrentText() {
        return Tree().currentItem() != nullptr ? Tree().currentItem()->text(0).toStdString()
                                               : std::string();
    }

    std::string WriteImage(const char* name, int width, int height) {
        const std::string path = TempPath(name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // ASSERT needs a function returning void, so a failed save is reported here and the path
        // still returned.
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    static QByteArray ReadFile(const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Clicks an item of the tree with a mouse button (and the press alone for the right one, as
    // the menus open on it).
    void Click(QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton) {
        // A failure here leaves only Click; the calling test goes on.
        ASSERT_NE(item, nullptr);
        // The item must be in view before its rectangle is taken, since the mouse events go to
        // viewport coordinates.
        Tree().scrollToItem(item);
        const QPoint centre = Tree().visualItemRect(item).center();
        if (button == Qt::RightButton) {
            QTest::mousePress(Tree().viewport(), button, {}, centre);
            QTest::mouseRelease(Tree().viewport(), button, {}, centre);
        } else {
            QTest::mouseClick(Tree().viewport(), button, {}, centre);
        }
    }

    platform::RecordingShell m_shell;
    // Declared after m_shell, which it refers to: built after it and destroyed before it.
    platform::ScopedShell m_scopedShell{m_shell};
    ScriptedNamePrompt m_names;
    ScriptedFilePrompt m_files;
    std::vector<std::vector<std::string>> m_menus;  // every menu shown; disabled items in ()
    // Stays set for later menus until the test changes it.
    std::string m_menuChoice;
    // The dialogs the panel's items open (Author Information, the sponsor's), cancelled at once.
    testsupport::ModalCloser m_dialogs{0};
};
