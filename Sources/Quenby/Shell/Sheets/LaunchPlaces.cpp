#include "Shell/Sheets/LaunchPlaces.h"

#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Kit/KitChoice.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitMeter.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/MenuDivider.h"
#include "Shell/Kit/MenuRow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr QStringView placesWhere = u"Where it runs";
constexpr QStringView placesFiles = u"Files";
constexpr QStringView placesChoose = u"Choose";
constexpr QStringView placesReadOnlySuffix = u" (read-only)";
constexpr QStringView placesChooseFolder = u"Choose a folder…";
constexpr qreal placesBadgeGap = 6;

KitBadge::Tone placesBadgeTone(NewAgentSheet::Card::Badge badge)
{
    return badge == NewAgentSheet::Card::Badge::online ? KitBadge::Tone::ok : KitBadge::Tone::soft;
}

QString placesIdentifier(const NewAgentSheet::Card &card)
{
    if (card.isCloud)
        return u"launch-place-cloud"_s;
    return u"launch-place-"_s + card.choice.device().value_or(QString());
}

// A place card's badge sits just after the card's title, over the card, taking no clicks.
class PlaceBadge final : public KitBadge
{
public:
    PlaceBadge(KitChoice &card, Props props)
        : KitBadge(std::move(props), &card)
        , m_card(&card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        place();
    }

    void place()
    {
        if (!m_card)
            return;
        const QPointF origin = m_card->titleOrigin();
        const qreal title
            = QFontMetricsF(WorkspaceFont::font(13.5, QFont::DemiBold)).horizontalAdvance(m_card->props().title);
        const QSize size = sizeHint();
        // The badge is centred on the title's first line, whose top is the origin.
        const qreal line = QFontMetricsF(WorkspaceFont::font(13.5, QFont::DemiBold)).height();
        move(int(std::round(origin.x() + title + placesBadgeGap)),
            int(std::round(origin.y() + (line - size.height()) / 2)));
        resize(size);
        raise();
    }

private:
    QPointer<KitChoice> m_card;
};

} // namespace

LaunchPlaces::LaunchPlaces(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"launch-places"_s);

    m_cardBox = new QWidget;
    m_movable = new KitWrapText({ .runs = { { NewAgentSheet::Fixed::movable.toString(), WorkspaceFont::font(12) } },
        .color = WorkspaceTheme::Token::text3 });
    KitIdentity::set(*m_movable, u"launch-movable"_s, NewAgentSheet::Fixed::movable.toString());
    auto *whereBody = new QWidget;
    {
        using namespace KitLayout;
        Column({ m_cardBox, m_movable }, 8).attachTo(whereBody);
    }
    m_where = new KitFieldGroup({ .label = placesWhere.toString() }, whereBody);
    KitIdentity::setIdentifier(*m_where, u"launch-where"_s);

    // The folder group: the box with the chosen folder, the Choose menu, the read-only check.
    auto *box = new KitInputFrame({ .height = 36 });
    box->setLeadingGlyph(KitGlyph::folder, 15, &WorkspaceTheme::secondary);
    m_folderText = KitText::label(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::text3);
    m_folderText->setTextFormat(Qt::PlainText);
    m_folderText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    box->content()->addWidget(m_folderText, 1);
    KitIdentity::setIdentifier(*box, u"launch-folder"_s);
    m_choose = new KitButton({ .title = placesChoose.toString(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::md,
        .action = [this] { pressChoose(); } });
    KitIdentity::set(*m_choose, u"launch-folder-choose"_s, placesChoose.toString());
    m_readOnly = new KitCheck({ .label = NewAgentSheet::Fixed::readOnly.toString(),
        .isOn = { [this] { return readOnlyFixed() || m_props.readOnly; },
            [this](const bool &on) {
                if (!readOnlyFixed() && m_props.setReadOnly)
                    m_props.setReadOnly(on);
            } } });
    KitIdentity::setIdentifier(*m_readOnly, u"launch-read-only"_s);
    auto *folderBody = new QWidget;
    {
        using namespace KitLayout;
        Column({ Row({ Aligned { box, Qt::AlignVCenter, 1 }, Aligned { m_choose, Qt::AlignVCenter } }, 8),
                   Aligned { m_readOnly, Qt::AlignLeft } },
            8)
            .attachTo(folderBody);
    }
    m_folder = new KitFieldGroup({}, folderBody);
    KitIdentity::setIdentifier(*m_folder, u"launch-folder-group"_s);

    m_filesText = new KitWrapText({ .color = WorkspaceTheme::Token::secondary });
    KitIdentity::setIdentifier(*m_filesText, u"launch-files-text"_s);
    auto *panel = new KitPanel({ .soft = true, .dashed = true, .padding = QMargins(12, 10, 12, 10) }, m_filesText);
    m_files = new KitFieldGroup({ .label = placesFiles.toString() }, panel);
    KitIdentity::setIdentifier(*m_files, u"launch-files"_s);
    // Its words wrap: a group of fixed height would be held to the one line its size hint
    // measures, cutting off the rest of the note.
    m_files->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    {
        using namespace KitLayout;
        Column({ m_where, m_folder, m_files }, 14).attachTo(this);
    }
    rebuildCards();
    refreshFolder();
}

LaunchPlaces::~LaunchPlaces()
{
    setMenuOpen(false);
}

void LaunchPlaces::setProps(Props props)
{
    // Cards are remade only when the places or what the cards hold under their texts change:
    // a card may be running the click that got here.
    const auto holds = [](const NewAgentSheet::Card &card) { return std::pair { card.setUp, card.settingUp }; };
    const bool sameCards = props.listed == m_props.listed && props.cards.size() == m_props.cards.size()
        && bool(props.setUp) == bool(m_props.setUp)
        && std::ranges::equal(
            props.cards, m_props.cards, {}, &NewAgentSheet::Card::choice, &NewAgentSheet::Card::choice)
        && std::ranges::equal(props.cards, m_props.cards, {}, holds, holds);
    m_props = std::move(props);
    if (sameCards) {
        for (qsizetype index = 0; index < m_choices.size(); ++index) {
            KitChoice::Props card = m_choices[index]->props();
            const NewAgentSheet::Card &shown = m_props.cards[index];
            card.title = shown.title;
            card.detail = shown.detail;
            card.selected = selected(shown, m_props.location);
            card.disabled = shown.disabled;
            if (auto *meter = card.extra ? card.extra->findChild<KitMeter *>() : nullptr)
                meter->setProps({ .fraction = shown.progress, .fill = KitMeter::Fill::glow, .outlined = true });
            m_choices[index]->setProps(std::move(card));
        }
        for (QWidget *badge : std::as_const(m_badges))
            static_cast<PlaceBadge *>(badge)->place();
    } else {
        rebuildCards();
    }
    refreshFolder();
}

bool LaunchPlaces::selected(const NewAgentSheet::Card &card, const NewAgentLocation::Choice &location)
{
    return card.choice == location && !card.disabled;
}

void LaunchPlaces::rebuildCards()
{
    // The old cards may be running the click that got here: they go on the next turn.
    for (KitChoice *old : std::as_const(m_choices)) {
        old->hide();
        old->deleteLater();
    }
    m_choices.clear();
    m_badges.clear();
    delete m_cardBox->layout();

    QBoxLayout *line = m_props.listed ? static_cast<QBoxLayout *>(new QVBoxLayout(m_cardBox))
                                      : static_cast<QBoxLayout *>(new QHBoxLayout(m_cardBox));
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(m_props.listed ? listedSpacing : cardSpacing);
    for (const NewAgentSheet::Card &shown : std::as_const(m_props.cards)) {
        const NewAgentLocation::Choice choice = shown.choice;
        auto *card = new KitChoice({ .title = shown.title,
            .glyph = shown.isCloud ? KitGlyph::cloud : KitGlyph::mac,
            .detail = shown.detail,
            .selected = selected(shown, m_props.location),
            .disabled = shown.disabled,
            .action =
                [this, choice] {
                    if (m_props.chooseLocation)
                        m_props.chooseLocation(choice);
                },
            .extra = cardExtra(shown) });
        KitIdentity::set(*card, placesIdentifier(shown), shown.title);
        if (shown.badge) {
            auto *badge = new PlaceBadge(
                *card, { .text = NewAgentSheet::badgeWords(*shown.badge), .tone = placesBadgeTone(*shown.badge) });
            m_badges.append(badge);
        }
        if (m_props.listed)
            line->addWidget(card);
        else
            line->addWidget(card, 1, Qt::AlignTop);
        m_choices.append(card);
    }
}

QWidget *LaunchPlaces::cardExtra(const NewAgentSheet::Card &card) const
{
    if (card.setUp && m_props.setUp) {
        auto *holder = new QWidget;
        auto *button = new KitButton({ .title = setUpTitle.toString(),
            .style = KitButton::Style::outline,
            .size = KitButton::Size::sm,
            .action = m_props.setUp });
        KitIdentity::set(*button, u"launch-set-up"_s, setUpTitle.toString());
        using namespace KitLayout;
        Column({ Space { 6 }, Aligned { button, Qt::AlignLeft } }).attachTo(holder);
        return holder;
    }
    if (card.settingUp) {
        auto *holder = new QWidget;
        auto *meter = new KitMeter({ .fraction = card.progress, .fill = KitMeter::Fill::glow, .outlined = true });
        meter->setObjectName(u"launch-setting-up"_s);
        // The bar spans the card's text column.
        meter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        using namespace KitLayout;
        Column({ Space { 6 }, meter }).attachTo(holder);
        return holder;
    }
    return nullptr;
}

bool LaunchPlaces::readOnlyFixed() const
{
    return m_props.folder.kind() == NewAgentLocation::FolderChoice::Kind::grant
        && NewAgentLocation::readOnly(m_props.folder, false, m_props.folders);
}

std::optional<QString> LaunchPlaces::folderTitle() const
{
    if (m_props.folder.kind() != NewAgentLocation::FolderChoice::Kind::grant)
        return std::nullopt;
    const auto found = std::ranges::find(m_props.folders, m_props.folder, &NewAgentLocation::FolderOption::choice);
    if (found == m_props.folders.cend())
        return std::nullopt;
    return found->title;
}

QList<LaunchPlaces::MenuItem> LaunchPlaces::menuItems() const
{
    QList<MenuItem> items;
    for (const NewAgentLocation::FolderOption &option : m_props.folders) {
        if (option.choice.kind() != NewAgentLocation::FolderChoice::Kind::grant)
            continue;
        const NewAgentLocation::FolderChoice choice = option.choice;
        items.append({ option.readOnlyOnly ? option.title + placesReadOnlySuffix : option.title, [this, choice] {
                          if (m_props.chooseFolder)
                              m_props.chooseFolder(choice);
                      } });
    }
    // On this computer with nothing granted yet, Choose asks for a folder at once.
    if (m_props.thisMacChosen && items.isEmpty())
        return {};
    if (m_props.thisMacChosen && m_props.choose)
        items.append({ placesChooseFolder.toString(), m_props.choose, true });
    items.append({ NewAgentSheet::Fixed::noFolder.toString(),
        [this] {
            if (m_props.chooseFolder)
                m_props.chooseFolder(NewAgentLocation::FolderChoice::copy());
        },
        true });
    return items;
}

QStringList LaunchPlaces::menuTitles() const
{
    QStringList titles;
    for (const MenuItem &item : menuItems())
        titles.append(item.title);
    return titles;
}

void LaunchPlaces::pressChoose()
{
    if (menuItems().isEmpty()) {
        if (m_props.choose)
            m_props.choose();
        return;
    }
    setMenuOpen(!m_menu);
}

KitFieldGroup *LaunchPlaces::folderGroup() const
{
    return m_folder->isVisibleTo(this) ? m_folder : nullptr;
}

KitFieldGroup *LaunchPlaces::filesGroup() const
{
    return m_files->isVisibleTo(this) ? m_files : nullptr;
}

void LaunchPlaces::refreshFolder()
{
    const bool anyDisabled = std::ranges::any_of(m_props.cards, &NewAgentSheet::Card::disabled);
    m_movable->setVisible(!m_props.listed && m_props.fromBoard && !anyDisabled);

    const bool cloud = m_props.location.isCloud();
    const bool folderShown = !cloud && m_props.usable && m_props.folderLabel.has_value();
    m_files->setVisible(cloud);
    m_folder->setVisible(folderShown);
    if (cloud) {
        const QString words = NewAgentSheet::cloudFiles(m_props.repositories);
        m_filesText->setProps(
            { .runs = { { words, WorkspaceFont::font(12.5) } }, .color = WorkspaceTheme::Token::secondary });
        KitIdentity::setLabel(*m_filesText, words);
    }
    if (!folderShown) {
        setMenuOpen(false);
        return;
    }
    const bool grant = m_props.folder.kind() == NewAgentLocation::FolderChoice::Kind::grant;
    const bool readOnlyShown = grant && NewAgentLocation::readOnly(m_props.folder, m_props.readOnly, m_props.folders);
    m_folder->setProps({ .label = *m_props.folderLabel, .hint = NewAgentSheet::folderHint(readOnlyShown) });

    const std::optional<QString> title = folderTitle();
    m_folderText->setText(title.value_or(NewAgentSheet::Fixed::noFolder.toString()));
    m_folderText->setFont(title ? WorkspaceFont::mono(12.5) : WorkspaceFont::font(12.5));
    KitText::setColor(
        m_folderText, title ? KitText::Token(&WorkspaceTheme::ink) : KitText::Token(&WorkspaceTheme::text3));
    // A long path is cut in its middle, where it says least.
    m_folderText->setToolTip(QString());
    if (title) {
        const int room = std::max(40, m_folderText->width());
        m_folderText->setText(QFontMetricsF(m_folderText->font()).elidedText(*title, Qt::ElideMiddle, room));
    }
    KitIdentity::setLabel(*m_folderText, title.value_or(NewAgentSheet::Fixed::noFolder.toString()));

    m_readOnly->setVisible(grant);
    KitCheck::Props check = m_readOnly->props();
    check.disabled = readOnlyFixed();
    m_readOnly->setProps(std::move(check));
    m_readOnly->refresh();
}

QSize LaunchPlaces::minimumSizeHint() const
{
    return { QWidget::minimumSizeHint().width(), 0 };
}

KitMenuList *LaunchPlaces::menu() const
{
    return m_menu;
}

void LaunchPlaces::setMenuOpen(bool open)
{
    if (!open) {
        if (m_menuLayer) {
            // Closed from inside the menu's own handlers too: hidden now, gone on the next turn.
            m_menuLayer->hide();
            m_menuLayer->deleteLater();
        }
        m_menuLayer = nullptr;
        m_menu = nullptr;
        return;
    }
    const QList<MenuItem> items = menuItems();
    if (m_menu || items.isEmpty())
        return;
    QList<KitMenuList::Row> rows;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items[index].divided)
            rows.append({ new MenuDivider, QVariant() });
        rows.append({ new MenuRow({ .title = items[index].title, .action = [this, index] { pickMenuItem(index); } }),
            QVariant::fromValue(index) });
    }
    m_menu = new KitMenuList({ .tallest = 318, .spacing = 0 }, std::move(rows));
    m_menu->setObjectName(u"launch-folder-menu"_s);
    m_menu->setMinimumWidth(220);
    auto *card = new KitPopover({ .padding = 6 }, m_menu);
    m_menuLayer = new KitAnchoredLayer(*m_choose, card, { .dismiss = [this] { setMenuOpen(false); } });
}

void LaunchPlaces::pickMenuItem(qsizetype index)
{
    const QList<MenuItem> items = menuItems();
    setMenuOpen(false);
    if (index < 0 || index >= items.size() || !items[index].action)
        return;
    items[index].action();
}

} // namespace quenby
