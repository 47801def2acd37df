#include "app/dialogs/overlay_size_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "model/dimension.h"
#include "model/settings.h"
#include "platform/ui.h"
#include "resources/string_ids.h"

namespace {

QString FormatLength(double inches) {
    return QString::fromStdString(CDimension(inches).Format(res::IDS_OUTSIDE_DIAMETER));
}

// A ratio that can size one side from the other.
bool UsableRatio(double ratio) {
    return std::isfinite(ratio) && ratio != 0.0;
}

}  // namespace

std::optional<double> OverlayTextToInches(const std::string& text) {
    return ReadTypedSize(text, true);
}

dlg3DProperties::dlg3DProperties(double ratio, QWidget* parent)
    : QDialog(parent),
      m_editWidth(new QLineEdit(this)),
      m_editHeight(new QLineEdit(this)),
      m_dRatio(ratio),
      m_radioHeight(new QRadioButton(QStringLiteral("Height of bowl"), this)),
      m_radioWidth(new QRadioButton(QStringLiteral("Width of bowl"), this)) {
    setObjectName(QStringLiteral("IDD_VOLUTEFORM_TRANSFER"));
    setWindowTitle(QStringLiteral("Voluteform - Transfer"));

    m_radioHeight->setObjectName(QStringLiteral("IDC_HEIGHT_OF_BOWL"));
    m_radioHeight->setProperty("controlId", kHeightOfBowlId);
    m_radioWidth->setObjectName(QStringLiteral("IDC_WIDTH_OF_BOWL"));
    m_radioWidth->setProperty("controlId", kWidthOfBowlId);
    m_editHeight->setObjectName(QStringLiteral("IDC_BOWL_HEIGHT"));
    m_editHeight->setProperty("controlId", kBowlHeightId);
    m_editWidth->setObjectName(QStringLiteral("IDC_BOWL_WIDTH"));
    m_editWidth->setProperty("controlId", kBowlWidthId);
    m_editWidth->setEnabled(false);
    m_radioHeight->setChecked(true);
    for (QLineEdit* edit : {m_editHeight, m_editWidth}) {
        edit->setFixedWidth(80);
        edit->installEventFilter(this);
    }

    auto* group = new QGroupBox(QStringLiteral("Size of Item"), this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(30, 12, 30, 12);
    grid->setHorizontalSpacing(12);
    grid->addWidget(m_radioHeight, 0, 0);
    grid->addWidget(m_editHeight, 0, 1);
    grid->addWidget(m_radioWidth, 1, 0);
    grid->addWidget(m_editWidth, 1, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_radioHeight, &QRadioButton::clicked, this, &dlg3DProperties::OnBnClickedHeightOfBowl);
    connect(m_radioWidth, &QRadioButton::clicked, this, &dlg3DProperties::OnBnClickedWidthOfBowl);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

void dlg3DProperties::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_strHeight = m_editHeight->text().toStdString();
        m_strWidth = m_editWidth->text().toStdString();
        m_nSizeBy = m_radioWidth->isChecked() ? 1 : 0;
    } else {
        m_shownHeight = QString::fromStdString(m_strHeight);
        m_shownWidth = QString::fromStdString(m_strWidth);
        m_editHeight->setText(m_shownHeight);
        m_editWidth->setText(m_shownWidth);
        if (m_nSizeBy == 1) {
            m_radioWidth->setChecked(true);
            OnBnClickedWidthOfBowl();
        } else {
            m_radioHeight->setChecked(true);
            OnBnClickedHeightOfBowl();
        }
    }
}

int dlg3DProperties::DoModal() {
    UpdateData(false);
    const int result = exec();
    // Escape (or the close button) keeps the texts and the choice the dialog was given: what
    // was typed before it is dropped, as in any dialog that was not confirmed.
    if (result == QDialog::Accepted) {
        UpdateData(true);
    }
    return result == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

void dlg3DProperties::done(int result) {
    // A value typed and confirmed with Enter has not left its edit yet: finish it first, so
    // the two texts handed back always make a pair. Refused text keeps the dialog open.
    if (result == QDialog::Accepted) {
        for (QLineEdit* edit : {m_editHeight, m_editWidth}) {
            if (edit->hasFocus() && !FinishEdit(edit, true)) {
                edit->selectAll();
                return;
            }
        }
    }
    QDialog::done(result);
}

bool dlg3DProperties::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && isVisible()) {
        if (watched == m_editHeight) {
            OnEnKillfocusBowlHeight();
        } else if (watched == m_editWidth) {
            OnEnKillfocusBowlWidth();
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool dlg3DProperties::OnEnKillfocusBowlHeight() {
    return FinishEdit(m_editHeight, false);
}

bool dlg3DProperties::OnEnKillfocusBowlWidth() {
    return FinishEdit(m_editWidth, false);
}

bool dlg3DProperties::FinishEdit(QLineEdit* edit, bool tellAtOnce) {
    const bool height = edit == m_editHeight;
    const QString text = edit->text();
    if (text == (height ? m_shownHeight : m_shownWidth)) {
        return true;  // nothing typed
    }
    ReadFault fault = ReadFault::None;
    const std::optional<double> size = ReadTypedSize(text.toStdString(), false, &fault);
    if (!size) {
        // An overlay of no size, or one sized by what was typed up to a stray mark, is lost on
        // screen: the side keeps its size.
        edit->setText(height ? m_shownHeight : m_shownWidth);
        const std::string message = RefusedTextMessage(text.toStdString(), fault);
        if (tellAtOnce) {
            platform::CurrentUi().MessageBox(message, platform::MB_OK | platform::MB_ICONWARNING);
        } else {
            platform::CurrentUi().PostMessageBox(message,
                                                 platform::MB_OK | platform::MB_ICONWARNING);
        }
        return false;
    }
    WriteSide(edit, *size);
    // A flat or zero-width profile has no usable ratio; the other side is then left as it was
    // rather than shown as infinite.
    if (UsableRatio(m_dRatio)) {
        WriteSide(height ? m_editWidth : m_editHeight,
                  height ? *size / m_dRatio : m_dRatio * *size);
    }
    return true;
}

void dlg3DProperties::WriteSide(QLineEdit* edit, double inches) {
    const QString text = FormatLength(inches);
    edit->setText(text);
    (edit == m_editHeight ? m_shownHeight : m_shownWidth) = text;
}

void dlg3DProperties::OnBnClickedHeightOfBowl() {
    m_editHeight->setEnabled(true);
    m_editWidth->setEnabled(false);
}

void dlg3DProperties::OnBnClickedWidthOfBowl() {
    m_editHeight->setEnabled(false);
    m_editWidth->setEnabled(true);
}
