/*
 * Builds the card for editing the line between two agents and keeps it in step with its props.
 * Controls are created once in the constructor; their bindings read m_props when asked, and
 * apply() pushes names, texts, enabled states and size after each change of props. A click does
 * not alter m_props itself: it calls an action, and the result comes back through setProps(),
 * possibly while that action is still running. Because of that re-entry, actions are copied before
 * they run, and controls with bindings are refreshed rather than given new props where that is
 * enough.
 */
#include "Shell/Teams/Lines/BoardLinePopover.h"

#include "Support/TextRules.h"

#include "Board/BoardCanvasWords.h"
#include "Board/BoardLines.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/Renders/KitCheck.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

namespace PopoverWords = BoardCanvasWords::LineWords;

// The "Messages" and "Tasks" checks sit in a thin rounded frame.
class LinePermissionsFrame final : public QWidget
{
public:
    explicit LinePermissionsFrame(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitShape::strokeInside(painter, QRectF(rect()), 10, WorkspaceTheme::line(), 1);
    }
};

QLabel *popoverOneLine(const QString &text, const QFont &font, KitText::Token colour)
{
    QLabel *label = KitText::label(text, font, std::move(colour));
    // Long names are cut by the card's edge rather than widening it.
    label->setMinimumWidth(1);
    return label;
}

QLabel *popoverWrapping(const QString &text, const QFont &font, KitText::Token colour)
{
    QLabel *label = KitText::label(text, font, std::move(colour));
    label->setWordWrap(true);
    return label;
}

QString popoverDirectionTitle(const QString &first, const QString &second)
{
    return PopoverWords::pill(first, second);
}

// Runs a copy of an action: what it changes comes back through setProps, which replaces the
// action while it runs.
template<typename Action, typename... Args> void popoverAction(const Action &action, Args... args)
{
    // An empty action is skipped. Arguments are taken by value, so they too outlive a replacement
    // of the props.
    if (const Action copy = action)
        copy(args...);
}

// The agents' names come from the platform and are laid out in the rows, the sentence, the
// hint and the menu: each is drawn by the rule for texts a person reads before deciding.
BoardLinePopover::Props popoverShown(BoardLinePopover::Props props)
{
    // Done on the way into m_props, by the constructor and setProps() alike, so whatever reads the
    // names from there gets the display form.
    props.from.name = TextRules::decidingLine(props.from.name);
    props.to.name = TextRules::decidingLine(props.to.name);
    return props;
}

} // namespace

BoardLinePopover::BoardLinePopover(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(popoverShown(std::move(props)))
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"board-line-popover"_s);
    auto *content = new QWidget;
    // Names and texts start empty; apply() fills them at the end of the constructor.
    m_firstTile = new AgentTile({ .name = {}, .size = 18, .face = TileFace::awake });
    m_secondTile = new AgentTile({ .name = {}, .size = 18, .face = TileFace::awake });
    const QFont nameFont = WorkspaceFont::font(14, QFont::DemiBold);
    m_firstName = popoverOneLine({}, nameFont, &WorkspaceTheme::ink);
    m_secondName = popoverOneLine({}, nameFont, &WorkspaceTheme::ink);
    auto *arrow = new KitIcon({ .glyph = KitGlyph::arrow, .size = 13 });
    KitText::follow(*arrow, QPalette::WindowText, &WorkspaceTheme::secondary);
    m_sentence = popoverWrapping({}, WorkspaceFont::font(13), &WorkspaceTheme::secondary);

    m_direction = new KitSegmented({ .segments = {},
        .selection = { .get = [this] { return QVariant(m_props.reversed); },
            .set = [this](const QVariant &value) { popoverAction(m_props.setReversed, value.toBool()); } } });

    // isOn looks up the edge's permissions on each call, so a refresh is enough to show a
    // permission changed by new props.
    const auto check = [this](LinePermission permission, QStringView label) {
        return new KitCheck({ .label = label.toString(),
            .isOn = { .get = [this, permission] { return m_props.edge.may.contains(permission); },
                // Whatever the check reports, the permission flips on the edited direction.
                .set = [this, permission](const bool &) { popoverAction(m_props.toggle, permission); } },
            .disabled = false,
            .look = std::nullopt });
    };
    m_messages = check(LinePermission::sendMessage, PopoverWords::messages);
    m_taskCheck = check(LinePermission::delegateTask, PopoverWords::tasks);
    auto *frame = new LinePermissionsFrame;
    Row({ m_messages, m_taskCheck, Stretch {} }, 18, QMargins(10, 10, 10, 10)).attachTo(frame);

    // On means the pair has a line back. The value asked for is passed on here, unlike the
    // permission checks, which pass the permission to flip.
    m_bothWays = new KitCheck({ .label = PopoverWords::bothWays.toString(),
        .isOn = { .get = [this] { return m_props.pair.back.has_value(); },
            .set = [this](const bool &on) { popoverAction(m_props.setBothWays, on); } },
        .disabled = false,
        .look = std::nullopt });
    m_hint = popoverOneLine({}, WorkspaceFont::font(12), &WorkspaceTheme::text3);

    m_taskLine = popoverWrapping({}, WorkspaceFont::font(12.5), &WorkspaceTheme::secondary);
    m_delete = new KitButton({ .title = PopoverWords::deleteLine.toString(),
        .glyph = KitGlyph::trash,
        .style = KitButton::Style::danger,
        .size = KitButton::Size::sm,
        .action = [this] { popoverAction(m_props.remove); } });
    // The text is set once here; apply() just shows or hides it.
    m_note = popoverWrapping(
        PopoverWords::deleteHint(1).value_or(QString()), WorkspaceFont::font(11), &WorkspaceTheme::text3);
    m_note->setAlignment(Qt::AlignRight | Qt::AlignTop);

    Column(
        { Row({ m_firstTile, m_firstName, Aligned { arrow, Qt::AlignVCenter }, m_secondTile, m_secondName, Stretch {} },
              6),
            m_sentence, m_direction, frame,
            Row({ Aligned { m_bothWays, Qt::AlignVCenter }, Space { 6 }, Aligned { m_hint, Qt::AlignVCenter, 1 } }),
            new KitRule({ .dashed = true, .strong = false, .vertical = false }),
            // The note sits under the button across the card's width: beside the task line
            // it would squeeze that to a column.
            Column({ Row({ Aligned { m_taskLine, {}, 1 }, Space { 8 }, Aligned { m_delete, Qt::AlignTop } }), m_note },
                4) },
        12)
        .attachTo(content);

    // Placed by hand: the card's height follows its fixed width, which a layout around it
    // would not ask.
    m_card = new KitPopover({ .width = cardWidth, .padding = cardPadding, .dialog = false }, content);
    m_card->setParent(this);
    // Must come after m_card is set: apply() ends by measuring and resizing, and both use the
    // card.
    apply();
}

BoardLinePopover::~BoardLinePopover() = default;

void BoardLinePopover::setProps(Props props)
{
    m_props = popoverShown(std::move(props));
    apply();
}

QRect BoardLinePopover::body() const
{
    // The card's geometry includes a band on each side, which is taken off here.
    return m_card->geometry().adjusted(KitPopover::band, KitPopover::band, -KitPopover::band, -KitPopover::band);
}

const BoardLinePopover::End &BoardLinePopover::endOf(const QString &agent) const
{
    // An agent other than the pair's `to` gives the `from` end, and so does a pair whose ends are
    // the same agent. For a pair A to B with an edge running B to A, endOf(B) is `to` and endOf(A)
    // is `from`.
    return agent == m_props.pair.to && agent != m_props.pair.from ? m_props.to : m_props.from;
}

void BoardLinePopover::apply()
{
    // Tiles, names and sentence follow the edge being edited, so they swap when it runs the other
    // way; the direction titles below keep the pair's order.
    const End &first = endOf(m_props.edge.from);
    const End &second = endOf(m_props.edge.to);
    m_firstTile->setProps({ .name = first.name, .size = 18, .face = first.face });
    m_secondTile->setProps({ .name = second.name, .size = 18, .face = second.face });
    m_firstName->setText(first.name);
    m_secondName->setText(second.name);
    m_sentence->setText(PopoverWords::sentence(first.name, second.name, m_props.edge.may));

    const bool twoWay = m_props.pair.back.has_value();
    QList<KitSegmented::Segment> segments {
        { .value = QVariant(false), .title = popoverDirectionTitle(m_props.from.name, m_props.to.name) },
        { .value = QVariant(true), .title = popoverDirectionTitle(m_props.to.name, m_props.from.name) },
    };
    const auto sameTitles = [&] {
        const QList<KitSegmented::Segment> &shown = m_direction->props().segments;
        // The size check must come first: on the first call there are no segments to index.
        return shown.size() == 2 && shown[0].title == segments[0].title && shown[1].title == segments[1].title;
    };
    // New props can arrive from the control's own binding with the titles unchanged; refreshing
    // then avoids replacing that binding while it runs.
    if (sameTitles()) {
        m_direction->refresh();
    } else {
        KitSegmented::Props direction = m_direction->props();
        direction.segments = std::move(segments);
        m_direction->setProps(std::move(direction));
    }
    // With a line one way there is no other direction to choose.
    m_direction->setVisible(twoWay);

    const auto permission = [this](KitCheck &check, LinePermission p) {
        // True when the edge may not lose this permission: the check is then disabled and gets a
        // tool tip, and both are undone once canTurnOff() allows it again.
        const bool last = !BoardLines::canTurnOff(p, m_props.edge);
        // The check's props hold the binding that may be running now: replace them only when
        // the check changes.
        if (check.props().disabled != last) {
            KitCheck::Props props = check.props();
            props.disabled = last;
            check.setProps(std::move(props));
        } else {
            // Reads isOn again, so the tick follows the edge with the bindings left in place.
            check.refresh();
        }
        check.setToolTip(last ? PopoverWords::lastBox.toString() : QString());
    };
    permission(*m_messages, LinePermission::sendMessage);
    permission(*m_taskCheck, LinePermission::delegateTask);
    m_bothWays->refresh();
    m_hint->setText(PopoverWords::bothWaysHint(m_props.from.name, m_props.to.name));

    m_taskLine->setText(m_props.tasks);
    KitText::setColor(m_taskLine,
        m_props.hasTasks ? KitText::Token(&WorkspaceTheme::ink) : KitText::Token(&WorkspaceTheme::secondary));
    m_note->setVisible(m_props.hasTasks);
    // Comes last, as the texts and the note's visibility can change the height; the resize event
    // then fits the card to the new size.
    resize(fittedSize());
}

QSize BoardLinePopover::fittedSize() const
{
    // Wrapped sentences make the height depend on the fixed width.
    const int wide = int(cardWidth) + 2 * KitPopover::band;
    // The height is asked for at exactly this width; sizeHint() is the fallback for a card without
    // height-for-width.
    const int high = m_card->hasHeightForWidth() ? m_card->heightForWidth(wide) : m_card->sizeHint().height();
    return { wide, high };
}

QSize BoardLinePopover::sizeHint() const
{
    return fittedSize();
}

void BoardLinePopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The card takes the whole widget, bands included, which matches the width fittedSize() works
    // out.
    m_card->setGeometry(rect());
}

} // namespace quenby
