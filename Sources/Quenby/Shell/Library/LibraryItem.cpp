/*
 * Builds and updates the parts of a library item's view: the title line, the square for the tile,
 * the menu's label and the accessibility mark. `titleLine` fixes the order title, optional tag,
 * stretch, and `retitle` depends on that order to change a line in place. `markAccessible` stores
 * a pointer to the selection callback in a property of the widget; the accessible factory
 * recognises marked widgets by that property, and the interface it makes calls the callback when
 * the state is asked.
 */
#include "Shell/Library/LibraryItem.h"

#include "Shell/Kit/LibraryLine.h"
#include "Shell/Library/LibraryState.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace quenby::LibraryItemParts {

namespace {

// The property does two jobs: its presence marks a widget as an item, and its value points at the
// callback that tells whether the item is selected.
constexpr char libraryItemSelected[] = "libraryItemSelected";

class LibraryItemAccessible final : public QAccessibleWidget
{
public:
    explicit LibraryItemAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        const auto *selected = widget()->property(libraryItemSelected).value<std::function<bool()> *>();
        // Asked afresh on each query, so no copy of the selection can go stale; a null pointer
        // reads as not selected.
        state.selected = selected && (*selected)();
        return state;
    }
};

QAccessibleInterface *libraryItemAccessibleFor(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Null leaves the object to the other factories, so unmarked widgets keep their usual
    // interface.
    if (!widget || !widget->property(libraryItemSelected).isValid())
        return nullptr;
    return new LibraryItemAccessible(widget);
}

// Owns the selection reader for as long as the item lives.
class SelectedReader final : public QObject
{
public:
    SelectedReader(QWidget &item, std::function<bool()> read)
        : QObject(&item)
        , m_read(std::move(read))
    {
        // The property holds the address of the member, not a copy, so the callback must live in
        // an object that goes with the item.
        item.setProperty(libraryItemSelected, QVariant::fromValue(&m_read));
    }

private:
    std::function<bool()> m_read;
};

} // namespace

namespace {

// Invalidates `layout` and those inside it down to the one holding `widget`; false when none
// holds it.
bool invalidateLayoutsHolding(QLayout &layout, const QWidget &widget)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem *item = layout.itemAt(i);
        if (item->widget() == &widget || (item->layout() && invalidateLayoutsHolding(*item->layout(), widget))) {
            // The recursion unwinds from the layout that holds the widget outward, so each layout
            // on that path drops its cached size and those beside it keep theirs.
            layout.invalidate();
            return true;
        }
    }
    return false;
}

QFont titleFont(const LibraryItem &item)
{
    return item.mono ? WorkspaceFont::mono(12.5, QFont::DemiBold) : WorkspaceFont::font(13.5, QFont::DemiBold);
}

} // namespace

QWidget *titleLine(const LibraryItem &item, LibraryLine *&title)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    title = new LibraryLine({ item.title, titleFont(item), &WorkspaceTheme::ink, Qt::ElideRight });
    row->addWidget(title, 0, Qt::AlignVCenter);
    if (item.titleTag)
        row->addWidget(new LibraryState(*item.titleTag, LibraryState::Tone::update), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
}

void retitle(QWidget &line, LibraryLine &title, const LibraryItem &item)
{
    LibraryLine::Props props = title.props();
    if (props.text != item.title || props.font != titleFont(item)) {
        props.text = item.title;
        props.font = titleFont(item);
        title.setProps(std::move(props));
    }
    auto *row = static_cast<QHBoxLayout *>(line.layout());
    // Index 1 holds the tag or, without one, the stretch, whose `widget()` is null.
    auto *tag = qobject_cast<LibraryState *>(row->itemAt(1)->widget());
    if (tag && item.titleTag) {
        tag->setState(*item.titleTag, LibraryState::Tone::update);
    } else if (tag) {
        // Deleting the tag also takes its item out of the row, so the stretch is back at index 1
        // and a later tag can be inserted before it.
        delete tag;
    } else if (item.titleTag) {
        tag = new LibraryState(*item.titleTag, LibraryState::Tone::update);
        row->insertWidget(1, tag, 0, Qt::AlignVCenter);
        // Shown now, not at the next turn as a layout shows what it takes.
        tag->show();
    }
    // The layouts holding the line keep its old size until told: a new font or tag changes it.
    line.updateGeometry();
    if (QWidget *holder = line.parentWidget(); holder && holder->layout())
        invalidateLayoutsHolding(*holder->layout(), line);
}

QWidget *tileFrame(QWidget *tile)
{
    auto *frame = new QWidget;
    frame->setFixedSize(tileSize, tileSize);
    auto *box = new QHBoxLayout(frame);
    box->setContentsMargins(0, 0, 0, 0);
    if (tile)
        box->addWidget(tile, 0, Qt::AlignCenter);
    return frame;
}

QString menuLabel(const QString &title)
{
    return u"Actions for "_s + title;
}

void markAccessible(QWidget &item, std::function<bool()> selected)
{
    // A static local is initialised once per process, so marking many items registers the factory
    // one time.
    static const bool installed = [] {
        QAccessible::installFactory(libraryItemAccessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
    new SelectedReader(item, std::move(selected));
}

} // namespace quenby::LibraryItemParts
