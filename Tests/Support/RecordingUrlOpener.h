#pragma once

#include "Desktop/UrlOpener.h"

#include <QList>
#include <QUrl>

namespace quenby::test {

// Remembers every address it was asked to open instead of starting a browser.
class RecordingUrlOpener final : public UrlOpener
{
public:
    bool answer = true;

    bool open(const QUrl &address) override
    {
        m_opened.append(address);
        return answer;
    }

    [[nodiscard]] const QList<QUrl> &opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
};

} // namespace quenby::test
