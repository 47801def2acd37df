#include "app/frame/zoom_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QShowEvent>

namespace {

constexpr const char* kZoomEntries[] = {"1000%", "800%", "400%", "200%", "100%", "90%",
                                        "75%",   "65%",  "50%",  "40%",  "25%"};

}  // namespace

dlgZoomBar::dlgZoomBar(QWidget* parent) : QWidget(parent), m_combo(new QComboBox(this)) {
    setObjectName(QStringLiteral("IDD_ZOOM"));
    m_combo->setObjectName(QStringLiteral("IDC_ZOOM"));
    m_combo->setProperty("controlId", kZoomComboId);
    for (const char* entry : kZoomEntries) {
        m_combo->addItem(QString::fromLatin1(entry));
    }
    m_combo->setToolTip(QStringLiteral("Zoom"));
    m_combo->setStatusTip(QStringLiteral("Zoom in and zoom out."));
    // Sized to the percentages on its first show; the list never changes, so no other policy
    // is needed (setting one builds the popup list at once).
    m_combo->setMaxVisibleItems(static_cast<int>(std::size(kZoomEntries)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(m_combo);
    m_combo->setCurrentIndex(4);
    connect(m_combo, &QComboBox::activated, this, &dlgZoomBar::zoomSelected);
}

QString dlgZoomBar::ZoomText() const {
    return m_combo->currentText();
}

bool dlgZoomBar::SelectString(const QString& text) {
    for (int i = 0; i < m_combo->count(); ++i) {
        if (m_combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            m_combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void dlgZoomBar::ResetTo100() {
    SelectString(QStringLiteral("100%"));
    // The view zooms only when told; without this the list would read 100% while the view
    // stayed at the old zoom.
    emit zoomSelected();
}

void dlgZoomBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A minimised window is no reason to forget the zoom.
    if (!event->spontaneous()) {
        ResetTo100();
    }
}

void dlgZoomBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        ResetTo100();
    }
}
