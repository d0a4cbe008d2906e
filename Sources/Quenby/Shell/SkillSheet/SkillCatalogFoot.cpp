/*
 * Puts a sentence, Cancel and the add button in one bar and redraws them from the model on
 * refresh(). Both buttons hand their press on, Cancel to the callback and add to the model, so the
 * bar holds no state about the add itself. The sentence is cut to two lines for the current width,
 * and so it is fitted again on every resize as well as on refresh().
 */
#include "Shell/SkillSheet/SkillCatalogFoot.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/SkillCatalog.h"
#include "Library/PlatformSkill.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/SkillSheet/SkillBrowserWords.h"
#include "Shell/SkillSheet/SkillCatalogBrowserModel.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

SkillCatalogFoot::SkillCatalogFoot(SkillCatalogBrowserModel &model, std::function<void()> cancel, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_cancelAction(std::move(cancel))
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"skill-catalog-foot"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_sentence = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary);
    // The sentence takes the width that is left and is wrapped to it; its own length must not push
    // the buttons out.
    m_sentence->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    KitIdentity::setIdentifier(*m_sentence, u"skill-catalog-foot-line"_s);
    m_cancel = new KitButton({ .title = SkillBrowserWords::cancel(),
        .style = KitButton::Style::ghost,
        .size = KitButton::Size::sm,
        .action = [this] {
            // The callback may be empty, in which case Cancel does nothing.
            if (m_cancelAction)
                m_cancelAction();
        } });
    m_cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*m_cancel, u"skill-catalog-cancel"_s);
    // A title for no skill in particular; the refresh() at the end of the constructor sets the
    // real one.
    m_add = new KitButton({ .title = SkillBrowserWords::addOne(std::nullopt),
        .style = KitButton::Style::ink,
        .size = KitButton::Size::sm,
        .action = [this] { m_model.addChosen(); } });
    m_add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*m_add, u"skill-catalog-add"_s);
    Row({ Aligned { m_sentence, Qt::AlignVCenter, 1 }, Aligned { m_cancel, Qt::AlignVCenter },
            Aligned { m_add, Qt::AlignVCenter } },
        10, QMargins(20, 12, 20, 12))
        .attachTo(this);
    refresh();
}

// The first match wins: a failed add hides the usual line until the model clears the failure. A
// lookup without a result yet has no commit to name and falls through to the general line.
QString SkillCatalogFoot::sentence() const
{
    const SkillCatalogBrowserModel::State &state = m_model.state();
    if (state.addFailure)
        return *state.addFailure;
    if (m_model.isLookup() && state.lookup)
        return SkillCatalog::lookupFoot(m_model.tickedSkills().size(), state.lookup->commit);
    return SkillCatalog::foot(m_model.chosen(), m_model.library());
}

bool SkillCatalogFoot::failed() const
{
    return m_model.state().addFailure.has_value();
}

void SkillCatalogFoot::refresh()
{
    KitText::setColor(
        m_sentence, failed() ? KitText::Token(&WorkspaceTheme::bad) : KitText::Token(&WorkspaceTheme::secondary));
    fitSentence();

    const bool adding = m_model.state().adding;
    // Starts from the button's present props, so its style, size and action survive the change of
    // title.
    KitButton::Props add = m_add->props();
    bool enabled = false;
    if (m_model.isLookup()) {
        const qsizetype ticked = m_model.tickedSkills().size();
        add.title = adding ? SkillBrowserWords::adding() : SkillCatalog::lookupAddTitle(ticked);
        // Three ticked skills and no add running enable the button; none ticked, or an add under
        // way, disables it.
        enabled = !adding && ticked > 0;
    } else {
        const std::optional<CatalogSkill> chosen = m_model.chosen();
        add.title = adding ? SkillBrowserWords::adding()
                           : SkillBrowserWords::addOne(chosen ? std::optional<QString>(chosen->name) : std::nullopt);
        // The chosen skill must have no problem and not be added already; any other library state
        // leaves the button on.
        enabled = !adding && chosen && !chosen->problem && m_model.inLibrary(*chosen) != SkillCatalog::InLibrary::added;
    }
    // The props are set again only for a new title, while the enabled state can change under the
    // same title and is set every time.
    if (add.title != m_add->props().title)
        m_add->setProps(std::move(add));
    m_add->setEnabled(enabled);
}

void SkillCatalogFoot::fitSentence()
{
    // Taken afresh from the model, since the label holds text that may already be cut.
    const QString text = sentence();
    // A label 40 pixels wide or less gives no useful measure, so 400 is used: 40 wraps at 400, 41
    // at 41.
    const int width = m_sentence->width() > 40 ? m_sentence->width() : 400;
    m_sentence->setText(KitText::wrappedLines(text, m_sentence->font(), width, 2).join(u'\n'));
}

void SkillCatalogFoot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitSentence();
}

} // namespace quenby
