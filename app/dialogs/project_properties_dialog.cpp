/*
 * Runs a modal dialog for a project's author and signature, and carries the project options
 * through controls inside a hidden group. The caller fills the public members and calls DoModal,
 * which copies them into the controls before the event loop starts. Showing the dialog then sets
 * the parts that depend on those values: read-only states, the spin position and the species list.
 * OK reads everything back through UpdateData and closes only when that succeeds, while Cancel
 * closes without touching the members.
 */
#include "app/dialogs/project_properties_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <algorithm>
#include <climits>
#include <optional>

#include "app/shared/control_id.h"
#include "model/dimension.h"
#include "model/species.h"
#include "platform/ui.h"
#include "resources/string_ids.h"

namespace {

// The edit shows LF line breaks; the member holds CR LF.
QString ToEditText(const std::string& text) {
    // The pair is replaced as a unit, so "A\r\nB" becomes "A\nB" and the edit sees one break
    // instead of two characters.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Expects bare LF breaks, which is what the plain text edit returns. Each LF gains a CR, so text
// that already held CR LF would come out as CR CR LF.
std::string FromEditText(const QString& text) {
    return QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
}

}  // namespace

// Uses the global catalogue and leaves all the set-up to the other constructor.
CdlgProjectProperties::CdlgProjectProperties(QWidget* parent)
    : CdlgProjectProperties(g_species, parent) {}

// The catalogue is held by reference and read again whenever the dialog is shown, so it must
// outlive the dialog. The option controls take m_options as their parent, so that member has to
// stay declared before them in the class.
CdlgProjectProperties::CdlgProjectProperties(const cSpecies& species, QWidget* parent)
    : QDialog(parent),
      m_species(species),
      m_editAuthor(Named(new QLineEdit(this), "IDC_AUTHOR", kAuthorId)),
      m_editSignature(Named(new QPlainTextEdit(this), "IDC_SIGNATURE", kSignatureId)),
      m_options(new QGroupBox(QStringLiteral("Properties"), this)),
      m_btnCompress(Named(new QCheckBox(QStringLiteral("Compress file"), m_options),
                          "IDC_COMPRESS_FILE", kCompressFileId)),
      m_btnAutoOpenSegments(
          Named(new QCheckBox(QStringLiteral("Automatically calculate Open Segment spaces at"),
                              m_options),
                "IDC_AUTO_OPEN_SEGMENTS", kAutoOpenSegmentsId)),
      m_editOpenSegPercent(
          Named(new QLineEdit(m_options), "IDC_OPEN_SEGMENT_PERCENT", kOpenSegmentPercentId)),
      m_editRepeatCount(Named(new QLineEdit(m_options), "IDC_REPEAT_COUNT", kRepeatCountId)),
      m_spinRepeat(Named(new QSpinBox(m_options), "IDC_REPEAT_SPIN", kRepeatSpinId)),
      m_btnAutoRepeat(
          Named(new QCheckBox(QStringLiteral("Automatically repeat segment paint"), m_options),
                "IDC_AUTO_REPEAT", kAutoRepeatId)),
      m_comboVertSpecies(
          Named(new QComboBox(m_options), "IDC_VERT_SPACER_SPECIES", kVertSpacerSpeciesId)) {
    setObjectName(QStringLiteral("IDD_PROJECT_PROPERTIES"));
    setWindowTitle(QStringLiteral("Author Information"));

    // Tab moves on to the next control instead of putting a tab character into the signature.
    m_editSignature->setTabChangesFocus(true);
    m_editSignature->setFixedHeight(64);
    m_editSignature->setMinimumWidth(240);
    // Limits typing to digits but also matches an empty text and numbers of any size, so the range
    // still has to be checked in ReadInt.
    m_editRepeatCount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    // The same limits that UpdateData passes to ReadInt for the repeat count; change both
    // together.
    m_spinRepeat->setRange(1, 20);

    // The project options: kept in the dialog, never shown.
    auto* options = new QGridLayout(m_options);
    options->addWidget(m_btnCompress, 0, 0, 1, 3);
    options->addWidget(m_btnAutoOpenSegments, 1, 0);
    options->addWidget(m_editOpenSegPercent, 1, 1);
    options->addWidget(new QLabel(QStringLiteral("%"), m_options), 1, 2);
    options->addWidget(m_btnAutoRepeat, 2, 0);
    options->addWidget(m_editRepeatCount, 2, 1);
    options->addWidget(m_spinRepeat, 2, 2);
    options->addWidget(new QLabel(QStringLiteral("times per row"), m_options), 2, 3);
    options->addWidget(new QLabel(QStringLiteral("Species for Vertical Spacers:"), m_options), 3,
                       0);
    options->addWidget(m_comboVertSpecies, 3, 1, 1, 3);
    // Hiding the group hides its children with it. ReadInt relies on this: isVisibleTo then gives
    // false for both number edits, and their values skip the range check.
    m_options->hide();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Author:"), this), 0, 0);
    grid->addWidget(m_editAuthor, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Signature:"), this), 1, 0, Qt::AlignTop);
    grid->addWidget(m_editSignature, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // OK is not wired straight to accept, because a refused value must leave the dialog open.
    connect(ok, &QPushButton::clicked, this, &CdlgProjectProperties::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal comes from the user and not from setChecked, so filling the controls does
    // not run these two handlers; showEvent calls them itself.
    connect(m_btnAutoOpenSegments, &QCheckBox::clicked, this,
            &CdlgProjectProperties::OnBnClickedAutoOpenSegments);
    connect(m_btnAutoRepeat, &QCheckBox::clicked, this,
            &CdlgProjectProperties::OnBnClickedAutoRepeat);
    // The spin sets its buddy's number when the user steps it.
    connect(m_spinRepeat, &QSpinBox::valueChanged, this,
            [this](int value) { m_editRepeatCount->setText(QString::number(value)); });
}

// Returns false only for a visible edit whose text is refused. The caller presets value, which
// stays as it was when the text gives no usable number.
bool CdlgProjectProperties::ReadInt(QLineEdit* edit, int low, int high, int& value) {
    // Read as every typed count is: one whole number.
    const std::string text = edit->text().toStdString();
    ReadFault fault = ReadFault::None;
    const std::optional<double> count = CDimension::Read(text, res::IDS_SEGMENTS, &fault);
    const bool inRange = count && *count >= low && *count <= high;
    // Edits the user cannot see hand back what they were given: a value from the project that
    // lies outside the range must not keep OK from closing the dialog.
    if (!edit->isVisibleTo(this)) {
        // The int limits are tested first because converting a double outside them is undefined. A
        // hidden percentage of 75 goes back as 75, although the range asked for is 0 to 50.
        if (count && *count >= INT_MIN && *count <= INT_MAX) {
            value = static_cast<int>(*count);
        }
        return true;
    }
    if (!inRange) {
        // Text that is no count says why; a count outside the range gives the range.
        platform::CurrentUi().MessageBox(
            count ? platform::FormatMessage("Enter an integer between %d and %d.",
                                            {std::to_string(low), std::to_string(high)})
                  : RefusedTextMessage(text, fault),
            platform::MB_OK | platform::MB_ICONWARNING);
        // The refused text stays, selected, so that the next key typed replaces it.
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    // The count lies within low and high here, so the conversion cannot overflow.
    value = static_cast<int>(*count);
    return true;
}

// Loading leaves the species list and the spin to showEvent. Saving checks both numbers before it
// writes a member, so a refusal leaves all of them as they were.
bool CdlgProjectProperties::UpdateData(bool saveAndValidate) {
    if (!saveAndValidate) {
        m_editAuthor->setText(QString::fromStdString(m_strAuthor));
        m_editSignature->setPlainText(ToEditText(m_strSignature));
        m_btnCompress->setChecked(m_bCompress != 0);
        m_btnAutoOpenSegments->setChecked(m_bAutoOpenSegments != 0);
        m_editOpenSegPercent->setText(QString::number(m_nOpenSegPercent));
        m_editRepeatCount->setText(QString::number(m_nRepeatCount));
        m_btnAutoRepeat->setChecked(m_bAutoRepeat != 0);
        return true;
    }
    // Preset with the current values, since ReadInt may succeed without storing a number.
    int percent = m_nOpenSegPercent;
    int repeat = m_nRepeatCount;
    // The test stops at the first refusal, so the user gets one message at a time.
    if (!ReadInt(m_editOpenSegPercent, 0, 50, percent) ||
        !ReadInt(m_editRepeatCount, 1, 20, repeat)) {
        return false;
    }
    m_strAuthor = m_editAuthor->text().toStdString();
    m_strSignature = FromEditText(m_editSignature->toPlainText());
    m_bCompress = m_btnCompress->isChecked() ? 1 : 0;
    m_bAutoOpenSegments = m_btnAutoOpenSegments->isChecked() ? 1 : 0;
    m_nOpenSegPercent = percent;
    m_nRepeatCount = repeat;
    m_bAutoRepeat = m_btnAutoRepeat->isChecked() ? 1 : 0;
    // With no species selected the one the dialog was given goes back: an unlisted species
    // must not be wiped by a change of the author.
    if (m_comboVertSpecies->currentIndex() >= 0) {
        m_strVertSpecies = m_comboVertSpecies->currentText().toStdString();
    }
    return true;
}

void CdlgProjectProperties::OnInitDialog() {
    UpdateData(false);
    m_editAuthor->setFocus();
}

// Nothing is read back after exec, because OnBnClickedOk has already stored the values by the time
// the dialog is accepted.
int CdlgProjectProperties::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

void CdlgProjectProperties::OnBnClickedOk() {
    if (UpdateData(true)) {
        accept();
    }
}

// Without the automatic calculation the percentage can be read but not typed over.
void CdlgProjectProperties::OnBnClickedAutoOpenSegments() {
    m_editOpenSegPercent->setReadOnly(!m_btnAutoOpenSegments->isChecked());
}

void CdlgProjectProperties::OnBnClickedAutoRepeat() {
    const bool on = m_btnAutoRepeat->isChecked();
    m_editRepeatCount->setReadOnly(!on);
    m_spinRepeat->setEnabled(on);
}

// Depends on UpdateData(false) having run, as DoModal ensures: the two handlers called here take
// their state from the check boxes.
void CdlgProjectProperties::showEvent(QShowEvent* event) {
    OnBnClickedAutoOpenSegments();
    {
        // Placing the spin must not rewrite its buddy: the count passes through as given.
        const QSignalBlocker blocker(m_spinRepeat);
        // The spin limits the value to its own range. A count of 25 puts the spin at 20, and
        // without the blocker its signal would overwrite the edit's 25 with 20.
        m_spinRepeat->setValue(m_nRepeatCount);
    }
    OnBnClickedAutoRepeat();
    FillSpeciesCombo();
    QDialog::showEvent(event);
}

void CdlgProjectProperties::FillSpeciesCombo() {
    QStringList names;
    for (const cSpecies::CSPECIESNODE& node : m_species.m_species) {
        names.append(QString::fromStdString(node.strName));
    }
    // Sorted, as a sorted list box sorts.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Case is ignored, and the stable sort keeps names that differ only in case in catalogue
        // order.
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // The list is built anew at each showing, so the old entries must go first or they would
    // appear twice.
    m_comboVertSpecies->clear();
    m_comboVertSpecies->addItems(names);

    // The first name that starts with the species, searched from the second entry on and
    // round to the first. An empty species names none.
    int selection = -1;
    const QString wanted = QString::fromStdString(m_strVertSpecies);
    const int count = m_comboVertSpecies->count();
    // With three names the indexes tried are 1, 2 and 0. An empty list never enters the loop, so
    // the remainder by zero is not reached.
    for (int k = 1; !wanted.isEmpty() && k <= count; ++k) {
        const int index = k % count;
        if (m_comboVertSpecies->itemText(index).startsWith(wanted, Qt::CaseInsensitive)) {
            selection = index;
            break;
        }
    }
    // Adding items to an empty combo selects the first one, so -1 has to be set explicitly.
    // UpdateData takes it as a sign to keep the species it was given.
    m_comboVertSpecies->setCurrentIndex(selection);
}
