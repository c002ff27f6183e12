#include "ui/caption_fit.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTreeView>
#include <QVariant>

namespace qv {
namespace {

// Each control remembers its design (the place its window gave it) and the place
// the last fitting gave it: a control found elsewhere was moved by its window,
// whose new place becomes its design.
const char* const design_geometry = "qv_design_geometry";
const char* const fitted_geometry = "qv_fitted_geometry";
// A column header keeps its designed column widths the same way.
const char* const design_sections = "qv_design_sections";
const char* const fitted_sections = "qv_fitted_sections";

// What a neighbour can be: a control a user reads or operates. Panels, group
// boxes and frames lie under controls by design.
bool is_control(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w);
}

enum class anchor { left, centre, right };

anchor anchor_of(const QWidget* control)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        alignment = label->alignment();
    else if (qobject_cast<const QPushButton*>(control))
        alignment = Qt::AlignHCenter;
    if (alignment & Qt::AlignRight)
        return anchor::right;
    if (alignment & Qt::AlignHCenter)
        return anchor::centre;
    return anchor::left;
}

bool same_row(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// The room a control has in its row: from the right edge of its nearest
// neighbour on the left to the left edge of its nearest neighbour on the
// right (the area's right edge when there is none).
struct room {
    int left = 0;
    int right = 0; // one past the last free pixel; INT_MAX without a neighbour
};

room room_of(const QWidget* control, const std::vector<QWidget*>& controls)
{
    const QRect own = control->geometry();
    const int centre = own.center().x();
    room r{0, std::numeric_limits<int>::max()};
    for (const QWidget* other : controls) {
        const QRect g = other->geometry();
        if (other == control || !same_row(g, own))
            continue;
        if (g.center().x() < centre)
            r.left = std::max(r.left, g.right() + 1);
        else
            r.right = std::min(r.right, g.left());
    }
    return r;
}

// Fits one control into its row: its designed place while the caption fits
// there and no neighbour lies under it; else the width the caption needs (or
// the room there is, if more), anchored as the caption is, kept inside the
// room. When the room is too narrow, the controls to its right in the row
// move right by what is missing.
void fit_one(QWidget* control, const std::vector<QWidget*>& controls)
{
    const QRect design = control->geometry();
    const room r = room_of(control, controls);
    const int needed = caption_width(control);
    // A control that a neighbour covers more than at its edge is the design's fault; it stays.
    if (r.left > design.left() + design.width() / 2 || r.right <= design.left() + design.width() / 2)
        return;
    const bool inside = design.left() >= r.left && design.right() < r.right;
    if (needed <= design.width() && inside)
        return;
    if (needed <= design.width()) {
        // A neighbour lies under the designed control: give it up the part it covers, if the caption allows.
        const int left = std::max(design.left(), r.left);
        const int right = std::min(design.right() + 1, r.right);
        if (right - left >= needed) {
            control->setGeometry(left, design.top(), right - left, design.height());
            return;
        }
    }
    const int available = r.right == std::numeric_limits<int>::max() ? design.width() : r.right - r.left;
    const int width = std::max(needed, std::min(design.width(), available));
    int left = design.left();
    switch (anchor_of(control)) {
    case anchor::left: break;
    case anchor::right: left = design.right() + 1 - width; break;
    case anchor::centre: left = design.left() - (width - design.width()) / 2; break;
    }
    left = std::max(left, r.left);
    const bool bounded = r.right != std::numeric_limits<int>::max();
    // Within the room it slides as far as needed; when the room is too small it keeps
    // its place and the rest of the row moves, keeping the designed gap. A control that
    // still keeps a few pixels from its neighbour moves nothing.
    if (bounded && left + width > r.right && width <= available)
        left = r.right - width;
    const int gap = bounded ? std::max(0, r.right - (design.right() + 1)) : 0;
    const int spacing = 4;
    const bool crowded = bounded && left + width + std::min(gap, spacing) > r.right;
    const int overrun = crowded ? left + width + gap - r.right : 0;
    if (overrun > 0 && !control->isHidden())
        for (QWidget* other : controls)
            if (other != control && same_row(other->geometry(), design) && other->geometry().left() >= r.right)
                other->move(other->x() + overrun, other->y());
    control->setGeometry(left, design.top(), width, design.height());
}

// The shown column header of a table or list; nullptr for any other control.
QHeaderView* column_header(const QWidget* control)
{
    QHeaderView* header = nullptr;
    if (const auto* table = qobject_cast<const QTableView*>(control))
        header = table->horizontalHeader();
    else if (const auto* tree = qobject_cast<const QTreeView*>(control))
        header = tree->header();
    return header && !header->isHidden() && header->model() && header->count() > 0 ? header : nullptr;
}

// The width the columns of a view share: its area inside the frame, less a row
// header and a vertical scroll bar that shows or may show once rows are added.
int column_room(const QAbstractScrollArea* view)
{
    int room = view->width() - 2 * view->frameWidth();
    if (view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room -= view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    if (const auto* table = qobject_cast<const QTableView*>(view); table && !table->verticalHeader()->isHidden())
        room -= table->verticalHeader()->width();
    return room;
}

// The last shown column, which a stretching header widens to the view's edge; -1 without one.
int stretched_section(const QHeaderView* header)
{
    if (!header->stretchLastSection())
        return -1;
    for (int visual = header->count() - 1; visual >= 0; --visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            return header->logicalIndex(visual);
    return -1;
}

// Column widths in which every heading fits: a column grows to its heading;
// the stretched last column, which takes what the others leave, gets its room
// back from the columns with most to spare. `missing` is what the view lacks
// when they have too little.
struct heading_plan {
    std::vector<int> widths; // by column; the stretched one is not set
    int missing = 0;
};

heading_plan plan_headings(const QAbstractScrollArea* view, const QHeaderView* header)
{
    const int count = header->count();
    const int stretched = stretched_section(header);
    heading_plan plan;
    plan.widths.assign(static_cast<std::size_t>(count), 0);
    std::vector<int> spare(static_cast<std::size_t>(count), 0);
    int others = 0;
    for (int section = 0; section < count; ++section) {
        const auto i = static_cast<std::size_t>(section);
        if (section == stretched || header->isSectionHidden(section))
            continue;
        const int need = heading_width(header, section);
        plan.widths[i] = std::max(header->sectionSize(section), need);
        spare[i] = plan.widths[i] - need;
        others += plan.widths[i];
    }
    if (stretched < 0)
        return plan; // the columns scroll
    int shortfall = heading_width(header, stretched) - (column_room(view) - others);
    while (shortfall > 0) {
        const auto most = static_cast<std::size_t>(std::distance(spare.begin(), std::max_element(spare.begin(), spare.end())));
        if (spare[most] <= 0)
            break;
        const int take = std::min(spare[most], shortfall);
        plan.widths[most] -= take;
        spare[most] -= take;
        shortfall -= take;
    }
    plan.missing = std::max(0, shortfall);
    return plan;
}

QVariantList section_sizes(const QHeaderView* header)
{
    const int stretched = stretched_section(header);
    QVariantList sizes;
    for (int section = 0; section < header->count(); ++section)
        sizes.append(section == stretched ? -1 : header->sectionSize(section));
    return sizes;
}

void resize_sections(QHeaderView* header, const QVariantList& sizes)
{
    for (int section = 0; section < header->count() && section < sizes.size(); ++section)
        if (const int size = sizes[section].toInt(); size >= 0 && size != header->sectionSize(section))
            header->resizeSection(section, size);
}

} // namespace

int heading_width(const QHeaderView* header, int section)
{
    const QString text = header->model()->headerData(section, header->orientation()).toString();
    if (text.trimmed().isEmpty())
        return 0;
    QFont font = header->font();
    if (header->highlightSections())
        font.setBold(true);
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.text = text;
    option.fontMetrics = QFontMetrics(font);
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

int caption_width(const QWidget* control)
{
    if (const QHeaderView* header = column_header(control)) {
        const int missing = plan_headings(static_cast<const QAbstractScrollArea*>(control), header).missing;
        return missing > 0 ? control->width() + missing : 0;
    }
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->wordWrap() || label->text().trimmed().isEmpty())
            return 0;
        return label->sizeHint().width();
    }
    if (const auto* popup = qobject_cast<const QComboBox*>(control)) {
        // A popup shows its chosen row: that text, its frame and its arrow, measured as
        // the popup measures its rows for its own size hint.
        if (popup->isEditable() || popup->currentText().trimmed().isEmpty())
            return 0;
        QStyleOptionComboBox option;
        option.initFrom(popup);
        option.currentText = popup->currentText();
        option.frame = popup->hasFrame();
        const QSize text(popup->fontMetrics().boundingRect(popup->currentText()).width(), popup->height());
        return popup->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, popup).width();
    }
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    if (!button || button->text().trimmed().isEmpty())
        return 0;
    // A push button's size hint is the style's minimum width, not the room its caption needs.
    if (qobject_cast<const QPushButton*>(button))
        return button->fontMetrics().horizontalAdvance(QString(button->text()).replace(QStringLiteral("&&"), "&")) + 6;
    return button->sizeHint().width();
}

void fit_captions(QWidget* area)
{
    std::vector<QWidget*> controls;
    for (QObject* child : area->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || !is_control(w))
            continue;
        // The design is kept from fitting to fitting, so a smaller font or a shorter caption gives it back.
        if (w->property(fitted_geometry).toRect() != w->geometry())
            w->setProperty(design_geometry, w->geometry());
        else
            w->setGeometry(w->property(design_geometry).toRect());
        if (QHeaderView* header = column_header(w)) {
            if (header->property(fitted_sections).toList() != section_sizes(header))
                header->setProperty(design_sections, section_sizes(header));
            else
                resize_sections(header, header->property(design_sections).toList());
        }
        controls.push_back(w);
    }
    // Row by row, left to right, so that a move to the right reaches every control it concerns.
    std::sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    // A hidden control (one a window shows later, or never) fits into the room its
    // shown neighbours leave, but makes no room for itself and takes none from others.
    std::vector<QWidget*> shown;
    std::copy_if(controls.begin(), controls.end(), std::back_inserter(shown),
                 [](const QWidget* w) { return !w->isHidden(); });
    for (QWidget* control : controls)
        if (caption_width(control) > 0)
            fit_one(control, shown);
    // Columns are fitted in the width their view ended with.
    for (QWidget* control : controls)
        if (QHeaderView* header = column_header(control)) {
            const heading_plan plan = plan_headings(static_cast<QAbstractScrollArea*>(control), header);
            QVariantList sizes;
            for (int width : plan.widths)
                sizes.append(width > 0 ? width : -1);
            // The stretched column never gets narrower than it was when it began to stretch:
            // that floor becomes what its heading needs, so the others never push it out of view.
            if (const int stretched = stretched_section(header); stretched >= 0)
                sizes[stretched] = std::max(heading_width(header, stretched), header->minimumSectionSize());
            resize_sections(header, sizes);
            header->setProperty(fitted_sections, section_sizes(header));
        }
    int right_edge = 0;
    for (QWidget* control : controls) {
        control->setProperty(fitted_geometry, control->geometry());
        right_edge = std::max(right_edge, control->geometry().right() + 1);
    }
    // A control that reaches past the edge gets the window widened, with a small margin beside it.
    const int margin = 10;
    if (right_edge > area->width()) {
        const auto widen = [](QWidget* w, int width) {
            if (w->minimumWidth() == w->maximumWidth())
                w->setFixedWidth(width);
            else
                w->resize(width, w->height());
        };
        // An area shown in a scroll area is widened itself: its window follows, as its screen allows.
        if (!qobject_cast<QScrollArea*>(area->parentWidget() ? area->parentWidget()->parentWidget() : nullptr)) {
            QWidget* window = area->window();
            widen(window, window->width() + right_edge + margin - area->width());
        }
        if (area->width() < right_edge + margin) // a window that does not size its area itself
            widen(area, right_edge + margin);
    }
}

} // namespace qv
