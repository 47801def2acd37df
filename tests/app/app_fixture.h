#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "app/frame/main_frame.h"
#include "app/startup/ostrand_app.h"
#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/settings.h"
#include "platform/memory_registry.h"
#include "platform/qt/image_file_qt.h"
#include "platform/ui.h"
#include "tests/support/patience.h"

// The whole program started as at start-up, on an in-memory store, with scripted message boxes
// and file dialogs, and its window not shown.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedUnits = g_settings.m_nDisplayUnits;
        m_savedDecimal = TypedDecimalSeparator();
        // A closed main window must not end the event loops of later tests' dialogs.
        QApplication::setQuitOnLastWindowClosed(false);
        // Pictures are decoded as the program's start decodes them.
        platform::InstallQtImageFileLoader();
    }

    void TearDown() override {
        m_app.reset();
        g_settings.m_nDisplayUnits = m_savedUnits;
        // The start took the system locale's decimal separator for typed numbers.
        SetTypedDecimalSeparator(m_savedDecimal);
        if (m_savedSocket) {
            qputenv("TORNIVO_SIBLING_SOCKET", *m_savedSocket);
        }
    }

    // Before Start: the program listens on a sibling socket of this test's own, so that
    // parallel runs never meet; TearDown puts the variable back. Returns the socket's path.
    std::string UseOwnSiblingSocket() {
        m_savedSocket = qgetenv("TORNIVO_SIBLING_SOCKET");
        const std::string socket = TempPath("sibling.sock");
        qputenv("TORNIVO_SIBLING_SOCKET", QByteArray::fromStdString(socket));
        return socket;
    }

    // Starts the program with these arguments; the result of its start-up.
    bool Start(const QStringList& arguments = {}) {
        m_app = std::make_unique<COstrandApp>(m_store);
        m_app->SetFilePrompt(
            [this](bool forSave, const std::string&) -> std::optional<std::string> {
                ++m_prompts;
                m_lastPromptWasSave = forSave;
                return m_nextFileName;
            });
        return m_app->InitInstance(arguments, false);
    }

    CMainFrame& Frame() { return *m_app->GetMainWnd(); }

    // Shows the main window, large enough for every panel, and waits until it is active.
    [[nodiscard]] bool ShowFrame() {
        Frame().resize(1200, 800);
        Frame().show();
        Frame().activateWindow();
        return QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs);
    }

    // Hides the window of a running program; closing it then asks nothing about changes.
    void HideFrameQuietly() {
        if (m_app) {
            Doc().SetModifiedFlag(false);
            Frame().hide();
        }
    }
    COstrandDoc& Doc() { return *m_app->GetDocument(); }

    std::string TempPath(const char* name) const {
        return QDir(m_folder.path()).filePath(QString::fromLatin1(name)).toStdString();
    }
    // A file in the test's folder with these bytes.
    std::string WriteFile(const char* name, const QByteArray& bytes) {
        const std::string path = TempPath(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    platform::MemoryRegistry m_store;
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scopedUi{m_ui};
    QTemporaryDir m_folder;
    std::unique_ptr<COstrandApp> m_app;
    // What the next Open or Save As dialog answers; nothing is Cancel.
    std::optional<std::string> m_nextFileName;
    std::optional<QByteArray> m_savedSocket;
    int m_prompts = 0;
    bool m_lastPromptWasSave = false;
    int m_savedUnits = 2;
    char m_savedDecimal = '.';
};
