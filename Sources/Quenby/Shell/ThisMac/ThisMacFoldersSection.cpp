#include "Shell/ThisMac/ThisMacFoldersSection.h"

#include "Agentd/FolderGrantFlow.h"
#include "Agentd/GrantedFolder.h"
#include "Agentd/ThisMacTexts.h"
#include "Desktop/FileReveal.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/RowAction.h"
#include "Shell/AppSection.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Library/LibraryTable.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ThisMac/FolderHead.h"
#include "Shell/ThisMac/ThisMacFolderRow.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The home folder as the folder lines take it: no final "/" (the root is then empty).
QString foldersHome(QString home)
{
    if (home.isEmpty())
        home = QDir::homePath();
    while (home.endsWith(u'/'))
        home.chop(1);
    return home;
}

// A row's key: the grant id, and after the first grant of an id its place among them.
QString foldersRowKey(const QString &id, int repeat)
{
    return repeat == 0 ? id : id + u'\n' + QString::number(repeat);
}

// The line in place of rows while no folder is shared, 18 in from the sides and 14 from the
// top and bottom. Asked for its height at no width (a table's least height), it gives one
// line, as its words do, rather than a word on every line.
class FoldersEmptyLine final : public QWidget
{
public:
    static constexpr QMargins margins { 18, 14, 18, 14 };

    FoldersEmptyLine()
        : m_words(new KitWrapText({ .runs = { { ThisMacFoldersSection::emptyLine.toString(), WorkspaceFont::font(12.5) } },
              .color = WorkspaceTheme::Token::secondary },
              this))
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    [[nodiscard]] KitWrapText *words() const { return m_words; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int room = width - margins.left() - margins.right();
        const int words = room > 0 ? m_words->heightForWidth(room) : m_words->sizeHint().height();
        return words + margins.top() + margins.bottom();
    }
    QSize sizeHint() const override { return m_words->sizeHint().grownBy(margins); }
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(0)); }

protected:
    void resizeEvent(QResizeEvent *) override { m_words->setGeometry(rect().marginsRemoved(margins)); }

private:
    KitWrapText *m_words;
};

} // namespace

ThisMacFoldersSection::ThisMacFoldersSection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_home(foldersHome(m_props.home))
    , m_model(m_props.model)
{
    KitIdentity::setIdentifier(*this, u"this-mac-folders"_s);
    QLabel *title = KitText::label(ThisMac::foldersTitle.toString(),
        WorkspaceFont::tracked(WorkspaceFont::font(17, QFont::DemiBold), -0.51), &WorkspaceTheme::ink);
    title->setTextFormat(Qt::PlainText);
    m_add = new KitButton({ .title = addTitle.toString(),
        .glyph = KitGlyph::plus,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action =
            [this] {
                // Started and left to the model: the picker and the grant report through it.
                if (m_model) {
                    QCoro::Task<std::optional<GrantedFolder>> choosing = m_model->chooseFolder(false);
                }
            } });
    KitIdentity::setIdentifier(*m_add, u"this-mac-add-folder"_s);

    auto *hint = new KitWrapText({ .runs = { { ThisMac::foldersHint.toString(), WorkspaceFont::font(12.5) } },
        .color = WorkspaceTheme::Token::secondary });

    m_askingLine = new QWidget;
    auto *asking = new QVBoxLayout(m_askingLine);
    asking->setContentsMargins(0, 0, 0, 6);
    m_asking = KitText::label(
        FolderGrantFlow::askingWords.toString(), WorkspaceFont::font(12.5), &WorkspaceTheme::secondary);
    m_asking->setObjectName(u"this-mac-folders-asking"_s);
    asking->addWidget(m_asking);
    m_askingLine->hide();

    m_head = new FolderHead;
    m_table = new LibraryTable({}, { m_head });

    using namespace KitLayout;
    Column({ Row({ title, Stretch {}, m_add }), Space { 4 }, hint, Space { 10 }, m_askingLine, m_table }).attachTo(this);

    if (m_model) {
        connect(m_model, &ThisMacModel::grantChanged, this, &ThisMacFoldersSection::followGrant);
        connect(m_model, &ThisMacModel::changed, this, &ThisMacFoldersSection::follow);
    }
    follow();
}

ThisMacFoldersSection::~ThisMacFoldersSection() = default;

QList<ThisMacFolderRow *> ThisMacFoldersSection::rows() const
{
    QList<ThisMacFolderRow *> shown;
    for (const QString &key : m_order) {
        if (auto *made = static_cast<ThisMacFolderRow *>(m_table->made(key)))
            shown.append(made);
    }
    return shown;
}

ThisMacFolderRow *ThisMacFoldersSection::row(const QString &id) const
{
    return static_cast<ThisMacFolderRow *>(m_table->made(foldersRowKey(id, 0)));
}

void ThisMacFoldersSection::follow()
{
    const bool asking = m_model && m_model->askingMacOS();
    if (m_askingLine->isHidden() == asking)
        m_askingLine->setHidden(!asking);
    followGrants();
}

void ThisMacFoldersSection::followGrants()
{
    // While the folders and their order stay, every changed grant came through
    // followGrant(); every other change of the model (its status each poll) is not the list's.
    const quint64 shape = m_model ? m_model->grantsShape() : 0;
    if (m_followed && shape == m_shape)
        return;
    m_followed = true;
    m_shape = shape;
    const QList<FolderGrant> grants = m_model ? m_model->grants() : QList<FolderGrant>();

    QHash<QString, qsizetype> index;
    index.reserve(grants.size());
    QStringList order;
    order.reserve(grants.size());
    QHash<QString, int> repeats;
    for (qsizetype i = 0; i < grants.size(); ++i) {
        const QString key = foldersRowKey(grants.at(i).id, repeats[grants.at(i).id]++);
        showGrant(key, grants.at(i));
        index.insert(key, i);
        order.append(key);
    }
    m_places = std::move(index);
    if (order == m_order && (m_empty != nullptr) == order.isEmpty())
        return;
    m_order = std::move(order);

    QList<LibraryTable::Slot> places { { QString(), m_head } };
    if (m_order.isEmpty()) {
        if (!m_empty)
            m_empty = makeEmpty();
        places.append({ QString(), m_empty });
    } else {
        // The empty line leaves with the table's next content and is deleted there.
        m_empty = nullptr;
        places.reserve(m_order.size() + 1);
        for (const QString &key : std::as_const(m_order))
            places.append({ key, nullptr });
    }
    const auto choose = [this](const FolderGrant &grant, const RowAction &entry) { this->choose(grant, entry); };
    m_table->setSlots(
        places,
        [this, choose](const QString &key) -> QWidget * {
            const auto found = m_places.constFind(key);
            if (!m_model || found == m_places.cend() || *found >= m_model->grants().size())
                return nullptr;
            ++m_made;
            return new ThisMacFolderRow({ .grant = m_model->grants().at(*found), .home = m_home, .choose = choose });
        },
        ThisMacFolderRow::minimumHeight);
}

void ThisMacFoldersSection::followGrant(qsizetype place)
{
    // A change of shape announced later in the same change is followed whole by follow().
    if (!m_model || !m_followed || m_model->grantsShape() != m_shape || place < 0 || place >= m_order.size()
        || place >= m_model->grants().size())
        return;
    showGrant(m_order.at(place), m_model->grants().at(place));
}

void ThisMacFoldersSection::showGrant(const QString &key, const FolderGrant &grant)
{
    // Only the rows made (those in view) take the change; the others are made from it.
    if (auto *row = static_cast<ThisMacFolderRow *>(m_table->made(key)); row && row->props().grant != grant) {
        row->setProps({ .grant = grant, .home = m_home });
        ++m_changed;
    }
}

QWidget *ThisMacFoldersSection::makeEmpty()
{
    auto *empty = new FoldersEmptyLine;
    empty->setObjectName(u"this-mac-folders-empty"_s);
    return empty;
}

void ThisMacFoldersSection::choose(const FolderGrant &grant, const RowAction &entry)
{
    // Only the section's own entries: a fixed row action that arrives here is ignored.
    if (entry.value() != RowAction::custom)
        return;
    const QString title = entry.title();
    if (title == ThisMacFolderRow::openEntry) {
        const std::shared_ptr<FileReveal> reveal = m_model ? m_model->services().reveal : nullptr;
        if (grant.path && reveal)
            reveal->reveal(*grant.path);
    } else if (title == ThisMacFolderRow::confirmEntry) {
        if (const auto confirm = m_props.confirm)
            confirm(grant);
    } else if (title == ThisMacFolderRow::agentsEntry) {
        if (AppShell *shell = m_props.shell) {
            shell->setChosen(true);
            shell->setSection(AppSection::of(AppSection::Page::platformAgents));
        }
    } else if (title == ThisMacFolderRow::removeEntry) {
        // No confirmation: the menu button's tooltip said what removing does.
        if (m_model) {
            QCoro::Task<void> removing = m_model->removeFolder(grant.id);
        }
    }
}

} // namespace quenby
