/*
 * Runs a modal dialog that describes a wood species by a name and either a solid colour or a
 * picture with its size. DoModal copies the public members into the controls and enables those
 * that suit the texture type; clicks on the radio buttons switch them afterwards. OK checks the
 * name, the picture and the sizes in that order, and the members change only when all the checks
 * that apply have passed. Cancel leaves the members as the caller set them.
 */
#include "app/dialogs/species_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "app/shared/control_id.h"
#include "model/dimension.h"
#include "model/texture_bitmap.h"
#include "platform/ui.h"
#include "view/file_dialog.h"

namespace {

// Accepts a single file that already exists. The result is empty when the user cancels, which the
// caller must tell apart from a path.
std::optional<std::string> BrowseForImage(QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("JPEG IMAGE (*.jpg *.jpeg);;BITMAP (*.bmp)"));
    return RunFileDialog(dialog);
}

}  // namespace

// The file chooser is a replaceable member that starts as BrowseForImage, so another one can be
// set before the dialog runs.
CDlgSpecies::CDlgSpecies(QWidget* parent)
    : QDialog(parent),
      m_browse(BrowseForImage),
      m_editName(Named(new QLineEdit(this), "IDC_NAME", kNameId)),
      m_radioSolid(Named(new QRadioButton(QStringLiteral("Solid color"), this), "IDC_SOLID_COLOR",
                         kSolidColorId)),
      m_radioBitmap(
          Named(new QRadioButton(QStringLiteral("Bitmap"), this), "IDC_BITMAP", kBitmapId)),
      m_editPath(Named(new QLineEdit(this), "IDC_TEXTURE_PATH", kPathId)),
      m_btnBrowse(Named(new QPushButton(QStringLiteral("..."), this), "IDC_BROWSE", kBrowseId)),
      m_editWidth(Named(new QLineEdit(this), "IDC_TEXTURE_WIDTH", kWidthId)),
      m_editHeight(Named(new QLineEdit(this), "IDC_TEXTURE_HEIGHT", kHeightId)),
      m_btnStretch(Named(new QCheckBox(QStringLiteral("Stretch to fit segment"), this),
                         "IDC_STRETCH_TO_FIT", kStretchId)) {
    setObjectName(QStringLiteral("IDD_SPECIES"));
    setWindowTitle(QStringLiteral("Species"));

    auto* label =
        Named(new QLabel(QStringLiteral("New species name"), this), "IDC_NAME_LABEL", kNameLabelId);
    label->setAlignment(Qt::AlignCenter);
    m_editName->setMinimumWidth(140);

    // The group makes the two radio buttons exclusive. Its ids match the values of m_nTextureType,
    // 0 for solid and 1 for bitmap.
    auto* types = new QButtonGroup(this);
    types->addButton(m_radioSolid, 0);
    types->addButton(m_radioBitmap, 1);
    m_btnBrowse->setFixedWidth(24);
    for (QLineEdit* edit : {m_editWidth, m_editHeight}) {
        edit->setFixedWidth(70);
    }

    auto* group = new QGroupBox(QStringLiteral("Texture Type"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_radioSolid, 0, 0, 1, 3);
    grid->addWidget(m_radioBitmap, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Path"), group), 2, 0);
    grid->addWidget(m_editPath, 2, 1);
    grid->addWidget(m_btnBrowse, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Width"), group), 3, 0);
    grid->addWidget(m_editWidth, 3, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Height"), group), 4, 0);
    grid->addWidget(m_editHeight, 4, 1, Qt::AlignLeft);
    grid->addWidget(m_btnStretch, 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    connect(ok, &QPushButton::clicked, this, &CDlgSpecies::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnBrowse, &QPushButton::clicked, this, &CDlgSpecies::OnBnClickedBrowse);
    // These signals come from user clicks and not from setChecked, so OnInitDialog has to enable
    // the controls itself after filling them.
    connect(m_radioBitmap, &QRadioButton::clicked, this, &CDlgSpecies::OnBnClickedBitmap);
    connect(m_radioSolid, &QRadioButton::clicked, this, &CDlgSpecies::OnBnClickedSolidColor);

    auto* top = new QGridLayout;
    top->addWidget(label, 0, 0);
    top->addWidget(m_editName, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Matches the default texture type, solid colour, until OnInitDialog applies the type the
    // caller chose.
    EnableBitmapControls(false);
}

void CDlgSpecies::EnableBitmapControls(bool enable) {
    m_editWidth->setEnabled(enable);
    m_editHeight->setEnabled(enable);
    m_btnStretch->setEnabled(enable);
    // The path needs both conditions: with m_bPathEditable false it stays locked even for a
    // bitmap, while the sizes and the stretch box can still be changed.
    m_editPath->setEnabled(enable && m_bPathEditable);
    m_btnBrowse->setEnabled(enable && m_bPathEditable);
}

// Saving returns at the first value refused, with the focus on its edit. The members are written
// only after the last check, so a refusal never leaves them half updated.
bool CDlgSpecies::UpdateData(bool saveAndValidate) {
    if (!saveAndValidate) {
        m_editName->setText(QString::fromStdString(m_strName));
        m_editHeight->setText(QString::fromStdString(m_strHeight));
        m_editWidth->setText(QString::fromStdString(m_strWidth));
        (m_nTextureType == 1 ? m_radioBitmap : m_radioSolid)->setChecked(true);
        m_editPath->setText(QString::fromStdString(m_strPath));
        m_btnStretch->setChecked(m_bStretch != 0);
        return true;
    }
    const QString name = m_editName->text();
    // The length is counted in UTF-16 units, as QString stores text, and a name of exactly the
    // limit passes.
    if (name.size() > kMaxNameLength) {
        platform::CurrentUi().MessageBox(
            platform::FormatMessage("Enter no more than %d characters.",
                                    {std::to_string(kMaxNameLength)}),
            platform::MB_OK | platform::MB_ICONWARNING);
        m_editName->setFocus();
        m_editName->selectAll();
        return false;
    }
    const std::string path = m_editPath->text().toStdString();
    // A picture that cannot be read would only ever be drawn in the species' colour. The path
    // of a lamination is the program's own copy, which the user cannot change here.
    if (m_radioBitmap->isChecked() && m_bPathEditable && !path.empty()) {
        // A returned value is the message to show; an empty result means the picture passed.
        if (const std::optional<std::string> problem = CTextureBitmap::CheckPicture(path)) {
            platform::CurrentUi().MessageBox(*problem, platform::MB_OK | platform::MB_ICONWARNING);
            m_editPath->setFocus();
            m_editPath->selectAll();
            return false;
        }
    }
    // The size one copy of the picture covers: a size of 0 or more, read as every typed length
    // is. Refused text gives way to the size the dialog was given.
    if (m_radioBitmap->isChecked() && !m_btnStretch->isChecked()) {
        // Pairs each edit with the text it was given. The members still hold those texts here,
        // because they are not assigned until all the checks are done.
        const std::pair<QLineEdit*, const std::string*> sizes[] = {{m_editWidth, &m_strWidth},
                                                                   {m_editHeight, &m_strHeight}};
        for (const auto& [edit, given] : sizes) {
            const std::string typed = edit->text().toStdString();
            ReadFault fault = ReadFault::None;
            // Passing true lets a size of 0 through. Only the success of the reading matters here,
            // and the length itself is not kept.
            if (!ReadTypedSize(typed, true, &fault)) {
                // The edit is reset before the message appears, so the message is built from the
                // copy in typed and not from the edit.
                edit->setText(QString::fromStdString(*given));
                platform::CurrentUi().MessageBox(RefusedTextMessage(typed, fault),
                                                 platform::MB_OK | platform::MB_ICONWARNING);
                edit->setFocus();
                edit->selectAll();
                return false;
            }
        }
    }
    // From here on nothing can fail. The sizes go back as the text in the edits and not as
    // numbers, so whoever uses them has to read the unit again. For a solid colour or a stretched
    // picture they were not checked above.
    m_strName = name.toStdString();
    m_strHeight = m_editHeight->text().toStdString();
    m_strWidth = m_editWidth->text().toStdString();
    m_nTextureType = m_radioBitmap->isChecked() ? 1 : 0;
    m_strPath = path;
    m_bStretch = m_btnStretch->isChecked() ? 1 : 0;
    return true;
}

// The controls are filled first, then enabled from the member and not from the radio button.
// Disabling the solid colour button does not change the selection, so a caller that forbids solid
// colour presets the bitmap type with SelectBitmap.
void CDlgSpecies::OnInitDialog() {
    UpdateData(false);
    EnableBitmapControls(IsBitmap());
    m_radioSolid->setEnabled(m_bAllowSolidColor);
    m_editName->setFocus();
}

// Accepting only after a successful save is what lets DoModal report OK without reading the
// controls again.
void CDlgSpecies::OnOK() {
    if (UpdateData(true)) {
        accept();
    }
}

int CDlgSpecies::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

void CDlgSpecies::OnBnClickedBrowse() {
    // Calling an empty std::function throws, so a dialog without a chooser ignores the button.
    if (!m_browse) {
        return;
    }
    // Cancelling keeps the path already in the edit. A chosen path goes only into the edit, and is
    // checked and stored when the user presses OK.
    if (const std::optional<std::string> path = m_browse(this)) {
        m_editPath->setText(QString::fromStdString(*path));
    }
}
