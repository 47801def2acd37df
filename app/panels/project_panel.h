#pragma once

#include <QIcon>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/commands/project_prompts.h"

class COstrandDoc;
class CDlgProject;
class ProjectPanelHost;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QMovie;
class QPushButton;
class QRadioButton;

// The project tree: label editing asks the panel whether an item may be renamed and hands the
// typed name to the panel, which alone decides whether the item takes it.
class ProjectTree : public QTreeWidget {
    Q_OBJECT
public:
    ProjectTree(CDlgProject& panel, QWidget* parent);

    QTreeWidgetItem* ItemFromIndex(const QModelIndex& index) const { return itemFromIndex(index); }
    CDlgProject& Panel() const { return m_panel; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    CDlgProject& m_panel;
};

// The percentage box: a step of its arrows is reported at once, typing only when it is done.
class ProjectSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override;

signals:
    void stepped();
};

// The docked "Project Properties" panel: the project's photos, plans, supporting files and
// credits as a tree, and the project options edited in place (automatic open-segment spaces,
// automatic repeat of segment paint, the vertical spacers' species, the Multi-Row Resize mode).
//
// The tree items hold nothing of the document: every action finds its entry by the category's
// caption and the item's text. Every control has its id name as object name and its control id
// as the dynamic property "controlId".
class CDlgProject : public QWidget {
    Q_OBJECT
public:
    static constexpr int IDD_PROJECT = 147;
    static constexpr int IDC_PROJECT_TREE = 1037;
    static constexpr int IDC_DELETE_ITEM = 1042;
    static constexpr int IDC_AUTO_OPEN_SEGMENTS = 1072;
    static constexpr int IDC_OPEN_SEGMENT_PERCENT = 1073;
    static constexpr int IDC_AUTO_REPEAT = 1084;
    static constexpr int IDC_REPEAT_COUNT = 1090;
    static constexpr int IDC_REPEAT_SPIN = 1091;
    static constexpr int IDC_OPEN_SEGMENT_SPIN = 1097;
    static constexpr int IDC_FIT_TO_OVERLAY = 1107;
    static constexpr int IDC_FIT_PICTURE = 1118;
    static constexpr int IDC_VERT_SPECIES = 1109;
    static constexpr int IDC_RESIZE_PROPORTIONAL = 1113;
    static constexpr int IDC_RESIZE_SPECIFIC = 1114;
    static constexpr int IDC_RESIZE_UNIFORM = 1115;

    // Commands of the item menu.
    static constexpr unsigned ID_PROJECT_ITEM_VIEW = 24589;
    static constexpr unsigned ID_PROJECT_ITEM_RENAME = 24591;
    static constexpr unsigned ID_PROJECT_ITEM_REPLACE = 24595;

    // Images of the tree items (the frame's tree image list).
    enum TreeImage : int {
        IMAGE_CATEGORY = 0,
        IMAGE_PLAN = 1,
        IMAGE_SUPPORTING_FILE = 2,
        IMAGE_PHOTO = 3,
        IMAGE_CREDIT = 4,
    };
    // The item data role that holds an item's image index.
    static constexpr int kImageRole = Qt::UserRole + 1;

    // The marker file whose presence lets a right double-click open the sponsor editor.
    static std::string DefaultSponsorMarkerPath();

    // Runs a popup menu at a point on the screen; the chosen action or nullptr.
    using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;

    explicit CDlgProject(QWidget* parent = nullptr);
    ~CDlgProject() override;

    // The owning frame; nullptr detaches the panel (nothing is asked of the frame then).
    void SetFrame(ProjectPanelHost* host) { m_pHost = host; }
    // The project document, handed over when the frame makes its view.
    void SetDocument(COstrandDoc* doc) { m_pDoc = doc; }
    // Sets the check boxes, loads the options from the document, fills the species list (only
    // here), starts the fitting button's animation and enables the percentage handling.
    bool Create();

    // The tree from the document (nullptr: the frame's active one); selects the first photo or
    // else the current plan, and opens it as a selection does. planShown: the frame shows the
    // current plan already, so selecting it refreshes nothing.
    void RebuildTree(COstrandDoc* doc = nullptr, bool planShown = false);
    void ExpandAll();
    // Loads the option controls from the document. Returns 0.
    int RefreshProperties();
    // Opens the selected item (doc nullptr: the frame's active one): a supporting file with
    // the desktop's program for it, a photo in the photo view.
    void ViewSelectedItem(COstrandDoc* doc = nullptr);

    // Item commands.
    void OnViewItem();
    void OnRenameItem();
    void OnReplaceItem();
    void OnDeleteItem();

    // Option controls.
    void OnBnClickedAutoOpenSegments();
    void OnBnClickedAutoRepeat();
    // Stores the percentage and applies the open-segments check box; also run by Enter and by
    // the arrows.
    void OnEnKillfocusOpenSegmentPercent();
    void OnEnKillfocusRepeatCount();
    void OnCbnSelchangeVertSpecies();

    // Tree notifications.
    bool OnBeginLabelEdit(const QTreeWidgetItem* item);
    void OnEndLabelEdit(QTreeWidgetItem* item, const std::string& text);
    void OnSelChanged(QTreeWidgetItem* item);

    // The top-level item of that caption, or nullptr.
    QTreeWidgetItem* FindCategory(std::string_view caption) const;
    // Adds an item under category (at position, or last) with that text and image, and selects
    // it as a click would.
    QTreeWidgetItem* InsertItem(QTreeWidgetItem* category, const std::string& text, int image,
                                int position = -1);
    static int ItemImage(const QTreeWidgetItem* item);

    ProjectTree* Tree() const { return m_pTree; }
    QPushButton* FitToOverlayButton() const { return m_pFitToOverlay; }
    // The animated picture over the fitting button's left end.
    QLabel* FitPicture() const { return m_picture; }
    QMovie* FitAnimation() const { return m_pFitAnimation; }
    QCheckBox* AutoOpenSegmentsCheck() const { return m_pAutoOpenSegments; }
    QSpinBox* OpenSegmentPercentEdit() const { return m_pOpenSegmentPercent; }
    QCheckBox* AutoRepeatCheck() const { return m_pAutoRepeat; }
    QSpinBox* RepeatCountEdit() const { return m_pRepeatCount; }
    QComboBox* VertSpeciesCombo() const { return m_pVertSpecies; }
    QRadioButton* ResizeButton(int controlId) const;

    // Where Replace asks for the file; the file dialog unless replaced (tests).
    void SetFilePrompt(OpenFilePrompt* prompt);
    void SetMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }
    void SetSponsorMarkerPath(std::string path) { m_strSponsorMarker = std::move(path); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    COstrandDoc* ActiveDocument() const;
    // The category kind of an item's parent; ITEM_NONE for a category.
    static int ParentKind(const QTreeWidgetItem* item);
    static std::string Text(const QTreeWidgetItem* item);
    bool OnTreeMouse(QMouseEvent* event);
    void ShowCategoryMenu(const QTreeWidgetItem* category, const QPoint& globalPos);
    void ShowItemMenu(int kind, const QPoint& globalPos);
    void SelectVertSpecies(const std::string& name);
    void SetCheckedQuietly(QCheckBox* box, bool checked);
    // The picture of an item of that image, made once per panel.
    QIcon ItemIcon(int image);

    ProjectPanelHost* m_pHost = nullptr;
    COstrandDoc* m_pDoc = nullptr;
    bool m_bCreated = false;
    bool m_bRefreshing = false;
    bool m_bPlanShown = false;  // see RebuildTree

    QPushButton* m_pFitToOverlay = nullptr;
    QLabel* m_picture = nullptr;
    QMovie* m_pFitAnimation = nullptr;
    QCheckBox* m_pAutoOpenSegments = nullptr;
    ProjectSpinBox* m_pOpenSegmentPercent = nullptr;
    QCheckBox* m_pAutoRepeat = nullptr;
    QSpinBox* m_pRepeatCount = nullptr;
    QComboBox* m_pVertSpecies = nullptr;
    QRadioButton* m_pResize[3] = {};
    ProjectTree* m_pTree = nullptr;

    std::unique_ptr<OpenFilePrompt> m_pOwnFilePrompt;
    OpenFilePrompt* m_pFilePrompt = nullptr;
    MenuRunner m_menuRunner;
    std::string m_strSponsorMarker;
    std::array<QIcon, 5> m_itemIcons;
    // The species the box lists only because the document uses it; empty when none.
    QString m_strAddedVertSpecies;
};

// Hands a finished label edit to the panel instead of writing it into the item.
class ProjectItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ProjectItemDelegate(ProjectTree& tree) : QStyledItemDelegate(&tree), m_tree(tree) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    ProjectTree& m_tree;
};
