/*
 * Shows one word-wrapped label, held in the middle by a stretch above and below it, with its text
 * looked up from a refusal code. The constructor and later changes both go through `setProps`,
 * which stores the code and rewrites the label.
 */
#include "Shell/AgentFiles/FilesPaneSentence.h"

#include "Cloud/CloudWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FilesPaneSentence::FilesPaneSentence(Props props, QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"files-pane-sentence"_s);
    m_words = KitText::label(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::secondary);
    m_words->setWordWrap(true);
    m_words->setAlignment(Qt::AlignCenter);
    m_words->setMaximumWidth(maximumTextWidth);
    using namespace KitLayout;
    Column({ Stretch {}, Aligned { m_words, Qt::AlignHCenter }, Stretch {} }, 0,
        QMargins(padding, padding, padding, padding))
        .attachTo(this);
    // Comes last because `setProps` writes into `m_words`, which has to exist by then.
    setProps(std::move(props));
}

void FilesPaneSentence::setProps(Props props)
{
    m_props = std::move(props);
    m_words->setText(sentence(m_props.code));
}

QString FilesPaneSentence::sentence(const QString &code)
{
    return CloudWords::sentenceOrCode(code);
}

} // namespace quenby
