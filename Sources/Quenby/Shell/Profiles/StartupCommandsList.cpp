/*
 * Turns the start-up commands of a profile draft into a box of row blocks: inherited commands, own
 * commands, then a row for adding one. The draft behind m_props.draft holds the truth: an edit
 * takes a copy, changes it, writes it back, calls the edited callback and reads the rows anew.
 * refreshRows keeps a block whose StartupBlockKey still matches and builds the others again. As a
 * button, key or drag inside a row can lead to the replacement of that same row, old blocks are
 * hidden and deleted later, and several steps are queued for the next turn of the event loop.
 */
#include "Shell/Profiles/StartupCommandsList.h"

#include "Platform/PlatformDocument.h"
#include "Profiles/NetworkSetting.h"
#include "Profiles/StartupCopy.h"
#include "Profiles/StartupFailure.h"
#include "Profiles/StartupRules.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Profiles/RunAsControl.h"
#include "Shell/Profiles/StartupDrop.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int startupPad = 12;
constexpr int startupHandle = 14;
constexpr int startupNumber = 20;
constexpr int startupGap = 8;
constexpr int startupActions = 74;
// Comes to 12 + 14 + 8 + 20 + 8 = 62, the x at which Line starts painting the command, so the
// notices under a row line up with its text. A change to the order or widths painted in Line has
// to be matched here.
constexpr int startupBoxIndent = startupPad + startupHandle + startupGap + startupNumber + startupGap;

QColor startupColor(WorkspaceTheme::Token token)
{
    return WorkspaceTheme::color(token);
}

// The label tone leaves the switch and shares the final return, which also answers for a value
// outside the enum. With no default branch, a compiler can warn when a new tone is not handled.
WorkspaceTheme::Token startupTone(StartupRow::Tone tone)
{
    switch (tone) {
    case StartupRow::Tone::info:
        return WorkspaceTheme::Token::info;
    case StartupRow::Tone::warn:
        return WorkspaceTheme::Token::warn;
    case StartupRow::Tone::label:
        break;
    }
    return WorkspaceTheme::Token::text3;
}

// The runs are joined into one accessible name, so a sentence set in several fonts is still
// announced as a whole. An empty list gives a widget with no words, to be filled later by
// startupSay.
KitWrapText *startupWords(const QList<KitWrapText::Run> &runs, WorkspaceTheme::Token color, QWidget *parent)
{
    auto *words = new KitWrapText({}, parent);
    QString whole;
    for (const KitWrapText::Run &run : runs)
        whole += run.text;
    words->setProps({ .runs = runs, .color = color });
    words->setAccessibleName(whole);
    return words;
}

// Changes the words and the accessible name together on a widget that already exists; setting the
// props alone would leave the old sentence as the name.
void startupSay(KitWrapText *words, const QList<KitWrapText::Run> &runs, WorkspaceTheme::Token color)
{
    QString whole;
    for (const KitWrapText::Run &run : runs)
        whole += run.text;
    words->setProps({ .runs = runs, .color = color });
    words->setAccessibleName(whole);
}

// Needs a sentence split into three parts: the outer two are set plain and the middle one, at
// index 1, in the mono font and the ink colour.
QList<KitWrapText::Run> startupCoded(const StartupCopy::SentenceParts &parts)
{
    const QFont plain = WorkspaceFont::font(12);
    return { { parts[0].toString(), plain }, { parts[1].toString(), WorkspaceFont::mono(11.5), WorkspaceTheme::Token::ink },
        { parts[2].toString(), plain } };
}

// What a row block shows that builds it anew when it changes; the drop line and the focus
// wash are set on the block as they are.
struct StartupBlockKey
{
    // Compared through the equality of StartupRow itself, so whatever that counts as a difference
    // replaces the block. The two flags below add the state of the list that a row does not carry.
    StartupRow row;
    bool editing = false;
    // One flag of the list goes into the key of each row, so switching it rebuilds the blocks
    // without a failure too.
    bool outputHidden = false;

    friend bool operator==(const StartupBlockKey &, const StartupBlockKey &) = default;
};

// The coral drop line: a dot and a bar across the row, over its children, taking no clicks.
class StartupDropMark final : public QWidget
{
public:
    explicit StartupDropMark(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(startupColor(WorkspaceTheme::Token::coral));
        // In a mark 6 high this is 3: the dot fills the square from 0 to 6, and the bar runs on
        // from x 6 between y 2 and y 4.
        const qreal y = height() / 2.0;
        painter.drawEllipse(QPointF(3, y), 3, 3);
        painter.drawRect(QRectF(6, y - 1, width() - 6, 2));
    }
};

} // namespace

// A rounded fill with an outline inside its edge, or a header band with a rule along its
// bottom: the list's box, its group headers, the add field's frame and the notice boxes.
class StartupCommandsList::Frame final : public QWidget
{
public:
    struct Look
    {
        WorkspaceTheme::Token fill = WorkspaceTheme::Token::surface;
        std::optional<WorkspaceTheme::Token> stroke;
        // Zero selects a plain rectangle fill in paintEvent, as the header bands and the add row
        // use; a value above zero goes through the rounded path.
        qreal radius = 10;
        bool bottomRule = false;
    };

    Frame(Look look, QWidget *parent)
        : QWidget(parent)
        , m_look(look)
    { }

    void setLook(Look look)
    {
        m_look = look;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        if (m_look.radius > 0)
            painter.fillPath(KitShape::roundedRect(box, m_look.radius), startupColor(m_look.fill));
        else
            painter.fillRect(box, startupColor(m_look.fill));
        if (m_look.stroke)
            KitShape::strokeInside(painter, box, m_look.radius, startupColor(*m_look.stroke));
        // The rule is painted inside the frame, over its last point: in a band 30 high it lies
        // from y 29 to y 30, so the band needs no extra height for it.
        if (m_look.bottomRule)
            painter.fillRect(QRectF(0, box.height() - 1, box.width(), 1), startupColor(WorkspaceTheme::Token::line));
    }

private:
    Look m_look;
};

// The one-line face of a row: the handle (lock, nothing, or the drag handle), the number,
// the command with its line breaks shown as " ⏎ ", and the tag; the run-as control and the
// actions sit after it. It takes the keyboard focus only when the row can move.
class StartupCommandsList::Line final : public QWidget
{
public:
    Line(StartupCommandsList *list, const StartupRow &row, QWidget *parent)
        : QWidget(parent)
        , m_list(list)
        , m_row(row)
    {
        // moveByKey finds the line inside its block by this object name, so the two strings have
        // to stay the same.
        setObjectName(u"startup-line"_s);
        setAccessibleName(row.command);
        setFocusPolicy(row.draggable() ? Qt::StrongFocus : Qt::NoFocus);
        setMinimumHeight(40);
        // The painted command is cut with an ellipsis when it does not fit, and its line breaks
        // are replaced; the tooltip holds the text as it is.
        setToolTip(row.command);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Shared by painting and by mousePressEvent, so the glyph and the area that starts a drag
    // cannot drift apart. It spans the full height of the line, which makes the whole 14-point
    // column grabbable, not just the 11-point glyph.
    [[nodiscard]] QRectF handleBox() const { return QRectF(startupPad, 0, startupHandle, height()); }
    // The first of the controls after the command: the command ends before it.
    void setTrailing(QWidget *trailing) { m_trailing = trailing; }

    [[nodiscard]] QSize sizeHint() const override { return { 320, 40 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        // Both conditions are needed: the id in the list can name this row before the line has
        // received the focus, as happens in moveByKey.
        if (m_list->m_focusedRow == m_row.id && hasFocus())
            painter.fillRect(box, startupColor(WorkspaceTheme::Token::hover));
        if (m_row.failure)
            painter.fillRect(QRectF(0, 0, 3, box.height()), startupColor(WorkspaceTheme::Token::bad));
        const QColor label = startupColor(WorkspaceTheme::Token::text3);
        const QRectF handle = handleBox();
        const QRectF glyph(handle.left() + (handle.width() - 11) / 2, (box.height() - 11) / 2, 11, 11);
        if (m_row.inherited())
            SymbolImage::paint(painter, u"lock"_s, glyph, label);
        else if (m_row.draggable())
            SymbolImage::paint(painter, u"line.3.horizontal"_s, glyph, label);

        const QFont numberFont = WorkspaceFont::font(11.5);
        painter.setFont(numberFont);
        painter.setPen(label);
        const QRectF number(handle.right() + startupGap, 0, startupNumber, box.height());
        painter.drawText(number, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_row.number));

        // The command takes what the tag, the run-as control and the actions leave.
        const qreal right = (m_trailing ? m_trailing->x() : box.width() - startupPad) - startupGap;
        // Without a tag the command runs up to here. With one it ends a gap before the tag: if the
        // run-as control starts at 400, right is 392, a tag 50 wide starts at 342 and the command
        // ends at 334.
        qreal end = right;
        if (const std::optional<QString> tag = m_row.tag()) {
            const QFont tagFont = WorkspaceFont::mono(10.5);
            const qreal width = QFontMetricsF(tagFont).horizontalAdvance(*tag);
            painter.setFont(tagFont);
            painter.setPen(startupColor(startupTone(m_row.tone())));
            // The rectangle is one point wider than the measured text, which leaves room for
            // rounding at the last glyph.
            painter.drawText(QRectF(right - width, 0, width + 1, box.height()), Qt::AlignVCenter, *tag);
            end = right - width - startupGap;
        }
        QFont commandFont = WorkspaceFont::mono(12.5);
        commandFont.setStrikeOut(m_row.removed);
        QString shown = m_row.command;
        // Pairs are folded to a single newline first; otherwise the carriage return would stay in
        // the text in front of the mark. This works on a copy, and the command of the row keeps
        // its breaks.
        shown.replace(u"\r\n"_s, u"\n"_s);
        shown.replace(u'\n', u" \u23CE "_s);
        // In a narrow line the tag and the controls can leave less than nothing for the command;
        // the width then stops at 0 instead of turning negative.
        const QRectF command(number.right() + startupGap, 0, std::max<qreal>(0, end - number.right() - startupGap),
            box.height());
        painter.setFont(commandFont);
        painter.setPen(startupColor(m_row.removed ? WorkspaceTheme::Token::text3 : WorkspaceTheme::Token::ink));
        painter.drawText(command, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(commandFont).elidedText(shown, Qt::ElideRight, command.width()));
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        m_list->m_focusedRow = m_row.id;
        update();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        // Cleared only while it still names this row. moveByKey stores the id of the moved row
        // before it shifts the focus, and the focus-out of another line must not wipe that out.
        if (m_list->m_focusedRow == m_row.id)
            m_list->m_focusedRow.reset();
        update();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
        if (arrow && (event->modifiers() & Qt::AltModifier) && m_row.draggable()) {
            // The list rebuilds this line's block; the move is run once this event is done.
            const StartupRow row = m_row;
            // Up moves towards the start of the list and Down towards its end. The queued lambda
            // holds copies of the row and the step, because this line may have been replaced by
            // the time it runs.
            const int step = event->key() == Qt::Key_Up ? -1 : 1;
            QPointer<StartupCommandsList> list(m_list);
            event->accept();
            QMetaObject::invokeMethod(
                m_list, [list, row, step] { if (list) list->moveByKey(row, step); }, Qt::QueuedConnection);
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A press counts as the start of a drag only on the handle of a draggable row. A press
        // elsewhere clears the point, so later moves of the mouse do nothing.
        m_press = handleBox().contains(event->position()) && m_row.draggable() ? std::optional(event->position())
                                                                               : std::nullopt;
        QWidget::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The distance is the sum of both axes: with a threshold of 10, a move by 4 and 5 is still
        // a click, and one by 6 and 4 starts the drag.
        if (!m_press || (event->position() - *m_press).manhattanLength() < QApplication::startDragDistance())
            return;
        // Dropped before the drag begins, so further move events cannot start a second one from
        // the same press.
        m_press.reset();
        QPointer<StartupCommandsList> list(m_list);
        // Has to come before exec: the blocks ask the list which row is being dragged as soon as
        // the pointer enters one of them.
        list->setDragging(m_row.id);
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        // The blocks only check that the drag carries text; which row moves is taken from
        // m_dragging and not read back from here.
        data->setText(m_row.id);
        drag->setMimeData(data);
        // Returns once the drag has ended, and events handled in the meantime may replace this
        // line or destroy the list. The code after it therefore uses the guarded local pointer and
        // no member of the line.
        drag->exec(Qt::MoveAction);
        // A drag that ends anywhere, on the list or not, is over.
        if (list) {
            list->m_dropTarget.reset();
            list->setDragging(std::nullopt);
        }
    }

private:
    StartupCommandsList *m_list;
    StartupRow m_row;
    std::optional<QPointF> m_press;
    QWidget *m_trailing = nullptr;
};

// One row with its notices, the dashed line under it and, while a drag hovers, the drop
// line at the edge the row would land by. The whole block takes plain-text drops.
class StartupCommandsList::Block final : public QWidget
{
public:
    Block(StartupCommandsList *list, StartupBlockKey key, QWidget *parent)
        : QWidget(parent)
        , m_list(list)
        , m_key(std::move(key))
    {
        KitIdentity::set(*this, u"startup-row-"_s + m_key.row.id, m_key.row.command);
        setAcceptDrops(true);
        m_column = new QVBoxLayout(this);
        // The bottom margin keeps the children off the last point of the block, where paintEvent
        // draws the dashed line; they would cover it otherwise.
        m_column->setContentsMargins(0, 0, 0, 1);
        m_column->setSpacing(0);
        // The mark is a child outside the column layout, so it takes no room in the row. placeMark
        // gives it its geometry.
        m_mark = new StartupDropMark(this);
        m_mark->hide();
    }

    [[nodiscard]] const StartupBlockKey &key() const { return m_key; }
    [[nodiscard]] QVBoxLayout *column() const { return m_column; }

    void setDrop(std::optional<Qt::Edge> edge)
    {
        if (m_drop == edge)
            return;
        m_drop = edge;
        placeMark();
    }

    // Puts the 6-point mark at the top or bottom edge: in a block 41 high the bottom edge means y
    // 35. It is raised each time because the children that buildBlock adds come after it and would
    // otherwise lie on top.
    void placeMark()
    {
        if (!m_drop) {
            m_mark->hide();
            return;
        }
        m_mark->setGeometry(0, *m_drop == Qt::TopEdge ? 0 : height() - 6, width(), 6);
        m_mark->raise();
        m_mark->show();
    }
    [[nodiscard]] std::optional<Qt::Edge> drop() const { return m_drop; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QPen dashed(startupColor(WorkspaceTheme::Token::line), 1);
        dashed.setDashPattern({ 3, 3 });
        // The default square cap would lengthen each dash by half the pen width at both ends and
        // eat into the gaps; with a flat cap, 3 on and 3 off are drawn as given.
        dashed.setCapStyle(Qt::FlatCap);
        painter.setPen(dashed);
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // No layout moves the mark, so a new width or height has to be applied by hand while a
        // drag hovers.
        placeMark();
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // A StartupDrop is made afresh for each event and thrown away; what must last between
        // events, the dragged row and the target, lives in the list and is reached through the
        // accessors from dropFor.
        StartupDrop drop = m_list->dropFor(m_key.row);
        // The check comes before dropEntered, so a row that refuses the drag is not entered as its
        // target.
        if (event->mimeData()->hasText() && drop.validateDrop()) {
            drop.dropEntered();
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (m_list->dropFor(m_key.row).dropUpdated())
            event->acceptProposedAction();
        else
            event->ignore();
    }

    void dragLeaveEvent(QDragLeaveEvent *) override { m_list->dropFor(m_key.row).dropExited(); }

    void dropEvent(QDropEvent *event) override
    {
        StartupDrop drop = m_list->dropFor(m_key.row);
        if (drop.performDrop())
            event->acceptProposedAction();
        else
            event->ignore();
    }

private:
    StartupCommandsList *m_list;
    StartupBlockKey m_key;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_mark = nullptr;
    std::optional<Qt::Edge> m_drop;
};

StartupCommandsList::StartupCommandsList(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"startup"_s);
    auto *title = new MonoLabel(MonoLabel::Props { .text = StartupCopy::title.toString() }, this);

    // The help: the intro for a profile, then a grid of labelled lines.
    m_intro = startupWords({ { StartupCopy::profileIntro.toString(), WorkspaceFont::font(12) } },
        WorkspaceTheme::Token::secondary, this);
    m_helpGrid = new QWidget(this);
    auto *grid = new QGridLayout(m_helpGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    const QFont plain = WorkspaceFont::font(12);
    // Built empty because its words depend on the network setting of the draft; refreshHelp fills
    // it on each refresh.
    m_limits = startupWords({}, WorkspaceTheme::Token::secondary, m_helpGrid);
    const QList<std::tuple<QString, QWidget *, bool>> help {
        { u"When"_s, startupWords({ { StartupCopy::when.toString(), plain } }, WorkspaceTheme::Token::secondary, m_helpGrid),
            true },
        { u"Agent"_s, startupWords(startupCoded(StartupCopy::agentHelpParts), WorkspaceTheme::Token::secondary, m_helpGrid),
            false },
        { u"Root"_s, startupWords(startupCoded(StartupCopy::rootHelpParts), WorkspaceTheme::Token::secondary, m_helpGrid),
            false },
        { u"Limits"_s, m_limits, false },
        { u"Terminal"_s,
            startupWords({ { StartupCopy::terminal.toString() + u' ', plain },
                             { StartupCopy::terminalCommand.toString(), WorkspaceFont::mono(11.5), WorkspaceTheme::Token::ink },
                             { u' ' + StartupCopy::terminalAfter.toString(), plain } },
                WorkspaceTheme::Token::secondary, m_helpGrid),
            true },
    };
    int line = 0;
    for (const auto &[label, text, agentOnly] : help) {
        auto *mono = new MonoLabel(MonoLabel::Props { .text = label }, m_helpGrid);
        grid->addWidget(mono, line, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(text, line, 1);
        // Label and text are collected as a pair, so that refreshHelp hides both cells of a line
        // outside agent mode.
        if (agentOnly)
            m_agentOnlyHelp << mono << text;
        ++line;
    }

    // The box: the inherited group, the own group, the add row.
    m_box = new Frame({ .fill = WorkspaceTheme::Token::surface, .stroke = WorkspaceTheme::Token::line }, this);
    m_boxColumn = new QVBoxLayout(m_box);
    // One point on each side keeps the rows off the outline, which the box paints beneath its
    // children.
    m_boxColumn->setContentsMargins(1, 1, 1, 1);
    m_boxColumn->setSpacing(0);

    // Makes a header band and hands its two text widgets back through the reference parameters, so
    // that refreshRows can change the words without building the band again.
    const auto header = [this](KitWrapText *&titleOut, KitWrapText *&trailOut, QWidget *extra) {
        auto *band = new Frame({ .fill = WorkspaceTheme::Token::surfaceHead, .radius = 0, .bottomRule = true }, m_box);
        band->setFixedHeight(30);
        titleOut = startupWords({}, WorkspaceTheme::Token::text3, band);
        trailOut = startupWords({}, WorkspaceTheme::Token::text3, band);
        using namespace KitLayout;
        Box { .orientation = Qt::Horizontal,
            .items = { Aligned { titleOut, Qt::AlignVCenter }, Stretch {}, Space { 8 }, Aligned { trailOut, Qt::AlignVCenter } },
            .spacing = 6,
            .margins = { startupPad, 0, startupPad, 0 } }
            .attachTo(band);
        // Has to follow attachTo, which gives the band its layout. Adding the widget also makes it
        // a child of the band, although the button was created under the box.
        if (extra)
            band->layout()->addWidget(extra);
        return band;
    };
    auto *open = new OutlineButton({ .title = StartupCopy::open.toString(),
                                       .small = true,
                                       .action =
                                           [this] {
                                               // Both the callback and the profile id are read at
                                               // the moment of the click, so the button follows
                                               // later props and a change of the inherited profile
                                               // without being rebuilt.
                                               if (m_props.openProfile && !m_inheritedProfileID.isEmpty())
                                                   m_props.openProfile(m_inheritedProfileID);
                                           } },
        m_box);
    KitIdentity::setIdentifier(*open, u"startup-open-profile"_s);
    m_openButton = open;
    m_inheritedHeader = header(m_inheritedTitle, m_inheritedTrail, open);
    KitIdentity::setIdentifier(*m_inheritedHeader, u"startup-inherited"_s);
    m_ownHeader = header(m_ownTitle, m_ownTrail, nullptr);
    KitIdentity::setIdentifier(*m_ownHeader, u"startup-own"_s);

    // The add row.
    m_addRow = new Frame({ .fill = WorkspaceTheme::Token::surfaceHead, .radius = 0 }, m_box);
    auto *fieldFrame = new Frame({ .fill = WorkspaceTheme::Token::surface, .stroke = WorkspaceTheme::Token::lineStrong }, m_addRow);
    fieldFrame->setFixedHeight(30);
    m_addField = new QLineEdit(fieldFrame);
    m_addField->setFrame(false);
    m_addField->setFont(WorkspaceFont::mono(12.5));
    m_addField->setPlaceholderText(StartupCopy::placeholder.toString());
    KitText::follow(*m_addField, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_addField, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    // A transparent base lets the fill of the surrounding frame show through the field.
    KitText::follow(*m_addField, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitIdentity::set(*m_addField, u"startup-add-field"_s, StartupCopy::placeholder.toString());
    {
        auto *inside = new QHBoxLayout(fieldFrame);
        inside->setContentsMargins(10, 0, 10, 0);
        inside->addWidget(m_addField);
    }
    // textEdited is emitted for typing but not for setText or clear, so setAdding and add update
    // m_adding and the add row themselves.
    connect(m_addField, &QLineEdit::textEdited, this, [this, fieldFrame](const QString &text) {
        m_adding = text;
        fieldFrame->setLook({ .fill = WorkspaceTheme::Token::surface,
            .stroke = text.isEmpty() ? WorkspaceTheme::Token::lineStrong : WorkspaceTheme::Token::focus });
        refreshAddRow();
    });
    // Return also works while the Add button is disabled; add() asks the draft itself and gives up
    // when the command is refused.
    connect(m_addField, &QLineEdit::returnPressed, this, [this] { add(); });
    m_addRunAs = new RunAsControl({ .choose = [this](const StartupRunAs &runAs) { chooseAddRunAs(runAs); } }, m_addRow);
    KitIdentity::setIdentifier(*m_addRunAs, u"startup-add-run-as"_s);
    m_addButton = new KitButton({ .title = u"Add"_s, .style = KitButton::Style::outline, .size = KitButton::Size::sm,
                                    .action = [this] { add(); } },
        m_addRow);
    KitIdentity::setIdentifier(*m_addButton, u"startup-add"_s);
    m_addHint = startupWords({ { StartupCopy::agentHintParts[0].toString(), plain },
                                 { StartupCopy::agentHintParts[1].toString(), WorkspaceFont::font(12, QFont::Bold),
                                     WorkspaceTheme::Token::ink },
                                 { StartupCopy::agentHintParts[2].toString(), plain } },
        WorkspaceTheme::Token::secondary, m_addRow);
    // A lasting holder with an empty layout: refreshAddRow swaps the notice inside it, and the
    // layout around it stays as it is.
    auto *problemHolder = new QWidget(m_addRow);
    new QVBoxLayout(problemHolder);
    problemHolder->layout()->setContentsMargins(0, 0, 0, 0);
    m_addProblem = problemHolder;
    {
        using namespace KitLayout;
        Box { .orientation = Qt::Vertical,
            .items = { Row({ Aligned { fieldFrame, Qt::AlignVCenter, 1 }, Aligned { m_addRunAs, Qt::AlignVCenter },
                               Aligned { m_addButton, Qt::AlignVCenter } },
                           10),
                m_addHint, m_addProblem },
            .spacing = 8,
            .margins = { startupPad, startupPad, startupPad, startupPad } }
            .attachTo(m_addRow);
    }

    {
        using namespace KitLayout;
        Column({ title, m_intro, m_helpGrid, m_box }, 10).attachTo(this);
    }
    // Comes last because it touches the widgets made above. It also places the add row in the
    // column of the box, which is still empty at this point.
    refresh();
}

StartupCommandsList::~StartupCommandsList() = default;

// The text in the add field and the open editor live in members outside the props, so they survive
// this call. If the edited row itself has changed, its editor is built anew from m_editText.
void StartupCommandsList::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

// Binds a row to three pairs of accessors: the draft, the dragged row and the drop target. Writing
// the draft here does not refresh the rows; that follows when the drop sets the dragged row or the
// target.
StartupDrop StartupCommandsList::dropFor(const StartupRow &row)
{
    return StartupDrop(row,
        { m_props.draft.get,
            [this](const ProfileDraft &draft) {
                m_props.draft.write(draft);
                if (m_props.edited)
                    m_props.edited();
            } },
        { [this] { return m_dragging; }, [this](const RowID &id) { setDragging(id); } },
        { [this] { return m_dropTarget; },
            [this](const RowID &id) {
                m_dropTarget = id;
                // After a drop the rows are read again on the next turn: the event being
                // handled belongs to one of them.
                QMetaObject::invokeMethod(this, &StartupCommandsList::refresh, Qt::QueuedConnection);
                // The immediate pass moves the drop line to its new row while the drag is still
                // under way.
                refreshRows(m_props.draft.value());
            } });
}

// Tells on which side of the row under the pointer the dragged one would land. Moving down it
// lands below, moving up above: own row 0 over row 2 gives the bottom edge, row 2 over row 0 the
// top edge. Without a drag, for an unknown id or for a row with no index of its own, the answer is
// the top edge.
Qt::Edge StartupCommandsList::dropEdge(const QList<StartupRow> &rows, const RowID &dragging, const StartupRow &row)
{
    if (!dragging)
        return Qt::TopEdge;
    const auto dragged = std::find_if(rows.cbegin(), rows.cend(), [&](const StartupRow &r) { return r.id == *dragging; });
    if (dragged == rows.cend())
        return Qt::TopEdge;
    if (dragged->ownIndex && row.ownIndex && *dragged->ownIndex < *row.ownIndex)
        return Qt::BottomEdge;
    return Qt::TopEdge;
}

// The common path for edits made in a row. The edit works on a copy, so the stored draft changes
// in one step with write, and edited is called after it so that the callback finds the new draft
// in place.
void StartupCommandsList::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    if (m_props.edited)
        m_props.edited();
    // The change may come from a button inside a row that the refresh replaces: it runs now
    // and the replaced block goes on the next turn.
    refresh();
}

// Ending a drag also clears the drop target, which removes a drop line left on a row. Only the
// rows are refreshed, since neither the help nor the add row depends on a drag.
void StartupCommandsList::setDragging(RowID id)
{
    m_dragging = std::move(id);
    if (!m_dragging)
        m_dropTarget.reset();
    refreshRows(m_props.draft.value());
}

void StartupCommandsList::setOutputHidden(bool hidden)
{
    m_outputHidden = hidden;
    refresh();
}

void StartupCommandsList::setAdding(const QString &text)
{
    m_adding = text;
    m_addField->setText(text);
    refreshAddRow();
}

// Until a segment is clicked, the value follows the text and may change with each key typed. After
// a click the choice stands, whatever is typed, until a command has been added.
StartupRunAs StartupCommandsList::effectiveRunAs() const
{
    return m_addTouched ? m_addRunAsValue : StartupRules::suggestedRunAs(m_adding);
}

void StartupCommandsList::chooseAddRunAs(const StartupRunAs &runAs)
{
    m_addRunAsValue = runAs;
    m_addTouched = true;
    refreshAddRow();
}

std::optional<StartupProblem> StartupCommandsList::addProblem() const
{
    return m_props.draft.value().startupProblem(m_adding, effectiveRunAs());
}

bool StartupCommandsList::add()
{
    ProfileDraft draft = m_props.draft.value();
    // A refusal returns before write, so the stored draft, the typed text and the chosen run-as
    // value stay as they were.
    if (!draft.addStartup(m_adding, effectiveRunAs()))
        return false;
    m_props.draft.write(draft);
    if (m_props.edited)
        m_props.edited();
    // Resets the whole add row for the next command. With m_addTouched off, the run-as value
    // follows the suggestion again instead of keeping the last choice.
    m_adding.clear();
    m_addTouched = false;
    m_addField->clear();
    refresh();
    return true;
}

// The text and the run-as value must be in place before refresh, because buildEditor reads them
// from the members. Setting m_editing alters the key of the row, which is what makes refreshRows
// swap its line for the editor. There is one set of these members, so opening a second row drops
// what was typed in the first.
void StartupCommandsList::edit(const StartupRow &row)
{
    m_editText = row.command;
    m_editRunAs = row.runAs;
    m_editing = row.id;
    refresh();
    if (m_editorText)
        m_editorText->setFocus();
}

// The draft is not touched: the typed text lives only in m_editText, which the next call of edit
// overwrites.
void StartupCommandsList::cancelEdit()
{
    m_editing.reset();
    refresh();
}

void StartupCommandsList::finishEdit()
{
    if (!m_editing)
        return;
    // The row is looked up again by its id, as the draft may have changed since the editor was
    // opened.
    const QList<StartupRow> rows = m_props.draft.value().startupRows(m_props.issues);
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [this](const StartupRow &r) { return r.id == *m_editing; });
    // Cleared after the search, which still needs the id, and before change, whose refresh then
    // builds the plain line instead of another editor.
    m_editing.reset();
    if (row != rows.cend()) {
        const StartupRow edited = *row;
        change([&](ProfileDraft &draft) { draft.editStartup(edited, m_editText, m_editRunAs); });
        return;
    }
    // The edited row no longer exists, so the typed text is dropped and just the editor closes.
    refresh();
}

bool StartupCommandsList::moveByKey(const StartupRow &row, int step)
{
    if (!row.ownIndex)
        return false;
    // The index the row should have after the move: 2 with a step of -1 gives 1. It has to be
    // worked out now, as the row passed in keeps its old index.
    const qsizetype target = *row.ownIndex + step;
    change([&](ProfileDraft &draft) { draft.moveStartup(row, step); });
    const QList<StartupRow> fresh = m_props.draft.value().startupRows();
    // Finds the moved row by its new position, so the focus follows even if its id is no longer
    // the old one. At the ends nothing matches, for example -1 when the first row goes up, and the
    // old id is used.
    const auto moved
        = std::find_if(fresh.cbegin(), fresh.cend(), [target](const StartupRow &r) { return r.ownIndex == target; });
    m_focusedRow = moved != fresh.cend() ? moved->id : row.id;
    // The refresh inside change has already filled m_blocks, so this is the block as it now
    // stands. A block holding the editor has no line by that name and takes no focus here.
    if (Block *block = m_blocks.value(*m_focusedRow)) {
        if (auto *line = block->findChild<QWidget *>(u"startup-line"_s))
            line->setFocus(Qt::OtherFocusReason);
        // The shift of focus runs the handlers of the lines, which write this member too; setting
        // it again makes the moved row the final value.
        m_focusedRow = block->key().row.id;
    }
    return true;
}

QList<QWidget *> StartupCommandsList::rowBlocks() const
{
    QList<QWidget *> out;
    for (Block *block : m_order)
        out.append(block);
    return out;
}

void StartupCommandsList::refresh()
{
    const ProfileDraft draft = m_props.draft.value();
    refreshHelp(draft);
    refreshRows(draft);
    refreshAddRow();
}

void StartupCommandsList::refreshHelp(const ProfileDraft &draft)
{
    const bool agent = m_props.mode == ProfileEditorMode::agent;
    // The intro and the agent-only lines exclude each other: agent mode shows the extra lines, and
    // a profile shows the intro.
    m_intro->setVisible(!agent);
    for (QWidget *piece : std::as_const(m_agentOnlyHelp))
        piece->setVisible(agent);
    startupSay(m_limits, { { NetworkSetting::limits(NetworkSetting::egress(draft)), WorkspaceFont::font(12) } },
        WorkspaceTheme::Token::secondary);
}

// Compares the rows of the draft with the blocks on screen and changes as little as it can. The
// order matters: words of the headers, then reuse or building of blocks, then the layout, then the
// drop line on the blocks that remain.
void StartupCommandsList::refreshRows(const ProfileDraft &draft)
{
    const QList<StartupRow> rows = draft.startupRows(m_props.issues);
    QList<StartupRow> inherited;
    QList<StartupRow> own;
    for (const StartupRow &row : rows)
        (row.inherited() ? inherited : own).append(row);
    const std::optional<PlatformDocument> document = draft.startupProfileDocument();
    const bool agent = m_props.mode == ProfileEditorMode::agent;

    // Inherited rows need the profile document as well, since their header names it; without the
    // document both the header and the rows are left out.
    const bool showsInherited = !inherited.isEmpty() && document.has_value();
    if (showsInherited) {
        m_inheritedProfileID = document->id();
        startupSay(m_inheritedTitle, { { StartupCopy::fromProfile(document->name()), WorkspaceFont::font(12.5, QFont::Medium) } },
            WorkspaceTheme::Token::text3);
        const QString trail = agent ? StartupCopy::runsFirst.toString() + u" \u00B7 "_s + StartupCopy::changeInProfile.toString()
                                    : StartupCopy::runsFirst.toString();
        startupSay(m_inheritedTrail, { { trail, WorkspaceFont::font(11) } }, WorkspaceTheme::Token::text3);
        m_openButton->setVisible(bool(m_props.openProfile));
    }
    // Inherited rows alone are enough to show the own header, which then stands above the add row
    // and marks where new commands go. With no rows at all the box holds just the add row.
    const bool showsOwn = !inherited.isEmpty() || !own.isEmpty();
    startupSay(m_ownTitle, { { StartupCopy::own(m_props.mode), WorkspaceFont::font(12.5, QFont::Medium) } },
        WorkspaceTheme::Token::text3);
    // The hint to drag appears only when at least one own row can really be moved.
    const bool anyDraggable = std::any_of(own.cbegin(), own.cend(), [](const StartupRow &r) { return r.draggable(); });
    startupSay(m_ownTrail, { { anyDraggable ? StartupCopy::dragToReorder.toString() : QString(), WorkspaceFont::font(11) } },
        WorkspaceTheme::Token::text3);

    QList<StartupRow> shown;
    if (showsInherited)
        shown += inherited;
    shown += own;
    QHash<QString, Block *> kept;
    QList<Block *> order;
    for (const StartupRow &row : std::as_const(shown)) {
        StartupBlockKey key { row, m_editing == row.id, m_outputHidden };
        // Taking a block out of the map marks it as still wanted; whatever is left in m_blocks
        // after the loop belongs to rows that are gone.
        Block *block = m_blocks.take(row.id);
        if (!block || !(block->key() == key)) {
            if (block) {
                // Deletion waits for the event loop, so the old block is hidden now; otherwise it
                // would show next to its replacement.
                block->hide();
                block->deleteLater();
            }
            block = buildBlock(row);
        }
        kept.insert(row.id, block);
        order.append(block);
    }
    for (Block *gone : std::as_const(m_blocks)) {
        // Not deleted at once: the refresh may come from a button inside the row.
        gone->hide();
        gone->deleteLater();
    }
    m_blocks = std::move(kept);

    QList<QWidget *> wanted;
    if (showsInherited)
        wanted.append(m_inheritedHeader);
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The own header goes in front of the first own row. With two inherited rows shown that is
        // index 2; with none shown it is index 0.
        if (showsOwn && i == (showsInherited ? inherited.size() : 0))
            wanted.append(m_ownHeader);
        wanted.append(order[i]);
    }
    // With no own rows the loop never reaches the index of the header, so it is appended here: two
    // inherited rows and none of its own give size 2 against 2. With an own row the size is
    // larger, and the header is not added twice.
    if (showsOwn && order.size() == (showsInherited ? inherited.size() : 0))
        wanted.append(m_ownHeader);
    wanted.append(m_addRow);
    QList<QWidget *> current;
    for (int i = 0; i < m_boxColumn->count(); ++i) {
        if (QWidget *widget = m_boxColumn->itemAt(i)->widget())
            current.append(widget);
    }
    // When the same widgets are wanted in the same order, the layout is left alone. Replaced
    // blocks are still in the column until they are deleted, but not in wanted, so they leave it
    // here.
    if (current != wanted) {
        for (QWidget *widget : std::as_const(current))
            m_boxColumn->removeWidget(widget);
        for (QWidget *widget : std::as_const(wanted)) {
            m_boxColumn->addWidget(widget);
            widget->show();
        }
    }
    // Taking a header out of the layout does not hide it: it remains a child of the box, so its
    // visibility is set separately.
    m_inheritedHeader->setVisible(showsInherited);
    m_ownHeader->setVisible(showsOwn);
    m_order = std::move(order);

    const QList<StartupRow> plain = draft.startupRows();
    for (Block *block : std::as_const(m_order)) {
        const StartupRow &row = block->key().row;
        // The dragged row gets no mark of its own when the pointer is over it. Blocks that are not
        // marked get an empty edge, which also clears a line left from the last target.
        const bool marked = m_dropTarget == row.id && m_dragging != row.id;
        block->setDrop(marked ? std::optional(dropEdge(plain, m_dragging, row)) : std::nullopt);
    }
}

StartupCommandsList::Block *StartupCommandsList::buildBlock(const StartupRow &row)
{
    ++m_blocksBuilt;
    auto *block = new Block(this, { row, m_editing == row.id, m_outputHidden }, m_box);
    // The editor takes the place of the line and its notices together, so a refusal or a failure
    // of the row is out of sight until editing ends.
    if (m_editing == row.id) {
        block->column()->addWidget(buildEditor(row, block));
        return block;
    }
    auto *line = new Line(this, row, block);
    auto *lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(startupPad, 0, startupPad, 0);
    lineRow->setSpacing(startupGap);
    // The stretch pushes the controls to the right. The handle, number, tag and command are
    // painted by Line on the free space to the left and are not widgets.
    lineRow->addStretch(1);
    // The control is locked on a row that cannot be dragged and dashed on an inherited one. The
    // callback keeps its own copy of the row, since the reference passed in ends with this call.
    auto *runAs = new RunAsControl({ .runAs = row.runAs,
                                       .locked = !row.draggable(),
                                       .dashed = row.inherited(),
                                       .choose =
                                           [this, row](const StartupRunAs &chosen) {
                                               change([&](ProfileDraft &draft) { draft.setStartupRunAs(row, chosen); });
                                           } },
        line);
    lineRow->addWidget(runAs, 0, Qt::AlignVCenter);
    // The run-as control is the leftmost widget of the line, so its x is where the painted tag and
    // command have to stop.
    line->setTrailing(runAs);
    QWidget *buttons = actions(row, line);
    // At least the actions' cell; wider where the words need it.
    buttons->setMinimumWidth(startupActions);
    // The minimum of 74 is wider than two icon buttons of 24 with 4 between them, which need 52,
    // so the run-as controls stay in one column in rows with one button or two.
    lineRow->addWidget(buttons, 0, Qt::AlignVCenter);
    block->column()->addWidget(line);

    // Wraps a notice in a holder that carries the left indent of 62, which keeps the line above at
    // the full width of the block.
    const auto under = [block](QWidget *box) {
        auto *holder = new QWidget(block);
        auto *inset = new QHBoxLayout(holder);
        inset->setContentsMargins(startupBoxIndent, 0, startupPad, startupPad);
        inset->addWidget(box);
        block->column()->addWidget(holder);
    };
    if (row.refusal) {
        under(refusalBox(*row.refusal,
            [this, row] { change([&](ProfileDraft &draft) { draft.setStartupRunAs(row, StartupRunAs::agent()); }); },
            block));
    }
    if (row.failure)
        under(failureBox(*row.failure, block));
    return block;
}

// Picks the buttons by the state of the row. An inherited one offers Remove, or Add back once
// removed; an own row that was removed offers Undo alone; any other own row gets Remove, with Edit
// before it when it is editable.
QWidget *StartupCommandsList::actions(const StartupRow &row, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addStretch(1);
    // The button stores its own copy of the edit and runs it through change, so the draft is
    // written and the rows are refreshed in the same way as for other edits.
    const auto outline = [&](const QString &title, std::function<void(ProfileDraft &)> edit) {
        auto *button = new OutlineButton({ .title = title, .small = true, .action = [this, edit] { change(edit); } }, holder);
        KitIdentity::setIdentifier(*button, u"startup-action"_s);
        line->addWidget(button);
    };
    if (row.inherited()) {
        if (row.removed)
            outline(u"Add back"_s, [row](ProfileDraft &draft) { draft.restoreStartup(row); });
        else
            outline(u"Remove"_s, [row](ProfileDraft &draft) { draft.removeStartup(row); });
        return holder;
    }
    if (row.removed) {
        outline(u"Undo"_s, [row](ProfileDraft &draft) { draft.restoreStartup(row); });
        return holder;
    }
    if (row.editable()) {
        auto *editButton = new KitIconButton(
            { .glyph = KitGlyph::edit, .glyphSize = 13, .size = 24, .label = u"Edit"_s, .action = [this, row] { edit(row); } },
            holder);
        editButton->setToolTip(u"Edit"_s);
        KitIdentity::set(*editButton, u"startup-edit"_s, u"Edit"_s);
        line->addWidget(editButton);
    }
    auto *remove = new KitIconButton({ .glyph = KitGlyph::x,
                                         .glyphSize = 13,
                                         .size = 24,
                                         .label = u"Remove"_s,
                                         .action =
                                             [this, row] { change([&](ProfileDraft &draft) { draft.removeStartup(row); }); } },
        holder);
    remove->setToolTip(u"Remove"_s);
    KitIdentity::set(*remove, u"startup-remove"_s, u"Remove"_s);
    line->addWidget(remove);
    return holder;
}

QWidget *StartupCommandsList::refusalBox(const QString &path, std::function<void()> runAsAgent, QWidget *parent)
{
    auto *box = new Frame({ .fill = WorkspaceTheme::Token::badBG, .stroke = WorkspaceTheme::Token::badLine }, parent);
    KitIdentity::setIdentifier(*box, u"startup-refusal"_s);
    auto *dot = new Frame({ .fill = WorkspaceTheme::Token::bad, .radius = 3.5 }, box);
    dot->setFixedSize(7, 7);
    // The sentence from refusalRest has to begin with the path. That many characters are cut off,
    // because the path is set as a run of its own in the mono font just before the rest.
    const QString rest = StartupCopy::refusalRest(path).sliced(path.size());
    auto *words = startupWords({ { StartupCopy::refusalLead.toString(), WorkspaceFont::font(12.5, QFont::Bold), WorkspaceTheme::Token::bad },
                                   { u" "_s, WorkspaceFont::font(12.5) },
                                   { path, WorkspaceFont::mono(11.5) },
                                   { rest, WorkspaceFont::font(12.5) } },
        WorkspaceTheme::Token::ink, box);
    auto *button = new OutlineButton({ .title = StartupCopy::runAsAgent.toString(), .small = true, .action = std::move(runAsAgent) }, box);
    KitIdentity::setIdentifier(*button, u"startup-run-as-agent"_s);
    using namespace KitLayout;
    // The 5 points above the dot bring it down to the first line of the words, and the stretch
    // below keeps it there when they wrap over several lines.
    Box { .orientation = Qt::Horizontal,
        .items = { Column({ Space { 5 }, dot, Stretch {} }), Aligned { words, Qt::AlignTop, 1 }, Aligned { button, Qt::AlignTop } },
        .spacing = 10,
        .margins = { startupPad, startupPad, startupPad, startupPad } }
        .attachTo(box);
    return box;
}

QWidget *StartupCommandsList::failureBox(const StartupFailure &failure, QWidget *parent)
{
    auto *box = new Frame({ .fill = WorkspaceTheme::Token::surface, .stroke = WorkspaceTheme::Token::badLine }, parent);
    KitIdentity::setIdentifier(*box, u"startup-failure"_s);
    auto *head = new Frame({ .fill = WorkspaceTheme::Token::badBG, .radius = 0 }, box);
    head->setFixedHeight(34);
    auto *line = startupWords({ { failure.line, WorkspaceFont::font(12.5) } }, WorkspaceTheme::Token::bad, head);
    QList<KitLayout::Item> headItems { KitLayout::Aligned { line, Qt::AlignVCenter, 1 }, KitLayout::Space { 8 } };
    if (failure.output) {
        auto *toggle = new QPushButton(head);
        toggle->setFlat(true);
        toggle->setText((m_outputHidden ? StartupCopy::showOutput : StartupCopy::hideOutput).toString());
        toggle->setFont(WorkspaceFont::font(12.5, QFont::Medium));
        KitText::follow(*toggle, QPalette::ButtonText, &WorkspaceTheme::accent);
        KitIdentity::setIdentifier(*toggle, u"startup-output-toggle"_s);
        // The toggle sits inside a block that the new setting replaces, so the switch waits until
        // the click has been handled. The flag is read in the queued call, not at the time of
        // building.
        connect(toggle, &QPushButton::clicked, this, [this] {
            QMetaObject::invokeMethod(this, [this] { setOutputHidden(!m_outputHidden); }, Qt::QueuedConnection);
        });
        headItems.append(KitLayout::Aligned { toggle, Qt::AlignVCenter });
    }
    {
        using namespace KitLayout;
        Box { .orientation = Qt::Horizontal, .items = { headItems.begin(), headItems.end() }, .margins = { startupPad, 0, startupPad, 0 } }
            .attachTo(head);
    }
    QList<KitLayout::Item> items { head };
    // Hidden output is not built at all. Since the flag is part of the block key, showing it again
    // goes through a new block.
    if (failure.output && !m_outputHidden) {
        auto *code = new Frame({ .fill = WorkspaceTheme::Token::codeBG, .radius = 0 }, box);
        QLabel *output = KitText::label(*failure.output, WorkspaceFont::mono(11.5), &WorkspaceTheme::codeFG, code);
        output->setWordWrap(true);
        output->setTextInteractionFlags(Qt::TextSelectableByMouse);
        KitIdentity::setIdentifier(*output, u"startup-output"_s);
        auto *inside = new QVBoxLayout(code);
        inside->setContentsMargins(startupPad, startupPad, startupPad, startupPad);
        inside->addWidget(output);
        items.append(code);
    }
    using namespace KitLayout;
    Box { .orientation = Qt::Vertical, .items = { items.begin(), items.end() }, .margins = { 1, 1, 1, 1 } }.attachTo(box);
    return box;
}

// Answers a widget for a problem worth words and null otherwise, so callers have to check. An
// empty command falls through to null: it blocks adding without a notice. The callback is used
// just for a refusal, whose button runs it.
QWidget *StartupCommandsList::problemLine(
    const std::optional<StartupProblem> &problem, std::function<void()> runAsAgent, QWidget *parent)
{
    if (!problem)
        return nullptr;
    if (const auto *duplicate = std::get_if<StartupProblem::Duplicate>(&problem->value)) {
        auto *words = startupWords({ { StartupCopy::duplicate(duplicate->number), WorkspaceFont::font(12) } },
            WorkspaceTheme::Token::bad, parent);
        KitIdentity::setIdentifier(*words, u"startup-duplicate"_s);
        return words;
    }
    if (const auto *refused = std::get_if<StartupProblem::Refused>(&problem->value))
        return refusalBox(refused->file, std::move(runAsAgent), parent);
    return nullptr;
}

void StartupCommandsList::refreshAddRow()
{
    const StartupRunAs effective = effectiveRunAs();
    const std::optional<StartupProblem> problem = addProblem();
    // The props are replaced as a whole, so the callback has to be carried over; leaving it out
    // would keep the look but make the segments do nothing.
    m_addRunAs->setProps({ .runAs = effective, .choose = m_addRunAs->props().choose });
    KitButton::Props button = m_addButton->props();
    button.style = problem ? KitButton::Style::outline : KitButton::Style::ink;
    if (button.style != m_addButton->props().style)
        m_addButton->setProps(button);
    m_addButton->setEnabled(!problem);
    // An empty field counts as quiet here although it is a problem for the Add button.
    const bool quiet = !problem || std::holds_alternative<StartupProblem::Empty>(problem->value);
    // The hint explains a value the list picked by itself, so it needs typed text, agent as the
    // suggestion and no click on the control yet. It gives way to a duplicate or refusal notice.
    m_addHint->setVisible(quiet && !m_addTouched && effective.isAgent() && !m_adding.isEmpty());
    // The problem line is built again only when the problem itself changed.
    if (!m_addProblemBuilt || problem != m_shownAddProblem) {
        // The flag forces the first pass: with no problem then, the stored and the new value would
        // be equal and the empty holder would never be hidden.
        m_addProblemBuilt = true;
        m_shownAddProblem = problem;
        QLayout *holder = m_addProblem->layout();
        // takeAt hands over the layout item, which is deleted at once, but not its widget. That
        // one is deleted later, because the button being clicked may be inside it.
        while (QLayoutItem *item = holder->takeAt(0)) {
            if (QWidget *old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        // The button of a refusal picks agent for the new command, which leads back into
        // refreshAddRow; the notice changes if the problem does.
        QWidget *line = problemLine(problem, [this] { chooseAddRunAs(StartupRunAs::agent()); }, m_addProblem);
        if (line)
            holder->addWidget(line);
        m_addProblem->setVisible(line != nullptr);
    }
}

// Fills the editor members of the list, such as m_editorText, m_editorRunAs and m_done, which
// exist once because one row is edited at a time. The text and run-as value come from m_editText
// and m_editRunAs and not from the row, so a rebuild in the middle of editing keeps what was
// typed.
QWidget *StartupCommandsList::buildEditor(const StartupRow &row, QWidget *parent)
{
    auto *editorBox = new Frame({ .fill = WorkspaceTheme::Token::accentTint, .radius = 0 }, parent);
    KitIdentity::setIdentifier(*editorBox, u"startup-editor"_s);
    auto *label = new MonoLabel(MonoLabel::Props { .text = StartupCopy::editing(row.number), .color = WorkspaceTheme::Token::accent },
        editorBox);
    auto *textFrame = new Frame({ .fill = WorkspaceTheme::Token::surface, .stroke = WorkspaceTheme::Token::focus }, editorBox);
    m_editorText = new QPlainTextEdit(textFrame);
    m_editorText->setFrameShape(QFrame::NoFrame);
    m_editorText->setFont(WorkspaceFont::mono(12.5));
    // Set before textChanged is connected, so filling the text does not call refreshEditorProblem
    // while the button and the holder it needs are still to be built.
    m_editorText->setPlainText(m_editText);
    m_editorText->setTabChangesFocus(true);
    KitText::follow(*m_editorText, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_editorText, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitIdentity::set(*m_editorText, u"startup-editor-text"_s, StartupCopy::editing(row.number));
    const int lines = std::max(1, int(m_editText.count(u'\n')) + 1);
    // The height fits the text at the time of building, within limits. With a line spacing of 15,
    // one line gives 27 and is raised to 54, three lines give 57, and twelve give 192 and are cut
    // to 160. The 12 added covers the margins of 6 above and below the text.
    const int height = std::clamp(int(std::ceil(lines * QFontMetricsF(WorkspaceFont::mono(12.5)).lineSpacing())) + 12, 54, 160);
    textFrame->setFixedHeight(height);
    {
        auto *inside = new QVBoxLayout(textFrame);
        inside->setContentsMargins(6, 6, 6, 6);
        inside->addWidget(m_editorText);
    }
    connect(m_editorText, &QPlainTextEdit::textChanged, this, [this] {
        m_editText = m_editorText->toPlainText();
        refreshEditorProblem();
    });
    auto *runAsWords = startupWords({ { StartupCopy::runAs.toString(), WorkspaceFont::font(12.5) } }, WorkspaceTheme::Token::ink, editorBox);
    m_editorRunAs = new RunAsControl({ .runAs = m_editRunAs,
                                         .locked = row.isPackage(),
                                         .choose =
                                             [this](const StartupRunAs &chosen) {
                                                 m_editRunAs = chosen;
                                                 refreshEditorProblem();
                                             } },
        editorBox);
    auto *note = startupWords({ { StartupCopy::editNote.toString(), WorkspaceFont::font(12) } }, WorkspaceTheme::Token::secondary, editorBox);
    // Cancel and Done sit in the block that closing the editor replaces, so both queue their work
    // until the click is over.
    auto *cancel = new KitButton({ .title = u"Cancel"_s, .style = KitButton::Style::ghost, .size = KitButton::Size::sm,
                                     .action = [this] { QMetaObject::invokeMethod(this, &StartupCommandsList::cancelEdit, Qt::QueuedConnection); } },
        editorBox);
    KitIdentity::setIdentifier(*cancel, u"startup-editor-cancel"_s);
    m_done = new KitButton({ .title = u"Done"_s, .style = KitButton::Style::ink, .size = KitButton::Size::sm,
                               .action = [this] { QMetaObject::invokeMethod(this, &StartupCommandsList::finishEdit, Qt::QueuedConnection); } },
        editorBox);
    KitIdentity::setIdentifier(*m_done, u"startup-editor-done"_s);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), editorBox);
    // Limits the key to the editor and the widgets inside it, so Escape keeps its usual meaning in
    // the rest of the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { QMetaObject::invokeMethod(this, &StartupCommandsList::cancelEdit, Qt::QueuedConnection); });
    // Return and the Enter of the number pad are different keys to Qt, so each gets its own
    // shortcut.
    for (const QKeySequence &keys : { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) }) {
        auto *done = new QShortcut(keys, editorBox);
        done->setContext(Qt::WidgetWithChildrenShortcut);
        connect(done, &QShortcut::activated, this, [this] {
            // A shortcut does not go through the button, so it has to respect the disabled state
            // itself; otherwise a blocked command could be finished from the keyboard.
            if (m_done && m_done->isEnabled())
                QMetaObject::invokeMethod(this, &StartupCommandsList::finishEdit, Qt::QueuedConnection);
        });
    }
    m_editorProblem = new QWidget(editorBox);
    m_editorColumn = new QVBoxLayout(m_editorProblem);
    m_editorColumn->setContentsMargins(0, 0, 0, 0);
    {
        using namespace KitLayout;
        Box { .orientation = Qt::Vertical,
            .items = { label, textFrame,
                Row({ Aligned { runAsWords, Qt::AlignVCenter }, Aligned { m_editorRunAs, Qt::AlignVCenter },
                        Aligned { note, Qt::AlignVCenter, 1 }, Space { 8 }, Aligned { cancel, Qt::AlignVCenter },
                        Aligned { m_done, Qt::AlignVCenter } },
                    10),
                m_editorProblem },
            .spacing = 8,
            .margins = { startupPad, startupPad, startupPad, startupPad } }
            .attachTo(editorBox);
    }
    // The first check waits for the next turn, when the refresh that is building this block has
    // finished. If the editor has been closed by then, the check finds no edited row and returns.
    QMetaObject::invokeMethod(this, &StartupCommandsList::refreshEditorProblem, Qt::QueuedConnection);
    return editorBox;
}

// Brings the editor in line with the text and run-as value held in the list: the Done button, the
// chosen segment and the notice. It runs after each change of either and writes nothing to the
// draft.
void StartupCommandsList::refreshEditorProblem()
{
    if (!m_editing || !m_done || !m_editorProblem)
        return;
    const ProfileDraft draft = m_props.draft.value();
    const QList<StartupRow> rows = draft.startupRows();
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [this](const StartupRow &r) { return r.id == *m_editing; });
    // The edited row goes along with the question, or null if it has vanished from the draft. The
    // pointer refers into rows, which has to outlive the call.
    const std::optional<StartupProblem> problem
        = draft.startupProblem(m_editText, m_editRunAs, row != rows.cend() ? &*row : nullptr);
    // Only a duplicate or a refusal disables Done. Other problems, an empty text among them, leave
    // it enabled, and editStartup then decides what becomes of the text.
    const bool blocked = problem
        && (std::holds_alternative<StartupProblem::Duplicate>(problem->value)
            || std::holds_alternative<StartupProblem::Refused>(problem->value));
    m_done->setEnabled(!blocked);
    m_editorRunAs->setProps({ .runAs = m_editRunAs, .locked = m_editorRunAs->props().locked, .choose = m_editorRunAs->props().choose });
    // Unlike in the add row, the notice is built again on each call, even when the problem is the
    // same.
    while (QLayoutItem *item = m_editorColumn->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // The refusal button changes the value held for the edit and not the draft, so Cancel still
    // undoes it. Its callback clears the box that contains the button, which is why old widgets
    // above are deleted later.
    if (QWidget *line = problemLine(problem, [this] {
            m_editRunAs = StartupRunAs::agent();
            refreshEditorProblem();
        }, m_editorProblem))
        m_editorColumn->addWidget(line);
}

} // namespace quenby
