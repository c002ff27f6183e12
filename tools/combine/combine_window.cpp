/*
 * Shows the list of files to combine, lets the user arrange it and pick a mode, and starts the
 * run. The rows of file_list are the only store of names and paths: adding, sorting and moving
 * edit their texts, and current_settings reads them back. crow holds the row that the edit buttons
 * act on, apart from the widget's own selection. Pressing the action button copies the list and
 * mode into settings and hands them to a worker, which reports through caption, row_taken and
 * remove_all_rows. Those calls are carried over to the window's thread, where widgets may be
 * touched.
 */
#include "tools/combine/combine_window.h"

#include <algorithm>
#include <filesystem>

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>

#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "ui/logo.h"
#include "ui/worker_run.h"

namespace qv::combine {
namespace {

const char* const list_heading = "                  Files to combine";

QString text_of(const std::string& text) { return QString::fromStdString(text); }

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The parent widget owns the button and deletes it, so callers keep a plain pointer. The geometry
// is in the parent's coordinates.
QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

QCheckBox* make_check_box(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

} // namespace

// ---------------------------------------------------------------------------
// The file list

file_list_box::file_list_box(QWidget* parent) : QTreeWidget(parent)
{
    // Column 0 shows the file name and column 1 holds the full path, which the run needs to find
    // the file.
    setColumnCount(2);
    setHeaderLabels({QString::fromLatin1(list_heading), QString()});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The path column is meant to stay out of sight beyond the names: no
    // horizontal bar that would scroll to it and take rows from the list.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(false);
    // The list is 267 wide, so at most 17 remain beside this column, and the vertical bar that is
    // always on takes up that space.
    setColumnWidth(0, 250);
}

// Only the presence of URLs is tested here; the choice by file type waits until the drop.
void file_list_box::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Qt asks again for each move. Left to the base class, the answer would depend on the item model,
// which does not know file URLs as rows.
void file_list_box::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void file_list_box::dropEvent(QDropEvent* event)
{
    // The base class is not called, so the view adds no items itself; rows come only from the
    // on_drop handler, which may be unset.
    const auto files = dropped_files(event->mimeData(), known_file_types().pdf);
    event->acceptProposedAction();
    if (on_drop && !files.empty())
        on_drop(files);
}

// ---------------------------------------------------------------------------
// The window

combine_window::combine_window() : tool_window("combine", "help_combine")
{
    // Customized hints leave out the maximize button, which would be of no use with the fixed
    // size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Combine PDF"));
    setFixedSize(900, 600);

    // Created before the controls that lie over it: among siblings, Qt stacks a later child on top
    // of an earlier one.
    TabPanel1 = new QTabWidget(this);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    TabPanel1->setGeometry(50, 29, 800, 525);
    TabPanel1->addTab(new QWidget, QStringLiteral("COMBINE PDF"));

    // The controls of the panel's page are placed in window coordinates, above the panel.
    help_button = make_button(this, "help_button", QStringLiteral("HELP"), QRect(785, 19, 50, 20));
    copyright_label = make_copyright_label(this, 705, 560);
    name_sort = make_check_box(this, "name_sort", QStringLiteral("Sort by File name"), QRect(384, 122, 131, 20));
    QFont bold = name_sort->font();
    bold.setBold(true);
    name_sort->setFont(bold);
    // The bold caption is wider in this system's font than in the design's: the
    // box grows to the right so that the caption is not cut.
    name_sort->resize(std::max(name_sort->width(), name_sort->sizeHint().width()), name_sort->height());
    PushButton4 = make_button(this, "PushButton4", QStringLiteral("Select files to combine"), QRect(317, 156, 267, 20));
    PushButton5 = make_button(this, "PushButton5", QStringLiteral("C"), QRect(592, 156, 30, 20));
    file_list = new file_list_box(this);
    file_list->setObjectName(QStringLiteral("file_list"));
    file_list->setGeometry(317, 201, 267, 114);
    PushButton1 = make_button(this, "PushButton1", QStringLiteral("-"), QRect(592, 200, 30, 20));
    PushButton2 = make_button(this, "PushButton2", QStringLiteral("^"), QRect(592, 232, 30, 20));
    PushButton3 = make_button(this, "PushButton3", QStringLiteral("v"), QRect(592, 264, 30, 20));
    // The doubled ampersand shows as one; a single one would mark a shortcut letter.
    odd_even = make_check_box(this, "odd_even", QStringLiteral("Combine as Odd && Even pages"), QRect(338, 340, 223, 20));
    last_interleave =
        make_check_box(this, "last_interleave", QStringLiteral("Interleave Second PDF"), QRect(338, 369, 223, 20));
    last_pdf =
        make_check_box(this, "last_pdf", QStringLiteral("Combine each file with the last"), QRect(338, 396, 223, 20));
    // The qualified type name is needed because the member action_button hides the class of the
    // same name inside this constructor.
    action_button = new qv::action_button(text_of(idle_caption), this);
    action_button->setObjectName(QStringLiteral("action_button"));
    action_button->setGeometry(252, 428, 396, 78);
    Canvas1()->move(785, 60);
    // Its position lies within the panel's area, so it is raised to keep the panel from covering
    // it.
    Canvas1()->raise();

    // Each call links one pair, so the chain must be built from front to back, every call starting
    // at the widget where the one before ended.
    QWidget::setTabOrder(action_button, help_button);
    QWidget::setTabOrder(help_button, file_list);
    QWidget::setTabOrder(file_list, PushButton1);
    QWidget::setTabOrder(PushButton1, PushButton2);
    QWidget::setTabOrder(PushButton2, PushButton3);
    QWidget::setTabOrder(PushButton3, PushButton4);
    QWidget::setTabOrder(PushButton4, PushButton5);
    QWidget::setTabOrder(PushButton5, last_pdf);
    QWidget::setTabOrder(last_pdf, name_sort);
    QWidget::setTabOrder(name_sort, odd_even);
    QWidget::setTabOrder(odd_even, last_interleave);

    connect(help_button, &QPushButton::clicked, this, [this] { help_button_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    // Only a press on a row reports here. Code that selects a row with setCurrentItem does not
    // emit this signal and has to set crow itself.
    connect(file_list, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int column) {
        file_list_CellClick(file_list->indexOfTopLevelItem(item), column);
    });
    file_list->on_drop = [this](const std::vector<std::string>& files) { file_list_DropObject(files); };
    // A box acts only when it becomes ticked.
    connect(last_pdf, &QCheckBox::toggled, this, [this](bool on) {
        // The mode handlers untick one another and sometimes their own box. Those changes arrive
        // here with on false and end, so the handlers cannot set each other off in a circle.
        if (on)
            last_pdf_Action();
    });
    connect(odd_even, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            odd_even_Action();
    });
    connect(last_interleave, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            last_interleave_Action();
    });
    connect(action_button, &QPushButton::clicked, this, [this] { action_button_Action(); });
}

void combine_window::Event_Open()
{
    copyright_label->setText(text_of(settings().copyright_text));
    do_variant();
    // Only the list takes dropped files: the run combines what is listed, so a
    // drop on the action button would neither add nor combine anything.
    file_list->setAcceptDrops(true);
    // In an item view the mouse is over the viewport, which is the widget that receives the drag,
    // so it must accept drops as well as the list.
    file_list->viewport()->setAcceptDrops(true);
}

void combine_window::return_to_ready() { action_button->show_phase(idle_caption); }

// ---------------------------------------------------------------------------
// Adding and editing rows

void combine_window::add_rows(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        // Giving the list as parent appends the item at the end and makes the list its owner.
        auto* item = new QTreeWidgetItem(file_list);
        item->setText(0, text_of(file_name(path)));
        item->setText(1, text_of(path));
    }
}

void combine_window::sort_if_asked()
{
    if (!name_sort->isChecked())
        return;
    // Sorting goes through a copy of the rows, whose count equals the list's, so the index below
    // stays in range. Only texts are written back: bold marks and the selection keep their row
    // positions, not their files.
    combine_settings listed = current_settings();
    sort_rows_by_name(listed.rows);
    for (int row = 0; row < file_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = file_list->topLevelItem(row);
        item->setText(0, text_of(listed.rows[static_cast<std::size_t>(row)].name));
        item->setText(1, text_of(listed.rows[static_cast<std::size_t>(row)].path));
    }
}

void combine_window::file_list_DropObject(const std::vector<std::string>& files)
{
    if (files.empty())
        return;
    add_rows(files);
    crow = file_list->topLevelItemCount() - 1;
    sort_if_asked();
}

bool combine_window::file_list_CellClick(int row, int)
{
    crow = row;
    return false;
}

void combine_window::PushButton4_Action()
{
    // When nothing is chosen no row is added, but the sort still runs, so a box ticked since the
    // last addition takes effect on the rows already listed.
    const auto chosen = dialogs().open_files("Select PDF files to combine", known_file_types().pdf.extensions, true);
    add_rows(chosen);
    sort_if_asked();
}

void combine_window::PushButton1_Action()
{
    // takeTopLevelItem gives up ownership, hence the delete. crow is not changed and then points
    // at the row that moved up, so pressing again removes the next file; after the last row is
    // gone the range test stops it.
    if (crow >= 0 && crow < file_list->topLevelItemCount())
        delete file_list->takeTopLevelItem(crow);
}

// Only the texts move: a row's bold mark stays where it is.
void combine_window::swap_rows(int a, int b)
{
    // Both rows must exist, since the items are used without a null test; the two callers check
    // their range first.
    QTreeWidgetItem* first = file_list->topLevelItem(a);
    QTreeWidgetItem* second = file_list->topLevelItem(b);
    for (int column = 0; column < 2; ++column) {
        const QString text = first->text(column);
        first->setText(column, second->text(column));
        second->setText(column, text);
    }
}

void combine_window::PushButton2_Action()
{
    // The top row has nowhere to go, and crow can be past the end after removals. With crow at 2,
    // rows 2 and 1 trade texts and crow becomes 1, so repeated presses carry the same file upward.
    if (crow <= 0 || crow >= file_list->topLevelItemCount())
        return;
    swap_rows(crow, crow - 1);
    --crow;
    file_list->setCurrentItem(file_list->topLevelItem(crow));
}

void combine_window::PushButton3_Action()
{
    // For an empty list the limit is -1, so no value of crow passes.
    if (crow < 0 || crow >= file_list->topLevelItemCount() - 1)
        return;
    swap_rows(crow, crow + 1);
    ++crow;
    file_list->setCurrentItem(file_list->topLevelItem(crow));
}

// crow keeps its old value here; the range tests in the remove and move handlers make it harmless
// while the list is empty.
void combine_window::PushButton5_Action() { file_list->clear(); }

// ---------------------------------------------------------------------------
// Modes

void combine_window::last_pdf_Action()
{
    // Joining each file with the last needs a last file and at least one other. Unticking the box
    // restores the state before the click.
    if (file_list->topLevelItemCount() < 2) {
        show_message("At least two files should be selected.");
        last_pdf->setChecked(false);
        return;
    }
    odd_even->setChecked(false);
    last_interleave->setChecked(false);
}

// The two handlers differ only in which box was ticked and which is its rival, so they share one
// check.
void combine_window::odd_even_Action() { two_file_mode_ticked(odd_even, last_interleave); }

void combine_window::last_interleave_Action() { two_file_mode_ticked(last_interleave, odd_even); }

// The odd/even and interleave modes take exactly two rows, unless the
// each-with-the-last box is ticked; a tick that stands unticks the other two.
void combine_window::two_file_mode_ticked(QCheckBox* box, QCheckBox* other)
{
    if (file_list->topLevelItemCount() != 2 && !last_pdf->isChecked()) {
        show_message("Two files should be selected.");
        box->setChecked(false);
        return;
    }
    other->setChecked(false);
    last_pdf->setChecked(false);
}

// ---------------------------------------------------------------------------
// The run

combine_settings combine_window::current_settings() const
{
    // Reads the widgets, so it belongs on the window's thread. Rows keep list order, which is the
    // order in which a plain run combines them.
    combine_settings s;
    for (int row = 0; row < file_list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = file_list->topLevelItem(row);
        s.rows.push_back({item->text(0).toStdString(), item->text(1).toStdString()});
    }
    // The each-with-last box is asked first and so wins if several boxes are ticked; with none
    // ticked the mode stays plain.
    if (last_pdf->checkState() != Qt::Unchecked)
        s.mode = combine_mode::each_with_last;
    else if (odd_even->isChecked())
        s.mode = combine_mode::odd_even;
    else if (last_interleave->isChecked())
        s.mode = combine_mode::interleave;
    return s;
}

// The bold mark is set by row_taken. A row outside the list has no item and counts as not bold.
bool combine_window::row_is_bold(int row) const
{
    const QTreeWidgetItem* item = file_list->topLevelItem(row);
    return item && item->font(0).bold();
}

void combine_window::action_button_Action()
{
    run_guarded([this] { do_action(); });
}

void combine_window::do_action()
{
    // Taken before the worker starts, so the run works on a fixed list and does not read widgets
    // from another thread. The lambda holds it by reference, so run_on_worker must not return
    // before the work is done.
    const combine_settings run = current_settings();
    // Qualified because the member do_action hides the free function of the same name.
    run_on_worker(this, [&] { combine::do_action(run, *this); });
}

// The run's calls come from its worker: each is done on the window's thread.
void combine_window::caption(const std::string& text)
{
    call_on_window_thread([&] { action_button->show_phase(text); });
}

void combine_window::row_taken(long row, bool select)
{
    call_on_window_thread([&] {
        QTreeWidgetItem* item = file_list->topLevelItem(static_cast<int>(row));
        // A row number outside the list, as after remove_all_rows, gives no item and is ignored.
        if (!item)
            return;
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
        if (select)
            file_list->setCurrentItem(item);
        // repaint draws the mark at once, where update would only queue it until the event loop is
        // next free.
        file_list->viewport()->repaint();
    });
}

void combine_window::remove_all_rows()
{
    call_on_window_thread([&] { file_list->clear(); });
}

namespace {
// Constructed during static initialization, this puts the window under the name "combine" before
// main runs; the window itself is created only when the factory is called.
const tool_window_registration registration("combine", [] { return new combine_window; });
} // namespace

} // namespace qv::combine
