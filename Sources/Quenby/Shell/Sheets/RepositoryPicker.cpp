#include "Shell/Sheets/RepositoryPicker.h"

#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPopover.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Sheets/RepositoryPickerList.h"

#include <QEvent>
#include <QShowEvent>

namespace quenby {

RepositoryPicker::RepositoryPicker(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_list = new RepositoryPickerList({});
    m_card = new KitPopover({ .width = width, .padding = padding }, m_list);
    m_card->setParent(this);
    // The picker is its card: the card's shadow band is the picker's, so an anchored layer
    // places the picker as it would the card.
    KitOutsetItem::reserve(*this, KitOutsetItem::margins(*m_card));
    setSizePolicy(m_card->sizePolicy());
    // The card's width is fixed; its hint is only its content's.
    setFixedWidth(m_card->minimumWidth());
    m_card->installEventFilter(this);
    if (m_props.model) {
        for (const auto signal : { &PlatformModel::githubReposChanged, &PlatformModel::githubReposFailureChanged,
                 &PlatformModel::githubChanged })
            connect(m_props.model, signal, this, &RepositoryPicker::refresh);
    }
    refresh();
}

RepositoryPicker::~RepositoryPicker() = default;

void RepositoryPicker::refresh()
{
    PlatformModel *model = m_props.model;
    std::shared_ptr<UrlOpener> opener = m_props.opener;
    if (!opener && model)
        opener = model->services().opener;
    const QPointer<PlatformModel> reading(model);
    m_list->setProps({
        .list = model ? model->githubRepos() : std::nullopt,
        .failure = model ? model->githubReposFailure() : std::nullopt,
        .chosen = m_props.chosen,
        .manage = model && model->github() ? model->github()->manage : std::nullopt,
        .typed = { .get = [this] { return m_typed; }, .set = [this](const QString &text) { m_typed = text; } },
        .choose = m_props.choose,
        .again =
            [reading] {
                // Every press reads again, not debounced; the model publishes what comes.
                if (reading)
                    QCoro::Task<void> again = reading->loadGitHubRepos(true);
            },
        .opener = std::move(opener),
    });
}

QSize RepositoryPicker::sizeHint() const
{
    const int wide = m_card->minimumWidth();
    return { wide, m_card->hasHeightForWidth() ? m_card->heightForWidth(wide) : m_card->sizeHint().height() };
}

QSize RepositoryPicker::minimumSizeHint() const
{
    return m_card->minimumSizeHint();
}

bool RepositoryPicker::hasHeightForWidth() const
{
    return m_card->hasHeightForWidth();
}

int RepositoryPicker::heightForWidth(int width) const
{
    return m_card->heightForWidth(width);
}

bool RepositoryPicker::eventFilter(QObject *watched, QEvent *event)
{
    // The list growing or shrinking (a read came, a search narrowed it) is the picker's own:
    // the layer holding it places it again.
    if (watched == m_card && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void RepositoryPicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_card->setGeometry(rect());
}

void RepositoryPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A held list shows at once: the model reads only when it has none.
    if (event->spontaneous() || m_asked || !m_props.model)
        return;
    m_asked = true;
    QCoro::Task<void> reading = m_props.model->loadGitHubRepos(false);
}

} // namespace quenby
