/*
 * Shows a list of hosts, held outside as one string, as chips with a field to add more and buttons
 * for suggested ones. No edit changes the list here: each works out a whole new string and hands
 * it to `write`, and the chips follow when setProps() brings the new list back. The text being
 * typed is held outside too, through `newHost`. build() compares the lists with those it last
 * built and remakes only the chips or the suggestions that differ.
 */
#include "Shell/Marketplace/Connections/CatalogSheetHosts.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/LibraryWords.h"
#include "Library/McpDraft.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Marketplace/Connections/CatalogSheetWords.h"
#include "Shell/Marketplace/Connections/ConnectionHostChip.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Cuts spaces and tabs from both ends and no other blanks. Text of blanks alone gives an empty
// string, as `from` runs up to `to` and the second loop has nothing left.
QString hostsTrimmedBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
        --to;
    return text.mid(from, to - from);
}

} // namespace

CatalogSheetHosts::CatalogSheetHosts(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"catalog-hosts"_s);
    // Its wrapping words set its height for the width it is given.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    auto *head = new QHBoxLayout;
    head->addWidget(KitText::label(CatalogSheetWords::hostsTitle.toString(), WorkspaceFont::font(12.5, QFont::Medium),
                        &WorkspaceTheme::ink),
        0, Qt::AlignBaseline);
    head->addStretch(1);
    m_count = KitText::label(QString(), WorkspaceFont::font(10.5), &WorkspaceTheme::text3);
    KitIdentity::setIdentifier(*m_count, u"catalog-hosts-count"_s);
    head->addWidget(m_count, 0, Qt::AlignBaseline);
    column->addLayout(head);

    m_frame = new KitInputFrame({ .height = 36 });
    m_chips = new QWidget;
    auto *chipRow = new QHBoxLayout(m_chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    m_entry = new QLineEdit;
    m_entry->setFrame(false);
    m_entry->setFont(WorkspaceFont::mono(12));
    m_entry->setPlaceholderText(CatalogSheetWords::addHostPrompt.toString());
    m_entry->setAccessibleName(CatalogSheetWords::hostsTitle.toString());
    // Wide enough to type in even with many chips before it.
    m_entry->setMinimumWidth(90);
    KitText::follow(*m_entry, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitText::follow(*m_entry, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_entry, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    KitIdentity::setIdentifier(*m_entry, u"catalog-new-host"_s);
    // Return and Enter are caught in eventFilter() below.
    m_entry->installEventFilter(this);
    // The application's own word on where the focus is: it also hears a focus taken away
    // while the window is not the active one.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        KitInputFrame::Props frame = m_frame->props();
        // Most focus moves don't concern the entry, so the frame is set only when its state turns.
        // `now` is null when the application loses the focus, which also reads as not focused.
        if (frame.focused == (now == m_entry))
            return;
        frame.focused = now == m_entry;
        m_frame->setProps(frame);
    });
    // textEdited() comes from the user's typing only. The setText() in build() and the clear() in
    // submit() don't send it, so neither writes back through here.
    connect(m_entry, &QLineEdit::textEdited, this, [this](const QString &text) { m_props.newHost.write(text); });
    m_frame->content()->addWidget(m_chips, 0, Qt::AlignVCenter);
    m_frame->content()->addWidget(m_entry, 1, Qt::AlignVCenter);
    // With its ring's band, so the frame lines up with the text fields above it.
    column->addWidget(m_frame);

    m_suggestions = new QWidget;
    m_suggestionColumn = new QVBoxLayout(m_suggestions);
    m_suggestionColumn->setContentsMargins(0, 0, 0, 0);
    m_suggestionColumn->setSpacing(2);
    column->addWidget(m_suggestions);

    QLabel *hint = KitText::label(LibraryWords::hostsHint(), WorkspaceFont::font(11.5), &WorkspaceTheme::text3);
    hint->setWordWrap(true);
    column->addWidget(hint);
    build();
}

void CatalogSheetHosts::setProps(Props props)
{
    m_props = std::move(props);
    build();
}

std::optional<QString> CatalogSheetHosts::withTyped(const QString &hosts, const QString &typed)
{
    const QString host = hostsTrimmedBlanks(typed).toLower();
    QStringList list = McpDraft::list(hosts);
    if (host.isEmpty() || list.contains(host))
        return std::nullopt;
    list.append(host);
    return list.join(u", "_s);
}

// Appends the host as given; unlike withTyped() it neither trims, lowers nor looks for a
// duplicate.
QString CatalogSheetHosts::withHost(const QString &hosts, const QString &host)
{
    QStringList list = McpDraft::list(hosts);
    list.append(host);
    return list.join(u", "_s);
}

// Drops every entry equal to `host`, letter case included; taking out the last one leaves an empty
// string.
QString CatalogSheetHosts::without(const QString &hosts, const QString &host)
{
    QStringList list = McpDraft::list(hosts);
    list.removeAll(host);
    return list.join(u", "_s);
}

// 0 gives the words for no hosts, 1 gives "1" and the host word, 3 gives "3", the host word and
// "S". No space is put in here, so any must come with the word.
QString CatalogSheetHosts::countWords(qsizetype count)
{
    if (count == 0)
        return CatalogSheetWords::noHosts.toString();
    return QString::number(count) + CatalogSheetWords::hostWord + (count == 1 ? QString() : u"S"_s);
}

void CatalogSheetHosts::submit()
{
    // Read before the write below empties it.
    const QString typed = m_props.newHost.value();
    // The field empties whatever became of the host; the list is written after it, so the
    // redraw that follows shows both.
    m_props.newHost.write(QString());
    // Needed beside the write: the field doesn't follow `newHost` until the next build().
    m_entry->clear();
    if (const std::optional<QString> hosts = withTyped(m_props.hosts, typed))
        write(*hosts);
}

void CatalogSheetHosts::write(const QString &hosts) const
{
    if (m_props.write)
        m_props.write(hosts);
}

// Direct children come in the order they were made, which is the hosts' order. The list is a copy,
// so build() can delete chips while going through it.
QList<ConnectionHostChip *> CatalogSheetHosts::chips() const
{
    return m_chips->findChildren<ConnectionHostChip *>(Qt::FindDirectChildrenOnly);
}

QStringList CatalogSheetHosts::suggestionTitles() const
{
    QStringList titles;
    for (const QPushButton *button : m_suggestions->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        titles.append(button->text());
    return titles;
}

void CatalogSheetHosts::build()
{
    const QStringList hosts = McpDraft::list(m_props.hosts);
    m_count->setText(countWords(hosts.size()));
    // Set only when it differs: setText() moves the cursor to the end, which would disturb someone
    // typing in the middle when their own text comes back through setProps().
    if (m_entry->text() != m_props.newHost.value())
        m_entry->setText(m_props.newHost.value());
    // m_built lets the first build through even when both lists are empty, so that the empty rows
    // get hidden.
    if (m_built && hosts == m_builtHosts && m_props.suggested == m_builtSuggested)
        return;
    if (!m_built || hosts != m_builtHosts) {
        // Deleted at once rather than later, so chips() never returns old ones beside the new. A
        // deleted widget leaves its layout by itself.
        for (ConnectionHostChip *chip : chips())
            delete chip;
        auto *row = static_cast<QHBoxLayout *>(m_chips->layout());
        for (const QString &host : hosts) {
            auto *chip = new ConnectionHostChip(
                { .host = host,
                    .remove =
                        [this, host] {
                            // Deferred: the chip whose button was pressed goes
                            // with the redraw this write starts.
                            const QString hostsNow = without(m_props.hosts, host);
                            // `this` as the context drops the queued call if the widget is
                            // destroyed before it runs.
                            QMetaObject::invokeMethod(
                                this, [this, hostsNow] { write(hostsNow); }, Qt::QueuedConnection);
                        } },
                m_chips);
            KitIdentity::setIdentifier(*chip, u"catalog-host:"_s + host);
            row->addWidget(chip, 0, Qt::AlignVCenter);
        }
        m_chips->setVisible(!hosts.isEmpty());
    }
    // Judged apart from the chips, so a changed host list alone keeps the suggestion buttons, and
    // any focus on them.
    if (!m_built || m_props.suggested != m_builtSuggested) {
        for (QPushButton *button : m_suggestions->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            delete button;
        for (const QString &host : m_props.suggested) {
            auto *button = new QPushButton(
                CatalogSheetWords::addPrefix + host + CatalogSheetWords::fromWhatYouTyped, m_suggestions);
            button->setFlat(true);
            button->setFont(WorkspaceFont::font(12));
            button->setCursor(Qt::PointingHandCursor);
            KitText::follow(*button, QPalette::ButtonText, &WorkspaceTheme::accent);
            KitIdentity::setIdentifier(*button, u"catalog-suggested-host:"_s + host);
            // Queued like a chip's removal: the redraw that follows the write may delete this
            // button, which must not happen while its clicked() is still running.
            connect(button, &QPushButton::clicked, this, [this, host] {
                const QString hostsNow = withHost(m_props.hosts, host);
                QMetaObject::invokeMethod(
                    this, [this, hostsNow] { write(hostsNow); }, Qt::QueuedConnection);
            });
            m_suggestionColumn->addWidget(button, 0, Qt::AlignLeft);
        }
        m_suggestions->setVisible(!m_props.suggested.isEmpty());
    }
    // Recorded after both parts are up to date, as the next build() trusts these to match the
    // widgets.
    m_built = true;
    m_builtHosts = hosts;
    m_builtSuggested = m_props.suggested;
}

bool CatalogSheetHosts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_entry) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                submit();
                // The key stops here: the entry sends no returnPressed(), and the key doesn't go
                // on to a parent, such as a dialog that would press its default button.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
