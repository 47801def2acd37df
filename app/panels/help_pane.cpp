/*
 * Shows a block of tab-aligned keyboard hints and swaps it to suit a ring type. The pane maps a
 * ring type id to one of three fixed texts and hands it to its text widget, which then drops its
 * cached layout and size. The next size query or paint rebuilds the layout on demand and measures
 * the text in the same pass. Both therefore go through Layout() before they read m_textSize.
 */
#include "app/panels/help_pane.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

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

// Pixels kept free on each side; sizeHint adds them and paintEvent takes them off again, so both
// must use the same value.
constexpr int kMargin = 4;
// Lines end only where the text breaks them.
constexpr qreal kUnboundedLineWidth = 0x01000000;

}  // namespace

TabbedText::TabbedText(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The layout and the size hint both derive from the text, so they are dropped together. An equal
// text returns early and keeps both caches.
void TabbedText::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    m_layout.reset();
    m_sizeHint.reset();
    updateGeometry();
    update();
}

qreal TabbedText::TabStop() const {
    // With an average width of 6 the stops lie at 48, 96 and so on: a short key name needs two
    // tabs to reach the column that a longer one reaches with one.
    return 8.0 * fontMetrics().averageCharWidth();
}

const QTextLayout& TabbedText::Layout() const {
    if (m_layout) {
        return *m_layout;
    }
    QString text = m_text;
    // QTextLayout breaks lines at the separator character, not at '\n'. Only the copy is changed,
    // because setText compares new text with m_text.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(text, font(), this);
    QTextOption option(Qt::AlignLeft);
    option.setTabStopDistance(TabStop());
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    // Lines as the painter's own text drawing places them: a whole pixel apart, the font's
    // leading between them.
    const qreal leading = QFontMetricsF(font()).leading();
    qreal width = 0;
    qreal height = -leading;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(kUnboundedLineWidth);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
    }
    m_layout->endLayout();
    // An empty text still measures one line high, with no width.
    m_textSize =
        m_text.isEmpty() ? QSizeF(0, QFontMetricsF(font()).height()) : QSizeF(width, height);
    return *m_layout;
}

QSize TabbedText::sizeHint() const {
    if (!m_sizeHint) {
        Layout();
        // Fractions round outward before the margins are added: 120.3 by 27.2 becomes 121 by 28,
        // then 129 by 36.
        m_sizeHint = QRectF(QPointF(0, 0), m_textSize).toAlignedRect().size() +
                     QSize(2 * kMargin, 2 * kMargin);
    }
    return *m_sizeHint;
}

void TabbedText::changeEvent(QEvent* event) {
    // Each of these can alter the font metrics or text direction built into the cached layout.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LayoutDirectionChange) {
        m_layout.reset();
        m_sizeHint.reset();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void TabbedText::paintEvent(QPaintEvent* /*event*/) {
    const QTextLayout& layout = Layout();
    if (m_text.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRectF area(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
    // Clipping is set only when the text outgrows the area inside the margins.
    if (!area.contains(QRectF(area.topLeft(), m_textSize))) {
        painter.setClipRect(area, Qt::IntersectClip);
    }
    for (int i = 0; i < layout.lineCount(); ++i) {
        // Every line gets the same origin, since its own offset was stored by setPosition.
        layout.lineAt(i).draw(&painter, area.topLeft());
    }
}

dlgHelpPane::dlgHelpPane(QWidget* parent) : QWidget(parent), m_hints(new TabbedText(this)) {
    setObjectName(QStringLiteral("IDD_KEYBOARD_SHORTCUTS"));
    auto* title = new QLabel(QStringLiteral("Keyboard Shortcuts"), this);
    title->setAlignment(Qt::AlignCenter);
    m_hints->setObjectName(QStringLiteral("IDC_KEY_HINTS"));
    m_hints->setProperty("controlId", kHintsId);
    // Stands until the first SetHints call replaces it.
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
        // Any other id, known or not, gets the flat ring's hints, so the result is never empty.
        default:
            return QString::fromLatin1(kFlatHints);
    }
}

void dlgHelpPane::SetHints(unsigned ringTypeId) {
    // Going from a stave to a compound ring yields the same text, so setText does nothing.
    m_hints->setText(HintsFor(ringTypeId));
}

QString dlgHelpPane::Hints() const {
    return m_hints->text();
}
