/*
 * Shows a list of tickable profiles, each with its agent count, and a sentence in its place when
 * there are none, or an optional note below. The list's props hold the truth: a click on a row
 * does not toggle the button itself but calls flip(), which changes the ticked set, refreshes that
 * row and emits the new set. apply() brings the widgets in line with the props, reusing rows by
 * profile id so that a refresh keeps existing widgets and touches those whose face changed.
 */
#include "Shell/Marketplace/Kit/UseItIn.h"

#include "Presentation/ProfileRestarts.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitAccessibility.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitWrapText.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal useBoxRadius = 7;
constexpr qreal useBoxBorder = 1.2;
constexpr qreal useTickSize = 11;
constexpr qreal useNameSize = 14;
constexpr qreal useCountSize = 11.5;
constexpr qreal useEmptySize = 13;
constexpr qreal useNoteSize = 12.5;
// The focus ring around a row, in the band each row keeps beyond its frame.
constexpr int useRingBand = 4;
constexpr qreal useRingGap = 2;
constexpr qreal useRingWidth = 2;
constexpr qreal useRingOpacity = 0.6;
constexpr qreal useRingRadius = 6;
// The least of a name kept beside its count when the row is narrow: about an ellipsis and a
// letter or two.
constexpr qreal useLeastName = 28;

const QString &useEmptySentence()
{
    static const QString sentence = u"No profiles yet. It waits in My library until one uses it."_s;
    return sentence;
}

// A profile without a runtime type and without live agents reads "base". With one live agent it
// reads "1 agent", and a profile with a runtime type and none reads "0 agents".
QString useCountWords(bool runtime, qsizetype live)
{
    if (!runtime && live == 0)
        return u"base"_s;
    return QString::number(live) + (live == 1 ? u" agent"_s : u" agents"_s);
}


KitWrapText::Props useSentence(const QString &text, qreal size)
{
    return { { KitWrapText::Run { text, WorkspaceFont::font(size), std::nullopt } }, WorkspaceTheme::Token::secondary,
        false };
}

} // namespace

// One profile: the tick box, the name cut to one line, and the count, which is never cut.
// The whole row, blank part included, takes the click; the box is painted by the row.
class UseItIn::Row final : public QAbstractButton
{
public:
    struct Face
    {
        QString name;
        QString count;
        bool on = false;

        friend bool operator==(const Face &, const Face &) = default;
    };

    Row(QString id, std::function<void(const QString &)> press, QWidget *parent)
        : QAbstractButton(parent)
        , m_id(std::move(id))
        , m_press(std::move(press))
        , m_nameFont(WorkspaceFont::font(useNameSize))
        , m_countFont(WorkspaceFont::font(useCountSize))
    {
        KitAccessibility::toggleButton(*this);
        KitOutsetItem::reserve(*this, useRingBand);
        KitIdentity::setIdentifier(*this, u"use-it-in-row-"_s + m_id);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The height comes from the fonts and the box, not from the texts, so setFace() has no
        // need to measure it again.
        m_height = std::max({ boxSize, QFontMetricsF(m_nameFont).height(), QFontMetricsF(m_countFont).height() });
    }

    [[nodiscard]] const Face &face() const { return m_face; }

    void setFace(Face face)
    {
        // Measured once per text: layouts ask for the hints far more often than texts change.
        const bool sized = face.name != m_face.name || face.count != m_face.count;
        if (sized) {
            m_nameWidth = QFontMetricsF(m_nameFont).horizontalAdvance(face.name);
            m_countWidth = QFontMetricsF(m_countFont).horizontalAdvance(face.count);
        }
        m_face = std::move(face);
        setText(m_face.name);
        KitIdentity::setLabel(*this, m_face.name);
        setAccessibleDescription(m_face.count);
        // The checked state mirrors the face for Qt and assistive technology. Signals are blocked
        // so that showing a new state does not look like a user's toggle.
        if (isChecked() != m_face.on) {
            const QSignalBlocker quiet(this);
            setChecked(m_face.on);
        }
        if (sized)
            updateGeometry();
        update();
    }

    [[nodiscard]] QSize sizeHint() const override { return sized(m_nameWidth); }
    // A short name asks for no more than itself: 10 points stay 10, while a name 120 wide may
    // shrink to 28.
    [[nodiscard]] QSize minimumSizeHint() const override { return sized(std::min(useLeastName, m_nameWidth)); }

protected:
    // Qt calls this on a click, where the default would flip the checked state. Here the state
    // changes later, through setFace(), once flip() has updated the set.
    void nextCheckState() override
    {
        // The page's set decides the tick; the list flips it there and shows the answer.
        m_press(m_id);
    }

    // The band around the body is there for the focus ring, so clicks in it are not the row's.
    [[nodiscard]] bool hitButton(const QPoint &position) const override
    {
        return KitOutsetItem::body(*this).contains(position);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF body(KitOutsetItem::body(*this));
        if (hasFocus()) {
            QColor ring = WorkspaceTheme::focus();
            ring.setAlphaF(ring.alphaF() * useRingOpacity);
            // The path runs 2 points outside the body and the 2-point pen straddles it, so the
            // ring covers 1 to 3 points out and fits the 4-point band.
            const QRectF around = body.adjusted(-useRingGap, -useRingGap, useRingGap, useRingGap);
            painter.strokePath(KitShape::roundedRect(around, useRingRadius), QPen(ring, useRingWidth));
        }
        // On whole points, so the box's edges stay crisp.
        const QRectF box(body.left(), body.top() + std::floor((body.height() - boxSize) / 2), boxSize, boxSize);
        const bool on = m_face.on;
        painter.fillPath(
            KitShape::roundedRect(box, useBoxRadius), on ? WorkspaceTheme::outline() : WorkspaceTheme::surface());
        KitShape::strokeInside(
            painter, box, useBoxRadius, on ? WorkspaceTheme::outline() : WorkspaceTheme::lineStrong(), useBoxBorder);
        if (on)
            KitIcon::paint(painter, KitGlyph::check, box, useTickSize, WorkspaceTheme::textInverse());

        const QFontMetricsF nameMetrics(m_nameFont);
        const qreal countWidth = m_countWidth;
        const qreal nameLeft = box.right() + spacing;
        // The count keeps its whole width; the name takes what is left.
        const qreal room = std::max<qreal>(0, body.right() - nameLeft - spacing - countWidth);
        const QString name = nameMetrics.elidedText(m_face.name, Qt::ElideRight, room);
        // An uncut name uses the width cached by setFace(). A cut one is measured, so the count
        // follows the visible text instead of standing at the end of the free room.
        const qreal nameWidth = name == m_face.name ? m_nameWidth : std::min(room, nameMetrics.horizontalAdvance(name));
        painter.setFont(m_nameFont);
        painter.setPen(WorkspaceTheme::ink());
        painter.drawText(QRectF(nameLeft, body.top(), nameWidth + 1, body.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        painter.setFont(m_countFont);
        painter.setPen(WorkspaceTheme::text3());
        painter.drawText(QRectF(nameLeft + nameWidth + spacing, body.top(), countWidth + 1, body.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_face.count);
    }

private:
    // Adds up box, name and count with their spacings, then grows the result by the outset
    // margins, because the widget's own size includes the ring band.
    [[nodiscard]] QSize sized(qreal nameWidth) const
    {
        const qreal width = boxSize + spacing + nameWidth + spacing + m_countWidth;
        return QSize(int(std::ceil(width)), int(std::ceil(m_height))).grownBy(KitOutsetItem::margins(*this));
    }

    QString m_id;
    std::function<void(const QString &)> m_press;
    QFont m_nameFont;
    QFont m_countFont;
    Face m_face;
    qreal m_nameWidth = 0;
    qreal m_countWidth = 0;
    qreal m_height = 0;
};

// Walks the profiles and not the set, so the result follows the profiles' order, and ticked ids
// without a profile are left out.
QList<Marketplace::AddTarget> UseItIn::ticked(
    const QSet<QString> &set, const QList<PlatformDocument> &profiles, const QList<PlatformAgent> &agents)
{
    QList<Marketplace::AddTarget> kept;
    for (const PlatformDocument &profile : profiles) {
        const QString id = profile.id();
        if (!set.contains(id))
            continue;
        kept.append(Marketplace::AddTarget { profile.name(), qint64(ProfileRestarts::usingCount(id, agents, profiles)) });
    }
    return kept;
}

QString UseItIn::count(
    const PlatformDocument &profile, const QList<PlatformAgent> &agents, const QList<PlatformDocument> &profiles)
{
    return useCountWords(
        profile.runtimeType().has_value(), ProfileRestarts::usingCount(profile.id(), agents, profiles));
}

UseItIn::UseItIn(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"use-it-in"_s);
    // Room for the rows' focus rings, which reach beyond the rows' frames.
    KitOutsetItem::reserve(*this, useRingBand);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(useRingBand, useRingBand, useRingBand, useRingBand);
    m_column->setSpacing(spacing);
    m_empty = new KitWrapText(useSentence(useEmptySentence(), useEmptySize), this);
    KitIdentity::setIdentifier(*m_empty, u"use-it-in-empty"_s);
    m_note = new KitWrapText(useSentence(QString(), useNoteSize), this);
    KitIdentity::setIdentifier(*m_note, u"use-it-in-note"_s);
    // Both sentences join the column before the first apply(), which inserts rows by index from 0
    // and so keeps them below the rows.
    m_column->addWidget(m_note);
    m_column->addWidget(m_empty);
    m_props = std::move(props);
    apply();
}

UseItIn::~UseItIn() = default;

// Makes a list that stores each change in its own props and then tells the caller. The list comes
// back without a parent, so the caller must give it one or delete it. The connection ends when the
// receiver is destroyed.
UseItIn *UseItIn::handingOn(const QString &identifier, Props props, const QObject *receiver,
    std::function<void(const QSet<QString> &)> changed)
{
    auto *list = new UseItIn(std::move(props));
    KitIdentity::setIdentifier(*list, identifier);
    QObject::connect(list, &UseItIn::changed, receiver,
        [list, changed = std::move(changed)](const QSet<QString> &ticked) {
            // A copy with the new set goes back through setProps(). flip() has already stored that
            // set and updated the row, so the other faces match and the pass leaves the rows
            // alone. The callback runs last and may set newer props.
            UseItIn::Props shown = list->props();
            shown.ticked = ticked;
            list->setProps(shown);
            changed(ticked);
        });
    return list;
}

void UseItIn::setProps(Props props)
{
    m_props = std::move(props);
    apply();
}

// Null when no row has this id.
QAbstractButton *UseItIn::row(const QString &id) const
{
    return m_rows.value(id);
}

QList<QAbstractButton *> UseItIn::rows() const
{
    return QList<QAbstractButton *>(m_order.cbegin(), m_order.cend());
}

void UseItIn::apply()
{
    // Counts the rows given a new face in this pass; rows left as they were do not add to it.
    m_touched = 0;
    // Live agents by profile, once for all rows: an agent counts for every profile it builds
    // on, as the Profiles page counts it, since the item reaches it through any of them.
    QHash<QString, qsizetype> live;
    for (const PlatformAgent &agent : std::as_const(m_props.agents)) {
        if (agent.state.isEnded())
            continue;
        // A live agent whose chain holds two profiles adds one to each of them; an ended agent
        // adds to none.
        for (const QString &id : ProfileRestarts::chain(agent, m_props.profiles))
            ++live[id];
    }

    QList<Row *> order;
    order.reserve(m_props.profiles.size());
    QSet<QString> shown;
    for (const PlatformDocument &profile : std::as_const(m_props.profiles)) {
        const QString id = profile.id();
        // One row per id: a repeated id would be the same row twice.
        if (shown.contains(id))
            continue;
        shown.insert(id);
        // value() gives 0 for a profile that no live agent reaches.
        Row::Face face { profile.name(), useCountWords(profile.runtimeType().has_value(), live.value(id)),
            m_props.ticked.contains(id) };
        Row *row = m_rows.value(id);
        if (!row) {
            row = new Row(
                id, [this](const QString &flipped) { flip(flipped); }, this);
            m_rows.insert(id, row);
        } else if (row->face() == face) {
            // Nothing visible changed, so the row skips measuring and repainting but still takes
            // its place in the order.
            order.append(row);
            continue;
        }
        row->setFace(std::move(face));
        ++m_touched;
        order.append(row);
    }
    // Rows whose profile has gone leave the column, m_order and m_rows here, so no later lookup
    // can reach a widget waiting for deletion.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        Row *gone = it.value();
        m_column->removeWidget(gone);
        // Keeps the comparison below meaningful: after B leaves A, B, C, both lists read A, C and
        // the column needs no rebuild.
        m_order.removeOne(gone);
        // Deletion waits for the event loop, so the row is hidden now to vanish at once.
        gone->hide();
        // Later: the page may drop a profile while that row's own click is still running.
        gone->deleteLater();
        it = m_rows.erase(it);
    }
    // Runs when a row is new or has moved. All rows are taken out first, so that inserting at 0,
    // 1, 2 and so on gives exactly the new order, ahead of the note and the empty sentence.
    if (order != m_order) {
        for (Row *row : std::as_const(m_order))
            m_column->removeWidget(row);
        for (qsizetype i = 0; i < order.size(); ++i) {
            m_column->insertItem(int(i), new KitOutsetItem(order.at(i)));
            order.at(i)->show();
            // Tab walks the rows in the order they are shown, also after a move.
            if (i > 0)
                setTabOrder(order.at(i - 1), order.at(i));
        }
        m_order = std::move(order);
    }

    const bool none = m_props.profiles.isEmpty();
    m_empty->setVisible(none);
    const QString note = m_props.note.value_or(QString());
    // An unchanged note is left alone, which spares the text widget new props on every refresh.
    if (m_note->text() != note)
        m_note->setProps(useSentence(note, useNoteSize));
    // The note needs both a value and at least one profile, so it does not appear together with
    // the empty sentence.
    m_note->setVisible(!none && m_props.note.has_value());
}

// Turns one id on or off. With A and B ticked, flipping B leaves A, and flipping it again restores
// both. Ticked ids that have no row stay in the set and are handed on.
void UseItIn::flip(const QString &id)
{
    QSet<QString> next = m_props.ticked;
    // remove() returns false when the id was not in the set, which means that it was unticked and
    // must be added.
    if (!next.remove(id))
        next.insert(id);
    // Stored before the signal, so a receiver that reads props() sees the new set.
    m_props.ticked = next;
    if (Row *row = m_rows.value(id)) {
        Row::Face face = row->face();
        face.on = next.contains(id);
        row->setFace(std::move(face));
    }
    // Comes last and sends the local copy: a receiver may call setProps() from here, replacing
    // m_props and dropping the very row that was clicked.
    Q_EMIT changed(next);
}

} // namespace quenby
