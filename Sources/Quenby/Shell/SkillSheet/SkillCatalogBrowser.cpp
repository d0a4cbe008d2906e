/*
 * Builds the catalog browser as a column of toolbar, results beside detail, and foot, around one
 * SkillCatalogBrowserModel that the results, the detail and the foot share. Typing goes to the
 * model's setSearch(), and the model's changed signal leads back to refresh(), which brings the
 * parts up to date. The mode and the shelf count come in as bindings from the browser's maker, and
 * closing leaves through the done callback. The model is started when the widget is shown, not
 * when it is built.
 */
#include "Shell/SkillSheet/SkillCatalogBrowser.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/SkillCatalog.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitKeys.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitText.h"
#include "Shell/SkillSheet/SkillBrowserWords.h"
#include "Shell/SkillSheet/SkillCatalogDetail.h"
#include "Shell/SkillSheet/SkillCatalogFoot.h"
#include "Shell/SkillSheet/SkillCatalogResults.h"
#include "Shell/SkillSheet/SkillSheetToolbar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A plain fill of one theme colour behind a column, read when it paints so it follows the
// appearance.
class SkillBrowserGround final : public QWidget
{
public:
    // Keeps the token, not a colour, so that each paint looks the colour up again.
    explicit SkillBrowserGround(WorkspaceTheme::Token token)
        : m_token(token)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkspaceTheme::color(m_token));
    }

private:
    WorkspaceTheme::Token m_token;
};

KitRule *skillBrowserRule(bool vertical)
{
    return new KitRule(KitRule::Props { .dashed = true, .strong = true, .vertical = vertical });
}

} // namespace

// Passes its arguments on with an empty seed and sleep, for a browser that starts with no search
// or picked row given.
SkillCatalogBrowser::SkillCatalogBrowser(PlatformModel *platform, SkillCatalogLoader loader,
    KitBinding<AddSkillSheetMode> mode, KitBinding<std::optional<qsizetype>> shelfCount, Done done, QWidget *parent)
    : SkillCatalogBrowser(Props { .platform = platform,
                              .loader = std::move(loader),
                              .mode = std::move(mode),
                              .shelfCount = std::move(shelfCount),
                              .done = std::move(done),
                              .seed = {},
                              .sleep = {} },
        parent)
{ }

SkillCatalogBrowser::SkillCatalogBrowser(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"skill-catalog-browser"_s);
    // The props are copied into the model, not moved, because the toolbar and the foot below still
    // read them from m_props.
    SkillCatalogBrowserModel::Props model;
    model.platform = m_props.platform;
    model.loader = m_props.loader;
    // The model gets the mode's value at this moment, while the toolbar gets the binding itself
    // and can switch it. The shelf count goes the other way round: the binding to the model, the
    // plain value to the toolbar.
    model.mode = m_props.mode.value();
    model.shelfCount = m_props.shelfCount;
    model.done = m_props.done;
    model.seed = m_props.seed;
    model.sleep = m_props.sleep;
    m_model = new SkillCatalogBrowserModel(std::move(model), this);

    // Needs the model to exist already, as the field takes its first text, placeholder and glyph
    // from it.
    QWidget *search = makeSearchField();
    m_toolbar = new SkillSheetToolbar({ .title = SkillBrowserWords::title(),
                                          .mode = m_props.mode,
                                          .shelfCount = m_props.shelfCount.value(),
                                          .editing = false },
        search);
    m_results = new SkillCatalogResults(*m_model);
    auto *resultsGround = new SkillBrowserGround(WorkspaceTheme::Token::sidebar);
    Column({ m_results }).attachTo(resultsGround);
    // The results keep this width, and the detail, with the stretch of 1 in the row below, takes
    // what is left.
    resultsGround->setFixedWidth(SkillCatalogResults::columnWidth);
    m_detail = new SkillCatalogDetail(*m_model);
    m_foot = new SkillCatalogFoot(*m_model, [this] {
        // Closing adds nothing, even while an add runs: that add still ends on its own.
        if (m_props.done)
            m_props.done(std::nullopt);
    });
    // Escape closes from anywhere in the browser.
    KitKeys::bind(*this, QKeySequence(Qt::Key_Escape), [foot = QPointer<SkillCatalogFoot>(m_foot)] {
        // Going through the foot's own button keeps Escape and Cancel on one path. The guarded
        // pointer covers a key press that arrives after the foot is gone.
        if (foot)
            foot->cancelButton()->click();
    });

    Column({ m_toolbar, skillBrowserRule(false),
               Row({ resultsGround, skillBrowserRule(true), Aligned { m_detail, {}, 1 } }), skillBrowserRule(false),
               m_foot })
        .attachTo(this);
    // The column row takes the height the toolbar and the foot leave.
    if (auto *column = qobject_cast<QBoxLayout *>(layout()))
        column->setStretch(2, 1);

    // Connected only after every part is made, since refresh() uses the toolbar, search field,
    // results, detail and foot without null checks. The call below then sets the first state.
    connect(m_model, &SkillCatalogBrowserModel::changed, this, &SkillCatalogBrowser::refresh);
    refresh();
}

SkillCatalogBrowser::~SkillCatalogBrowser() = default;

void SkillCatalogBrowser::start()
{
    m_model->start();
}

// Qt sends this again when a hidden widget is shown once more, so start() can be called repeatedly
// on the same model.
void SkillCatalogBrowser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
}

QWidget *SkillCatalogBrowser::makeSearchField()
{
    m_searchFrame = new KitInputFrame({ .focused = false, .error = false, .disabled = false, .height = 36 });
    KitIdentity::setIdentifier(*m_searchFrame, u"skill-catalog-search"_s);
    m_searchEditor = new QLineEdit;
    m_searchEditor->setFrame(false);
    m_searchEditor->setFont(WorkspaceFont::font(13.5));
    KitText::follow(*m_searchEditor, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_searchEditor, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    // A transparent base lets the input frame behind the editor show through.
    KitText::follow(*m_searchEditor, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitIdentity::setIdentifier(*m_searchEditor, u"skill-catalog-search-field"_s);
    m_searchEditor->setText(m_model->state().search);
    // Every keystroke goes to the model; the search's own task decides when to ask.
    connect(m_searchEditor, &QLineEdit::textEdited, m_model, &SkillCatalogBrowserModel::setSearch);
    m_searchFrame->content()->addWidget(m_searchEditor, 1);
    m_searchFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only possible once both the frame and the editor are set, as it writes to the two of them.
    refreshSearchField();
    return m_searchFrame;
}

void SkillCatalogBrowser::refreshSearchField()
{
    const bool all = m_model->mode() == AddSkillSheetMode::all;
    m_searchFrame->setLeadingGlyph(
        m_model->isLookup() ? KitGlyph::branch : KitGlyph::search, 15, &WorkspaceTheme::text3);
    m_searchEditor->setPlaceholderText(all ? SkillCatalog::allPlaceholder() : SkillCatalog::shelfPlaceholder());
    m_searchEditor->setAccessibleName(
        all ? SkillBrowserWords::allSearchLabel() : SkillBrowserWords::shelfSearchLabel());
    // Set only when it differs, because setText() moves the cursor to the end and drops the
    // selection, which would disturb someone typing. It does not emit textEdited, so a text coming
    // from the model is not sent back to it.
    if (m_searchEditor->text() != m_model->state().search)
        m_searchEditor->setText(m_model->state().search);
}

void SkillCatalogBrowser::refresh()
{
    SkillSheetToolbar::Props toolbar = m_toolbar->props();
    // The toolbar holds the shelf count as a plain value, so a change in the binding reaches it
    // only here. Its props are replaced only when the count has changed, not on every keystroke's
    // refresh.
    if (toolbar.shelfCount != m_props.shelfCount.value()) {
        toolbar.shelfCount = m_props.shelfCount.value();
        m_toolbar->setProps(std::move(toolbar));
    }
    refreshSearchField();
    m_results->refresh();
    m_detail->refresh();
    m_foot->refresh();
}

} // namespace quenby
