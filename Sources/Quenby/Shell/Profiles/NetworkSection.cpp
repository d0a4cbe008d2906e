/*
 * Lets a person choose between open internet access and a list of allowed host names, and edit
 * that list as chips in a wrapping box. User edits go into a copy of the draft, are written back
 * through the binding and reported to the form, after which refresh reads the draft again and
 * brings the widgets into line with it. The typed text, the refused piece and the open or closed
 * host listing live in the section and not in the draft. The constructor builds the fixed widgets
 * once; chips and host rows are rebuilt when their source data differs.
 */
#include "Shell/Profiles/NetworkSection.h"

#include "Profiles/NetworkEgress.h"
#include "Profiles/NetworkSetting.h"
#include "Shell/Kit/DashedRule.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/MonoLabel.h"
#include "Shell/Kit/SymbolImage.h"
#include "Shell/Library/WrapLayout.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Matches the fixed height of the entry field, so chips and entry line up when they share a row of
// the wrapping layout.
constexpr qreal networkChipHeight = 24;
// One row of chips plus the box's vertical margins: 24 + 7 + 7 = 38. Changing the chip height or
// those margins means changing this too.
constexpr qreal networkBoxMinimum = 38;

QColor networkColor(WorkspaceTheme::Token token)
{
    return WorkspaceTheme::color(token);
}

// Joins the texts of the runs into one accessible name, so a line styled in several pieces, such
// as the five-part hint, is read out as one sentence. An empty list of runs gives an empty name.
void networkSay(KitWrapText *words, const QList<KitWrapText::Run> &runs, WorkspaceTheme::Token color)
{
    QString whole;
    for (const KitWrapText::Run &run : runs)
        whole += run.text;
    words->setProps({ .runs = runs, .color = color });
    words->setAccessibleName(whole);
}

} // namespace

// One egress choice: the radio ring, the title with its tag, and the detail under it.
class NetworkSection::EgressCard final : public QAbstractButton
{
public:
    // The arguments are moved into the members first, so the body has to use m_title; the title
    // parameter has been moved from by then.
    EgressCard(QString title, QString detail, std::optional<QString> tag, QWidget *parent)
        : QAbstractButton(parent)
        , m_title(std::move(title))
        , m_detail(std::move(detail))
        , m_tag(std::move(tag))
    {
        // A checkable button flips its own state on a click, so clicking the chosen card would
        // uncheck it. The click handler ends in refresh, which sets both cards from the draft
        // again and undoes that.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(m_title);
    }

    // Adds up the same insets, gaps and fonts that paintEvent uses, so the two must change
    // together. The widest of the title line and the detail line decides the width.
    [[nodiscard]] QSize sizeHint() const override
    {
        const qreal title = QFontMetricsF(WorkspaceFont::font(13.5, QFont::DemiBold)).height();
        const qreal detail = QFontMetricsF(WorkspaceFont::font(12.5)).height();
        // A tag adds an 8 gap after the title and 10 of padding around its words; without a tag
        // the title stands alone.
        const qreal text = QFontMetricsF(WorkspaceFont::font(13.5, QFont::DemiBold)).horizontalAdvance(m_title)
            + (m_tag ? 8 + 10 + QFontMetricsF(WorkspaceFont::font(10)).horizontalAdvance(*m_tag) : 0);
        const qreal width = std::max(text, QFontMetricsF(WorkspaceFont::font(12.5)).horizontalAdvance(m_detail));
        // Width is left inset 14, mark 16, gap 10, text, right inset 14. Height is at least 12 +
        // 17 + 12, where 17 is the mark's 16 plus its 1 of offset. With a title 17 high and a
        // detail 15 high it is 12 + (17 + 3 + 15) + 12 = 59.
        return { int(std::ceil(14 + 16 + 10 + width + 14)), int(std::ceil(12 + std::max<qreal>(17, title + 3 + detail) + 12)) };
    }

    // Lets a card shrink below its full text width, down to 120, while keeping the full height.
    // The detail is elided when that happens.
    [[nodiscard]] QSize minimumSizeHint() const override { return { 120, sizeHint().height() }; }

protected:
    // Paints from left to right with a running position: mark, title, optional tag, then the
    // detail below. The chosen state shows twice, as a heavier outline and as a thicker ring.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isChecked();
        const QRectF box = rect();
        painter.fillPath(KitShape::roundedRect(box, 12), networkColor(WorkspaceTheme::Token::surface));
        KitShape::strokeInside(painter, box, 12,
            networkColor(chosen ? WorkspaceTheme::Token::outline : WorkspaceTheme::Token::lineStrong), chosen ? 2 : 1);
        // The radio mark, a ring drawn inside a 16-point circle.
        const QRectF mark(14, 12 + 1, 16, 16);
        // The pen is as wide as the ring, so a thick ring leaves a small hole: at 5 the hole is 16
        // - 10 = 6 across, at 1.2 it is 13.6.
        const qreal ring = chosen ? 5 : 1.2;
        painter.setPen(QPen(networkColor(chosen ? WorkspaceTheme::Token::outline : WorkspaceTheme::Token::lineStrong), ring));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the circle is inset by half the ring. At width 5 the
        // path moves in by 2.5 and the outer edge still touches the 16-point circle.
        painter.drawEllipse(mark.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));

        const qreal left = mark.right() + 10;
        const QFont titleFont = WorkspaceFont::font(13.5, QFont::DemiBold);
        const QFontMetricsF titleMetrics(titleFont);
        const qreal titleHeight = titleMetrics.height();
        painter.setFont(titleFont);
        painter.setPen(networkColor(WorkspaceTheme::Token::ink));
        const qreal titleWidth = titleMetrics.horizontalAdvance(m_title);
        // The extra 1 of width leaves room for rounding in the measured text.
        painter.drawText(QRectF(left, 12, titleWidth + 1, titleHeight), Qt::AlignVCenter, m_title);
        if (m_tag) {
            const QFont tagFont = WorkspaceFont::font(10);
            const qreal tagWidth = QFontMetricsF(tagFont).horizontalAdvance(*m_tag) + 10;
            // Centres a 16-high box on the title line: with a title height of 18 its top is 12 +
            // (18 - 16) / 2 = 13. The 10 added to the width becomes 5 on either side, because the
            // words are centred.
            const QRectF tagBox(left + titleWidth + 8, 12 + (titleHeight - 16) / 2, tagWidth, 16);
            KitShape::strokeInside(painter, tagBox, 3, networkColor(WorkspaceTheme::Token::line));
            painter.setFont(tagFont);
            painter.setPen(networkColor(WorkspaceTheme::Token::text3));
            painter.drawText(tagBox, Qt::AlignCenter, *m_tag);
        }
        const QFont detailFont = WorkspaceFont::font(12.5);
        painter.setFont(detailFont);
        painter.setPen(networkColor(WorkspaceTheme::Token::secondary));
        // The text starts at 14 + 16 + 10 = 40, so a card 300 wide leaves 300 - 40 - 14 = 246 for
        // the detail before it is elided.
        const QRectF detail(left, 12 + titleHeight + 3, box.width() - left - 14, QFontMetricsF(detailFont).height());
        painter.drawText(detail, Qt::AlignVCenter,
            QFontMetricsF(detailFont).elidedText(m_detail, Qt::ElideRight, detail.width()));
    }

private:
    QString m_title;
    QString m_detail;
    std::optional<QString> m_tag;
};

// One allowed address: locked (inherited, in one agent's settings) or with its remove button.
class NetworkSection::AddressChip final : public QWidget
{
public:
    // The remove callback goes to the button of an unlocked chip. A locked chip has no button and
    // leaves the callback unused.
    AddressChip(const QString &entry, bool locked, std::function<void()> remove, QWidget *parent)
        : QWidget(parent)
        , m_locked(locked)
    {
        KitIdentity::set(*this, u"network-chip-"_s + entry, entry);
        auto *row = new QHBoxLayout(this);
        // A locked chip keeps 22 free on the left: 7 of inset, 10 for the lock that paintEvent
        // draws there and 5 of gap. The lock is not a widget, so the layout knows nothing of it
        // beyond this margin.
        row->setContentsMargins(locked ? 7 + 10 + 5 : 7, 0, 7, 0);
        row->setSpacing(5);
        QLabel *text = KitText::label(entry, locked ? WorkspaceFont::font(12) : WorkspaceFont::mono(11.5),
            locked ? &WorkspaceTheme::secondary : &WorkspaceTheme::ink, this);
        row->addWidget(text, 0, Qt::AlignVCenter);
        if (!locked) {
            auto *button = new KitIconButton({ .glyph = KitGlyph::x,
                                                 .glyphSize = 9,
                                                 .size = 16,
                                                 .color = WorkspaceTheme::Token::text3,
                                                 .label = u"Remove "_s + entry,
                                                 .action = std::move(remove) },
                this);
            button->setToolTip(u"Remove "_s + entry);
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
        // With the fixed policy the wrapping layout places a chip at its natural width and does
        // not stretch it.
        setFixedHeight(int(networkChipHeight));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        if (m_locked) {
            QPen dashed(networkColor(WorkspaceTheme::Token::lineStrong), 1);
            // Dash lengths count in pen widths; with a pen of 1 that is 3 drawn and 2 left out.
            dashed.setDashPattern({ 3, 2 });
            painter.setPen(dashed);
            painter.setBrush(Qt::NoBrush);
            // Half of the one-wide pen falls outside the path, so the box is inset by 0.5 to keep
            // the line whole. The radius drops by the same 0.5, from the 8 of an unlocked chip to
            // 7.5.
            painter.drawPath(KitShape::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
            KitIcon::paint(painter, KitGlyph::lock, QRectF(7, (box.height() - 10) / 2, 10, 10), 10,
                networkColor(WorkspaceTheme::Token::text3));
        } else {
            painter.fillPath(KitShape::roundedRect(box, 8), networkColor(WorkspaceTheme::Token::background));
            KitShape::strokeInside(painter, box, 8, networkColor(WorkspaceTheme::Token::line));
        }
    }

private:
    // Fixed for the chip's life. A change between locked and unlocked gives a new chip in
    // rebuildChips.
    bool m_locked;
};

// The address box: chips and the entry on the surface, outlined in the failure colour while
// a piece is refused.
class NetworkSection::AddressBox final : public QWidget
{
public:
    using QWidget::QWidget;

    // refresh calls this on every pass, so an unchanged state returns early and costs no repaint.
    void setRefused(bool refused)
    {
        if (m_refused == refused)
            return;
        m_refused = refused;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        painter.fillPath(KitShape::roundedRect(box, 10), networkColor(WorkspaceTheme::Token::surface));
        KitShape::strokeInside(
            painter, box, 10, networkColor(m_refused ? WorkspaceTheme::Token::bad : WorkspaceTheme::Token::lineStrong));
    }

private:
    bool m_refused = false;
};

// A text button in the accent colour, without chrome.
class NetworkSection::TextLink final : public QAbstractButton
{
public:
    // The font is set on the widget because sizeHint and paintEvent both read it back from there;
    // with the fixed policy the hint is also the size the link gets.
    explicit TextLink(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFont(WorkspaceFont::font(12, QFont::Medium));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Rounds up and adds 2, so fractional text widths do not cut the last letter.
        return { int(std::ceil(metrics.horizontalAdvance(text()))) + 2, int(std::ceil(metrics.height())) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(networkColor(WorkspaceTheme::Token::accent));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

namespace {

// The footer's shield, drawn as the symbol so it stays out of the accessibility tree.
class NetworkShield final : public QWidget
{
public:
    explicit NetworkShield(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(13, 13);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        SymbolImage::paint(painter, u"shield"_s, QRectF(rect()), networkColor(WorkspaceTheme::Token::text3));
    }
};

} // namespace

// Builds the widgets first and fills them last. Several wrapped texts start empty and get their
// words, visibility and state from the refresh at the end, which touches nearly every member made
// here, so it cannot run earlier.
NetworkSection::NetworkSection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"network"_s);

    auto *header = new QWidget(this);
    m_title = new MonoLabel(MonoLabel::Props { .text = NetworkSetting::Words::title(), .color = WorkspaceTheme::Token::text3 }, header);
    m_label = new KitWrapText({}, header);
    KitIdentity::setIdentifier(*m_label, u"network-label"_s);
    {
        using namespace KitLayout;
        Row({ Aligned { m_title, Qt::AlignVCenter }, Aligned { m_label, Qt::AlignVCenter }, Stretch {} }, 6)
            .attachTo(header);
    }

    auto *cards = new QWidget(this);
    m_openCard = new EgressCard(NetworkSetting::Words::openTitle(), NetworkSetting::Words::openDetail(), NetworkSetting::Words::defaultTag(), cards);
    KitIdentity::setIdentifier(*m_openCard, u"network-open"_s);
    m_limitedCard = new EgressCard(NetworkSetting::Words::limitedTitle(), NetworkSetting::Words::limitedDetail(), std::nullopt, cards);
    KitIdentity::setIdentifier(*m_limitedCard, u"network-allowlist"_s);
    // The card does not decide its own state: the click edits the draft, and the checked look
    // follows from what refresh reads back.
    connect(m_openCard, &QAbstractButton::clicked, this,
        [this] { change([](ProfileDraft &d) { NetworkSetting::setEgress(d, NetworkEgress::open); }); });
    connect(m_limitedCard, &QAbstractButton::clicked, this,
        [this] { change([](ProfileDraft &d) { NetworkSetting::setEgress(d, NetworkEgress::allowlist); }); });
    {
        using namespace KitLayout;
        Row({ Aligned { m_openCard, {}, 1 }, Aligned { m_limitedCard, {}, 1 } }, 12).attachTo(cards);
    }

    m_explanation = new KitWrapText({}, this);

    // Holds what applies only to the allowlist, so refresh can show or hide the box, refusal, hint
    // and host listing with one call.
    m_addresses = new QWidget(this);
    m_box = new AddressBox(m_addresses);
    KitIdentity::setIdentifier(*m_box, u"network-addresses"_s);
    m_box->setMinimumHeight(int(networkBoxMinimum));
    m_wrap = new WrapLayout(6, m_box);
    m_wrap->setContentsMargins(8, 7, 8, 7);
    m_entry = new QLineEdit(m_box);
    m_entry->setFrame(false);
    m_entry->setFont(WorkspaceFont::mono(12));
    m_entry->setPlaceholderText(NetworkSetting::Words::placeholder());
    m_entry->setMinimumWidth(160);
    m_entry->setFixedHeight(24);
    KitText::follow(*m_entry, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_entry, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    KitText::follow(*m_entry, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitIdentity::set(*m_entry, u"network-entry"_s, NetworkSetting::Words::placeholder());
    // The entry sits in the same wrapping layout as the chips and flows after them. rebuildChips
    // relies on it being there and puts it back at the end.
    m_wrap->addWidget(m_entry);
    // textEdited fires for the user's edits and not for setText, so add can rewrite the field
    // without coming back through typedChanged.
    connect(m_entry, &QLineEdit::textEdited, this, &NetworkSection::typedChanged);
    connect(m_entry, &QLineEdit::returnPressed, this, &NetworkSection::add);

    m_refusal = new KitWrapText({}, m_addresses);
    KitIdentity::setIdentifier(*m_refusal, u"network-refusal"_s);
    m_hint = new KitWrapText({}, m_addresses);
    // Parts 1 and 3 are the code samples, set in the mono font and the ink colour; parts 0, 2 and
    // 4 are the prose between them. value() gives an empty string for an index past the end, so a
    // shorter list does not fail.
    const QStringList &parts = NetworkSetting::Words::hintParts();
    const QFont plain = WorkspaceFont::font(12);
    const QFont code = WorkspaceFont::mono(11);
    networkSay(m_hint,
        { { parts.value(0), plain }, { parts.value(1), code, WorkspaceTheme::Token::ink }, { parts.value(2), plain },
            { parts.value(3), code, WorkspaceTheme::Token::ink }, { parts.value(4), plain } },
        WorkspaceTheme::Token::secondary);

    auto *addedLine = new QWidget(m_addresses);
    auto *plus = new KitIcon({ .glyph = KitGlyph::plus, .size = 11 }, addedLine);
    KitText::follow(*plus, QPalette::WindowText, &WorkspaceTheme::text3);
    auto *addedWords = new KitWrapText({}, addedLine);
    networkSay(addedWords, { { NetworkSetting::Words::addedLine(), plain } }, WorkspaceTheme::Token::secondary);
    m_addedToggle = new TextLink(addedLine);
    KitIdentity::setIdentifier(*m_addedToggle, u"network-added-toggle"_s);
    connect(m_addedToggle, &QAbstractButton::clicked, this, [this] { setShowsAdded(!m_showsAdded); });
    {
        using namespace KitLayout;
        Row({ Aligned { plus, Qt::AlignVCenter }, Aligned { addedWords, Qt::AlignVCenter },
                Aligned { m_addedToggle, Qt::AlignVCenter }, Stretch {} },
            6)
            .attachTo(addedLine);
    }
    m_hosts = new QWidget(m_addresses);
    KitIdentity::setIdentifier(*m_hosts, u"network-added"_s);
    auto *hostsColumn = new QVBoxLayout(m_hosts);
    // Lines the hosts up under the words of the line above: the plus sign is 11 wide and that
    // row's spacing is 6, which makes 17.
    hostsColumn->setContentsMargins(17, 0, 0, 0);
    hostsColumn->setSpacing(3);
    {
        using namespace KitLayout;
        Column({ m_box, m_refusal, m_hint, addedLine, m_hosts }, 8).attachTo(m_addresses);
    }

    auto *footer = new QWidget(this);
    auto *shield = new NetworkShield(footer);
    auto *blocked = new KitWrapText({}, footer);
    networkSay(blocked, { { NetworkSetting::Words::alwaysBlocked(), plain } }, WorkspaceTheme::Token::text3);
    {
        using namespace KitLayout;
        Row({ Aligned { shield, Qt::AlignVCenter }, Aligned { blocked, Qt::AlignVCenter, 1 } }, 8).attachTo(footer);
    }

    {
        using namespace KitLayout;
        Box { .orientation = Qt::Vertical,
            .items = { header, cards, m_explanation, m_addresses, new DashedRule(false, this), footer },
            .spacing = 10,
            .margins = { 0, 6, 0, 0 } }
            .attachTo(this);
    }
    // Needs all the widgets above, since it sets their text and visibility.
    refresh();
}

NetworkSection::~NetworkSection() = default;

// Defined here because the header only forward-declares the card class; turning its pointer into a
// QAbstractButton pointer needs the full definition. The other accessors in this file that return
// a base class pointer are here for the same reason.
QAbstractButton *NetworkSection::openCard() const
{
    return m_openCard;
}

QAbstractButton *NetworkSection::limitedCard() const
{
    return m_limitedCard;
}

QWidget *NetworkSection::addressBox() const
{
    return m_box;
}

QAbstractButton *NetworkSection::addedToggle() const
{
    return m_addedToggle;
}

// Swaps the binding, mode and callback but keeps the section's own state: typed text, refused
// piece and whether the hosts are listed.
void NetworkSection::setProps(Props props)
{
    m_props = std::move(props);
    refresh();
}

// The common path for the cards and the chips' remove buttons. It edits a copy and writes that
// back whole. The write comes before the edited callback, so a form that reads the draft in that
// callback finds the new value.
void NetworkSection::change(const std::function<void(ProfileDraft &)> &edit)
{
    ProfileDraft draft = m_props.draft.value();
    edit(draft);
    m_props.draft.write(draft);
    if (m_props.edited)
        m_props.edited();
    refresh();
}

// setText does not emit textEdited, so the typing rule is called by hand. A text with a comma is
// therefore taken at once, and the field may hold something else when this returns.
void NetworkSection::setTyped(const QString &text)
{
    m_entry->setText(text);
    typedChanged(text);
}

void NetworkSection::setShowsAdded(bool shows)
{
    m_showsAdded = shows;
    refresh();
}

// Stores the text first because add reads m_typed and not the field.
void NetworkSection::typedChanged(const QString &text)
{
    m_typed = text;
    if (text.contains(u',') || text.contains(u'\n')) {
        add();
        // add has just settled the refused piece and the field, so the check below must not run
        // with the old text.
        return;
    }
    // A refusal lasts as long as the text is exactly the refused piece. The first keystroke that
    // changes it clears the outline and the reason, before the new text has been checked.
    if (m_rejected && *m_rejected != text) {
        m_rejected.reset();
        refresh();
    }
}

// Sorts the typed text into accepted addresses and at most one refused piece. The accepted ones go
// into a copy of the draft that is written once at the end, so several addresses pasted together
// make one edit. Empty text adds nothing.
void NetworkSection::add()
{
    const NetworkSetting::Addresses found = NetworkSetting::addresses(m_typed);
    bool changed = false;
    ProfileDraft draft = m_props.draft.value();
    for (const QString &address : found.added) {
        // The rows are read from the working copy on every pass, so the check sees the draft as
        // edited so far. If a.example is already listed and the input gives a.example and
        // b.example, the first is skipped and the second is added.
        const QList<ProfileLists::SoftwareRow> rows = NetworkSetting::networkRows(draft);
        const bool known = std::any_of(
            rows.cbegin(), rows.cend(), [&address](const ProfileLists::SoftwareRow &row) { return row.entry == address; });
        if (known)
            continue;
        NetworkSetting::addAddress(draft, address);
        changed = true;
    }
    // Keeps the refused piece for correction and drops the rest. With nothing refused this is an
    // empty string, which clears the field.
    m_typed = found.rejected.value_or(QString());
    m_rejected = found.rejected;
    // Set by the section itself, so the typing rule does not run on it.
    m_entry->setText(m_typed);
    // When every address was already known, the draft is not written and the form is not told of a
    // change.
    if (changed) {
        m_props.draft.write(draft);
        if (m_props.edited)
            m_props.edited();
    }
    // Runs without a change as well, because the refusal may have appeared or gone.
    refresh();
}

// Works out what the chips should show and compares it with what was last built, so a refresh for
// some other reason leaves the chips and the entry in place.
void NetworkSection::rebuildChips(const ProfileDraft &draft)
{
    const QList<ProfileLists::SoftwareRow> rows = NetworkSetting::networkRows(draft);
    QList<std::pair<QString, bool>> wanted;
    // Reduces a row to what the comparison needs: its entry and whether it is locked. A row with a
    // source is locked in agent mode; in profile mode the same row can be removed.
    for (const ProfileLists::SoftwareRow &row : rows)
        wanted.append({ row.entry, row.from.has_value() && m_props.mode == ProfileEditorMode::agent });
    // With no rows on the first pass both lists are empty and this returns, which is fine because
    // the constructor has already placed the entry.
    if (wanted == m_builtChips && rows.size() == m_chipOrder.size())
        return;
    m_builtChips = wanted;
    for (QWidget *chip : std::as_const(m_chipOrder)) {
        m_wrap->removeWidget(chip);
        // Not deleted at once: the rebuild may come from the chip's own remove button.
        chip->hide();
        chip->deleteLater();
    }
    m_chipOrder.clear();
    // The layout appends at its end, so the entry is taken out here and added again after the new
    // chips to stay last.
    m_wrap->removeWidget(m_entry);
    for (const ProfileLists::SoftwareRow &row : rows) {
        const bool locked = row.from.has_value() && m_props.mode == ProfileEditorMode::agent;
        // The entry is copied into the callback because the row belongs to a local list that is
        // gone by the time the button is pressed.
        auto *chip = new AddressChip(row.entry, locked,
            [this, entry = row.entry] { change([&entry](ProfileDraft &d) { NetworkSetting::removeAddress(d, entry); }); },
            m_box);
        if (locked && row.from)
            chip->setToolTip(NetworkSetting::fromTooltip(*row.from));
        m_wrap->addWidget(chip);
        // A child added to a parent that is already visible stays hidden until it is shown.
        chip->show();
        m_chipOrder.append(chip);
    }
    m_wrap->addWidget(m_entry);
}

// The rows depend on the draft's runtime alone, so they are kept while it stays the same. No
// runtime and an empty one count as equal. The check for existing rows makes the first call build
// them, and an empty result is asked for again next time.
void NetworkSection::rebuildAdded(const ProfileDraft &draft)
{
    const std::optional<QString> runtime = draft.runtime();
    if (m_addedFor == runtime.value_or(QString()) && !m_addedRows.isEmpty())
        return;
    m_addedFor = runtime.value_or(QString());
    for (QWidget *row : std::as_const(m_addedRows))
        row->deleteLater();
    m_addedRows.clear();
    for (const NetworkSetting::Added &added : NetworkSetting::addedForYou(runtime)) {
        auto *row = new QWidget(m_hosts);
        QLabel *name = KitText::label(added.name, WorkspaceFont::font(12), &WorkspaceTheme::ink, row);
        // A long list of hosts wraps under itself rather than widening the form.
        auto *hosts = new KitWrapText({}, row);
        networkSay(hosts, { { added.hosts.join(u" \u00B7 "_s), WorkspaceFont::font(11) } }, WorkspaceTheme::Token::text3);
        // Lets the name be selected with the mouse, for copying.
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        {
            using namespace KitLayout;
            Row({ Aligned { name, Qt::AlignTop }, Aligned { hosts, Qt::AlignTop, 1 } }, 8).attachTo(row);
        }
        row->setAccessibleName(added.name);
        m_hosts->layout()->addWidget(row);
        row->show();
        m_addedRows.append(row);
    }
}

// The one place where the view follows the draft and the section's own state. It reads the draft
// once and hands that value on, so the chips, label and cards of one pass agree with each other.
// It can be called at any time after construction and does not write the draft.
void NetworkSection::refresh()
{
    const ProfileDraft draft = m_props.draft.value();
    const std::optional<NetworkSetting::Label> label = NetworkSetting::label(draft, m_props.mode);
    m_label->setVisible(label.has_value());
    if (label) {
        // A label that reports a change takes the accent colour; otherwise it stays quiet.
        networkSay(m_label, { { label->words(), WorkspaceFont::mono(10.5) } },
            label->isChange() ? WorkspaceTheme::Token::accent : WorkspaceTheme::Token::text3);
    }
    const NetworkEgress egress = NetworkSetting::egress(draft);
    // setChecked does not emit clicked, so following the draft here cannot start another edit.
    m_openCard->setChecked(egress == NetworkEgress::open);
    m_limitedCard->setChecked(egress == NetworkEgress::allowlist);
    m_openCard->update();
    m_limitedCard->update();
    networkSay(m_explanation, { { NetworkSetting::explanation(m_props.mode), WorkspaceFont::font(12.5) } },
        WorkspaceTheme::Token::secondary);

    m_addresses->setVisible(egress == NetworkEgress::allowlist);
    // Runs while the address part is hidden too, so the chips are current as soon as the allowlist
    // is chosen.
    rebuildChips(draft);
    m_box->setRefused(m_rejected.has_value());
    m_refusal->setVisible(m_rejected.has_value());
    // The refusal words need a value, so the old text stays in the hidden line when there is none.
    if (m_rejected)
        networkSay(m_refusal, { { NetworkSetting::refusal(*m_rejected), WorkspaceFont::font(11.5) } },
            WorkspaceTheme::Token::bad);
    m_addedToggle->setText(m_showsAdded ? NetworkSetting::Words::hideThem() : NetworkSetting::Words::showThem());
    m_addedToggle->setAccessibleName(m_addedToggle->text());
    m_addedToggle->updateGeometry();
    m_hosts->setVisible(m_showsAdded);
    // The host rows are made the first time the listing is opened. Closing it only hides them, and
    // a runtime that changed meanwhile is noticed at the next opening.
    if (m_showsAdded)
        rebuildAdded(draft);
}

} // namespace quenby
