/*
 * Lays out the row above the files: the mode pills, the range button, the find field, the folder
 * or download controls, and the close button. Clicks and typing only change the model or its
 * session; their signals then run refresh(), which copies that state back into the widgets and
 * opens or removes the range popover through refreshPopover(). The controls that depend on the
 * place are rebuilt separately by refreshPlace(), and this has to come before refresh(), which
 * sets whether the download button is enabled. fitRow() recomputes the row's least width whenever
 * pieces appear, vanish or change size.
 */
#include "Shell/AgentFiles/FilesBar.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Files/FilesSession.h"
#include "Files/FilesWords.h"
#include "Shell/AgentFiles/FilesModel.h"
#include "Shell/AgentFiles/FilesRangePicker.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitFrameButton.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPanelClose.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Marketplace/Kit/FilterPill.h"

#include <QDir>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal filesBarChevronSize = 9;
constexpr qreal filesBarFindGlyphSize = 13;

// The range button's chevron: a mark, painted, out of the accessibility tree.
class FilesBarChevron final : public QWidget
{
public:
    FilesBarChevron()
    {
        // Clicks pass through the mark to what lies beneath, so the chevron is no dead spot in the
        // range button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // A size of 9 gives a 10 by 10 widget, one pixel more than the glyph painted in it.
        setFixedSize(int(filesBarChevronSize) + 1, int(filesBarChevronSize) + 1);
        KitDecoration::hide(*this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitIcon::paint(painter, KitGlyph::chevronDown, QRectF(rect()), filesBarChevronSize, WorkspaceTheme::text3());
    }
};

// The folder's path on one line, its start giving way first so the folder's own name stays.
class FilesBarPath final : public QWidget
{
public:
    explicit FilesBarPath(QString text)
        : m_text(std::move(text))
    {
        setFont(WorkspaceFont::mono(12));
        // The full path is the accessible name, so it can still be read out when the drawn text
        // has lost its start.
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    [[nodiscard]] const QString &text() const { return m_text; }
    // Worked out from the current width on each call, so it follows every resize without stored
    // state. In a narrow widget "/home/work/site" could come out as "…ork/site".
    [[nodiscard]] QString shown() const { return fontMetrics().elidedText(m_text, Qt::ElideLeft, width()); }

    QSize sizeHint() const override { return { fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height() }; }
    // A least width of 0 lets the layout squeeze the path before anything else in its box, and it
    // keeps the path's length out of the sum in fitRow().
    QSize minimumSizeHint() const override { return { 0, fontMetrics().height() }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(WorkspaceTheme::secondary());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown());
    }

private:
    QString m_text;
};

// An unknown count becomes -1, which keeps it apart from a real 0. Larger values are capped before
// the cast: 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative number that
// would read as unknown.
int filesBarCount(std::optional<qint64> count)
{
    if (!count)
        return -1;
    return int(std::min<qint64>(*count, std::numeric_limits<int>::max()));
}

} // namespace

FilesBar::FilesBar(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_model(m_props.model)
{
    KitIdentity::setIdentifier(*this, u"files-bar"_s);
    using namespace KitLayout;

    m_all = new FilterPill({ .title = FilesWords::all.toString(), .action = [this] { pickMode(false); } });
    KitIdentity::setIdentifier(*m_all, u"files-mode-all"_s);
    m_changed
        = new FilterPill({ .title = FilesWords::changedSegment(std::nullopt), .action = [this] { pickMode(true); } });
    KitIdentity::setIdentifier(*m_changed, u"files-mode-changed"_s);
    m_pills = new QWidget;
    Row({ m_all, m_changed }, pillSpacing).attachTo(m_pills);

    m_rangeFrame = new KitInputFrame({ .height = rangeHeight });
    m_range = new KitFrameButton(m_rangeFrame, false);
    KitIdentity::setIdentifier(*m_range, u"files-range"_s);
    m_rangeTitle = KitText::label(QString(), KitInputFrame::contentFont(rangeHeight), &WorkspaceTheme::ink);
    // The label would otherwise take the mouse press itself, and a click on the words would miss
    // the range button.
    m_rangeTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rangeFrame->content()->addWidget(m_rangeTitle);
    m_rangeFrame->content()->addWidget(new FilesBarChevron, 0, Qt::AlignVCenter);
    // Only flips the model's flag. The popover follows when rangeOpenChanged runs refresh(), so
    // the button and the popover cannot disagree.
    connect(m_range, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->setRangeOpen(!m_model->rangeOpen());
    });

    m_findFrame = new KitInputFrame({ .height = findHeight });
    // Its width is the same in every panel.
    m_findFrame->setFixedWidth(findWidth + 2 * KitInputFrame::ringBand);
    m_findFrame->setLeadingGlyph(KitGlyph::search, filesBarFindGlyphSize, &WorkspaceTheme::text3);
    m_find = new QLineEdit(m_findFrame);
    m_find->setFrame(false);
    m_find->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_find->setTextMargins(0, 0, 0, 0);
    m_find->setPlaceholderText(FilesWords::findPlaceholder.toString());
    // The field has no label of its own; like the desktop's fields, it is named by its hint.
    KitIdentity::set(*m_find, u"files-find"_s, FilesWords::findPlaceholder.toString());
    KitText::follow(*m_find, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitText::follow(*m_find, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_find, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    // The frame draws the focus ring, but the line edit gets the focus; the filter passes the
    // change on through setSearching().
    m_find->installEventFilter(this);
    // textEdited is sent for the user's typing and not for setText(), so when refresh() writes the
    // session's query into the field it is not sent back as a new search.
    connect(m_find, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->session().type(text);
    });
    connect(m_find, &QLineEdit::returnPressed, this, [this] {
        if (m_model) {
            // Nothing waits for the search. The coroutine runs on after this local task object is
            // gone, and its results arrive through the session's signals.
            QCoro::Task<void> searching = m_model->session().searchNow();
        }
    });
    m_findFrame->content()->addWidget(m_find, 1);

    // Stays empty here; refreshPlace() fills this box and empties it again, so the rest of the row
    // is built only once.
    m_placeBox = new QWidget;
    auto *placeRow = new QHBoxLayout(m_placeBox);
    placeRow->setContentsMargins(0, 0, 0, 0);
    placeRow->setSpacing(spacing);

    m_close = new KitPanelClose;

    m_line = new QWidget;
    // The stretch pushes the place controls and the close button to the far end, while the fixed
    // space keeps a least gap after the find field. fitRow() adds up the same pieces and gaps, so
    // a change here needs one there.
    Row({ Aligned { m_pills, Qt::AlignVCenter }, Aligned { m_range, Qt::AlignVCenter }, Aligned { m_findFrame, Qt::AlignVCenter },
            Space { spacing + placeGap }, Stretch {}, Aligned { m_placeBox, Qt::AlignVCenter },
            Aligned { m_close, Qt::AlignVCenter } },
        spacing)
        .attachTo(m_line);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    column->addWidget(m_line);
    // The row's least width is its own (fitRow); the bar narrows past it, cutting the row off.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // A child outside the layout, so it takes no height from the row; resizeEvent() places it.
    m_rule = new KitRule({ .dashed = true }, this);

    observe();
    refreshPlace();
    refresh();
}

FilesBar::~FilesBar()
{
    // The layer's dismiss handler captures this bar, so the layer must not outlive it. With no
    // popover open the pointer is null and the delete does nothing.
    delete m_layer;
}

void FilesBar::setProps(Props props)
{
    const bool sameModel = props.model == m_props.model;
    // Two functions cannot be compared, so only the presence of reveal counts. Swapping one for
    // another needs no rebuild, because the button looks up m_props.reveal at the moment of the
    // click.
    const bool samePlace = props.place == m_props.place && props.home == m_props.home
        && props.agentName == m_props.agentName && bool(props.reveal) == bool(m_props.reveal);
    m_props = std::move(props);
    m_model = m_props.model;
    if (!sameModel)
        observe();
    // Rebuilds only when the place controls would differ, and before refresh(), so that a new
    // download button gets its enabled state in this same call.
    if (!samePlace || !sameModel)
        refreshPlace();
    refresh();
}

KitAnchoredLayer *FilesBar::rangeLayer() const
{
    return m_layer;
}

QString FilesBar::rangeTitle() const
{
    return m_rangeTitle->text();
}

// Every watched signal leads to the same full refresh(), so it does not matter which one arrives
// or in what order. Connections to the former model are dropped first.
void FilesBar::observe()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watch))
        disconnect(connection);
    m_watch.clear();
    FilesModel *model = m_model;
    if (!model)
        return;
    FilesSession &session = model->session();
    for (const auto signal : { &FilesSession::modeChanged, &FilesSession::sinceChanged, &FilesSession::versionsChanged,
             &FilesSession::changedListChanged, &FilesSession::rootChanged, &FilesSession::treeChanged,
             &FilesSession::queryChanged })
        m_watch.append(connect(&session, signal, this, &FilesBar::refresh));
    for (const auto signal : { &FilesModel::rangeOpenChanged, &FilesModel::downloadingChanged })
        m_watch.append(connect(model, signal, this, &FilesBar::refresh));
}

// Both pills come here, and the one that is already on does too. The pills change their look
// later, when modeChanged runs refresh().
void FilesBar::pickMode(bool changed)
{
    FilesModel *model = m_model;
    if (!model)
        return;
    // The popover goes before the mode changes under it.
    model->setRangeOpen(false);
    // The switch is started and not waited for; the coroutine goes on after the local task is
    // destroyed.
    QCoro::Task<void> switching
        = model->session().setMode(changed ? FilesSession::Mode::changed : FilesSession::Mode::all);
}

// Brings every widget in line with the model and may be run at any time, as it reads the state
// afresh. Without a model the widgets keep what they last showed.
void FilesBar::refresh()
{
    FilesModel *model = m_model;
    if (!model)
        return;
    const FilesSession &session = model->session();
    const bool changedMode = session.mode() == FilesSession::Mode::changed;
    const std::optional<qint64> count = session.changedCount();

    m_all->setProps({ .title = FilesWords::all.toString(), .count = std::nullopt, .on = !changedMode, .action = [this] {
                         pickMode(false);
                     } });
    const int shownCount = filesBarCount(count);
    // The count goes into its own field, so the title is asked for without one. A count of 0 is
    // passed on as 0, and only an unknown one is left out.
    m_changed->setProps({ .title = FilesWords::changedSegment(std::nullopt),
        .count = shownCount < 0 ? std::nullopt : std::optional<int>(shownCount),
        .on = changedMode,
        .action = [this] { pickMode(true); } });
    // Spoken with the count grouped, as written elsewhere ("Changed · 1,234").
    KitIdentity::setLabel(*m_changed, FilesWords::changedSegment(count));

    m_range->setVisible(changedMode);
    const QString title
        = FilesWords::rangeTitle(session.since(), session.versions(), model->now(), QTimeZone::systemTimeZone());
    // Measuring and asking for a new layout are done only when the words differ, since most
    // signals that lead here leave the title alone.
    if (m_rangeTitle->text() != title) {
        m_rangeTitle->setText(title);
        // QLabel's own hint rounds the advance down at some sizes, and the find field beside it
        // could take those last letters: the title keeps its whole drawn width.
        m_rangeTitle->setMinimumWidth(
            int(std::ceil(QFontMetricsF(m_rangeTitle->font()).horizontalAdvance(title))) + 1);
        m_range->updateGeometry();
    }
    KitIdentity::setLabel(*m_range, title);
    // The frame shows its focus look for as long as the popover is open, whatever has the keyboard
    // focus.
    m_rangeFrame->setProps({ .focused = model->rangeOpen(), .height = rangeHeight });
    fitRow();

    // A field being typed in is left alone, as setText() would move the cursor and could put an
    // older query over newer letters. Without focus it takes over the session's query, for
    // instance after that was cleared elsewhere.
    if (!m_find->hasFocus() && m_find->text() != session.query())
        m_find->setText(session.query());

    if (m_download)
        m_download->setEnabled(!model->downloading() && session.canDownloadEverything());
    refreshPopover();
}

// Starts from nothing each time: the old controls are deleted and the pointers reset, because each
// kind of place creates only some of them. refresh() and the visibility test below rely on null
// meaning absent.
void FilesBar::refreshPlace()
{
    delete m_path;
    delete m_reveal;
    delete m_download;
    m_path = nullptr;
    m_reveal = nullptr;
    m_download = nullptr;
    auto *row = static_cast<QHBoxLayout *>(m_placeBox->layout());
    const FilesRules::HeaderAction action = FilesRules::headerAction(m_props.place);
    if (const auto *show = std::get_if<FilesRules::HeaderAction::ShowInFinder>(&action.value)) {
        // An empty home in the props falls back to the home folder of the current user.
        const QString home = m_props.home.isEmpty() ? QDir::homePath() : m_props.home;
        if (const std::optional<QString> line = FilesRules::pathLine(m_props.place, home)) {
            auto *path = new FilesBarPath(*line);
            KitIdentity::setIdentifier(*path, u"files-folder-path"_s);
            m_path = path;
            row->addWidget(m_path, 1);
        }
        // The folder is copied into the handler, since the action it comes from is a local that
        // ends with this function.
        m_reveal = new KitButton({ .title = FilesWords::showInFinder.toString(),
            .glyph = KitGlyph::finder,
            .style = KitButton::Style::outline,
            .size = KitButton::Size::sm,
            .action = [this, folder = show->path] {
                if (m_props.reveal)
                    m_props.reveal(folder);
            } });
        KitIdentity::setIdentifier(*m_reveal, u"files-show-folder"_s);
        // Without a reveal function the button stays in view but cannot be pressed.
        m_reveal->setEnabled(bool(m_props.reveal));
        KitOutsetItem::add(*row, m_reveal);
    } else if (std::holds_alternative<FilesRules::HeaderAction::DownloadEverything>(action.value)) {
        m_download = new KitButton({ .title = FilesWords::downloadEverything.toString(),
            .glyph = KitGlyph::download,
            .style = KitButton::Style::outline,
            .size = KitButton::Size::sm,
            .action = [this] {
                // No path and true ask for everything at once, in place of one file.
                if (m_model)
                    m_model->download(std::nullopt, true, m_props.agentName);
            } });
        KitIdentity::setIdentifier(*m_download, u"files-download-all"_s);
        KitOutsetItem::add(*row, m_download);
    }
    // An empty box is hidden, so it costs no spacing in the row and fitRow() skips it.
    m_placeBox->setVisible(m_path || m_reveal || m_download);
    fitRow();
}

void FilesBar::fitRow()
{
    // One row at every width: the pieces keep the widths they ask for, the folder's path gives
    // way at its start, and a bar narrower than that runs past its edge, which cuts the row off.
    int least = 0;
    int shown = 0;
    const QWidget *const pieces[] = { m_pills, m_range, m_findFrame, m_placeBox, m_close };
    for (const QWidget *piece : pieces) {
        // isHidden() tells whether the piece itself was hidden, so the sum is right even before
        // the bar is on screen, when isVisible() would be false for all of them.
        if (piece->isHidden())
            continue;
        // As the row sees it: without the band a focus ring takes outside the frame.
        const QMargins band = KitOutsetItem::margins(*piece);
        // The place box counts with its least width, in which the path is 0 wide; the others count
        // with the larger of their minimum and their hint.
        const int asked = piece == m_placeBox ? piece->minimumSizeHint().width()
                                              : std::max(piece->minimumWidth(), piece->sizeHint().width());
        least += asked - band.left() - band.right();
        ++shown;
    }
    // The spacer takes no spacing of its own: the spacing before it, and its least.
    least += spacing * std::max(shown - 1, 0) + spacing + placeGap;
    // Say the range is hidden and the other four ask for 120, 200, 80 and 24 without their bands:
    // that is 424, plus three spacings between them, plus one more spacing and placeGap for the
    // spacer.
    if (m_line->minimumWidth() != least)
        m_line->setMinimumWidth(least);
}

// The width is the margins alone, 16 + 16 = 32, so the row's least width does not stop a panel
// from getting narrower. The height still comes from the layout.
QSize FilesBar::minimumSizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    return { margins.left() + margins.right(), QWidget::minimumSizeHint().height() };
}

// Makes the popover match the model instead of opening or closing it by command, so it can be
// called again and again. It exists only while the range is open, the mode is changed and the
// range button is visible.
void FilesBar::refreshPopover()
{
    FilesModel *model = m_model;
    // Only over a bar in sight: a tab kept mounted behind another leaves no popover behind.
    const bool shown
        = model && model->rangeOpen() && model->session().mode() == FilesSession::Mode::changed && m_range->isVisible();
    if (!shown) {
        if (m_layer) {
            // Closed from inside the popover's own rows too: hidden now, gone on the next turn.
            m_layer->hide();
            m_layer->deleteLater();
            m_layer = nullptr;
        }
        return;
    }
    // A popover already open is kept, because refresh() also gets here on unrelated signals and a
    // new one each time would throw away what the user is doing in it.
    if (m_layer)
        return;
    KitPopover *card = FilesRangePicker::popover(*model);
    // Takes the button's height off the drop to leave the space below it: a drop of 36 under a
    // height of 30 would give 6.
    const int gap = popoverDrop - rangeHeight;
    // Dismissing only clears the flag in the model. The signal that follows brings refresh() back
    // here to remove the layer.
    m_layer = new KitAnchoredLayer(*m_range, card, { .gap = qreal(gap), .dismiss = [this] {
                                                        if (m_model)
                                                            m_model->setRangeOpen(false);
                                                    } });
    if (auto *picker = qobject_cast<FilesRangePicker *>(card->content())) {
        // More or fewer rows change the card's size, so the layer has to be placed again. With the
        // layer as context the connection ends when the layer does.
        connect(picker, &FilesRangePicker::rowsChanged, m_layer, [layer = m_layer] {
            if (layer)
                layer->relayout();
        });
    }
}

void FilesBar::setSearching(bool searching)
{
    // Repeated focus events with the same result leave the frame untouched.
    if (m_searching == searching)
        return;
    m_searching = searching;
    m_findFrame->setProps({ .focused = searching, .height = findHeight });
}

bool FilesBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_find) {
        if (event->type() == QEvent::FocusIn)
            setSearching(true);
        else if (event->type() == QEvent::FocusOut)
            setSearching(false);
    }
    // The event is only watched and goes on to the field, which needs it for its cursor and
    // selection.
    return QWidget::eventFilter(watched, event);
}

// Sizes and visibility can have changed while the bar was hidden. If the model still has the range
// open, the popover is built again here.
void FilesBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitRow();
    refreshPopover();
}

// Hiding the bar sends no model signal, so the popover has to be checked from here. The model's
// flag is left as it is.
void FilesBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    refreshPopover();
}

void FilesBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Laid over the bar's bottom edge, not under it.
    m_rule->setGeometry(0, height() - 1, width(), 1);
    // Raised above its siblings, so the row cannot cover the line where they overlap.
    m_rule->raise();
    // The pieces' own sizes settle once they are polished and shown.
    fitRow();
}

} // namespace quenby
