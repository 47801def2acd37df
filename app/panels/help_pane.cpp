#include "app/panels/help_pane.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTextOption>
#include <QVBoxLayout>

#include "resources/string_ids.h"

namespace {

// The pane's own texts, kept letter for letter, spelling included.
const char* const kStaveHints =
    "Click\t\tSelect Segment\nShift-Click\tSelect Segments\nDbl Click\tSelect Row\nRight "
    "Click\tPaint Segments\nLeft, Right\tLower Diameter\nCtrl-Left, Right\tUpper "
    "Diameter\nUp, Down\tChange Rows\nCtrl-Up, Down\tChange Height\nX\t\tReset Rpecies: "
    "Row\nShift-X\t\tReset Species: All\nCtrl-A\t\tSelect All Rows";
const char* const kBlankSpaceHints =
    "Click\t\tSelect Segment\nShift-Click\tSelect Segments\nDbl Click\tSelect "
    "Row\nCtrl-Up/Down\tChange Hight";
const char* const kFlatHints =
    "Click\t\tSelect Segment\nShift-Click\tSelect Segments\nDbl Click\tSelect Row\nRight "
    "Click\tPaint Segments\nLeft, Right\tOutside Diameter\nCtrl-Left, Right\tInside "
    "Diameter\nUp, Down\tChange Rows\nCtrl-Up, Down\tChange Height\nX\t\tReset Rpecies: "
    "Row\nShift-X\t\tReset Species: All\nCtrl-A\t\tSelect All Rows";

constexpr int kMargin = 4;

}  // namespace

TabbedText::TabbedText(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TabbedText::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    m_sizeHint.reset();
    updateGeometry();
    update();
}

qreal TabbedText::TabStop() const {
    return 8.0 * fontMetrics().averageCharWidth();
}

QSize TabbedText::sizeHint() const {
    if (!m_sizeHint) {
        const QFontMetrics metrics = fontMetrics();
        const QRect bounds = metrics.boundingRect(QRect(0, 0, 10000, 10000),
                                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs,
                                                  m_text, static_cast<int>(TabStop()));
        m_sizeHint = bounds.size() + QSize(2 * kMargin, 2 * kMargin);
    }
    return *m_sizeHint;
}

void TabbedText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_sizeHint.reset();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void TabbedText::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setTabStopDistance(TabStop());
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin)), m_text, option);
}

dlgHelpPane::dlgHelpPane(QWidget* parent) : QWidget(parent), m_hints(new TabbedText(this)) {
    setObjectName(QStringLiteral("IDD_KEYBOARD_SHORTCUTS"));
    auto* title = new QLabel(QStringLiteral("Keyboard Shortcuts"), this);
    title->setAlignment(Qt::AlignCenter);
    m_hints->setObjectName(QStringLiteral("IDC_KEY_HINTS"));
    m_hints->setProperty("controlId", kHintsId);
    m_hints->setText(QStringLiteral("Ctrl-L, Ctrl-R\tSelect Segments"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    layout->addWidget(title);
    layout->addWidget(m_hints);
    layout->addStretch(1);
}

QString dlgHelpPane::HintsFor(unsigned ringTypeId) {
    switch (ringTypeId) {
        case res::IDS_RING_STAVE:
        case res::IDS_RING_COMPOUND:
            return QString::fromLatin1(kStaveHints);
        case res::IDS_RING_BLANK_SPACE:
            return QString::fromLatin1(kBlankSpaceHints);
        default:
            return QString::fromLatin1(kFlatHints);
    }
}

void dlgHelpPane::SetHints(unsigned ringTypeId) {
    m_hints->setText(HintsFor(ringTypeId));
}

QString dlgHelpPane::Hints() const {
    return m_hints->text();
}
