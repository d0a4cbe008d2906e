/*
 * Shows the current choice in a box and opens a layer anchored to it, holding either a list built
 * from the rows or a card made by the caller. State lives in m_props and m_layer: the picker is
 * open exactly while m_layer is set, and refresh() redraws the box from both. setProps() and
 * setOpen() each end in refresh() when something changes, and a pick closes the layer before it
 * reports the chosen id. The picker never alters `chosen` itself; the box shows a new choice once
 * its caller sets new props.
 */
#include "Shell/Sheets/LaunchPicker.h"

#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitFrameButton.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MenuRow.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Kit/LetterTile.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal pickerTileSize = 22;
constexpr qreal pickerGlyphSize = 15;
constexpr qreal pickerChevronSize = 11;
constexpr int pickerChevronGap = 6;
constexpr int pickerTagInset = 6;
constexpr qreal pickerTitleSize = 13.5;
constexpr qreal pickerMonoSize = 12.5;

// The chevron at the box's trailing end: a mark, painted, out of the accessibility tree.
class PickerChevron final : public QWidget
{
public:
    PickerChevron()
    {
        // Lets a press on the mark fall through to the widget that holds it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(int(pickerChevronSize), int(pickerChevronSize));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitIcon::paint(painter, KitGlyph::chevronDown, QRectF(rect()), WorkspaceTheme::text3());
    }
};

// The choice's name. A name of code is cut in its middle when the box is too narrow for it;
// its text stays whole for assistive technology and for readers.
class PickerTitle final : public QLabel
{
public:
    PickerTitle()
    {
        setTextFormat(Qt::PlainText);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The text's width is ignored in layout, so a long name cannot widen the box; the title
        // takes the room the row's stretch leaves it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    void setCutInMiddle(bool cut)
    {
        m_cutInMiddle = cut;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!m_cutInMiddle) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        const QRect room = contentsRect();
        // elidedText() returns the text unchanged when it fits, so only a name wider than the
        // label loses its middle. text() itself is not touched.
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
            fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()));
    }

private:
    bool m_cutInMiddle = false;
};

} // namespace

LaunchPicker::LaunchPicker(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_frame = new KitInputFrame({ .height = height });
    m_button = new KitFrameButton(m_frame, true);
    m_title = new PickerTitle;
    m_title->setFont(WorkspaceFont::font(pickerTitleSize));
    KitText::setColor(m_title, KitText::Token(&WorkspaceTheme::ink));
    m_runtime = new RuntimeTag({ .size = 11 });
    m_runtime->setAttribute(Qt::WA_TransparentForMouseEvents);
    QHBoxLayout *row = m_frame->content();
    row->addWidget(m_title, 1);
    row->addSpacing(pickerTagInset);
    row->addWidget(m_runtime);
    row->addSpacing(pickerChevronGap);
    row->addWidget(new PickerChevron, 0, Qt::AlignVCenter);
    // The same press opens and closes, depending on whether a layer is present.
    connect(m_button, &QAbstractButton::clicked, this, [this] { setOpen(!isOpen()); });

    m_clear = new KitIconButton({ .glyph = KitGlyph::x,
        .glyphSize = clearGlyphSize,
        .size = clearSize,
        .color = WorkspaceTheme::Token::secondary,
        .action =
            [this] {
                // A copy: clearing re-applies this picker's props.
                if (const auto clear = m_props.clear)
                    clear();
            } });
    // Hidden until refresh() finds a clearLabel in the props.
    m_clear->hide();
    // The box and the clear button share the row; the box keeps its ring band around the row.
    auto *field = new QWidget;
    const int band = KitOutsetItem::band(*m_button);
    KitOutsetItem::reserve(*field, band);
    field->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    {
        using namespace KitLayout;
        KitLayout::Row({ Aligned { m_button, Qt::AlignVCenter, 1 }, Aligned { m_clear, Qt::AlignVCenter } }, clearGap,
            QMargins(band, band, band, band))
            .attachTo(field);
    }
    m_group = new KitFieldGroup({}, field);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_group);
    // The box's focus ring lies outside it, in the band the group keeps: the picker keeps the
    // same band, so the layouts it joins line up its frame with the fields beside it.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*m_group));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setProps(std::move(props));
}

LaunchPicker::~LaunchPicker()
{
    // The layer's dismiss callback captures this picker, so an open layer is taken down along with
    // it. When closed the pointer is null and the delete does nothing.
    delete m_layer;
}

void LaunchPicker::setProps(Props props)
{
    m_props = std::move(props);
    // The lock blocks only opening in setOpen(), so a picker that gets locked while open can still
    // be closed here.
    if (m_props.locked)
        setOpen(false);
    refresh();
}

// Runs for new props and also on every opening and closing, because the frame's focused look
// follows isOpen().
void LaunchPicker::refresh()
{
    m_group->setProps({ .label = m_props.label, .hint = m_props.hint, .optional = m_props.optional });
    m_frame->setProps({ .focused = isOpen(), .disabled = m_props.locked, .height = height });
    m_button->setEnabled(!m_props.locked);

    // The tile is made again for a new name: it keeps its name for life.
    const bool tileChanged = m_props.tile.has_value() != (m_tile != nullptr)
        || (m_tile && m_props.tile && m_tile->props().name != *m_props.tile);
    // True when a tile appears, disappears or changes its name: going from "Ada" to "Bo" makes a
    // new one, while "Ada" again keeps the old. An empty name is still a value, so it gets a tile,
    // unlike no name at all.
    if (tileChanged) {
        delete m_tile;
        m_tile = nullptr;
        if (m_props.tile) {
            m_tile = new LetterTile({ .name = *m_props.tile, .size = pickerTileSize });
            m_tile->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Index 0 puts the tile ahead of the title, which was added to the row when the picker
            // was built.
            m_frame->content()->insertWidget(0, m_tile, 0, Qt::AlignVCenter);
        }
    }
    // A tile wins over a glyph: when both are given, the glyph is taken off.
    m_frame->setLeadingGlyph(m_props.tile ? std::nullopt : m_props.glyph, pickerGlyphSize, &WorkspaceTheme::secondary);

    m_title->setText(m_props.title);
    m_title->setFont(m_props.mono ? WorkspaceFont::mono(pickerMonoSize) : WorkspaceFont::font(pickerTitleSize));
    // m_title is declared as a QLabel but is always the PickerTitle made in the constructor, so
    // the cast holds.
    static_cast<PickerTitle *>(m_title)->setCutInMiddle(m_props.mono);
    KitText::setColor(m_title,
        m_props.placeholder || m_props.locked ? KitText::Token(&WorkspaceTheme::text3)
                                              : KitText::Token(&WorkspaceTheme::ink));
    const bool tagged = m_props.runtime && !m_props.runtime->isEmpty();
    m_runtime->setVisible(tagged);
    if (tagged)
        m_runtime->setProps({ .type = *m_props.runtime, .size = 11 });
    // The spoken name carries both parts: the label "Board" with the title "Roadmap" reads "Board:
    // Roadmap", and an empty label leaves the title alone.
    KitIdentity::setLabel(*m_button, m_props.label.isEmpty() ? m_props.title : m_props.label + u": "_s + m_props.title);

    if (m_props.clearLabel) {
        // Starts from the button's current props so that its glyph, sizes and action are kept and
        // only the label changes.
        KitIconButton::Props clear = m_clear->props();
        clear.label = *m_props.clearLabel;
        m_clear->setProps(std::move(clear));
        KitIdentity::setLabel(*m_clear, *m_props.clearLabel);
    }
    m_clear->setVisible(m_props.clearLabel.has_value());
}

KitIconButton *LaunchPicker::clearButton() const
{
    return m_clear->isVisibleTo(this) ? m_clear : nullptr;
}

void LaunchPicker::setOpen(bool open)
{
    // Asking for the state it is already in does nothing, so a second dismissal is harmless and
    // the closing branch below can rely on m_layer being set.
    if (open == isOpen() || (open && m_props.locked))
        return;
    if (!open) {
        // Closed from inside the list's own handlers too: hidden now, gone on the next turn.
        m_layer->hide();
        m_layer->deleteLater();
        // Cleared before refresh(), which reads isOpen() and would otherwise draw the frame as
        // still focused.
        m_layer = nullptr;
        m_list = nullptr;
        refresh();
        return;
    }
    // A caller's card takes precedence over the rows. m_list stays null on this path, so list()
    // returns null while such a card is open.
    if (m_props.popover) {
        QWidget *made = m_props.popover();
        made->setObjectName(objectName() + u"-popover"_s);
        m_layer = new KitAnchoredLayer(*m_button, made, { .dismiss = [this] { setOpen(false); } });
        refresh();
        return;
    }
    QList<KitMenuList::Row> rows;
    std::optional<QVariant> chosen;
    for (qsizetype index = 0; index < m_props.rows.size(); ++index) {
        const Row &entry = m_props.rows[index];
        // Ids are compared by QVariant equality. If several rows share the chosen id, each is
        // marked, and the last of them is the one handed to the list as chosen.
        const bool selected = entry.id == m_props.chosen;
        if (selected)
            chosen = QVariant::fromValue(index);
        // Rows are keyed by their position, not their id, and the action captures that position by
        // value because the loop's index is gone by the time of a click.
        rows.append({ new MenuRow({ .title = entry.title,
                          .glyph = entry.glyph,
                          .selected = selected,
                          .action = [this, index] { pick(index); } }),
            QVariant::fromValue(index) });
    }
    m_list = new KitMenuList({ .tallest = listTallest, .spacing = 0, .chosen = chosen }, std::move(rows));
    m_list->setObjectName(objectName() + u"-list"_s);
    auto *card = new KitPopover({ .width = listWidth, .padding = listPadding }, m_list);
    m_layer = new KitAnchoredLayer(*m_button, card, { .dismiss = [this] { setOpen(false); } });
    refresh();
}

QWidget *LaunchPicker::card() const
{
    // m_layer is typed as a plain QWidget, but setOpen() stores only a KitAnchoredLayer in it,
    // which is what makes the static cast valid.
    return m_layer ? static_cast<KitAnchoredLayer *>(m_layer.data())->card() : nullptr;
}

void LaunchPicker::pick(qsizetype index)
{
    // The index may date from when the list was opened, and props set since then may hold fewer
    // rows.
    if (index < 0 || index >= m_props.rows.size())
        return;
    // The id and the callback are copied because `choose` may set new props on this picker, which
    // would replace the row and the function while they are in use. Closing comes first, so the
    // callback finds the picker already closed; if it was closed before, that step does nothing.
    const QVariant id = m_props.rows[index].id;
    const std::function<void(const QVariant &)> choose = m_props.choose;
    setOpen(false);
    if (choose)
        choose(id);
}

} // namespace quenby
