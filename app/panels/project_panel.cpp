/*
 * Builds the project properties panel and carries out what the user does in it on the document
 * being edited. The tree lists the project's photos, plans, supporting files and credits; an item
 * carries no link to its document entry, so each command finds the entry again from the item's
 * text and its category's caption. Handlers get the document from the host through
 * ActiveDocument(), while Create() and RefreshProperties() fill the controls from m_pDoc. Create()
 * must run after the constructor, because the spin box handlers ignore everything until it has set
 * m_bCreated. Changes of the current item, whether by the user or by code, arrive in
 * OnSelChanged() unless the tree's signals are blocked.
 */
#include "app/panels/project_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>

#include "app/panels/dimensions_panel.h"
#include "app/panels/project_panel_host.h"
#include "app/shared/control_id.h"
#include "app/shared/toolbar_icons.h"
#include "document/ostrand_doc.h"
#include "model/species.h"
#include "platform/qt/attachment_check.h"
#include "platform/shell.h"
#include "platform/temp_files.h"
#include "platform/ui.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

// Description and pattern alternate, with a bar between them, and a double bar ends the list.
// OnReplaceItem passes it to the prompt with "pdf" as the extension.
constexpr const char* kReplaceFilter =
    "Adobe PDF Document (*.pdf)|*.pdf|HTML Document (*.htm)|*.htm|Microsoft Word Document "
    "(*.doc)|*.doc|Text File (*.txt)|*.txt||";

// The length is passed along because a string_view need not end in a zero byte.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The same captions label the categories in RebuildTree and are compared later to tell one
// category from another, so both sides must go through the same string ids.
QString Caption(unsigned id) {
    return FromUtf8(res::LoadString(id));
}

QFrame* EtchedLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Categories have no case of their own: IMAGE_CATEGORY and any unknown number fall to the default
// picture.
ProjectTreePicture TreePicture(int image) {
    switch (image) {
        case CDlgProject::IMAGE_PLAN:
            return ProjectTreePicture::Plan;
        case CDlgProject::IMAGE_SUPPORTING_FILE:
            return ProjectTreePicture::SupportingFile;
        case CDlgProject::IMAGE_PHOTO:
            return ProjectTreePicture::Photo;
        case CDlgProject::IMAGE_CREDIT:
            return ProjectTreePicture::Credit;
        default:
            return ProjectTreePicture::Category;
    }
}

// Runs the menu with its right edge at the point, as the tree's menus always opened.
QAction* ExecMenu(QMenu& menu, const QPoint& globalPos) {
    // The size hint stands in for the width, since the menu has not been shown yet. A menu 120
    // wide asked for at x = 500 opens at x = 380. The result is null when the user dismisses the
    // menu.
    return menu.exec(globalPos - QPoint(menu.sizeHint().width(), 0));
}

}  // namespace

// ---- ProjectTree

ProjectTree::ProjectTree(CDlgProject& panel, QWidget* parent)
    : QTreeWidget(parent), m_panel(panel) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on an item that is already selected, or the platform's edit key, starts a rename.
    // Other triggers are turned down by the base class.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // The delegate replaces the usual write into the model, so that a typed name reaches the
    // document before the tree shows it.
    setItemDelegate(new ProjectItemDelegate(*this));
}

// Qt calls this for many events that start no editing, so the panel is asked only when the trigger
// is one of the enabled ones or the edit comes from code. editItem() passes AllEditTriggers, which
// testFlag() would not match against the two flags set in the constructor, hence the separate
// test.
bool ProjectTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() &&
        (editTriggers().testFlag(trigger) || trigger == QAbstractItemView::AllEditTriggers)) {
        if (!m_panel.OnBeginLabelEdit(itemFromIndex(index))) {
            return false;
        }
    }
    return QTreeWidget::edit(index, trigger, event);
}

// Nothing is written to the model here. OnEndLabelEdit sets the item's text itself once the
// document has taken the name, so after a refused rename the old name is still on screen.
void ProjectItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/,
                                       const QModelIndex& index) const {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* item = m_tree.ItemFromIndex(index);
    if (line == nullptr || item == nullptr) {
        return;
    }
    m_tree.Panel().OnEndLabelEdit(item, line->text().toStdString());
}

// ---- ProjectSpinBox

void ProjectSpinBox::stepBy(int steps) {
    // The value is compared before and after because a step at the end of the range changes
    // nothing: at 100 of 100, a step up leaves 100 and emits no signal. Without stepped(), a click
    // on the arrows would reach the document only when the box lost the focus.
    const int before = value();
    QSpinBox::stepBy(steps);
    if (value() != before) {
        emit stepped();
    }
}

// ---- CDlgProject

std::string CDlgProject::DefaultSponsorMarkerPath() {
    // Only the existence of this file in the home directory matters: OnTreeMouse looks for it at a
    // right double click and does not read it.
    return QDir::home().filePath(QStringLiteral("tvosponsor.txt")).toStdString();
}

// Makes the controls and connects them, but loads no project values; that is left to Create().
// Every control gets the panel or another control as its parent, so Qt deletes them with the
// panel.
CDlgProject::CDlgProject(QWidget* parent)
    : QWidget(parent), m_strSponsorMarker(DefaultSponsorMarkerPath()) {
    Named(this, "IDD_PROJECT", IDD_PROJECT);
    m_pOwnFilePrompt = std::make_unique<FileDialogOpenPrompt>(this);
    m_pFilePrompt = m_pOwnFilePrompt.get();
    m_menuRunner = ExecMenu;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);

    auto* title = new QLabel(QStringLiteral("Project Properties "), this);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);

    m_pFitToOverlay = new QPushButton(QStringLiteral("Fit to Overlay"), this);
    Named(m_pFitToOverlay, "IDC_FIT_TO_OVERLAY", IDC_FIT_TO_OVERLAY);
    m_pFitToOverlay->setMinimumHeight(40);
    // The animated picture sits over the button's left end and lets clicks through to it.
    m_picture = new QLabel(m_pFitToOverlay);
    Named(m_picture, "IDC_FIT_PICTURE", IDC_FIT_PICTURE);
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label owns the movie, which stands still until Create() starts it.
    m_pFitAnimation =
        new QMovie(QStringLiteral(":/pictures/fit_to_overlay.gif"), QByteArray(), m_picture);
    m_picture->setMovie(m_pFitAnimation);
    auto* pictureRow = new QHBoxLayout(m_pFitToOverlay);
    pictureRow->setContentsMargins(8, 0, 0, 0);
    pictureRow->addWidget(m_picture, 0, Qt::AlignVCenter);
    pictureRow->addStretch(1);
    outer->addWidget(m_pFitToOverlay);
    outer->addWidget(EtchedLine(this));

    // Open segments.
    auto* openRow = new QHBoxLayout;
    m_pAutoOpenSegments = new QCheckBox(QStringLiteral("Open segments at:"), this);
    Named(m_pAutoOpenSegments, "IDC_AUTO_OPEN_SEGMENTS", IDC_AUTO_OPEN_SEGMENTS);
    m_pOpenSegmentPercent = new ProjectSpinBox(this);
    Named(m_pOpenSegmentPercent, "IDC_OPEN_SEGMENT_PERCENT", IDC_OPEN_SEGMENT_PERCENT);
    m_pOpenSegmentPercent->setProperty("spinId", IDC_OPEN_SEGMENT_SPIN);
    // Only a percentage makes open spaces: the box keeps to it.
    m_pOpenSegmentPercent->setRange(0, 100);
    // With tracking off, a half-typed number is not reported: typing 75 does not count as 7 first.
    m_pOpenSegmentPercent->setKeyboardTracking(false);
    openRow->addWidget(m_pAutoOpenSegments);
    openRow->addWidget(m_pOpenSegmentPercent);
    openRow->addWidget(new QLabel(QStringLiteral("%"), this));
    outer->addLayout(openRow);
    outer->addWidget(EtchedLine(this));

    // Repeats.
    auto* repeatRow = new QHBoxLayout;
    m_pAutoRepeat = new QCheckBox(QStringLiteral("Repeats per row:"), this);
    Named(m_pAutoRepeat, "IDC_AUTO_REPEAT", IDC_AUTO_REPEAT);
    m_pRepeatCount = new QSpinBox(this);
    Named(m_pRepeatCount, "IDC_REPEAT_COUNT", IDC_REPEAT_COUNT);
    m_pRepeatCount->setProperty("spinId", IDC_REPEAT_SPIN);
    // Painting repeats a pattern that many times round the ring: at least once.
    m_pRepeatCount->setRange(1, 100);
    m_pRepeatCount->setKeyboardTracking(false);
    repeatRow->addWidget(m_pAutoRepeat);
    repeatRow->addWidget(m_pRepeatCount);
    repeatRow->addStretch(1);
    outer->addLayout(repeatRow);
    outer->addWidget(EtchedLine(this));

    // Vertical spacers.
    auto* speciesRow = new QHBoxLayout;
    speciesRow->addWidget(new QLabel(QStringLiteral("Vertical Spacers:"), this));
    auto* vertSpecies = new PanelComboBox(this);
    Named(vertSpecies, "IDC_VERT_SPECIES", IDC_VERT_SPECIES);
    // Sized as the Dimensions panel's species box: a long species name must not widen the
    // panel, and the box is not measured against every name each time the panel is laid out.
    vertSpecies->SetWidthInCharacters(12);
    m_pVertSpecies = vertSpecies;
    speciesRow->addWidget(m_pVertSpecies, 1);
    outer->addLayout(speciesRow);
    outer->addWidget(EtchedLine(this));

    // Multi-Row Resize.
    outer->addWidget(new QLabel(QStringLiteral("Multi-Row Resize:"), this));
    auto* resize = new QGridLayout;
    // One row for each radio button: its id and object name, its text, the mode it sends to the
    // host and its cell in the grid. Uniform goes on the second line, below Proportional.
    const struct {
        int id;
        const char* name;
        const char* text;
        ResizeMode mode;
        int row;
        int column;
    } buttons[] = {
        {IDC_RESIZE_PROPORTIONAL, "IDC_RESIZE_PROPORTIONAL", "Proportional", RESIZE_PROPORTIONAL, 0,
         0},
        {IDC_RESIZE_SPECIFIC, "IDC_RESIZE_SPECIFIC", "Specific", RESIZE_SPECIFIC, 0, 1},
        {IDC_RESIZE_UNIFORM, "IDC_RESIZE_UNIFORM", "Uniform", RESIZE_UNIFORM, 1, 0},
    };
    for (const auto& button : buttons) {
        auto* radio = new QRadioButton(QString::fromLatin1(button.text), this);
        Named(radio, button.name, button.id);
        resize->addWidget(radio, button.row, button.column);
        // The slot is the id's distance from the first button's id, so the three ids must follow
        // one another. ResizeButton() counts the same way.
        m_pResize[button.id - IDC_RESIZE_PROPORTIONAL] = radio;
        // Copied out because the lambda outlives the table, which is local to the constructor.
        const ResizeMode mode = button.mode;
        connect(radio, &QRadioButton::clicked, this, [this, mode] {
            if (m_pHost != nullptr) {
                m_pHost->SetResizeMode(mode);
            }
        });
    }
    // Radio buttons with the same parent exclude one another, so this one starts as the only
    // choice. setChecked() emits no clicked(), so the host is not told of it.
    m_pResize[0]->setChecked(true);
    outer->addLayout(resize);
    outer->addWidget(EtchedLine(this));

    m_pTree = new ProjectTree(*this, this);
    Named(m_pTree, "IDC_PROJECT_TREE", IDC_PROJECT_TREE);
    // Mouse events of an item view go to its viewport, so a filter on the tree itself would miss
    // them.
    m_pTree->viewport()->installEventFilter(this);
    outer->addWidget(m_pTree, 1);

    connect(m_pFitToOverlay, &QPushButton::clicked, this, [this] {
        if (m_pHost != nullptr) {
            m_pHost->SendCommand(IDC_FIT_TO_OVERLAY);
        }
    });
    // clicked() comes from the user, not from setChecked(), so loading a document's values into
    // the boxes does not write them back.
    connect(m_pAutoOpenSegments, &QCheckBox::clicked, this,
            &CDlgProject::OnBnClickedAutoOpenSegments);
    connect(m_pAutoRepeat, &QCheckBox::clicked, this, &CDlgProject::OnBnClickedAutoRepeat);
    // Enter and leaving the box both end its editing.
    connect(m_pOpenSegmentPercent, &QSpinBox::editingFinished, this,
            &CDlgProject::OnEnKillfocusOpenSegmentPercent);
    // Stepping with the arrows does not end the editing, so it has its own connection and takes
    // effect at once.
    connect(m_pOpenSegmentPercent, &ProjectSpinBox::stepped, this,
            &CDlgProject::OnEnKillfocusOpenSegmentPercent);
    connect(m_pRepeatCount, &QSpinBox::editingFinished, this,
            &CDlgProject::OnEnKillfocusRepeatCount);
    // activated() is emitted for a choice made by the user, not when the code fills the box or
    // sets its index.
    connect(m_pVertSpecies, &QComboBox::activated, this, &CDlgProject::OnCbnSelchangeVertSpecies);
    // This also fires when the code changes the current item. InsertItem relies on that, while
    // RebuildTree blocks it and calls OnSelChanged itself.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnSelChanged(current); });
}

CDlgProject::~CDlgProject() {
    // Controls that lose the focus or their items while the panel goes must not call back into
    // it.
    m_pHost = nullptr;
    m_bCreated = false;
    m_pTree->viewport()->removeEventFilter(this);
    // The child controls are deleted by the QWidget base after this class's own members are gone.
    // Any connection still standing then could run a handler on a half-destroyed panel.
    for (QObject* control : findChildren<QObject*>()) {
        control->disconnect(this);
    }
}

// The given prompt is only borrowed and has to outlive its use here. Passing nullptr brings back
// the panel's own file dialog.
void CDlgProject::SetFilePrompt(OpenFilePrompt* prompt) {
    m_pFilePrompt = prompt != nullptr ? prompt : m_pOwnFilePrompt.get();
}

// Gives nullptr for an id outside the three resize buttons.
QRadioButton* CDlgProject::ResizeButton(int controlId) const {
    const int index = controlId - IDC_RESIZE_PROPORTIONAL;
    return index >= 0 && index < 3 ? m_pResize[index] : nullptr;
}

// Gives nullptr both without a host and when the host has no document, so callers need just one
// test.
COstrandDoc* CDlgProject::ActiveDocument() const {
    return m_pHost != nullptr ? m_pHost->GetActiveDocument() : nullptr;
}

std::string CDlgProject::Text(const QTreeWidgetItem* item) {
    return item != nullptr ? item->text(0).toStdString() : std::string();
}

// The kind is worked out from the parent's caption. An item without a parent is itself a category
// and gives ITEM_NONE.
int CDlgProject::ParentKind(const QTreeWidgetItem* item) {
    if (item == nullptr || item->parent() == nullptr) {
        return ITEM_NONE;
    }
    return COstrandDoc::GetCategoryKind(Text(item->parent()).c_str());
}

// A null item gives -1, while an item whose image was never set reads as 0, the value toInt()
// gives for missing data.
int CDlgProject::ItemImage(const QTreeWidgetItem* item) {
    return item != nullptr ? item->data(0, kImageRole).toInt() : -1;
}

// ---- Creation

bool CDlgProject::Create() {
    // Both boxes start checked for the case without a document; with one, RefreshProperties
    // overwrites them right away.
    SetCheckedQuietly(m_pAutoOpenSegments, true);
    SetCheckedQuietly(m_pAutoRepeat, true);
    RefreshProperties();

    {
        const QSignalBlocker blocker(m_pVertSpecies);
        m_pVertSpecies->clear();
        // A sorted list, as the box always was.
        QStringList names;
        for (const auto& node : g_species.m_species) {
            names.append(QString::fromStdString(node.strName));
        }
        // The order ignores case, as the search for an insertion place in SelectVertSpecies does.
        // The two must agree, or an added species would land in the wrong place.
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        m_pVertSpecies->addItems(names);
    }
    const COstrandDoc* doc = m_pDoc;
    const std::string species =
        doc != nullptr && !doc->m_strVertSpecies.empty() ? doc->m_strVertSpecies : "Walnut";
    // Needed even though RefreshProperties has already chosen the species, because filling the
    // list cleared that choice. Without a document, or with an empty name in it, Walnut is shown.
    SelectVertSpecies(species);

    m_pFitAnimation->start();
    // From here on the spin box handlers write to the document. Signals that came earlier were
    // dropped.
    m_bCreated = true;
    return true;
}

// ---- The tree

QTreeWidgetItem* CDlgProject::FindCategory(std::string_view caption) const {
    const QString text = FromUtf8(caption);
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_pTree->topLevelItem(i);
        if (item->text(0) == text) {
            return item;
        }
    }
    return nullptr;
}

// Adds an item under a category and makes it current. That runs OnSelChanged, which looks the name
// up in the document, so the document should hold the entry before this is called. A null category
// gives nullptr.
QTreeWidgetItem* CDlgProject::InsertItem(QTreeWidgetItem* category, const std::string& text,
                                         int image, int position) {
    if (category == nullptr) {
        return nullptr;
    }
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(text));
    item->setData(0, kImageRole, image);
    item->setIcon(0, ItemIcon(image));
    // Tree items are not editable by default; without this flag no rename could start.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // A position below zero or past the end appends. With three children, 0 to 3 are inserted as
    // given, and 4 or -1 go to the end.
    if (position < 0 || position > category->childCount()) {
        category->addChild(item);
    } else {
        category->insertChild(position, item);
    }
    m_pTree->setCurrentItem(item);
    return item;
}

// Each picture's icon is made at its first use and shared by all items that show it.
QIcon CDlgProject::ItemIcon(int image) {
    const auto picture = static_cast<std::size_t>(TreePicture(image));
    if (m_itemIcons[picture].isNull()) {
        m_itemIcons[picture] = ProjectTreeIcon(TreePicture(image));
    }
    return m_itemIcons[picture];
}

// Fills the tree from doc, or from the active document when doc is null; with neither, the tree is
// left empty. It then selects the first photo, or the current plan when there are no photos, and
// acts on that selection. planShown says whether the current plan is already on display, so that
// it need not be set again.
void CDlgProject::RebuildTree(COstrandDoc* doc, bool planShown) {
    {
        // Clearing changes the current item, and OnSelChanged must not act on items that are on
        // their way out.
        const QSignalBlocker blocker(m_pTree);
        m_pTree->clear();
    }
    if (doc == nullptr) {
        doc = ActiveDocument();
    }
    if (doc == nullptr) {
        return;
    }

    QTreeWidgetItem* select = nullptr;
    {
        const QSignalBlocker blocker(m_pTree);
        auto add = [this](QTreeWidgetItem* parent, const QString& text, int image) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, text);
            item->setData(0, kImageRole, image);
            item->setIcon(0, ItemIcon(image));
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            if (parent == nullptr) {
                m_pTree->addTopLevelItem(item);
            } else {
                parent->addChild(item);
            }
            return item;
        };

        QTreeWidgetItem* photos = add(nullptr, Caption(res::IDS_PHOTOS), IMAGE_CATEGORY);
        for (const ATTACHMENTSSTRUCT& photo : doc->m_photos) {
            QTreeWidgetItem* item =
                add(photos, QString::fromStdString(photo.m_strName), IMAGE_PHOTO);
            if (select == nullptr) {
                select = item;
            }
        }

        QTreeWidgetItem* plans = add(nullptr, Caption(res::IDS_PLANS), IMAGE_CATEGORY);
        const CPlan* current = doc->GetCurrentPlan();
        QTreeWidgetItem* currentPlanItem = nullptr;
        for (const CPlan* plan = doc->GetFirstPlan(); plan != nullptr; plan = plan->GetNext()) {
            QTreeWidgetItem* item = add(plans, QString::fromStdString(plan->m_strName), IMAGE_PLAN);
            // Plans are matched by name, and the first match is kept should two plans share one.
            if (currentPlanItem == nullptr && current != nullptr &&
                plan->m_strName == current->m_strName) {
                currentPlanItem = item;
            }
        }
        if (select == nullptr) {
            select = currentPlanItem;
        }

        QTreeWidgetItem* files = add(nullptr, Caption(res::IDS_SUPPORTING_FILES), IMAGE_CATEGORY);
        for (const ATTACHMENTSSTRUCT& file : doc->m_supportingFiles) {
            add(files, QString::fromStdString(file.m_strName), IMAGE_SUPPORTING_FILE);
        }

        QTreeWidgetItem* credits = add(nullptr, Caption(res::IDS_CREDITS), IMAGE_CATEGORY);
        // The sponsor's entry appears only when the project has a sponsor picture; the author's is
        // always there.
        if (!doc->m_strSponsorPicturePath.empty()) {
            add(credits, Caption(res::IDS_CREDITS_SPONSOR), IMAGE_CREDIT);
        }
        add(credits, Caption(res::IDS_CREDITS_AUTHOR), IMAGE_CREDIT);
    }

    if (select != nullptr) {
        // Opened once, as the user's selection opens it.
        {
            const QSignalBlocker blocker(m_pTree);
            m_pTree->setCurrentItem(select);
        }
        // The caller's value holds only for this one call of OnSelChanged and is then put back.
        const bool wasShown = m_bPlanShown;
        m_bPlanShown = planShown;
        OnSelChanged(select);
        m_bPlanShown = wasShown;
        // OnSelChanged works on the host's active document, so a photo that belongs to another
        // document is opened from that document here. For a plan this call does nothing.
        if (doc != ActiveDocument()) {
            ViewSelectedItem(doc);
        }
    }
}

void CDlgProject::ExpandAll() {
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
        m_pTree->topLevelItem(i)->setExpanded(true);
    }
}

// Opens a supporting file on the desktop or shows a photo in the frame. Categories, plans and
// credits have nothing to open, so the call returns without a word for them, as it does for a name
// the document no longer knows.
void CDlgProject::ViewSelectedItem(COstrandDoc* doc) {
    if (doc == nullptr) {
        doc = ActiveDocument();
    }
    const QTreeWidgetItem* item = m_pTree->currentItem();
    if (doc == nullptr || item == nullptr || item->parent() == nullptr) {
        return;
    }
    const int kind = ParentKind(item);
    const std::string name = Text(item);
    const auto* entry =
        static_cast<const ATTACHMENTSSTRUCT*>(kind == ITEM_SUPPORTINGFILE || kind == ITEM_PHOTO
                                                  ? doc->FindItem(kind, name.c_str(), nullptr)
                                                  : nullptr);
    if (entry == nullptr) {
        return;
    }
    // Copied so that the name and path stay usable if the document's entry changes while the host
    // or a message box is at work.
    const ATTACHMENTSSTRUCT attachment = *entry;
    if (kind == ITEM_SUPPORTINGFILE) {
        // Only the project's own copy is ever handed to the desktop, and never one that would
        // run or install something.
        const platform::AttachmentVerdict verdict =
            platform::CheckAttachment(attachment.m_strPath, doc->m_szTempDir);
        std::string reason = verdict.Reason();
        if (verdict.IsOpenable() && !platform::CurrentShell().OpenFile(attachment.m_strPath)) {
            reason = "No program could be started for it.";
        }
        // The text is filled either by the check or by a program that failed to start. When it is
        // empty, the file has been handed over and nothing is said.
        if (!reason.empty()) {
            platform::CurrentUi().MessageBox(
                platform::FormatMessage("Unable to open %s.", {attachment.m_strName}) + "\n" +
                reason);
        }
        return;
    }
    if (m_pHost != nullptr) {
        m_pHost->LoadPhoto(attachment.m_strPath);
    }
    // The mode is set before the repaint is requested, so that the frame finds it when it draws.
    doc->m_nViewMode = VIEW_PHOTO;
    if (m_pHost != nullptr) {
        m_pHost->InvalidateFrame();
    }
}

// ---- Mouse on the tree

bool CDlgProject::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the event from the tree, which then neither selects an item nor starts
    // an edit for it.
    if (watched == m_pTree->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (OnTreeMouse(static_cast<QMouseEvent*>(event))) {
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Handles a press or double click on the tree and returns true when the tree must not see it.
// Without an active document everything is left to the tree.
bool CDlgProject::OnTreeMouse(QMouseEvent* event) {
    if (ActiveDocument() == nullptr) {
        return false;
    }
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = m_pTree->itemAt(pos);
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;

    // Tested before the check for a missing item, so it also works on the empty area below the
    // items.
    if (event->button() == Qt::RightButton && doubleClick) {
        if (platform::FileExists(m_strSponsorMarker)) {
            if (m_pHost != nullptr) {
                m_pHost->SetSponsor();
            }
            return true;
        }
        return false;
    }
    if (item == nullptr) {
        return false;
    }
    if (event->button() == Qt::LeftButton) {
        // A supporting file opens at a single click.
        if (item->parent() != nullptr &&
            item->parent()->text(0) == Caption(res::IDS_SUPPORTING_FILES)) {
            // ViewSelectedItem reads the current item, so this has to come first. OnSelChanged
            // does nothing for supporting files, so the file is not opened a second time by the
            // change.
            m_pTree->setCurrentItem(item);
            ViewSelectedItem();
            return true;
        }
        return false;
    }
    if (event->button() == Qt::RightButton) {
        const QPoint global = m_pTree->viewport()->mapToGlobal(pos);
        // The menu of a category works on the clicked item directly, so the current item stays as
        // it is.
        if (item->parent() == nullptr) {
            ShowCategoryMenu(item, global);
            return true;
        }
        const int kind = ParentKind(item);
        if (kind == ITEM_PLAN || kind == ITEM_SUPPORTINGFILE || kind == ITEM_PHOTO) {
            // The menu's commands act on the current item. Making it current also runs
            // OnSelChanged, so a right click on a photo shows it and one on a plan switches to
            // that plan.
            m_pTree->setCurrentItem(item);
            ShowItemMenu(kind, global);
        }
        // A right click never selects anything else.
        return true;
    }
    return false;
}

// Offers the one add command that fits the category. Credits have none, so no menu opens for them.
void CDlgProject::ShowCategoryMenu(const QTreeWidgetItem* category, const QPoint& globalPos) {
    unsigned command = 0;
    const char* text = nullptr;
    switch (COstrandDoc::GetCategoryKind(Text(category).c_str())) {
        case ITEM_PHOTO:
            command = res::ID_PROJECT_ADD_PHOTO;
            text = "Add P&hoto";
            break;
        case ITEM_SUPPORTINGFILE:
            command = res::ID_PROJECT_ADD_SUPPORTING_FILE;
            text = "Add &Supporting File";
            break;
        case ITEM_PLAN:
            command = res::ID_PROJECT_ADD_PLAN;
            text = "Add &Plan";
            break;
        default:
            return;
    }
    QMenu menu(this);
    QAction* add = menu.addAction(QString::fromLatin1(text));
    add->setData(command);
    // The frame carries the add commands out.
    if (m_menuRunner(menu, globalPos) == add && m_pHost != nullptr) {
        m_pHost->SendCommand(command);
    }
}

void CDlgProject::ShowItemMenu(int kind, const QPoint& globalPos) {
    QMenu menu(this);
    QAction* view = menu.addAction(QStringLiteral("&View"));
    view->setData(ID_PROJECT_ITEM_VIEW);
    // A plan has no file to open; choosing it in the tree already shows it.
    view->setEnabled(kind != ITEM_PLAN);
    QAction* rename = menu.addAction(QStringLiteral("&Rename"));
    rename->setData(ID_PROJECT_ITEM_RENAME);
    QAction* replace = nullptr;
    if (kind == ITEM_SUPPORTINGFILE) {
        replace = menu.addAction(QStringLiteral("Re&place"));
        replace->setData(ID_PROJECT_ITEM_REPLACE);
    }
    QAction* remove = menu.addAction(QStringLiteral("&Delete"));
    remove->setData(IDC_DELETE_ITEM);

    QAction* chosen = m_menuRunner(menu, globalPos);
    // A disabled entry counts as no choice, whatever the menu runner returns. Past this point
    // chosen is not null, so it cannot match replace, which stays null for plans and photos.
    if (chosen == nullptr || !chosen->isEnabled()) {
        return;
    }
    if (chosen == view) {
        OnViewItem();
    } else if (chosen == rename) {
        OnRenameItem();
    } else if (chosen == replace) {
        OnReplaceItem();
    } else if (chosen == remove) {
        OnDeleteItem();
    }
}

// ---- Tree notifications

bool CDlgProject::OnBeginLabelEdit(const QTreeWidgetItem* item) {
    // Called by ProjectTree::edit before an editor opens and by OnRenameItem. Without a document
    // there is nothing to rename, so the edit is refused.
    if (ActiveDocument() == nullptr || item == nullptr) {
        return false;
    }
    const QString text = item->text(0);
    return text != Caption(res::IDS_PLANS) && text != Caption(res::IDS_SUPPORTING_FILES) &&
           text != Caption(res::IDS_PHOTOS);
}

// Receives the typed name from the delegate. The document is renamed first and the tree's text
// follows only on success, so the two keep the same name, which later lookups depend on.
void CDlgProject::OnEndLabelEdit(QTreeWidgetItem* item, const std::string& text) {
    COstrandDoc* doc = ActiveDocument();
    if (doc == nullptr || item == nullptr) {
        return;
    }
    const int kind = ParentKind(item);
    // Just these three kinds have entries that can be renamed. Text typed over a credit or a
    // category is dropped, and the caption stays.
    if (kind != ITEM_PLAN && kind != ITEM_SUPPORTINGFILE && kind != ITEM_PHOTO) {
        return;
    }
    // No name at all is a cancelled edit.
    if (IsBlank(text)) {
        return;
    }
    // A name already used in the category is refused without a word; the old name stays.
    if (doc->FindItem(kind, text.c_str(), nullptr) != nullptr) {
        // This also ends an edit that left the name unchanged, since the entry then finds itself,
        // and the project is not marked as changed.
        return;
    }
    const std::string old = Text(item);
    // The entry is found by the old name, which the item still shows. Only the name is passed
    // here; OnReplaceItem passes only the path.
    if (doc->RenameItem(kind, doc->FindItem(kind, old.c_str(), nullptr), text.c_str(), nullptr)) {
        item->setText(0, QString::fromStdString(text));
        // The new name is saved with the project.
        doc->SetModifiedFlag(true);
    }
}

// Acts on the new current item according to its category: a plan becomes the current one and the
// vessel view is shown, a credit opens its page, and a photo is displayed. Supporting files have
// no branch, so moving over them with the arrow keys starts no program.
void CDlgProject::OnSelChanged(QTreeWidgetItem* item) {
    COstrandDoc* doc = ActiveDocument();
    if (doc == nullptr || item == nullptr || item->parent() == nullptr) {
        return;
    }
    const QString parent = item->parent()->text(0);
    const QString text = item->text(0);
    if (parent == Caption(res::IDS_PLANS)) {
        const std::string name = text.toStdString();
        // Setting the plan is skipped only when it is both on display and current. With
        // m_bPlanShown false, even the current plan is set again.
        if (!m_bPlanShown || doc->FindPlan(name) != doc->GetCurrentPlan()) {
            doc->SetCurrentPlanByName(name.c_str());
        }
        if (m_pHost != nullptr) {
            m_pHost->SendCommand(res::ID_VIEW_VESSEL);
        }
    } else if (parent == Caption(res::IDS_CREDITS)) {
        if (text == Caption(res::IDS_CREDITS_AUTHOR)) {
            if (m_pHost != nullptr) {
                m_pHost->SendCommand(res::ID_PROJECT_PROPERTIES);
            }
        } else if (text == Caption(res::IDS_CREDITS_SPONSOR)) {
            // The flag has to be set before the repaint is asked for, as the frame redraws from
            // the document's state.
            doc->m_bShowSponsor = true;
            if (m_pHost != nullptr) {
                m_pHost->InvalidateFrame();
            }
        }
    } else if (parent == Caption(res::IDS_PHOTOS)) {
        ViewSelectedItem(doc);
    }
}

// ---- Item commands

void CDlgProject::OnViewItem() {
    ViewSelectedItem();
}

void CDlgProject::OnRenameItem() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    // Asked here first, so that editItem() is not called for an item that ProjectTree::edit would
    // turn down.
    if (item != nullptr && OnBeginLabelEdit(item)) {
        m_pTree->editItem(item);
    }
}

// Deletes the current item's entry after asking the user. The document's entry goes first and the
// tree's item last, and each early return leaves both in place.
void CDlgProject::OnDeleteItem() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    COstrandDoc* doc = ActiveDocument();
    if (item == nullptr || item->parent() == nullptr || doc == nullptr) {
        return;
    }
    const int kind = ParentKind(item);
    const std::string name = Text(item);
    // A first plan without a next one is the only plan. This is checked before the question, so
    // the user is not asked to confirm something that cannot be done.
    if (kind == ITEM_PLAN && doc->GetFirstPlan() != nullptr &&
        doc->GetFirstPlan()->GetNext() == nullptr) {
        platform::CurrentUi().MessageBox(
            platform::FormatMessage("\"%s\" is the last plan in the project.\nThere must always be "
                                    "at least one plan in a project.",
                                    {name}),
            platform::MB_OK);
        return;
    }
    if (platform::CurrentUi().MessageBox(platform::FormatMessage("Delete \"%s\"?", {name}),
                                         platform::MB_YESNO) != platform::IDYES) {
        return;
    }
    void* entry = doc->FindItem(kind, name.c_str(), nullptr);
    if (entry == nullptr) {
        return;
    }
    doc->DeleteItem(kind, entry);
    // Deleting a plan marks the project changed itself; an attachment's entry does not.
    doc->SetModifiedFlag(true);
    // Deleting the item also takes it out of the tree, which can make a neighbour current and so
    // run OnSelChanged. By then the document no longer holds the deleted entry.
    delete item;
}

// Swaps the file behind a supporting file and keeps its name in the project. The order is copy,
// point the entry at the copy, then delete the old file, so a failed copy leaves the project as it
// was.
void CDlgProject::OnReplaceItem() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    COstrandDoc* doc = ActiveDocument();
    if (item == nullptr || doc == nullptr || ParentKind(item) != ITEM_SUPPORTINGFILE) {
        return;
    }
    const std::string name = Text(item);
    void* entry = doc->FindItem(ITEM_SUPPORTINGFILE, name.c_str(), nullptr);
    if (entry == nullptr) {
        return;
    }
    const std::optional<std::string> chosen = m_pFilePrompt->AskOpenFileName(kReplaceFilter, "pdf");
    // No value means the user closed the prompt without choosing a file.
    if (!chosen) {
        return;
    }
    // Kept now because RenameItem gives the entry a new path, and the old file can be deleted only
    // after that.
    const std::string oldPath = static_cast<ATTACHMENTSSTRUCT*>(entry)->m_strPath;

    // The new bytes go to a fresh copy first: the project keeps its file until the copy is
    // complete.
    std::string copy;
    if (!doc->MakeAttachmentTempName("INS", copy, chosen->c_str()) ||
        !platform::CopyFile(*chosen, copy, platform::CopyMode::Overwrite)) {
        // Read before anything else runs, since deleting the partial copy or showing the message
        // could overwrite errno.
        const int error = errno;
        // The name is still empty when none could be made; otherwise a partly written file may be
        // there and is removed.
        if (!copy.empty()) {
            platform::DeleteFile(copy);
        }
        platform::CurrentUi().MessageBox(platform::FormatMessage(
            "Unable to copy %s to %s.\nError #%ld", {*chosen, oldPath, std::to_string(error)}));
        return;
    }
    // Comes before RenameItem, which records whatever path copy holds at that point.
    doc->NameCopyByContent("INS", copy, chosen->c_str());
    doc->RenameItem(ITEM_SUPPORTINGFILE, entry, nullptr, copy.c_str());
    // The entry already points to the new copy, so the project is never left naming a file that
    // has been deleted.
    platform::DeleteFile(oldPath);
    doc->SetModifiedFlag(true);
    platform::CurrentUi().MessageBox(
        platform::FormatMessage("\"%s\" %s replaced with\n%s", {name, "instructions", *chosen}));
}

// ---- Project options

void CDlgProject::SetCheckedQuietly(QCheckBox* box, bool checked) {
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

// Shows a species in the box, adding it when the catalogue has none of that name. At most one such
// added entry is kept at a time. An empty name leaves the box as it is.
void CDlgProject::SelectVertSpecies(const std::string& name) {
    if (name.empty()) {
        return;
    }
    const QSignalBlocker blocker(m_pVertSpecies);
    const QString wanted = QString::fromStdString(name);
    // An entry added for an earlier document's own species goes when another is shown.
    if (!m_strAddedVertSpecies.isEmpty() &&
        QString::compare(m_strAddedVertSpecies, wanted, Qt::CaseInsensitive) != 0) {
        // MatchFixedString compares whole names without regard to case, so "walnut" finds
        // "Walnut".
        const int added = m_pVertSpecies->findText(m_strAddedVertSpecies, Qt::MatchFixedString);
        if (added >= 0) {
            m_pVertSpecies->removeItem(added);
        }
        m_strAddedVertSpecies.clear();
    }
    // Searched only after the removal above, which may have moved the entries below it up by one.
    int index = m_pVertSpecies->findText(wanted, Qt::MatchFixedString);
    if (index < 0) {
        // A species the catalogue does not list (the project's own, or a lamination's) is still
        // the document's: the box shows it rather than the species it showed before.
        index = 0;
        // Walks to the first name that does not sort before the wanted one, which keeps the list
        // in order. With Ash, Cherry and Walnut in the box, Maple stops at index 2 and goes in
        // before Walnut; a name after them all is appended.
        while (index < m_pVertSpecies->count() &&
               QString::compare(m_pVertSpecies->itemText(index), wanted, Qt::CaseInsensitive) < 0) {
            ++index;
        }
        m_pVertSpecies->insertItem(index, wanted);
        m_strAddedVertSpecies = wanted;
    }
    m_pVertSpecies->setCurrentIndex(index);
}

// Loads the options of m_pDoc into the controls without writing anything back. Without a document
// the controls keep what they show. The result is 0 in both cases.
int CDlgProject::RefreshProperties() {
    const COstrandDoc* doc = m_pDoc;
    if (doc == nullptr) {
        return 0;
    }
    // The signal blockers below cover only the setting of the values. Disabling a spin box that
    // has the focus makes it lose the focus and report the end of editing, and this flag keeps its
    // handler from writing to the document then.
    m_bRefreshing = true;
    {
        const QSignalBlocker repeat(m_pRepeatCount);
        const QSignalBlocker percent(m_pOpenSegmentPercent);
        // The box limits what it shows to its range: a stored count of 0 appears as 1, while the
        // document keeps 0 until the box's value is written back.
        m_pRepeatCount->setValue(doc->m_nRepeatCount);
        m_pOpenSegmentPercent->setValue(doc->m_nOpenSegPercent);
    }
    SetCheckedQuietly(m_pAutoRepeat, doc->m_bAutoRepeat != 0);
    SetCheckedQuietly(m_pAutoOpenSegments, doc->m_bAutoCalcOpenSeg);
    // The edits follow their check boxes, as a click on a box leaves them.
    m_pRepeatCount->setEnabled(m_pAutoRepeat->isChecked());
    m_pOpenSegmentPercent->setEnabled(m_pAutoOpenSegments->isChecked());
    SelectVertSpecies(doc->m_strVertSpecies);
    m_bRefreshing = false;
    return 0;
}

// The percentage can be edited only while the box is checked. The control follows the click even
// without a document.
void CDlgProject::OnBnClickedAutoOpenSegments() {
    const bool checked = m_pAutoOpenSegments->isChecked();
    m_pOpenSegmentPercent->setEnabled(checked);
    if (COstrandDoc* doc = ActiveDocument()) {
        doc->SetAutoCalcOpenSeg(checked);
    }
}

void CDlgProject::OnBnClickedAutoRepeat() {
    const bool checked = m_pAutoRepeat->isChecked();
    m_pRepeatCount->setEnabled(checked);
    if (COstrandDoc* doc = ActiveDocument()) {
        doc->SetAutoRepeat(checked ? 1 : 0);
    }
}

void CDlgProject::OnEnKillfocusOpenSegmentPercent() {
    COstrandDoc* doc = ActiveDocument();
    // The end of editing is also reported when the box merely loses the focus, so the same number
    // may be written again. Signals sent before Create() has finished or during a refresh do not
    // come from the user and are ignored.
    if (!m_bCreated || m_bRefreshing || doc == nullptr) {
        return;
    }
    const bool checked = m_pAutoOpenSegments->isChecked();
    doc->SetOpenSegPercent(m_pOpenSegmentPercent->value());
    doc->SetAutoCalcOpenSeg(checked);
    if (m_pHost != nullptr) {
        // Repaints the view with the new percentage.
        m_pHost->UpdateActiveView();
    }
}

// Runs on Enter or when the box loses the focus. Unlike the percentage box, this one has no
// connection for single steps, so a count set with the arrows reaches the document when the
// editing ends.
void CDlgProject::OnEnKillfocusRepeatCount() {
    COstrandDoc* doc = ActiveDocument();
    if (!m_bCreated || m_bRefreshing || doc == nullptr) {
        return;
    }
    doc->SetRepeatCount(m_pRepeatCount->value());
    doc->SetAutoRepeat(m_pAutoRepeat->isChecked() ? 1 : 0);
}

void CDlgProject::OnCbnSelchangeVertSpecies() {
    if (COstrandDoc* doc = ActiveDocument()) {
        // The name is passed rather than the index, because the list is sorted and may hold an
        // added species, so a position in it says nothing about the place in g_species.
        doc->SetVertSpecies(m_pVertSpecies->currentText().toStdString().c_str(), true);
    }
}
