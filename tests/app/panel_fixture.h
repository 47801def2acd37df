#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/panels/dimensions_controller.h"
#include "app/panels/dimensions_panel.h"
#include "app/panels/panel_host.h"
#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "resources/string_ids.h"
#include "tests/support/patience.h"

// A main frame that records what the panel asked of it.
class StubPanelHost : public PanelHost {
public:
    COstrandDoc* GetActiveDocument() override { return m_pDoc; }
    void UpdateActiveView() override { ++m_nViewUpdates; }
    void InvalidateFrame() override { ++m_nFrameRedraws; }
    bool ForwardKeyToView(const QKeyEvent& event) override {
        if (!m_bHasView) {
            return false;
        }
        m_forwardedKeys.push_back(event.key());
        return true;
    }
    void FocusActiveView() override { ++m_nViewFocus; }
    ResizeMode GetResizeMode() const override { return m_mode; }
    void ShowRingTypeHints(unsigned typeId) override { m_hints.push_back(typeId); }
    void ApplyAutoOpenSegments() override { ++m_nAutoOpenSegments; }
    void RouteCommandToView(int commandId) override { m_commands.push_back(commandId); }
    void ShowStatusMessage(const std::string& text) override { m_statusMessages.push_back(text); }
    void ClearStatusMessage(const std::string& text) override { m_clearedMessages.push_back(text); }

    COstrandDoc* m_pDoc = nullptr;
    ResizeMode m_mode = RESIZE_PROPORTIONAL;
    bool m_bHasView = true;
    int m_nViewUpdates = 0;
    int m_nFrameRedraws = 0;
    int m_nViewFocus = 0;
    int m_nAutoOpenSegments = 0;
    std::vector<int> m_forwardedKeys;
    std::vector<unsigned> m_hints;
    std::vector<int> m_commands;
    std::vector<std::string> m_statusMessages;
    std::vector<std::string> m_clearedMessages;
};

// A shown, active panel with its controller over a document with one empty plan. Display in
// decimal inches, plain angles and the default kerf, restored afterwards.
class PanelFixture : public testing::Test {
protected:
    PanelFixture()
        : m_units(g_settings.m_nDisplayUnits),
          m_kerf(g_settings.m_dSawKerf),
          m_angleFlags{g_settings.m_nMiterAngleFlags, g_settings.m_nBladeTiltFlags,
                       g_settings.m_nSlopeFlags},
          m_controller(m_host, m_bar) {
        g_settings.m_nDisplayUnits = 0;
        g_settings.m_dSawKerf = 0.125;
        g_settings.m_nMiterAngleFlags = 0;
        g_settings.m_nBladeTiltFlags = 0;
        g_settings.m_nSlopeFlags = 0;
        m_host.m_pDoc = &m_doc;
        m_doc.AddPlan("Bowl");
        m_controller.Initialize();
        m_bar.show();
        m_bar.activateWindow();
        if (!QTest::qWaitForWindowActive(&m_bar, testsupport::kPatienceMs)) {
            ADD_FAILURE() << "the panel's window did not become active";
        }
    }

    ~PanelFixture() override {
        g_settings.m_nDisplayUnits = m_units;
        g_settings.m_dSawKerf = m_kerf;
        g_settings.m_nMiterAngleFlags = m_angleFlags[0];
        g_settings.m_nBladeTiltFlags = m_angleFlags[1];
        g_settings.m_nSlopeFlags = m_angleFlags[2];
    }

    // Appends a row of that type with the type's default values.
    CRowCollection* Add(std::uint16_t type) {
        std::array<double, kRowValueCount> values{};
        const RINGDIM* dims = RingTypeEntry(type).pDims;
        for (int k = 0; k < kRowValueCount && dims[k].nLabelId != 0; ++k) {
            values[static_cast<std::size_t>(k)] = dims[k].dDefault;
        }
        return m_doc.AppendRow(0, type, values, nullptr, "Ash", false);
    }

    // Makes the row current and shows it, as a refill from the document does, then forgets
    // that building the plan marked the document modified.
    void Show(CRowCollection* row) {
        m_doc.GetCurrentPlan()->m_pCurrentRow = row;
        m_controller.FillRowPanel();
        m_doc.SetModifiedFlag(false);
    }

    static void Select(CRowCollection* row) { row->m_pSegment->m_bSelected = true; }

    QLineEdit* Edit(int index) const { return m_bar.DimensionEdit(index); }

    static void Focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(widget->hasFocus());
    }

    // Replaces an edit's text by typing and presses Enter, keeping the focus there.
    void TypeAndEnter(int index, const QString& text) {
        QLineEdit* edit = Edit(index);
        Focus(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Moves the focus out of the panel's edits.
    void Leave() { Focus(m_bar.NewRowButton()); }

    std::string Text(int index) const { return Edit(index)->text().toStdString(); }

    static std::string Formatted(double value, unsigned label) {
        return CDimension(value).Format(static_cast<int>(label));
    }

    int m_units;
    double m_kerf;
    std::array<std::uint8_t, 3> m_angleFlags;
    COstrandDoc m_doc;
    StubPanelHost m_host;
    CosDialogBar m_bar;
    DimensionsController m_controller;
};
