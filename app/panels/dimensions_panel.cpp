#include "app/panels/dimensions_panel.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

#include "app/panels/dimensions_controller.h"
#include "app/shared/control_id.h"
#include "model/number_text.h"
#include "model/settings.h"
#include "model/texture_bitmap.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/string_ids.h"

namespace {

constexpr int kEditWidth = 80;
constexpr int kNotesHeight = 64;

QLabel* MakeCaption(QWidget* parent, int controlId, const QString& name) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Named(label, name.toLatin1().constData(), controlId);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, int controlId, const QString& name, bool readOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(kEditWidth);
    edit->setReadOnly(readOnly);
    if (readOnly) {
        // Read-only edits of the panel are no tab stops.
        edit->setFocusPolicy(Qt::ClickFocus);
    }
    Named(edit, name.toLatin1().constData(), controlId);
    return edit;
}

// Ring-type letters of the dimension edits; 0 for any other key.
unsigned RingTypeForLetter(int key) {
    switch (key) {
        case Qt::Key_B:
            return res::IDS_RING_BLANK_SPACE;
        case Qt::Key_C:
            return res::IDS_RING_COMPOUND;
        case Qt::Key_D:
            return res::IDS_RING_DISK;
        case Qt::Key_F:
            return res::IDS_RING_FLAT;
        case Qt::Key_O:
            return res::IDS_RING_OPEN_SEGMENT;
        case Qt::Key_S:
            return res::IDS_RING_STAVE;
        case Qt::Key_V:
            return res::IDS_RING_VENEER;
        default:
            return 0;
    }
}

bool IsViewKey(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right ||
           key == Qt::Key_Down || key == Qt::Key_Insert;
}

bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Shift and Caps Lock do not matter; with Ctrl or Alt a letter is the edit's own (copy, paste).
bool IsRingTypeLetter(const QKeyEvent* key) {
    constexpr Qt::KeyboardModifiers kCommandModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return RingTypeForLetter(key->key()) != 0 && (key->modifiers() & kCommandModifiers) == 0;
}

// Once the user types a number, a letter after it belongs to what is typed (the unit of
// "8 inches"); elsewhere, and in the text the program wrote, it chooses the ring type.
bool IsRingTypeKey(const QKeyEvent* key, const QLineEdit* edit) {
    if (!IsRingTypeLetter(key)) {
        return false;
    }
    if (!edit->isModified()) {
        return true;
    }
    const int end = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString before = edit->text().left(end);
    return std::none_of(before.begin(), before.end(), [](QChar c) { return c.isDigit(); });
}

// The key-ups that the panel swallows; those of O and Insert pass.
bool IsSwallowedKeyUp(int key) {
    return IsEnterKey(key) || key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right ||
           key == Qt::Key_Down || key == Qt::Key_B || key == Qt::Key_C || key == Qt::Key_D ||
           key == Qt::Key_F || key == Qt::Key_S || key == Qt::Key_V;
}

}  // namespace

// ---- PanelComboBox

void PanelComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit closedUp();
}

void PanelComboBox::SetWidthInCharacters(int characters) {
    m_nWidthInCharacters = characters;
    updateGeometry();
}

QSize PanelComboBox::sizeHint() const {
    if (m_nWidthInCharacters <= 0) {
        return QComboBox::sizeHint();
    }
    const QFontMetrics metrics = fontMetrics();
    const QSize icon = iconSize();
    QSize contents(
        m_nWidthInCharacters * metrics.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4,
        std::max(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
    contents.setHeight(std::max(contents.height(), icon.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

QSize PanelComboBox::minimumSizeHint() const {
    return m_nWidthInCharacters > 0 ? sizeHint() : QComboBox::minimumSizeHint();
}

// ---- UpDownControl

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pUp = new QToolButton(this);
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown = new QToolButton(this);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_pUp, m_pDown}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
        layout->addWidget(button);
    }
    connect(m_pUp, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDownControl::SetBuddy(QLineEdit* buddy) {
    if (m_pBuddy != nullptr) {
        m_pBuddy->removeEventFilter(this);
    }
    m_pBuddy = buddy;
    if (m_pBuddy != nullptr) {
        m_pBuddy->installEventFilter(this);
    }
}

void UpDownControl::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
}

void UpDownControl::Step(int direction) {
    if (m_pBuddy == nullptr) {
        return;
    }
    emit aboutToStep();
    const std::string text = m_pBuddy->text().toStdString();
    const auto current = numtext::TryParseLeadingInt64(text);
    const long long lower = std::min(m_nLower, m_nUpper);
    const long long upper = std::max(m_nLower, m_nUpper);
    long long value = current.value_or(lower) + direction;
    value = std::clamp(value, lower, upper);
    const QString next = QString::number(value);
    // Writing the same text again would tell nobody anything new.
    if (next != m_pBuddy->text()) {
        m_pBuddy->setText(next);
    }
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- CosDialogBar

CosDialogBar::CosDialogBar(QWidget* parent) : QWidget(parent) {
    Named(this, "IDD_DIMENSIONS", IDD_DIMENSIONS);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);

    // Row number and ring type.
    auto* top = new QHBoxLayout;
    auto* rowCaption = new QLabel(QStringLiteral("Row"), this);
    rowCaption->setAlignment(Qt::AlignCenter);
    top->addWidget(rowCaption);
    m_pRowNumber = new QLineEdit(this);
    m_pRowNumber->setAlignment(Qt::AlignCenter);
    m_pRowNumber->setReadOnly(true);
    m_pRowNumber->setValidator(new QIntValidator(0, 99999, m_pRowNumber));
    m_pRowNumber->setFixedWidth(36);
    m_pRowNumber->setFocusPolicy(Qt::ClickFocus);
    Named(m_pRowNumber, "IDC_ROW_NUMBER", IDC_ROW_NUMBER);
    top->addWidget(m_pRowNumber);
    m_pRowSpin = new UpDownControl(this);
    m_pRowSpin->SetBuddy(m_pRowNumber);
    Named(m_pRowSpin, "IDC_ROW_SPIN", IDC_ROW_SPIN);
    top->addWidget(m_pRowSpin);
    top->addSpacing(6);
    m_pRingType = new PanelComboBox(this);
    Named(m_pRingType, "IDC_RING_TYPE", IDC_RING_TYPE);
    top->addWidget(m_pRingType, 1);
    outer->addLayout(top);

    // Row Details: six dimensions and the species.
    m_pRowDetails = new QGroupBox(QStringLiteral("Row Details"), this);
    Named(m_pRowDetails, "IDC_ROW_DETAILS", IDC_ROW_DETAILS);
    auto* details = new QGridLayout(m_pRowDetails);
    details->setColumnStretch(0, 1);
    for (int k = 0; k < kDimensionEdits; ++k) {
        m_pDimensionLabels[k] = MakeCaption(m_pRowDetails, IDC_DIMENSION_LABEL1 + k,
                                            QStringLiteral("IDC_DIMENSION_LABEL%1").arg(k + 1));
        m_pDimensions[k] = MakeEdit(m_pRowDetails, IDC_DIMENSION1 + k,
                                    QStringLiteral("IDC_DIMENSION%1").arg(k + 1), false);
        m_pDimensions[k]->installEventFilter(this);
        details->addWidget(m_pDimensionLabels[k], k, 0);
        details->addWidget(m_pDimensions[k], k, 1);
    }
    m_pDimensionLabels[6] =
        MakeCaption(m_pRowDetails, IDC_DIMENSION_LABEL7, QStringLiteral("IDC_DIMENSION_LABEL7"));
    m_pSpecies = new PanelComboBox(m_pRowDetails);
    Named(m_pSpecies, "IDC_SPECIES", IDC_SPECIES);
    // Long species names must not push the caption out of the panel.
    m_pSpecies->SetWidthInCharacters(12);
    m_pDimensionLabels[6]->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* speciesRow = new QHBoxLayout;
    speciesRow->addWidget(m_pDimensionLabels[6]);
    speciesRow->addWidget(m_pSpecies, 1);
    details->addLayout(speciesRow, kDimensionEdits, 0, 1, 2);
    details->setRowStretch(kDimensionSlots, 1);
    outer->addWidget(m_pRowDetails);

    // Calculations.
    m_pCalculations = new QGroupBox(QStringLiteral("Calculations"), this);
    Named(m_pCalculations, "IDC_CALCULATIONS", IDC_CALCULATIONS);
    auto* calculations = new QGridLayout(m_pCalculations);
    calculations->setColumnStretch(0, 1);
    for (int j = 0; j < kCalculations; ++j) {
        m_pCalculationLabels[j] = MakeCaption(m_pCalculations, IDC_CALCULATION_LABEL1 + j,
                                              QStringLiteral("IDC_CALCULATION_LABEL%1").arg(j + 1));
        m_pCalculationEdits[j] = MakeEdit(m_pCalculations, IDC_CALCULATION1 + j,
                                          QStringLiteral("IDC_CALCULATION%1").arg(j + 1), true);
        calculations->addWidget(m_pCalculationLabels[j], j, 0);
        calculations->addWidget(m_pCalculationEdits[j], j, 1);
    }
    calculations->setRowStretch(kCalculations, 1);
    m_pCalculationLabels[3]->setText(QStringLiteral("Grain match board length"));
    outer->addWidget(m_pCalculations);

    // Notes: Enter starts a new line, Tab leaves the box.
    m_pNotes = new QPlainTextEdit(this);
    m_pNotes->setTabChangesFocus(true);
    m_pNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pNotes->setFixedHeight(kNotesHeight);
    m_pNotes->installEventFilter(this);
    Named(m_pNotes, "IDC_NOTES", IDC_NOTES);
    outer->addWidget(m_pNotes);

    auto* buttons = new QHBoxLayout;
    m_pNewRow = new QPushButton(QStringLiteral("&New Row"), this);
    Named(m_pNewRow, "IDC_NEW_ROW", IDC_NEW_ROW);
    m_pDeleteRow = new QPushButton(QStringLiteral("&Delete Row"), this);
    Named(m_pDeleteRow, "IDC_DELETE_ROW", IDC_DELETE_ROW);
    for (QPushButton* button : {m_pNewRow, m_pDeleteRow}) {
        // Enter in the panel belongs to the dimension edits, never to a button.
        button->setAutoDefault(false);
        // Alt+N and Alt+D press them only while the focus is in the panel (see eventFilter).
        button->installEventFilter(this);
    }
    buttons->addWidget(m_pNewRow);
    buttons->addStretch(1);
    buttons->addWidget(m_pDeleteRow);
    outer->addLayout(buttons);
    outer->addStretch(1);
}

CosDialogBar::~CosDialogBar() {
    // Focus changes while the children go must not reach a controller that may be gone.
    m_pOwnerFrame = nullptr;
    for (QLineEdit* edit : m_pDimensions) {
        edit->removeEventFilter(this);
    }
    m_pNotes->removeEventFilter(this);
}

QWidget* CosDialogBar::GetDlgItem(int controlId) const {
    if (property("controlId").toInt() == controlId) {
        return const_cast<CosDialogBar*>(this);
    }
    const auto children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->property("controlId").toInt() == controlId) {
            return child;
        }
    }
    return nullptr;
}

QLineEdit* CosDialogBar::DimensionEdit(int index) const {
    return index >= 0 && index < kDimensionEdits ? m_pDimensions[index] : nullptr;
}

QLabel* CosDialogBar::DimensionLabel(int index) const {
    return index >= 0 && index < kDimensionSlots ? m_pDimensionLabels[index] : nullptr;
}

QLabel* CosDialogBar::CalculationLabel(int index) const {
    return index >= 0 && index < kCalculations ? m_pCalculationLabels[index] : nullptr;
}

QLineEdit* CosDialogBar::CalculationEdit(int index) const {
    return index >= 0 && index < kCalculations ? m_pCalculationEdits[index] : nullptr;
}

void CosDialogBar::MarkCalculationsImpossible(bool impossible) {
    // The vessel's cross-hatching of an impossible ring: red lines eight pixels apart each way,
    // here on the edits' white.
    static const QBrush hatch = [] {
        QImage tile(8, 8, QImage::Format_RGB32);
        tile.fill(Qt::white);
        for (int i = 0; i < 8; ++i) {
            tile.setPixelColor(i, 0, QColor(255, 0, 0));
            tile.setPixelColor(0, i, QColor(255, 0, 0));
        }
        return QBrush(tile);
    }();
    for (QLineEdit* edit : m_pCalculationEdits) {
        if (impossible) {
            QPalette palette = edit->palette();
            palette.setBrush(QPalette::Base, hatch);
            edit->setPalette(palette);
        } else {
            // An empty palette sets nothing: the edit follows the panel's again.
            edit->setPalette(QPalette());
        }
    }
}

int CosDialogBar::DimensionEditIndex(const QObject* object) const {
    for (int k = 0; k < kDimensionEdits; ++k) {
        if (m_pDimensions[k] == object) {
            return k;
        }
    }
    return -1;
}

void CosDialogBar::SetReadOnly(int controlId, bool readOnly) {
    if (QLineEdit* edit = DimensionEdit(controlId - IDC_DIMENSION1)) {
        edit->setReadOnly(readOnly);
    }
}

void CosDialogBar::Invalidate(int controlId) {
    if (QWidget* control = GetDlgItem(controlId)) {
        control->update();
    }
}

bool CosDialogBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut && (watched == m_pNewRow || watched == m_pDeleteRow)) {
        // A button's underlined letter belongs to the panel, as in any dialog: from the view or
        // another panel, Alt and a letter are the menus' keys. Qt would press the button from
        // anywhere in the window, a moment later.
        const QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || !isAncestorOf(focus)) {
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (m_pOwnerFrame == nullptr) {
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_pNotes) {
        if (event->type() == QEvent::FocusOut) {
            m_pOwnerFrame->OnEnKillfocusNotes();
        }
        return QWidget::eventFilter(watched, event);
    }
    const int index = DimensionEditIndex(watched);
    if (index < 0) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::FocusIn:
            m_pOwnerFrame->OnEnSetfocusDimension(index);
            break;
        case QEvent::FocusOut:
            m_pOwnerFrame->OnEnKillfocusDimension(index);
            break;
        case QEvent::ShortcutOverride: {
            // The panel's keys reach the edit before any shortcut of the window.
            auto* key = static_cast<QKeyEvent*>(event);
            if (IsEnterKey(key->key()) || key->key() == Qt::Key_Escape || IsViewKey(key->key()) ||
                IsRingTypeKey(key, DimensionEdit(index))) {
                key->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            if (HandleDimensionKey(index, static_cast<QKeyEvent*>(event))) {
                return true;
            }
            break;
        case QEvent::KeyRelease:
            if (IsSwallowedKeyUp(static_cast<QKeyEvent*>(event)->key())) {
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool CosDialogBar::HandleDimensionKey(int index, QKeyEvent* key) {
    if (IsEnterKey(key->key())) {
        m_pOwnerFrame->CommitDimensionEdit(index + 1);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        m_pOwnerFrame->RevertDimensionEdit(index);
        return true;
    }
    if (IsViewKey(key->key())) {
        // Without a view the caret moves as usual.
        return m_pOwnerFrame->ForwardKeyToView(*key);
    }
    if (IsRingTypeKey(key, DimensionEdit(index))) {
        m_pOwnerFrame->SelectRingType(RingTypeForLetter(key->key()));
        return true;
    }
    return false;
}

const QImage& CosDialogBar::BackgroundTexture() {
    if (!m_bTextureLoaded) {
        m_bTextureLoaded = true;
        CTextureBitmap bitmap;
        if (bitmap.LoadFromLibrary(kBackgroundTextureId)) {
            m_texture = platform::ImageFromBitmap(bitmap);
        }
    }
    return m_texture;
}

void CosDialogBar::paintEvent(QPaintEvent* event) {
    if (g_settings.m_nDisplayQuality == 0) {
        return;
    }
    const QImage& texture = BackgroundTexture();
    if (texture.isNull()) {
        return;
    }
    // The wood shows everywhere but inside the two group boxes.
    const QRect c = event->rect();
    const QRect k = m_pCalculations->geometry();
    const QRect r = m_pRowDetails->geometry();
    const auto ltrb = [](int left, int top, int right, int bottom) {
        return QRect(left, top, right - left, bottom - top);
    };
    const int cRight = c.x() + c.width();
    const int cBottom = c.y() + c.height();
    const int kRight = k.x() + k.width();
    const int kBottom = k.y() + k.height();
    QPainter painter(this);
    const QBrush brush(texture);
    // Qt's raster engine (as of Qt 6.4) hands a textured fill of more than a few dozen rows to
    // its worker threads in pieces and waits for them; for a panel's few hundred rows of wood the
    // hand-over costs more than the fill, so each area is filled in bands too low for that. The brush stays anchored to
    // the panel, so the bands meet without a seam.
    const auto fill = [&painter, &brush](const QRect& area) {
        constexpr int kBand = 16;
        for (int top = area.top(); top <= area.bottom(); top += kBand) {
            painter.fillRect(
                QRect(area.left(), top, area.width(), std::min(kBand, area.bottom() + 1 - top)),
                brush);
        }
    };
    fill(ltrb(c.left(), kBottom, cRight, cBottom));
    fill(ltrb(c.left(), c.top(), k.left(), kBottom));
    fill(ltrb(kRight, c.top(), cRight, kBottom));
    fill(ltrb(c.left(), c.top(), cRight, r.top()));
    fill(ltrb(r.left(), r.y() + r.height(), r.x() + r.width(), k.top()));
}
