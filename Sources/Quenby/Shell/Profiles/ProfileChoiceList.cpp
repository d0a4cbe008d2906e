/*
 * Turns the items in the props into row widgets and paints the box around them. setProps stores
 * the props, refreshes the empty state and calls place(), which matches rows to items by id, then
 * makes, drops and reorders them. A row compares its new item with the one it last built and
 * rebuilds its pieces on a difference. Rows keep a pointer to the list and read its callbacks at
 * click time, so an untouched row still calls the newest ones. The frame and rules belong to the
 * list's own paintEvent, which reads the children's geometry.
 */
#include "Shell/Profiles/ProfileChoiceList.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Marketplace/Connections/ConnectionTile.h"
#include "Shell/Marketplace/Skills/SkillTile.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal choiceDroppedOpacity = 0.55;
constexpr int choiceButtonSlot = 92;

// One line of plain text cut to the width it gets.
class ChoiceLine final : public QWidget
{
public:
    // The font is kept as the widget's own font, so measuring and painting use the same one.
    ChoiceLine(QString text, QFont font, WorkspaceTheme::Token color, Qt::TextElideMode elide, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_color(color)
        , m_elide(elide)
    {
        setFont(std::move(font));
        // The painted text may be cut, so the accessible name carries the whole of it.
        setAccessibleName(m_text);
        // Ignored lets the layout give the line whatever width is left, so a long text never
        // widens its row. Callers that need the text's width to count set another policy
        // afterwards.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumWidth(24);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        // One pixel is added to the measured advance, so a line given its full hint has a little
        // room before it is cut.
        const QFontMetrics metrics(font());
        return { metrics.horizontalAdvance(m_text) + 1, metrics.height() };
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return { 24, QFontMetrics(font()).height() }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(WorkspaceTheme::color(m_color));
        painter.setFont(font());
        const QFontMetrics metrics(font());
        // The cut is worked out from the current width on each paint, so a resize needs no stored
        // state.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_text, m_elide, width()));
    }

private:
    QString m_text;
    WorkspaceTheme::Token m_color;
    Qt::TextElideMode m_elide;
};

// The key symbol on a raised square, for a credential's row.
class ChoiceKeyTile final : public QWidget
{
public:
    explicit ChoiceKeyTile(QWidget *parent)
        : QWidget(parent)
    {
        // Mouse events pass through the tile to what lies beneath it, so a click on the key counts
        // as a click on the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        KitDecoration::hide(*this);
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(KitShape::roundedRect(box, 10), WorkspaceTheme::elevated());
        // The inset of 8 on each side leaves a 12 by 12 symbol in the 28 by 28 square.
        SymbolImage::paint(painter, u"key.horizontal"_s, box.adjusted(8, 8, -8, -8), WorkspaceTheme::secondary());
    }
};

QWidget *choiceTile(const ProfileChoiceList::Item &item, QWidget *parent)
{
    switch (item.tile) {
    case ProfileChoiceList::Tile::skill:
        return new SkillTile({ .name = item.tileName, .size = 30 }, parent);
    case ProfileChoiceList::Tile::connection:
        return new ConnectionTile({ .title = item.tileName, .size = 30, .icon = item.icon }, parent);
    case ProfileChoiceList::Tile::key:
        return new ChoiceKeyTile(parent);
    }
    // The switch covers each Tile value; this return serves a value outside the enum, so the
    // caller always gets a widget.
    return new ChoiceKeyTile(parent);
}

// Leaves the widget alone unless it is faded. The widget owns the effect and holds one at a time,
// and an effect also covers the children, so a parent and its child should not both be passed here
// or the opacities would multiply: 0.55 times 0.55 is about 0.30.
void choiceFade(QWidget *widget, bool faded)
{
    if (!faded)
        return;
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(choiceDroppedOpacity);
    widget->setGraphicsEffect(effect);
}

// One row; it builds its pieces again only when its item changes.
class ChoiceRow final : public QWidget
{
public:
    ChoiceRow(ProfileChoiceList *list, QWidget *parent)
        : QWidget(parent)
        , m_list(list)
    {
        setMinimumHeight(ProfileChoiceList::rowHeight);
    }

    [[nodiscard]] const ProfileChoiceList::Item &item() const { return m_item; }
    [[nodiscard]] OutlineButton *button() const { return m_button; }

    // Builds the row for an item. place() calls it for new and kept rows alike, and the comparison
    // decides whether there is work to do. Its name hides QWidget::show() on a ChoiceRow, so
    // visibility is set through setVisible.
    void show(const ProfileChoiceList::Item &item)
    {
        // m_built is needed because a fresh row holds a default Item: without it, an item equal to
        // that default would leave the row blank.
        if (m_built && item == m_item)
            return;
        m_item = item;
        m_built = true;
        KitIdentity::set(*this, u"profile-row-"_s + item.id, item.title);
        // The outer layout is made once and outlives rebuilds; only the single content widget
        // inside it is replaced.
        if (!layout()) {
            auto *holder = new QHBoxLayout(this);
            holder->setContentsMargins(0, 0, 0, 0);
        }
        // The old pieces go on the next turn: the click that changed the item may be running
        // inside one of their buttons.
        if (m_content) {
            // Hidden and taken out of the layout at once, so the old pieces neither show nor take
            // up space beside the new ones while they wait for deletion.
            m_content->hide();
            layout()->removeWidget(m_content);
            m_content->deleteLater();
        }
        m_content = new QWidget(this);
        layout()->addWidget(m_content);

        QWidget *tile = choiceTile(item, m_content);
        choiceFade(tile, item.dropped);

        auto *texts = new QWidget(m_content);
        auto *nameLine = new QWidget(texts);
        QFont nameFont = item.monoTitle ? WorkspaceFont::mono(13) : WorkspaceFont::font(13.5, QFont::Medium);
        nameFont.setStrikeOut(item.dropped);
        // The name is not faded: a dropped item shows it struck through in a paler colour, while
        // the tile, the lines below and the facts get the opacity effect. The button keeps its
        // full strength.
        auto *name = new ChoiceLine(item.title, nameFont,
            item.dropped ? WorkspaceTheme::Token::text3 : WorkspaceTheme::Token::ink, Qt::ElideRight, nameLine);
        name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The name may shrink but not grow past its text, so the notes follow it directly. With a
        // 120 pixel name and one 60 pixel note in a 150 pixel line, the note and the gap of 8
        // leave 82 for the name, which is then cut.
        name->setMaximumWidth(name->sizeHint().width());
        auto *nameRow = new QHBoxLayout(nameLine);
        nameRow->setContentsMargins(0, 0, 0, 0);
        nameRow->setSpacing(8);
        nameRow->addWidget(name, 0, Qt::AlignBaseline);
        for (const ProfileChoiceList::Note &note : item.notes) {
            // Notes are short and say something the row needs: they keep their width, the
            // name gives way first.
            auto *words
                = new ChoiceLine(note.text, WorkspaceFont::mono(10.5, note.medium ? QFont::Medium : QFont::Normal),
                    note.color, Qt::ElideRight, nameLine);
            words->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            words->setMinimumWidth(words->sizeHint().width());
            nameRow->addWidget(words, 0, Qt::AlignBaseline);
        }
        // The stretch takes the spare width and keeps the name and notes together at the left.
        nameRow->addStretch(1);
        auto *textColumn = new QVBoxLayout(texts);
        textColumn->setContentsMargins(0, 0, 0, 0);
        textColumn->setSpacing(2);
        textColumn->addWidget(nameLine);
        for (const QString &line : item.lines) {
            // A line that starts with "available as" is cut in the middle, so its end stays
            // readable as well as its start. The match is on the literal text, so changing that
            // wording where the lines are made changes how they are cut.
            auto *words = new ChoiceLine(line, WorkspaceFont::font(12), WorkspaceTheme::Token::secondary,
                line.startsWith(u"available as"_s) ? Qt::ElideMiddle : Qt::ElideRight, texts);
            choiceFade(words, item.dropped);
            textColumn->addWidget(words);
        }

        auto *facts = new QWidget(m_content);
        auto *factColumn = new QVBoxLayout(facts);
        factColumn->setContentsMargins(0, 0, 0, 0);
        factColumn->setSpacing(2);
        if (!item.meta.isEmpty()) {
            auto *meta = new ChoiceLine(
                item.meta, WorkspaceFont::font(11), WorkspaceTheme::Token::text3, Qt::ElideRight, facts);
            // Preferred replaces the Ignored policy from the constructor, so the column reserves
            // the text's width instead of disregarding the hint.
            meta->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            factColumn->addWidget(meta, 0, Qt::AlignRight);
        }
        if (item.runsCode) {
            auto *runs = new ChoiceLine(
                u"\u25B7 runs code"_s, WorkspaceFont::mono(10.5), WorkspaceTheme::Token::warn, Qt::ElideRight, facts);
            runs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            factColumn->addWidget(runs, 0, Qt::AlignRight);
        }
        choiceFade(facts, item.dropped);
        // With neither fact the whole column is hidden, so it takes no width from the texts.
        facts->setVisible(!item.meta.isEmpty() || item.runsCode);

        auto *slot = new QWidget(m_content);
        // The slot has the same width in each row whatever the button says, so the facts end at
        // the same place from row to row.
        slot->setFixedWidth(choiceButtonSlot);
        // The action copies the id but looks up press through the list when clicked. Callbacks are
        // not part of the Item comparison, so a captured press would go stale in a row that is not
        // rebuilt.
        m_button = new OutlineButton({ .title = item.button,
                                         .small = true,
                                         .action =
                                             [list = m_list, id = item.id] {
                                                 if (list->props().press)
                                                     list->props().press(id);
                                             } },
            slot);
        KitIdentity::setIdentifier(*m_button, u"profile-row-button-"_s + item.id);
        auto *slotRow = new QHBoxLayout(slot);
        slotRow->setContentsMargins(0, 0, 0, 0);
        slotRow->addStretch(1);
        slotRow->addWidget(m_button);

        using namespace KitLayout;
        Row({ Aligned { tile, Qt::AlignVCenter }, Aligned { texts, Qt::AlignVCenter, 1 }, Space { 8 },
                Aligned { facts, Qt::AlignVCenter }, Aligned { slot, Qt::AlignVCenter } },
            10, QMargins(12, 10, 12, 10))
            .attachTo(m_content);
        // A child made after its parent is on screen starts hidden, so rebuilt content has to be
        // shown explicitly.
        m_content->show();
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The text lines do not handle the mouse, so clicks on them travel up to the row. The
        // release must fall inside the row: pressing and then dragging off it opens nothing. An
        // empty open callback makes the row inert.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_list->props().open)
            m_list->props().open(m_item.id);
    }

private:
    ProfileChoiceList *m_list;
    ProfileChoiceList::Item m_item;
    bool m_built = false;
    QWidget *m_content = nullptr;
    // Points into the current content and is replaced on each rebuild.
    OutlineButton *m_button = nullptr;
};

} // namespace

ProfileChoiceList::ProfileChoiceList(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_list = new QWidget(this);
    m_column = new QVBoxLayout(m_list);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_empty = new QWidget(this);
    KitIdentity::setIdentifier(*m_empty, u"profile-list-empty"_s);
    m_emptyText = new KitWrapText({}, m_empty);
    m_emptyLink = new KitButton({ .style = KitButton::Style::ghost,
                                    .size = KitButton::Size::sm,
                                    .action =
                                        [this] {
                                            // Reads m_props when clicked, so the action set here
                                            // once follows later setProps calls.
                                            if (m_props.emptyAction)
                                                m_props.emptyAction();
                                        } },
        m_empty);
    {
        using namespace KitLayout;
        Column({ m_emptyText, Aligned { m_emptyLink, Qt::AlignLeft } }, 6, QMargins(12, 12, 12, 12)).attachTo(m_empty);
        Column({ m_list, m_empty }).attachTo(this);
    }
    // Comes last because setProps works on the list, the column and the empty state made above.
    setProps(std::move(props));
}

ProfileChoiceList::~ProfileChoiceList() = default;

void ProfileChoiceList::setProps(Props props)
{
    m_props = std::move(props);
    m_emptyText->setProps(
        { .runs = { { m_props.empty, WorkspaceFont::font(12.5) } }, .color = WorkspaceTheme::Token::text3 });
    m_emptyText->setAccessibleName(m_props.empty);
    // Starting from the link's current props keeps the style, size and action from the
    // constructor; only the title changes.
    KitButton::Props link = m_emptyLink->props();
    link.title = m_props.emptyLink.value_or(QString());
    m_emptyLink->setProps(std::move(link));
    m_emptyLink->setVisible(m_props.emptyLink.has_value());
    place();
}

// Matches rows to m_props.items. Going from items a, b, c to b, c, d keeps the rows of b and c,
// makes one for d and drops a. Ids must differ within a list, since the hash holds one row per id.
void ProfileChoiceList::place()
{
    // Rows are kept by id: a row whose item is unchanged is not touched, so a click on a
    // row's button never deletes the button under the pointer unless that row leaves.
    QHash<QString, QWidget *> kept;
    // The cast holds because place() is the one writer of m_rowWidgets and puts only ChoiceRow
    // objects in it.
    for (QWidget *widget : std::as_const(m_rowWidgets))
        kept.insert(static_cast<ChoiceRow *>(widget)->item().id, widget);
    QList<QWidget *> next;
    for (const Item &item : std::as_const(m_props.items)) {
        // take() removes the row from the hash as it is reused, so what is left after the loop is
        // exactly the rows whose items have gone.
        auto *row = static_cast<ChoiceRow *>(kept.take(item.id));
        if (!row)
            row = new ChoiceRow(this, m_list);
        row->show(item);
        next.append(row);
    }
    for (QWidget *gone : std::as_const(kept)) {
        gone->hide();
        gone->deleteLater();
    }
    // Rows are all taken out and added again in item order, because a kept row may have moved. A
    // new row is not in the layout yet, and removing it does nothing.
    for (QWidget *row : std::as_const(next))
        m_column->removeWidget(row);
    for (QWidget *row : std::as_const(next)) {
        m_column->addWidget(row);
        row->setVisible(true);
        // Set on each pass, since open can appear or go away while the items stay the same.
        row->setCursor(m_props.open ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    m_rowWidgets = std::move(next);
    m_list->setVisible(!m_rowWidgets.isEmpty());
    m_empty->setVisible(m_rowWidgets.isEmpty());
    // The frame and rules depend on which rows there are, so the list repaints itself even when no
    // row was rebuilt.
    update();
}

// Searches the rows in order and returns null for an unknown id.
QWidget *ProfileChoiceList::row(const QString &id) const
{
    for (QWidget *widget : m_rowWidgets) {
        if (static_cast<ChoiceRow *>(widget)->item().id == id)
            return widget;
    }
    return nullptr;
}

// Returns null when there is no such row. The button lasts only until the row's item changes, so
// ask again after setProps instead of keeping the pointer.
OutlineButton *ProfileChoiceList::rowButton(const QString &id) const
{
    QWidget *found = row(id);
    return found ? static_cast<ChoiceRow *>(found)->button() : nullptr;
}

void ProfileChoiceList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The empty state gets a dashed outline with no fill, and the return skips the row box.
    if (m_empty->isVisible()) {
        KitShape::strokeInside(painter, QRectF(m_empty->geometry()), radius, WorkspaceTheme::lineStrong(), 1, { 4, 3 });
        return;
    }
    const QRectF box(m_list->geometry());
    painter.fillPath(KitShape::roundedRect(box, radius), WorkspaceTheme::surface());
    QPen rule(WorkspaceTheme::line(), 1);
    rule.setDashPattern({ 3, 3 });
    painter.setPen(rule);
    // Starts at 1 because a rule sits on the top edge of each row but the first: three rows get
    // two rules.
    for (qsizetype index = 1; index < m_rowWidgets.size(); ++index) {
        // Row positions are relative to m_list, so the box's top is added. The half pixel centres
        // the one pixel line on a pixel row: a second row at 56 in a box at 0 gets its rule at
        // 56.5.
        const qreal y = box.top() + m_rowWidgets.at(index)->geometry().top() + 0.5;
        painter.drawLine(QPointF(box.left() + 12, y), QPointF(box.right() - 12, y));
    }
    // Drawn after the fill and the rules, so the border lies on top of both.
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::lineStrong());
}

} // namespace quenby
