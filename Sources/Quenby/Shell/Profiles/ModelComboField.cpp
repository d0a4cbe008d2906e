/*
 * Joins a text field to a floating menu of models and keeps both in step with a bound text and the
 * shared model lists. Typing, focus, the chevron and Escape change the filter or the open state
 * and end in applyMenu, which alone decides whether the menu exists and then builds, fills or
 * drops it. Changes in the lists come back through refresh, which also ends in applyMenu. The
 * filter flag decides whether the menu shows the whole list or just what matches the text, so it
 * has to be set before the menu is applied. Pointers to the menu's widgets may be used only while
 * m_layer is set.
 */
#include "Shell/Profiles/ModelComboField.h"

#include "Profiles/ModelProviders.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Models/RuntimeModelLists.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal comboRowPadX = 8;
constexpr qreal comboRowPadY = 6;
constexpr qreal comboRowGap = 2;
constexpr qreal comboBadgeTracking = 0.6;

// The first match wins: a model that is both the list's current one and recommended is badged
// DEFAULT.
std::optional<QString> comboBadge(const RuntimeModels &list, const RuntimeModel &model)
{
    if (list.current && *list.current == model.id)
        return u"DEFAULT"_s;
    if (model.recommended)
        return u"RECOMMENDED"_s;
    if (model.alias)
        return u"ALWAYS NEWEST"_s;
    return std::nullopt;
}

} // namespace

// One model of the menu: name, the id where it differs, the facts and the badge on the first
// line, the note under it; the pressed or hovered wash behind. Painted, so a menu of 50 rows
// is 50 light widgets.
class ModelComboField::ModelRow final : public QAbstractButton
{
public:
    explicit ModelRow(QWidget *parent)
        : QAbstractButton(parent)
    {
        // A row must not take the focus on a click, since the editor losing it would count as the
        // end of editing.
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint the row when the pointer enters or leaves, which the underMouse() test
        // in paintEvent needs.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Points the row at a model, perhaps a different one from before, since fillMenu reuses rows.
    // Facts and note come from the model, so comparing model and badge is enough to skip the work;
    // the badge is compared by itself because it also depends on the list's current model.
    void present(const RuntimeModels &list, const RuntimeModel &model)
    {
        const std::optional<QString> badge = comboBadge(list, model);
        const std::optional<QString> facts = ModelProviders::facts(model);
        const std::optional<QString> note = model.note();
        if (m_model == model && m_badge == badge)
            return;
        // The height depends on whether there is a note, not on its words, so the layout is told
        // only when a note appears or goes.
        const bool tall = note.has_value() != m_note.has_value();
        m_model = model;
        m_badge = badge;
        m_facts = facts;
        m_note = note;
        KitIdentity::set(*this, u"model-row-"_s + model.id, model.name);
        if (tall)
            updateGeometry();
        update();
    }

    [[nodiscard]] const QString &id() const { return m_model.id; }

    [[nodiscard]] QSize sizeHint() const override
    {
        const qreal first = QFontMetricsF(WorkspaceFont::font(13, QFont::Medium)).height();
        const qreal second = m_note ? comboRowGap + QFontMetricsF(WorkspaceFont::font(12)).height() : 0;
        // Rounded up to whole pixels so neither line loses its last fraction. Two text lines of 16
        // and 15 give 16 + 2 + 15 + 12 = 45. The width is only a hint, as the row expands to the
        // column.
        return { 200, int(std::ceil(first + second + 2 * comboRowPadY)) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        if (isDown() || underMouse()) {
            painter.fillPath(KitShape::roundedRect(box, 8),
                isDown() ? WorkspaceTheme::color(WorkspaceTheme::Token::pressed)
                         : WorkspaceTheme::color(WorkspaceTheme::Token::hover));
        }
        const QRectF inner = box.adjusted(comboRowPadX, comboRowPadY, -comboRowPadX, -comboRowPadY);
        const QFont nameFont = WorkspaceFont::font(13, QFont::Medium);
        const QFont smallFont = WorkspaceFont::font(11);
        // The same tracked font measures and draws the badge; measuring without the tracking would
        // come out too narrow.
        const QFont badgeFont = WorkspaceFont::tracked(WorkspaceFont::mono(9.5, QFont::Medium), comboBadgeTracking);
        const qreal lineHeight = QFontMetricsF(nameFont).height();
        const QRectF first(inner.left(), inner.top(), inner.width(), lineHeight);

        // From the right: the badge, then the facts at their natural width.
        qreal right = first.right();
        if (m_badge) {
            const qreal width = QFontMetricsF(badgeFont).horizontalAdvance(*m_badge);
            painter.setFont(badgeFont);
            painter.setPen(WorkspaceTheme::color(
                *m_badge == u"ALWAYS NEWEST"_s ? WorkspaceTheme::Token::text3 : WorkspaceTheme::Token::accent));
            painter.drawText(QRectF(right - width, first.top(), width, first.height()), Qt::AlignVCenter, *m_badge);
            // Moves the right edge past the badge and a gap of 6: from 300, a badge 60 wide leaves
            // 234 for the facts to end at.
            right -= width + 6;
        }
        if (m_facts) {
            const qreal width = QFontMetricsF(smallFont).horizontalAdvance(*m_facts);
            painter.setFont(smallFont);
            painter.setPen(WorkspaceTheme::color(WorkspaceTheme::Token::text3));
            painter.drawText(QRectF(right - width, first.top(), width, first.height()), Qt::AlignVCenter, *m_facts);
            right -= width + 6;
        }
        // Never below zero, even when badge and facts use up the whole line. The name is the part
        // that gives way, elided into what they leave.
        const qreal room = std::max<qreal>(0, right - first.left());
        const QFontMetricsF nameMetrics(nameFont);
        const QString name = nameMetrics.elidedText(m_model.name, Qt::ElideRight, room);
        const qreal nameWidth = nameMetrics.horizontalAdvance(name);
        painter.setFont(nameFont);
        painter.setPen(WorkspaceTheme::color(WorkspaceTheme::Token::ink));
        painter.drawText(QRectF(first.left(), first.top(), nameWidth + 1, first.height()), Qt::AlignVCenter, name);
        if (RuntimeModels::showsID(m_model)) {
            const qreal left = first.left() + nameWidth + 6;
            // The id gets what the name left over and is cut in the middle, so its beginning and
            // its end both stay readable.
            const QString id
                = QFontMetricsF(smallFont).elidedText(m_model.id, Qt::ElideMiddle, std::max<qreal>(0, right - left));
            painter.setFont(smallFont);
            painter.setPen(WorkspaceTheme::color(WorkspaceTheme::Token::text3));
            painter.drawText(QRectF(left, first.top(), std::max<qreal>(0, right - left), first.height()),
                Qt::AlignVCenter, id);
        }
        if (m_note) {
            const QFont noteFont = WorkspaceFont::font(12);
            const QRectF second(inner.left(), first.bottom() + comboRowGap, inner.width(), QFontMetricsF(noteFont).height());
            painter.setFont(noteFont);
            painter.setPen(WorkspaceTheme::color(WorkspaceTheme::Token::secondary));
            painter.drawText(second, Qt::AlignVCenter,
                QFontMetricsF(noteFont).elidedText(*m_note, Qt::ElideRight, second.width()));
        }
    }

private:
    RuntimeModel m_model;
    std::optional<QString> m_badge;
    std::optional<QString> m_facts;
    std::optional<QString> m_note;
};

// Returns a reference to one static flag shared by all fields. The constructor reads it once, so a
// later change does not touch fields already made.
bool &ModelComboField::renderOpen()
{
    static bool open = false;
    return open;
}

ModelComboField::ModelComboField(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_ownOpen(renderOpen())
{
    KitIdentity::setIdentifier(*this, u"model-combo"_s);
    m_frame = new KitInputFrame({ .height = fieldHeight }, this);
    // The frame is larger than the field by ringBand on each side, which leaves the field itself
    // at 300 by 36.
    m_frame->setFixedSize(int(fieldWidth) + 2 * KitInputFrame::ringBand, int(fieldHeight) + 2 * KitInputFrame::ringBand);
    m_editor = new QLineEdit(m_frame);
    m_editor->setFrame(false);
    // Turns off the native macOS focus ring; applyFrame shows the focus through the frame instead.
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_editor->setFont(WorkspaceFont::font(13.5));
    KitText::follow(*m_editor, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_editor, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    KitText::follow(*m_editor, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitIdentity::set(*m_editor, u"model-combo-field"_s, u"Model"_s);
    // Focus changes and Escape arrive at the editor, not at this widget, so eventFilter has to
    // watch it.
    m_editor->installEventFilter(this);
    m_chevron = new KitIconButton({ .glyph = KitGlyph::chevronDown,
                                      .glyphSize = 11,
                                      .size = 32,
                                      .color = WorkspaceTheme::Token::secondary,
                                      .label = u"Show models"_s,
                                      .action =
                                          [this] {
                                              // Cleared before the menu opens, so the chevron
                                              // offers the whole list even when the field already
                                              // holds text.
                                              m_filtering = false;
                                              writeOpen(!isOpen());
                                          } },
        m_frame);
    m_chevron->setToolTip(u"Models this runtime offers"_s);
    KitIdentity::setIdentifier(*m_chevron, u"model-combo-chevron"_s);
    m_frame->content()->setContentsMargins(KitInputFrame::sidePadding, 0, 2, 0);
    m_frame->content()->addWidget(m_editor, 1);
    m_frame->content()->addWidget(m_chevron, 0, Qt::AlignVCenter);

    // textEdited fires for the person's edits and not for setText, so refresh and choose can set
    // the text without coming back through typed.
    connect(m_editor, &QLineEdit::textEdited, this, &ModelComboField::typed);
    connect(m_editor, &QLineEdit::returnPressed, this, [this] {
        writeOpen(false);
        if (m_props.commit)
            m_props.commit();
    });

    RuntimeModelLists &shown = lists();
    connect(&shown, &RuntimeModelLists::listsChanged, this, &ModelComboField::refresh);
    connect(&shown, &RuntimeModelLists::checkingChanged, this, &ModelComboField::refresh);

    using namespace KitLayout;
    KitLayout::Row({ m_frame }).attachTo(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Runs last because it uses the editor, the chevron and the frame made above.
    refresh();
}

ModelComboField::~ModelComboField()
{
    // Takes down a menu that is still up. After a close the pointer is null and the delete does
    // nothing.
    delete m_layer;
}

RuntimeModelLists &ModelComboField::lists() const
{
    return m_props.lists ? *m_props.lists : RuntimeModelLists::shared();
}

void ModelComboField::setProps(Props props)
{
    // Both comparisons need the old props, so they are made before the move below replaces them.
    const bool runtimeMoved = props.runtime != m_props.runtime;
    const bool keyMoved = props.listKey != m_props.listKey;
    // Moving from one list to another closes the menu; the first runtime or list a field is
    // given is no move, so a menu that starts open (renderOpen) stays open over it.
    const bool listLeft = (runtimeMoved && m_props.runtime) || (keyMoved && m_props.listKey);
    m_props = std::move(props);
    if (listLeft)
        writeOpen(false);
    // Before the first show nothing is read; showEvent does that reading, with whatever runtime is
    // set by then.
    if (runtimeMoved && m_shownOnce)
        read();
    refresh();
}

// A binding from the host outranks the field's own flag, which is then left unused.
bool ModelComboField::isOpen() const
{
    return m_props.open ? m_props.open->value() : m_ownOpen;
}

void ModelComboField::setOpen(bool open)
{
    writeOpen(open);
}

// Every open or close by the field goes through here. The menu is applied from isOpen()
// afterwards, so with a host binding it follows the value the host now reports.
void ModelComboField::writeOpen(bool open)
{
    if (m_props.open)
        m_props.open->write(open);
    else
        m_ownOpen = open;
    applyMenu();
}

std::optional<RuntimeModels> ModelComboField::list() const
{
    if (m_props.listKey)
        return lists().list(*m_props.listKey);
    if (m_props.runtime)
        return lists().list(*m_props.runtime);
    return std::nullopt;
}

// Asks the same question as applyMenu, with the typed text as filter only while m_filtering is
// set. Typed uses it to find out whether opening would show any row.
RuntimeModels::Visible ModelComboField::page() const
{
    const std::optional<RuntimeModels> shown = list();
    if (!shown)
        return {};
    return shown->visible(m_filtering ? m_props.text.value() : QString(), cap);
}

void ModelComboField::refresh()
{
    const QString text = m_props.text.value();
    // Setting the same text again would still move the cursor to the end, which would disturb
    // someone typing in the middle of a name.
    if (m_editor->text() != text)
        m_editor->setText(text);
    m_editor->setPlaceholderText(m_props.placeholder);
    const std::optional<RuntimeModels> shown = list();
    // With no list, or an empty one, there is nothing to open, so the chevron is disabled.
    m_chevron->setEnabled(shown && !shown->models.isEmpty());
    applyFrame();
    applyMenu();
}

void ModelComboField::applyFrame()
{
    KitInputFrame::Props face = m_frame->props();
    face.focused = m_editor->hasFocus();
    m_frame->setProps(face);
}

// Writes the bound text first, because page() and applyMenu filter by the binding and not by the
// editor. An edit that arrives without the focus updates the menu but does not open it or start
// filtering.
void ModelComboField::typed(const QString &text)
{
    m_props.text.write(text);
    if (!m_editor->hasFocus()) {
        applyMenu();
        return;
    }
    // Set before page() is asked, or the test below would look at the unfiltered list.
    m_filtering = true;
    // Open already: the menu narrows in one pass over the list.
    if (isOpen())
        applyMenu();
    else if (!page().rows.isEmpty())
        writeOpen(true);
}

void ModelComboField::choose(const QString &id)
{
    m_props.text.write(id);
    // Updates the editor directly, so it shows the id even if the host does not answer the write
    // with a refresh.
    if (m_editor->text() != id)
        m_editor->setText(id);
    writeOpen(false);
    // Comes last, so the host commits with the new text already written and the menu closed.
    if (m_props.commit)
        m_props.commit();
}

bool ModelComboField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::FocusIn) {
            // Entering the field starts with the whole list; the text already there narrows it
            // only after the first edit.
            m_filtering = false;
            applyFrame();
            const std::optional<RuntimeModels> shown = list();
            if (shown && !shown->models.isEmpty())
                writeOpen(true);
        } else if (event->type() == QEvent::FocusOut) {
            applyFrame();
            // A click on a row keeps the focus where it is; anything else ends the editing.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && m_props.commit)
                m_props.commit();
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && isOpen()) {
            // Escape is swallowed only when it closes the menu; otherwise it travels on, for
            // example to a dialog around the field.
            writeOpen(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The first show starts the reading, once per field. The menu is applied on each show because
// applyMenu draws nothing while the field is not visible, so one opened earlier appears here.
void ModelComboField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        read();
    }
    applyMenu();
}

// Does nothing for a list key or without a runtime. Each runtime is asked for a refresh once per
// field: going from A to B and back to A passes true, true, then false.
void ModelComboField::read()
{
    if (m_props.listKey || !m_props.runtime)
        return;
    const QString runtime = *m_props.runtime;
    const bool refresh = !m_refreshed.contains(runtime);
    m_refreshed.insert(runtime);
    // The task is not awaited; the field follows the lists through the two signals connected in
    // the constructor.
    QCoro::Task<void> reading = lists().load(runtime, m_props.platform, refresh);
    Q_UNUSED(reading);
}

QList<QAbstractButton *> ModelComboField::rows() const
{
    QList<QAbstractButton *> out;
    if (!m_layer)
        return out;
    for (ModelRow *row : m_order)
        out.append(row);
    return out;
}

// isVisibleTo asks whether the label would show if the layer did, so the answer does not depend on
// the window being on screen.
QString ModelComboField::narrowLine() const
{
    return m_layer && m_narrow->isVisibleTo(m_layer) ? m_narrow->text() : QString();
}

QString ModelComboField::sourceLine() const
{
    return m_layer ? m_source->text() : QString();
}

bool ModelComboField::checkingShown() const
{
    return m_layer && m_checking->isVisibleTo(m_layer);
}

void ModelComboField::applyMenu()
{
    // Shown only while open, with a list and at least one row: a text that names a model
    // exactly hides the menu, and it comes back as soon as rows match again.
    const std::optional<RuntimeModels> shown = isOpen() && isVisible() ? list() : std::nullopt;
    const RuntimeModels::Visible visible
        = shown ? shown->visible(m_filtering ? m_props.text.value() : QString(), cap) : RuntimeModels::Visible {};
    // No rows covers every reason to have no menu: closed, field not shown, no list or no match.
    // Past this block shown is set, which makes the dereference for fillMenu valid.
    if (visible.rows.isEmpty()) {
        if (m_layer) {
            // Closed from inside the layer's own handlers too: hidden now, gone on the next turn.
            m_layer->hide();
            // Deleted later because a row or the layer may still be inside its own handler, such
            // as the click that led to choose.
            m_layer->deleteLater();
            // Cleared at once, so the accessors report a closed menu and the next opening builds a
            // new one. The row containers go with it, as their widgets belong to the old menu.
            m_layer = nullptr;
            m_rows.clear();
            m_order.clear();
        }
        return;
    }
    if (!m_layer)
        buildMenu();
    fillMenu(*shown, visible);
}

// Makes the empty menu: a scrolling column of rows, a rule, and a strip with the source and
// checking labels. It adds no models; fillMenu must follow, as it does in applyMenu.
void ModelComboField::buildMenu()
{
    auto *content = new QWidget;
    content->setFixedWidth((m_props.listKey ? keyedMenuWidth : menuWidth));
    m_scroll = new QScrollArea(content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A click in the menu must leave the focus in the field: the field is still being edited.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsBox = new QWidget;
    m_rowsBox->setAutoFillBackground(false);
    m_rowsColumn = new QVBoxLayout(m_rowsBox);
    m_rowsColumn->setContentsMargins(4, 4, 4, 4);
    m_rowsColumn->setSpacing(0);
    m_narrow = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::text3, m_rowsBox);
    m_narrow->setContentsMargins(8, 6, 8, 6);
    // The narrow line and the stretch are the column's fixed tail. Rows are inserted from index 0,
    // which keeps them above it.
    m_rowsColumn->addWidget(m_narrow);
    m_rowsColumn->addStretch(1);
    m_scroll->setWidget(m_rowsBox);
    KitScroll::showThrough(*m_scroll);

    // The strip sits outside the scroll area, so the source stays in view while the rows scroll.
    auto *source = new QWidget(content);
    m_source = KitText::label(QString(), WorkspaceFont::font(11), &WorkspaceTheme::text3, source);
    m_checking = KitText::label(
        u"Checking for newer models\u2026"_s, WorkspaceFont::font(11), &WorkspaceTheme::text3, source);
    {
        using namespace KitLayout;
        Box { .orientation = Qt::Horizontal,
            .items = { m_source, Stretch {}, Space { 6 }, m_checking },
            .spacing = 8,
            .margins = { 10, 6, 10, 6 } }
            .attachTo(source);
        Column({ m_scroll, new KitRule({ .dashed = true }, content), source }).attachTo(content);
    }
    auto *card = new KitPopover({}, content);
    KitIdentity::setIdentifier(*card, u"model-combo-menu"_s);
    // A dismissal goes through writeOpen, so a host that owns the open state hears of it too.
    m_layer = new KitAnchoredLayer(*m_frame, card, { .dismiss = [this] { writeOpen(false); } });
}

// Brings the menu to the given page with as few widget changes as it can. With rows a, b and c
// shown and b and d wanted, b is kept, one of the spare rows becomes d and the other is dropped.
void ModelComboField::fillMenu(const RuntimeModels &shown, const RuntimeModels::Visible &visible)
{
    // Rows keyed by model id: a keystroke keeps the rows that still match, in their new
    // order; the rows of models that no longer match take the new ones, so a stroke makes
    // no widgets once the menu is full.
    QHash<QString, ModelRow *> kept;
    QList<ModelRow *> order;
    for (const RuntimeModel &model : visible.rows) {
        // Taking the matches out leaves just the rows without a model in m_rows, and those become
        // the spares below. The spares must therefore be gathered after this loop.
        if (ModelRow *row = m_rows.take(model.id))
            kept.insert(model.id, row);
    }
    QList<ModelRow *> spare = m_rows.values();
    for (const RuntimeModel &model : visible.rows) {
        ModelRow *row = kept.value(model.id);
        if (!row) {
            if (!spare.isEmpty()) {
                row = spare.takeLast();
            } else {
                row = new ModelRow(m_rowsBox);
                // The id is read at the click, not captured, because the row may stand for another
                // model by then.
                connect(row, &QAbstractButton::clicked, this, [this, row] { choose(row->id()); });
            }
            kept.insert(model.id, row);
        }
        row->present(shown, model);
        order.append(row);
    }
    for (ModelRow *gone : std::as_const(spare)) {
        m_rowsColumn->removeWidget(gone);
        gone->hide();
        // m_order may still hold these pointers. Deleting later keeps them valid while the loop
        // below takes the old rows out of the layout.
        gone->deleteLater();
    }
    m_rows = std::move(kept);
    // An unchanged sequence of widgets needs no layout work; present has already updated their
    // contents.
    if (order != m_order) {
        for (ModelRow *row : std::as_const(m_order))
            m_rowsColumn->removeWidget(row);
        for (qsizetype index = 0; index < order.size(); ++index) {
            m_rowsColumn->insertWidget(int(index), order[index]);
            // A child made after its parent was shown stays hidden until it is shown explicitly.
            order[index]->setVisible(true);
        }
        m_order = std::move(order);
    }
    // More is the number of matches beyond the cap: with 120 matches, 50 are rows and the line
    // speaks of 70.
    m_narrow->setText(visible.more > 0 ? RuntimeModels::narrowWords(visible.more) : QString());
    m_narrow->setVisible(visible.more > 0);
    m_source->setText(shown.sourceWords(m_props.runtimeName, m_props.now ? m_props.now() : QDateTime::currentDateTimeUtc()));
    // Looks at the runtime alone, so a field with only a list key does not show the checking
    // label.
    m_checking->setVisible(m_props.runtime && lists().isChecking(*m_props.runtime));
    m_rowsBox->adjustSize();
    // Measured after the rows and the narrow line are settled, since both count towards the
    // height.
    const int content = m_rowsColumn->sizeHint().height();
    // The list grows with its rows up to 260: a content of 180 gives 180 and no scroll bar, one of
    // 900 gives 260 with the bar always on.
    m_scroll->setFixedHeight(std::min(content, listTallest));
    m_scroll->setVerticalScrollBarPolicy(content > listTallest ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (QWidget *card = m_layer->card()) {
        // Forces the card's layout to take in the new list height now; adjustSize would otherwise
        // work from old size hints.
        card->layout()->activate();
        card->adjustSize();
    }
    // Last, so that the layer places the card by its final size.
    m_layer->relayout();
}

} // namespace quenby
