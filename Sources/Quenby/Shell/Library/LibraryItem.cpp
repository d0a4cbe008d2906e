#include "Shell/Library/LibraryItem.h"

#include "Shell/Library/LibraryLine.h"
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
        state.selected = selected && (*selected)();
        return state;
    }
};

QAccessibleInterface *libraryItemAccessibleFor(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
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
        item.setProperty(libraryItemSelected, QVariant::fromValue(&m_read));
    }

private:
    std::function<bool()> m_read;
};

} // namespace

QWidget *titleLine(const LibraryItem &item, LibraryLine *&title)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QFont font
        = item.mono ? WorkspaceFont::mono(12.5, QFont::DemiBold) : WorkspaceFont::font(13.5, QFont::DemiBold);
    title = new LibraryLine({ item.title, font, &WorkspaceTheme::ink, Qt::ElideRight });
    row->addWidget(title, 0, Qt::AlignVCenter);
    if (item.titleTag)
        row->addWidget(new LibraryState(*item.titleTag, LibraryState::Tone::update), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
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
    static const bool installed = [] {
        QAccessible::installFactory(libraryItemAccessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
    new SelectedReader(item, std::move(selected));
}

} // namespace quenby::LibraryItemParts
